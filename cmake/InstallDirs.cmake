# Where cmake --install puts things, known before the targets are made: the engine library is
# private to its programs and lives in a folder of its own (lib/<multiarch>/framvex/ on Debian),
# out of the loader's search path; the programs find it through their run path, so neither the
# loader's cache nor ldconfig is involved and the tree may be moved as a whole.
include(GNUInstallDirs)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(FRAMVEX_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/framvex)
else()
  set(FRAMVEX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/framvex)
endif()
# The packages the components become (cmake/Package.cmake): Engine is the library with
# framvex-convert and needs no display, Desktop the program tolbex, Development what a program
# built on the engine needs (headers, the library's link name, pkg-config and CMake files).
# pkg-config finds the engine's file where it finds the system's own.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(FRAMVEX_INSTALL_PKGCONFIGDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig)
else()
  set(FRAMVEX_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
