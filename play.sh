#!/bin/bash
# Builds the game and starts it from its game folder.
set -euo pipefail
cd "$(dirname "$0")"
# The program and its game folder only: the tests and benchmarks wait for ./test.sh.
BUILD_TARGETS="tolvanu game_folder" ./tools/prepare.sh
cd "${BUILD_DIR:-build}/game"
exec ./tolvanu "$@"
