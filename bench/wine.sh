#!/bin/sh
# The Windows build under Wine against a bare Win32 floor, pyramid_floor.exe
# (bench/floors/floor_win32.cpp: the same windows, pixel format, context, timer
# period and frame in plain Win32), with the Linux build beside them: launch
# to window mapped (with and without a Wine session already running), CPU
# per frame (the program's threads, and the Wine server's), peak resident
# memory and the first frame after the press. pyramid.exe and the floor are
# launched in turn, the order swapped every run; medians over several runs
# (5 unless --runs N is given), each through the probe's timing mode (--ticks
# periods, 60 unless given), all on one private virtual X server. Figures,
# not a test. See bench/README.md.
#
#   bench/wine.sh [--runs N] [--ticks N]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
runs=5
ticks=60
pyramid_options "bench/wine.sh [--runs N] [--ticks N]" runs ticks -- "$@"
. bench/common.sh
# (The preset bench-windows.)
windows=build-bench-windows
cmake --preset bench-windows >/dev/null
cmake --build --preset bench-windows --parallel "$(nproc)" >/dev/null

# Everything below runs again inside a private X server of its own.
if [ -z "${PYRAMID_BENCH_WINE_DISPLAY:-}" ]; then
    export PYRAMID_BENCH_WINE_DISPLAY=1
    pyramid_xvfb "$0" --runs "$runs" --ticks "$ticks"
    exit
fi

export WINEPREFIX="$PWD/$windows/wine-prefix" WINEDEBUG=-all
out=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$out"' EXIT
if [ ! -d "$WINEPREFIX" ]; then
    env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i 2>/dev/null
    wineserver -w
fi

# The Wine server of the prefix: the process whose working directory is the
# server directory Wine names after the prefix's device and inode.
wine_server_pid() {
    # shellcheck disable=SC2046,SC2183 # stat prints the two numbers
    directory=$(printf "server-%x-%x" $(stat -c "%d %i" "$WINEPREFIX"))
    for process in /proc/[0-9]*; do
        case "$(readlink "$process/cwd" 2>/dev/null)" in
            */"$directory") echo "${process#/proc/}"; return ;;
        esac
    done
}

# The program and the floor, in the order given, with no Wine session
# running before each (the Wine server and Wine's own services, explorer.exe
# and the others, start first, as for the first Windows program of a
# login). Only the launch counts here; a few ticks prove the frames come.
cold() {
    for who in "$@"; do
        wineserver -k 2>/dev/null || true
        wineserver -w
        measure "cold_$who" 3 -- wine "$windows/$who.exe"
    done
}

# The same while another Windows program keeps a session up: the whole
# timing, with the Wine server's CPU over the same frames.
warm() {
    wine "$windows/pyramid.exe" >/dev/null 2>&1 &
    keeper=$!
    timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null \
        || { echo "the session's first window did not appear"; exit 1; }
    server=$(wine_server_pid)
    [ -n "$server" ] || { echo "no Wine server found"; exit 1; }
    for who in "$@"; do
        measure "warm_$who" "$ticks" --server "$server" -- wine "$windows/$who.exe"
    done
    kill "$keeper"
    wait "$keeper" 2>/dev/null || true
}

i=1
while [ "$i" -le "$runs" ]; do
    measure linux "$ticks" -- "$program"
    if [ $((i % 2)) -eq 1 ]; then
        warm pyramid pyramid_floor
        cold pyramid pyramid_floor
    else
        warm pyramid_floor pyramid
        cold pyramid_floor pyramid
    fi
    i=$((i + 1))
done

# row LABEL KEY UNIT WINE LINUX: the Windows build's and the floor's
# medians under WINE (warm or cold), their ratio, and the Linux build's
# median if LINUX is "linux".
row() {
    p=$(median "$4_pyramid" "$2")
    f=$(median "$4_pyramid_floor" "$2")
    l=""
    [ "$5" != linux ] || l=$(median linux "$2")
    printf "| %-40s | %12s | %12s | %5s | %12s |\n" "$1" "$(figure "$p" "$3")" "$(figure "$f" "$3")" \
        "$(awk -v p="$p" -v f="$f" 'BEGIN { printf "%.2f", p / f }')" "$(figure "$l" "$3")"
}

echo "pyramid.exe under Wine against the Win32 floor: medians of $runs runs each, launched in turn," \
    "$(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
    "load average $(cut -d ' ' -f 1-3 /proc/loadavg), $(wine --version)"
echo
printf "| %-40s | %12s | %12s | %5s | %12s |\n" measure pyramid.exe floor ratio "Linux build"
echo "|------------------------------------------|--------------|--------------|-------|--------------|"
row "launch to window mapped, session running" launch_to_mapped_ms ms warm linux
row "launch to window mapped, no session" launch_to_mapped_ms ms cold -
row "CPU per frame, program (all threads)" cpu_per_frame_ms ms warm linux
row "CPU per frame, Wine server" server_cpu_per_frame_ms ms warm -
row "peak resident memory" peak_rss_kib KiB warm linux
row "first frame after the press" first_frame_ms ms warm linux
