#!/usr/bin/env bash
# Quality per byte and bit-rate accuracy of our AVIs over every corpus GIF that converts, beside
# three peers fed the same reference frames and searched to the same bytes: ffmpeg's mpeg4 at
# its defaults, the same with its strongest options, and Xvid at its defaults (quality.py says
# how). Runs, in this order:
#   ours at the default rate of each size, then ours at --bitrate 100000
#   with QUALITY_OPTIONS=1: the table of encoder options, ffmpeg's mpeg4 fed the reference
#   frames at our default rate
#   with FRAMVEX_BASELINE: the same two runs for that build ("before")
# Environment (besides lib.sh's): TOLBEX_CORPUS (default ../shared/corpus/gifs of the repository's
# parent), QUALITY_ONLY (comma-separated GIF names without .gif).
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_tool ffmpeg ffprobe python3
need_ours
prepare_work
CORPUS=${TOLBEX_CORPUS:-$REPO_DIR/../shared/corpus/gifs}
[[ -d $CORPUS ]] || die "corpus folder $CORPUS is missing (set TOLBEX_CORPUS)"
OUT=$WORK/quality
fresh_dir "$OUT"

measure() {
  local label=$1 prog=$2 rate=$3 mode=${4:-compare}
  local dir=$OUT/$label-$rate-$mode
  mkdir -p -- "$dir"
  echo
  echo "## $label, rate ${rate/#0/default}, $mode: $(machine_line)"
  python3 "$BENCH_DIR/quality.py" --convert "$prog" --corpus "$CORPUS" --work "$dir" --bitrate "$rate" \
    --mode "$mode" --only "${QUALITY_ONLY:-}"
}

for rate in 0 100000; do
  measure ours "$FRAMVEX_CONVERT" "$rate"
  if [[ -n ${FRAMVEX_BASELINE:-} ]]; then
    measure before "$FRAMVEX_BASELINE" "$rate"
  fi
done
if [[ ${QUALITY_OPTIONS:-0} == 1 ]]; then
  measure ours "$FRAMVEX_CONVERT" 0 options
fi
