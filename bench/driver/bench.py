"""Runs every benchmark of the shell against the bare-engine baseline (and Chromium where it is
installed), under Xvfb and with Qt's offscreen platform, and prints the results table.

Usage: bench.py SHELL BASELINE DEMO_SERVER (bench/run.sh builds them and calls this).
Environment: BENCH_ROUNDS (30) rounds of the start-up and pop-up timings; BENCH_MEMORY_ROUNDS (2)
rounds of the memory, regained and idle figures; BENCH_IDLE_SECONDS (10); BENCH_SCREEN
(1920x1080); BENCH_MODES ("xvfb offscreen")."""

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
from report import table
from stats import median

POPUPS_FOR = {"memory10": 9, "memory50": 49}  # tabs = the batch page's + its pop-ups
CLOSED_POPUPS = 50


def setting(name, default):
    return type(default)(os.environ.get(name, default))


def log(text):
    print(text, file=sys.stderr, flush=True)


class Run:
    def __init__(self, programs, measures, rounds, memory_rounds):
        self.programs = programs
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

        log(f"[{mode.name}] warm-up (one untimed start of each program)")
        for _ in self._each(mode, kinds, 1, "warm-up", lambda p: m.startup(p, mode)):
            pass
        log(f"[{mode.name}] start-up, {self.rounds} rounds")
        for kind, v in self._each(mode, kinds, self.rounds, "start-up",
                                  lambda p: m.startup(p, mode)):
            add(kind, "startup", v)
        log(f"[{mode.name}] pop-up, {self.rounds} rounds")
        for kind, v in self._each(mode, kinds, self.rounds, "pop-up",
                                  lambda p: m.popup(p, mode)):
            add(kind, "popup", v)
        log(f"[{mode.name}] idle CPU and 1 tab, {self.memory_rounds} rounds")
        rows = {}
        for kind, v in self._each(mode, kinds, self.memory_rounds, "idle",
                                  lambda p: m.idle(p, mode)):
            add(kind, "idle_cpu", v["cpu"] * 10 / m.idle_seconds)
            add(kind, "memory1", v["memory"])
            rows[kind] = v["row"]
        for key, popups in POPUPS_FOR.items():
            log(f"[{mode.name}] memory with {popups + 1} tabs, {self.memory_rounds} rounds")
            for kind, v in self._each(mode, kinds, self.memory_rounds, key,
                                      lambda p: m.tabs_memory(p, mode, popups)):
                add(kind, key, v)
        for kind in results:
            ten, fifty = results[kind].get("memory10", []), results[kind].get("memory50", [])
            for a, b in zip(ten, fifty):
                add(kind, "per_tab", (b - a) / (POPUPS_FOR["memory50"] - POPUPS_FOR["memory10"]))
        if mode.display is None:
            self.notes.append("offscreen: no window to click on, so no regained figure")
        else:
            closable = [k for k in ("shell", "baseline") if rows.get(k)]
            log(f"[{mode.name}] {CLOSED_POPUPS} pop-ups opened and closed, "
                f"{self.memory_rounds} rounds")
            for kind, v in self._each(mode, closable, self.memory_rounds, "regained",
                                      lambda p: m.regained(p, mode, CLOSED_POPUPS,
                                                           rows[p.kind])):
                # Growth over the start page alone, as measured with one tab in this run.
                growth = v["peak"] - median(results[kind]["memory1"])
                add(kind, "regained", 100 * (v["peak"] - v["closed"]) / growth)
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
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    rounds = setting("BENCH_ROUNDS", 30)
    memory_rounds = setting("BENCH_MEMORY_ROUNDS", 2)
    idle_seconds = setting("BENCH_IDLE_SECONDS", 10.0)
    screen = setting("BENCH_SCREEN", "1920x1080")
    modes = setting("BENCH_MODES", "xvfb offscreen").split()

    programs = {"shell": Program("shell", argv[1]), "baseline": Program("baseline", argv[2])}
    notes = []
    chromium = shutil.which("chromium")
    if chromium:
        programs["chromium"] = Program("chromium", chromium)
    else:
        notes.append("chromium: not installed (`command -v chromium` found nothing); skipped")

    began = time.monotonic()
    server = DemoServer(argv[3])
    redirector = Redirector()
    output = [f"Machine: {machine()}. Rounds: {rounds} for timings, {memory_rounds} for memory "
              f"and CPU; idle interval {idle_seconds:g} s; Xvfb screen {screen}.", ""]
    try:
        measures = Measures(server, redirector, idle_seconds, timeout=120)
        for name in modes:
            run = Run(programs, measures, rounds, memory_rounds)
            display = XDisplay(screen) if name == "xvfb" else None
            try:
                results = run.mode(Mode(name, display))
            finally:
                if display:
                    display.stop()
            output += table(name, results, programs, notes + run.notes) + [""]
    finally:
        redirector.stop()
        server.stop()
    output.append(f"Total time: {time.monotonic() - began:.0f} s.")
    print("\n".join(output))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
