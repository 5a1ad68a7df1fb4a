#!/bin/bash
# Builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
./tools/prepare.sh
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
