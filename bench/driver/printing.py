# SPDX-License-Identifier: MIT
"""The print figures: the 10-page exam paper printed through the shell's print route to a PDF
file, to a PDF file two pages to an A3 sheet, and to a private CUPS queue (tiku-bench-print: seconds from the dialog's confirm to the
finished file), beside Chromium's `--headless --print-to-pdf` of the same page (seconds for the
whole run, its start and the page's load included, as a user gets it), with each file's size,
whether its text can be extracted (pdftotext) and whether every font is embedded (pdffonts)."""

import json
import os
import subprocess
import tempfile
import time

from preview import preview_lines
from stats import median, spread

PAPER = "/quillnet/exam-paper.html?pages={pages}"


def _text_and_fonts(path):
    """(text extractable, every font embedded) for the PDF at `path`."""
    text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True).stdout
    fonts = subprocess.run(["pdffonts", path], capture_output=True, text=True).stdout
    rows = fonts.splitlines()[2:]
    return ("Page 1 of" in " ".join(text.split()), bool(rows) and
            all(row[:60].split()[-1:] != ["no"] and " yes " in row for row in rows))


def _shell(tool, url, folder, rounds, env):
    # Fresh settings, data and cache folders of its own.
    env = {**env, **{name: os.path.join(folder, name.lower())
                     for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME")}}
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"  # the engine's sandbox cannot run as root
    out = subprocess.run([tool, url, folder, str(rounds)], capture_output=True, text=True,
                         env=env, timeout=600)
    results = {"file": [], "file-2up": [], "cups": []}
    for line in out.stdout.splitlines():
        if line.startswith("{"):
            row = json.loads(line)
            results[row["route"]].append(row)
    if out.returncode not in (0, 3):
        raise RuntimeError(f"tiku-bench-print failed ({out.returncode}): {out.stderr[-2000:]}")
    return results, (out.stderr.strip().splitlines() or [""])[-1] if out.returncode == 3 else None


def _chromium(chromium, url, folder, rounds, printing=True):
    """Chromium's whole runs: printing the page to PDF, or (printing=False) only loading it and
    writing out its DOM, which is the same run without the print."""
    rows = []
    for n in range(1, rounds + 1):
        path = os.path.join(folder, f"chromium-{n}.pdf")
        profile = tempfile.mkdtemp(dir=folder)
        what = [f"--no-pdf-header-footer", f"--print-to-pdf={path}"] if printing else ["--dump-dom"]
        began = time.monotonic()
        subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu",
                        f"--user-data-dir={profile}", *what, url],
                       capture_output=True, timeout=300, check=True)
        seconds = time.monotonic() - began
        rows.append({"seconds": seconds, "bytes": os.path.getsize(path) if printing else 0,
                     "path": path})
    return rows


def _time_row(label, rows):
    if not rows:
        return f"| {label} | – | | | |"
    seconds = [r["seconds"] for r in rows]
    low, high = spread(seconds)
    return f"| {label} | {median(seconds):.2f} ({low:.2f}–{high:.2f}) | | | |"


def _row(label, rows):
    if not rows:
        return f"| {label} | – | – | – | – |"
    seconds = [r["seconds"] for r in rows]
    low, high = spread(seconds)
    size = median([r["bytes"] for r in rows]) / 1024
    text, fonts = _text_and_fonts(rows[0]["path"])
    return (f"| {label} | {median(seconds):.2f} ({low:.2f}–{high:.2f}) | {size:.0f} | "
            f"{'yes' if text else 'NO'} | {'yes' if fonts else 'NO'} |")


def print_table(tool, server_host, chromium, rounds, env):
    """The print figures as table lines."""
    notes = []
    with tempfile.TemporaryDirectory() as folder:
        url10 = f"http://{server_host}{PAPER.format(pages=10)}"
        url4 = f"http://{server_host}{PAPER.format(pages=4)}"
        shell10, cups_missing = _shell(tool, url10, folder, rounds, env)
        os.makedirs(os.path.join(folder, "four"))
        shell4, _ = _shell(tool, url4, os.path.join(folder, "four"), 1, env)
        chromium10 = _chromium(chromium, url10, folder, rounds) if chromium else []
        loading10 = _chromium(chromium, url10, folder, rounds, printing=False) if chromium else []
        if cups_missing:
            notes.append(f"CUPS: {cups_missing}")
        if not chromium:
            notes.append("chromium: not installed; no comparison")
        lines = ["print: the exam paper, every page (s: median and spread; KiB: median)", "",
                 "| route | seconds | KiB | text | fonts embedded |", "|---|---|---|---|---|",
                 _row("shell, 10 pages, to PDF file (confirm to file)", shell10["file"]),
                 _row("shell, 10 pages, 2 to an A3 sheet, to PDF file", shell10["file-2up"]),
                 _row("shell, 10 pages, through CUPS (confirm to the queue's file)",
                      shell10["cups"]),
                 _row("Chromium --print-to-pdf, 10 pages (whole run)", chromium10),
                 _time_row("Chromium --dump-dom, the same run without printing", loading10),
                 _row("shell, 4 pages, to PDF file", shell4["file"])]
        goals = _goals(shell10, chromium10, shell4)
        if chromium10 and loading10:
            printing_alone = (median([r["seconds"] for r in chromium10]) -
                              median([r["seconds"] for r in loading10]))
            goals.append(f"Chromium's printing alone (whole run less the run without it): "
                         f"{printing_alone:.2f} s; Chromium prints on its default Letter paper, "
                         f"the shell on A4 (the dialog's default)")
        preview_tool = os.environ.get("BENCH_PREVIEW_TOOL")
        preview = preview_lines(preview_tool, server_host, rounds, env) if preview_tool else []
    return lines + [""] + goals + notes + ([""] + preview if preview else [])


def _goals(shell10, chromium10, shell4):
    def med(rows, key):
        return median([r[key] for r in rows]) if rows else None

    file_s, cups_s, chr_s = (med(shell10["file"], "seconds"), med(shell10["cups"], "seconds"),
                             med(chromium10, "seconds"))
    two_up_s = med(shell10["file-2up"], "seconds")
    file_b, chr_b, four_b = (med(shell10["file"], "bytes"), med(chromium10, "bytes"),
                             med(shell4["file"], "bytes"))
    lines = []
    if file_s and chr_s:
        lines.append(f"goal: 10-page time to PDF <= Chromium's: {file_s:.2f} s vs {chr_s:.2f} s "
                     f"({file_s / chr_s:.2f} x) {'met' if file_s <= chr_s else 'MISSED'}")
    if file_b and chr_b:
        lines.append(f"goal: size <= 1.2 x Chromium's: {file_b / chr_b:.2f} x "
                     f"{'met' if file_b <= 1.2 * chr_b else 'MISSED'}")
    if file_s and cups_s:
        lines.append(f"goal: through CUPS <= 2 x the PDF's time: {cups_s / file_s:.2f} x "
                     f"{'met' if cups_s <= 2 * file_s else 'MISSED'}")
    if file_s and two_up_s:
        lines.append(f"goal: 2 pages to an A3 sheet <= 1.5 x the 1-up time: "
                     f"{two_up_s:.2f} s vs {file_s:.2f} s ({two_up_s / file_s:.2f} x) "
                     f"{'met' if two_up_s <= 1.5 * file_s else 'MISSED'}")
    if four_b:
        lines.append(f"goal: 4-page paper under 1.5 MB: {four_b / 1024:.0f} KiB "
                     f"{'met' if four_b < 1.5 * 1024 * 1024 else 'MISSED'}")
    return lines
