#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up a fresh Debian 12 or 13 machine, builds the shell and starts it on the demo question
# bank.
# The demo server serves the site on a free loopback port and the admin login on 8081 when free;
# the shell gets settings of its own for this run, so the user's settings are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

log=$(mktemp)
requests=$(mktemp)
pids=()
# Everything this script started goes when it ends: the shell, the X server, the demo server.
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -f "$log" "$requests"
}
trap cleanup EXIT

# The server's first line on stdout names the site; stderr gets one line per request answered,
# kept in a file, and the server's own lines ("tiku-demo-server: ..."), shown here too.
build/demo/tiku-demo-server --admin-port 8081 >"$log" \
    2> >(tee "$requests" | grep --line-buffered '^tiku-demo-server: ' >&2) &
server=$!
pids+=("$server")

host=""
for _ in $(seq 1 100); do
    host=$(sed -n 's|^tiku-demo-server: serving http://\([^/]*\)/quillnet/$|\1|p' "$log")
    [ -n "$host" ] && break
    kill -0 "$server" 2>/dev/null || { echo "the demo server did not start" >&2; exit 1; }
    sleep 0.1
done
[ -n "$host" ] || { echo "the demo server did not report its port" >&2; exit 1; }
echo "demo site: http://$host/quillnet/"

export XDG_CONFIG_HOME="$PWD/build/demo-config"
mkdir -p "$XDG_CONFIG_HOME/tiku-shell"
printf '[server]\nstart_host=%s\nscan_host=%s\n' "$host" "$host" \
    >"$XDG_CONFIG_HOME/tiku-shell/tiku-shell.conf"

# The engine's sandbox cannot run as root; for this run only it is switched off.
if [ "$(id -u)" -eq 0 ]; then
    echo "running as root: the engine's sandbox is off for this run (QTWEBENGINE_DISABLE_SANDBOX=1)" >&2
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

echo "the demo stores no preset login password: the shell's line saying so is expected" >&2
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "the shell opens on this display; closing its window ends the demo" >&2
    build/app/tiku-shell
    exit
fi

# No display: the shell runs on an X server of its own, where nobody sees it, so a screenshot
# shows what it shows once the start page has loaded (its load beacon reached the server).
screen=1280x800
echo "no display: the shell runs unseen under Xvfb ($screen); a screenshot follows once the start page has loaded" >&2
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$displayfile" 2>/dev/null &
pids+=("$!")
for _ in $(seq 1 100); do
    [ -s "$displayfile" ] && break
    sleep 0.1
done
display=":$(cat "$displayfile")"
rm -f "$displayfile"
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY="$display" QT_QPA_PLATFORM=xcb

build/app/tiku-shell &
shell=$!
pids+=("$shell")
screenshot="$PWD/build/demo-screenshot.png"
loaded=""
for _ in $(seq 1 600); do
    grep -q '^POST /quillnet/beacon?page=%2Fquillnet%2F ' "$requests" && { loaded=1; break; }
    kill -0 "$shell" 2>/dev/null || break
    sleep 0.1
done
if [ -n "$loaded" ]; then
    sleep 1 # for the loaded page's frame to reach the screen
    build/demo/tiku-demo-screenshot "$screenshot" && echo "screenshot of the shell: $screenshot"
else
    echo "the start page did not load within a minute: no screenshot" >&2
fi
echo "the shell keeps running on $DISPLAY; stop it with Ctrl+C" >&2
wait "$shell"
