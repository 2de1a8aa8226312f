#!/bin/sh
# Runs the README's test command (scripts/test.sh, with the ctest options
# given) on another Debian release: from a fresh clone of the committed HEAD,
# inside a fresh minimal root of RELEASE (a codename: trixie, ...), as a new
# user of that release would run it. Needs root (through sudo otherwise) for
# the root's mounts and chroot.
#
#   scripts/test-release.sh [--allow-expired] [--arch arm64] RELEASE [CTEST_OPTION...]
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
#
# --arch arm64 runs the Linux tests in a root of RELEASE for 64-bit ARM
# instead, under emulation (scripts/roots.sh has the emulator), where this
# machine is not one: the base is kept under ~/.cache/pyramid/releases/arm64;
# the Windows and web trees are left out (the run says why); what holds only
# at native speed is stretched by a factor the run states; and the packages
# the test command installs, which take minutes to install under emulation,
# are kept in a layer of their own over the base, made by the test command's
# own scripts/setup.sh and made again whenever that changes.
set -eu
cd "$(dirname "$0")/.."
self=$PWD/scripts/test-release.sh
pyramid_said=test-release
# shellcheck source=scripts/roots.sh
. scripts/roots.sh

usage() {
    echo "usage: scripts/test-release.sh [--allow-expired] [--arch arm64] RELEASE [CTEST_OPTION...]" >&2
    exit 2
}

# Inside the run's namespaces (the script starts itself again there): the
# root is put together over LOWER, what changes going into UPPER, and the
# clone made; then either the test command run in it, with its options, or
# (PYRAMID_RELEASE_RUN=packages) only the packages the test command installs
# installed, with setup.sh's options (what apt is told for this run is not
# kept).
if [ -n "${PYRAMID_RELEASE_RUN:-}" ]; then
    lower=$1 upper=$2 root=$3 apt_options=$4
    shift 4
    pyramid_root_mount "$root" "$lower" "$upper" "$apt_options"
    if [ "$PYRAMID_RELEASE_RUN" = packages ]; then
        # (The clone goes with the root's /tmp, and apt's lists and
        # downloads are not kept.)
        git clone -q "$PWD" "$root/tmp/pyramid"
        git -C "$root/tmp/pyramid" checkout -q --detach "$(git rev-parse HEAD)"
        # shellcheck disable=SC2016 # expanded by the inner shell
        pyramid_root_run "$root" sh -c 'cd /tmp/pyramid && scripts/setup.sh --test "$@" \
            && apt-get clean && rm -rf /var/lib/apt/lists/* /etc/apt/apt.conf.d/99pyramid-test-release' \
            scripts/setup.sh "$@"
        exit
    fi
    git clone -q "$PWD" "$root/root/pyramid"
    git -C "$root/root/pyramid" checkout -q --detach "$(git rev-parse HEAD)"
    # shellcheck disable=SC1091 # the root's own release file
    echo "test-release: $(git log -1 --format='%h %s') on $(. "$root/etc/os-release" && echo "$PRETTY_NAME")," \
        "$(pyramid_root_run "$root" uname -m) (uname -m)"
    # shellcheck disable=SC2016 # expanded by the inner shell
    pyramid_root_run "$root" ${PYRAMID_RELEASE_TIME_FACTOR:+PYRAMID_TIME_FACTOR=$PYRAMID_RELEASE_TIME_FACTOR} \
        sh -c 'cd /root/pyramid && exec scripts/test.sh "$@"' scripts/test.sh "$@"
    exit
fi

allow_expired="" arch=""
while :; do
    case "${1:-}" in
        --allow-expired) allow_expired=$1 ;;
        --arch) [ -n "${2:-}" ] || usage; arch=$2; shift ;;
        *) break ;;
    esac
    shift
