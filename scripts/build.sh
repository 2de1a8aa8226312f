#!/bin/sh
# Configures and builds pyramid into build/ (the executable is build/pyramid).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build --parallel "$(nproc)"
