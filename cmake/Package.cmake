# cpack -G DEB (scripts/package.sh): a Debian package of what cmake --install puts in place,
# under /usr, with its run-time dependencies worked out from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolbex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vorlane Studio")
set(CPACK_PACKAGE_CONTACT "Vorlane Studio <support@vorlane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert animated GIF files to AVI videos")
set(CPACK_PACKAGE_DESCRIPTION "\
Tolbex turns animated GIF files into AVI videos, exactly timed and composed
(frame position, transparency, disposal), with optional background music, a
logo of your own, playback speed, replay count or output duration. It also
writes a GIF's frames as numbered BMP, JPEG or PNG pictures, and accepts still
BMP, JPEG and PNG pictures.

The package holds the desktop program tolbex, which also converts one file
from the shell without a window, and framvex-convert, the command-line client
of its conversion engine for whole batches.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vorlane.example/quorrin/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine library ships in the package itself: dpkg-shlibdeps finds it there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# Tab completion works once bash-completion is there; the package runs without it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
# Qt's own texts (the file and colour choosers, Yes and No) in the window's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)
