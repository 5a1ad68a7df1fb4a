# Checks a Windows game folder and zips it (run by the windows_zip target):
#   cmake -DFOLDER=game -DOBJDUMP=objdump -DSTAGE=zip -DZIP=out.zip -P windowszip.cmake
# Every DLL that the program or a DLL of the folder imports must be in the folder or
# be one that Windows itself has; otherwise the game would not start on a player's PC.
# A script run by -P sets its own policies (IN_LIST needs them).
cmake_minimum_required(VERSION 3.25)
set(WINDOWS_DLLS
  advapi32 cfgmgr32 comdlg32 dinput8 dsound dxgi gdi32 hid imm32 kernel32 msvcrt ole32 oleaut32 setupapi
  shell32 shlwapi user32 uuid version winmm ws2_32 avrt)

file(GLOB programs LIST_DIRECTORIES false "${FOLDER}/*.exe" "${FOLDER}/*.dll")
if(NOT programs)
  message(FATAL_ERROR "${FOLDER} holds no program")
endif()
set(present)
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  string(TOLOWER "${name}" name)
  list(APPEND present "${name}")
endforeach()

set(missing)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${OBJDUMP} -p "${program}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" dll "${import}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    string(REGEX REPLACE "\\.dll$" "" base "${dll}")
    if(NOT dll IN_LIST present AND NOT base IN_LIST WINDOWS_DLLS)
      get_filename_component(name "${program}" NAME)
      list(APPEND missing "${name} imports ${dll}")
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n  " lines)
  message(FATAL_ERROR "DLLs missing from ${FOLDER}:\n  ${lines}")
endif()

# Zipped as tolvanu/, without what a run leaves behind.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(COPY "${FOLDER}/" DESTINATION "${STAGE}/tolvanu" PATTERN "console.txt" EXCLUDE PATTERN "conf.dat" EXCLUDE)
file(REMOVE_RECURSE "${STAGE}/tolvanu/saves")
file(MAKE_DIRECTORY "${STAGE}/tolvanu/saves")
file(REMOVE "${ZIP}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${ZIP}" --format=zip tolvanu WORKING_DIRECTORY "${STAGE}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Cannot write ${ZIP}")
endif()
message(STATUS "Wrote ${ZIP}")
