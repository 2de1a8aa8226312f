#!/bin/sh
# Configures and builds pyramid into build/ (the executable is build/pyramid):
# the program and its tests, with the Windows executable and its tests
# cross-built into build/windows/ and the web page and its tests built into
# build/web/ (the preset suite); or with --program the program alone (the
# preset program).
#
#   scripts/build.sh [--program]
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
    "") preset=suite ;;
    --program) preset=program ;;
    *) echo "usage: scripts/build.sh [--program]" >&2; exit 2 ;;
esac
cmake --preset "$preset"
cmake --build --preset "$preset" --parallel "$(nproc)"
