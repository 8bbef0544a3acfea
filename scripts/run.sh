#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program. With arguments it converts from the
# command line, e.g.  bash scripts/run.sh anim.gif anim.avi
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup-deps.sh"
bash "$here/scripts/build.sh" >&2
bin="$here/build/bin"
# Without arguments the window; with them one conversion from the command line.
exec "$bin/tolbex" "$@"
