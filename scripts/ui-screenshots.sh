#!/usr/bin/env bash
# Photographs every dialog on a private X server at scale 1 and 2, for looking at.
#   scripts/ui-screenshots.sh [OUTPUT_FOLDER]   (default: build/screenshots)
# Needs a build (scripts/build.sh) and the packages xvfb and imagemagick.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
out=${1:-$build_dir/screenshots}
mkdir -p "$out"

display=${SCREENSHOT_DISPLAY:-:91}
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1

for scale in 1 2; do
  for program in "$build_dir"/bin/ui_*LooksTest; do
    DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale TOLBEX_SCREENSHOT_DIR=$out "$program" >/dev/null
  done
done
ls "$out"
