#!/bin/sh
# Cross-builds pyramid for 64-bit Windows with MinGW-w64 into build-windows/
# (the executable is build-windows/pyramid.exe): one static executable that
# needs no DLL beside it. Installs the cross compiler and CMake first when
# they are missing.
#
#   scripts/build-windows.sh
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
pyramid_options "scripts/build-windows.sh" -- "$@"
scripts/setup.sh --windows
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-windows --parallel "$(nproc)" --target pyramid
echo "Built build-windows/pyramid.exe"
