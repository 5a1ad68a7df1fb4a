#!/bin/bash
# Builds the game's libraries for Windows from Debian's source packages:
#   tools/windows-deps.sh i686|x86_64
# The DLLs, import libraries, headers and pkg-config files go to a folder of a cache
# outside the repository (TOLVANU_WINDOWS_CACHE, else ~/.cache/tolvanu-windows), one
# per architecture and set of versions; a folder that is already complete is reused.
# The folder's path is the one line this prints on standard output; the steps are
# told on standard error, and a failing step names itself and shows its log's end.
set -euo pipefail

ARCH=${1:-}
case "$ARCH" in
    i686 | x86_64) ;;
    *) echo "usage: $0 i686|x86_64" >&2; exit 2 ;;
esac
TOOLS=$(cd "$(dirname "$0")" && pwd)
SOURCE_ROOT=$(dirname "$TOOLS")
CACHE=${TOLVANU_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvanu-windows}
TRIPLE=$ARCH-w64-mingw32
JOBS=${JOBS:-$(nproc)}

# Source package, version, and how it is taken: "patched" with Debian's patches,
# "plain" without them (lua5.1's rewrite its makefile for libtool, and the makefile's
# own DLL target is the one wanted), "tarball" as the upstream tarball alone, where
# the mirror serves no more (bookworm's openal-soft 1:1.19.1-2 is gone, and so are
# the .dsc and Debian files of trixie's, which is taken instead).
PACKAGES=(
    "libsdl2 2.26.5+dfsg-1 patched"
    "freetype 2.12.1+dfsg-5+deb12u4 patched"
    "libsdl2-ttf 2.20.1+dfsg-2 patched"
    "libogg 1.3.5-3 patched"
    "libvorbis 1.3.7-1 patched"
    "lua5.1 5.1.5-9 plain"
    "openal-soft 1:1.24.2-1 tarball"
)
# Only the 64-bit build has tests.
[ "$ARCH" = x86_64 ] && PACKAGES+=("googletest 1.12.1-0.2 patched")
# Raise when the way a library is built changes, so that old folders are not reused.
RECIPE=4
if [ "$ARCH" = i686 ]; then
    # Never x87: Lua 5.1's lua_number2int rounds there, and excess precision shifts floats.
    ARCH_FLAGS="-msse2 -mfpmath=sse"
else
    ARCH_FLAGS=""
fi

step() { echo "[windows-deps $ARCH] $*" >&2; }
fail() { echo "[windows-deps $ARCH] FAILED: $*" >&2; exit 1; }

KEY=$(printf '%s\n' "$RECIPE" "$ARCH_FLAGS" "${PACKAGES[@]}" | sha256sum | cut -c1-16)
PREFIX=$CACHE/$ARCH-$KEY
if [ -f "$PREFIX/.complete" ]; then
    step "reusing $PREFIX"
    echo "$PREFIX"
    exit 0
fi

for tool in "$TRIPLE-gcc-posix" "$TRIPLE-g++-posix" "$TRIPLE-windres" cmake ninja make pkg-config dpkg-source apt-get; do
    command -v "$tool" > /dev/null || fail "missing $tool (mingw-w64, cmake, ninja-build, make, pkg-config and dpkg-dev)"
done

# A private apt configuration that only knows the source indexes: the system's own
# lists and sources stay as they are.
APT_DIR=$CACHE/apt
mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$APT_DIR/parts.d" "$APT_DIR/prefs.d"
KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg
{
    for suite in bookworm trixie; do
        echo "deb-src [signed-by=$KEYRING] http://deb.debian.org/debian $suite main"
    done
    echo "deb-src [signed-by=$KEYRING] http://deb.debian.org/debian-security bookworm-security main"
} > "$APT_DIR/sources.list"
# A mirror's passing failure is tried again before the run fails on it.
APT=(apt-get -q -o "Dir::Etc::SourceList=$APT_DIR/sources.list" -o "Dir::Etc::SourceParts=$APT_DIR/parts.d"
     -o "Dir::Etc::PreferencesParts=$APT_DIR/prefs.d" -o "Dir::State::Lists=$APT_DIR/lists"
     -o "Dir::Cache=$APT_DIR/cache" -o "APT::Get::List-Cleanup=0" -o "Acquire::Retries=5")

