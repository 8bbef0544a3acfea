#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang 14, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for SECONDS (default 10), all at once on JOBS cores.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     e.g. scripts/fuzz.sh 1800 gif still
# Each run first replays its kept regression inputs (fuzz/regressions/<harness>/), then fuzzes
# from the seeds (fuzz/seeds/<harness>/, and the shared GIF corpus for the picture readers).
# Findings are written to build-fuzz/findings/<harness>/; the script fails when any harness
# found something.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
shift || true
all=(gif gif_lzw still settings language cli_args tolbex_args)
harnesses=("$@")
((${#harnesses[@]})) || harnesses=("${all[@]}")
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
corpus=${TOLBEX_CORPUS:-$here/../shared/corpus/gifs}

if [[ "${FUZZ_SKIP_BUILD:-}" != 1 ]]; then
  CC=clang-14 CXX=clang++-14 BUILD_DIR=$build BUILD_TYPE=RelWithDebInfo \
    BUILD_TARGETS="${harnesses[*]/#/fuzz_}" bash "$here/scripts/build.sh" \
    -DTOLBEX_FUZZ=ON -DTOLBEX_SANITIZE=ON -DTOLBEX_BUILD_UI=OFF -DTOLBEX_BUILD_TESTS=OFF
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Qt's core needs no display, but must not look for one.
export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

status=0
pids=()
# All checked before any starts: leaving with one running would take its scratch folder away.
for h in "${harnesses[@]}"; do
  [[ -x $build/bin/fuzz_$h ]] || { echo "fuzz: no harness $build/bin/fuzz_$h" >&2; exit 2; }
done
for h in "${harnesses[@]}"; do
  bin=$build/bin/fuzz_$h
  work=$build/corpus/$h
  findings=$build/findings/$h
  mkdir -p "$work" "$findings"
  seeds=("$here/fuzz/seeds/$h")
  if [[ $h == gif || $h == still ]]; then
    if [[ -d $corpus ]]; then
      # The small real files: large ones slow every mutation down without adding coverage.
      mkdir -p "$scratch/seeds-$h"
      find "$corpus" -maxdepth 1 -type f -size -64k -exec cp {} "$scratch/seeds-$h/" \;
      seeds+=("$scratch/seeds-$h")
    else
      echo "fuzz: $corpus absent, $h starts from its own seeds" >&2
    fi
  fi
  [[ -d $here/fuzz/seeds/$h ]] || seeds=("${seeds[@]:1}")
  (
    regressions=$here/fuzz/regressions/$h
    if [[ -d $regressions ]] && compgen -G "$regressions/*" >/dev/null; then
      "$bin" -rss_limit_mb=4096 "$regressions"/* >"$findings/regressions.log" 2>&1 ||
        { echo "fuzz: $h fails on a kept regression input, see $findings/regressions.log" >&2; exit 1; }
    fi
    "$bin" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 -timeout="${FUZZ_TIMEOUT:-60}" \
      -artifact_prefix="$findings/" -print_final_stats=1 "$work" "${seeds[@]}" \
      >"$findings/fuzz.log" 2>&1 ||
      { echo "fuzz: $h found a problem, see $findings/fuzz.log" >&2; exit 1; }
    echo "fuzz: $h ran ${seconds}s: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$findings/fuzz.log" | grep -o '[0-9]*$') inputs, nothing found" >&2
  ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
