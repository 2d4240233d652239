#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the test suite (or another command of the tree) on a fresh, minimal Debian root of the given
# release, with no locale set. Needs root and Debian's package mirror.
#
#   scripts/test-on-debian.sh 13                        # this checkout's HEAD, scripts/test.sh
#   scripts/test-on-debian.sh 13 -R pagesetup           # extra arguments go to scripts/test.sh
#   scripts/test-on-debian.sh --source DIR --commit REV 13   # another checkout or commit
#   scripts/test-on-debian.sh 13 -- scripts/package.sh  # another command, run from the clone
#
# The root is made with `debootstrap --variant=minbase`, the build's packages installed into it
# and the result kept as a tarball under /var/cache/tiku-shell/ (TIKU_DEBIAN_CACHE), named after
# the release and a hash of the package lists (scripts/install-deps.sh), so a later run unpacks a
# fresh copy instead of bootstrapping again. Each run gets its own copy, bound onto itself (so
# its `/` is a mount point), with /proc, /sys, /dev, /dev/pts and a tmpfs /dev/shm mounted in it;
# the committed tree is cloned to /src inside it.
# Everything is unmounted and the copy removed when the run ends, however it ends (KEEP_ROOT=1
# keeps the copy and prints its path). Packages the command leaves in the clone's build/ and
# files in its build/out/ are copied to build/debian<release>/ of the calling tree. The exit
# status is the command's.
set -euo pipefail

usage() {
    sed -n '3,9p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

source_dir=$(cd "$(dirname "$0")/.." && pwd)
commit=HEAD
while [ $# -gt 0 ]; do
    case $1 in
    --source) source_dir=$(cd "$2" && pwd); shift 2 ;;
    --commit) commit=$2; shift 2 ;;
    -h | --help) usage ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || usage
