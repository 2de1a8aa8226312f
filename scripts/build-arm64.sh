#!/bin/sh
# Cross-builds pyramid for 64-bit ARM Linux (arm64: a Raspberry Pi 3, 4 or 5
# with a 64-bit system, say) into BUILD (build-arm64/ unless given), and
# makes its Debian package there (BUILD/deb/pyramid_VERSION-1_arm64.deb):
# the program is built here by g++-aarch64-linux-gnu
# (cmake/aarch64-linux-gnu.cmake) against an arm64 root of this machine's
# Debian release, with what building it needs installed, and the package's
# libraries' packages are found by dpkg-shlibdeps inside that root, in its
# package database, whose record is kept in BUILD/system (the root's
# var/lib/dpkg/status and usr/share/doc/*/copyright) for the release's bill
# of materials. The root's base is scripts/test-release.sh's
# (scripts/roots.sh), what is installed over it goes after the build. Needs
# root (through sudo otherwise, BUILD then handed back to the caller) for the
# root's mounts and for running arm64 programs under emulation. Installs the
# cross compiler and debootstrap first when they are missing. With
# SOURCE_DATE_EPOCH set, the package is the same whoever makes it, as
# scripts/release.sh makes it.
#
#   scripts/build-arm64.sh [BUILD]
set -eu
# The package's folders and files (and the package's own members) take the
# modes the build gives them, which follow the umask: the same for any
# caller's.
umask 022
cd "$(dirname "$0")/.."
self=$PWD/scripts/build-arm64.sh
pyramid_said="build-arm64"
# shellcheck source=scripts/roots.sh
. scripts/roots.sh

# Inside a mount and process namespace of its own (the script starts itself
# again there): the root put together, what building needs installed in it,
# the program cross-built against it, and the package made here by cpack,
# with the root's own dpkg-shlibdeps, which reads the root's package
# database (in the root, cpack would build the program again, as the build's
# files name the compiler's own headers and Qt's tools by their paths here).
# The source and build folders are seen in the root where they are here.
if [ -n "${PYRAMID_ARM64_BUILD:-}" ]; then
    base=$1 run=$2 build=$3
    root=$run/root
    pyramid_root_mount "$root" "$base" "$run/upper" ""
    for folder in "$PWD" "$build"; do
        mkdir -p "$root$folder"
        mount --bind "$folder" "$root$folder"
    done
    # shellcheck disable=SC2016 # expanded by the inner shell
    pyramid_root_run "$root" sh -c 'cd "$1" && scripts/setup.sh dpkg-dev file' sh "$PWD" \
        >"$run/setup.log" 2>&1 || {
        tail -n 20 "$run/setup.log" >&2
        echo "build-arm64: installing what building needs in the root failed" >&2
        exit 1
    }
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_SYSROOT="$root" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    cmake --build "$build" --parallel "$(nproc)" --target pyramid
    mkdir -p "$run/bin"
    cat >"$run/bin/dpkg-shlibdeps" <<'EOF'
#!/bin/sh
# dpkg-shlibdeps as the arm64 root has it, run there in the same folder.
exec chroot "$PYRAMID_ARM64_ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    sh -c 'cd "$1" && shift && exec dpkg-shlibdeps "$@"' sh "$PWD" "$@"
EOF
    chmod 755 "$run/bin/dpkg-shlibdeps"
    rm -rf "$build/deb" "$build/system"
    PYRAMID_ARM64_ROOT=$root PATH=$run/bin:$PATH cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/deb" \
        >/dev/null
    # What the release's bill of materials reads of the root, which goes
    # with the run: its package database and its packages' copyright files.
    mkdir -p "$build/system/var/lib/dpkg"
    cp "$root/var/lib/dpkg/status" "$build/system/var/lib/dpkg/"
    (cd "$root" && find -L usr/share/doc -name copyright -type f | tar -chf - -T -) | tar -xf - -C "$build/system"
    exit
fi

pyramid_options_usage="scripts/build-arm64.sh [BUILD]"
[ "$#" -le 1 ] || { echo "usage: $pyramid_options_usage" >&2; exit 2; }
case "${1:-}" in -*) echo "usage: $pyramid_options_usage" >&2; exit 2 ;; esac
build=${1:-build-arm64}
if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=SOURCE_DATE_EPOCH "$self" "$build"
fi
scripts/setup.sh g++-aarch64-linux-gnu debootstrap
mkdir -p "$build"
build=$(cd "$build" && pwd)
# shellcheck disable=SC1091 # the system's own release file
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || { echo "build-arm64: /etc/os-release names no release" >&2; exit 1; }

run=""
child=""
emulating=""
# shellcheck disable=SC2317 # called by the traps
cleanup() {
    status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$child" ]; then
        kill -KILL "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    [ -z "$run" ] || pyramid_remove "$run" || true
    [ -z "$emulating" ] || pyramid_emulate_end || true
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

pyramid_emulate_begin
emulating=yes
pyramid_base "$release" arm64 ""
run=$(mktemp -d "$pyramid_cache/releases/run.XXXXXX")
PYRAMID_ARM64_BUILD=1 env --default-signal=INT,QUIT unshare --mount --propagation private \
    --pid --fork --kill-child "$self" "$pyramid_base" "$run" "$build" &
child=$!
wait "$child"
child=""
# (Made through sudo, the build is the caller's, as it would be without.)
[ -z "${SUDO_UID:-}" ] || chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$build"
echo "Built $build/pyramid and $(ls "$build"/deb/*.deb)"
