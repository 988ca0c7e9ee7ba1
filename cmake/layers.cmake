# The layers of the source tree, read from cmake/layers.txt. Every folder's libraries compile
# against a view of that folder and the folders below it: a folder of links to exactly those,
# so an include that runs back up does not compile.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/layers.txt)
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt kifuban_layer_lines REGEX "^[a-z]+:")
set(KIFUBAN_LAYER_FOLDERS)
foreach(line ${kifuban_layer_lines})
  string(REGEX MATCH "^[a-z]+" folder "${line}")
  string(REGEX REPLACE "^[a-z]+:[ ]*" "" seen "${line}")
  separate_arguments(seen)
  list(APPEND KIFUBAN_LAYER_FOLDERS ${folder})
  set(KIFUBAN_LAYER_SEES_${folder} ${seen})
endforeach()

# The view is laid anew at every configure, and configuring runs again when layers.txt
# changes: a folder taken out of a layer's line disappears from its view in the same build
# folder, and the next build of a file that includes it fails.
foreach(folder ${KIFUBAN_LAYER_FOLDERS})
  set(view ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${view})
  foreach(other ${KIFUBAN_LAYER_FOLDERS})
    if(other IN_LIST KIFUBAN_LAYER_SEES_${folder})
      if(NOT IS_SYMLINK ${view}/${other})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${other} ${view}/${other} SYMBOLIC)
      endif()
    elseif(IS_SYMLINK ${view}/${other} OR EXISTS ${view}/${other})
      file(REMOVE ${view}/${other})
    endif()
  endforeach()
endforeach()

# kifuban_layer(NAME FOLDER SOURCES files... [BELOW libraries...] [PRIVATE_BELOW libraries...])
# A static library of FOLDER's code that sees FOLDER's view and links the libraries below it;
# PRIVATE_BELOW ones reach only this library's own sources (their include paths stay here).
function(kifuban_layer name folder)
  cmake_parse_arguments(LAYER "" "" "SOURCES;BELOW;PRIVATE_BELOW" ${ARGN})
  if(NOT folder IN_LIST KIFUBAN_LAYER_FOLDERS)
    message(FATAL_ERROR "${folder} has no line in cmake/layers.txt")
  endif()
  add_library(${name} STATIC ${LAYER_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/layers/${folder})
  target_compile_options(${name} PRIVATE ${KIFUBAN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${LAYER_BELOW} PRIVATE ${LAYER_PRIVATE_BELOW})
endfunction()

# kifuban_program(NAME SOURCES files... LIBRARIES libraries...): a program on top of the
# layers, which sees the whole tree.
function(kifuban_program name)
  cmake_parse_arguments(PROGRAM "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${PROGRAM_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${PROGRAM_LIBRARIES})
  target_compile_options(${name} PRIVATE ${KIFUBAN_WARNINGS})
endfunction()
