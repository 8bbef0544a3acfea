# cmake --install: programs in bin/, the engine library in lib/, the data folder in
# share/tolbex/ (where the program looks for it beside bin/) and a menu entry; packaging/ adds
# the icons, manual pages, store entry and shell completion.
include(GNUInstallDirs)

# The programs find libframvex next to them wherever the tree is installed.
file(RELATIVE_PATH TOLBEX_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
set(TOLBEX_INSTALL_RPATH "$ORIGIN/${TOLBEX_BIN_TO_LIB}")

install(TARGETS framvex EXPORT FramvexTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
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

# For programs built on the engine (a -dev package): the headers, the library's development
# link, pkg-config's framvex.pc and CMake's find_package(Framvex). Component Development, left
# out of a plain install:
#   cmake --install build --prefix P --component Development
set(FRAMVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Framvex)
install(TARGETS framvex
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_ONLY COMPONENT Development EXCLUDE_FROM_ALL)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/engine/public/framvex DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT Development EXCLUDE_FROM_ALL)
install(EXPORT FramvexTargets NAMESPACE Framvex:: DESTINATION ${FRAMVEX_CMAKE_DIR}
  COMPONENT Development EXCLUDE_FROM_ALL)
include(CMakePackageConfigHelpers)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/FramvexConfig.cmake.in
  ${CMAKE_BINARY_DIR}/FramvexConfig.cmake INSTALL_DESTINATION ${FRAMVEX_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/FramvexConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/FramvexConfig.cmake ${CMAKE_BINARY_DIR}/FramvexConfigVersion.cmake
  DESTINATION ${FRAMVEX_CMAKE_DIR} COMPONENT Development EXCLUDE_FROM_ALL)
# framvex.pc finds the prefix from its own place, so the installed tree may move.
file(RELATIVE_PATH FRAMVEX_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" FRAMVEX_PC_TO_PREFIX "${FRAMVEX_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/framvex.pc.in ${CMAKE_BINARY_DIR}/framvex.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/framvex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT Development EXCLUDE_FROM_ALL)
