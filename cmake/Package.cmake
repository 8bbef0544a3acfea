# cpack -G DEB (scripts/package.sh): one Debian package per install component, under /usr, with
# the run-time dependencies worked out from the binaries by dpkg-shlibdeps:
#   framvex      the engine library (private, in /usr/lib/<multiarch>/framvex/) and
#                framvex-convert; no Qt, no X, for servers and farms
#   tolbex       the desktop program, which depends on the framvex of the same version
#   framvex-dev  what a program built on the engine needs
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolbex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vorlane Studio")
set(CPACK_PACKAGE_CONTACT "Vorlane Studio <support@vorlane.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Engine Development)
if(TARGET tolbex)
  list(APPEND CPACK_COMPONENTS_ALL Desktop)
endif()
set(CPACK_DEBIAN_PACKAGE_SOURCE tolbex)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vorlane.example/quorrin/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine library ships in the framvex package itself: dpkg-shlibdeps finds it in the build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# Each package depends on the exact version of the packages its component depends on.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_ENGINE_PACKAGE_NAME framvex)
set(CPACK_DEBIAN_ENGINE_PACKAGE_SECTION video)
# Tab completion works once bash-completion is there; the programs run without it.
set(CPACK_DEBIAN_ENGINE_PACKAGE_SUGGESTS bash-completion)
set(CPACK_DEBIAN_ENGINE_DESCRIPTION "convert animated GIF files to AVI videos from the shell
framvex-convert turns animated GIF files into AVI videos, exactly timed and
composed (frame position, transparency, disposal), with optional background
music, playback speed, replay count or output duration, or writes a GIF's
frames as numbered BMP, JPEG or PNG pictures. Still BMP, JPEG and PNG
pictures are accepted too.
.
This package holds framvex-convert and Framvex, the conversion engine it
shares with the desktop program tolbex. It needs neither Qt nor a display,
so it suits servers and the nodes of a batch system.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME tolbex)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION video)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SUGGESTS bash-completion)
# Qt's own texts (the file and colour choosers, Yes and No) in the window's language.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_COMPONENT_DESKTOP_DEPENDS Engine)
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION "convert animated GIF files to AVI videos
Tolbex turns animated GIF files into AVI videos, exactly timed and composed
(frame position, transparency, disposal), with optional background music, a
logo of your own, playback speed, replay count or output duration. It also
writes a GIF's frames as numbered BMP, JPEG or PNG pictures, and accepts still
BMP, JPEG and PNG pictures.
.
This package holds the desktop program tolbex: a task list with a preview,
output settings per file and a run with progress per file. The program also
converts one file from the shell without a window.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME framvex-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Engine)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "development files of Framvex, the GIF to AVI conversion engine
Framvex is the engine of tolbex and framvex-convert: it composes the frames of
animated GIF files exactly as browsers play them and encodes them as AVI
videos or writes them as numbered pictures.
.
This package holds the engine's C++ headers and the files pkg-config and
CMake use to build and link a program against it.")
include(CPack)
