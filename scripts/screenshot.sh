#!/bin/sh
# Makes docs/screenshot.png, the README's picture: the real program on a
# virtual X server, its button pressed, about a second into the animation.
#   scripts/screenshot.sh [OUTPUT.png]
# It builds build/pyramid first if needed; PYRAMID_EXECUTABLE names another
# build of the program to take instead.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$#" -le 1 ] || { echo "usage: scripts/screenshot.sh [OUTPUT.png]" >&2; exit 2; }
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
cd "$root"
program=${PYRAMID_EXECUTABLE:-build/pyramid}
[ -x "$program" ] || scripts/build.sh --program

if [ -z "${PYRAMID_SCREENSHOT_DISPLAY:-}" ]; then
    # Start again inside a virtual X server of our own.
    . scripts/lib.sh
    export PYRAMID_SCREENSHOT_DISPLAY=1
    pyramid_xvfb "$0" "$out"
    exit
fi

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Form1$' | head -n 1) || true
# (Without a window, import would wait for a click on one.)
[ -n "$window" ] || { echo "screenshot: the program's window did not appear" >&2; exit 1; }
sleep 0.5
# Press the button "Жми" from the keyboard: it has the window's focus, being
# its only control that takes it, so nothing here depends on where it is.
xdotool windowfocus --sync "$window" key space
sleep 1.2
mkdir -p "$(dirname "$out")"
import -window "$window" "png24:$out"
echo "Wrote $out"
