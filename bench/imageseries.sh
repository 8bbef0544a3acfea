#!/usr/bin/env bash
# GIF frames to numbered images, side by side, on each bench GIF and each CPU set:
#   ours         framvex-convert --overwrite in.gif OUTDIR/ png|bmp, or OUTDIR/ jpeg 90
#   ImageMagick  convert in.gif -coalesce PNG32:OUTDIR/%04d.png
#                convert in.gif -coalesce -quality 90 OUTDIR/%04d.jpg
#   before       (only with FRAMVEX_BASELINE) another build of framvex-convert run as ours is
#   ffmpeg       ffmpeg -i in.gif -fps_mode passthrough OUTDIR/%04d.png|.jpg|.bmp
#                (JPEG with -q:v 3: left alone ffmpeg aims at 200 kbit/s and writes blurred
#                frames; q 3 lands near ImageMagick's -quality 90 in bytes)
# Each run writes into an emptied folder. Runs are interleaved across the commands so drift of
# a shared machine falls on all alike; ratios are taken run by run, then their median.
#
# IM_SKIP=1 leaves ImageMagick out of the timed runs (it is by far the slowest); it still
# makes one PNG series, untimed, for the checks.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_tool ffmpeg ffprobe taskset awk md5sum
[[ -x $GNU_TIME ]] || die "GNU time is missing (apt-get install -y time)"
[[ -x $IM_CONVERT ]] || die "ImageMagick's convert not found at $IM_CONVERT (apt-get install -y imagemagick)"
prepare_work
need_inputs
need_ours
IM_SKIP=${IM_SKIP:-0}
HAVE_BEFORE=0
if [[ -n ${FRAMVEX_BASELINE:-} ]]; then
  [[ -x $FRAMVEX_BASELINE ]] || die "FRAMVEX_BASELINE is set but $FRAMVEX_BASELINE is not a program"
  HAVE_BEFORE=1
fi

OUT=$WORK/series
fresh_dir "$OUT"
RESULTS=$OUT/results
mkdir -p "$RESULTS"

# Debian's ImageMagick policy caps the pixel cache at 256 MiB of memory and 1 GiB of disk, too
# little for 1500 coalesced frames, and MAGICK_*_LIMIT or -limit can only lower a policy's
# limits. A policy file of our own, found first through MAGICK_CONFIGURE_PATH, raises them
# without touching /etc.
mkdir -p "$OUT/magick" "$OUT/magick-tmp"
cat >"$OUT/magick/policy.xml" <<'EOF'
<policymap>
  <policy domain="resource" name="memory" value="16GiB"/>
  <policy domain="resource" name="map" value="16GiB"/>
  <policy domain="resource" name="area" value="16GP"/>
  <policy domain="resource" name="disk" value="32GiB"/>
</policymap>
EOF
export MAGICK_CONFIGURE_PATH=$OUT/magick MAGICK_TMPDIR=$OUT/magick-tmp
export MAGICK_MEMORY_LIMIT=16GiB MAGICK_MAP_LIMIT=16GiB MAGICK_AREA_LIMIT=16GP MAGICK_DISK_LIMIT=32GiB

files_in() { find "$1" -maxdepth 1 -type f | wc -l; }
bytes_in() { find "$1" -maxdepth 1 -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }

# "PATTERN START" of a numbered series: ours pads the number to as many digits as the count has.
series_pattern() {
  local first stem num
  first=$(find "$1" -maxdepth 1 -type f -printf '%f\n' | sort | sed -n 1p)
  [[ $first =~ ^(.*[^0-9])?([0-9]+)(\.[a-z]+)$ ]] || die "cannot read the numbering of $1/$first"
  stem=${BASH_REMATCH[1]} num=${BASH_REMATCH[2]}
  echo "$stem%0${#num}d${BASH_REMATCH[3]} $((10#$num))"
}

# One md5 of the decoded RGBA pixels per file, in name order.
pixel_md5s() {
  local dir=$1 pattern start
  read -r pattern start < <(series_pattern "$dir")
  ffmpeg -nostdin -v error -start_number "$start" -i "$dir/$pattern" -pix_fmt rgba -f framemd5 - |
    awk -F', *' '!/^#/ { print $NF }'
}

# Per-frame PSNR (RGB) of a lossy series against ImageMagick's PNGs, name order against name
# order: a frame out of place shows as a PSNR far below the rest. Prints "min mean".
psnr_vs_im() {
  local dir=$1 im=$2 log pattern start
  read -r pattern start < <(series_pattern "$dir")
  log=$(mktemp "$OUT/psnr.XXXXXX")
  ffmpeg -nostdin -v error -start_number 0 -i "$im/%04d.png" -start_number "$start" -i "$dir/$pattern" \
    -lavfi "[0:v]format=rgb24[x];[1:v]format=rgb24[y];[x][y]psnr=stats_file=$log" -f null -
  awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^psnr_avg:/) { split($i, kv, ":"); v = kv[2]
           if (v == "inf") v = 99; n++; s += v; if (n == 1 || v < m) m = v } }
       END { printf "%.1f %.1f\n", m, (n ? s / n : 0) }' "$log"
  rm -f -- "$log"
}

