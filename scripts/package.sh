#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the shell and packs it into a Debian package in build/, then prints the package's path.
# Install it, as root, with: apt install ./build/tiku-shell_<version>_<arch>.deb
#
# Lintian must report no error and no warning. From Debian 13 on, one warning that does not apply
# is overridden in the package with its reason: appstream-metadata-validation-failed, for the id
# that is not a reverse-DNS name (packaging/debian/lintian-overrides-appstream; Debian 12's
# lintian has no such tag). Lintian's informational notes stay, on both releases:
# hardening-no-bindnow and hardening-no-fortify-functions (built and linked with CMake's flags,
# not dpkg-buildflags': no -z now, no _FORTIFY_SOURCE), and binary-has-unneeded-section .comment
# (the compiler's version note). This script installs lintian and the packaging tools
# when they are missing (about 140 packages the first time).
set -euo pipefail
cd "$(dirname "$0")/.."
# cpack finds the library dependencies with dpkg-shlibdeps (dpkg-dev), file and readelf
# (binutils); without them it quietly leaves those dependencies out.
scripts/install-deps.sh dpkg-dev file binutils lintian >&2

scripts/build.sh >&2
rm -f build/tiku-shell_*.deb
(cd build && cpack -G DEB) >&2
debs=(build/tiku-shell_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "cpack made no single package" >&2
    exit 1
fi
deb=${debs[0]}

# Every library the programs link must come from a package the .deb depends on.
declared=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n' | sed 's/(.*)//; s/[[:space:]]//g')
for program in build/app/tiku-shell build/app/tiku-shell-password; do
    for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
        owners=$(dpkg -S "*/$soname" 2>/dev/null | sed 's/: \/.*//' | tr ',' '\n' |
            sed 's/:.*//; s/[[:space:]]//g')
        if ! grep -qxF -f <(printf '%s\n' "$owners") <<<"$declared"; then
            echo "$deb does not depend on the package of $soname (${owners:-none})" >&2
            exit 1
        fi
    done
done

# Lintian: no error; each warning left is overridden in the package with its reason.
lintian --fail-on error,warning "$deb" >&2

echo "$PWD/$deb"
