#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the shell and starts it on the demo question bank.
# The demo server serves the site on a free loopback port and the admin login on 8081 when free;
# the shell gets settings of its own for this run, so the user's settings are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

log=$(mktemp)
build/demo/tiku-demo-server --admin-port 8081 >"$log" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT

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

if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "no display: running under Xvfb" >&2
    xvfb-run -a -s "-screen 0 1280x800x24" build/app/tiku-shell
else
    build/app/tiku-shell
fi
