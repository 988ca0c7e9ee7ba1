# The glyph rasteriser for the web build, compiled for the build machine: the web build's
# own compiler makes WebAssembly, which cannot run here. It needs a C++20 compiler and
# FreeType on the build machine (the same packages as the desktop build).
find_program(KIFUBAN_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# emcmake points pkg-config at emscripten's libraries; the host's FreeType is wanted here.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH
          --unset=PKG_CONFIG_SYSROOT_DIR pkg-config --cflags --libs freetype2
  OUTPUT_VARIABLE kifuban_host_freetype
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE kifuban_host_freetype_status)
if(NOT kifuban_host_freetype_status EQUAL 0)
  message(FATAL_ERROR "the web build needs FreeType on the build machine (libfreetype-dev)")
endif()
separate_arguments(kifuban_host_freetype UNIX_COMMAND "${kifuban_host_freetype}")
set(KIFUBAN_FONTGEN ${CMAKE_BINARY_DIR}/host/kifuban-fontgen)
add_custom_command(
  OUTPUT ${KIFUBAN_FONTGEN}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${KIFUBAN_HOST_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR}
          ${CMAKE_SOURCE_DIR}/tools/fontgen.cpp ${kifuban_host_freetype} -o ${KIFUBAN_FONTGEN}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/fontgen.cpp
  COMMENT "Building the glyph rasteriser for the build machine"
  VERBATIM)
