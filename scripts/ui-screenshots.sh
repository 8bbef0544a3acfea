#!/usr/bin/env bash
# Photographs the main window and every dialog on a private X server with a window manager, at
# scale 1 and 2 and in each language asked for, for looking at.
#   scripts/ui-screenshots.sh [OUTPUT_FOLDER]   (default: build/screenshots)
#   SCREENSHOT_LANGUAGES="en de fr" (default: en and every shipped language)
# Needs a build (scripts/build.sh) and the packages xvfb, openbox and imagemagick.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
out=${1:-$build_dir/screenshots}
languages=${SCREENSHOT_LANGUAGES:-en de fr es}
mkdir -p "$out"

# A free display of its own (never a fixed number: others may be running one), large enough
# for the main window at scale 2.
displayfd=$(mktemp)
Xvfb -displayfd 3 -screen 0 2600x1800x24 -nolisten tcp 3>"$displayfd" >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=
trap 'kill $wm_pid "$xvfb_pid" 2>/dev/null || true; rm -f "$displayfd"' EXIT
for _ in $(seq 100); do
  [ -s "$displayfd" ] && break
  sleep 0.1
done
display=:$(head -n1 "$displayfd")
if command -v openbox >/dev/null; then
  DISPLAY=$display openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
fi

for language in $languages; do
  if [[ $language == en ]]; then locale=C.UTF-8; else locale="${language}_${language^^}.UTF-8"; fi
  for scale in 1 2; do
    for program in "$build_dir"/bin/ui_*LooksTest; do
      DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale LC_ALL=$locale LANGUAGE=$language \
        TOLBEX_SCREENSHOT_DIR=$out "$program" >/dev/null || echo "$(basename "$program") ($language, x$scale) failed" >&2
    done
  done
done
ls "$out"
