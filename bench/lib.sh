# shellcheck shell=bash
# Shared helpers for the bench scripts; sourced, not run.
#
# Environment:
#   TOLBEX_BENCH_WORK  work folder (default: bench/work beside this file)
#   FRAMVEX_CONVERT    our client (default: build/bin/framvex-convert in the repository)
#   FRAMVEX_BASELINE   another build of our client to time beside it (gif2avi.sh, imageseries.sh; default none)
#   BENCH_RUNS         counted runs per command (default 5), after one warm-up run
#   BENCH_CPUS         CPU sets to run on, space separated: "all" or a taskset list
#                      (default "all 0,1": every core, then two cores)
#   IM_CONVERT         ImageMagick's convert (default /usr/bin/convert)

set -euo pipefail

BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(cd "$BENCH_DIR/.." && pwd)
WORK=${TOLBEX_BENCH_WORK:-$BENCH_DIR/work}
FRAMVEX_CONVERT=${FRAMVEX_CONVERT:-$REPO_DIR/build/bin/framvex-convert}
BENCH_RUNS=${BENCH_RUNS:-5}
BENCH_CPUS=${BENCH_CPUS:-all 0,1}
IM_CONVERT=${IM_CONVERT:-/usr/bin/convert}
GNU_TIME=/usr/bin/time

# The work folder carries this marker; a folder without it that holds anything is refused,
# so a mistyped TOLBEX_BENCH_WORK can never have a user's files cleared.
MARKER=.tolbex-bench-work

die() {
  echo "bench: $*" >&2
  exit 1
}

if ! [[ $BENCH_RUNS =~ ^[0-9]+$ ]] || ((BENCH_RUNS < 1 || BENCH_RUNS > 100)); then
  die "BENCH_RUNS must be a whole number from 1 to 100, not '$BENCH_RUNS'"
fi
for _cpus in $BENCH_CPUS; do
  [[ $_cpus == all || $_cpus =~ ^[0-9]+([,-][0-9]+)*$ ]] ||
    die "BENCH_CPUS holds '$_cpus': give 'all' or a CPU list as taskset -c takes it (0,1)"
