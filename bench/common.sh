# Shared by the bench scripts: installs what they need, builds the program
# (build/pyramid, as scripts/build.sh does) and the probe (build/bench), and
# gives Qt a private runtime directory. Sourced from the repository's root.
bench/setup.sh
scripts/build.sh >/dev/null
cmake -S bench -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench >/dev/null
probe=build/bench/pyramid_probe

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
