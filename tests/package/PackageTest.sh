#!/usr/bin/env bash
# PackageTest.sh BUILD_DIR SOURCE_DIR MAKE_GIF CORPUS_DIR: builds the Debian packages of BUILD_DIR
# (framvex, tolbex, framvex-dev) and judges them as a Debian maintainer would: lintian
# --pedantic, Debian's hardening, the private engine library, the documents. Then installs them
# on this machine with apt-get: first the headless framvex alone, which converts a GIF and
# brings no Qt; then the desktop program, whose launcher, manual page, store entry and
# completion are checked as installed; removes them all and checks that nothing stays. Needs
# root and dpkg.
# The machine is left as it was: the test stops before installing when one of the packages is
# there already, when a file of them exists, or when apt would bring in other packages too, and
# a trap removes the packages however the test ends.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
make_gif=$3
corpus_dir=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }
packages=(framvex tolbex framvex-dev)

command -v dpkg >/dev/null && command -v apt-get >/dev/null || skip "no dpkg and apt-get on this machine"
[[ $(id -u) -eq 0 ]] || skip "installing a package needs root; run the tests as root to include it"
for package in "${packages[@]}"; do
  if status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null) && [[ $status != un* && -n ${status// /} ]]; then
    skip "a $package package is already on this machine ($status); the test leaves it alone"
  fi
done
for tool in lintian hardening-check; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup-deps.sh --test installs lintian and devscripts)"
done

work=$(mktemp -d)
installed=no
purge() {
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=600 "${packages[@]}" >"$work/purge.log" 2>&1
}
cleanup() {
  if [[ $installed == yes ]]; then
    purge || { cat "$work/purge.log" >&2; echo "could not remove the packages ${packages[*]}: remove them by hand" >&2; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The packages, made by CPack from this build into a folder of the test's own.
(cd "$build_dir" && cpack -G DEB -B "$work/packages") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
version=$(sed -n 's/^project(Tolbex VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
declare -A deb
for package in "${packages[@]}"; do
  deb[$package]=$work/packages/${package}_${version}_$arch.deb
  [[ -f ${deb[$package]} ]] || fail "cpack made no $(basename "${deb[$package]}"): $(ls "$work/packages")"
  [[ $(dpkg-deb -f "${deb[$package]}" Version) == "$version" ]] || fail "$package's version is not $version"
  [[ $(dpkg-deb -f "${deb[$package]}" Source) == tolbex ]] || fail "$package does not name its source tolbex"
  [[ -n $(dpkg-deb -f "${deb[$package]}" Description) ]] || fail "$package has no description"
  dpkg-deb --fsys-tarfile "${deb[$package]}" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' | sort >"$work/$package.contents"
  mkdir -p "$work/tree/$package" "$work/control/$package"
  dpkg-deb -x "${deb[$package]}" "$work/tree/$package"
  dpkg-deb -e "${deb[$package]}" "$work/control/$package"
done
[[ $(ls "$work/packages"/*.deb | wc -l) -eq ${#packages[@]} ]] || fail "unexpected packages: $(ls "$work/packages")"

# Dependencies, worked out from the binaries: the libraries they link, not a list kept by hand.
depends() { dpkg-deb -f "${deb[$1]}" Depends; }
for library in libc6 libavcodec libgif libpng16 libturbojpeg libtiff; do
  grep -q "$library" <<<"$(depends framvex)" || fail "framvex's Depends lack $library: $(depends framvex)"
done
! grep -qiE 'qt|libx|wayland|libgl' <<<"$(depends framvex)" || fail "the headless framvex depends on Qt or X: $(depends framvex)"
for need in "framvex (= $version)" libqt6widgets6; do
  grep -qF "$need" <<<"$(depends tolbex)" || fail "tolbex's Depends lack $need: $(depends tolbex)"
done
grep -qF "framvex (= $version)" <<<"$(depends framvex-dev)" || fail "framvex-dev does not depend on its framvex: $(depends framvex-dev)"

# What each package holds. The engine is private: in /usr/lib/<multiarch>/framvex/, found through
# the programs' run path, with no public library, no shlibs and no ldconfig anywhere.
has() { grep -qx -- "$2" "$work/$1.contents" || fail "$1 lacks $2"; }
private=/usr/lib/$multiarch/framvex
for path in /usr/bin/framvex-convert "$private/libframvex.so.1" /usr/share/man/man1/framvex-convert.1.gz \
  /usr/share/bash-completion/completions/framvex-convert; do
  has framvex "$path"
done
for path in /usr/bin/tolbex /usr/share/applications/tolbex.desktop /usr/share/man/man1/tolbex.1.gz \
  /usr/share/bash-completion/completions/tolbex /usr/share/tolbex/Languages/English.xml \
  /usr/share/tolbex/help/index.html /usr/share/doc/tolbex/html /usr/share/icons/hicolor/scalable/apps/tolbex.svg; do
  has tolbex "$path"
done
for size in 16 22 24 32 48 64 128 256; do has tolbex "/usr/share/icons/hicolor/${size}x${size}/apps/tolbex.png"; done
grep -qE '^/usr/share/metainfo/[^/]+\.metainfo\.xml$' "$work/tolbex.contents" || fail "no store entry"
has framvex-dev "$private/libframvex.so"
[[ $(readlink "$work/tree/framvex-dev$private/libframvex.so") == libframvex.so.1 ]] || fail "the link name does not point to libframvex.so.1"
[[ -f $work/tree/tolbex/usr/share/tolbex/help/index.html && -e $work/tree/tolbex/usr/share/doc/tolbex/html/index.html ]] ||
  fail "/usr/share/doc/tolbex/html does not lead to the manual"
for package in "${packages[@]}"; do
  ! grep -qE '/(ui_|[a-z]+_tests$|make_test_gif)' "$work/$package.contents" || fail "test programs in $package"
  ! grep -qE "^/usr/lib/([^/]+/)?lib[^/]*\.so" "$work/$package.contents" || fail "$package puts a library in the loader's path"
  for script in preinst postinst prerm postrm triggers shlibs; do
    [[ ! -e $work/control/$package/$script ]] || fail "$package has a $script: $(cat "$work/control/$package/$script")"
  done
  # The documents Debian wants of every package; the changelog's newest entry is this version.
  has "$package" "/usr/share/doc/$package/copyright"
  has "$package" "/usr/share/doc/$package/changelog.gz"
  [[ $(gzip -dc "$work/tree/$package/usr/share/doc/$package/changelog.gz" | head -n 1) == "tolbex ($version) "* ]] ||
    fail "$package's changelog does not start with $version"
done
for package in framvex tolbex; do has "$package" "/usr/share/doc/$package/README.md.gz"; done
for program in framvex-convert tolbex; do
  tree=$work/tree/framvex
  [[ $program == tolbex ]] && tree=$work/tree/tolbex
  runpath=$(readelf -d "$tree/usr/bin/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ $runpath == "\$ORIGIN/../lib/$multiarch/framvex" ]] || fail "$program's run path is '$runpath'"
done

# lintian, pedantic: no error, warning or pedantic remark that the package's overrides
# (packaging/lintian/, each with its reason) do not name.
for package in "${packages[@]}"; do
  if ! lintian --pedantic --display-info --fail-on error,warning,pedantic "${deb[$package]}" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian finds fault with $package"
  fi
  grep -E '^[EWPI]:' "$work/lintian.log" && echo "(lintian's remarks on $package above are for information)"
done

# Debian's hardening in every program and library: fortified calls, stack protector, RELRO,
# immediate binding, PIE. Control flow protection cannot be had on Debian 12: its C start files
# carry no CET marking, so the linker marks no program, whatever it was compiled with.
# framvex-convert calls no C library function the compiler could check (its copies have sizes
# known only at run time), so it has no fortified calls to find; lintian's overrides say the same.
while read -r elf; do
  options=(--nocfprotection)
  [[ $(basename "$elf") == framvex-convert ]] && options+=(--nofortify)
  hardening-check "${options[@]}" "$elf" >"$work/hardening.log" 2>&1 || { cat "$work/hardening.log" >&2; fail "$elf is not hardened"; }
  cat "$work/hardening.log"
done < <(find "$work/tree" -type f -exec sh -c 'head -c 4 "$1" | grep -q "ELF"' sh {} \; -print)

# Nothing on the machine may be replaced: neither a file the packages bring nor a package apt
# would add on the way. What exists of their folders now is what must exist after removal.
sort -u "$work"/*.contents >"$work/contents"
: >"$work/folders-before"
while read -r path; do
  if [[ -d $path && ! -L $path ]]; then
    echo "$path" >>"$work/folders-before"
  elif [[ -e $path || -L $path ]]; then
    skip "$path exists on this machine; installing the packages would replace it"
  fi
done <"$work/contents"
debs=("${deb[framvex]}" "${deb[tolbex]}" "${deb[framvex-dev]}")
apt-get install -s --no-install-recommends "${debs[@]}" >"$work/simulate.log" 2>&1 ||
  { cat "$work/simulate.log" >&2; fail "apt-get cannot install the packages"; }
others=$(sed -n 's/^Inst \([^ ]*\).*/\1/p' "$work/simulate.log" | grep -vxE 'framvex|tolbex|framvex-dev' || true)
[[ -z $others ]] || fail "installing the packages would also install: $others (scripts/setup-deps.sh must install them)"

# What the headless package brings, all the way down: no Qt at all. Debian's FFmpeg libraries
# link the X client library for hardware decoding (libavutil57: libva-x11-2, libvdpau1,
# libx11-6), so X client libraries may come through them and only through them; no X server,
# toolkit or display is needed.
closure() {
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances "$@" 2>/dev/null |
    grep -E '^[a-z0-9]' | sort -u
}
direct=$(depends framvex | tr ',' '\n' | sed -E 's/^ *//; s/[ (|].*//' | sort -u)
closure $direct >"$work/framvex.closure"
! grep -E '^(libqt|qt6|libqt6)' "$work/framvex.closure" || fail "the headless framvex brings Qt in"
ffmpeg=$(grep -E '^lib(av|sw)' <<<"$direct")
closure $(grep -vE '^lib(av|sw)' <<<"$direct") >"$work/rest.closure"
! grep -E '^lib(x11|xcb|xext|xrender|xfixes|wayland|gl1|glx|egl|opengl)' "$work/rest.closure" || fail "X libraries come to framvex other than through FFmpeg"
x_libraries=$(grep -E '^lib(x11|xcb|xext|xrender|xfixes|wayland|gl1|glx|egl|opengl)' "$work/framvex.closure" | tr '\n' ' ' || true)
echo "framvex depends on: $(depends framvex)"
echo "  all the way down: $(wc -l <"$work/framvex.closure") packages, no Qt; X client libraries only through $(tr '\n' ' ' <<<"$ffmpeg"): ${x_libraries:-none}"
for elf in "$work/tree/framvex/usr/bin/framvex-convert" "$work/tree/framvex$private/libframvex.so.1"; do
  ! readelf -d "$elf" | grep NEEDED | grep -qiE 'qt|libx|wayland|libgl' || fail "$elf links Qt or X: $(readelf -d "$elf" | grep NEEDED)"
done

gif=$corpus_dir/gifler_nyan.gif
if [[ ! -f $gif ]]; then
  echo "the corpus ($corpus_dir) is absent: converting a GIF made here instead"
  gif=$work/made.gif
  "$make_gif" "$gif"
fi
mkdir -p "$work/out" "$work/home"
export XDG_DATA_HOME=$work/home

# The headless package alone: framvex-convert converts, tolbex is not there.
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 \
  "${deb[framvex]}" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install framvex"; }
[[ $(dpkg-query -W -f='${Status}' framvex) == "install ok installed" ]] || fail "dpkg does not list framvex as installed"
[[ $(command -v framvex-convert) == /usr/bin/framvex-convert ]] || fail "framvex-convert is not the installed one: $(command -v framvex-convert)"
[[ $(command -v tolbex || true) != /usr/bin/tolbex ]] || fail "the headless package brought tolbex"
engine=$(ldd /usr/bin/framvex-convert | awk '/libframvex/ {print $3}')
[[ $(readlink -f "$engine") == "$private"/libframvex.so.* ]] || fail "framvex-convert takes libframvex from '$engine'"
! ldconfig -p | grep -q libframvex || fail "the loader's cache lists libframvex, which is private"
env -u DISPLAY -u WAYLAND_DISPLAY framvex-convert "$gif" "$work/out/by-framvex.avi" </dev/null 2>"$work/framvex.log" ||
  { cat "$work/framvex.log" >&2; fail "the installed framvex-convert did not convert $gif"; }

# Then the desktop program and the development files.
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 \
  "${deb[tolbex]}" "${deb[framvex-dev]}" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install tolbex framvex-dev"; }
[[ $(command -v tolbex) == /usr/bin/tolbex ]] || fail "tolbex is not the installed one: $(command -v tolbex)"
! ldd /usr/bin/tolbex | grep -q 'not found' || { ldd /usr/bin/tolbex >&2; fail "tolbex misses a library"; }
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM tolbex "$gif" "$work/out/by-tolbex.avi" 2>"$work/tolbex.log" ||
  { cat "$work/tolbex.log" >&2; fail "the installed tolbex did not convert $gif"; }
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

# The development package: a program built against the installed headers and library alone,
# through pkg-config, runs and reports the engine's version.
if grep -q '/pkgconfig/framvex\.pc$' "$work/framvex-dev.contents"; then
  printf '%s\n' '#include <cstdio>' '#include "Gif2VideoClass.h"' \
    'int main() { std::printf("%s\n", framvex::FramvexVersion()); }' >"$work/client.cpp"
  # shellcheck disable=SC2046
  g++ -std=c++20 "$work/client.cpp" -o "$work/client" $(pkg-config --cflags --libs framvex) 2>"$work/client.log" ||
    { cat "$work/client.log" >&2; fail "a program cannot be built against framvex-dev"; }
  [[ $(env -u LD_LIBRARY_PATH "$work/client") == "$version" ]] || fail "the program built against framvex-dev does not run"
else
  echo "framvex-dev holds no pkg-config file yet: no program built against it"
fi

# The desktop side as installed: the launcher offers the program for pictures and hands them
# to the window.
desktop-file-validate /usr/share/applications/tolbex.desktop || fail "the installed launcher does not validate"
grep -qx 'Exec=tolbex --add %F' /usr/share/applications/tolbex.desktop || fail "the launcher does not run tolbex --add %F"
grep -qx 'MimeType=image/gif;image/png;image/jpeg;image/bmp;' /usr/share/applications/tolbex.desktop ||
  fail "the launcher does not offer the program for GIF, PNG, JPEG and BMP files"
entry=$(grep -E '^/usr/share/metainfo/' "$work/tolbex.contents" | grep '\.xml$')
appstreamcli validate --no-net "$entry" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "the installed store entry does not validate"; }
for program in tolbex framvex-convert; do
  [[ $(man -w "$program") == /usr/share/man/man1/$program.1.gz ]] || fail "man finds $(man -w "$program") for $program"
  MANWIDTH=80 man --warnings -E ascii "$program" >"$work/man.txt" 2>"$work/man.err" || fail "man $program"
  [[ ! -s $work/man.err ]] || { cat "$work/man.err" >&2; fail "man warns about the installed $program(1)"; }
  # What FILES names in the installation is there.
  sed -n '/^FILES$/,/^[A-Z]/p' "$work/man.txt" | grep -oE '/usr/[^ ,;)]+' | while read -r path; do
    [[ -e $path ]] || fail "$program(1) names $path under FILES, which the packages do not install"
  done
done
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  for program in framvex-convert tolbex; do
    bash --norc --noprofile -c 'source /usr/share/bash-completion/bash_completion
      __load_completion "$1" && complete -p "$1"' complete "$program" >"$work/complete.log" 2>&1 ||
      { cat "$work/complete.log" >&2; fail "bash-completion does not load the installed completion of $program"; }
  done
fi

# Removal leaves nothing: no file, no folder the packages made, no entry in dpkg's lists.
purge || { cat "$work/purge.log" >&2; fail "apt-get purge ${packages[*]}"; }
installed=no
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -qv '^un'; then
    fail "dpkg still lists $package: $(dpkg-query -W -f='${db:Status-Abbrev}' "$package")"
  fi
done
while read -r path; do
  if [[ -e $path || -L $path ]] && ! grep -qx -- "$path" "$work/folders-before"; then
    fail "$path is still there after the packages were removed"
  fi
done <"$work/contents"
[[ $(command -v tolbex || true) != /usr/bin/tolbex ]] || fail "tolbex is still on PATH"
echo "the packages pass lintian and the hardening check, install, convert, validate and go away without a trace"
