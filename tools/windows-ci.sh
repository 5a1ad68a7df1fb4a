#!/bin/bash
# CI's Windows stage, run by .ci/run after the Linux builds:
#   tools/windows-ci.sh [host build folder, default build]
# Builds the libraries for both Windows architectures (cached, tools/windows-deps.sh),
# builds the 64-bit game and the platform's tests and runs them under wine64, starts that game
# folder's program under wine and stops it with SIGINT, then builds the 32-bit game
# folder that ships, zips it into build-win32/tolvanu-windows-i686.zip and starts and
# stops it too, under the 32-bit wine (Debian's wine32:i386) in the same prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
HOST_BUILD=$(cd "${1:-build}" && pwd)
JOBS=$(nproc)
WIN64=$ROOT/build-win64
WIN32=$ROOT/build-win32
mkdir -p "$WIN64" "$WIN32"

STEP="starting"
step() {
    STEP=$1
    echo "=== Windows: $STEP ($(date -u +%H:%M:%S))"
}
WINE_PREFIX=$WIN64/wineprefix
DEPS32_JOB=""
# Whatever the stage ends with, what it started goes too: the i686 libraries' build
# and the wine server of its prefix.
finish() {
    local status=$1
    [ -n "$DEPS32_JOB" ] && kill "$DEPS32_JOB" 2> /dev/null
    [ -d "$WINE_PREFIX" ] && WINEPREFIX=$WINE_PREFIX /usr/lib/wine/wineserver -k 2> /dev/null
    [ "$status" -ne 0 ] && echo "=== Windows stage FAILED at: $STEP (status $status)" >&2
    return 0
}
trap 'finish $?' EXIT

step "installing the cross compilers and wine"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q -o Acquire::Retries=5 -o DPkg::Lock::Timeout=600 g++-mingw-w64-i686-posix \
    g++-mingw-w64-x86-64-posix binutils-mingw-w64 wine64 dpkg-dev make > /dev/null
# The 32-bit wine needs the i386 architecture; few packages, without their recommends.
if ! dpkg -s wine32:i386 > /dev/null 2>&1; then
    $SUDO dpkg --add-architecture i386
    $SUDO apt-get update -q -o Acquire::Retries=5 -o DPkg::Lock::Timeout=600 > /dev/null
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends -o Acquire::Retries=5 \
        -o DPkg::Lock::Timeout=600 wine32:i386 > /dev/null
fi

# Side by side: much of a library's build is a configure script on one core. The i686
# libraries go on building beside the x86_64 game; the tests wait for them.
step "the libraries for x86_64 and i686"
DEPS32_FILE=$(mktemp)
tools/windows-deps.sh i686 > "$DEPS32_FILE" &
DEPS32_JOB=$!
DEPS64=$(tools/windows-deps.sh x86_64)

# No debug information, which a stripped game folder drops anyway; through the compiler
# cache when there is one. The 64-bit build only runs the platform's tests and starts
# the game, so it is not optimised (half the compile time); the 32-bit game folder that
# ships is built at -O2, with the warnings that only the optimiser finds.
RELEASE_O0=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O0 -DCMAKE_C_FLAGS_RELEASE=-O0)
RELEASE_O2=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DCMAKE_C_FLAGS_RELEASE=-O2)
if command -v ccache > /dev/null; then
    RELEASE_O0+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    RELEASE_O2+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

step "configuring the x86_64 build"
cmake -S . -B "$WIN64" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DTOLVANU_WINDOWS_DEPS="$DEPS64" \
    -DTOLVANU_HOST_BUILD="$HOST_BUILD" -DTOLVANU_WERROR=ON -DTOLVANU_BENCH=OFF "${RELEASE_O0[@]}" \
    > "$WIN64/configure.log" ||
    { cat "$WIN64/configure.log"; exit 1; }
step "building the x86_64 game and the platform's tests"
(cd "$WIN64" && cmake --build . -j "$JOBS")

step "the libraries for i686"
wait "$DEPS32_JOB"
DEPS32_JOB=""
DEPS32=$(cat "$DEPS32_FILE")
rm -f "$DEPS32_FILE"

# One wine server and its services for the whole run, started before the tests: the
# first programs of a prefix that start together may race to start them, and hang.
step "starting wine for the tests"
# A server still running (the build's own, or one left behind) goes first.
WINEPREFIX=$WINE_PREFIX /usr/lib/wine/wineserver -k 2> /dev/null || true
WINEPREFIX=$WINE_PREFIX /usr/lib/wine/wineserver -w
WINEPREFIX=$WINE_PREFIX /usr/lib/wine/wineserver -p
# Wine closes its desktop a second after the last program on it ends, and a program
# that starts just then gets the desktop's window as it goes: SDL's hidden window fails
# ("Unable to create Helper Window: Invalid window handle"). A console that waits on a
# pipe this script holds keeps the desktop open for the whole run; it ends with the script.
rm -f "$WIN64/desktop-keeper"
mkfifo "$WIN64/desktop-keeper"
"$WIN64/wine-run" cmd /c pause < "$WIN64/desktop-keeper" > /dev/null 2>&1 &
exec 8> "$WIN64/desktop-keeper"
rm -f "$WIN64/desktop-keeper"
"$WIN64/wine-run" cmd /c exit

step "running the x86_64 tests under wine64"
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# Two per core: a test under wine waits on the wine server for much of its start. A
# failed case runs once more: now and then wine's loader ends a test with an error
# status in a tenth of a second, before the test's main prints its first line, which
# no program gets to do in less than a third; a case that fails twice fails the stage.
ctest --test-dir "$WIN64" --output-on-failure -j "$((2 * JOBS))" --repeat until-pass:2

step "starting the x86_64 game under wine64 and stopping it with SIGINT"
tools/windows-run-check.sh "$WIN64/wine-run" "$WIN64/game"

step "configuring the i686 build"
cmake -S . -B "$WIN32" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DTOLVANU_WINDOWS_DEPS="$DEPS32" \
    -DTOLVANU_HOST_BUILD="$HOST_BUILD" -DTOLVANU_WERROR=ON -DTOLVANU_TESTS=OFF -DTOLVANU_BENCH=OFF \
    -DTOLVANU_WINE_PREFIX="$WINE_PREFIX" "${RELEASE_O2[@]}" > "$WIN32/configure.log" ||
    { cat "$WIN32/configure.log"; exit 1; }
step "building the i686 game folder and its zip"
(cd "$WIN32" && cmake --build . -j "$JOBS" --target windows_zip)
ls -l "$WIN32"/tolvanu-windows-i686.zip

step "starting the shipped i686 game under the 32-bit wine"
[ -x "$WIN32/wine-run" ] || { echo "no 32-bit wine (wine32:i386) to start the i686 game with" >&2; exit 1; }
# A kernel built without 32-bit program support cannot start the 32-bit wine at all: its
# loader fails with an exec format error (status 126). There the zip is built and its DLLs
# checked, and the start is said to be skipped; any other failure fails the stage.
loader32=0
/lib/ld-linux.so.2 --version > /dev/null 2>&1 || loader32=$?
if [ "$loader32" -eq 126 ]; then
    echo "=== Windows: this machine's kernel runs no 32-bit programs: the i686 game's start under wine is skipped"
else
    tools/windows-run-check.sh --windowed "$WIN32/wine-run" "$WIN32/game"
fi
step "done"
