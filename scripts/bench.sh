#!/usr/bin/env bash
# Builds the benchmark programs (every target whose name ends in _bench) in the
# program's own release build (build/release: GCC, RelWithDebInfo, no sanitizers,
# the folder the run command and the test command's release pass build, so the
# benchmarks are compiled once for all three and measure the code a player runs)
# and runs them. A benchmark labelled "peer=<name>[,<name>...]" is
# printed beside that peer, measured in the same run, as a ratio of their times: a
# peer does the same work on the same bytes. One labelled "check=<name>" is a
# self-check: its reference does less or other work (a memcpy, a lookup without
# the dispatch), so the two times are printed apart, without a ratio. One labelled
# "limit=<time><unit>" (for example "limit=50ms") is printed beside that budget as
# the share of it one run takes. A label may hold several, "peer=<name>;check=<name>". Cases
# run with repetitions (every case, nine times, in random order among the
# program's cases: benchsupport::RunBenchmarks) are compared by their medians; a
# "peak_rss_MiB" counter (the resident memory a case added at its peak) is printed
# beside its time, and a "core_percent" counter (the share of a core a frame's
# processor time takes at 60 frames a second) as well. Every program runs even when one before it fails; the programs
# that failed (a crash, a non-zero status, output that does not read) are listed at
# the end and the script then exits with status 1.
#
#   scripts/bench.sh            every benchmark program
#   scripts/bench.sh webmoor    only the programs whose name contains the word
# ARKWARDEN_JOBS sets the number of parallel build jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
jobs=${ARKWARDEN_JOBS:-$(nproc)}
filter=${1:-}
"$root/scripts/configure-release.sh"
targets=$(cmake --build "$build" --target help | sed -n 's/^\([A-Za-z0-9_]*_bench\):.*/\1/p' | grep -- "$filter" || true)
[ -n "$targets" ] || { echo "no benchmark programs${filter:+ matching $filter}"; exit 0; }
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $targets

failed=()
for target in $targets; do
  echo "== $target"
  program=$(find "$build" -type f -name "$target" -perm -u+x | head -n1)
  json="$build/$target.json"
  rm -f "$json"
  status=0
  if [ -z "$program" ]; then
    echo "$target: no program built"
    status=127
  else
    "$program" --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    echo "$target: exited with status $status"
    failed+=("$target")
    continue
  fi
  python3 - "$json" <<'PY' || status=$?
import json, re, sys
benchmarks = json.load(open(sys.argv[1]))["benchmarks"]
def case(b):
    return re.sub(r"/repeats:\d+$", "", b.get("run_name", b["name"]))
# A case run with repetitions is represented by its median, one run once by
# that run.
medians = {case(b): b for b in benchmarks if b.get("aggregate_name") == "median"}
iterations = [b for b in benchmarks if b.get("run_type", "iteration") == "iteration"]
runs = {case(b): b for b in iterations if not b.get("error_occurred") and case(b) not in medians}
runs.update(medians)
# A case that skipped itself in every run (no GL context, no OpenAL device, a
# result that did not check out) has no time: it is listed with its reason.
skipped = {case(b): b.get("error_message", "") for b in iterations if b.get("error_occurred") and case(b) not in runs}
# A peer is named without the "/iterations:N" or "/repeats:N" that a fixed count
# adds to a case's name, and without the "/manual_time" of a case that times
# itself.
by_name = dict(runs)
for name, run in runs.items():
    by_name.setdefault(re.sub(r"/(iterations|repeats):\d+|/manual_time$", "", name), run)
checks = []
for name, run in runs.items():
    label = run.get("label", "")
    line = f"{name:40s} {run['real_time']:14.1f} {run['time_unit']}"
    if "peak_rss_MiB" in run:
        line += f"  peak +{run['peak_rss_MiB']:.0f} MiB"
    # "core_percent": the share of a core the case's work takes at its pace
    # (a frame's processor time at 60 frames a second).
    if "core_percent" in run:
        line += f"  {run['core_percent']:.1f} % of a core"
    # "peer=A,B;check=C": a case may name peers and self-check references both.
    for part in label.split(";"):
        if part.startswith("peer="):
            # "peer=A,B" compares with each named peer in turn.
            for peer_name in part[5:].split(","):
                peer = by_name.get(peer_name)
                if peer:
                    ratio = run["real_time"] / peer["real_time"] if peer["real_time"] else float("inf")
                    line += f"   {ratio:6.2f} x {peer_name}"
        elif part.startswith("limit="):
            # "limit=50ms": the time the case must stay within; the ratio is
            # the share of it one run takes.
            budget = re.fullmatch(r"([0-9.]+)(ns|us|ms|s)", part[6:])
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
            if budget and run["time_unit"] in scale:
                limit = float(budget.group(1)) * scale[budget.group(2)]
                ratio = run["real_time"] * scale[run["time_unit"]] / limit
                line += f"   {ratio:8.5f} x limit {part[6:]}"
        elif part.startswith("check="):
            # A reference that does less (or other) work than the case: shown
            # beside it for scale, never as a ratio.
            for other_name in part[6:].split(","):
                other = by_name.get(other_name)
                if other:
                    checks.append(f"{name:40s} {run['real_time']:14.1f} {run['time_unit']}   "
                                  f"(reference {other_name}: {other['real_time']:.1f} {other['time_unit']})")
    print(line)
if checks:
    print("  self-checks: each beside a reference that does less or other work (no ratio)")
    for line in checks:
        print("  " + line)
for name, why in skipped.items():
    print(f"  skipped: {name}: {why}")
PY

  if [ "$status" -ne 0 ]; then
    echo "$target: its results did not read"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed: ${failed[*]}"
  exit 1
fi
