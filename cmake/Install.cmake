# cmake --install: programs in bin/, the engine library in its private folder
# (cmake/InstallDirs.cmake), the data folder in share/tolbex/ (where the program looks for it
# beside bin/), a menu entry and the documents; packaging/ adds the icons, manual pages, store
# entry and shell completion. Each file belongs to a component, which the Debian packages follow.

# The programs find libframvex wherever the tree is installed.
file(RELATIVE_PATH TOLBEX_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${FRAMVEX_INSTALL_LIBDIR})
set(TOLBEX_INSTALL_RPATH "$ORIGIN/${TOLBEX_BIN_TO_LIB}")

install(TARGETS framvex EXPORT FramvexTargets
  LIBRARY DESTINATION ${FRAMVEX_INSTALL_LIBDIR} COMPONENT Engine NAMELINK_COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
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

# For programs built on the engine (component Development, package framvex-dev): the public
# headers as clients include them ("framvex/..."), and CMake's find_package(Framvex) beside
# pkg-config's framvex.pc (engine/CMakeLists.txt); the development link comes with the
# library's own rule above.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/engine/public/framvex DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT Development)
get_filename_component(FRAMVEX_INSTALL_ARCH_LIBDIR ${FRAMVEX_INSTALL_PKGCONFIGDIR} DIRECTORY)
set(FRAMVEX_CMAKE_DIR ${FRAMVEX_INSTALL_ARCH_LIBDIR}/cmake/Framvex)
install(EXPORT FramvexTargets NAMESPACE Framvex:: DESTINATION ${FRAMVEX_CMAKE_DIR} COMPONENT Development)
include(CMakePackageConfigHelpers)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/FramvexConfig.cmake.in
  ${CMAKE_BINARY_DIR}/FramvexConfig.cmake INSTALL_DESTINATION ${FRAMVEX_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/FramvexConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/FramvexConfig.cmake ${CMAKE_BINARY_DIR}/FramvexConfigVersion.cmake
  DESTINATION ${FRAMVEX_CMAKE_DIR} COMPONENT Development)
