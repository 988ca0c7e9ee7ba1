# Installing kifuban as a desktop program: `cmake --install build` (GNUInstallDirs; DESTDIR
# and --prefix work as usual). Included once from the top CMakeLists.txt, after the targets.
include(GNUInstallDirs)

# The application's id, which names its desktop entry and its AppStream file, and the home
# page its AppStream file points at. Placeholders until the project has a home of its own.
set(KIFUBAN_APP_ID "org.example.kifuban" CACHE STRING "reverse-DNS application id")
set(KIFUBAN_HOMEPAGE "https://example.org/kifuban" CACHE STRING "home page in the AppStream file")
set(KIFUBAN_RELEASE_DATE "2026-12-22")

# Where the programs find the stored games to copy into a new games folder: the source
# tree's games/ for the programs of this build tree, else the data folder beside the
# installed programs, else the one this prefix means.
# The programs go to CMAKE_INSTALL_BINDIR and the stored games to KIFUBAN_GAMES_INSTALL_DIR,
# each relative to the prefix or absolute; a distribution's games go to games and
# share/games/kifuban, say.
set(KIFUBAN_GAMES_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/kifuban/games
  CACHE STRING "where the stored games are installed (relative to the prefix, or absolute)")
set(KIFUBAN_GAMES_DATADIR ${KIFUBAN_GAMES_INSTALL_DIR})
if(IS_ABSOLUTE ${KIFUBAN_GAMES_INSTALL_DIR})
  set(KIFUBAN_GAMES_FULL_DATADIR ${KIFUBAN_GAMES_INSTALL_DIR})
else()
  set(KIFUBAN_GAMES_FULL_DATADIR ${CMAKE_INSTALL_PREFIX}/${KIFUBAN_GAMES_INSTALL_DIR})
endif()
file(RELATIVE_PATH KIFUBAN_GAMES_BESIDE_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${KIFUBAN_GAMES_FULL_DATADIR})
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/games_folder.cpp
  TARGET_DIRECTORY kifuban-platform
  PROPERTIES COMPILE_DEFINITIONS
    "KIFUBAN_BUILD_TREE=\"${CMAKE_RUNTIME_OUTPUT_DIRECTORY}\";KIFUBAN_SOURCE_GAMES=\"${CMAKE_SOURCE_DIR}/games\";KIFUBAN_GAMES_BESIDE_PROGRAM=\"${KIFUBAN_GAMES_BESIDE_PROGRAM}\";KIFUBAN_INSTALLED_GAMES=\"${KIFUBAN_GAMES_FULL_DATADIR}\"")

