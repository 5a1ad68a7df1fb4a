#!/bin/bash
# The side-by-side pair: the same scene in Tolvanu (the real game program) and in LOVE 11.4,
# run in turns, each pinned to one core under Xvfb for a fixed number of frames; prints
# each mean frame time in ms and the ratio Tolvanu / LOVE.
#
#   bench/sidebyside/run.sh [GAME_FOLDER ...]
#
# Each GAME_FOLDER is a built game folder (default: build/game of this checkout); more
# than one (say the build of an older commit) are measured in the same turns.
# ROUNDS (3), SIDEBYSIDE_FRAMES (1000) and CORE (2) change the run. Needs `love`
# (apt-get install -y love), xvfb-run and taskset.
#
# The game sleeps out the rest of a frame shorter than 5 ms (its cap of 200 frames a
# second, set in code; no script or setting lifts it), so its figure is never below
# about 5 ms. UNCAPPED=1 runs it with SDL_Delay made a no-op from outside (a preloaded
# shim built here with cc): the frame's own work, for comparison only.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
rounds=${ROUNDS:-3}
export SIDEBYSIDE_FRAMES=${SIDEBYSIDE_FRAMES:-1000}
core=${CORE:-2}
if [ $# -eq 0 ]; then set -- "$here/../../build/game"; fi

work=$(mktemp -d /tmp/tolvanu-sidebyside.XXXXXX)
trap 'rm -rf "$work"' EXIT

preload=""
if [ "${UNCAPPED:-0}" = 1 ]; then
    printf '#include <stdint.h>\nvoid SDL_Delay(uint32_t ms) { (void)ms; }\n' > "$work/nodelay.c"
    cc -shared -fPIC -O2 -o "$work/nodelay.so" "$work/nodelay.c"
    preload="$work/nodelay.so"
fi

# LOVE's game folder: the scene and the image.
mkdir -p "$work/love"
cp "$here/love/main.lua" "$here/love/conf.lua" "$here/dot.png" "$work/love/"

# A bench game folder for each build: its program and archives, the scene as lua/main.lua.
folders=()
games=()
for game in "$@"; do
    game=$(cd "$game" && pwd)
    games+=("$game")
    folder="$work/tolvanu-${#folders[@]}"
    mkdir -p "$folder/lua" "$folder/saves"
    cp "$game/tolvanu" "$folder/"
    for part in engine data data.krat pallet.krat; do ln -s "$game/$part" "$folder/$part"; done
    cp "$here/tolvanu/lua/main.lua" "$folder/lua/main.lua"
    cp "$here/dot.png" "$folder/"
    folders+=("$folder")
done

# One run under its own X server; prints the mean frame time in ms, or "failed".
under_x() {
    local output
    output=$(taskset -c "$core" xvfb-run -a -s "-screen 0 1024x768x24" "$@" 2>&1 || true)
    local mean
    mean=$(printf '%s\n' "$output" | sed -n 's/.*sidebyside [a-z]* frames=[0-9]* mean_ms=\([0-9.]*\).*/\1/p' | tail -n 1)
    if [ -z "$mean" ]; then
        printf '%s\n' "$output" | tail -n 20 >&2
        echo failed
    else
        echo "$mean"
    fi
}

run_tolvanu() { (cd "$1" && if [ -n "$preload" ]; then under_x env LD_PRELOAD="$preload" ./tolvanu; else under_x ./tolvanu; fi); }
run_love() { under_x love "$work/love"; }

declare -a love_ms
declare -A tolvanu_ms
for ((round = 1; round <= rounds; round++)); do
    love_ms[round]=$(run_love)
    line="round $round: love ${love_ms[round]} ms"
    for i in "${!folders[@]}"; do
        tolvanu_ms[$i,$round]=$(run_tolvanu "${folders[$i]}")
        line+="  tolvanu[$i] ${tolvanu_ms[$i,$round]} ms"
    done
    echo "$line"
done

mean() { printf '%s\n' "$@" | awk '$1 != "failed" { s += $1; n++ } END { if (n) printf "%.3f", s / n; else print "failed" }'; }

love_mean=$(mean "${love_ms[@]}")
echo "frames timed: $SIDEBYSIDE_FRAMES per run, $rounds runs each, core $core$([ -n "$preload" ] && echo ", the game's frame sleep removed")"
echo "love 11.4        mean frame $love_mean ms"
for i in "${!folders[@]}"; do
    values=()
    for ((round = 1; round <= rounds; round++)); do values+=("${tolvanu_ms[$i,$round]}"); done
    t=$(mean "${values[@]}")
    ratio=$(awk -v t="$t" -v l="$love_mean" 'BEGIN { if (l > 0 && t > 0) printf "%.2f", t / l; else print "-" }')
    echo "tolvanu[$i]       mean frame $t ms   tolvanu / love = $ratio   (${games[$i]})"
done
