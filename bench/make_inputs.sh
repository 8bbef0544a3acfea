#!/usr/bin/env bash
# Makes the bench inputs in the work folder with public tools; skips those already there.
#   a.gif  640x480, 300 frames, 4-hundredths delays (testsrc2 at 25 fps)
#   b.gif  320x240, 1500 frames, 5-hundredths delays (testsrc2 at 20 fps), gifsicle -O3
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_tool ffmpeg ffprobe gifsicle
prepare_work

# palettegen only emits its palette at end of stream, so the source must end by itself
# (duration=): with an endless source and -frames:v the split buffers frames until memory runs out.
make_gif() {
  local out=$1 size=$2 rate=$3 frames=$4
  if [[ -s $out ]]; then
    echo "present: $out"
    return
  fi
  local tmp=$out.tmp.gif
  ffmpeg -nostdin -v error -y -f lavfi \
    -i "testsrc2=size=$size:rate=$rate:duration=$(awk -v f="$frames" -v r="$rate" 'BEGIN { print f / r }')" \
    -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$tmp"
  mv -f -- "$tmp" "$out"
  echo "made: $out"
}

make_gif "$WORK/a.gif" 640x480 25 300

if [[ ! -s $WORK/b.gif ]]; then
  make_gif "$WORK/b-plain.gif" 320x240 20 1500
  gifsicle -O3 "$WORK/b-plain.gif" -o "$WORK/b.gif.tmp"
  mv -f -- "$WORK/b.gif.tmp" "$WORK/b.gif"
  rm -f -- "$WORK/b-plain.gif"
  echo "made: $WORK/b.gif (gifsicle -O3)"
else
  echo "present: $WORK/b.gif"
fi

for f in a b; do
  n=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=width,height,nb_read_frames -of csv=p=0 "$WORK/$f.gif")
  echo "$f.gif: $n (width,height,frames), $(stat -c %s "$WORK/$f.gif") bytes"
done
