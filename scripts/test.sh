#!/usr/bin/env bash
# Installs what is missing, builds every library and test with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs all tests with CTest
# (the fuzz targets included, each for a short time).
#
#   scripts/test.sh           the full test run
#   scripts/test.sh --tsan    the concurrency tests under ThreadSanitizer instead
# Further arguments are passed to ctest (for example -R Formatter).
# ARKWARDEN_JOBS sets the number of parallel build and test jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

sanitize="address,undefined"
build="$root/build/test"
ctest_args=()
if [ "${1:-}" = "--tsan" ]; then
  shift
  sanitize="thread"
  build="$root/build/tsan"
  ctest_args+=(-L concurrency)
fi

jobs=${ARKWARDEN_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DARKWARDEN_SANITIZE="$sanitize" -DARKWARDEN_TESTS=ON
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600 "${ctest_args[@]}" "$@"
