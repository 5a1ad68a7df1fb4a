#!/bin/bash
# Shared by play.sh and test.sh: install what is missing, configure and build.
# BUILD_DIR picks the build folder; CMAKE_ARGS are passed to the configure step;
# BUILD_TARGETS, when set, are all that is built.
set -euo pipefail

PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libopenal-dev
          libvorbis-dev liblua5.1-0-dev libstb-dev fonts-dejavu-core libgtest-dev
          libbenchmark-dev)

missing=()
for package in "${PACKAGES[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

BUILD_DIR="${BUILD_DIR:-build}"
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" ${CMAKE_ARGS:-}
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" -j "$(nproc)" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