# An interrupted run goes on where it stopped: each library that was installed into
# the folder under construction leaves a mark in the work folder.
WORK=$CACHE/work-$ARCH-$KEY
mkdir -p "$WORK" "$CACHE/sources" "$PREFIX.partial"
STAGE=$PREFIX.partial
LOGS=$WORK/logs
mkdir -p "$LOGS"

# Runs a command with its output in the package's log; on failure shows the log's end.
run() {
    local name=$1
    shift
    if ! "$@" >> "$LOGS/$name.log" 2>&1; then
        tail -n 40 "$LOGS/$name.log" >&2
        fail "$name: '$*' (whole log: $LOGS/$name.log)"
    fi
}

# Both architectures may be built side by side: the indexes and downloads are theirs
# in turn.
exec 9> "$APT_DIR/.lock"
flock 9
step "reading the source indexes"
: > "$LOGS/apt.log"
run apt "${APT[@]}" update
# apt-get update ends well even when an index could not be fetched; the packages would
# then seem missing from it.
if grep -E "^(W|E): (Failed to fetch|Some index files failed)" "$LOGS/apt.log" >&2; then
    fail "the source indexes could not all be fetched from deb.debian.org (whole log: $LOGS/apt.log)"
fi

# Downloads one pinned source package into the shared download folder and checks each
# file against the SHA-256 that the signed Sources index gives for it.
fetch() {
    local package=$1 version=$2 how=$3 uris
    local only=()
    [ "$how" = tarball ] && only=(--tar-only)
    uris=$("${APT[@]}" "${only[@]}" --print-uris source "$package=$version" 2> "$LOGS/$package.uris") ||
        { cat "$LOGS/$package.uris" >&2; fail "$package $version is not in the source indexes"; }
    grep -q "^'" <<< "$uris" || fail "$package $version: no files listed"
    (cd "$CACHE/sources" && run "$package" "${APT[@]}" "${only[@]}" source --download-only "$package=$version")
    while read -r _ file _ hash; do
        [ "${hash%%:*}" = SHA256 ] || fail "$package: the index gives no SHA-256 for $file"
        echo "${hash#SHA256:}  $CACHE/sources/$file" | sha256sum --check --quiet - >&2 ||
            fail "$package: $file does not match the Sources index"
    done < <(grep "^'" <<< "$uris")
}

# Unpacks a checked package into the work folder under the package's name.
unpack() {
    local package=$1 version=$2 how=$3 upstream=${2#*:}
    upstream=${upstream%-*}
    if [ "$how" = tarball ]; then
        mkdir -p "$WORK/$package"
        run "$package" tar -xf "$CACHE/sources/${package}_$upstream.orig.tar."* -C "$WORK/$package" \
            --strip-components=1
        return
    fi
    local options=(--no-check)
    [ "$how" = plain ] && options+=(--skip-patches)
    run "$package" dpkg-source "${options[@]}" -x "$CACHE/sources/${package}_${version#*:}.dsc" "$WORK/$package"
}

built() { [ -f "$WORK/.built-$1" ]; }

for entry in "${PACKAGES[@]}"; do
    read -r package version how <<< "$entry"
    built "$package" && continue
    rm -rf "${WORK:?}/$package"
    step "fetching $package $version"
    fetch "$package" "$version" "$how"
    unpack "$package" "$version" "$how"
done
flock -u 9

export PKG_CONFIG_LIBDIR=$STAGE/lib/pkgconfig PKG_CONFIG_PATH=
CC=$TRIPLE-gcc-posix
CXX=$TRIPLE-g++-posix
# At -O2, as Debian builds them (CMake's Release alone would be -O3). Ninja: CMake's own
# checks at configure time, a good part of a library's build, are each a small build.
CMAKE_COMMON=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$SOURCE_ROOT/cmake/mingw-$ARCH.cmake"
              -DTOLVANU_WINDOWS_DEPS="$STAGE" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$STAGE"
              -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
              -DBUILD_SHARED_LIBS=ON)

