#!/usr/bin/env bash
# A client of the library gets its public headers and nothing else: with the include folders a
# client is given, the public umbrella header compiles and an engine-internal or non-public
# contracts header is not found.
#   ClientIncludeTest.sh CXX -I<folder>...
set -euo pipefail
cxx=${1:?"usage: ClientIncludeTest.sh CXX -I<folder>..."}
shift
probe=$(mktemp --suffix=.cpp)
trap 'rm -f "$probe"' EXIT
compiles() {
  local header=$1
  shift
  printf '#include "%s"\nint main() { return 0; }\n' "$header" >"$probe"
  "$cxx" -std=c++20 -fsyntax-only "$@" "$probe" 2>&1
}
status=0
if ! out=$(compiles framvex/Gif2VideoClass.h "$@"); then
  echo "the public header does not compile for a client:" >&2
  echo "$out" >&2
  status=1
fi
for internal in FramePipeline.h GifFrameCache.h Gif2Video.h util/ThreadPool.h video/FFEncoder.h gif/GifLzw.h; do
  if out=$(compiles "$internal" "$@"); then
    echo "a client can include $internal" >&2
    status=1
  elif ! grep -qE "No such file|file not found" <<<"$out"; then
    echo "$internal fails for another reason:" >&2
    echo "$out" >&2
    status=1
  fi
done
[[ $status == 0 ]] && echo "clients reach the public headers only"
exit $status
