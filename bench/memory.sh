#!/usr/bin/env bash
# Peak memory at the largest pictures: our client beside the ffmpeg tool doing the same work,
# on all cores and on two. The inputs are a solid colour with a small moving square, as
# optimised GIFs of that size are (made here with ffmpeg's gif encoder):
#   big1.gif   8188x8188, 1 frame
#   big20.gif  8188x8188, 20 frames
#   mid20.gif  4096x4096, 20 frames
# and a batch of four big20 copies with --jobs 4, with and without --memory.
# BENCH_RUNS defaults to 1 here: each run takes seconds and gigabytes.
# shellcheck source-path=SCRIPTDIR source=lib.sh
BENCH_RUNS=${BENCH_RUNS:-1}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_tool ffmpeg
need_ours
prepare_work
RESULTS=$WORK/results-memory
mkdir -p "$RESULTS"
rm -f -- "$RESULTS"/*

make_big() {
  local out=$1 side=$2 frames=$3
  [[ -s $out ]] && return
  ffmpeg -nostdin -v error -y -f lavfi \
    -i "color=c=0x3060a0:s=${side}x${side}:r=10:d=$((frames / 10 + 1)),drawbox=x='100+t*400':y=200:w=64:h=64:c=yellow:t=fill" \
    -frames:v "$frames" "$out.tmp.gif"
  mv -f -- "$out.tmp.gif" "$out"
}
make_big "$WORK/big1.gif" 8188 1
make_big "$WORK/big20.gif" 8188 20
make_big "$WORK/mid20.gif" 4096 20
mkdir -p "$WORK/batch"
for i in 1 2 3 4; do cp -f -- "$WORK/big20.gif" "$WORK/batch/in$i.gif"; done

# A run that fails (the mpeg4 encoder aborts on 8188-pixel pictures split over two or three
# slices) is said and left out, so that the other figures still come.
try_round() {
  local name=$1
  if ! (bench_round "$@"); then
    echo "  $name failed" >&2
    touch "$RESULTS/$name.failed"
  fi
}
row() {
  if [[ -e $RESULTS/$1.failed ]]; then printf '  %-22s failed\n' "$1"; else report_row "$1"; fi
}

echo "$(machine_line)"
for cpus in $BENCH_CPUS; do
  echo "$(cpu_label "$cpus"):"
  for run in $(seq "$BENCH_RUNS"); do
    for f in big1 big20 mid20; do
      try_round "ours-$f-avi-$cpus" - "$cpus" "$FRAMVEX_CONVERT" -q --overwrite "$WORK/$f.gif" "$WORK/$f.avi"
      try_round "ffmpeg-$f-avi-$cpus" - "$cpus" ffmpeg -nostdin -v error -y -i "$WORK/$f.gif" -c:v mpeg4 "$WORK/$f-ff.avi"
      try_round "ours-$f-png-$cpus" "$WORK/png-$f" "$cpus" "$FRAMVEX_CONVERT" -q "$WORK/$f.gif" "$WORK/png-$f/" png
      try_round "ffmpeg-$f-png-$cpus" "$WORK/ffpng-$f" "$cpus" ffmpeg -nostdin -v error -y -i "$WORK/$f.gif" "$WORK/ffpng-$f/%d.png"
    done
    try_round "ours-batch4-$cpus" "$WORK/batch-out" "$cpus" "$FRAMVEX_CONVERT" -q --jobs 4 --memory 5G \
      "$WORK"/batch/in*.gif "$WORK/batch-out/"
  done
  for f in big1 big20 mid20; do
    for kind in avi png; do
      row "ours-$f-$kind-$cpus"
      row "ffmpeg-$f-$kind-$cpus"
      [[ -e $RESULTS/ours-$f-$kind-$cpus.failed || -e $RESULTS/ffmpeg-$f-$kind-$cpus.failed ]] ||
        report_mem_ratio "peak ours/ffmpeg" "ours-$f-$kind-$cpus" "ffmpeg-$f-$kind-$cpus"
    done
  done
  row "ours-batch4-$cpus"
done
