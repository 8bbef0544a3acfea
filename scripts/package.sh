#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, builds (into build/ or BUILD_DIR), and
# runs CPack's DEB generator. The package lands in <build>/packages/tolbex_<version>_<arch>.deb;
# install it with  sudo apt-get install ./build/packages/tolbex_*.deb
# Arguments go to CMake's configure step.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
bash "$here/scripts/setup-deps.sh"
# A release build without the tests: the package holds only what cmake --install puts in place.
BUILD_DIR="$build_dir" BUILD_TARGETS="${BUILD_TARGETS:-}" bash "$here/scripts/build.sh" "$@"
cd "$build_dir"
rm -f packages/tolbex_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls "$build_dir"/packages/tolbex_*.deb
