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

# The scripts are read from the game folder as files: content/lua/ is copied as it is.
file(GLOB_RECURSE lua_sources CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR}/content/lua
     ${CMAKE_SOURCE_DIR}/content/lua/*.lua)
list(SORT lua_sources)
set(lua_outputs)
foreach(script IN LISTS lua_sources)
  add_custom_command(
    OUTPUT ${TOLVANU_GAME_DIR}/lua/${script}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/content/lua/${script} ${TOLVANU_GAME_DIR}/lua/${script}
    DEPENDS ${CMAKE_SOURCE_DIR}/content/lua/${script}
    VERBATIM)
  list(APPEND lua_outputs ${TOLVANU_GAME_DIR}/lua/${script})
endforeach()
add_custom_command(
  OUTPUT ${TOLVANU_GAME_DIR}/data/ui-font.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${DEJAVU_FONT} ${TOLVANU_GAME_DIR}/data/ui-font.ttf
  DEPENDS ${DEJAVU_FONT}
  VERBATIM)

# The game's archives are built from content/<archive>/: each source is turned into
# its entry under build/content/<archive>/, where the packing and the tests take it
# from. Pixel art NAME.png.txt becomes NAME.png, a map NAME.ovm.txt NAME.ovm, a sound
# recipe NAME.wav.txt or NAME.ogg.txt NAME.wav or NAME.ogg; any other file is copied.
set(TOLVANU_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
function(tolvanu_game_archive archive output)
  set(source_root ${CMAKE_SOURCE_DIR}/content/${archive})
  set(built_root ${TOLVANU_CONTENT_DIR}/${archive})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${source_root} ${source_root}/*)
  list(SORT sources)
  set(made)
  set(entries)
  foreach(relative IN LISTS sources)
    set(source ${source_root}/${relative})
    get_filename_component(leaf ${relative} NAME)
    if(leaf STREQUAL ".keep")
      continue()
    endif()
    if(relative MATCHES "\\.(png|ovm|wav|ogg)\\.txt$")
      string(REGEX REPLACE "\\.txt$" "" entry ${relative})
    else()
      set(entry ${relative})
    endif()
    if(entry IN_LIST entries)
      message(FATAL_ERROR "content/${archive}/${relative}: another source makes ${entry} too")
    endif()
    set(built ${built_root}/${entry})
    if(CMAKE_CROSSCOMPILING AND relative MATCHES "\\.(png|ovm|wav|ogg)\\.txt$")
      # The entries are the same bytes on every platform: a cross build takes those its
      # host build made rather than making them again.
      set(host_built ${TOLVANU_HOST_BUILD}/content/${archive}/${entry})
      set(step ${CMAKE_COMMAND} -DSOURCE=${source} -DMADE=${host_built} -DOUTPUT=${built}
               -P ${CMAKE_SOURCE_DIR}/cmake/hostcontent.cmake)
      set(tool ${host_built})
    elseif(relative MATCHES "\\.png\\.txt$")
      set(step $<TARGET_FILE:pixelart> ${source} ${built})
      set(tool pixelart)
    elseif(relative MATCHES "\\.ovm\\.txt$")
      set(step $<TARGET_FILE:mkcontent> map ${source} ${built})
      set(tool mkcontent)
    elseif(relative MATCHES "\\.(wav|ogg)\\.txt$")
      set(step $<TARGET_FILE:mkcontent> sound ${source} ${built})
      set(tool mkcontent)
    else()
      set(step ${CMAKE_COMMAND} -E copy ${source} ${built})
      set(tool)
    endif()
    get_filename_component(folder ${built} DIRECTORY)
    add_custom_command(
      OUTPUT ${built}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${step}
      DEPENDS ${tool} ${source}
      COMMENT "Making ${archive}/${entry}"
      VERBATIM)
    list(APPEND made ${built})
    list(APPEND entries ${entry})
  endforeach()

  # Only what the sources make now is packed: an entry whose source went is removed
  # first. The list is rewritten only when it changes, so a configure repacks nothing.
  set(listing ${TOLVANU_CONTENT_DIR}/${archive}.entries)
  list(JOIN entries "\n" lines)
  file(CONFIGURE OUTPUT ${listing} CONTENT "${lines}\n" @ONLY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${built_root} -DENTRIES=${listing} -P ${CMAKE_SOURCE_DIR}/cmake/prunecontent.cmake
    COMMAND $<TARGET_FILE:krat> pack ${output} ${built_root}
    DEPENDS krat ${made} ${listing} ${CMAKE_SOURCE_DIR}/cmake/prunecontent.cmake
    COMMENT "Packing ${output}"
    VERBATIM)
endfunction()

tolvanu_game_archive(data ${TOLVANU_GAME_DIR}/data.krat)
tolvanu_game_archive(pallet ${TOLVANU_GAME_DIR}/pallet.krat)
tolvanu_game_archive(ui ${TOLVANU_GAME_DIR}/engine/ui.krat)

add_custom_target(game_folder ALL DEPENDS
  tolvanu
  ${TOLVANU_GAME_DIR}/engine/enginedata.krat
  ${TOLVANU_GAME_DIR}/engine/ui.krat
  ${TOLVANU_GAME_DIR}/data.krat
  ${TOLVANU_GAME_DIR}/pallet.krat
  ${lua_outputs}
  ${TOLVANU_GAME_DIR}/data/ui-font.ttf)
