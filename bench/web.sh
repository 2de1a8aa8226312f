#!/bin/sh
# The web page in each browser engine the tests run it in (Chromium, Firefox
# ESR and WebKitGTK's MiniBrowser; built as scripts/build-web.sh builds it,
# into build-bench-web/) beside the Linux build: the time from navigation
# (launch) to the form shown, from the press to the first frame, the tick
# period, and what a first visit fetches beside the size of the executable;
# and beside the page's floor (bench/floors/web/: the same form and frame
# with WebGL written by hand), in each engine, what a first visit to each
# fetches (compressed, as a server set up for speed sends it), in how many
# requests, and the two times, with the ratios.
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
        node "$harness/web_probe.mjs" "$engine" bench/floors/web "$ticks" >"$out/figures" 2>"$out/errors" \
            || { echo "$engine's floor, run $i, failed:"; cat "$out/figures" "$out/errors"; exit 1; }
        sed "s/^/$engine-floor /" "$out/figures" >>"$out/runs"
    done
    measure linux "$ticks" -- "$program"
    i=$((i + 1))
done

# The Linux executable without its debugging information.
strip -o "$out/pyramid" "$program"
executable=$(wc -c <"$out/pyramid")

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
printf "| %-40s | %14s | %14s | %14s | %14s |\n" "first visit (gzip -9) / executable" \
    "$(median chromium visit_bytes) B" "$(median firefox visit_bytes) B" "$(median webkit visit_bytes) B" \
    "$executable B"

# Beside the floor, in each engine: the page, the floor, the page over the
# floor and the page less the floor.
beside() { # engine label key unit
    page=$(median "$1" "$3")
    floor=$(median "$1-floor" "$3")
    printf "| %-10s | %-30s | %12s | %12s | %6s | %12s |\n" "$1" "$2" "$(figure "$page" "$4")" \
        "$(figure "$floor" "$4")" "$(awk -v p="$page" -v f="$floor" 'BEGIN { printf "%.2f", p / f }')" \
        "$(figure "$(awk -v p="$page" -v f="$floor" 'BEGIN { print p - f }')" "$4")"
}
echo
echo "the page beside its floor (bench/floors/web/), in each engine: medians of $runs runs"
echo
printf "| %-10s | %-30s | %12s | %12s | %6s | %12s |\n" engine measure page floor ratio difference
echo "|------------|--------------------------------|--------------|--------------|--------|--------------|"
for engine in $engines; do
    beside "$engine" "first visit, gzip -9" visit_bytes B
    beside "$engine" "requests" visit_requests ""
    beside "$engine" "navigation to the form shown" launch_to_shown_ms ms
    beside "$engine" "the press to the first frame" first_frame_ms ms
done

# What each engine's last first visit fetched, file by file.
for engine in $engines; do
    echo
    echo "$engine, the page's last first visit, as the server answered it (bytes as sent):"
    tac "$out/runs" | sed -n "/^$engine version /q; s/^$engine sent /  /p" | tac
done
