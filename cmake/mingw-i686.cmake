# Cross build for i686 Windows with Debian's MinGW-w64; tools/windows-deps.sh builds
# the libraries.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOLVANU_MINGW_TRIPLE i686-w64-mingw32)
# 32-bit code must not use the x87 unit: Lua 5.1 rounds instead of truncating there,
# and its excess precision shifts float results.
set(TOLVANU_MINGW_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