done
[[ -n ${BENCH_CPUS// /} ]] || die "BENCH_CPUS is empty"
unset _cpus

need_tool() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null 2>&1 || die "'$t' is not installed (apt-get install -y ffmpeg gifsicle imagemagick time)"
  done
}

prepare_work() {
  if [[ -e $WORK && ! -d $WORK ]]; then
    die "work folder $WORK exists and is not a folder"
  fi
  if [[ -d $WORK && ! -e $WORK/$MARKER ]] && [[ -n $(ls -A "$WORK") ]]; then
    die "work folder $WORK is not empty and was not made by the bench; choose another TOLBEX_BENCH_WORK"
  fi
  mkdir -p "$WORK" || die "cannot create work folder $WORK"
  touch "$WORK/$MARKER"
  WORK=$(cd "$WORK" && pwd)
}

# Empties a folder of the work folder (only ever one under $WORK) and recreates it.
fresh_dir() {
  local d=$1
  [[ $d == "$WORK"/?* ]] || die "refusing to clear $d: not inside the work folder"
  rm -rf -- "$d"
  mkdir -p -- "$d"
}

need_inputs() {
  local f
  for f in "$WORK/a.gif" "$WORK/b.gif"; do
    [[ -s $f ]] || die "$f is missing: run bench/make_inputs.sh first"
  done
}

need_ours() {
  [[ -x $FRAMVEX_CONVERT ]] || die "framvex-convert not found at $FRAMVEX_CONVERT (build it, or set FRAMVEX_CONVERT)"
}

cpu_prefix() {
  # Prints the command prefix for a CPU set, one word a line.
  if [[ $1 != all ]]; then
    printf '%s\n' taskset -c "$1"
  fi
}

cpu_label() {
  if [[ $1 == all ]]; then
    echo "all $(nproc --all) cores"
  else
    echo "cores $1"
  fi
}

# Numbers on stdin, one a line: prints "median min max".
stats() {
  sort -g | awk '{ v[NR] = $1 }
    END {
      if (NR == 0) { print "- - -"; exit }
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.3f %.3f %.3f\n", m, v[1], v[NR]
    }'
}

# bench_round NAME CLEAR CPUS CMD...: empties folder CLEAR of the work folder (untimed; "-" for
# none), then runs CMD once under
# GNU time, appending "wall_seconds peak_kib cpu_seconds" to $RESULTS/NAME unless WARMUP=1. A failing command stops the
# bench with its error output, since a timing of a failure means nothing.
bench_round() {
  local name=$1 clear=$2 cpus=$3
  shift 3
  local -a prefix
  mapfile -t prefix < <(cpu_prefix "$cpus")
  [[ $clear == - ]] || fresh_dir "$clear"
  local t0 t1 log=$RESULTS/$name.log mem=$RESULTS/$name.mem
  t0=$(date +%s%N)
  if ! "$GNU_TIME" -f '%M %U %S' -o "$mem" "${prefix[@]}" "$@" >"$log" 2>&1; then
    echo "bench: '$name' failed: $*" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  t1=$(date +%s%N)
  [[ ${WARMUP:-0} == 1 ]] && return
  # CPU time (user + system) tells a change's cost even when a busy machine makes wall time drift.
  tail -n 1 "$mem" | awk -v ms=$(( (t1 - t0) / 1000000 )) '{ printf "%.3f %s %.2f\n", ms / 1000, $1, $2 + $3 }' \
    >>"$RESULTS/$name"
}

# Column helpers over a results file "wall peak cpu".
walls() { awk '{ print $1 }' "$RESULTS/$1"; }
peaks() { awk '{ print $2 }' "$RESULTS/$1"; }
cpu_times() { awk '{ print $3 }' "$RESULTS/$1"; }

# Pairwise ratio A/B run by run (the runs are interleaved, so drift cancels): "median min max".
ratio_stats() {
  paste -d' ' <(walls "$1") <(walls "$2") | awk '$2 > 0 { print $1 / $2 }' | stats
}

# Prints one table row: name, wall median [min-max], spread %, peak MiB, CPU median.
report_row() {
  local name=$1 med min max pk cpu
  read -r med min max < <(walls "$name" | stats)
  read -r pk _ _ < <(peaks "$name" | stats)
  read -r cpu _ _ < <(cpu_times "$name" | stats)
  awk -v n="$name" -v med="$med" -v min="$min" -v max="$max" -v pk="$pk" -v cpu="$cpu" 'BEGIN {
    spread = (med > 0) ? 100 * (max - min) / med : 0
    printf "  %-22s %8.3f s  [%.3f - %.3f]  spread %4.1f%%  peak %7.1f MiB  cpu %6.2f s\n", n, med, min, max, spread,
      pk / 1024, cpu
  }'
}

report_ratio() {
  local label=$1 med min max
  read -r med min max < <(ratio_stats "$2" "$3")
  printf '  %-22s %6.2f  [%.2f - %.2f]\n' "$label" "$med" "$min" "$max"
}

# Run-by-run ratio of CPU time, as report_ratio does for wall time.
report_cpu_ratio() {
  local label=$1 med min max
  read -r med min max < <(paste -d' ' <(cpu_times "$2") <(cpu_times "$3") | awk '$2 > 0 { print $1 / $2 }' | stats)
  printf '  %-22s %6.2f  [%.2f - %.2f]\n' "$label" "$med" "$min" "$max"
}

report_mem_ratio() {
  local label=$1 a b
  read -r a _ _ < <(peaks "$2" | stats)
  read -r b _ _ < <(peaks "$3" | stats)
  awk -v l="$label" -v a="$a" -v b="$b" 'BEGIN { printf "  %-22s %6.2f\n", l, (b > 0) ? a / b : 0 }'
}

machine_line() {
  local model
  model=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
  echo "$(date -u +%Y-%m-%d) | $(nproc --all) cores ($model) | load $(cut -d' ' -f1-3 /proc/loadavg) | runs $BENCH_RUNS + 1 warm-up"
}
