#!/bin/bash
# Builds the game and starts it from its game folder.
set -euo pipefail
cd "$(dirname "$0")"
./tools/prepare.sh
cd "${BUILD_DIR:-build}/game"
exec ./tolvanu "$@"
