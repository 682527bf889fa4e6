#!/usr/bin/env bash
# Builds the benchmark programs (every target whose name ends in _bench) in release
# mode without sanitizers and runs them. A benchmark labelled "peer=<name>[,<name>...]" is
# printed beside that peer, measured in the same run, as a ratio of their times.
#
#   scripts/bench.sh            every benchmark program
#   scripts/bench.sh webmoor    only the programs whose name contains the word
# ARKWARDEN_JOBS sets the number of parallel build jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/bench"
jobs=${ARKWARDEN_JOBS:-$(nproc)}
filter=${1:-}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DARKWARDEN_SANITIZE= -DARKWARDEN_TESTS=ON -DARKWARDEN_FUZZ=OFF >/dev/null
targets=$(cmake --build "$build" --target help | sed -n 's/^\([A-Za-z0-9_]*_bench\):.*/\1/p' | grep -- "$filter" || true)
[ -n "$targets" ] || { echo "no benchmark programs${filter:+ matching $filter}"; exit 0; }
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $targets

for target in $targets; do
  program=$(find "$build" -type f -name "$target" -perm -u+x | head -n1)
  echo "== $target"
  "$program" --benchmark_format=json --benchmark_out="$build/$target.json" --benchmark_out_format=json >/dev/null
  python3 - "$build/$target.json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type", "iteration") == "iteration"}
for name, run in runs.items():
    label = run.get("label", "")
    line = f"{name:40s} {run['real_time']:14.1f} {run['time_unit']}"
    if label.startswith("peer="):
        # "peer=A,B" compares with each named peer in turn.
        for peer_name in label[5:].split(","):
            peer = runs.get(peer_name)
            if peer:
                ratio = run["real_time"] / peer["real_time"] if peer["real_time"] else float("inf")
                line += f"   {ratio:6.2f} x {peer_name}"
    print(line)
PY
done
