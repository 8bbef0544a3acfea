#!/usr/bin/env bash
# A batch of real GIFs to AVI in one call, side by side, on each CPU set:
#   ours -j N  framvex-convert --overwrite --jobs N --encoder mpeg4 --bitrate 2000000 GIF... OUT/
#              for N in BATCH_JOBS (default "1 2 4 8" and the machine's core count), and
#              without --jobs (the default)
#   xargs      xargs -P <cores> running ffmpeg -i in.gif -r 25 -fps_mode cfr -pix_fmt yuv420p
#              -c:v mpeg4 -b:v 2M out.avi over the same files
# The files are those of CORPUS (default ../shared/corpus/gifs beside the repository) that
# both convert, found once beforehand, outside the timing. Runs are interleaved as in gif2avi.sh.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_tool ffmpeg taskset awk xargs
[[ -x $GNU_TIME ]] || die "GNU time is missing (apt-get install -y time)"
need_ours
prepare_work
CORPUS=${CORPUS:-$REPO_DIR/../shared/corpus/gifs}
[[ -d $CORPUS ]] || CORPUS=/work/shared/corpus/gifs
[[ -d $CORPUS ]] || die "no GIF corpus at $CORPUS (set CORPUS)"
CORES=$(nproc --all)
BATCH_JOBS=${BATCH_JOBS:-1 2 4 8 $CORES}

OUT=$WORK/batch
fresh_dir "$OUT"
RESULTS=$OUT/results
mkdir -p "$RESULTS" "$OUT/probe"

# The files both convert.
mapfile -t all < <(find "$CORPUS" -maxdepth 1 -type f -iname '*.gif' | sort)
"$FRAMVEX_CONVERT" --overwrite --encoder mpeg4 --bitrate 2000000 "${all[@]}" "$OUT/probe/" >/dev/null 2>&1 || true
gifs=()
for f in "${all[@]}"; do
  stem=$(basename "${f%.*}")
  [[ -s $OUT/probe/$stem.avi ]] || continue
  ffmpeg -nostdin -v error -y -i "$f" -r 25 -fps_mode cfr -pix_fmt yuv420p -c:v mpeg4 -b:v 2M "$OUT/probe/$stem-ff.avi" \
    >/dev/null 2>&1 || continue
  gifs+=("$f")
done
((${#gifs[@]} > 0)) || die "no corpus GIF converts with both"
printf '%s\0' "${gifs[@]}" >"$OUT/list"

run_xargs() {
  xargs -0 -P "$CORES" -I{} sh -c \
    'ffmpeg -nostdin -v error -y -i "$1" -r 25 -fps_mode cfr -pix_fmt yuv420p -c:v mpeg4 -b:v 2M "$2/$(basename "$1" .gif).avi"' \
    _ {} "$1" <"$OUT/list"
}

echo "# Batch of ${#gifs[@]} of the ${#all[@]} corpus GIFs: $(machine_line)"
for cpus in $BENCH_CPUS; do
  names=()
  for n in $BATCH_JOBS default; do names+=("ours-j$n"); done
  for ((run = 0; run <= BENCH_RUNS; run++)); do
    WARMUP=$((run == 0 ? 1 : 0))
    export WARMUP
    for n in $BATCH_JOBS default; do
      jobs=(--jobs "$n")
      [[ $n == default ]] && jobs=()
      bench_round "$cpus-ours-j$n" "$OUT/ours" "$cpus" \
        "$FRAMVEX_CONVERT" --overwrite "${jobs[@]}" --encoder mpeg4 --bitrate 2000000 "${gifs[@]}" "$OUT/ours/"
    done
    fresh_dir "$OUT/xargs"
    bench_round "$cpus-xargs" - "$cpus" bash -c "$(declare -f run_xargs); OUT='$OUT' CORES=$CORES run_xargs '$OUT/xargs'"
  done
  echo "## $(cpu_label "$cpus")"
  for name in "${names[@]}" xargs; do report_row "$cpus-$name"; done
  echo "  ours / xargs (wall, run by run):"
  for name in "${names[@]}"; do report_ratio "$name" "$cpus-$name" "$cpus-xargs"; done
done
