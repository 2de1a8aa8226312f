# Shared by the bench scripts: installs what they need, builds the program and
# the probe into build-bench/ (the program as scripts/build.sh builds it,
# RelWithDebInfo), and gives Qt a private runtime directory. Sourced from the
# repository's root.
bench/setup.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYRAMID_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target pyramid pyramid_probe >/dev/null
probe=build-bench/pyramid_probe
program=build-bench/pyramid

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
export QT_QPA_PLATFORM=xcb

# A private virtual X server of its own for each run: 24-bit, no TCP, a free
# display number.
xvfb() {
    xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$@"
}

# Succeeds when the program's log (the first argument) is empty; otherwise
# shows it, after the second argument as a prefix if one is given.
printed_nothing() {
    [ -s "$1" ] || return 0
    echo "${2:+$2: }the program printed:"
    cat "$1"
    return 1
}
