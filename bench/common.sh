# Shared by the bench scripts: installs what they need, builds the program and
# the probe into build-bench/ (the program as scripts/build.sh builds it,
# RelWithDebInfo). Sourced from the repository's root, after scripts/lib.sh
# and the script's own options; each run then goes on a private virtual X
# server of its own (pyramid_xvfb).
bench/setup.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYRAMID_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target pyramid pyramid_probe pyramid_floor >/dev/null
# shellcheck disable=SC2034 # used by the scripts that source this
probe=build-bench/pyramid_probe
# shellcheck disable=SC2034
program=build-bench/pyramid
# The floor the program is measured against (floor.cpp).
# shellcheck disable=SC2034
floor=build-bench/pyramid_floor

# Succeeds when the program's log (the first argument) is empty; otherwise
# shows it, after the second argument as a prefix if one is given.
printed_nothing() {
    [ -s "$1" ] || return 0
    echo "${2:+$2: }the program printed:"
    cat "$1"
    return 1
}
