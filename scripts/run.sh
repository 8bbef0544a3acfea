#!/usr/bin/env bash
# Installs what is missing, builds the program, and runs it: the window, or with arguments a
# conversion from the command line, e.g.  bash scripts/run.sh anim.gif anim.avi
# Builds into build/ or the folder given by BUILD_DIR, and only what it runs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
bash "$here/scripts/setup-deps.sh"
# The desktop program shows its window; conversions from the command line go to the engine's
# client until the program runs them itself.
if [[ $# -eq 0 && -f "$here/app/main/Tolbex.cpp" ]]; then
  BUILD_DIR="$build_dir" BUILD_TARGETS="tolbex" bash "$here/scripts/build.sh" >&2
  exec "$build_dir/bin/tolbex"
fi
BUILD_DIR="$build_dir" BUILD_TARGETS="framvex-convert" bash "$here/scripts/build.sh" >&2
if [[ $# -eq 0 ]]; then
  echo "usage: bash scripts/run.sh INPUT... OUTPUT" >&2
  exec "$build_dir/bin/framvex-convert" --help
fi
exec "$build_dir/bin/framvex-convert" "$@"
