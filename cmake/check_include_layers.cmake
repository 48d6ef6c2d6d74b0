# Fails when an #include "folder/..." runs against the layer order: a file may
# include its own folder and folders of lower layers only, never a folder of
# its own layer or of a higher one.
#   cmake -DSOURCE_DIR=<tree> "-DLAYERS=base|audio input raster|..." -P check_include_layers.cmake
# LAYERS lists the layers bottom to top, "|" between layers and spaces between
# the folders of one layer. Every top-level folder of the tree that holds
# C or C++ files must be in a layer (build directories and dot-folders aside).
# Includes without a folder part (generated headers, neighbours found next to
# the including file) are not edges of the folder graph.
cmake_minimum_required(VERSION 3.18)

string(REPLACE "|" ";" layer_list "${LAYERS}")
set(level 0)
set(known_folders)
foreach(layer ${layer_list})
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder ${folders})
    set(level_of_${folder} ${level})
    list(APPEND known_folders ${folder})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

set(violations)
file(GLOB top_entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder ${top_entries})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder} OR folder MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.c)
  if(NOT sources)
    continue()
  endif()
  if(NOT folder IN_LIST known_folders)
    list(APPEND violations "${folder}/ holds sources but is in no layer")
    continue()
  endif()
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${include_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(NOT included MATCHES "^([^/]+)/")
        continue()
      endif()
      set(target ${CMAKE_MATCH_1})
      if(target STREQUAL folder)
        continue()
      endif()
      if(NOT target IN_LIST known_folders)
        if(IS_DIRECTORY ${SOURCE_DIR}/${target})
          list(APPEND violations "${source} includes ${included}: ${target}/ is in no layer")
        endif()
      elseif(NOT level_of_${target} LESS level_of_${folder})
        list(APPEND violations "${source} includes ${included}: ${target}/ is not below ${folder}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes against the layer order:\n  ${text}")
endif()
message(STATUS "every include runs down the layer order")
