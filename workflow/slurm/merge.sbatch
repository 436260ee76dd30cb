#!/bin/sh
# The shards put together: their rows in shard order under one header (the
# rows file of the sweep run whole), its summary and, with gnuplot, its plot.
# --from-rows refuses a shard of another sweep, one missing or two that
# overlap, and then writes nothing.
#SBATCH --job-name=hybridex-merge
#SBATCH --output=results/logs/merge.log
set -eu
. ./slurm/config.sh
set --
i=1
while [ "$i" -le "$shards" ]; do
  set -- "$@" "results/shards/rows-$i.csv"
  i=$((i + 1))
done
plot=
if command -v gnuplot >/dev/null 2>&1; then
  plot="--plot results/plot.svg"
fi
# shellcheck disable=SC2086
"$sweep" --from-rows "$@" --summary results/summary.csv $plot
awk 'FNR > 1 || NR == 1' "$@" >results/rows.csv.tmp
mv results/rows.csv.tmp results/rows.csv
