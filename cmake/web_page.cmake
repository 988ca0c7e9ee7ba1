# The web edition's program and its page, into web/ of the build folder: the pages, their
# script and style, kifuban.js and kifuban.wasm, and kifuban.data with the stored games.
# Included from programs/CMakeLists.txt in the web build.
set(KIFUBAN_WEB_OUT ${CMAKE_BINARY_DIR}/web)
kifuban_program(kifuban-web SOURCES kifuban_web.cpp
  LIBRARIES kifuban-programs kifuban-web-backend)
set(kifuban_web_page_files
  ${CMAKE_SOURCE_DIR}/web/index.html
  ${CMAKE_SOURCE_DIR}/web/player.html
  ${CMAKE_SOURCE_DIR}/web/kifuban-page.js
  ${CMAKE_SOURCE_DIR}/web/kifuban.css
  ${CMAKE_SOURCE_DIR}/README.md)
set_target_properties(kifuban-web PROPERTIES
  OUTPUT_NAME kifuban
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${KIFUBAN_WEB_OUT})
target_link_options(kifuban-web PRIVATE
  -sASYNCIFY
  # The deepest wait (a key read inside the recorder's move entry, inside the main menu)
  # with room to spare.
  -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_kifuban_export_user_game,_kifuban_user_games
  -lidbfs.js
  --preload-file ${CMAKE_SOURCE_DIR}/games@/stored)
# The page's own files beside the program.
add_custom_target(kifuban-web-page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${kifuban_web_page_files} ${KIFUBAN_WEB_OUT}
  DEPENDS ${kifuban_web_page_files} kifuban-web
  VERBATIM)