echo "# Image series: $(machine_line)"
for gif in a b; do
  in=$WORK/$gif.gif
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$in")
  read -r W H < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$in" | tr , ' ')
  d=$OUT/$gif
  mkdir -p "$d"

  for cpus in $BENCH_CPUS; do
    tag=$gif-${cpus//,/_}
    for ((run = 0; run <= BENCH_RUNS; run++)); do
      # shellcheck disable=SC2034  # read by bench_round
      WARMUP=$((run == 0 ? 1 : 0))
      for fmt in png jpeg bmp; do
        # A quality is taken for JPEG only.
        quality=()
        [[ $fmt == jpeg ]] && quality=(90)
        bench_round "$tag-ours-$fmt" "$d/ours-$fmt" "$cpus" "$FRAMVEX_CONVERT" --overwrite "$in" "$d/ours-$fmt/" "$fmt" \
          "${quality[@]}"
        if ((HAVE_BEFORE)); then
          bench_round "$tag-before-$fmt" "$d/before-$fmt" "$cpus" "$FRAMVEX_BASELINE" --overwrite "$in" \
            "$d/before-$fmt/" "$fmt" "${quality[@]}"
        fi
      done
      if [[ $IM_SKIP != 1 ]]; then
        bench_round "$tag-im-png" "$d/im-png" "$cpus" "$IM_CONVERT" "$in" -coalesce "PNG32:$d/im-png/%04d.png"
        bench_round "$tag-im-jpeg" "$d/im-jpeg" "$cpus" "$IM_CONVERT" "$in" -coalesce -quality 90 "$d/im-jpeg/%04d.jpg"
      fi
      bench_round "$tag-ffmpeg-png" "$d/ffmpeg-png" "$cpus" ffmpeg -nostdin -y -i "$in" -fps_mode passthrough \
        "$d/ffmpeg-png/%04d.png"
      bench_round "$tag-ffmpeg-jpeg" "$d/ffmpeg-jpeg" "$cpus" ffmpeg -nostdin -y -i "$in" -fps_mode passthrough \
        -q:v 3 "$d/ffmpeg-jpeg/%04d.jpg"
      bench_round "$tag-ffmpeg-bmp" "$d/ffmpeg-bmp" "$cpus" ffmpeg -nostdin -y -i "$in" -fps_mode passthrough \
        "$d/ffmpeg-bmp/%04d.bmp"
    done

    echo
    echo "## $gif.gif (${W}x$H, $frames frames) on $(cpu_label "$cpus")"
    for fmt in png jpeg bmp; do
      report_row "$tag-ours-$fmt"
      ((HAVE_BEFORE == 0)) || report_row "$tag-before-$fmt"
      [[ $IM_SKIP == 1 || $fmt == bmp ]] || report_row "$tag-im-$fmt"
      report_row "$tag-ffmpeg-$fmt"
    done
    echo "  wall-time ratios, median [min - max] of run-by-run ratios (below 1: ours is faster):"
    for fmt in png jpeg bmp; do
      report_ratio "ours / ffmpeg $fmt" "$tag-ours-$fmt" "$tag-ffmpeg-$fmt"
    done
    if ((HAVE_BEFORE)); then
      for fmt in png jpeg bmp; do
        report_ratio "before / ffmpeg $fmt" "$tag-before-$fmt" "$tag-ffmpeg-$fmt"
        report_ratio "ours / before $fmt" "$tag-ours-$fmt" "$tag-before-$fmt"
      done
    fi
    if [[ $IM_SKIP != 1 ]]; then
      for fmt in png jpeg; do
        report_ratio "ImageMagick / ffmpeg $fmt" "$tag-im-$fmt" "$tag-ffmpeg-$fmt"
      done
    fi
    echo "  peak memory ratios:"
    for fmt in png jpeg bmp; do
      report_mem_ratio "ours / ffmpeg $fmt" "$tag-ours-$fmt" "$tag-ffmpeg-$fmt"
    done
  done

  # Checks, on the files of the last run.
  if [[ ! -d $d/im-png ]] || (($(files_in "$d/im-png") == 0)); then
    fresh_dir "$d/im-png"
    "$IM_CONVERT" "$in" -coalesce "PNG32:$d/im-png/%04d.png"
  fi
  echo
  echo "## $gif.gif: files"
  n_im=$(files_in "$d/im-png")
  for fmt in png jpeg bmp; do
    n=$(files_in "$d/ours-$fmt")
    first=$(find "$d/ours-$fmt" -maxdepth 1 -type f -printf '%f\n' | sort | sed -n 1p)
    last=$(find "$d/ours-$fmt" -maxdepth 1 -type f -printf '%f\n' | sort | tail -n 1)
    echo "  ours $fmt: $n files ($first .. $last); ImageMagick PNG: $n_im; GIF frames: $frames"
  done
  echo "  PNG bytes: ours $(bytes_in "$d/ours-png"), ImageMagick $(bytes_in "$d/im-png"), ffmpeg $(bytes_in "$d/ffmpeg-png")"
  [[ -d $d/im-jpeg ]] && echo "  JPEG bytes: ours $(bytes_in "$d/ours-jpeg"), ImageMagick $(bytes_in "$d/im-jpeg"), ffmpeg $(bytes_in "$d/ffmpeg-jpeg")"
  same=$(paste -d' ' <(pixel_md5s "$d/ours-png") <(pixel_md5s "$d/im-png") |
    awk 'NF == 2 && $1 == $2 { s++ } END { print s + 0 }')
  echo "  PNG pixels identical to ImageMagick's, frame by frame in name order: $same of $n_im"
  read -r pmin pmean < <(psnr_vs_im "$d/ours-bmp" "$d/im-png")
  echo "  ours BMP vs ImageMagick PNG, RGB PSNR dB (99 = identical): min $pmin, mean $pmean"
  read -r pmin pmean < <(psnr_vs_im "$d/ours-jpeg" "$d/im-png")
  echo "  ours JPEG vs ImageMagick PNG, RGB PSNR dB: min $pmin, mean $pmean"
  # The series are large (a few hundred MB in all); keep only the last GIF's for a look.
  [[ $gif == b ]] || fresh_dir "$d"
done