done
[ "$#" -ge 1 ] || usage
release=$1
shift
case "$release" in "" | -* | */* | .*) usage ;; esac
case "$arch" in *[!a-z0-9]*) usage ;; esac

if [ "$(id -u)" -ne 0 ]; then
    # shellcheck disable=SC2086 # the option, or nothing
    exec sudo "$self" $allow_expired ${arch:+--arch "$arch"} "$release" "$@"
fi
# What apt is told, in the base while it is made and in the run's root.
apt_options=""
if [ -n "$allow_expired" ]; then
    apt_options='Acquire::Check-Valid-Until "false";'
    echo "test-release: --allow-expired: apt takes the mirror's Release files even past their Valid-Until date"
fi
scripts/setup.sh --release
[ -n "$arch" ] || arch=$(dpkg --print-architecture)
emulated=no
! pyramid_emulated "$arch" || emulated=yes

git diff --quiet HEAD -- || echo "test-release: changes not committed are left out: the run tests the committed HEAD"
run=""
child=""
emulating=""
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
    [ -z "$run" ] || pyramid_remove "$run" || true
    [ -z "$emulating" ] || pyramid_emulate_end || true
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# in_run MODE LOWER UPPER ROOT [OPTION...]: the script again, in mount and
# process namespaces of its own, in MODE (above); returns its status.
in_run() {
    # (A command started in the background ignores interrupts; the run's
    # own processes must not inherit that.)
    _mode=$1 _lower=$2 _upper=$3 _root=$4
    shift 4
    PYRAMID_RELEASE_RUN=$_mode env --default-signal=INT,QUIT unshare --mount --propagation private \
        --pid --fork --kill-child "$self" "$_lower" "$_upper" "$_root" "$apt_options" "$@" &
    child=$!
    _status=0
    wait "$child" || _status=$?
    child=""
    return "$_status"
}

if [ "$emulated" = yes ]; then
    pyramid_emulate_begin
    emulating=yes
fi
pyramid_base "$release" "$arch" "$apt_options"
base=$pyramid_base
lower=$base
options=""
if [ "$emulated" = yes ]; then
    echo "test-release: left out under emulation: the Windows tree (--without windows), as pyramid.exe is" \
        "an x86-64 program, which Debian's Wine for arm64 does not run (it runs Windows programs for ARM," \
        "for which Debian has no compiler); the web tree (--without web), as the page is WebAssembly, the" \
        "same on every machine and tested on this one, and Emscripten with the three browsers is some 450" \
        "packages more to install, which with its build and its runs emulated would take longer than all" \
        "the rest"
    options="--without windows --without web"
    # Emulated, what the tests run here runs 3 to 10 times slower than on
    # this machine itself (lintian's look at the package the most).
    PYRAMID_RELEASE_TIME_FACTOR=10
    export PYRAMID_RELEASE_TIME_FACTOR
    echo "test-release: what holds only at native speed (a first frame's bound, each test's time limit)" \
        "is stretched $PYRAMID_RELEASE_TIME_FACTOR times (PYRAMID_TIME_FACTOR=$PYRAMID_RELEASE_TIME_FACTOR)"

    # The layer of the test command's packages, for the base and the
    # commit's setup.sh; made while no run uses the one there.
    layer=$base.packages
    key=$({
        cat "$base/etc/pyramid-base"
        git show HEAD:scripts/setup.sh HEAD:scripts/lib.sh
        echo "$options"
    } | sha256sum | cut -d ' ' -f 1)
    exec 6>"$layer.lock"
    flock -s 6
    if [ "$(cat "$layer/etc/pyramid-packages" 2>/dev/null || true)" != "$key" ]; then
        flock -u 6
        flock 6
        if [ "$(cat "$layer/etc/pyramid-packages" 2>/dev/null || true)" != "$key" ]; then
            echo "test-release: installing the test command's packages under emulation, into a layer kept over the base"
            started=$(pyramid_seconds)
            pyramid_remove "$layer"
            pyramid_remove "$layer.new"
            rm -rf "$layer.new.work"
            run=$(mktemp -d "$pyramid_cache/releases/run.XXXXXX")
            # shellcheck disable=SC2086 # the options, a word each
            in_run packages "$base" "$layer.new" "$run/root" $options || {
                echo "test-release: installing the test command's packages failed" >&2
                exit 1
            }
            pyramid_remove "$run"
            run=""
            rm -rf "$layer.new.work"
            echo "$key" >"$layer.new/etc/pyramid-packages"
            mv "$layer.new" "$layer"
            echo "test-release: packages installed in $(pyramid_took "$started")"
        fi
        flock -s 6
    fi
    lower=$layer:$base
fi

run=$(mktemp -d "$pyramid_cache/releases/run.XXXXXX")
started=$(pyramid_seconds)
status=0
# shellcheck disable=SC2086 # the options, a word each
in_run test "$lower" "$run/upper" "$run/root" $options "$@" || status=$?
echo "test-release: the test command on $release ($arch) ended with status $status in $(pyramid_took "$started")"
exit "$status"