cmake_package() {
    local package=$1
    shift
    built "$package" && return
    step "building $package"
    run "$package" cmake -S "$WORK/$package" -B "$WORK/$package/build-win" "${CMAKE_COMMON[@]}" "$@"
    run "$package" cmake --build "$WORK/$package/build-win" -j "$JOBS"
    run "$package" cmake --install "$WORK/$package/build-win"
    touch "$WORK/.built-$package"
}

# Compiles C files side by side and links them into one DLL and its import library:
#   c_dll package dll implib "flags" source... [-- library...]
# Every global function is exported, as libtool's build of the library does.
c_dll() {
    local package=$1 dll=$2 implib=$3 flags=$4
    shift 4
    local sources=() libraries=() objects=() source
    while [ $# -gt 0 ] && [ "$1" != -- ]; do sources+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    libraries=("$@")
    local out=$WORK/$package/objects-${dll%.dll}
    mkdir -p "$out"
    for source in "${sources[@]}"; do objects+=("$out/$(basename "${source%.c}").o"); done
    printf '%s\n' "${sources[@]}" |
        run "$package" xargs -P "$JOBS" -I{} sh -c '$0 -c $1 -o "$2/$(basename "${3%.c}").o" "$3"' \
            "$CC" "-O2 $ARCH_FLAGS $flags" "$out" {}
    run "$package" "$CC" -shared -o "$STAGE/bin/$dll" "${objects[@]}" -Wl,--out-implib,"$STAGE/lib/$implib" \
        -L"$STAGE/lib" "${libraries[@]}"
}

# The pkg-config file of a library built by c_dll: pc_file name version requires libs
pc_file() {
    cat > "$STAGE/lib/pkgconfig/$1.pc" << EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 for Windows
Version: $2
Requires.private: $3
Libs: -L\${libdir} $4
Cflags: -I\${includedir}
EOF
}

mkdir -p "$STAGE/bin" "$STAGE/lib/pkgconfig" "$STAGE/include"
# SDL with what the game uses (video and rendering, events, joystick and haptic, audio,
# timers, files, threads) and the dummy drivers that the tests under wine start with.
cmake_package libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
    -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF -DSDL_VIRTUAL_JOYSTICK=OFF
cmake_package freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_package libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# libogg and libvorbis compiled directly, under the DLL names of their libtool builds:
# their configure scripts are a minute of one core each, and under CMake their .def
# files give the DLL a wrong name or break its link.
if ! built libogg; then
    step "building libogg"
    OGG=$WORK/libogg
    sed -e 's/@INCLUDE_INTTYPES_H@/1/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/1/' \
        -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
        -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' \
        "$OGG/include/ogg/config_types.h.in" > "$OGG/include/ogg/config_types.h"
    c_dll libogg libogg-0.dll libogg.dll.a "-I$OGG/include" "$OGG/src/bitwise.c" "$OGG/src/framing.c"
    mkdir -p "$STAGE/include/ogg"
    cp "$OGG/include/ogg/ogg.h" "$OGG/include/ogg/os_types.h" "$OGG/include/ogg/config_types.h" "$STAGE/include/ogg/"
    pc_file ogg 1.3.5 "" -logg
    touch "$WORK/.built-libogg"
fi
if ! built libvorbis; then
    step "building libvorbis"
    VORBIS=$WORK/libvorbis/lib
    VORBIS_FLAGS="-I$WORK/libvorbis/include -I$VORBIS -I$STAGE/include"
    c_dll libvorbis libvorbis-0.dll libvorbis.dll.a "$VORBIS_FLAGS" \
        "$VORBIS"/{mdct,smallft,block,envelope,window,lsp,lpc,analysis,synthesis,psy,info,floor1,floor0,res0,mapping0,registry,codebook,sharedbook,lookup,bitrate}.c \
        -- -logg
    c_dll libvorbis libvorbisfile-3.dll libvorbisfile.dll.a "$VORBIS_FLAGS" "$VORBIS/vorbisfile.c" -- -lvorbis -logg
    c_dll libvorbis libvorbisenc-2.dll libvorbisenc.dll.a "$VORBIS_FLAGS" "$VORBIS/vorbisenc.c" -- -lvorbis -logg
    mkdir -p "$STAGE/include/vorbis"
    cp "$WORK/libvorbis/include/vorbis/"*.h "$STAGE/include/vorbis/"
    pc_file vorbis 1.3.7 ogg -lvorbis
    pc_file vorbisfile 1.3.7 vorbis -lvorbisfile
    pc_file vorbisenc 1.3.7 vorbis -lvorbisenc
    touch "$WORK/.built-libvorbis"
fi

# OpenAL Soft with Windows' own backends alone (and its null device, for the tests).
cmake_package openal-soft -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF -DALSOFT_NO_CONFIG_UTIL=ON \
    -DALSOFT_INSTALL_CONFIG=OFF -DALSOFT_INSTALL_HRTF_DATA=OFF -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF -DALSOFT_EAX=OFF \
    -DALSOFT_UPDATE_BUILD_VERSION=OFF -DALSOFT_BACKEND_WAVE=OFF -DALSOFT_BACKEND_SDL2=OFF \
    -DALSOFT_BACKEND_PORTAUDIO=OFF -DALSOFT_BACKEND_JACK=OFF -DALSOFT_BACKEND_PIPEWIRE=OFF
# The tests link GoogleTest statically, as Debian's libgtest-dev does.
[ "$ARCH" = x86_64 ] && cmake_package googletest -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=OFF -Dgtest_force_shared_crt=ON

# Lua 5.1 by its own makefile's DLL recipe: LUA_BUILD_AS_DLL exports the API, and the
# linker writes the import library beside it. Debian's pkg-config file is Linux's, so
# one is written.
LUA=$WORK/lua5.1
built lua5.1 || step "building lua5.1"
built lua5.1 || run lua5.1 make -C "$LUA/src" -j "$JOBS" CC="$CC" "CFLAGS=-O2 -Wall $ARCH_FLAGS -DLUA_BUILD_AS_DLL" \
    "AR=$CC -shared -Wl,--out-implib,liblua5.1.dll.a -o" RANLIB=true LUA_A=lua51.dll lua51.dll
mkdir -p "$STAGE/bin" "$STAGE/lib/pkgconfig" "$STAGE/include/lua5.1"
cp "$LUA/src/lua51.dll" "$STAGE/bin/"
cp "$LUA/src/liblua5.1.dll.a" "$STAGE/lib/"
cp "$LUA/src/lua.h" "$LUA/src/luaconf.h" "$LUA/src/lualib.h" "$LUA/src/lauxlib.h" "$LUA/etc/lua.hpp" \
    "$STAGE/include/lua5.1/"
cat > "$STAGE/lib/pkgconfig/lua5.1.pc" << EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: Lua
Description: Lua 5.1 as a DLL
Version: 5.1.5
Libs: -L\${libdir} -llua5.1
Cflags: -I\${includedir}/lua5.1 -DLUA_BUILD_AS_DLL
EOF
touch "$WORK/.built-lua5.1"

# The folder was built under another name: its pkg-config and CMake files name that
# one, so they are made to name the final folder before it takes its place.
grep -rlF "$STAGE" "$STAGE/lib" "$STAGE/bin" 2> /dev/null | while read -r file; do
    case "$file" in *.dll | *.a | *.exe) continue ;; esac
    sed -i "s|$STAGE|$PREFIX|g" "$file"
done
for dll in SDL2.dll SDL2_ttf.dll libfreetype.dll libogg-0.dll libvorbis-0.dll libvorbisfile-3.dll OpenAL32.dll lua51.dll; do
    [ -f "$STAGE/bin/$dll" ] || fail "the build made no $dll"
done
touch "$STAGE/.complete"
rm -rf "$PREFIX"
mv "$STAGE" "$PREFIX"
rm -rf "$WORK"
step "built $PREFIX"
echo "$PREFIX"
