#!/bin/sh
# Configures and builds pyramid into build/ (the executable is build/pyramid):
# the program and its tests, with the Windows executable and its tests
# cross-built into build/windows/ and the web page and its tests built into
# build/web/; or with --program the program alone.
#
#   scripts/build.sh [--program]
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
    "") testing=ON others=ON target=all ;;
    --program) testing=OFF others=OFF target=pyramid ;;
    *) echo "usage: scripts/build.sh [--program]" >&2; exit 2 ;;
esac
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing \
    -DPYRAMID_WINDOWS=$others -DPYRAMID_WEB=$others
cmake --build build --parallel "$(nproc)" --target $target
