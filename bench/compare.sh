#!/bin/sh
# Measures pyramid against a floor, pyramid_floor (a bare Xlib + GLX program
# with the same windows, context and frame and no toolkit), and against
# pyramid_minimal_qt (the same with Qt and nothing else). Launches the three
# in turn, each on a private virtual X server (the order turned every run),
# and prints for each measure the three medians, what the program costs
# above the minimal Qt program (its own), what that costs above the floor
# (Qt's), and the program's ratio to the floor: once with no session bus,
# once under dbus-run-session, as on a desktop. See bench/README.md.
#
#   bench/compare.sh [--runs N] [--ticks N]
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
runs=7
ticks=60
pyramid_options "bench/compare.sh [--runs N] [--ticks N]" runs ticks -- "$@"
. bench/common.sh

out=$(mktemp -d)
# launch BUS WHO I: run I of the probe on WHO (program, minimal_qt or floor),
# on a private X server of its own, with a session bus of its own when BUS
# is "session"; its figures go to $out/runs under the label BUS.WHO.
launch() {
    case "$2" in program) command=$program ;; minimal_qt) command=$minimal_qt ;; *) command=$floor ;; esac
    set -- "$1" "$2" "$3" "$out/$1.$2.$3"
    # The figures go to $4.txt, the program's output to $4.log.
    wrapper=""
    [ "$1" = none ] || wrapper="dbus-run-session --"
    # The session bus's daemon, run as root, says it cannot raise its file
    # limit: what the X server and the bus say goes to $4.err. (Each run is
    # a private session, with no bus but the one it starts.)
    # shellcheck disable=SC2086 # $wrapper is empty or two words
    pyramid_xvfb $wrapper "$probe" timing --idle 0 --ticks "$ticks" --log "$4.log" -- \
        /usr/bin/time -f "%M" -o "$4.time" "$command" >"$4.txt" 2>"$4.err" \
        || { echo "$2 run $3 ($1 bus) failed:"; cat "$4.txt" "$4.err" "$4.log"; exit 1; }
    echo "time_max_rss_kib $(tail -n 1 "$4.time")" >>"$4.txt"
    printed_nothing "$4.log" "$2 run $3 ($1 bus)" || exit 1
    sed "s/^/$1.$2 /" "$4.txt" >>"$out/runs"
}

# difference A B UNIT: A - B, as a figure.
difference() {
    figure "$(awk -v a="$1" -v b="$2" 'BEGIN { print a - b }')" "$3"
}
line() {
    printf "| %-34s | %12s | %12s | %12s | %12s | %12s | %5s | %-7s |\n" "$@"
}
row() { # bus label key unit target
    p=$(median "$1.program" "$3")
    q=$(median "$1.minimal_qt" "$3")
    f=$(median "$1.floor" "$3")
    line "$2" "$(figure "$p" "$4")" "$(figure "$q" "$4")" "$(figure "$f" "$4")" \
        "$(difference "$p" "$q" "$4")" "$(difference "$q" "$f" "$4")" \
        "$(awk -v p="$p" -v f="$f" 'BEGIN { printf "%.2f", p / f }')" "$5"
}

for bus in none session; do
    i=1
    while [ "$i" -le "$runs" ]; do
        # Each goes first, second and third in turn, so that a change in
        # the machine's load falls on all three.
        case $((i % 3)) in
            1) order="program minimal_qt floor" ;;
            2) order="minimal_qt floor program" ;;
            *) order="floor program minimal_qt" ;;
        esac
        for who in $order; do
            launch "$bus" "$who" "$i"
        done
        i=$((i + 1))
    done
done

echo "pyramid against minimal Qt and the floor: medians of $runs runs each, launched in turn, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
    "load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
for bus in none session; do
    echo
    if [ "$bus" = none ]; then
        echo "without a session bus"
    else
        echo "under dbus-run-session"
    fi
    echo
    line measure pyramid "minimal Qt" floor "pyramid - Qt" "Qt - floor" ratio target
    echo "|------------------------------------|--------------|--------------|--------------|--------------|--------------|-------|---------|"
    # The targets hold under a session bus, as on a desktop.
    t() { if [ "$bus" = session ]; then echo "$1"; fi; }
    row "$bus" "launch to window mapped" launch_to_mapped_ms ms "$(t '<= 1.45')"
    row "$bus" "CPU per frame (all threads)" cpu_per_frame_ms ms "$(t '<= 1.1')"
    row "$bus" "peak resident memory" time_max_rss_kib KiB "$(t '<= 1.28')"
    row "$bus" "first frame after the press" first_frame_ms ms ""
done
