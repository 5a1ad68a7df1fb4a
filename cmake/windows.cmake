# Windows builds (MinGW-w64 cross builds, see cmake/mingw-*.cmake): SDL's entry shim
# for the program alone, the tests under wine, and the game folder with its DLLs.

# SDL's pkg-config flags rename main, add the WinMain shim and make a GUI program. The
# tests and tools are console programs with their own main: only tolvanu takes them.
foreach(property INTERFACE_COMPILE_OPTIONS INTERFACE_LINK_OPTIONS INTERFACE_LINK_LIBRARIES)
  get_target_property(values PkgConfig::SDL2 ${property})
  if(values)
    list(FILTER values EXCLUDE REGEX "^(-Dmain=SDL_main|-mwindows)$|(^|/)(lib)?(SDL2main|mingw32)(\\.a)?$")
    set_property(TARGET PkgConfig::SDL2 PROPERTY ${property} ${values})
  endif()
endforeach()
target_compile_definitions(tolvanu PRIVATE main=SDL_main)
target_link_directories(tolvanu PRIVATE ${SDL2_LIBRARY_DIRS})
# In this order: mingw32's entry calls SDL2main's, which calls SDL2.
target_link_libraries(tolvanu PRIVATE mingw32 SDL2main SDL2)
# The 32-bit game is a windowed program; the 64-bit one stays a console program, so
# that CI sees its output and can stop it with a signal.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  target_link_options(tolvanu PRIVATE -mwindows)
else()
  target_link_options(tolvanu PRIVATE -mconsole)
endif()

# The compiler's own runtime DLLs, which every program and library here imports.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(TOLVANU_RUNTIME_DLLS libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
else()
  set(TOLVANU_RUNTIME_DLLS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
endif()
foreach(dll IN LISTS TOLVANU_RUNTIME_DLLS)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "The compiler does not know where ${dll} is")
  endif()
  set(TOLVANU_RUNTIME_${dll} ${found})
endforeach()

# The tests run under wine64, in a wine prefix of this build folder. Their DLLs come
# from the game folder, which every test depends on, and then the libraries' folder
# (libvorbisenc, which the game does not ship): the game folder holds stripped copies,
# as the compiler's own libstdc++ carries 20 MB of debug information that wine reads
# into every test process (a tenth of a second each). The 32-bit game folder runs under
# the 32-bit wine (Debian's wine32), when it is there, in the prefix TOLVANU_WINE_PREFIX
# names (a 64-bit prefix runs both).
set(TOLVANU_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The wine prefix that wine-run uses")
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  find_program(TOLVANU_WINE wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
elseif(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  find_program(TOLVANU_WINE wine PATHS /usr/lib/wine NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endif()
if(TOLVANU_WINE)
  find_program(TOLVANU_WINESERVER wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(wine_path)
  foreach(folder IN ITEMS ${TOLVANU_GAME_DIR} ${TOLVANU_WINDOWS_DEPS}/bin)
    string(REPLACE "/" "\\\\" folder "Z:${folder}")
    list(APPEND wine_path "${folder}")
  endforeach()
  list(JOIN wine_path "\\;" TOLVANU_WINE_PATH)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()

# The game folder gets the DLLs beside tolvanu.exe; the program and the DLLs are
# stripped. windows_zip checks that every DLL that anything there imports is in the
# folder or part of Windows, and zips the folder as tolvanu/.
function(tolvanu_windows_game_folder)
  set(dlls SDL2.dll SDL2_ttf.dll libfreetype.dll OpenAL32.dll libogg-0.dll libvorbis-0.dll libvorbisfile-3.dll
           lua51.dll)
  set(sources)
  foreach(dll IN LISTS dlls)
    list(APPEND sources ${TOLVANU_WINDOWS_DEPS}/bin/${dll})
  endforeach()
  foreach(dll IN LISTS TOLVANU_RUNTIME_DLLS)
    list(APPEND sources ${TOLVANU_RUNTIME_${dll}})
  endforeach()
  set(strip ${TOLVANU_MINGW_TRIPLE}-strip)
  set(copies)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME)
    add_custom_command(
      OUTPUT ${TOLVANU_GAME_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TOLVANU_GAME_DIR}/${name}
      COMMAND ${strip} --strip-unneeded ${TOLVANU_GAME_DIR}/${name}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND copies ${TOLVANU_GAME_DIR}/${name})
  endforeach()
  add_custom_target(windows_dlls DEPENDS ${copies})
  add_dependencies(game_folder windows_dlls)
  add_custom_command(TARGET tolvanu POST_BUILD COMMAND ${strip} $<TARGET_FILE:tolvanu> VERBATIM)

  set(zip ${CMAKE_BINARY_DIR}/tolvanu-windows-${CMAKE_SYSTEM_PROCESSOR}.zip)
  add_custom_target(windows_zip
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${TOLVANU_GAME_DIR} -DOBJDUMP=${TOLVANU_MINGW_TRIPLE}-objdump
            -DSTAGE=${CMAKE_BINARY_DIR}/zip -DZIP=${zip} -P ${CMAKE_SOURCE_DIR}/cmake/windowszip.cmake
    DEPENDS game_folder
    COMMENT "Checking the game folder's DLLs and zipping it into ${zip}"
    VERBATIM)
endfunction()
