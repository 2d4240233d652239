# SPDX-License-Identifier: MIT
"""Starting the programs under test, each run in fresh settings, data and cache folders (or, for a
warm start, in those of an earlier run), and ending them (their whole process group, which the
benchmark created)."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from proctree import start_time, tree

# The environment a program may not inherit: it decides where windows go, and the user's session
# bus would let the shell talk to the user's keyring (the benchmark brings a bus of its own).
_CLEARED = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS",
            "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR")


class Program:
    """One program under test; `kind` is shell, baseline or chromium. `settings` are further
    lines of the shell's settings file (such as a [display] group)."""

    def __init__(self, kind, binary, settings=""):
        self.kind = kind
        self.binary = binary
        self.settings = settings

    def start(self, mode, start_host, page="/quillnet/", folders=None, tabs=()):
        """Starts the program on http://<start_host><page>; the shell only ever opens
        /quillnet/ of its start host, so `page` must be that for it. With `folders` (Folders)
        it runs in those settings, data and cache folders, which outlive it; else in new ones.
        `tabs` (Chromium only): further addresses, each opened in a tab of a browser window
        beside the first page's, instead of the first page alone in an app window."""
        if self.kind == "shell" and page != "/quillnet/":
            raise ValueError("the shell opens only /quillnet/ of its start host")
        if tabs and self.kind != "chromium":
            raise ValueError("only Chromium opens further addresses as tabs")
        return Running(self, mode, start_host, f"http://{start_host}{page}", folders, tabs)


class Folders:
    """Settings, data, cache, runtime and home folders of one program, kept over several starts
    (a warm start is the second start in them) until remove()."""

    def __init__(self, kind):
        self.root = tempfile.mkdtemp(prefix=f"tiku-bench-{kind}-")
        for name in ("config", "data", "cache", "runtime", "home"):
            os.mkdir(self.path(name), 0o700)

    def path(self, name):
        return os.path.join(self.root, name)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Running:
    def __init__(self, program, mode, start_host, url, folders=None, tabs=()):
        self.program = program
        self._own_folders = folders is None
        self._folders = folders or Folders(program.kind)
        env = {k: v for k, v in os.environ.items() if k not in _CLEARED}
        env.update(XDG_CONFIG_HOME=self._path("config"), XDG_DATA_HOME=self._path("data"),
                   XDG_CACHE_HOME=self._path("cache"), XDG_RUNTIME_DIR=self._path("runtime"),
                   HOME=self._path("home"))
        env.update(mode.env())
        root = os.geteuid() == 0
        if root:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        if program.kind == "shell":
            conf = os.path.join(self._path("config"), "tiku-shell")
            os.makedirs(conf, exist_ok=True)
            with open(os.path.join(conf, "tiku-shell.conf"), "w") as f:
                f.write(f"[server]\nstart_host={start_host}\nscan_host={start_host}\n")
                f.write(program.settings)
            argv = [program.binary]
        elif program.kind == "baseline":
            argv = [program.binary, url]
        else:
            first = [url, *tabs] if tabs else ["--app=" + url]
            argv = [program.binary, *first, "--user-data-dir=" + self._path("chromium"),
                    "--no-first-run", "--no-default-browser-check", "--start-maximized",
                    # Nothing but the demo site: no updates, reports, pings or lists fetched.
                    "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--disable-domain-reliability", "--no-pings",
                    "--disable-client-side-phishing-detection", "--disable-default-apps",
                    "--safebrowsing-disable-auto-update",
                    # Pages may open windows without a click, as in the shell and the baseline.
                    "--disable-popup-blocking"]
            if root:
                argv.append("--no-sandbox")
        argv = mode.launcher() + argv
        self.env = env
        self.started = time.monotonic()
        self._log = open(self._path("output.log"), "a")
        # A session of its own: its process group is ours to end, and nothing else is in it.
        self.proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=self._log,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        self.pid = self.proc.pid

    def _path(self, name):
        return self._folders.path(name)

    def tree(self):
        return tree(self.pid)

    def alive(self):
        return self.proc.poll() is None

    def output(self):
        self._log.flush()
        with open(self._path("output.log"), errors="replace") as f:
            return f.read()

    def stop(self):
        # Helpers that left the group are still descendants: they are ended by their PIDs.
        descendants = [(p, start_time(p)) for p in self.tree() if p != self.pid]
        self._signal_group(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self._signal_group(signal.SIGKILL)
            self.proc.wait()
        for pid, started in descendants:
            # Only the very process seen above, not one that took its number since.
            if started is not None and start_time(pid) == started:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self._log.close()
        if self._own_folders:
            self._folders.remove()

    def _signal_group(self, sig):
        try:
            os.killpg(self.pid, sig)
        except ProcessLookupError:
            pass
