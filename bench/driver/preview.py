# SPDX-License-Identifier: MIT
"""The print preview figure: the window's longest freeze while the shell's print dialog previews
a 600-page paper (tiku-bench-preview: the longest time the GUI thread's event loop did not turn,
from the dialog's opening until a second after its preview is shown)."""

import json
import os
import subprocess
import tempfile

from stats import median

PAGES = 600
GOAL_MS = 200


def preview_lines(tool, server_host, rounds, env):
    """The preview figure as table lines."""
    url = f"http://{server_host}/quillnet/exam-paper.html?pages={PAGES}"
    rows = []
    for _ in range(max(1, min(rounds, 3))):
        with tempfile.TemporaryDirectory() as folder:
            run_env = {**env, **{name: os.path.join(folder, name.lower())
                                 for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                              "XDG_CACHE_HOME")}}
            if os.geteuid() == 0:
                run_env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
            out = subprocess.run([tool, url], capture_output=True, text=True, env=run_env,
                                 timeout=600)
        if out.returncode != 0:
            raise RuntimeError(f"tiku-bench-preview failed ({out.returncode}): "
                               f"{out.stderr[-2000:]}")
        rows += [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]
    stall = max(r["longest_stall_ms"] for r in rows)
    shown = median([r["seconds"] for r in rows])
    return [f"print preview: {PAGES}-page paper, preview shown in {shown:.1f} s (median of "
            f"{len(rows)}); longest freeze of the window {stall:.0f} ms (worst run)",
            f"goal: the window never freezes over {GOAL_MS} ms while the preview is made: "
            f"{stall:.0f} ms {'met' if stall <= GOAL_MS else 'MISSED'}"]
