#!/bin/sh
# Installs what building and testing pyramid needs, builds the program and
# its tests, and runs the whole suite with ctest (or what the ctest options
# given select) on a private virtual X server: 24-bit, Mesa's software
# OpenGL, no window manager. The caller's own display is never used.
#
#   scripts/test.sh [CTEST_OPTION...]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
scripts/setup.sh --test
scripts/build.sh

# The window tests look at the screen, so they run one at a time.
pyramid_xvfb ctest --test-dir build --output-on-failure --timeout 120 "$@"
