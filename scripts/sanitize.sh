#!/bin/sh
# Builds pyramid and its tests with AddressSanitizer and UndefinedBehavior-
# Sanitizer into build-sanitize/ (the preset sanitize), runs the whole test
# suite there (the test preset sanitize), then runs
# the program itself once through the benchmark probe (start, idle, press,
# 30 frames, close). Any sanitizer report fails the run. The only
# suppressions are those in scripts/lsan.supp, for system libraries.
#
#   scripts/sanitize.sh
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
pyramid_options "scripts/sanitize.sh" -- "$@"
scripts/setup.sh --test
bench/setup.sh probe
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=24
LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0
export LSAN_OPTIONS

# Mesa unloads its software driver when the program closes its display, just
# before the leak check runs; the blocks the driver still held then look
# leaked and their stacks have no names. Keeping the driver loaded to the end
# keeps them reachable, as they are while the program runs.
driver=$(find /usr/lib -name swrast_dri.so -path '*/dri/*' | head -n 1)
ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0
keep_driver="env LD_PRELOAD=$driver"

# shellcheck disable=SC2086 # keep_driver is a command prefix
pyramid_xvfb $keep_driver ctest --preset sanitize

log=$(mktemp)
status=0
# shellcheck disable=SC2086
pyramid_xvfb build-sanitize/pyramid_probe timing --idle 1 --ticks 30 --log "$log" -- $keep_driver build-sanitize/pyramid >/dev/null || status=$?
if [ "$status" -ne 0 ] || [ -s "$log" ]; then
    echo "the program under the sanitizers failed (status $status):"
    cat "$log"
    exit 1
fi
echo "sanitize: the suite and a run of the program passed with no sanitizer report"
