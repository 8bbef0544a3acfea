#!/usr/bin/env bash
# Large flat GIFs (one colour and a small moving patch, as optimised GIFs often are) to AVI on
# 2 cores, 3 cores and all of them: every one must convert, with all its frames and no part file
# left. FFmpeg's mpeg4 aborted the process on such pictures when it got 2 or 3 slices; the slice
# plan follows from the frame size alone now, so this is the proof over the sizes. With
# LARGE_FFMPEG=1 it first shows FFmpeg's own command line at the same slice counts (it aborts).
# Environment (besides lib.sh's): LARGE_WIDTHS (default "8188 4096"), LARGE_HEIGHTS.
# Each conversion takes up to 2.5 GB; they run one at a time.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_tool ffmpeg ffprobe taskset
need_ours
prepare_work
OUT=$WORK/largeframes
fresh_dir "$OUT"
WIDTHS=${LARGE_WIDTHS:-8188 4096}
HEIGHTS=${LARGE_HEIGHTS:-4096 5000 5376 5400 5600 6000 6600 7000 7500 8000 8188}
CORES=$(nproc)

frames_of() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1" 2>/dev/null
}

if [[ ${LARGE_FFMPEG:-0} == 1 ]]; then
  echo "## FFmpeg's mpeg4 (-flags +mv4+aic -mbd bits) on a solid picture, by slice threads"
  for size in 8188x5376 8188x5400 8188x6600 8188x8188; do
    for threads in 1 2 3 4; do
      status=0
      ffmpeg -nostdin -v error -f lavfi -i "color=c=red:s=$size:r=25" -frames:v 2 -c:v mpeg4 -threads "$threads" \
        -thread_type slice -flags +mv4+aic -mbd bits -f null - >/dev/null 2>&1 || status=$?
      echo "$size, $threads slices: exit status $status"
    done
  done
fi

echo "## ours: $(machine_line)"
failures=0
for w in $WIDTHS; do
  for h in $HEIGHTS; do
    gif=$OUT/flat_${w}x$h.gif
    ffmpeg -nostdin -v error -y -f lavfi \
      -i "color=c=red:s=${w}x$h:r=10,drawbox=x=t*400:y=t*300:w=64:h=48:color=blue:t=fill" -frames:v 3 "$gif"
    for cpus in 0,1 0-2 all; do
      ((CORES < 3)) && [[ $cpus == 0-2 ]] && continue
      avi=$OUT/out.avi
      rm -f -- "$avi"
      pin=()
      [[ $cpus == all ]] || pin=(taskset -c "$cpus")
      status=0
      "${pin[@]}" "$FRAMVEX_CONVERT" -q --overwrite "$gif" "$avi" 2>"$OUT/err.txt" || status=$?
      frames=$(frames_of "$avi" || true)
      parts=$(find "$OUT" -maxdepth 1 -name '*part*' | wc -l)
      rm -f -- "$OUT"/*part*
      verdict=ok
      if ((status != 0)) || [[ $frames != 8 ]] || ((parts != 0)); then
        verdict=FAILED
        failures=$((failures + 1))
      fi
      echo "${w}x$h on cpus $cpus: exit status $status, $frames frames, $parts part files: $verdict"
    done
    rm -f -- "$gif"
  done
done
echo "failures: $failures"
((failures == 0))
