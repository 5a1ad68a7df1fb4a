# Lays out the runnable game folder: the program, its archives, scripts and fonts.
set(DEJAVU_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${DEJAVU_FONT})
  message(FATAL_ERROR "Missing ${DEJAVU_FONT}: install fonts-dejavu-core")
endif()

set(STAGE_DIR ${CMAKE_BINARY_DIR}/stage)

# Packs content/<name>/ (plus extra files) into an archive with the krat tool.
function(tolvanu_archive name output)
  cmake_parse_arguments(ARG "" "" "EXTRA" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/${name}/*)
  set(stage ${STAGE_DIR}/${name})
  set(copy_extra)
  foreach(pair IN LISTS ARG_EXTRA)
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 source)
    list(GET parts 1 entry)
    list(APPEND copy_extra COMMAND ${CMAKE_COMMAND} -E copy ${source} ${stage}/${entry})
    list(APPEND sources ${source})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/content/${name} ${stage}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${stage}/.keep
    ${copy_extra}
    COMMAND $<TARGET_FILE:krat> pack ${output} ${stage}
    DEPENDS krat ${sources}
    COMMENT "Packing ${output}"
    VERBATIM)
endfunction()

file(MAKE_DIRECTORY ${TOLVANU_GAME_DIR}/engine ${TOLVANU_GAME_DIR}/saves)
tolvanu_archive(engine ${TOLVANU_GAME_DIR}/engine/enginedata.krat EXTRA ${DEJAVU_FONT}=default.ttf)
tolvanu_archive(ui ${TOLVANU_GAME_DIR}/engine/ui.krat)

add_custom_command(
  OUTPUT ${TOLVANU_GAME_DIR}/lua/main.lua
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/content/lua/main.lua ${TOLVANU_GAME_DIR}/lua/main.lua
  DEPENDS ${CMAKE_SOURCE_DIR}/content/lua/main.lua
  VERBATIM)
add_custom_command(
  OUTPUT ${TOLVANU_GAME_DIR}/data/ui-font.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${DEJAVU_FONT} ${TOLVANU_GAME_DIR}/data/ui-font.ttf
  DEPENDS ${DEJAVU_FONT}
  VERBATIM)

add_custom_target(game_folder ALL DEPENDS
  tolvanu
  ${TOLVANU_GAME_DIR}/engine/enginedata.krat
  ${TOLVANU_GAME_DIR}/engine/ui.krat
  ${TOLVANU_GAME_DIR}/lua/main.lua
  ${TOLVANU_GAME_DIR}/data/ui-font.ttf)
