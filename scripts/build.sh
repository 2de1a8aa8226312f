#!/bin/sh
# Configures and builds pyramid into build/ (the executable is build/pyramid):
# the program and its tests, with the Windows executable and its tests
# cross-built into build/windows/ and the web page and its tests built into
# build/web/ (the preset suite, less each of those two trees given with
# --without); or with --program the program alone (the preset program).
# PYRAMID_ARM64_DIR, where set, names a folder scripts/build-arm64.sh made,
# whose arm64 package release_test then puts in the releases it makes; where
# not set, the suite is configured without one.
#
#   scripts/build.sh [--program | --without windows|web...]
set -eu
cd "$(dirname "$0")/.."
usage() {
    echo "usage: scripts/build.sh [--program | --without windows|web...]" >&2
    exit 2
}
preset=suite
options=""
if [ "${1:-}" = --program ]; then
    [ "$#" -eq 1 ] || usage
    preset=program
    shift
fi
while [ "$#" -gt 0 ]; do
    [ "$1" = --without ] || usage
    case "${2:-}" in
        windows) options="$options -DPYRAMID_WINDOWS=OFF" ;;
        web) options="$options -DPYRAMID_WEB=OFF" ;;
        *) usage ;;
    esac
    shift 2
done
[ "$preset" = program ] || set -- "-DPYRAMID_ARM64_DIR=${PYRAMID_ARM64_DIR:-}"
# shellcheck disable=SC2086 # the options, a word each
cmake --preset "$preset" $options "$@"
cmake --build --preset "$preset" --parallel "$(nproc)"
