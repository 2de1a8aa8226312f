#!/bin/sh
# Sets up the machine, builds pyramid and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/pyramid
