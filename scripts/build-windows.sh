#!/bin/sh
# Cross-builds pyramid for 64-bit Windows with MinGW-w64 into build-windows/
# (the executable is build-windows/pyramid.exe): one static executable that
# needs no DLL beside it (the preset windows). Installs the cross compiler
# and CMake first when they are missing.
#
#   scripts/build-windows.sh
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
pyramid_options "scripts/build-windows.sh" -- "$@"
scripts/setup.sh --windows
cmake --preset windows
cmake --build --preset windows --parallel "$(nproc)"
echo "Built build-windows/pyramid.exe"
