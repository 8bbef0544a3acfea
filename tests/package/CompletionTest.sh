#!/usr/bin/env bash
# CompletionTest.sh BUILD_DIR SOURCE_DIR: bash completion of framvex-convert and tolbex with the
# real bash-completion library: every option of --help, files where a file goes, nothing where a
# number goes, the picture formats after an output folder, only files after -- (framvex-convert)
# and after --add (tolbex).
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
library=/usr/share/bash-completion/bash_completion
[[ -f $library ]] || { echo "SKIPPED: bash-completion is not installed (scripts/setup-deps.sh --test installs it)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files/out" "$work/files/clips"
touch "$work/files/anim.gif" "$work/files/song.mp3" "$work/files/-odd.gif" "$work/files/pic.PNG" \
  "$work/files/prev.avi"

# complete WORD... : the candidates for the last word, one per line, sorted, by the completion
# of the command WORD names. Words are split as bash splits them for completion ("--music=s" is
# three words).
complete_words() {
  local command=$1
  shift
  (cd "$work/files" && PATH="$build_dir/bin:$PATH" bash --norc --noprofile -c '
    source "$1"
    source "$2"
    function=$3
    shift 3
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' complete "$library" "$source_dir/packaging/$command.bash-completion" \
    "_${command//-/_}" "$@") |
    sed '/^$/d' | sort
}

# Every long option of --help's list (the lines that start with one) is offered after "--".
offered=$(complete_words framvex-convert framvex-convert --)
listed=$("$build_dir/bin/framvex-convert" --help | grep -E '^[[:space:]]+-' | sed -E 's/^[[:space:]]+//; s/ {2,}.*//' |
  grep -oE -- '--[[:alnum:]][[:alnum:]-]*' | sort -u)
[[ -n $listed ]] || fail "framvex-convert --help lists no option"
for option in $listed; do
  grep -qx -- "$option" <<<"$offered" || fail "'$option' of --help is not offered; offered: $offered"
done

# words ... | the candidates expected (| separated; empty: none). Folders come without their
# "/", which readline adds when it shows them.
cases=(
  "framvex-convert --mu|--music"
  "framvex-convert --music s|song.mp3"
  "framvex-convert --music = s|song.mp3"
  "framvex-convert --fps |"
  "framvex-convert --size 6|"
  "framvex-convert an|anim.gif"
  "framvex-convert anim.gif o|out"
  "framvex-convert anim.gif out/ |-odd.gif|anim.gif|bmp|clips|jpeg|out|pic.PNG|png|prev.avi|song.mp3"
  "framvex-convert anim.gif out/ j|jpeg"
  "framvex-convert -- -|-odd.gif"
  "framvex-convert --overwrite -- an|anim.gif"
  "tolbex -|--add|--help|--version|-h"
  "tolbex --version |"
  "tolbex anim.gif out jpg |"
  "tolbex --a|--add"
  "tolbex |-odd.gif|anim.gif|clips|out|pic.PNG"
  "tolbex --add |-odd.gif|anim.gif|clips|out|pic.PNG"
  "tolbex --add anim.gif p|pic.PNG"
  "tolbex --help |"
  "tolbex anim.gif |BITMAP|JPEG|PNG|clips|prev.avi|out"
  "tolbex anim.gif p|png|prev.avi"
  "tolbex anim.gif J|JPEG"
  "tolbex anim.gif out |BITMAP|JPEG|PNG"
  "tolbex anim.gif out/ b|bitmap"
  "tolbex anim.gif prev.avi |"
  "tolbex anim.gif png |"
  "tolbex anim.gif out png |"
)
for case in "${cases[@]}"; do
  words=${case%%|*}
  expected=$(tr '|' '\n' <<<"${case#*|}" | sed '/^$/d' | sort)
  read -r -a list <<<"$words"
  # A line ending in a blank completes an empty word.
  [[ $words == *" " ]] && list+=("")
  got=$(complete_words "${list[0]}" "${list[@]}")
  [[ $got == "$expected" ]] || fail "completing '$words': expected [$(tr '\n' ' ' <<<"$expected")], got [$(tr '\n' ' ' <<<"$got")]"
done
# Every option of tolbex --help is offered at the start.
if [[ -x $build_dir/bin/tolbex ]]; then
  offered=$(complete_words tolbex tolbex -)
  listed=$(QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/home" "$build_dir/bin/tolbex" --help |
    grep -oE -- '(^|[[:space:]])--?[[:alpha:]][[:alnum:]-]*' | sed -E 's/^[[:space:]]+//' | sort -u)
  [[ -n $listed ]] || fail "tolbex --help lists no option"
  for option in $listed; do
    grep -qx -- "$option" <<<"$offered" || fail "'$option' of tolbex --help is not offered; offered: $offered"
  done
fi
echo "framvex-convert and tolbex complete their options, files and formats"
