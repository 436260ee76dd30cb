#!/bin/sh
# The workflow of workflow/ on a real one-node Slurm started here: the job
# array and merge of slurm/submit, the same with one task killed in the
# middle of its shard and submitted again, and the Snakefile through Slurm
# and on one machine. Every way must give, byte for byte, the files of the
# same sweep run whole. Needs root and Debian's slurm-wlm, munge and
# snakemake; without them it says so and ends with 77 (skipped).
#
#   tests/slurm/workflow_test.sh BUILD/sweep/hybridex-sweep
set -eu
sweep=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
. "$source_dir/tests/slurm/cluster.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "slurm workflow test skipped: slurmd and slurmctld are started as root here"
  exit 77
fi
missing=$(cluster_missing)
command -v snakemake >/dev/null 2>&1 || missing="$missing snakemake"
if [ -n "$missing" ]; then
  echo "slurm workflow test skipped: missing$missing (scripts/setup slurm-wlm munge snakemake)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/hybridex-slurm.XXXXXX")
finish() {
  cluster_stop
  rm -rf "$work"
}
trap finish EXIT
# Every wait below is bounded, so a signal soon ends the test, cluster and all.
trap 'exit 1' INT TERM
started=$(date +%s)
cluster_start "$work/cluster"

# A sweep small enough to be quick, large enough that a shard runs for a
# couple of seconds, so that it can be killed in the middle.
arguments="--random 16 --length 300,1000 --errors 0,20,50 --negative 0,10 --tables 2 --repetitions 10 --method walk,graph"
seed=7
shards=3
threads=2

# A copy of workflow/ set up for this sweep, as a user makes one.
new_copy() {
  cp -r "$source_dir/workflow" "$work/$1"
  cat >"$work/$1/config.yaml" <<CONF
sweep: "$sweep"
arguments: "$arguments"
seed: $seed
shards: $shards
threads: $threads
CONF
}

fail() {
  echo "FAIL: $*"
  exit 1
}

same_results() {
  for file in rows.csv summary.csv plot.svg; do
    cmp "$work/whole/$file" "$work/$1/results/$file" || fail "$1: results/$file differs from the sweep run whole"
  done
  # Nothing left behind: no partial rows, resume states or temporaries.
  left=$(find "$work/$1/results" -name '*.partial' -o -name '*.resume' -o -name '*.tmp*' | head -5)
  [ -z "$left" ] || fail "$1 left behind: $left"
}

job_of() {
  sed -n "s/^$1: job \([0-9]*\).*/\1/p"
}

# The sweep run whole on this machine.
mkdir -p "$work/whole"
# shellcheck disable=SC2086
"$sweep" $arguments --seed "$seed" --jobs "$threads" --quiet --out "$work/whole/rows.csv" \
  --summary "$work/whole/summary.csv" --plot "$work/whole/plot.svg"

echo "== job array and merge"
new_copy array
(cd "$work/array" && slurm/submit) >"$work/array.ids"
cat "$work/array.ids"
cluster_wait "$(job_of merge <"$work/array.ids")" 300
same_results array

echo "== a task killed in the middle of its shard, submitted again"
new_copy killed
(cd "$work/killed" && slurm/submit) >"$work/killed.ids"
array=$(job_of shards <"$work/killed.ids")
partial=$work/killed/results/shards/rows-2.csv.partial
# Killed once the shard has written some of its tables.
waited=0
until [ -s "$partial" ] && [ "$(wc -l <"$partial")" -gt 5 ]; do
  waited=$((waited + 1))
  [ "$waited" -lt 1500 ] || fail "shard 2 wrote no rows within 300 s"
  sleep 0.2
done
scancel --signal=KILL "${array}_2"
cluster_wait "${array}_2" 60
[ ! -e "$work/killed/results/shards/rows-2.csv" ] || fail "the killed shard finished before it was killed: make the sweep longer"
[ -s "$partial" ] || fail "the killed shard left no partial rows to resume from"
(cd "$work/killed" && slurm/submit 2) >"$work/killed-again.ids"
cat "$work/killed-again.ids"
cluster_wait "$(job_of merge <"$work/killed-again.ids")" 300
cluster_wait "$(job_of merge <"$work/killed.ids")" 60
same_results killed

echo "== the Snakefile through Slurm, and on one machine"
new_copy snakemake-slurm
(cd "$work/snakemake-slurm" &&
  timeout 600 snakemake --jobs "$shards" --latency-wait 10 --quiet --cluster-status slurm/status \
    --cluster "sbatch --parsable --cpus-per-task={threads} --requeue --output=.snakemake/slurm-%j.log" \
    >"$work/snakemake-slurm.log" 2>&1) ||
  { tail -30 "$work/snakemake-slurm.log"; fail "snakemake through slurm"; }
same_results snakemake-slurm
new_copy snakemake-local
(cd "$work/snakemake-local" && timeout 600 snakemake --cores 4 --quiet >"$work/snakemake-local.log" 2>&1) ||
  { tail -30 "$work/snakemake-local.log"; fail "snakemake on one machine"; }
same_results snakemake-local

echo "slurm workflow: 4 passed, 0 failed in $(($(date +%s) - started)) s"
