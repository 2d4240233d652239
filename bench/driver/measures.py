# SPDX-License-Identifier: MIT
"""The measurements, each on a fresh start of one program: start-up (cold, then warm: a second start
in the same folders), pop-up, question-detail pop-ups opened in turn, memory with a number of
tabs, memory given back after closing pop-ups, and CPU time while idle."""

import os
import shutil
import sys
import time

import tabs
from programs import Folders
from xstrip import Strip
from proctree import cpu_clocks, cpu_used, own_pss_mib, pss_by_role, pss_mib, role

START_PAGE = "/quillnet/"


def batch_page(count):
    return f"/quillnet/batch.html?n={count}&auto=1"


def detail_batch_page(count):
    return f"/quillnet/detail-batch.html?n={count}&auto=1"


def detail_done_page(count):
    # The beacon the detail batch page sends, with the times, once all its pop-ups have loaded.
    return f"/quillnet/detail-batch.html?done={count}"


def popup_pages(count):
    # As the demo site's batch page names them.
    return [f"/quillnet/popup.html?q={101 + i % 4}&n={i}" for i in range(count)]


class Failed(Exception):
    pass


class Measures:
    def __init__(self, server, redirector, idle_seconds, timeout):
        self.server = server
        self.redirector = redirector
        self.idle_seconds = idle_seconds
        self.timeout = timeout

    def _start(self, program, mode, page, folders=None):
        """Starts `program` on `page` of the demo site; pages other than the start page are
        reached through the redirector, since the shell opens only its start host's start page."""
        if page == START_PAGE:
            return program.start(mode, self.server.host, folders=folders)
        self.redirector.target = f"http://{self.server.host}{page}"
        return program.start(mode, self.redirector.host, folders=folders)

    def _wait(self, run, mark, pages):
        times = self.server.wait(mark, pages, self.timeout + 2 * len(pages))
        if times is None:
            alive = "still running" if run.alive() else f"exited with {run.proc.returncode}"
            tail = run.output()[-600:]
            raise Failed(f"{run.program.kind}: not all of {len(pages)} pages loaded ({alive}); "
                         f"its output ends:\n{tail}")
        return times

    def startup(self, program, mode, folders=None):
        """Seconds from the process's start to the start page's beacon."""
        mark = self.server.mark()
        run = self._start(program, mode, START_PAGE, folders)
        try:
            return self._wait(run, mark, [START_PAGE])[0] - run.started
        finally:
            run.stop()

    def startups(self, program, mode):
        """A cold start in new folders, then a warm one: the second start in the same settings,
        profile and caches, as a user's every-day start."""
        folders = Folders(program.kind)
        try:
            cold = self.startup(program, mode, folders)
            return {"cold": cold, "warm": self.startup(program, mode, folders)}
        finally:
            folders.remove()

    def tab_switches(self, program, mode, switches):
        """Seconds from each click on the tab of a page out of view to that page shown and drawn
        (its "#shown" beacon, two animation frames after it became visible), `switches` times,
        turn about between two tabs: the batch page and its one pop-up (Chromium: the start page
        and the same pop-up page in two tabs of a browser window, as its pop-ups are windows)."""
        # ?shown=1: the pages report each return to view.
        popup = popup_pages(1)[0] + "&shown=1"
        mark = self.server.mark()
        if program.kind == "chromium":
            pages = [START_PAGE + "?shown=1", popup]
            run = program.start(mode, self.server.host, page=pages[0],
                                tabs=[f"http://{self.server.host}{popup}"])
            hidden = 1  # Chromium shows the first of the tabs it opens
        else:
            pages = [batch_page(1) + "&shown=1", popup]
            run = self._start(program, mode, pages[0])
            hidden = 0  # the pop-up is in view
        try:
            self._wait(run, mark, pages)
            window = tabs.main_window(run.pid, run.env)
            time.sleep(1.5)  # settled, the hidden tab's buffers given up
            points = tabs.two_tabs(program.kind, window, run.env)
            times = []
            for _ in range(switches):
                mark = self.server.mark()
                clicked = time.monotonic()
                tabs.click(window, *points[hidden], run.env)
                shown = self._wait(run, mark, [pages[hidden] + "#shown"])[0]
                times.append(shown - clicked)
                hidden = 1 - hidden
                time.sleep(0.5)
            return times
        finally:
            run.stop()

    def first_frame(self, program, mode):
        """A cold start: seconds from the process's start to its window's first frame (its tab
        row, or the top of Chromium's app window, drawn: read off the screen every 5 ms once the window is
        there, every 20 ms before), and to the start page's beacon."""
        mark = self.server.mark()
        strip = Strip(mode.display.name)
        run = self._start(program, mode, START_PAGE)
        try:
            deadline = time.monotonic() + self.timeout
            window = None
            while time.monotonic() < deadline:
                if window is None:
                    window = tabs.visible_window(run.pid, run.env, with_width=True)
                if window is not None and tabs.drawn(program.kind, *window, strip):
                    break
                if not run.alive():
                    raise Failed(f"{program.kind}: exited before its first frame")
                time.sleep(0.005 if window else 0.02)
            else:
                raise Failed(f"{program.kind}: no frame drawn in {self.timeout} s")
            framed = time.monotonic()
            loaded = self._wait(run, mark, [START_PAGE])[0]
            return {"frame": framed - run.started, "loaded": loaded - run.started}
        finally:
            run.stop()
            strip.close()

    def details(self, program, mode, count):
        """Question-detail pop-ups opened in turn, each 100 ms after the one before loaded: each
        one's milliseconds from window.open to its load event, as the opening page measured, and
        the tree's PSS once all are open."""
        mark = self.server.mark()
        run = self._start(program, mode, detail_batch_page(count))
        try:
            done = detail_done_page(count)
            self._wait(run, mark, [detail_batch_page(count), done])
            times = [float(t) / 1000 for t in self.server.query_of(mark, done)["ms"].split(",")]
            memory = settled_pss(run)
            describe(run, f"{count} detail pop-ups")
            return {"times": times, "memory": memory}
        finally:
            run.stop()

    def popup(self, program, mode):
        """Seconds from the batch page's beacon to its one pop-up's beacon."""
        mark = self.server.mark()
        run = self._start(program, mode, batch_page(1))
        try:
            loaded, popped = self._wait(run, mark, [batch_page(1)] + popup_pages(1))
            return popped - loaded
        finally:
            run.stop()

    def idle(self, program, mode):
        """With the start page loaded: CPU seconds used in the idle interval, the memory of one
        tab (all of it, and the processes' own: see own_pss_mib), and (under X) the tab row as it looks with the start page's tab alone."""
        mark = self.server.mark()
        run = self._start(program, mode, START_PAGE)
        try:
            self._wait(run, mark, [START_PAGE])
            settled_pss(run)
            before = cpu_clocks(run.tree())
            time.sleep(self.idle_seconds)
            cpu = cpu_used(before, cpu_clocks(run.tree()))
            memory = pss_mib(run.tree())
            own = own_pss_mib(run.tree())
            describe(run, "1 tab")
            row = None
            if mode.display and program.kind in tabs.TAB_ROW_Y:
                row = tabs.tab_row(program.kind, tabs.main_window(run.pid, run.env), run.env)
            return {"cpu": cpu, "memory": memory, "own": own, "row": row}
        finally:
            run.stop()

    def tabs_memory(self, program, mode, popups):
        """PSS of the process tree with the batch page and `popups` pop-ups loaded."""
        mark = self.server.mark()
        run = self._start(program, mode, batch_page(popups))
        try:
            self._wait(run, mark, [batch_page(popups)] + popup_pages(popups))
            memory = settled_pss(run)
            describe(run, f"{popups + 1} tabs")
            return memory
        finally:
            run.stop()

    def regained(self, program, mode, popups, reference_row, details=False):
        """PSS with `popups` pop-ups open, and again after closing them all with the mouse; both
        also as the processes' own memory (own_pss_mib). With `details`, question-detail pop-ups
        opened in turn, each drawn before the next opens."""
        mark = self.server.mark()
        if details:
            first = detail_batch_page(popups)
            pages = [first, detail_done_page(popups)]
        else:
            first = batch_page(popups)
            pages = [first] + popup_pages(popups)
        run = self._start(program, mode, first)
        try:
            self._wait(run, mark, pages)
            peak = settled_pss(run)
            peak_own = own_pss_mib(run.tree())
            describe(run, f"{popups} pop-ups open")
            window = tabs.main_window(run.pid, run.env)
            closed_all = tabs.close_popups(program.kind, window, popups, reference_row, run.env)
            if not closed_all:
                raise Failed(f"{program.kind}: the pop-up tabs did not all close")
            # Measured in the state of the one-tab figure it is compared with: settled, then idle.
            settled_pss(run)
            time.sleep(self.idle_seconds)
            closed = pss_mib(run.tree())
            closed_own = own_pss_mib(run.tree())
            describe(run, f"{popups} pop-ups closed")
            return {"peak": peak, "closed": closed, "peak_own": peak_own, "closed_own": closed_own}
        finally:
            run.stop()


