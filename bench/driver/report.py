# SPDX-License-Identifier: MIT
"""The results table: each figure's median and spread (interquartile range from four rounds on,
else smallest to largest) per program, the shell's ratios to the baseline and to Chromium of the
same run, and the goals the shell is held to."""

from stats import median, ratio, spread

# A goal: ("ratio", "baseline" or "chromium", limit) on the shell's ratio to that program, or
# ("max", None, limit) / ("min", None, limit) on the shell's own figure.
TIME_GOALS = [("ratio", "baseline", 1.05), ("ratio", "chromium", 1.00)]
STARTUP_GOALS = [("ratio", "baseline", 1.05), ("ratio", "chromium", 0.80)]
POPUP_GOALS = [("ratio", "baseline", 1.05), ("ratio", "chromium", 0.60)]
SWITCH_GOALS = [("max", None, 0.050), ("ratio", "chromium", 1.00)]
PER_TAB_GOALS = [("max", None, 10.0)]

# (key, label, unit scale, format, goals)
FIGURES = [
    ("startup", "start-up to start page loaded, cold (ms)", 1000, "{:.0f}", STARTUP_GOALS),
    ("startup_warm", "start-up, warm: second start, same profile (ms)", 1000, "{:.0f}",
     STARTUP_GOALS),
    ("first_frame", "cold start to the window's first frame (ms)", 1000, "{:.0f}", []),
    ("first_frame_load", "the same starts: to start page loaded (ms)", 1000, "{:.0f}", []),
    ("popup", "window.open to pop-up loaded (ms)", 1000, "{:.0f}", POPUP_GOALS),
    ("detail_popup", "question-detail pop-up, opened in turn (ms)", 1000, "{:.0f}", POPUP_GOALS),
    ("tab_switch", "click on a tab to its page drawn (ms)", 1000, "{:.0f}", SWITCH_GOALS),
    ("memory1", "memory, 1 tab (MiB PSS)", 1, "{:.0f}", []),
    ("memory10", "memory, 10 tabs (MiB PSS)", 1, "{:.0f}", []),
    ("memory50", "memory, 50 tabs (MiB PSS)", 1, "{:.0f}", []),
    ("per_tab", "memory per extra pop-up tab (MiB)", 1, "{:.1f}", PER_TAB_GOALS),
    ("detail_per_tab", "memory per extra question-detail pop-up (MiB)", 1, "{:.1f}",
     PER_TAB_GOALS),
    ("regained", "growth given back after closing 50 pop-ups, own memory (%)", 1, "{:.0f}",
     [("min", None, 90.0)]),
    ("regained_pss", "the same, whole PSS with mapped files (%)", 1, "{:.0f}", []),
    ("regained_detail",
     "growth given back after closing 50 question-detail pop-ups, own memory (%)", 1, "{:.0f}",
     [("min", None, 90.0)]),
    ("regained_detail_pss", "the same, whole PSS with mapped files (%)", 1, "{:.0f}", []),
    ("idle_cpu", "CPU while idle (ms per 10 s)", 1000, "{:.0f}", [("ratio", "baseline", 1.00)]),
]


def _cell(values, scale, fmt):
    if not values:
        return "–"
    mid = median(values) * scale
    if len(values) == 1:
        return fmt.format(mid)
    low, high = spread(values)
    return f"{fmt.format(mid)} [{fmt.format(low * scale)}–{fmt.format(high * scale)}]"


def _ratio_cell(shell, other):
    rel = ratio(shell, other)
    return "–" if rel is None else f"{rel:.2f}"


def _goal(goal, shell, medians, scale, fmt):
    """The goal's text and whether it is met ("met", "MISSED", or "–" with nothing to compare);
    limits of the shell's own figure are shown in the figure's unit."""
    kind, against, limit = goal
    if kind == "ratio":
        other = medians.get(against)
        text = f"≤ {limit:.2f} × {against}"
        if shell is None or other is None:
            return text, "–"
        # Compared as a product, so that two zero figures (an idle CPU time) meet it.
        met = shell <= other * limit
    elif kind == "max":
        text = f"≤ {fmt.format(limit * scale)}"
        if shell is None:
            return text, "–"
        met = shell <= limit
    else:
        text = f"≥ {fmt.format(limit * scale)}"
        if shell is None:
            return text, "–"
        met = shell >= limit
    return text, "met" if met else "MISSED"


def table(mode, results, programs, notes):
    """`results[kind][key]` is the list of values of one figure; returns the table's lines."""
    chromium = "chromium" in programs
    kinds = ["shell", "baseline"] + (["chromium"] if chromium else [])
    head = kinds + ["shell/baseline"] + (["shell/chromium"] if chromium else [])
    head = ["figure"] + head + ["goals"]
    lines = [f"### {mode}", "", "| " + " | ".join(head) + " |",
             "|" + "|".join("---" for _ in head) + "|"]
    for key, label, scale, fmt, goals in FIGURES:
        values = {kind: results.get(kind, {}).get(key, []) for kind in kinds}
        if not any(values.values()):
            continue
        medians = {kind: median(v) for kind, v in values.items()}
        row = [label] + [_cell(values[kind], scale, fmt) for kind in kinds]
        row.append(_ratio_cell(medians["shell"], medians["baseline"]))
        if chromium:
            row.append(_ratio_cell(medians["shell"], medians["chromium"]))
        verdicts = [f"{text}: {verdict}" for text, verdict in
                    (_goal(goal, medians["shell"], medians, scale, fmt) for goal in goals)]
        row.append("; ".join(verdicts))
        lines.append("| " + " | ".join(row) + " |")
    lines += [""] + [f"- {note}" for note in notes]
    return lines
