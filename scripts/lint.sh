#!/bin/sh
# Static checks: every C++ file of the project must be formatted as
# .clang-format says and pass the checks in .clang-tidy. Builds build-lint/
# (the program, its tests and the bench probe) for the compile commands.
set -eu
cd "$(dirname "$0")/.."
bench/setup.sh
for tool in clang-format clang-tidy; do
    command -v "$tool" >/dev/null || { echo "lint: $tool is missing"; exit 1; }
done

files=$(git ls-files '*.cpp' '*.h')
# shellcheck disable=SC2086 # one file name a word
clang-format --dry-run --Werror $files
echo "lint: clang-format clean"

# clang-tidy reads the compile commands, and the generated layout and
# meta-object code must exist for the sources that include it.
cmake -S . -B build-lint -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DPYRAMID_BENCH=ON >/dev/null
cmake --build build-lint --parallel "$(nproc)" >/dev/null

status=0
for file in $(git ls-files '*.cpp'); do
    clang-tidy --quiet -p build-lint "$file" 2>/dev/null >"build-lint/tidy.out" || status=1
    if [ -s build-lint/tidy.out ]; then
        cat build-lint/tidy.out
        status=1
    fi
done
[ "$status" -eq 0 ] || { echo "lint: clang-tidy found problems"; exit 1; }
echo "lint: clang-tidy clean"
