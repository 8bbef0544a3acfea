#!/usr/bin/env bash
# SlurmRecipeTest.sh BIN_DIR SOURCE_DIR CORPUS_DIR: the README's Slurm recipe on a real one-node
# cluster. Starts munged, slurmctld and slurmd from Debian's packages, configured in a folder of
# the test's own (its key, socket, ports, state and logs; nothing of the machine's), runs the
# README's submission block as it stands over a list of corpus GIFs with clashing names and two
# broken inputs, with arrays limited to 3 tasks so that the list goes in as several, waits for
# the tasks, and checks every output, the failed inputs in the job records and the recipe's
# grep, and that nothing is half-written. Then stops the daemons it started, by their ids.
# Needs root (the daemons run as root here) and the slurm-wlm and munge packages.
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
corpus_dir=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

[[ $(id -u) -eq 0 ]] || skip "the one-node Slurm cluster runs its daemons as root; run the tests as root to include it"
for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo scontrol python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup-deps.sh --test installs slurm-wlm and munge)"
done
[[ -d $corpus_dir ]] || skip "the corpus ($corpus_dir) is absent"
# Bounds every wait: a cluster that does not come up or a task that hangs fails the test.
limit_seconds=240

work=$(mktemp -d)
chmod 711 "$work"
daemons=()
stop_daemons() {
  local pid
  for pid in "${daemons[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  daemons=()
}
cleanup() {
  stop_daemons
  rm -rf "$work"
}
trap cleanup EXIT
# wait_for SECONDS COMMAND...: true once COMMAND succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# Two free local ports for the controller and the node.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
ctld_port=$(free_port)
slurmd_port=$(free_port)
while [[ $slurmd_port == "$ctld_port" ]]; do slurmd_port=$(free_port); done

mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log"
chmod 711 "$work/munge"
mungekey --create --keyfile="$work/munge/munge.key" >/dev/null
munged --foreground --force --socket="$work/munge/munge.socket" --key-file="$work/munge/munge.key" \
  --log-file="$work/log/munged.log" --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
  >"$work/log/munged.out" 2>&1 &
daemons+=($!)
wait_for 30 test -S "$work/munge/munge.socket" || { cat "$work/log/munged.out" >&2; fail "munged did not start"; }

node=$(hostname -s)
node_facts=$(slurmd -C | head -n 1 | sed 's/^NodeName=[^ ]* //')
cat >"$work/slurm.conf" <<EOF
ClusterName=tolbextest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/filetxt
JobCompLoc=$work/jobcomp.txt
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MaxArraySize=4
NodeName=$node NodeAddr=127.0.0.1 $node_facts State=UNKNOWN
PartitionName=farm Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$work/slurm.conf
slurmctld -D -i >"$work/log/slurmctld.out" 2>&1 &
daemons+=($!)
slurmd -D -N "$node" >"$work/log/slurmd.out" 2>&1 &
daemons+=($!)
node_idle() { [[ $(sinfo -h -N -o %t 2>/dev/null) == idle ]]; }
wait_for 60 node_idle ||
  { tail -n 20 "$work"/log/slurm*.log "$work"/log/slurm*.out >&2; fail "the one-node cluster did not come up"; }

# The farm's folder: GIFs of one name in different folders, a name with blanks, a file that is
# no GIF and a GIF cut short.
farm=$work/farm
mkdir -p "$farm/gifs/a" "$farm/gifs/b" "$farm/gifs/c d"
cp "$corpus_dir/dokuwiki_throbber.gif" "$farm/gifs/a/x.gif"
cp "$corpus_dir/ganglia-webfrontend_spin.gif" "$farm/gifs/b/x.gif"
cp "$corpus_dir/calipers-gif_500x308.gif" "$farm/gifs/c d/x y.gif"
cp "$corpus_dir/gifler_nyan.gif" "$farm/gifs/a/nyan.gif"
cp "$corpus_dir/animated-gif-detector_example.gif" "$farm/gifs/b/example.gif"
head -c 300 "$corpus_dir/calipers-gif_500x308.gif" >"$farm/gifs/b/cut.gif"
echo "not a picture" >"$farm/gifs/a/notes.gif"
good=("gifs/a/x.gif" "gifs/b/x.gif" "gifs/c d/x y.gif" "gifs/a/nyan.gif" "gifs/b/example.gif")
bad=("gifs/b/cut.gif" "gifs/a/notes.gif")

