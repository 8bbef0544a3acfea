# cmake --install: programs in bin/, the engine library in lib/, the data folder in
# share/tolbex/ (where the program looks for it beside bin/) and a menu entry; packaging/ adds
# the icons, manual pages, store entry and shell completion.
include(GNUInstallDirs)

# The programs find libframvex next to them wherever the tree is installed.
file(RELATIVE_PATH TOLBEX_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
set(TOLBEX_INSTALL_RPATH "$ORIGIN/${TOLBEX_BIN_TO_LIB}")

install(TARGETS framvex
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
foreach(program framvex-convert tolbex)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "${TOLBEX_INSTALL_RPATH}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tolbex)
# The encoder folder must exist even when the source tree holds nothing in it.
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/tolbex/resource/FFDLL)

if(TARGET tolbex)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/tolbex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
