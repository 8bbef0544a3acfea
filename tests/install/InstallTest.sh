#!/usr/bin/env bash
# InstallTest.sh BUILD_DIR MAKE_GIF [tolbex]: installs BUILD_DIR into a fresh prefix, checks the
# installed tree and converts a GIF with the installed framvex-convert (and asks the installed
# tolbex for its help when the program was built).
set -euo pipefail
build_dir=$1
make_gif=$2
with_program=${3:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }

[[ -x $prefix/bin/framvex-convert ]] || fail "bin/framvex-convert missing"
# The engine is private to its programs: in a folder of its own, out of the loader's path.
lib=$(find "$prefix" -name 'libframvex.so.*' -type f | head -n 1)
[[ -n $lib ]] || fail "libframvex missing"
[[ $lib == "$prefix"/lib/*framvex/libframvex.so.* ]] || fail "libframvex is not in a framvex/ folder of lib/: $lib"
[[ -f $prefix/share/bash-completion/completions/framvex-convert ]] || fail "bash completion missing"
# The manual pages the build made.
for page in "$build_dir"/man/man1/*.1.gz; do
  [[ -e $page ]] || continue
  [[ -f $prefix/share/man/man1/$(basename "$page") ]] || fail "share/man/man1/$(basename "$page") missing"
done
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# The program finds its library through its own run path, not through the build tree.
readelf -d "$prefix/bin/framvex-convert" | grep -E 'R(UN)?PATH' | grep -q '\$ORIGIN' || fail "no \$ORIGIN run path"
unset LD_LIBRARY_PATH
resolved=$(ldd "$prefix/bin/framvex-convert" | awk '/libframvex/ {print $3}')
[[ $resolved == "$prefix"/* ]] || fail "libframvex resolved to '$resolved', not inside the prefix"

# Moved elsewhere, the tree still runs: nothing points back at the build or the first prefix.
mv "$prefix" "$work/moved"
prefix=$work/moved

"$make_gif" "$work/anim.gif"
export XDG_DATA_HOME=$work/home
"$prefix/bin/framvex-convert" "$work/anim.gif" "$work/out/anim.avi" 2>"$work/convert.log" ||
  { cat "$work/convert.log" >&2; fail "installed framvex-convert failed"; }
[[ -s $work/out/anim.avi ]] || fail "no AVI written"
if command -v ffprobe >/dev/null; then
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$work/out/anim.avi")
  [[ $frames -gt 0 ]] || fail "the AVI has no frames"
fi

if [[ $with_program == tolbex ]]; then
  [[ -x $prefix/bin/tolbex ]] || fail "bin/tolbex missing"
  # The program's data folder is complete: every file of the source's data/ is there.
  (cd "$source_dir/data" && find . -type f) | while read -r f; do
    [[ -f $prefix/share/tolbex/$f ]] || fail "share/tolbex/$f missing"
  done
  [[ -d $prefix/share/tolbex/resource/FFDLL ]] || fail "share/tolbex/resource/FFDLL/ missing"
  [[ -f $prefix/share/bash-completion/completions/tolbex ]] || fail "bash completion of tolbex missing"
  [[ -f $prefix/share/applications/tolbex.desktop ]] || fail "tolbex.desktop missing"
  [[ -f $prefix/share/icons/hicolor/scalable/apps/tolbex.svg ]] || fail "icon missing"
  for icon in "$build_dir"/icons/hicolor/*/apps/tolbex.png; do
    [[ -e $icon ]] || continue
    size=$(basename "$(dirname "$(dirname "$icon")")")
    [[ -f $prefix/share/icons/hicolor/$size/apps/tolbex.png ]] || fail "the $size icon is missing"
  done
  ls "$prefix"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "no store entry in share/metainfo/"
  # The launcher opens the window with the chosen files in its list: a bare file argument
  # would start a silent conversion.
  exec_line=$(grep '^Exec=' "$prefix/share/applications/tolbex.desktop")
  [[ $exec_line == "Exec=tolbex --add %F" ]] || fail "launcher runs '$exec_line'"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/tolbex.desktop" || fail "launcher does not validate"
  fi
  readelf -d "$prefix/bin/tolbex" | grep -E 'R(UN)?PATH' | grep -q '\$ORIGIN' || fail "tolbex has no \$ORIGIN run path"
  ! ldd "$prefix/bin/tolbex" | grep -q 'not found' || { ldd "$prefix/bin/tolbex" >&2; fail "tolbex misses a library"; }
  program_lib=$(ldd "$prefix/bin/tolbex" | awk '/libframvex/ {print $3}')
  [[ -z $program_lib || $program_lib == "$prefix"/* ]] || fail "tolbex takes libframvex from $program_lib"
  if grep -qs -- '--help' "$source_dir"/app/CmdLine*.cpp "$source_dir"/program/Tolbex.cpp; then
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$prefix/bin/tolbex" --help >"$work/help.txt" 2>&1 ||
      { cat "$work/help.txt" >&2; fail "installed tolbex --help"; }
    [[ -s $work/help.txt ]] || fail "tolbex --help printed nothing"
  else
    echo "tolbex has no --help yet: not run"
  fi
  # The installed program converts from the command line, without a display, from its prefix.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$prefix/bin/tolbex" "$work/anim.gif" "$work/out/by-tolbex.avi" \
    2>"$work/tolbex.log" || { cat "$work/tolbex.log" >&2; fail "installed tolbex did not convert"; }
  [[ -s $work/out/by-tolbex.avi ]] || fail "installed tolbex wrote no AVI"
else
  echo "the desktop program is not built: its part of the check is skipped"
fi
echo "installed tree at a moved prefix converts"
