# SPDX-License-Identifier: MIT
"""Runs every benchmark of the shell against the bare-engine baseline (and Chromium where it is
installed), under Xvfb and with Qt's offscreen platform, and prints the results table.

Usage: bench.py SHELL BASELINE DEMO_SERVER [PASSWORD_TOOL] (bench/run.sh builds them and calls
this). The programs run in a private session bus with a keyring; PASSWORD_TOOL (the shell's
tiku-shell-password) stores a preset password in it first.
Environment: BENCH_ROUNDS (30) rounds of the start-up and pop-up timings (and a fifth as many of
the question-detail pop-ups); BENCH_MEMORY_ROUNDS (2) rounds of the memory, regained and idle
figures; BENCH_SHELL_RENDERER (the shell's [display] renderer: auto, gl or software; unset by
default); BENCH_IDLE_SECONDS (10); BENCH_SCREEN (1920x1080); BENCH_MODES ("xvfb offscreen
xvfb-2cpu": xvfb-2cpu is the timings under X with the programs on two CPUs only,
BENCH_TWO_CPUS, 0,1 unless set);
BENCH_FIGURES ("startup firstframe popup detail tabswitch memory regained print": which groups of
figures, firstframe and tabswitch under X only; regained measures the one-tab figure as well,
which it is read against; print is the exam paper printed through the shell's print route, see
printing.py); BENCH_PROGRAMS ("shell baseline
chromium"); BENCH_SMAPS_DIR (unset: where to keep every process's /proc/PID/smaps at each memory
reading)."""

import os
import shutil
import signal
import sys
import time

from demoserver import DemoServer
from display import Mode, XDisplay
from measures import Failed, Measures
from programs import Program
from redirector import Redirector
from session import KeyringSession
from report import table
from printing import print_table
from stats import median

POPUPS_FOR = {"memory10": 9, "memory50": 49}  # tabs = the batch page's + its pop-ups
CLOSED_POPUPS = 50
DETAILS_FOR = {"detail10": 10, "detail50": 50}  # question-detail pop-ups opened in turn

FIGURE_GROUPS = ["startup", "firstframe", "popup", "detail", "tabswitch", "memory", "regained",
                 "print"]
TAB_SWITCHES = 6  # per start, turn about between two tabs

# The row sets: name, X or offscreen, the CPUs the programs run on, only the timings.
MODES = {
    "xvfb": ("xvfb", None, False),
    "offscreen": ("offscreen", None, False),
    "xvfb-2cpu": ("xvfb", os.environ.get("BENCH_TWO_CPUS", "0,1"), True),
}


def setting(name, default):
    return type(default)(os.environ.get(name, default))


def log(text):
    print(text, file=sys.stderr, flush=True)


