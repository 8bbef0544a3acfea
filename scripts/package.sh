#!/usr/bin/env bash
# Builds the Debian packages: installs what is missing, makes a release build without the tests
# in build-package/ (or BUILD_DIR), hardened with Debian's build flags, and runs CPack's DEB
# generator. The packages land in <build>/packages/: framvex_<version>_<arch>.deb (the engine
# and framvex-convert, no Qt or X), tolbex_<version>_<arch>.deb (the desktop program) and
# framvex-dev_<version>_<arch>.deb. Install the desktop program with
#   sudo apt-get install ./build-package/packages/{framvex,tolbex}_*.deb
# or a server's converter alone with
#   sudo apt-get install ./build-package/packages/framvex_*.deb
# Arguments go to CMake's configure step.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build-package}
bash "$here/scripts/setup-deps.sh"
# CPack's own install step builds whatever is missing; the build first shows errors plainly.
BUILD_DIR="$build_dir" BUILD_TYPE=${BUILD_TYPE:-Release} bash "$here/scripts/build.sh" -DTOLBEX_BUILD_TESTS=OFF "$@"
cd "$build_dir"
rm -f packages/*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls "$build_dir"/packages/*.deb
