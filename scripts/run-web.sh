#!/bin/sh
# Builds the web page (scripts/build-web.sh) and serves build-web/ on
# 127.0.0.1 until interrupted, printing the address to open in a browser.
#
#   scripts/run-web.sh [--port PORT]    (8000 when not given)
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
port=8000
pyramid_options "scripts/run-web.sh [--port PORT]" port -- "$@"
scripts/build-web.sh
echo "Open http://127.0.0.1:$port/ in a browser; Ctrl+C stops the server."
# Python comes with Emscripten; its server sends WebAssembly as such.
exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