class Run:
    def __init__(self, programs, measures, rounds, memory_rounds, figures):
        self.programs = programs
        self.figures = figures
        self.measures = measures
        self.rounds = rounds
        self.memory_rounds = memory_rounds
        self.notes = []

    def _each(self, mode, kinds, rounds, figure, measure):
        """`rounds` rounds of one figure for each program, the programs' order turning each
        round so that neither always runs first."""
        kinds = [k for k in kinds if k in self.programs]
        for r in range(rounds):
            order = kinds if r % 2 == 0 else kinds[::-1]
            for kind in order:
                try:
                    value = measure(self.programs[kind])
                except Failed as e:
                    log(f"  {mode.name} {figure}: {e}")
                    self.notes.append(f"{kind}: a {figure} round failed (see the log)")
                    continue
                yield kind, value

    def mode(self, mode):
        results = {kind: {} for kind in self.programs}
        # Chromium has no offscreen platform of Qt's: it runs under X only.
        kinds = ["shell", "baseline"] + (["chromium"] if mode.display else [])
        m = self.measures

        def add(kind, key, value):
            results[kind].setdefault(key, []).append(value)

        if "startup" in self.figures:
            log(f"[{mode.name}] warm-up (one untimed start of each program)")
            for _ in self._each(mode, kinds, 1, "warm-up", lambda p: m.startup(p, mode)):
                pass
            log(f"[{mode.name}] start-up, cold and warm, {self.rounds} rounds")
            for kind, v in self._each(mode, kinds, self.rounds, "start-up",
                                      lambda p: m.startups(p, mode)):
                add(kind, "startup", v["cold"])
                add(kind, "startup_warm", v["warm"])
        if "firstframe" in self.figures and mode.display:
            frame_rounds = max(2, self.rounds // 2)
            log(f"[{mode.name}] first frame beside the start page's load, {frame_rounds} rounds")
            for kind, v in self._each(mode, kinds, frame_rounds, "first frame",
                                      lambda p: m.first_frame(p, mode)):
                add(kind, "first_frame", v["frame"])
                add(kind, "first_frame_load", v["loaded"])
        if "popup" in self.figures:
            log(f"[{mode.name}] pop-up, {self.rounds} rounds")
            for kind, v in self._each(mode, kinds, self.rounds, "pop-up",
                                      lambda p: m.popup(p, mode)):
                add(kind, "popup", v)
        if "detail" in self.figures:
            detail_rounds = max(self.memory_rounds, self.rounds // 5)
            log(f"[{mode.name}] {DETAILS_FOR['detail10']} detail pop-ups in turn, "
                f"{detail_rounds} rounds")
            for kind, v in self._each(mode, kinds, detail_rounds, "detail pop-ups",
                                      lambda p: m.details(p, mode, DETAILS_FOR["detail10"])):
                results[kind].setdefault("detail_popup", []).extend(v["times"])
                add(kind, "detail10", v["memory"])
        if "tabswitch" in self.figures and mode.display:
            switch_rounds = max(2, self.rounds // 4)
            log(f"[{mode.name}] tab switch, {switch_rounds} rounds of {TAB_SWITCHES}")
            for kind, v in self._each(mode, kinds, switch_rounds, "tab switch",
                                      lambda p: m.tab_switches(p, mode, TAB_SWITCHES)):
                results[kind].setdefault("tab_switch", []).extend(v)
        if mode.timings_only:
            return results
        if "detail" in self.figures:
            log(f"[{mode.name}] {DETAILS_FOR['detail50']} detail pop-ups in turn, "
                f"{self.memory_rounds} rounds")
            for kind, v in self._each(mode, kinds, self.memory_rounds, "detail pop-ups",
                                      lambda p: m.details(p, mode, DETAILS_FOR["detail50"])):
                add(kind, "detail50", v["memory"])
        rows = {}
        if "memory" in self.figures or "regained" in self.figures:
            log(f"[{mode.name}] idle CPU and 1 tab, {self.memory_rounds} rounds")
            for kind, v in self._each(mode, kinds, self.memory_rounds, "idle",
                                      lambda p: m.idle(p, mode)):
                add(kind, "idle_cpu", v["cpu"] * 10 / m.idle_seconds)
                add(kind, "memory1", v["memory"])
                if v["own"] is not None:
                    add(kind, "memory1_own", v["own"])
                rows[kind] = v["row"]
        if "memory" in self.figures:
            for key, popups in POPUPS_FOR.items():
                log(f"[{mode.name}] memory with {popups + 1} tabs, {self.memory_rounds} rounds")
                for kind, v in self._each(mode, kinds, self.memory_rounds, key,
                                          lambda p: m.tabs_memory(p, mode, popups)):
                    add(kind, key, v)
        extra = POPUPS_FOR["memory50"] - POPUPS_FOR["memory10"]
        extra_details = DETAILS_FOR["detail50"] - DETAILS_FOR["detail10"]
        for kind in results:
            r = results[kind]
            # The 10-pop-up runs of the detail timings may be more than the memory rounds.
            for a, b in zip(r.get("memory10", []), r.get("memory50", [])):
                add(kind, "per_tab", (b - a) / extra)
            ten = median(r.get("detail10", []))
            for b in r.get("detail50", []):
                add(kind, "detail_per_tab", (b - ten) / extra_details)
        if "regained" not in self.figures:
            return results
        if mode.display is None:
            self.notes.append("offscreen: no window to click on, so no regained figure")
        else:
            closable = [k for k in ("shell", "baseline") if rows.get(k)]
            log(f"[{mode.name}] {CLOSED_POPUPS} pop-ups, then {CLOSED_POPUPS} question-detail "
                f"pop-ups opened and closed, {self.memory_rounds} rounds")
            for details, key in ((False, "regained"), (True, "regained_detail")):
                for kind, v in self._each(
                        mode, closable, self.memory_rounds, key,
                        lambda p: m.regained(p, mode, CLOSED_POPUPS, rows[p.kind], details)):
                    # Growth over the start page alone, as measured with one tab in this run.
                    growth = v["peak"] - median(results[kind]["memory1"])
                    add(kind, key + "_pss", 100 * (v["peak"] - v["closed"]) / growth)
                    # The same for the processes' own memory, which the pages' share of mapped
                    # libraries does not move with what else runs on the machine.
                    if v["peak_own"] is not None and results[kind].get("memory1_own"):
                        growth = v["peak_own"] - median(results[kind]["memory1_own"])
                        add(kind, key, 100 * (v["peak_own"] - v["closed_own"]) / growth)
            if "chromium" in self.programs:
                self.notes.append("chromium: pop-ups are windows there; no regained figure")
        return results


def machine():
    with open("/proc/cpuinfo") as f:
        model = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), "?")
    with open("/proc/meminfo") as f:
        total = int(f.readline().split()[1]) / 1024 / 1024
    usable = len(os.sched_getaffinity(0))
    cores = f"{usable} cores" if usable == os.cpu_count() else f"{usable} of {os.cpu_count()} cores"
    return f"{cores} ({model}), {total:.1f} GiB memory"


def _stop_on_signal(signum, frame):
    # Unwinds through every `finally`, so each process started here is ended.
    raise SystemExit(128 + signum)


def main(argv):
    signal.signal(signal.SIGTERM, _stop_on_signal)
    signal.signal(signal.SIGHUP, _stop_on_signal)
    if len(argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    rounds = setting("BENCH_ROUNDS", 30)
    memory_rounds = setting("BENCH_MEMORY_ROUNDS", 2)
    idle_seconds = setting("BENCH_IDLE_SECONDS", 10.0)
    screen = setting("BENCH_SCREEN", "1920x1080")
    modes = setting("BENCH_MODES", "xvfb offscreen xvfb-2cpu").split()
    unknown = [name for name in modes if name not in MODES]
    if unknown:
        print(f"BENCH_MODES: unknown {' '.join(unknown)}; known: {' '.join(MODES)}",
              file=sys.stderr)
        return 2

    figures = setting("BENCH_FIGURES", " ".join(FIGURE_GROUPS)).split()
    kinds = setting("BENCH_PROGRAMS", "shell baseline chromium").split()
    for name, values, known in (("BENCH_FIGURES", figures, FIGURE_GROUPS),
                                ("BENCH_PROGRAMS", kinds, ["shell", "baseline", "chromium"])):
        unknown = [value for value in values if value not in known]
        if unknown:
            print(f"{name}: unknown {' '.join(unknown)}; known: {' '.join(known)}",
                  file=sys.stderr)
            return 2

    renderer = setting("BENCH_SHELL_RENDERER", "")
    shell_settings = f"[display]\nrenderer={renderer}\n" if renderer else ""
    programs = {"shell": Program("shell", argv[1], shell_settings),
                "baseline": Program("baseline", argv[2])}
    programs = {kind: program for kind, program in programs.items() if kind in kinds}
    notes = [f"shell: run with [display] renderer={renderer}"] if renderer else []
    chromium = shutil.which("chromium")
    if chromium and "chromium" in kinds:
        programs["chromium"] = Program("chromium", chromium)
    elif "chromium" in kinds:
        notes.append("chromium: not installed (`command -v chromium` found nothing); skipped")

    began = time.monotonic()
    session = KeyringSession(argv[4] if len(argv) == 5 else None)
    server = DemoServer(argv[3])
    redirector = Redirector()
    output = [f"Machine: {machine()}. Rounds: {rounds} for timings, {memory_rounds} for memory "
              f"and CPU; idle interval {idle_seconds:g} s; Xvfb screen {screen}.", ""]
    try:
        measures = Measures(server, redirector, idle_seconds, timeout=120)
        for name in modes if set(figures) - {"print"} else []:
            run = Run(programs, measures, rounds, memory_rounds, figures)
            platform, cpus, timings_only = MODES[name]
            display = XDisplay(screen) if platform == "xvfb" else None
            try:
                results = run.mode(Mode(name, display, cpus, session.env(), timings_only))
            finally:
                if display:
                    display.stop()
            output += table(name, results, programs, notes + run.notes) + [""]
        if "print" in figures:
            output += print_table(os.environ["BENCH_PRINT_TOOL"], server.host,
                                  programs["chromium"].binary if "chromium" in programs else None,
                                  rounds, {**os.environ, **session.env(),
                                           "QT_QPA_PLATFORM": "offscreen"}) + [""]
    finally:
        redirector.stop()
        server.stop()
        session.stop()
    output.append(f"Total time: {time.monotonic() - began:.0f} s.")
    print("\n".join(output))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
