#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the suite in build/ (as the program is built);
#   2. the suite again under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
#      (clang), which also builds the fuzzers, and a short run of each fuzzer;
#   3. the suite under ThreadSanitizer in build-tsan/ (clang).
# One stage alone: --only normal|address|thread. JOBS sets the parallel jobs (default: cores).
# FUZZ_SECONDS sets the fuzzers' run (default 10 each).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
only=""
if [[ "${1:-}" == "--only" ]]; then
  only=${2:?"--only needs normal, address or thread"}
fi
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
bash "$here/scripts/setup-deps.sh" --test
# The offscreen platform lets window tests run without a display.
export QT_QPA_PLATFORM=offscreen

# The sanitizer builds need line numbers in their reports, not a debugger's whole view, and
# -O1 as the sanitizers advise: a fifth less compile time than -O2 -g.
sanitizer_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG"
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG")

stage() {
  local name=$1
  [[ -z "$only" || "$only" == "$name" ]]
}
started=$SECONDS
took() { echo "test.sh: $1 took $((SECONDS - started)) s" >&2; started=$SECONDS; }

if stage normal; then
  bash "$here/scripts/build.sh"
  (cd "$here/build" && ctest --output-on-failure -j "$jobs")
  took "the suite"
fi

if stage address; then
  CC=clang-14 CXX=clang++-14 BUILD_DIR="$here/build-asan" BUILD_TYPE=RelWithDebInfo bash "$here/scripts/build.sh" \
    -DTOLBEX_SANITIZE=ON -DTOLBEX_FUZZ=ON "${sanitizer_flags[@]}"
  (cd "$here/build-asan" &&
    ASAN_OPTIONS=detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$jobs")
  took "the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  FUZZ_BUILD_DIR="$here/build-asan" FUZZ_SKIP_BUILD=1 bash "$here/scripts/fuzz.sh" "${FUZZ_SECONDS:-10}"
  took "the fuzzers"
fi

if stage thread; then
  CC=clang-14 CXX=clang++-14 BUILD_DIR="$here/build-tsan" BUILD_TYPE=RelWithDebInfo bash "$here/scripts/build.sh" \
    -DTOLBEX_SANITIZE_THREAD=ON "${sanitizer_flags[@]}"
  # Qt is not built for the sanitizer: what its own code does among its threads is left out
  # (ignore_noninstrumented_modules), and tests/sanitizers/tsan.supp names the handovers between
  # our code and Qt's, each with its reason. Reports of programs the tests start land in
  # tsan-reports/ and fail the stage as well.
  reports="$here/build-tsan/tsan-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  (cd "$here/build-tsan" &&
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$here/tests/sanitizers/tsan.supp log_path=$reports/report" \
    ctest --output-on-failure -j "$jobs" -LE starts-programs)
  if compgen -G "$reports/report.*" >/dev/null; then
    cat "$reports"/report.* >&2
    echo "test.sh: ThreadSanitizer reported the races above" >&2
    exit 1
  fi
  took "the suite under ThreadSanitizer"
fi