release=$1
shift
case $release in
12) suite=bookworm ;;
13) suite=trixie ;;
*) echo "unknown Debian release '$release' (12 or 13)" >&2; exit 2 ;;
esac
command=(scripts/test.sh "$@")
if [ "${1:-}" = -- ]; then
    shift
    [ $# -ge 1 ] || usage
    command=("$@")
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "$0 makes a chroot and mounts file systems: run it as root" >&2
    exit 1
fi
revision=$(git -C "$source_dir" rev-parse --verify "$commit^{commit}")
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache_dir=${TIKU_DEBIAN_CACHE:-/var/cache/tiku-shell}
# Packaging needs these on top of the build's list.
extra_packages=(dpkg-dev file binutils lintian ca-certificates)

export DEBIAN_FRONTEND=noninteractive
tools=()
command -v debootstrap >/dev/null || tools+=(debootstrap)
command -v zstd >/dev/null || tools+=(zstd)
if [ ${#tools[@]} -gt 0 ]; then
    apt-get update -q -o DPkg::Lock::Timeout=600
    apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "${tools[@]}"
fi

# The root's contents follow from the release, the mirror and the package lists alone.
key=$( (echo "$suite $mirror ${extra_packages[*]}" && cat "$source_dir/scripts/install-deps.sh") |
    sha256sum | cut -c1-16)
tarball=$cache_dir/debian$release-$key.tar.zst
mkdir -p "$cache_dir"

root=
child=
mounts_under_root() { # deepest first
    awk -v r="$root" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}
unmount_all() {
    local target
    [ -n "$root" ] || return 0
    # Whatever still runs in the root (a server, an X server) or bootstraps it holds its mounts.
    [ -n "$child" ] && kill -KILL -- "-$child" 2>/dev/null
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -KILL "${proc#/proc/}" 2>/dev/null
    done
    child=
    for target in $(mounts_under_root); do
        umount "$target" 2>/dev/null || umount -l "$target" || true
    done
}
remove_root() {
    local status=$?
    trap - EXIT INT TERM HUP
    unmount_all
    if [ -n "$root" ] && [ -d "$root" ]; then
        if [ -n "$(mounts_under_root)" ]; then
            echo "$root is still mounted; left in place" >&2
        elif [ "${KEEP_ROOT:-0}" = 1 ] && [ "${root_kind:-}" = run ]; then
            echo "kept the root: $root" >&2
        else
            rm -rf --one-file-system "$root"
        fi
    fi
    exit "$status"
}
trap remove_root EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Runs a step in a process group of its own and waits for it in the background, so that a signal
# to this script ends the step at once and the trap above still runs.
step() {
    local status=0
    setsid "$@" &
    child=$!
    wait "$child" || status=$?
    child=
    return "$status"
}

mount_into() { # type-or-bind source target
    local target=$root$3
    mkdir -p "$target"
    if [ "$1" = bind ]; then
        mount --bind "$2" "$target"
    else
        mount -t "$1" "$2" "$target"
    fi
}
mount_system() {
    # The root a mount point of its own, as on a real machine: tests that make private mounts
    # inside it need `/` to be one.
    mount --bind "$root" "$root"
    mount --make-private "$root"
    mount_into proc proc /proc
    mount_into bind /sys /sys
    mount_into bind /dev /dev
    mount_into bind /dev/pts /dev/pts
    mount_into tmpfs shm /dev/shm
    cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}
# The command that runs a program in the root: a clean environment, no locale at all.
set_in_root() {
    in_root=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
        TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive)
    local name
    for name in CI CMAKE_BUILD_PARALLEL_LEVEL $(compgen -v BENCH_); do
        [ -n "${!name:-}" ] && in_root+=("$name=${!name}")
    done
    in_root+=(chroot "$root")
}

if [ ! -f "$tarball" ]; then
    echo "== Making the Debian $release root (once; kept as $tarball)" >&2
    start=$SECONDS
    root_kind=cache
    root=$(mktemp -d "$cache_dir/bootstrap-$release-XXXXXX")
    chmod 755 "$root"
    step debootstrap --variant=minbase --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
        "$suite" "$root" "$mirror" >&2
    mount_system
    set_in_root
    cp "$source_dir/scripts/install-deps.sh" "$root/tmp/install-deps.sh"
    step "${in_root[@]}" bash -c "apt-get update -q && apt-get install -y -q --no-install-recommends \
        ${extra_packages[*]}" >&2
    step "${in_root[@]}" bash /tmp/install-deps.sh >&2
    "${in_root[@]}" apt-get clean
    rm -f "$root/tmp/install-deps.sh"
    unmount_all
    tar -C "$root" --numeric-owner --xattrs -cf - . | zstd -q -T4 -o "$tarball.part"
    mv "$tarball.part" "$tarball"
    rm -rf --one-file-system "$root"
    root=
    echo "== Root made in $((SECONDS - start)) s" >&2
fi

start=$SECONDS
root_kind=run
root=$(mktemp -d "$cache_dir/run-$release-XXXXXX")
chmod 755 "$root"
zstd -q -d -c "$tarball" | tar -C "$root" --numeric-owner --xattrs -xf -
mount_system
set_in_root
git clone -q --no-hardlinks "$source_dir" "$root/src"
git -C "$root/src" checkout -q --detach "$revision"
echo "== Debian $release ($suite), $revision, root ready in $((SECONDS - start)) s:" \
    "${command[*]}" >&2

status=0
step "${in_root[@]}" bash -c 'cd /src && exec "$@"' bash "${command[@]}" </dev/null || status=$?

# What the command made for the caller: packages, and anything put in build/out/.
out=$source_dir/build/debian$release
for made in "$root"/src/build/*.deb "$root/src/build/out/."; do
    if [ -e "$made" ]; then
        mkdir -p "$out"
        cp -r "$made" "$out/"
        echo "== Copied ${made#"$root"/src/} to $out" >&2
    fi
done
echo "== Debian $release: '${command[*]}' exited $status after $((SECONDS - start)) s" >&2
exit "$status"
