#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   --sanitize   build the engine under AddressSanitizer and UndefinedBehaviorSanitizer in
#                build-asan/ and run the engine's tests there
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup-deps.sh" --test
if [[ "${1:-}" == "--sanitize" ]]; then
  BUILD_DIR="$here/build-asan" BUILD_TYPE=Debug bash "$here/scripts/build.sh" \
    -DTOLBEX_SANITIZE=ON -DTOLBEX_BUILD_UI=OFF
  cd "$here/build-asan"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "${JOBS:-2}"
else
  bash "$here/scripts/build.sh"
  cd "$here/build"
  # The offscreen platform lets window tests run without a display.
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${JOBS:-2}"
fi
