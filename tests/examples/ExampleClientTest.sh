#!/usr/bin/env bash
# ExampleClientTest.sh BUILD_DIR SOURCE_DIR MAKE_GIF: installs the engine with its development
# files into a private prefix and builds examples/convert-one against that prefix alone, once
# with CMake's find_package and once with pkg-config; both programs convert a GIF.
set -euo pipefail
build_dir=$1
source_dir=$2
make_gif=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

for component in "" Development; do
  cmake --install "$build_dir" --prefix "$prefix" ${component:+--component "$component"} >>"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install ${component:-(default)}"; }
done
libdir=$(dirname "$(find "$prefix" -name libframvex.so -print -quit)")
[[ -L $libdir/libframvex.so ]] || fail "the development link libframvex.so is missing"
[[ -f $prefix/include/framvex/Gif2VideoClass.h ]] || fail "include/framvex/Gif2VideoClass.h missing"
[[ -z $(find "$prefix/include" -name FramePipeline.h -o -name ThreadPool.h) ]] || fail "an internal header was installed"
pcdir=$(dirname "$(find "$prefix" -name framvex.pc -print -quit)")
[[ -f $pcdir/framvex.pc ]] || fail "framvex.pc missing"
[[ -n $(find "$prefix" -path '*/cmake/Framvex/FramvexConfig.cmake') ]] || fail "FramvexConfig.cmake missing"

# CMake: the installed package and nothing of the build tree (no package registry either).
cmake -S "$source_dir/examples/convert-one" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=Release >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; fail "configuring the example"; }
cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; fail "building the example with CMake"; }

# pkg-config, from the installed tree only.
flags=$(PKG_CONFIG_PATH=$pcdir PKG_CONFIG_LIBDIR=$pcdir pkg-config --cflags --libs framvex) ||
  fail "pkg-config does not know framvex"
c++ -std=c++20 -o "$work/convert-one-pc" "$source_dir/examples/convert-one/ConvertOne.cpp" $flags 2>"$work/pc.log" ||
  { cat "$work/pc.log" >&2; fail "building the example with pkg-config"; }

"$make_gif" "$work/anim.gif"
for program in "$work/cmake/convert-one" "$work/convert-one-pc"; do
  rm -f "$work/anim.avi"
  LD_LIBRARY_PATH=$libdir "$program" "$work/anim.gif" "$work/anim.avi" 2>"$work/run.log" ||
    { cat "$work/run.log" >&2; fail "$(basename "$program") did not convert"; }
  grep -q "100 %" "$work/run.log" || { cat "$work/run.log" >&2; fail "no progress shown"; }
  [[ $(head -c 4 "$work/anim.avi") == RIFF ]] || fail "$(basename "$program") wrote no AVI file"
  # The library it ran is the installed one.
  LD_LIBRARY_PATH=$libdir ldd "$program" | grep -q "$libdir/libframvex.so" || fail "not linked to the installed library"
done
# A file that is no picture fails with the engine's reason.
echo "not a picture" >"$work/text.gif"
if LD_LIBRARY_PATH=$libdir "$work/convert-one-pc" "$work/text.gif" "$work/x.avi" 2>"$work/bad.log"; then
  fail "a text file converted"
fi
grep -q "Invalid file type" "$work/bad.log" || { cat "$work/bad.log" >&2; fail "no reason for the refused input"; }
echo "the example client builds and converts against the installed engine alone"
