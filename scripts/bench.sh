#!/usr/bin/env bash
# Builds every benchmark of the project (declared with ark_add_bench) in a
# Release build without sanitizers or fuzz instrumentation, runs each case in
# its own process (so its peak resident memory is its own), and prints each of
# our figures beside the peer or limit measured in the same run, as a ratio.
#
#   scripts/bench.sh                 every benchmark
#   scripts/bench.sh <regex>         only cases whose name matches
# ARKWARDEN_JOBS sets the number of parallel build jobs (default: all cores);
# ARKWARDEN_BENCH_REPETITIONS the repetitions per case (default 5; medians are compared).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

filter=${1:-.}
build="$root/build/bench"
jobs=${ARKWARDEN_JOBS:-$(nproc)}
repetitions=${ARKWARDEN_BENCH_REPETITIONS:-5}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DARKWARDEN_SANITIZE= -DARKWARDEN_TESTS=ON -DARKWARDEN_FUZZ=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target arkwarden_benchmarks

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
n=0
while read -r exe; do
  [ -n "$exe" ] || continue
  while read -r case; do
    [ -n "$case" ] || continue
    n=$((n + 1))
    pattern=$(printf '%s' "$case" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    echo "running $(basename "$exe") $case" >&2
    "$exe" --benchmark_filter="^${pattern}\$" --benchmark_repetitions="$repetitions" \
      --benchmark_report_aggregates_only=true --benchmark_format=json \
      --benchmark_out="$results/$n.json" --benchmark_out_format=json >/dev/null
  done < <("$exe" --benchmark_list_tests --benchmark_filter="$filter")
done < "$build/benchmarks.txt"

python3 "$root/scripts/bench_report.py" "$results"/*.json
