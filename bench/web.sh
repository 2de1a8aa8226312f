#!/bin/sh
# The web page in headless Chromium (built as scripts/build-web.sh builds
# it, into build-bench-web/) beside the Linux build: the time from
# navigation (launch) to the form shown, from the press to the first frame,
# the tick period, and what the page downloads beside the size of the
# executable. Medians over several runs (5 unless --runs N is given), each
# page in a new browser with an empty cache, the Linux build through the
# probe's timing mode, over --ticks periods (60 unless given), all on one
# private virtual X server. Figures, not a test. See bench/README.md.
#
#   bench/web.sh [--runs N] [--ticks N]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
runs=5
ticks=60
pyramid_options "bench/web.sh [--runs N] [--ticks N]" runs ticks -- "$@"
. bench/common.sh
cmake --build build-bench --parallel "$(nproc)" --target pyramid_web_probe >/dev/null
page=build-bench-web
emcmake cmake -S . -B "$page" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$page" --parallel "$(nproc)" --target pyramid >/dev/null

# Everything below runs again inside a private X server of its own.
if [ -z "${PYRAMID_BENCH_WEB_DISPLAY:-}" ]; then
    export PYRAMID_BENCH_WEB_DISPLAY=1
    pyramid_xvfb "$0" --runs "$runs" --ticks "$ticks"
    exit
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
chromium=$(command -v chromium || command -v chromium-browser)
i=1
while [ "$i" -le "$runs" ]; do
    build-bench/pyramid_web_probe "$chromium" "$page" "$ticks" >"$out/figures" 2>"$out/errors" \
        || { echo "page run $i failed:"; cat "$out/figures" "$out/errors"; exit 1; }
    sed "s/^/page /" "$out/figures" >>"$out/runs"
    measure linux "$ticks" -- "$program"
    i=$((i + 1))
done

# What a server sends for the page (gzip -9 for one that compresses), and
# the Linux executable without its debugging information.
strip -o "$out/pyramid" "$program"
for file in index.html pyramid.js pyramid.wasm; do gzip -9c "$page/$file"; done >"$out/page.gz"
executable=$(wc -c <"$out/pyramid")
compressed=$(wc -c <"$out/page.gz")

row() { # label key unit
    printf "| %-40s | %14s | %14s |\n" "$1" "$(figure "$(median page "$2")" "$3")" \
        "$(figure "$(median linux "$4")" "$3")"
}
echo "the page in headless Chromium beside the Linux build: medians of $runs runs, in turn," \
    "$(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
    "load average $(cut -d ' ' -f 1-3 /proc/loadavg), $("$chromium" --version 2>/dev/null), $(emcc --version | head -n 1)"
echo
printf "| %-40s | %14s | %14s |\n" measure page "Linux build"
echo "|------------------------------------------|----------------|----------------|"
row "navigation (launch) to the form shown" launch_to_shown_ms ms launch_to_shown_ms
row "first frame after the press" first_frame_ms ms first_frame_ms
row "tick period: mean" period_mean_ms ms period_mean_ms
row "tick period: max" period_max_ms ms period_max_ms
printf "| %-40s | %14s | %14s |\n" "download (page) / executable (stripped)" \
    "$(median page download_bytes) B" "$executable B"
printf "| %-40s | %14s | %14s |\n" "the page's files, gzip -9" "$compressed B" ""
