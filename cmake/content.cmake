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

# Pixel art written as text: content/<archive>/NAME.png.txt becomes NAME.png under
# build/content/<archive>/, where the archive packing and the tests take it from.
set(TOLVANU_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
function(tolvanu_pixel_art archive outputs)
  file(GLOB_RECURSE grids CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/${archive}/*.png.txt)
  set(made)
  foreach(grid IN LISTS grids)
    file(RELATIVE_PATH entry ${CMAKE_SOURCE_DIR}/content/${archive} ${grid})
    string(REGEX REPLACE "\\.txt$" "" entry ${entry})
    set(png ${TOLVANU_CONTENT_DIR}/${archive}/${entry})
    get_filename_component(folder ${png} DIRECTORY)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND $<TARGET_FILE:pixelart> ${grid} ${png}
      DEPENDS pixelart ${grid}
      COMMENT "Drawing ${archive}/${entry}"
      VERBATIM)
    list(APPEND made ${png})
  endforeach()
  set(${outputs} ${made} PARENT_SCOPE)
endfunction()

tolvanu_pixel_art(data DATA_ART)
add_custom_target(content_art ALL DEPENDS ${DATA_ART})
add_dependencies(game_folder content_art)
