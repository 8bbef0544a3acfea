#!/usr/bin/env bash
# ManPageTest.sh BUILD_DIR PROGRAM...: the manual page the build made for each program renders
# without a warning, holds every option of its --help and every form as a line of its synopsis,
# and has the sections a reader looks for (exit status once, files, examples).
set -euo pipefail
build_dir=$1
shift
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

command -v man >/dev/null || skip "man is not installed (scripts/setup-deps.sh --test installs man-db)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "$@"; do
  page=$build_dir/man/man1/$program.1
  [[ -f $page ]] || fail "no manual page $page"
  [[ -f $page.gz ]] || fail "no compressed page $page.gz to install"
  cmp -s "$page" <(gzip -dc "$page.gz") || fail "$page.gz is not $page"

  # Every roff warning, then the reader's view: one line per paragraph (no line breaks or
  # hyphens inside a word) in plain ASCII, so that options read as typed.
  groff -ww -z -man "$page" 2>"$work/groff.err" || fail "groff refuses $page"
  [[ ! -s $work/groff.err ]] || { cat "$work/groff.err" >&2; fail "groff warns about $program.1"; }
  LC_ALL=C.UTF-8 MANWIDTH=2000 man --warnings -E ascii -l "$page" 2>"$work/man.err" | col -b >"$work/page.txt"
  [[ ! -s $work/man.err ]] || { cat "$work/man.err" >&2; fail "man warns about $program.1"; }
  grep -q "^${program^^}(1)" "$work/page.txt" || fail "$program.1 is not headed ${program^^}(1)"

  # The options and forms come from the program itself, so they follow its --help.
  env LC_ALL=C.UTF-8 XDG_DATA_HOME="$work/home" QT_QPA_PLATFORM=offscreen "$build_dir/bin/$program" --help >"$work/help.txt" ||
    fail "$program --help failed"
  options=$({ grep -oE -- '(^|[^[:alnum:]-])-(-[[:alnum:]][[:alnum:]-]*|[[:alpha:]])' "$work/help.txt" || true; } |
    sed -E 's/^[^-]//' | sort -u)
  [[ -n $options ]] || [[ $program == tolbex ]] || fail "found no option in $program --help"
  for option in $options; do
    grep -qE -- "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|$)" "$work/page.txt" ||
      fail "$program.1 does not mention the option $option of --help"
  done
  # A form is a line that starts with the program's name, up to where its explanation starts;
  # each is a line of its own in the synopsis.
  synopsis=$(sed -n '/^SYNOPSIS$/,/^[A-Z]/p' "$work/page.txt" | sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//' | tr -s ' ')
  grep -E "^[[:space:]]*(usage:[[:space:]]*)?$program( |\$)" -i "$work/help.txt" |
    sed -E "s/^[[:space:]]*([Uu]sage:[[:space:]]*)?//; s/ {2,}.*//; s/[[:space:]]+$//" | while read -r form; do
    grep -qxF -- "$form" <<<"$synopsis" || fail "the synopsis of $program.1 lacks the form '$form' as a line: $synopsis"
  done

  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" "$work/page.txt" || fail "$program.1 has no $section section"
  done
  # The exit statuses, each as a paragraph of its own, and only there.
  exit_status=$(sed -n '/^EXIT STATUS$/,/^[A-Z]/p' "$work/page.txt")
  for status in 0 1 2 "128 \\+ N"; do
    grep -qE "^ +$status( |\$)" <<<"$exit_status" || fail "$program.1 does not explain exit status $status"
  done
  [[ $(grep -c '^EXIT STATUS$' "$work/page.txt") -eq 1 && $(grep -cE '^ +128 \+ N' "$work/page.txt") -eq 1 ]] ||
    fail "$program.1 explains its exit statuses more than once"
  examples=$(sed -n '/^EXAMPLES$/,/^[A-Z]/p' "$work/page.txt")
  grep -qE "^ +$program " <<<"$examples" || fail "$program.1 has no example of $program"
done

# What each program reads and writes besides its inputs and outputs.
files_of() { sed -n '/^FILES$/,/^[A-Z]/p' "$work/$1.txt"; }
check_files() {
  local program=$1
  shift
  LC_ALL=C.UTF-8 MANWIDTH=2000 man -E ascii -l "$build_dir/man/man1/$program.1" 2>/dev/null | col -b >"$work/$program.txt"
  for file in "$@"; do
    files_of "$program" | grep -qF -- "$file" || fail "the FILES of $program.1 do not name $file"
  done
}
for program in "$@"; do
  case $program in
    tolbex) check_files tolbex ConfigSet.gsset Log.txt Temp/ .part.avi share/tolbex/ tolbex.desktop completions/tolbex ;;
    framvex-convert) check_files framvex-convert .part.avi '$TMPDIR' bash-completion ;;
  esac
done
echo "manual pages of $* are complete and clean"
