#!/bin/bash
# Where Tolvanu's side-by-side frame goes: the scene of run.sh under `perf record`, pinned
# to one core under Xvfb, start-up left out (the first DELAY_MS ms), and the samples
# summed by library: the renderer (Mesa's llvmpipe: swrast_dri.so, the pixel code it
# compiles, LLVM, the GL dispatch), SDL, Lua, the engine, the C libraries, the kernel.
#
#   bench/sidebyside/profile.sh [GAME_FOLDER]
#
# SIDEBYSIDE_FRAMES (1500), DELAY_MS (2500) and CORE (2) change the run. Needs linux-perf.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
game=$(cd "${1:-$here/../../build/game}" && pwd)
export SIDEBYSIDE_FRAMES=${SIDEBYSIDE_FRAMES:-1500}
delay=${DELAY_MS:-2500}
core=${CORE:-2}

work=$(mktemp -d /tmp/tolvanu-profile.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/lua" "$work/game/saves"
cp "$game/tolvanu" "$work/game/"
for part in engine data data.krat pallet.krat; do ln -s "$game/$part" "$work/game/$part"; done
cp "$here/tolvanu/lua/main.lua" "$work/game/lua/main.lua"
cp "$here/dot.png" "$work/game/"

(cd "$work/game" && taskset -c "$core" xvfb-run -a -s "-screen 0 1024x768x24" \
    perf record -q -F 999 -D "$delay" -o "$work/perf.data" ./tolvanu 2>&1 | grep "sidebyside" || true)

perf report -i "$work/perf.data" --no-children --sort dso --stdio 2>/dev/null |
    awk '/^ *[0-9.]+%/ {
        share = $1; sub("%", "", share); dso = $2
        if (dso ~ /swrast_dri|libgallium|libLLVM|libGL|libglapi|libEGL|^\[JIT\]/) group = "renderer (Mesa llvmpipe)"
        else if (dso ~ /libSDL2/) group = "SDL2"
        else if (dso ~ /liblua/) group = "Lua"
        else if (dso == "tolvanu") group = "engine and game"
        else if (dso ~ /libc\.so|libstdc|libm\.so|ld-linux/) group = "C and C++ libraries"
        else if (dso ~ /kernel/) group = "kernel"
        else group = "other"
        total[group] += share
    }
    END { for (g in total) printf "%6.2f%%  %s\n", total[g], g }' | sort -rn
