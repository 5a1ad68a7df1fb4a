# Cross build for x86_64 Windows with Debian's MinGW-w64; tools/windows-deps.sh builds
# the libraries.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOLVANU_MINGW_TRIPLE x86_64-w64-mingw32)
set(TOLVANU_MINGW_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
