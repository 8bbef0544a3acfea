#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program. With arguments it converts from the
# command line, e.g.  bash scripts/run.sh anim.gif anim.avi
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup-deps.sh"
bash "$here/scripts/build.sh" >&2
bin="$here/build/bin"
# The desktop program shows its window; conversions from the command line go to the engine's
# client until the program runs them itself.
if [[ $# -eq 0 && -x "$bin/tolbex" ]]; then
  exec "$bin/tolbex"
fi
if [[ $# -eq 0 ]]; then
  echo "usage: bash scripts/run.sh INPUT... OUTPUT" >&2
  exec "$bin/framvex-convert" --help
fi
exec "$bin/framvex-convert" "$@"
