#!/bin/sh
# Sets up the machine, builds pyramid and runs the whole test suite, on a
# virtual X server (24-bit, software OpenGL) when no display is present.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

# Qt complains when there is no runtime directory; give it a private one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi

# The window tests look at the screen, so they run one at a time.
set -- ctest --test-dir build --output-on-failure --timeout 120
export QT_QPA_PLATFORM=xcb
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$@"