# The icon in the hicolor sizes, drawn at build time from the program's own board.
set(KIFUBAN_ICON_SIZES 16 32 48 64 128 256)
set(KIFUBAN_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(KIFUBAN_ICONS)
foreach(size ${KIFUBAN_ICON_SIZES})
  list(APPEND KIFUBAN_ICONS ${KIFUBAN_ICON_DIR}/${size}x${size}/apps/kifuban.png)
endforeach()
add_custom_command(
  OUTPUT ${KIFUBAN_ICONS}
  COMMAND kifuban-icongen ${KIFUBAN_ICON_DIR} ${KIFUBAN_ICON_SIZES}
  DEPENDS kifuban-icongen
  COMMENT "Drawing the program's icon")
add_custom_target(kifuban-icons ALL DEPENDS ${KIFUBAN_ICONS})

# The desktop entry and the AppStream file carry the id, the version and the home page.
set(KIFUBAN_DESKTOP_FILE ${CMAKE_BINARY_DIR}/desktop/${KIFUBAN_APP_ID}.desktop)
set(KIFUBAN_METAINFO_FILE ${CMAKE_BINARY_DIR}/desktop/${KIFUBAN_APP_ID}.metainfo.xml)
configure_file(data/kifuban.desktop.in ${KIFUBAN_DESKTOP_FILE} @ONLY)
configure_file(data/kifuban.metainfo.xml.in ${KIFUBAN_METAINFO_FILE} @ONLY)
# The manual pages name the version and where the stored games are installed. The build
# tree's copies name the prefix configured; the installed ones are made again at install
# time, so that they name the prefix really installed to (cmake --install --prefix).
set(KIFUBAN_MAN_GAMES_DIR ${KIFUBAN_GAMES_FULL_DATADIR})
configure_file(data/man/kifuban.6.in ${CMAKE_BINARY_DIR}/man/kifuban.6 @ONLY)
configure_file(data/man/kifuban-sgf.6.in ${CMAKE_BINARY_DIR}/man/kifuban-sgf.6 @ONLY)

# The SGF file type comes with shared-mime-info; kifuban brings its own only where the
# system has none. AUTO looks at the system's MIME packages when configuring.
set(KIFUBAN_INSTALL_MIME AUTO CACHE STRING "install the SGF MIME type: AUTO, ON or OFF")
set_property(CACHE KIFUBAN_INSTALL_MIME PROPERTY STRINGS AUTO ON OFF)
if(KIFUBAN_INSTALL_MIME STREQUAL "AUTO")
  set(KIFUBAN_MIME_NEEDED ON)
  file(GLOB KIFUBAN_SYSTEM_MIME_PACKAGES
    /usr/share/mime/packages/*.xml ${CMAKE_INSTALL_FULL_DATADIR}/mime/packages/*.xml)
  foreach(package ${KIFUBAN_SYSTEM_MIME_PACKAGES})
    file(STRINGS ${package} found REGEX "type=\"application/x-go-sgf\"")
    if(found AND NOT package MATCHES "/kifuban\\.xml$")
      set(KIFUBAN_MIME_NEEDED OFF)
    endif()
  endforeach()
else()
  set(KIFUBAN_MIME_NEEDED ${KIFUBAN_INSTALL_MIME})
endif()

install(TARGETS kifuban kifuban-sgf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(KIFUBAN_STORED_GAMES)
foreach(game 0 1 2 3 4 5 6 7 8 9 A B C D E F G H)
  list(APPEND KIFUBAN_STORED_GAMES ${CMAKE_SOURCE_DIR}/games/PGAME${game}.GAM)
endforeach()
install(FILES ${KIFUBAN_STORED_GAMES} DESTINATION ${KIFUBAN_GAMES_DATADIR})
install(FILES ${KIFUBAN_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KIFUBAN_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${KIFUBAN_ICON_SIZES})
  install(FILES ${KIFUBAN_ICON_DIR}/${size}x${size}/apps/kifuban.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
if(KIFUBAN_MIME_NEEDED)
  install(FILES data/kifuban-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME kifuban.xml)
endif()
install(CODE "
  if(IS_ABSOLUTE \"${KIFUBAN_GAMES_INSTALL_DIR}\")
    set(KIFUBAN_MAN_GAMES_DIR \"${KIFUBAN_GAMES_INSTALL_DIR}\")
  else()
    set(KIFUBAN_MAN_GAMES_DIR \"\${CMAKE_INSTALL_PREFIX}/${KIFUBAN_GAMES_INSTALL_DIR}\")
  endif()
  set(KIFUBAN_RELEASE_DATE \"${KIFUBAN_RELEASE_DATE}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  foreach(page kifuban kifuban-sgf)
    configure_file(\"${CMAKE_SOURCE_DIR}/data/man/\${page}.6.in\"
      \"${CMAKE_BINARY_DIR}/man/installed/\${page}.6\" @ONLY)
  endforeach()
")
install(FILES ${CMAKE_BINARY_DIR}/man/installed/kifuban.6
  ${CMAKE_BINARY_DIR}/man/installed/kifuban-sgf.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Straight onto a live system (no DESTDIR), the desktop's caches learn of the new files;
# a package does this in its own scripts.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(data \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    find_program(KIFUBAN_UPDATE_DESKTOP update-desktop-database)
    find_program(KIFUBAN_UPDATE_MIME update-mime-database)
    find_program(KIFUBAN_UPDATE_ICONS gtk-update-icon-cache)
    if(KIFUBAN_UPDATE_DESKTOP)
      execute_process(COMMAND \${KIFUBAN_UPDATE_DESKTOP} -q \"\${data}/applications\")
    endif()
    if(KIFUBAN_UPDATE_MIME AND ${KIFUBAN_MIME_NEEDED})
      execute_process(COMMAND \${KIFUBAN_UPDATE_MIME} \"\${data}/mime\")
    endif()
    if(KIFUBAN_UPDATE_ICONS AND EXISTS \"\${data}/icons/hicolor/index.theme\")
      execute_process(COMMAND \${KIFUBAN_UPDATE_ICONS} -q -t \"\${data}/icons/hicolor\")
    endif()
  endif()
")
