#!/bin/sh
# A release is the same bit for bit whoever makes it: scripts/release.sh run
# twice, side by side, from two clones of one commit in two environments
# that differ as two builders' do, gives the same files. The two differ in
# the clone's path and its length, HOME, the umask (022, 002), the time zone
# (UTC, Pacific/Chatham, 12:45 or 13:45 ahead), the locale (C.UTF-8,
# de_DE.UTF-8, made here), the number of cores (all, half) and the clock
# (now, 400 days on, by faketime). Each dist/ is compared file for file; a
# file that differs is shown by diffoscope.
#
# The commit is HEAD with the work tree's changes to tracked files, if any
# (git stash create, which changes nothing in SOURCE); files not tracked
# are left out, as release.sh leaves them out.
#
# The two releases leave out the arm64 package (release.sh --without arm64):
# it is made in an arm64 root under emulation, which would add minutes to
# each run of the suite, and inside a root of another release the test
# command runs in, a root within a root. With --arm64 (as root) they hold it
# too; the two runs then share the caller's roots and emulator (in
# ~/.cache/pyramid), as one builder's releases do.
#
#   tests/packaging/release_reproducible.sh [--arm64] SOURCE SCRATCH
set -eu
arm64=no
if [ "${1:-}" = --arm64 ]; then
    arm64=yes
    shift
fi
if [ "$#" -ne 2 ]; then
    echo "usage: tests/packaging/release_reproducible.sh [--arm64] SOURCE SCRATCH" >&2
    exit 2
fi
source=$(cd "$1" && pwd)
rm -rf "$2"
mkdir -p "$2"
scratch=$(cd "$2" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in git faketime localedef taskset diffoscope; do
    command -v "$tool" >/dev/null || fail "$tool is not installed; scripts/setup.sh --test installs it"
done
[ -e /usr/share/zoneinfo/Pacific/Chatham ] || fail "tzdata is not installed; scripts/setup.sh --test installs it"

# A locale other than C, in a folder of the test's own.
mkdir -p "$scratch/locale"
localedef -i de_DE -f UTF-8 "$scratch/locale/de_DE.UTF-8" 2>"$scratch/localedef.log" || true
[ "$(LOCPATH=$scratch/locale LC_ALL=de_DE.UTF-8 locale decimal_point 2>/dev/null)" = "," ] \
    || fail "the de_DE.UTF-8 locale could not be made (is the locales package installed?): $(cat "$scratch/localedef.log")"

commit=$(GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@pyramid.invalid GIT_COMMITTER_NAME=test \
    GIT_COMMITTER_EMAIL=test@pyramid.invalid git -C "$source" stash create)
if [ -n "$commit" ]; then
    echo "Releasing HEAD with the work tree's changes to tracked files ($commit)"
else
    commit=$(git -C "$source" rev-parse HEAD)
    echo "Releasing HEAD ($commit)"
fi

cores=$(nproc)
half=$(((cores + 1) / 2))

# clone FOLDER: a clone of the commit in FOLDER, sharing SOURCE's objects.
clone() {
    mkdir -p "$(dirname "$1")"
    git clone -q --shared --no-checkout "$source" "$1"
    git -C "$1" checkout -q --detach "$commit"
}

first=$scratch/a/pyramid
second=$scratch/another-builder-with-a-longer-path/src/pyramid
clone "$first"
clone "$second"
mkdir -p "$scratch/home-a" "$scratch/home-b"
without="--without arm64"
if [ "$arm64" = yes ]; then
    without=""
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/pyramid
    mkdir -p "$cache" "$scratch/home-a/.cache" "$scratch/home-b/.cache"
    ln -s "$cache" "$scratch/home-a/.cache/pyramid"
    ln -s "$cache" "$scratch/home-b/.cache/pyramid"
fi

# Nothing of the caller's environment but PATH reaches either run.
(
    umask 022
    cd "$first"
    # shellcheck disable=SC2086 # the option, two words, or nothing
    exec env -i PATH="$PATH" HOME="$scratch/home-a" LANG=C.UTF-8 TZ=UTC scripts/release.sh $without
) >"$scratch/a.log" 2>&1 &
first_run=$!
(
    umask 002
    cd "$second"
    # shellcheck disable=SC2086 # the option, two words, or nothing
    exec env -i PATH="$PATH" HOME="$scratch/home-b" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
        LOCPATH="$scratch/locale" TZ=Pacific/Chatham FAKETIME_DONT_FAKE_MONOTONIC=1 \
        taskset -c "0-$((half - 1))" faketime -f +400d scripts/release.sh $without
) >"$scratch/b.log" 2>&1 &
second_run=$!
status=0
wait "$first_run" || status=1
wait "$second_run" || status=$((status + 2))
for run in a b; do
    case "$run:$status" in
        a:1 | a:3 | b:2 | b:3)
            tail -n 30 "$scratch/$run.log" >&2
            fail "the release in environment $run failed (its log: $scratch/$run.log)"
            ;;
    esac
done
echo "Made in $first/dist ($cores cores) and $second/dist ($half cores, 400 days on)"

files=$(cd "$first/dist" && ls)
[ "$files" = "$(cd "$second/dist" && ls)" ] \
    || fail "the two releases have different files: $(cd "$first/dist" && echo *) and $(cd "$second/dist" && echo *)"
different=""
for file in $files; do
    cmp -s "$first/dist/$file" "$second/dist/$file" || different="$different $file"
done
if [ -n "$different" ]; then
    for file in $different; do
        echo "--- $file differs:"
        diffoscope --text - --no-progress "$first/dist/$file" "$second/dist/$file" 2>&1 | head -n 80
    done
    fail "the two releases differ in:$different"
fi
echo "The two releases are the same:"
cat "$first/dist/SHA256SUMS"
