#!/bin/sh
# One shard of the sweep: array task I of 1-N runs shard I/N into
# results/shards/rows-I.csv. With --resume a task that was killed and runs
# again (requeued, or submitted again for its index) keeps the tables it
# had written and runs the rest.
#SBATCH --job-name=hybridex-shard
#SBATCH --requeue
#SBATCH --output=results/logs/shard-%a.log
set -eu
. ./slurm/config.sh
# $arguments is a list of options, split on blanks as written in config.yaml.
# shellcheck disable=SC2086
exec "$sweep" $arguments --seed "$seed" --shard "$SLURM_ARRAY_TASK_ID/$shards" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --resume --quiet --out "results/shards/rows-$SLURM_ARRAY_TASK_ID.csv"
