#!/usr/bin/env bash
# Photographs every dialog on a private X server at scale 1 and 2, for looking at.
#   scripts/ui-screenshots.sh [OUTPUT_FOLDER]   (default: build/screenshots)
# Needs a build (scripts/build.sh) and the packages xvfb and imagemagick.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
out=${1:-$build_dir/screenshots}
mkdir -p "$out"

# A display number of its own (the server picks a free one and writes it), so that runs beside
# other X servers never meet.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
while [[ ! -s $display_file ]]; do
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "ui-screenshots: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
display=:$(head -n1 "$display_file")

for scale in 1 2; do
  for program in "$build_dir"/bin/ui_*LooksTest; do
    DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale TOLBEX_SCREENSHOT_DIR=$out "$program" >/dev/null
  done
done
ls "$out"