def describe(run, label):
    """Says on stderr where the tree's memory is, by kind of process; with BENCH_SMAPS_DIR set,
    keeps every process's /proc/PID/smaps there as well, to see which mappings hold it."""
    parts = ", ".join(f"{name} {mib:.0f}" for name, mib in pss_by_role(run.tree()))
    print(f"    {run.program.kind}, {label}: PSS MiB {parts}", file=sys.stderr, flush=True)
    folder = os.environ.get("BENCH_SMAPS_DIR")
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    stamp = time.strftime("%H%M%S")
    for pid in run.tree():
        name = f"{stamp}-{run.program.kind}-{label.replace(' ', '_')}-{role(pid)}-{pid}.smaps"
        try:
            shutil.copyfile(f"/proc/{pid}/smaps", os.path.join(folder, name))
        except OSError:
            pass  # the process ended meanwhile


def settled_pss(run, first_wait=2.0, longest=20.0):
    """The tree's PSS once it changes by less than half a percent in a second."""
    time.sleep(first_wait)
    last = pss_mib(run.tree())
    deadline = time.monotonic() + longest
    while time.monotonic() < deadline:
        time.sleep(1.0)
        now = pss_mib(run.tree())
        if abs(now - last) <= 0.005 * last:
            return now
        last = now
    return last
