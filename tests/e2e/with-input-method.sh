#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a desktop of its own with a Chinese input method, as a teacher's is set up: a
# private X server, a private session bus, and fcitx 5 on them with pinyin switched on from the
# start, its settings in a private home, and the variables Debian's im-config sets for it. The
# user's own display, buses and input method are never touched; fcitx 5 asks no cloud service.
# When any of them cannot be had the command still runs, with the reason in
# TIKU_INPUT_METHOD_UNAVAILABLE, so that it can skip saying why.
set -uo pipefail
command=("$@")
home=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/run" "$home/config/fcitx5" && chmod 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config"

unavailable() {
    TIKU_INPUT_METHOD_UNAVAILABLE="$1" "${command[@]}"
    exit $?
}

# Waits up to 20 s for a command to succeed.
wait_for() {
    for _ in $(seq 1 200); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

command -v Xvfb >/dev/null || unavailable "Xvfb is not installed"
command -v dbus-daemon >/dev/null || unavailable "dbus-daemon is not installed"
command -v fcitx5 >/dev/null || unavailable "fcitx5 is not installed (Debian package fcitx5)"
command -v xdotool >/dev/null || unavailable "xdotool is not installed (Debian package xdotool)"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$home/display" 2>"$home/xvfb.log" &
pids+=($!)
wait_for test -s "$home/display" || unavailable "Xvfb did not start: $(tail -1 "$home/xvfb.log")"
export DISPLAY=":$(head -1 "$home/display")"

dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$home/bus" 4>"$home/bus.pid" \
    2>/dev/null || unavailable "no private session bus could be started"
pids+=("$(head -1 "$home/bus.pid")")
export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$home/bus")"

# One group: the US keyboard and pinyin, pinyin on in every new input field.
cat >"$home/config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
PROFILE
printf '[Behavior]\nActiveByDefault=True\n' >"$home/config/fcitx5/config"

fcitx5 --disable=cloudpinyin >"$home/fcitx5.log" 2>&1 &
pids+=($!)
wait_for sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 | grep -q true' ||
    unavailable "fcitx5 did not come up on the session bus: $(tail -1 "$home/fcitx5.log")"
wait_for grep -q "Loaded addon pinyin" "$home/fcitx5.log" ||
    unavailable "fcitx5 has no pinyin (Debian package fcitx5-chinese-addons)"

export QT_QPA_PLATFORM=xcb QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx
"${command[@]}"
