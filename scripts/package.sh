#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, makes a release build without the tests
# in build-package/ (or BUILD_DIR) and runs CPack's DEB generator. The package lands in
# <build>/packages/tolbex_<version>_<arch>.deb; install it with
#   sudo apt-get install ./build-package/packages/tolbex_*.deb
# Arguments go to CMake's configure step.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build-package}
bash "$here/scripts/setup-deps.sh"
# CPack's own install step builds whatever is missing; the build first shows errors plainly.
BUILD_DIR="$build_dir" BUILD_TYPE=${BUILD_TYPE:-Release} bash "$here/scripts/build.sh" -DTOLBEX_BUILD_TESTS=OFF "$@"
cd "$build_dir"
rm -f packages/tolbex_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls "$build_dir"/packages/tolbex_*.deb
