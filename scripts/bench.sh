#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them; each figure is printed
# beside its peer measured in the same run, as a ratio (ours / peer: below 1 is
# faster). Benchmarks are never run by the test command.
#
#   scripts/bench.sh            every benchmark
#   scripts/bench.sh tymp       the benchmarks of one library
# ARKWARDEN_JOBS sets the number of parallel build jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/bench"
jobs=${ARKWARDEN_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DARKWARDEN_TESTS=ON -DARKWARDEN_FUZZ=OFF >/dev/null

# Benchmark executables and, for each, the pairs "ours peer" compared by name.
declare -A pairs
pairs[tymp_bench]="
BM_TympRWLockRead BM_PthreadRWLockRead
BM_TympRWLockRead BM_SharedMutexRead
BM_TympRWLockRead/real_time/threads:4 BM_PthreadRWLockRead/real_time/threads:4
BM_TympRWLockRead/real_time/threads:4 BM_SharedMutexRead/real_time/threads:4
BM_StreamCFileCursorRead BM_FreadRead
BM_MemoryCursorReadRefAndRead BM_Memcpy
DecodeWithCursor/Pcm DecodeWithSndfile/Pcm
DecodeWithCursor/Ima DecodeWithSndfile/Ima
DecodeWithCursor/Ms DecodeWithSndfile/Ms
BM_HashedArchiveLookups BM_UnorderedMapLookups
BM_ZipReaderLookups BM_UnorderedMapLookups
BM_VorbisCursor BM_VorbisStb
BM_MusepackCursor BM_MusepackDemux
BM_NativeParse BM_NativeCopyBytes
BM_PlaylistSteps BM_PlainIndexWalk
"

for target in "${!pairs[@]}"; do
  if [ -n "${1:-}" ] && [[ "$target" != "$1"* ]]; then
    continue
  fi
  cmake --build "$build" -j "$jobs" --target "$target"
  exe=$(find "$build" -type f -name "$target" -perm -u+x | head -n1)
  json="$build/$target.json"
  "$exe" --benchmark_format=console --benchmark_out="$json" --benchmark_out_format=json
  echo
  echo "$target: ratios (ours / peer)"
  python3 - "$json" "${pairs[$target]}" <<'PY'
import json, sys
results = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
for line in sys.argv[2].strip().splitlines():
    ours, peer = line.split()
    if ours not in results or peer not in results:
        print(f"  {ours} vs {peer}: missing")
        continue
    a, b = results[ours], results[peer]
    ta, tb = a["real_time"], b["real_time"]
    print(f"  {ours:55s} {ta:12.2f} {a['time_unit']}  vs  {peer:45s} {tb:12.2f} {b['time_unit']}  ratio {ta / tb:6.2f}")
PY
done
