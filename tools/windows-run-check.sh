#!/bin/bash
# Starts a Windows game folder's tolvanu.exe headless through a wine runner (the
# build's wine-run), waits for the end of its start-up, stops it with SIGINT and
# checks that it closed cleanly with status 0, its start-up and close lines in order
# on standard output and in "console.txt":
#   tools/windows-run-check.sh [--windowed] build-win64/wine-run build-win64/game
# A windowed program (the shipped 32-bit one) has no console for a Ctrl+C to reach: it is
# checked up to its start-up, left to run its title for a few seconds, and then ended.
set -euo pipefail
WINDOWED=0
if [ "${1:-}" = "--windowed" ]; then
    WINDOWED=1
    shift
fi
RUNNER=$(realpath "$1")
GAME=$(realpath "$2")
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

LINES=(
    "[init] Starting..."
    "[init] SDL is on!"
    "[init] TTF is on!"
    "[init] Screen is on!"
    "[init] Renderer is on!"
    "Opening input"
    "Opening audio"
    "Opening console graphical"
    "[init] Orvik started in"
    "[Close] Closing engine assets"
    "[Close] Closing lua"
    "[Close] Resourcefiles"
    "[Close] Closing screen"
    "[Close] Closing audio"
    "[Close] Closing OpenAl"
    "[Close] Closing text"
    "[Close] Closing sdl"
    "[Close] Quit game"
)

OUT=$(mktemp)
ERR=$(mktemp)
trap 'rm -f "$OUT" "$ERR"' EXIT
fail() {
    echo "windows-run-check: $*" >&2
    echo "--- standard output:" >&2
    cat "$OUT" >&2
    echo "--- standard error:" >&2
    tail -n 40 "$ERR" >&2
    exit 1
}

cd "$GAME"
rm -f console.txt
"$RUNNER" ./tolvanu.exe > "$OUT" 2> "$ERR" &
PID=$!
# Bounded waits only keep a broken program from hanging CI: a first start of wine takes long.
for _ in $(seq 1 240); do
    grep -q "Orvik started in" "$OUT" && break
    kill -0 "$PID" 2> /dev/null || break
    sleep 0.5
done
grep -q "Orvik started in" "$OUT" || { kill -KILL "$PID" 2> /dev/null || true; fail "no start-up line"; }

if [ "$WINDOWED" -eq 1 ]; then
    sleep 3
    kill -0 "$PID" 2> /dev/null || fail "ended on its own after its start-up"
    kill -KILL "$PID"
    wait "$PID" 2> /dev/null || true
    # The start-up lines only: up to "Orvik started in".
    LINES=("${LINES[@]:0:9}")
else
    kill -INT "$PID"
    for _ in $(seq 1 120); do
        kill -0 "$PID" 2> /dev/null || break
        sleep 0.5
    done
    if kill -0 "$PID" 2> /dev/null; then
        kill -KILL "$PID"
        fail "still running 60 seconds after SIGINT"
    fi
    STATUS=0
    wait "$PID" || STATUS=$?
    [ "$STATUS" -eq 0 ] || fail "exit status $STATUS after SIGINT"
fi

# Each line in order, other lines between; Windows ends lines in CR LF.
in_order() {
    local file=$1 line
    local text
    text=$(tr -d '\r' < "$file")
    for line in "${LINES[@]}"; do
        local rest=${text#*"$line"}
        [ "$rest" != "$text" ] || { echo "$line"; return 1; }
        text=$rest
    done
    return 0
}
missing=$(in_order "$OUT") || fail "standard output lacks, in order: $missing"
[ -f console.txt ] || fail "no console.txt"
missing=$(in_order console.txt) || fail "console.txt lacks, in order: $missing"
if [ "$WINDOWED" -eq 1 ]; then
    echo "windows-run-check: start-up lines in order, the title ran for 3 s"
else
    echo "windows-run-check: start-up and close lines in order, exit status 0"
fi
