#!/usr/bin/env bash
# GIF to AVI, side by side, on each bench GIF and each CPU set:
#   ours    framvex-convert --overwrite --encoder mpeg4 --bitrate 2000000 in.gif out.avi
#   ffmpeg  ffmpeg -i in.gif -r 25 -fps_mode cfr -pix_fmt yuv420p -c:v mpeg4 -b:v 2M out.avi
#   floor   the same encoder with our settings (FLOOR_OPTIONS) fed the same frames as raw yuv420p,
#           decoded beforehand: what encoding alone costs, which no converter can beat
#   before  (only with FRAMVEX_BASELINE) another build of framvex-convert, e.g. of an earlier
#           commit, run the same way as ours: the before and after of a change
# Runs are interleaved (ours, before, ffmpeg, floor, ours, ...) so that drift of a shared machine
# falls on all of them alike; ratios are taken run by run, then their median.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_tool ffmpeg ffprobe taskset awk
[[ -x $GNU_TIME ]] || die "GNU time is missing (apt-get install -y time)"
prepare_work
need_inputs

HAVE_OURS=1
if [[ ! -x $FRAMVEX_CONVERT ]]; then
  echo "bench: framvex-convert not found at $FRAMVEX_CONVERT; timing the peers only" >&2
  HAVE_OURS=0
fi

HAVE_BEFORE=0
if [[ -n ${FRAMVEX_BASELINE:-} ]]; then
  [[ -x $FRAMVEX_BASELINE ]] || die "FRAMVEX_BASELINE is set but $FRAMVEX_BASELINE is not a program"
  ((HAVE_OURS)) || die "FRAMVEX_BASELINE needs our own build too"
  HAVE_BEFORE=1
fi

# Our mpeg4 settings (contracts/video/EncoderTuning.cpp) at 2 Mbit/s and 25 fps: keyframes every
# 10 s, macroblock decision by bits, four motion vectors, AC prediction, a rate tolerance of 5
# frames.
FLOOR_OPTIONS=(-g 250 -mbd bits -flags +mv4+aic -bt 400000)

OUT=$WORK/gif2avi
fresh_dir "$OUT"
RESULTS=$OUT/results
mkdir -p "$RESULTS"

coded_frames() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"
}

codec_of() {
  ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,codec_tag_string,width,height,r_frame_rate \
    -of csv=p=0 "$1"
}

echo "# GIF to AVI: $(machine_line)"
for gif in a b; do
  in=$WORK/$gif.gif
  read -r W H < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$in" | tr , ' ')

  # The frame count the floor must encode: our output's, or ffmpeg's when ours is absent.
  ffmpeg -nostdin -v error -y -i "$in" -r 25 -fps_mode cfr -pix_fmt yuv420p -c:v mpeg4 -b:v 2M "$OUT/$gif-ffmpeg.avi"
  frames=$(coded_frames "$OUT/$gif-ffmpeg.avi")
  if ((HAVE_OURS)); then
    "$FRAMVEX_CONVERT" --overwrite --encoder mpeg4 --bitrate 2000000 "$in" "$OUT/$gif-ours.avi" 2>"$OUT/$gif-ours.err" ||
      { cat "$OUT/$gif-ours.err" >&2; die "framvex-convert failed on $in"; }
    frames=$(coded_frames "$OUT/$gif-ours.avi")
  fi
  # Outside the timing: the GIF decoded to raw yuv420p, as many frames as the converters code.
  # tpad repeats the last frame should ffmpeg's timeline come out shorter than ours.
  ffmpeg -nostdin -v error -y -i "$in" -r 25 -fps_mode cfr -vf "tpad=stop=-1:stop_mode=clone" \
    -frames:v "$frames" -pix_fmt yuv420p -f rawvideo "$OUT/$gif.yuv"

  for cpus in $BENCH_CPUS; do
    tag=$gif-${cpus//,/_}
    for ((run = 0; run <= BENCH_RUNS; run++)); do
      # shellcheck disable=SC2034  # read by bench_round
      WARMUP=$((run == 0 ? 1 : 0))
      if ((HAVE_OURS)); then
        bench_round "$tag-ours" - "$cpus" "$FRAMVEX_CONVERT" --overwrite --encoder mpeg4 --bitrate 2000000 \
          "$in" "$OUT/$gif-ours.avi"
      fi
      if ((HAVE_BEFORE)); then
        bench_round "$tag-before" - "$cpus" "$FRAMVEX_BASELINE" --overwrite --encoder mpeg4 --bitrate 2000000 \
          "$in" "$OUT/$gif-before.avi"
      fi
      bench_round "$tag-ffmpeg" - "$cpus" ffmpeg -nostdin -y -i "$in" -r 25 -fps_mode cfr -pix_fmt yuv420p \
        -c:v mpeg4 -b:v 2M "$OUT/$gif-ffmpeg.avi"
      bench_round "$tag-floor" - "$cpus" ffmpeg -nostdin -y -f rawvideo -pix_fmt yuv420p -s "${W}x$H" -r 25 \
        -i "$OUT/$gif.yuv" -c:v mpeg4 -b:v 2M "${FLOOR_OPTIONS[@]}" "$OUT/$gif-floor.avi"
    done

    echo
    echo "## $gif.gif (${W}x$H) on $(cpu_label "$cpus")"
    fo=$(coded_frames "$OUT/$gif-floor.avi")
    ff=$(coded_frames "$OUT/$gif-ffmpeg.avi")
    if ((HAVE_OURS)); then
      fu=$(coded_frames "$OUT/$gif-ours.avi")
      if [[ $fu == "$ff" && $fu == "$fo" ]]; then
        echo "  coded frames: all three $fu (same)"
      else
        echo "  coded frames DIFFER: ours $fu, ffmpeg $ff, floor $fo"
      fi
      echo "  streams (codec,fourcc,w,h,rate): ours $(codec_of "$OUT/$gif-ours.avi"); ffmpeg $(codec_of "$OUT/$gif-ffmpeg.avi")"
      echo "  file bytes: ours $(stat -c %s "$OUT/$gif-ours.avi"), ffmpeg $(stat -c %s "$OUT/$gif-ffmpeg.avi"), floor $(stat -c %s "$OUT/$gif-floor.avi")"
      report_row "$tag-ours"
      if ((HAVE_BEFORE)); then
        report_row "$tag-before"
      fi
    else
      if [[ $ff == "$fo" ]]; then
        echo "  coded frames: ffmpeg and floor both $ff (same)"
      else
        echo "  coded frames DIFFER: ffmpeg $ff, floor $fo"
      fi
    fi
    report_row "$tag-ffmpeg"
    report_row "$tag-floor"
    echo "  wall-time ratios, median [min - max] of run-by-run ratios:"
    if ((HAVE_OURS)); then
      report_ratio "ours / floor" "$tag-ours" "$tag-floor"
    fi
    report_ratio "ffmpeg / floor" "$tag-ffmpeg" "$tag-floor"
    if ((HAVE_OURS)); then
      report_ratio "ours / ffmpeg" "$tag-ours" "$tag-ffmpeg"
      if ((HAVE_BEFORE)); then
        report_ratio "ours / before" "$tag-ours" "$tag-before"
        echo "  CPU-time ratio, median [min - max] of run-by-run ratios:"
        report_cpu_ratio "ours / before" "$tag-ours" "$tag-before"
      fi
      echo "  peak memory ratio:"
      report_mem_ratio "ours / ffmpeg" "$tag-ours" "$tag-ffmpeg"
    fi
  done
  rm -f -- "$OUT/$gif.yuv"
done
