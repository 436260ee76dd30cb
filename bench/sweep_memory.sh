#!/usr/bin/env bash
# Peak resident memory of hybridex-sweep against the number of tables: the
# same chains, options and threads at 1 000 and 100 000 tables, for 10
# chains of 200 letters and 20 of 5000 letters by walk and graph, each measured by
# /usr/bin/time -v. Usage: bench/sweep_memory.sh [BUILD_DIR] [THREADS]
set -euo pipefail
sweep=${1:-build}/sweep/hybridex-sweep
threads=${2:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One line: the peak in MB, the wall time and what was run.
measure() {
  local label=$1
  shift
  /usr/bin/time -v "$sweep" "$@" --jobs "$threads" --quiet --out "$work/rows.csv" --summary "$work/summary.csv" \
    2>"$work/time.txt"
  local kb seconds
  kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/time.txt")
  awk -v label="$label" -v kb="$kb" -v t="$seconds" 'BEGIN { printf "%-44s %7.1f MB  %s\n", label, kb / 1024, t }'
}

measure "10 x 200 letters, 1 000 tables" --random 10 --length 200 --tables 10 --seed 1
measure "10 x 200 letters, 100 000 tables" --random 10 --length 200 --tables 1000 --seed 1
measure "20 x 5000 letters, walk,graph, 1 000 tables" --random 20 --length 5000 --tables 5 --method walk,graph --seed 5
# About 3 minutes on 15 threads.
measure "20 x 5000 letters, walk,graph, 100 000 tables" --random 20 --length 5000 --tables 500 --method walk,graph \
  --seed 5
