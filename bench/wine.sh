#!/bin/sh
# The Windows build under Wine beside the Linux build: launch to window
# mapped, and CPU per frame while animating; medians over several runs (5
# unless --runs N is given), all on one private virtual X server. A figure,
# not a test. See bench/README.md.
#
#   bench/wine.sh [--runs N]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
runs=5
pyramid_options "bench/wine.sh [--runs N]" runs -- "$@"
. bench/common.sh
windows=build-bench-windows
[ -f "$windows/CMakeCache.txt" ] \
    || cmake -S . -B "$windows" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$windows" --parallel "$(nproc)" --target pyramid >/dev/null

# Everything below runs again inside a private X server of its own.
if [ -z "${PYRAMID_BENCH_WINE_DISPLAY:-}" ]; then
    export PYRAMID_BENCH_WINE_DISPLAY=1
    pyramid_xvfb "$0" --runs "$runs"
    exit
fi

export WINEPREFIX="$PWD/$windows/wine-prefix" WINEDEBUG=-all
out=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; kill "$(cat "$out/xev.pid")" 2>/dev/null || true; rm -rf "$out"' EXIT
if [ ! -d "$WINEPREFIX" ]; then
    env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i 2>/dev/null
    wineserver -w
fi

# Milliseconds per frame of the nanoseconds from $1 to $2, over 100 frames.
per_frame() {
    awk -v before="$1" -v after="$2" 'BEGIN { printf "%.3f\n", (after - before) / 1e6 / 100 }'
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Every window the X server maps, stamped (in nanoseconds) as the event
# arrives: lines "NANOSECONDS WINDOW" in $out/maps.
{
    stdbuf -oL xev -root -event substructure &
    echo $! >"$out/xev.pid"
    wait
} | while IFS= read -r line; do
    case "$line" in
        MapNotify*) stamp=$(date +%s%N) ;;
        *", override "*)
            window=${line#*window }
            [ -z "${stamp:-}" ] || echo "$stamp ${window%%,*}"
            stamp=""
            ;;
    esac
done >"$out/maps" &

# The CPU time in nanoseconds of every thread of process PID so far.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d\n", sum }'
}

# The Wine server of the prefix: the process whose working directory is the
# server directory Wine names after the prefix's device and inode.
wine_server_pid() {
    directory=$(printf "server-%x-%x" $(stat -c "%d %i" "$WINEPREFIX"))
    for process in /proc/[0-9]*; do
        case "$(readlink "$process/cwd" 2>/dev/null)" in
            */"$directory") echo "${process#/proc/}"; return ;;
        esac
    done
}

# The first mapped window Form1 other than the window $1, or nothing.
new_window() {
    xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | grep -vx "${1:-none}" | head -n 1 || true
}

# wait_for_window EXCEPT: waits for a new window Form1 and sets window to it.
wait_for_window() {
    window=""
    while [ -z "$window" ]; do
        window=$(new_window "$1")
        # Seldom: the time comes from the MapNotify, and the looking must
        # not take the program's processor.
        [ -n "$window" ] || sleep 0.2
        [ $(($(now_ms) - start)) -lt 60000 ] || { echo "no window appeared"; exit 1; }
    done
}

# measure LABEL COMMAND...: starts COMMAND, times launch to the window Form1
# mapped (the X server's MapNotify), presses the button, and takes the program's CPU (and the Wine
# server's, when there is one) over 10 s of animation, 100 frames.
measure() {
    label=$1
    shift
    launched=$(date +%s%N)
    "$@" >"$out/log" 2>&1 &
    pid=$!
    start=$(now_ms)
    wait_for_window "${keeper_window:-}"
    # X window numbers are used again once their client has gone: only a
    # mapping after the launch counts.
    mapped_at=$(awk -v window="$(printf "0x%x" "$window")" -v since="$launched" \
        '$2 == window && $1 >= since { print $1; exit }' "$out/maps")
    [ -n "$mapped_at" ] || { echo "$label: the window's MapNotify was not seen" >&2; exit 1; }
    mapped=$(((mapped_at - launched) / 1000000))
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove "$((X + 634))" "$((Y + 234))" click 1
    sleep 1
    server=$(wine_server_pid)
    program_before=$(cpu_ns "$pid")
    server_before=$(cpu_ns "${server:-0}")
    sleep 10
    program_after=$(cpu_ns "$pid")
    server_after=$(cpu_ns "${server:-0}")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    printed_nothing "$out/log" "$label" >&2 || exit 1
    echo "$label launch_to_mapped_ms $mapped"
    echo "$label cpu_per_frame_ms $(per_frame "$program_before" "$program_after")"
    if [ -n "$server" ]; then
        echo "$label server_cpu_per_frame_ms $(per_frame "$server_before" "$server_after")"
    fi
}

i=1
while [ "$i" -le "$runs" ]; do
    measure linux "$program" >>"$out/runs"
    # Cold: no Wine session yet; the server and Wine's own services start too.
    wineserver -k 2>/dev/null || true
    wineserver -w
    measure wine_cold wine "$windows/pyramid.exe" >>"$out/runs"
    # Warm: a session already running, kept up by another program.
    start=$(now_ms)
    wine "$windows/pyramid.exe" >/dev/null 2>&1 &
    keeper=$!
    wait_for_window ""
    keeper_window=$window
    measure wine_warm wine "$windows/pyramid.exe" >>"$out/runs"
    kill "$keeper"
    wait "$keeper" 2>/dev/null || true
    keeper_window=""
    i=$((i + 1))
done

# median LABEL KEY
median() {
    sed -n "s/^$1 $2 //p" "$out/runs" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
range() {
    sed -n "s/^$1 $2 //p" "$out/runs" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo " - " hi }'
}
row() { # label key unit
    printf "| %-44s | %10s | %-15s |\n" "$1" "$(median "$2" "$3") $4" "$(range "$2" "$3")"
}

echo "pyramid under Wine beside Linux: medians of $runs runs, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
    "load average $(cut -d ' ' -f 1-3 /proc/loadavg), $(wine --version)"
echo
printf "| %-44s | %10s | %-15s |\n" "measure" "median" "range"
echo "|----------------------------------------------|------------|-----------------|"
row "Linux: launch to window mapped" linux launch_to_mapped_ms ms
row "Wine, no session running: launch to mapped" wine_cold launch_to_mapped_ms ms
row "Wine, session running: launch to mapped" wine_warm launch_to_mapped_ms ms
row "Linux: CPU per frame (program)" linux cpu_per_frame_ms ms
row "Wine: CPU per frame (program)" wine_warm cpu_per_frame_ms ms
row "Wine: CPU per frame (Wine server)" wine_warm server_cpu_per_frame_ms ms
