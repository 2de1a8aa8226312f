#!/bin/sh
# Makes docs/screenshot.png, the README's picture: the real program on a
# virtual X server, its button pressed, about a second into the animation.
#   scripts/screenshot.sh [OUTPUT.png]
# It builds build/pyramid first if needed; PYRAMID_EXECUTABLE names another
# build of the program to take instead.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
cd "$root"
program=${PYRAMID_EXECUTABLE:-build/pyramid}
[ -x "$program" ] || scripts/build.sh

if [ -z "${PYRAMID_SCREENSHOT_DISPLAY:-}" ]; then
    # Start again inside a virtual X server of our own.
    PYRAMID_SCREENSHOT_DISPLAY=1 exec xvfb-run --auto-servernum \
        --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$0" "$out"
fi

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Form1$' | head -n 1)
sleep 0.5
# The middle of the button "Жми" (at 584, 128, 100 x 213 in the window).
xdotool mousemove --window "$window" 634 234 click 1
sleep 1.2
mkdir -p "$(dirname "$out")"
import -window "$window" "png24:$out"
echo "Wrote $out"
