#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building, running and testing the shell need on Debian 12 or 13, when missing, and
# any further packages named as arguments.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-tools-dev-tools qt6-webengine-dev
    qt6-httpserver-dev qt6-websockets-dev qtkeychain-qt6-dev libgl-dev libxcb1-dev
    fonts-noto-cjk
    xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools desktop-file-utils appstream
    openssl iproute2 at-spi2-core
    qt6-pdf-dev qt6-translations-l10n
    libqpdf-dev libcups2-dev cups-daemon cups-client cups-filters poppler-utils
    e2fsprogs
    x11-xserver-utils xdotool fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt6 weston qt6-wayland
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q -o DPkg::Lock::Timeout=600
"${sudo_cmd[@]}" apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
