#!/bin/sh
# Installs what building and testing pyramid needs, builds the program and
# its tests, and runs the whole suite with ctest (or what the ctest options
# given select) on a private virtual X server: 24-bit, Mesa's software
# OpenGL, no window manager. The caller's own display is never used. Each
# tree given with --without (the Windows executable's, the web page's) is
# neither built nor tested, and nor are the tests that need it.
#
#   scripts/test.sh [--without windows|web]... [CTEST_OPTION...]
#
# A test that needs a tool this release does not have is skipped, with the
# reason; the tests that did not run are listed at the end with theirs. On
# Debian 12 and 13, which have everything the tests need, that fails the
# test command.
#
# PYRAMID_TIME_FACTOR, a whole number above 0 (1 when not set), multiplies
# the bounds that hold only at the machine's native speed: a first frame's,
# and each test's time limit. A run under emulation sets it
# (scripts/test-release.sh --arch); nothing else does.
#
# PYRAMID_ARM64_DIR, a folder scripts/build-arm64.sh made, puts its arm64
# package in the releases release_test makes, which then checks it too (CI
# sets it; scripts/build.sh says more).
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
without=""
while [ "${1:-}" = --without ]; do
    case "${2:-}" in
        windows | web) without="$without --without $2" ;;
        *) echo "usage: scripts/test.sh [--without windows|web]... [CTEST_OPTION...]" >&2; exit 2 ;;
    esac
    shift 2
done
factor=${PYRAMID_TIME_FACTOR:-1}
case "$factor" in
    "" | 0* | *[!0-9]*)
        echo "test: PYRAMID_TIME_FACTOR must be a whole number above 0, not '$factor'" >&2
        exit 2
        ;;
esac
# shellcheck disable=SC2086 # the options, or nothing
scripts/setup.sh --test $without
# shellcheck disable=SC2086
scripts/build.sh $without

# The window tests look at the screen, so they run one at a time (the test
# preset suite).
report=build/Testing/last-run.xml
rm -f "$report"
status=0
# (Each test's time limit is the preset's, 120 s, times the factor.)
timeout=""
[ "$factor" -eq 1 ] || timeout="--timeout $((120 * factor))"
# shellcheck disable=SC2086 # the option, or nothing
pyramid_xvfb ctest --preset suite $timeout --output-junit "$PWD/$report" "$@" || status=$?
[ -f "$report" ] || exit "$status"

# The tests that did not run, skipped or disabled, with the first line of
# what each said.
not_run=$(awk '
    /<testcase / {
        name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
        skipped = ($0 ~ /status="(notrun|disabled)"/); said = ""
    }
    skipped && said == "" && /<system-out>/ {
        said = $0; sub(/.*<system-out>/, "", said); sub(/<\/system-out>.*/, "", said)
        gsub(/&quot;/, "\"", said); gsub(/&apos;/, "'\''", said)
        gsub(/&lt;/, "<", said); gsub(/&gt;/, ">", said); gsub(/&amp;/, "\\&", said)
    }
    skipped && /<\/testcase>/ { print "  " name ": " said; skipped = 0 }
' "$report")
if [ -n "$not_run" ]; then
    echo "test: these tests did not run here:"
    echo "$not_run"
    if pyramid_release_has_everything; then
        echo "test: $(pyramid_release) has all the tests need, so nothing may be skipped on it" >&2
        [ "$status" -ne 0 ] || status=1
    fi
fi
exit "$status"
