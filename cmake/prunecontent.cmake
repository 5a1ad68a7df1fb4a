# Removes every file below FOLDER that the list ENTRIES (one relative name a line)
# does not name, so that an archive packed from FOLDER holds what its sources make now.
#   cmake -DFOLDER=build/content/data -DENTRIES=build/content/data.entries -P prunecontent.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${ENTRIES} keep)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
foreach(name IN LISTS found)
  if(NOT name IN_LIST keep)
    message(STATUS "No source makes ${name} any more: removed")
    file(REMOVE ${FOLDER}/${name})
  endif()
endforeach()
