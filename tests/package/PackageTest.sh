#!/usr/bin/env bash
# PackageTest.sh BUILD_DIR SOURCE_DIR MAKE_GIF CORPUS_DIR: builds the Debian package of BUILD_DIR,
# installs it on this machine with apt-get, converts a GIF with the installed tolbex and
# framvex-convert, checks the launcher, manual pages, store entry, icons and completion as
# installed, removes the package and checks that nothing of it stays. Needs root and dpkg.
# The machine is left as it was: the test stops before installing when the package is there
# already, when a file of it exists, or when apt would bring in other packages too, and a trap
# removes the package however the test ends.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
make_gif=$3
corpus_dir=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

command -v dpkg >/dev/null && command -v apt-get >/dev/null || skip "no dpkg and apt-get on this machine"
[[ $(id -u) -eq 0 ]] || skip "installing a package needs root; run the tests as root to include it"
if status=$(dpkg-query -W -f='${db:Status-Abbrev}' tolbex 2>/dev/null) && [[ $status != un* && -n ${status// /} ]]; then
  skip "a tolbex package is already on this machine ($status); the test leaves it alone"
fi

work=$(mktemp -d)
installed=no
cleanup() {
  if [[ $installed == yes ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=600 tolbex >"$work/purge.log" 2>&1 ||
      { cat "$work/purge.log" >&2; echo "could not remove the package tolbex: remove it by hand" >&2; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The package, made by CPack from this build into a folder of the test's own.
(cd "$build_dir" && cpack -G DEB -B "$work/packages") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$work"/packages/tolbex_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no tolbex_*.deb"
deb=${debs[0]}
version=$(sed -n 's/^project(Tolbex VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is not $version"
[[ $(basename "$deb") == "tolbex_${version}_$(dpkg --print-architecture).deb" ]] || fail "unexpected file name $(basename "$deb")"
[[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "the package has no description"
# Worked out from the binaries: the libraries they link, not a list kept by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libavcodec libgif libpng16 libturbojpeg libtiff; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# What the package holds: the files of cmake --install, under /usr.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' | sort >"$work/contents"
for path in /usr/bin/tolbex /usr/bin/framvex-convert /usr/share/applications/tolbex.desktop \
  /usr/share/man/man1/tolbex.1.gz /usr/share/man/man1/framvex-convert.1.gz \
  /usr/share/bash-completion/completions/framvex-convert /usr/share/tolbex/Languages/English.xml \
  /usr/share/icons/hicolor/scalable/apps/tolbex.svg; do
  grep -qx -- "$path" "$work/contents" || fail "the package lacks $path"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/tolbex.png" "$work/contents" || fail "no ${size}x${size} icon"
done
grep -qE '^/usr/share/metainfo/[^/]+\.metainfo\.xml$' "$work/contents" || fail "no store entry"
! grep -qE '/(ui_|[a-z]+_tests$|make_test_gif)' "$work/contents" || fail "test programs in the package"

# Nothing on the machine may be replaced: neither a file the package brings nor a package apt
# would add on the way. What exists of its folders now is what must exist after removal.
: >"$work/folders-before"
while read -r path; do
  if [[ -d $path && ! -L $path ]]; then
    echo "$path" >>"$work/folders-before"
  elif [[ -e $path || -L $path ]]; then
    skip "$path exists on this machine; installing the package would replace it"
  fi
done <"$work/contents"
(cd "$work/packages" && apt-get install -s --no-install-recommends "./$(basename "$deb")") >"$work/simulate.log" 2>&1 ||
  { cat "$work/simulate.log" >&2; fail "apt-get cannot install the package"; }
others=$(sed -n 's/^Inst \([^ ]*\).*/\1/p' "$work/simulate.log" | grep -vx tolbex || true)
[[ -z $others ]] || fail "installing the package would also install: $others (scripts/setup-deps.sh must install them)"

installed=yes
(cd "$work/packages" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  -o DPkg::Lock::Timeout=600 "./$(basename "$deb")") >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install ./$(basename "$deb")"; }
[[ $(dpkg-query -W -f='${Status}' tolbex) == "install ok installed" ]] || fail "dpkg does not list tolbex as installed"

# The installed programs, found on PATH, convert a real GIF; their settings and logs go to a
# home of the test's own.
[[ $(command -v tolbex) == /usr/bin/tolbex && $(command -v framvex-convert) == /usr/bin/framvex-convert ]] ||
  fail "the programs are not the installed ones: $(command -v tolbex) $(command -v framvex-convert)"
! ldd /usr/bin/tolbex | grep -q 'not found' || { ldd /usr/bin/tolbex >&2; fail "tolbex misses a library"; }
engine=$(ldd /usr/bin/framvex-convert | awk '/libframvex/ {print $3}')
[[ $(readlink -f "$engine") == /usr/lib/libframvex.so.* ]] || fail "framvex-convert takes libframvex from '$engine'"
gif=$corpus_dir/gifler_nyan.gif
if [[ ! -f $gif ]]; then
  echo "the corpus ($corpus_dir) is absent: converting a GIF made here instead"
  gif=$work/made.gif
  "$make_gif" "$gif"
fi
mkdir -p "$work/out" "$work/home"
export XDG_DATA_HOME=$work/home
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM tolbex "$gif" "$work/out/by-tolbex.avi" 2>"$work/tolbex.log" ||
  { cat "$work/tolbex.log" >&2; fail "the installed tolbex did not convert $gif"; }
framvex-convert "$gif" "$work/out/by-framvex.avi" </dev/null 2>"$work/framvex.log" ||
  { cat "$work/framvex.log" >&2; fail "the installed framvex-convert did not convert $gif"; }
probe() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,nb_read_frames \
    -of csv=p=0 "$1"
}
if command -v ffprobe >/dev/null; then
  for video in "$work"/out/by-*.avi; do
    IFS=, read -r codec width height frames < <(probe "$video")
    [[ -n $codec && $width -gt 0 && $height -gt 0 && $frames -gt 0 ]] || fail "$video is no video ($codec $width x $height, $frames frames)"
  done
  [[ $(probe "$work/out/by-tolbex.avi") == $(probe "$work/out/by-framvex.avi") ]] ||
    fail "the two programs made different videos: $(probe "$work/out/by-tolbex.avi") / $(probe "$work/out/by-framvex.avi")"
else
  [[ -s $work/out/by-tolbex.avi && -s $work/out/by-framvex.avi ]] || fail "no videos written"
fi
[[ -f $work/home/Vorlane/Quorrin/Log.txt ]] || fail "the installed tolbex wrote no log into its home"

# The desktop side as installed.
desktop-file-validate /usr/share/applications/tolbex.desktop || fail "the installed launcher does not validate"
entry=$(grep -E '^/usr/share/metainfo/' "$work/contents" | grep '\.xml$')
appstreamcli validate --no-net "$entry" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "the installed store entry does not validate"; }
for program in tolbex framvex-convert; do
  [[ $(man -w "$program") == /usr/share/man/man1/$program.1.gz ]] || fail "man finds $(man -w "$program") for $program"
  MANWIDTH=80 man --warnings -E ascii "$program" >/dev/null 2>"$work/man.err" || fail "man $program"
  [[ ! -s $work/man.err ]] || { cat "$work/man.err" >&2; fail "man warns about the installed $program(1)"; }
done
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  bash --norc --noprofile -c 'source /usr/share/bash-completion/bash_completion
    __load_completion framvex-convert && complete -p framvex-convert' >"$work/complete.log" 2>&1 ||
    { cat "$work/complete.log" >&2; fail "bash-completion does not load the installed completion"; }
fi

# Removal leaves nothing: no file, no folder the package made, no entry in dpkg's lists, no
# library in the loader's cache.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=600 tolbex >"$work/purge.log" 2>&1 ||
  { cat "$work/purge.log" >&2; fail "apt-get purge tolbex"; }
installed=no
if dpkg-query -W -f='${db:Status-Abbrev}' tolbex 2>/dev/null | grep -qv '^un'; then
  fail "dpkg still lists tolbex: $(dpkg-query -W -f='${db:Status-Abbrev}' tolbex)"
fi
while read -r path; do
  if [[ -e $path || -L $path ]] && ! grep -qx -- "$path" "$work/folders-before"; then
    fail "$path is still there after the package was removed"
  fi
done <"$work/contents"
! ldconfig -p | grep -q libframvex || fail "the loader's cache still lists libframvex"
[[ $(command -v tolbex || true) != /usr/bin/tolbex ]] || fail "tolbex is still on PATH"
echo "the package installs, converts, validates and goes away without a trace"