# The README's submission block, as it stands: the indented lines after "With Slurm".
recipe=$(awk '/^Slurm, from that folder:$|With Slurm/ {found = 1; next}
  found && /^    / {print substr($0, 5); started = 1; next}
  found && started && !/^    / {exit}' "$source_dir/README.md")
[[ $recipe == *sbatch* && $recipe == *list.txt* ]] || fail "found no Slurm recipe in README.md: $recipe"
(
  cd "$farm"
  export PATH=$bin_dir:$PATH XDG_DATA_HOME=$work/home
  bash -euo pipefail -c "$recipe"
) >"$work/submit.log" 2>&1 || { cat "$work/submit.log" >&2; fail "the README's recipe did not submit"; }
arrays=$(grep -c '^Submitted batch job' "$work/submit.log" || true)
[[ $arrays -eq 3 ]] || { cat "$work/submit.log" >&2; fail "7 inputs in arrays of at most 3 should be 3 arrays, not $arrays"; }

tasks=$((${#good[@]} + ${#bad[@]}))
all_recorded() { [[ -f $work/jobcomp.txt && $(grep -c 'JobState=' "$work/jobcomp.txt") -ge $tasks ]] && [[ -z $(squeue -h) ]]; }
wait_for "$limit_seconds" all_recorded ||
  { squeue >&2; tail -n 20 "$work"/log/slurm*.log >&2; fail "the tasks did not all end within $limit_seconds s"; }

# The job records: every input's task, the broken ones FAILED with exit code 1, the others
# COMPLETED. Each task's output file says which input it had.
[[ $(grep -c 'JobState=COMPLETED .*ExitCode=0:0' "$work/jobcomp.txt") -eq ${#good[@]} ]] ||
  { cat "$work/jobcomp.txt" >&2; fail "not every good input's task COMPLETED"; }
[[ $(grep -c 'JobState=FAILED .*ExitCode=1:0' "$work/jobcomp.txt") -eq ${#bad[@]} ]] ||
  { cat "$work/jobcomp.txt" >&2; fail "the broken inputs' tasks are not FAILED with exit code 1"; }
# The README's line that lists the failed inputs, as it stands.
list_failed=$(grep -m 1 -E "^    grep .*slurm-\*\.out" "$source_dir/README.md" | sed -E 's/^    //; s/ +# .*$//')
[[ -n $list_failed ]] || fail "found no line in README.md that lists the failed inputs"
failed=$(cd "$farm" && bash -o pipefail -c "$list_failed" | sort)
[[ $failed == $(printf '%s\n' "${bad[@]}" | sort) ]] || fail "the README's '$list_failed' lists [$failed] as failed"

# Every good input has its own complete video; clashing names did not meet; nothing is left
# half-written.
for input in "${good[@]}"; do
  video=$farm/out/${input%.*}.avi
  [[ -s $video ]] || fail "no video for $input"
  if command -v ffprobe >/dev/null; then
    frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$video")
    [[ $frames -gt 0 ]] || fail "$video holds no frames"
  fi
done
! cmp -s "$farm/out/gifs/a/x.avi" "$farm/out/gifs/b/x.avi" || fail "gifs/a/x.gif and gifs/b/x.gif gave one video"
for input in "${bad[@]}"; do
  [[ ! -e $farm/out/${input%.*}.avi ]] || fail "the broken $input left a video"
done
leftovers=$(find "$farm/out" -name '.*' -o -type f -empty)
[[ -z $leftovers ]] || fail "half-written files: $leftovers"

# The cluster goes away whole: slurmd first reaps the step daemons of its tasks, then every
# daemon ends and nothing started from this folder runs on.
no_steps() { ! pgrep -P "${daemons[2]}" >/dev/null; }
wait_for 30 no_steps || echo "slurmd still has step daemons: $(pgrep -a -P "${daemons[2]}" | tr '\n' ' ')"
stop_daemons
! pgrep -a -f "$work" || fail "processes of the test's cluster still run"
echo "the README's Slurm recipe converted ${#good[@]} inputs in $arrays arrays and recorded the ${#bad[@]} broken ones as failed"
