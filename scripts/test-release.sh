#!/bin/sh
# Runs the README's test command (scripts/test.sh, with the ctest options
# given) on another Debian release: from a fresh clone of the committed HEAD,
# inside a fresh minimal root of RELEASE (a codename: trixie, ...), as a new
# user of that release would run it. Needs root (through sudo otherwise) for
# the root's mounts and chroot.
#
#   scripts/test-release.sh [--allow-expired] RELEASE [CTEST_OPTION...]
#
# A dated snapshot mirror serves Release files past their Valid-Until date,
# which apt refuses as it would a replayed old one; --allow-expired makes apt
# take them all the same, for making the base and inside the run (the run
# says so). Without it, such a mirror fails the run.
#
# The release's minimal base (debootstrap --variant=minbase from the mirror
# apt already uses, with the release's updates and security updates) is made
# once and kept under ~/.cache/pyramid/releases/RELEASE; remove that folder
# to make it afresh. Each run works on a layer of its own over the base: what
# the test command installs and builds goes with the run, and the base stays
# as it was made. The run's mounts live in a mount namespace of its own and
# its processes in a process namespace of their own, so both end with the
# run, whether the tests pass, fail or are interrupted.
set -eu
cd "$(dirname "$0")/.."
self=$PWD/scripts/test-release.sh

usage() {
    echo "usage: scripts/test-release.sh [--allow-expired] RELEASE [CTEST_OPTION...]" >&2
    exit 2
}

# Inside the run's namespaces (the script starts itself again there): the
# root is put together, the clone made, and the test command run in it.
if [ -n "${PYRAMID_RELEASE_RUN:-}" ]; then
    base=$1 run=$2 apt_options=$3
    shift 3
    root=$run/root
    mkdir -p "$root" "$run/upper" "$run/work"
    mount -t overlay overlay -o "lowerdir=$base,upperdir=$run/upper,workdir=$run/work" "$root"
    # A process table of the run's own, the host's devices, and the fresh
    # memory-backed folders a booted system has.
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root/run"
    mkdir -p "$root/run/lock"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    # The certificate authorities this machine adds to Debian's, which its
    # users trust too (HTTPS from here may pass through them: npm's
    # registry, say): in the root's store once ca-certificates is installed.
    if [ -d /usr/local/share/ca-certificates ]; then
        mkdir -p "$root/usr/local/share/ca-certificates"
        cp -R /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
        [ ! -x "$root/usr/sbin/update-ca-certificates" ] || chroot "$root" update-ca-certificates >/dev/null
    fi
    # The packages the run downloads go once they are installed: the run's
    # layer would otherwise keep a second copy of each (over a gigabyte).
    {
        echo 'APT::Keep-Downloaded-Packages "false";'
        [ -z "$apt_options" ] || echo "$apt_options"
    } >"$root/etc/apt/apt.conf.d/99pyramid-test-release"

    git clone -q "$PWD" "$root/root/pyramid"
    git -C "$root/root/pyramid" checkout -q --detach "$(git rev-parse HEAD)"
    # shellcheck disable=SC1091 # the root's own release file
    echo "test-release: $(git log -1 --format='%h %s') on $(. "$root/etc/os-release" && echo "$PRETTY_NAME")"

    exec chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        sh -c 'cd /root/pyramid && exec scripts/test.sh "$@"' scripts/test.sh "$@"
fi

allow_expired=""
if [ "${1:-}" = --allow-expired ]; then
    allow_expired=$1
    shift
