# Cross build for i686 Windows with Debian's MinGW-w64 (the -posix compilers: the
# default ones lack std::mutex). tools/windows-deps.sh builds the libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOLVANU_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TOLVANU_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVANU_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLVANU_MINGW_TRIPLE}-windres)
# 32-bit code must not use the x87 unit: Lua 5.1 rounds instead of truncating there,
# and its excess precision shifts float results.
set(TOLVANU_MINGW_FLAGS "-msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "${TOLVANU_MINGW_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TOLVANU_MINGW_FLAGS}")
# The libraries come from TOLVANU_WINDOWS_DEPS, the folder tools/windows-deps.sh
# prints, and never from the host.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOLVANU_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${TOLVANU_MINGW_TRIPLE} ${TOLVANU_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH ${TOLVANU_WINDOWS_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} "${TOLVANU_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
