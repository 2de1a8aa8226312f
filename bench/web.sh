#!/bin/sh
# The web page in each browser engine the tests run it in (Chromium, Firefox
# ESR and WebKitGTK's MiniBrowser; built as scripts/build-web.sh builds it,
# into build-bench-web/) beside the Linux build: the time from navigation
# (launch) to the form shown, from the press to the first frame, the tick
# period, and what the page downloads beside the size of the executable.
# Medians over several runs (5 unless --runs N is given), each page in a new
# browser with an empty profile, driven through the web tests' harness; the
# Linux build through the probe's timing mode, over --ticks periods (60
# unless given), all on one private virtual X server. Figures, not a test.
# See bench/README.md.
#
#   bench/web.sh [--runs N] [--ticks N]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
runs=5
ticks=60
pyramid_options "bench/web.sh [--runs N] [--ticks N]" runs ticks -- "$@"
. bench/common.sh
# (The preset bench-web.)
page=build-bench-web
cmake --preset bench-web >/dev/null
cmake --build --preset bench-web --parallel "$(nproc)" >/dev/null

# The web tests' harness with the probe beside it, its npm packages as its
# lock file pins them (installed again when the lock file changes).
harness=$page/harness
mkdir -p "$harness"
if ! cmp -s tests/web/harness/package-lock.json "$harness/package-lock.json"; then
    cp tests/web/harness/package.json tests/web/harness/package-lock.json "$harness/"
    npm ci --prefix "$harness" --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null
fi
cp tests/web/harness/*.mjs tests/web/harness/*.js bench/probe/web_probe.mjs "$harness/"

# Everything below runs again inside a private X server of its own.
if [ -z "${PYRAMID_BENCH_WEB_DISPLAY:-}" ]; then
    export PYRAMID_BENCH_WEB_DISPLAY=1
    pyramid_xvfb "$0" --runs "$runs" --ticks "$ticks"
    exit
fi

PYRAMID_CHROMIUM=$(command -v chromium || command -v chromium-browser)
PYRAMID_FIREFOX=$(command -v firefox-esr || command -v firefox)
PYRAMID_WEBKIT_DRIVER=$(command -v WebKitWebDriver)
PYRAMID_MINIBROWSER=$(ls /usr/lib/*/webkit2gtk-4.1/MiniBrowser /usr/lib/*/webkitgtk-6.0/MiniBrowser 2>/dev/null | head -n 1)
export PYRAMID_CHROMIUM PYRAMID_FIREFOX PYRAMID_WEBKIT_DRIVER PYRAMID_MINIBROWSER

engines="chromium firefox webkit"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
i=1
while [ "$i" -le "$runs" ]; do
    for engine in $engines; do
        node "$harness/web_probe.mjs" "$engine" "$page" "$ticks" >"$out/figures" 2>"$out/errors" \
            || { echo "$engine run $i failed:"; cat "$out/figures" "$out/errors"; exit 1; }
        sed "s/^/$engine /" "$out/figures" >>"$out/runs"
    done
    measure linux "$ticks" -- "$program"
    i=$((i + 1))
done

# What a server sends for the page (gzip -9 for one that compresses), and
# the Linux executable without its debugging information.
strip -o "$out/pyramid" "$program"
for file in index.html page.css start.js pyramid.js pyramid.wasm; do gzip -9c "$page/$file"; done >"$out/page.gz"
executable=$(wc -c <"$out/pyramid")
compressed=$(wc -c <"$out/page.gz")

row() { # label key unit
    printf "| %-40s |" "$1"
    for engine in $engines; do printf " %14s |" "$(figure "$(median "$engine" "$2")" "$3")"; done
    printf " %14s |\n" "$(figure "$(median linux "$2")" "$3")"
}
version() { # engine
    sed -n "s/^$1 version //p" "$out/runs" | head -n 1 | tr _ ' '
}
echo "the page in Chromium, Firefox and WebKitGTK beside the Linux build: medians of $runs runs, in turn," \
    "$(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
    "load average $(cut -d ' ' -f 1-3 /proc/loadavg), $(emcc --version | head -n 1)"
echo "browsers: $(version chromium), $(version firefox), $(version webkit)"
echo
printf "| %-40s | %14s | %14s | %14s | %14s |\n" measure Chromium Firefox WebKitGTK "Linux build"
echo "|------------------------------------------|----------------|----------------|----------------|----------------|"
row "navigation (launch) to the form shown" launch_to_shown_ms ms
row "first frame after the press" first_frame_ms ms
row "tick period: mean" period_mean_ms ms
row "tick period: max" period_max_ms ms
printf "| %-40s | %14s | %14s | %14s | %14s |\n" "download (page) / executable (stripped)" \
    "$(median chromium download_bytes) B" "$(median firefox download_bytes) B" "$(median webkit download_bytes) B" \
    "$executable B"
printf "| %-40s | %14s | %14s | %14s | %14s |\n" "the page's files, gzip -9" "$compressed B" "" "" ""
