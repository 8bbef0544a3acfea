# cmake --install: programs in bin/, the engine library in its private folder
# (cmake/InstallDirs.cmake), the data folder in share/tolbex/ (where the program looks for it
# beside bin/), a menu entry and the documents; packaging/ adds the icons, manual pages, store
# entry and shell completion. Each file belongs to a component, which the Debian packages follow.

# The programs find libframvex wherever the tree is installed.
file(RELATIVE_PATH TOLBEX_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${FRAMVEX_INSTALL_LIBDIR})
set(TOLBEX_INSTALL_RPATH "$ORIGIN/${TOLBEX_BIN_TO_LIB}")

install(TARGETS framvex
  LIBRARY DESTINATION ${FRAMVEX_INSTALL_LIBDIR} COMPONENT Engine NAMELINK_COMPONENT Development)
set_target_properties(framvex-convert PROPERTIES INSTALL_RPATH "${TOLBEX_INSTALL_RPATH}")
install(TARGETS framvex-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Engine)

if(TARGET tolbex)
  set_target_properties(tolbex PROPERTIES INSTALL_RPATH "${TOLBEX_INSTALL_RPATH}")
  install(TARGETS tolbex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Desktop)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tolbex COMPONENT Desktop)
  # The encoder folder must exist even when the source tree holds nothing in it.
  install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/tolbex/resource/FFDLL COMPONENT Desktop)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/tolbex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT Desktop)
endif()
