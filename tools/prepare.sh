#!/bin/bash
# Shared by play.sh and test.sh: install what is missing, configure and build.
# BUILD_DIR picks the build folder; CMAKE_ARGS are passed to the configure step;
# BUILD_TARGETS, when set, are all that is built.
set -euo pipefail

PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libopenal-dev
          libvorbis-dev liblua5.1-0-dev libstb-dev fonts-dejavu-core libgtest-dev
          libbenchmark-dev)

# One question to dpkg for all of them: a start of the game should not wait on a dozen.
installed=" $(dpkg-query -W -f='${Package}=${db:Status-Status} ' "${PACKAGES[@]}" 2>/dev/null || true)"
missing=()
for package in "${PACKAGES[@]}"; do
    [[ "$installed" == *" $package=installed "* ]] || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

BUILD_DIR="${BUILD_DIR:-build}"
# Configure only a new build folder, or one last configured with other arguments: the
# build itself reruns cmake when a CMake file changed.
CONFIGURED="$BUILD_DIR/prepare-arguments.txt"
ARGUMENTS="${CMAKE_GENERATOR:-} ${CMAKE_ARGS:-}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ] || [ "$(cat "$CONFIGURED" 2>/dev/null)" != "$ARGUMENTS" ]; then
    rm -f "$CONFIGURED"
    # shellcheck disable=SC2086
    cmake -S . -B "$BUILD_DIR" ${CMAKE_ARGS:-}
    printf '%s\n' "$ARGUMENTS" > "$CONFIGURED"
fi
# From inside the build folder, so that the compilers see the folder by the name it was
# reached by (.ci/run reaches every clone by one name, for the compiler cache).
cd "$BUILD_DIR"
# shellcheck disable=SC2086
cmake --build . -j "$(nproc)" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
