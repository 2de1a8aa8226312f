#!/bin/sh
# Static checks: every C++ file of the project must be formatted as
# .clang-format says and pass the checks in .clang-tidy. Builds build-lint/
# (the preset lint: the program, its tests, the Wine and web page tests and
# the bench probe) and configures build-lint-windows/ (lint-windows: the
# Windows executable and its tests) and build-lint-web/ (lint-web: the web
# page and its tests) for the compile commands.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --test
bench/setup.sh probe
for tool in clang-format clang-tidy; do
    command -v "$tool" >/dev/null || { echo "lint: $tool is missing"; exit 1; }
done

files=$(git ls-files '*.cpp' '*.h')
# shellcheck disable=SC2086 # one file name a word
clang-format --dry-run --Werror $files
echo "lint: clang-format clean"

# clang-tidy reads the compile commands, and the generated layout and
# meta-object code must exist for the sources that include it.
cmake --preset lint >/dev/null
cmake --build --preset lint --parallel "$(nproc)" >/dev/null

# What builds for Windows alone (the Win32 back-end and its tests) is read
# with the MinGW build's compile commands: Clang told the target, and given
# MinGW's C++ headers, whose directory names it does not guess.
cmake --preset lint-windows >/dev/null
windows="--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++"
for directory in $(echo | x86_64-w64-mingw32-g++-win32 -std=c++20 -E -v -x c++ - 2>&1 \
    | sed -n '/^#include <...>/,/^End of search/p' | grep '/c++'); do
    windows="$windows --extra-arg=-isystem$directory"
done

# What builds for the web page alone (its back-end and test page) is read
# with the Emscripten build's compile commands, and the flags with which
# Emscripten calls Clang: its target and its system headers.
cmake --preset lint-web >/dev/null
# (Clang-Tidy 14 takes an extern declaration in a header for a dynamically
# initialised variable when the target is WebAssembly.)
web="--checks=-bugprone-dynamic-static-initializers"
for flag in $(em++ --cflags); do
    web="$web --extra-arg=$flag"
done

status=0
for file in $(git ls-files '*.cpp'); do
    if grep -Fq "\"file\": \"$PWD/$file\"" build-lint/compile_commands.json; then
        set -- -p build-lint
    elif grep -Fq "\"file\": \"$PWD/$file\"" build-lint-web/compile_commands.json; then
        # shellcheck disable=SC2086 # one option a word
        set -- -p build-lint-web $web
    else
        # shellcheck disable=SC2086 # one option a word
        set -- -p build-lint-windows $windows
    fi
    clang-tidy --quiet "$@" "$file" 2>/dev/null >"build-lint/tidy.out" || status=1
    if [ -s build-lint/tidy.out ]; then
        cat build-lint/tidy.out
        status=1
    fi
done
[ "$status" -eq 0 ] || { echo "lint: clang-tidy found problems"; exit 1; }
echo "lint: clang-tidy clean"
