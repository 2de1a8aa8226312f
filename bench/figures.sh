# The bench scripts' summaries of their runs (POSIX sh, sourced by
# bench/common.sh): the figures of each run are in $out/runs, one
# "LABEL KEY VALUE" line each, LABEL naming what ran and KEY the figure.
# bench/figures_test.sh holds them to their rules.
# shellcheck shell=sh

# values LABEL KEY: KEY's value in each of LABEL's runs, a line each, in
# increasing order.
values() {
    # shellcheck disable=SC2154 # $out is the sourcing script's
    awk -v label="$1" -v key="$2" '$1 == label && $2 == key { print $3 }' "$out/runs" | sort -g
}
# median LABEL KEY: the median of KEY over LABEL's runs (of an even number
# of runs, the mean of the middle two, to three places unless whole);
# nothing where no run has KEY.
median() {
    values "$1" "$2" | awk '{ v[NR] = $1 }
        END {
            if (NR % 2) { print v[(NR + 1) / 2]; exit }
            if (NR == 0) exit
            m = (v[NR / 2] + v[NR / 2 + 1]) / 2
            if (m == int(m)) printf "%d\n", m; else printf "%.3f\n", m
        }'
}
# range LABEL KEY: the lowest and the highest of KEY over LABEL's runs, as
# "LOW - HIGH".
range() {
    values "$1" "$2" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { if (NR) print lo " - " hi }'
}
# figure VALUE UNIT: milliseconds to two places (three within 10 ms of
# zero), anything else whole (rounded to the nearest, halves away from
# zero); nothing for nothing.
figure() {
    [ -n "$1" ] || return 0
    awk -v v="$1" -v unit="$2" 'BEGIN {
        if (unit != "ms") printf "%d %s", (v < 0 ? v - 0.5 : v + 0.5), unit
        else if (v > -10 && v < 10) printf "%.3f ms", v
        else printf "%.2f ms", v
    }'
}
