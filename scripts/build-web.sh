#!/bin/sh
# Builds pyramid as a web page with Emscripten into build-web/: index.html,
# with its style sheet and first script, the program's script (pyramid.js)
# and WebAssembly (pyramid.wasm), the icons, the web app manifest and the
# service worker beside it (the preset web). Installs Emscripten and CMake
# first when they are missing.
#
#   scripts/build-web.sh
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
pyramid_options "scripts/build-web.sh" -- "$@"
scripts/setup.sh --web
cmake --preset web
cmake --build --preset web --parallel "$(nproc)"
echo "Built build-web/index.html"
