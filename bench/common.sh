# Shared by the bench scripts: installs what the script needs (bench/setup.sh,
# told the script's name), builds the program and the probe into
# build-bench/ (the preset bench: the program as scripts/build.sh builds it,
# RelWithDebInfo). Sourced from the repository's root, after scripts/lib.sh
# and the script's own options; each run then goes on a private virtual X
# server of its own (pyramid_xvfb).
bench/setup.sh "$(basename "$0" .sh)"
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "$(nproc)" >/dev/null
# shellcheck disable=SC2034 # used by the scripts that source this
probe=build-bench/pyramid_probe
# shellcheck disable=SC2034
program=build-bench/pyramid
# The floor the program is measured against (floors/floor.cpp).
# shellcheck disable=SC2034
floor=build-bench/pyramid_floor
# The same with Qt and nothing else (floors/minimal_qt.cpp).
# shellcheck disable=SC2034
minimal_qt=build-bench/pyramid_minimal_qt

# Succeeds when the program's log (the first argument) is empty; otherwise
# shows it, after the second argument as a prefix if one is given.
printed_nothing() {
    [ -s "$1" ] || return 0
    echo "${2:+$2: }the program printed:"
    cat "$1"
    return 1
}

# The scripts gather their runs' figures in $out/runs ($out being a folder
# of theirs), one "LABEL KEY VALUE" line each: LABEL names what ran (the
# program, a floor, an engine, ...), KEY the figure, as the probe names it.
# bench/figures.sh reads them from there (median, range) and writes them
# in the tables (figure).
. bench/figures.sh

# measure LABEL TICKS [PROBE_OPTION...] -- COMMAND...: one run of the probe's
# timing mode (no idle wait, TICKS periods after the first frame, the
# window closed at the end, exit status 0 required); its figures go to
# $out/runs under LABEL.
measure() {
    label=$1
    count=$2
    shift 2
    "$probe" timing --idle 0 --ticks "$count" --log "$out/log" "$@" >"$out/figures" 2>"$out/errors" \
        || { echo "$label failed:"; cat "$out/figures" "$out/errors" "$out/log"; exit 1; }
    printed_nothing "$out/log" "$label" || exit 1
    sed "s/^/$label /" "$out/figures" >>"$out/runs"
}
