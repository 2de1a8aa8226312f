#!/bin/sh
# Measures pyramid against a floor: pyramid_floor, a bare Xlib + GLX program
# with the same windows, context and frame and no toolkit. Launches the two
# in turn, each on a private virtual X server (the order swapped every run),
# and prints for each measure the program's median, the floor's median and
# their ratio: once with no session bus, once under dbus-run-session, as on a
# desktop. See bench/README.md.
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
# measure BUS WHO I: one run of the probe on WHO (program or floor), with a
# session bus of its own when BUS is "session"; its figures to $out.
measure() {
    case "$2" in program) command=$program ;; *) command=$floor ;; esac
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
}

# median BUS WHO KEY: the median of KEY over WHO's runs.
median() {
    cat "$out/$1.$2".*.txt | sed -n "s/^$3 //p" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# figure VALUE UNIT: milliseconds to two places (three below 10 ms),
# anything else whole.
figure() {
    awk -v v="$1" -v unit="$2" 'BEGIN {
        if (unit != "ms") printf "%d %s", v + 0.5, unit; else if (v < 10) printf "%.3f ms", v; else printf "%.2f ms", v }'
}
row() { # bus label key unit target
    p=$(median "$1" program "$3")
    f=$(median "$1" floor "$3")
    printf "| %-34s | %12s | %12s | %5s | %-7s |\n" "$2" "$(figure "$p" "$4")" "$(figure "$f" "$4")" \
        "$(awk -v p="$p" -v f="$f" 'BEGIN { printf "%.2f", p / f }')" "$5"
}

for bus in none session; do
    i=1
    while [ "$i" -le "$runs" ]; do
        if [ $((i % 2)) -eq 1 ]; then
            measure "$bus" program "$i"
            measure "$bus" floor "$i"
        else
            measure "$bus" floor "$i"
            measure "$bus" program "$i"
        fi
        i=$((i + 1))
    done
done

echo "pyramid against the floor: medians of $runs runs each, launched in turn, $(date -u '+%Y-%m-%d %H:%M UTC')"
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
    printf "| %-34s | %12s | %12s | %5s | %-7s |\n" measure pyramid floor ratio target
    echo "|------------------------------------|--------------|--------------|-------|---------|"
    # The targets hold under a session bus, as on a desktop.
    t() { if [ "$bus" = session ]; then echo "$1"; fi; }
    row "$bus" "launch to window mapped" launch_to_mapped_ms ms "$(t '<= 1.45')"
    row "$bus" "CPU per frame (all threads)" cpu_per_frame_ms ms "$(t '<= 1.1')"
    row "$bus" "peak resident memory" time_max_rss_kib KiB "$(t '<= 1.28')"
    row "$bus" "first frame after the press" first_frame_ms ms ""
done
