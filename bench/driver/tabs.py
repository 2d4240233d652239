# SPDX-License-Identifier: MIT
"""Switching and closing pop-up tabs from outside with the mouse (xdotool), as a user does: a click
or a double-click on a tab. Where the tab rows lie is read off the window's pixels (xwd)."""

import subprocess
import time

from xwd import window_row

# The middle of the top tab row, in window coordinates: below the shell's 43-pixel toolbar, and
# at the top of the baseline's tab widget.
TAB_ROW_Y = {"shell": 54, "baseline": 10}
# Chromium's tab strip (a maximised window of two tabs, 1920 pixels wide): the middles of its
# first and second tab.
CHROMIUM_TABS = ((140, 20), (390, 20))


def visible_window(pid, env, with_width=False):
    """The largest visible window of process `pid`, or None while it has none; with
    `with_width`, (window, its width in pixels)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                           capture_output=True, text=True).stdout.split()
    sizes = []
    for window in found:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env,
                                  capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        width = int(values.get("WIDTH", 0))
        sizes.append((width * int(values.get("HEIGHT", 0)), window, width))
    if not sizes:
        return None
    _, window, width = max(sizes)
    return (window, width) if with_width else window


def main_window(pid, env, timeout=30):
    """The largest visible window of process `pid`, waited for."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        window = visible_window(pid, env)
        if window is not None:
            return window
        time.sleep(0.2)
    raise RuntimeError(f"no window of process {pid}")


def tab_row(kind, window, env):
    return window_row(window, TAB_ROW_Y[kind], env)


def click(window, x, y, env):
    subprocess.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click",
                    "1"], env=env, check=True)


def two_tabs(kind, window, env):
    """The points to click on the first and on the last of a window's two tabs."""
    if kind == "chromium":
        return CHROMIUM_TABS
    row = tab_row(kind, window, env)
    # The first tab starts at the row's left end; the row's far right is empty.
    last = max(_rightmost_tab_edge(row, row[-3]) - 8, 1)
    return ((20, TAB_ROW_Y[kind]), (last, TAB_ROW_Y[kind]))


def drawn(kind, window, width, strip):
    """Whether the window's tab row (Chromium's app window: the top of what it shows) has
    something drawn, read through `strip` (xstrip.Strip): a row of one or two colours is a
    window not yet painted."""
    y = CHROMIUM_TABS[0][1] if kind == "chromium" else TAB_ROW_Y[kind]
    row = strip.row(window, y, width)
    return row is not None and len(set(row)) >= 3


def _double_click(window, x, y, env):
    subprocess.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click",
                    "--repeat", "2", "--delay", "80", "1"], env=env, check=True)


def _rightmost_tab_edge(row, background):
    """The right edge of the top row's last tab: the last pixel unlike the empty row's."""
    # The outermost pixels are the window's frame, alike in every state.
    for x in range(len(row) - 3, -1, -1):
        if row[x] != background:
            return x
    return 0


def close_popups(kind, window, count, reference, env, settle=0.25):
    """Closes `count` pop-up tabs one double-click at a time; `reference` is the tab row with only
    the start page's tab. Returns whether the row looks like that again afterwards."""
    background = reference[-3]
    for _ in range(count):
        before = tab_row(kind, window, env)
        if kind == "shell":
            # A double-click closes the tab under its first press. The top row's last tab is
            # always a pop-up: with several rows each row is stretched to the full width, and
            # with one row the start page's tab is the first.
            x = max(_rightmost_tab_edge(before, background) - 8, 1)
        else:
            # The baseline closes its newest pop-up on any double-click on its tab bar.
            x = 5
        _double_click(window, x, TAB_ROW_Y[kind], env)
        if kind == "shell":
            # The rows flow anew after every close; the baseline's bar may look the same when the
            # closed tab was scrolled out of sight.
            deadline = time.monotonic() + 5
            while tab_row(kind, window, env) == before and time.monotonic() < deadline:
                time.sleep(0.05)
        time.sleep(settle)
    return same_row(tab_row(kind, window, env), reference)


def same_row(row, reference):
    alike = sum(1 for a, b in zip(row, reference) if a == b)
    return len(row) == len(reference) and alike >= 0.99 * len(row)
