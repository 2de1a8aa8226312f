#!/bin/sh
# Installs what building and running pyramid needs, builds the program alone
# and starts it on the caller's display.
#
#   scripts/run.sh
set -eu
cd "$(dirname "$0")/.."
. scripts/lib.sh
pyramid_options "scripts/run.sh" -- "$@"
scripts/setup.sh
scripts/build.sh --program
exec build/pyramid
