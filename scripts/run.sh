#!/usr/bin/env bash
# Installs what is missing, builds the program, and runs it: the window, or with arguments one
# conversion from the command line, e.g.  bash scripts/run.sh anim.gif anim.avi
# Builds into build/ or the folder given by BUILD_DIR, and only what it runs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
bash "$here/scripts/setup-deps.sh"
BUILD_DIR="$build_dir" BUILD_TARGETS="tolbex" bash "$here/scripts/build.sh" >&2
exec "$build_dir/bin/tolbex" "$@"