fi
[ "$#" -ge 1 ] || usage
release=$1
shift
case "$release" in "" | -* | */* | .*) usage ;; esac

if [ "$(id -u)" -ne 0 ]; then
    # shellcheck disable=SC2086 # the option, or nothing
    exec sudo "$self" $allow_expired "$release" "$@"
fi
# What apt is told, in the base while it is made and in the run's root.
apt_options=""
if [ -n "$allow_expired" ]; then
    apt_options='Acquire::Check-Valid-Until "false";'
    echo "test-release: --allow-expired: apt takes the mirror's Release files even past their Valid-Until date"
fi
scripts/setup.sh --release

seconds() { date +%s; }

# Removes a folder, unless something is mounted below it (which the removal
# would reach into).
remove() {
    if grep -Fq " $1/" /proc/self/mountinfo; then
        echo "test-release: $1 is still mounted on; left in place" >&2
        return 1
    fi
    rm -rf "$1"
}
took() { echo "$(($(seconds) - $1)) s"; }

cache=${XDG_CACHE_HOME:-$HOME/.cache}/pyramid/releases
base=$cache/$release

# The mirrors apt uses here for Debian and for its security updates.
mirror() {
    # shellcheck disable=SC2016 # a field of apt's, not the shell's
    apt-get indextargets --format '$(REPO_URI)' "Label: $1" | sort -u | head -n 1
}

# served URI SUITE: whether the mirror at URI has SUITE.
served() {
    _served=$(mktemp -d)
    _status=0
    /usr/lib/apt/apt-helper download-file "${1%/}/dists/$2/Release" "$_served/Release" >/dev/null 2>&1 \
        || _status=1
    rm -rf "$_served"
    return "$_status"
}

# One run at a time makes the base; the others wait for it.
mkdir -p "$cache"
exec 9>"$cache/$release.lock"
flock 9
if [ ! -e "$base/etc/pyramid-base" ]; then
    archive=$(mirror Debian)
    security=$(mirror Debian-Security)
    [ -n "$archive" ] || { echo "test-release: apt here uses no Debian mirror" >&2; exit 1; }
    echo "test-release: making the minimal base of $release from $archive"
    started=$(seconds)
    remove "$base.new"
    # Any mount debootstrap or a package makes in the new root stays in a
    # mount namespace of its own.
    unshare --mount --propagation private \
        debootstrap --variant=minbase "$release" "$base.new" "$archive" >"$cache/$release.log" 2>&1 || {
        tail -n 20 "$cache/$release.log" >&2
        echo "test-release: debootstrap failed; its log is $cache/$release.log" >&2
        exit 1
    }
    rm -f "$base.new/etc/apt/sources.list"
    # The release's updates and security updates, where the mirrors have
    # them (unstable has neither).
    suites=$release
    served "$archive" "$release-updates" && suites="$suites $release-updates"
    {
        printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$archive" "$suites"
        printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
        if [ -n "$security" ] && served "$security" "$release-security"; then
            printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\n' "$security" "$release"
            printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
        fi
    } >"$base.new/etc/apt/sources.list.d/debian.sources"
    # No service that a package installs is started inside the root.
    printf '#!/bin/sh\nexit 101\n' >"$base.new/usr/sbin/policy-rc.d"
    chmod 755 "$base.new/usr/sbin/policy-rc.d"
    cp -L /etc/resolv.conf "$base.new/etc/resolv.conf"
    # (What apt is told for this run stays out of the base, which later runs
    # share.)
    expired_conf=$base.new/etc/apt/apt.conf.d/99pyramid-test-release
    [ -z "$apt_options" ] || echo "$apt_options" >"$expired_conf"
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --mount --propagation private sh -c 'mount -t proc proc "$1/proc" && chroot "$1" sh -c \
        "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get upgrade -y -qq \
        && apt-get clean && rm -rf /var/lib/apt/lists/*"' sh "$base.new" >>"$cache/$release.log" 2>&1 || {
        tail -n 20 "$cache/$release.log" >&2
        echo "test-release: updating the base failed; its log is $cache/$release.log" >&2
        exit 1
    }
    rm -f "$expired_conf"
    date -u +%Y-%m-%dT%H:%M:%SZ >"$base.new/etc/pyramid-base"
    mv "$base.new" "$base"
    echo "test-release: base made in $(took "$started")"
fi
flock -u 9

git diff --quiet HEAD -- || echo "test-release: changes not committed are left out: the run tests the committed HEAD"
run=$(mktemp -d "$cache/run.XXXXXX")
child=""
# shellcheck disable=SC2317 # called by the traps
cleanup() {
    status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$child" ]; then
        # unshare ignores interrupts and SIGTERM while it waits for the
        # run; killed, it takes the run's first process with it
        # (--kill-child), and with that every process of the namespace.
        kill -KILL "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
        echo "test-release: stopped; the run's processes and mounts ended with it" >&2
    fi
    # (The run's mounts went with its namespace.)
    remove "$run" || true
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

started=$(seconds)
# (A command started in the background ignores interrupts; the run's own
# processes must not inherit that.)
PYRAMID_RELEASE_RUN=1 env --default-signal=INT,QUIT unshare --mount --propagation private --pid --fork --kill-child \
    "$self" "$base" "$run" "$apt_options" "$@" &
child=$!
status=0
wait "$child" || status=$?
child=""
echo "test-release: the test command on $release ended with status $status in $(took "$started")"
exit "$status"
