#!/usr/bin/env bash
# Installs what is missing, builds every library and test with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer (a compiler warning fails the
# build, in both passes), and runs with CTest every test but those only
# optimised code shows (the fuzz targets included, each for a short time);
# then builds the program, the libraries and those tests in release mode with
# GCC (RelWithDebInfo, in the run command's folder, as the program is built;
# the benchmarks are scripts/bench.sh's), and runs them there, with the
# concurrency and soak tests again.
#
#   scripts/test.sh           the full test run
#   scripts/test.sh --tsan    the concurrency tests under ThreadSanitizer instead
# Further arguments are passed to ctest (for example -R Formatter), which then
# may run any entry in the sanitizer build; the release pass then is left out.
# ARKWARDEN_JOBS sets the number of parallel build and test jobs (default: all
# cores). ARKWARDEN_FUZZ_SECONDS sets how long each fuzz target runs (default:
# a second per job, at least two, at most ten).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
# The number readers and writers are also tested under a locale whose decimal
# mark is a comma, as a player's may be: Debian installs none by default, so
# the test command generates one into the system's locale archive.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

sanitize="address,undefined"
build="$root/build/test"
# Each play runs once across the two passes: the entries labelled "release"
# (cmake/ArkwardenBuild.cmake, ARKWARDEN_RELEASE_TESTS, says which and why)
# only in the release pass, every other one in the sanitizer pass, and the
# concurrency and soak suites in both: their memory faults show only under the
# sanitizers, their races and timing only in optimised code, and together
# they take well under a minute of processor time in each pass
# (docs/testing.md, "Time on two cores").
ctest_args=(-LE '^release$')
release_pass=1
if [ "${1:-}" = "--tsan" ]; then
  shift
  sanitize="thread"
  build="$root/build/tsan"
  ctest_args=(-L concurrency)
  release_pass=0
fi
if [ $# -gt 0 ]; then
  release_pass=0
  [ "$sanitize" = "thread" ] || ctest_args=()
fi

jobs=${ARKWARDEN_JOBS:-$(nproc)}
# The fuzz targets run one per job: their total share of the run stays about
# the same on few cores.
fuzz_seconds=${ARKWARDEN_FUZZ_SECONDS:-$((jobs < 2 ? 2 : jobs < 10 ? jobs : 10))}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DARKWARDEN_SANITIZE="$sanitize" -DARKWARDEN_TESTS=ON -DARKWARDEN_FUZZ_SECONDS="$fuzz_seconds" \
  -DARKWARDEN_WERROR=ON -DARKWARDEN_BENCHMARKS=OFF
cmake --build "$build" -j "$jobs"

# intercept_tls_get_addr=0: the sanitizer runtime's own record of dynamically
# loaded modules' thread-local blocks is wrong for Mesa's LLVM (its first
# shader compiled on a thread gets a range starting near address 0x3000), and
# the leak check's tracer then crashes scanning it at exit. Without the record
# those blocks are still scanned: the dynamic linker allocates them, and the
# leak check treats what it allocates as reachable roots.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# The tests' programs write into the home folder what a player's would (the
# console file, the online layer's device id, the sound server's cookie): each
# pass gives them one in its build folder, never the developer's own. Set for
# ctest alone, so that the builds keep the compiler cache of the real home.
home() {
  mkdir -p "$1/home"
  echo "$1/home"
}
# Every entry takes one of $jobs cores, but those labelled "waits" (a peer's
# time-out, a paced run, a poll), which take none: ctest may run up to twice
# $jobs entries, so that a wait does not leave a core idle
# (cmake/ArkwardenBuild.cmake, ARKWARDEN_WAITING_TESTS).
cores() {
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}]}]}\n' "$jobs" \
    > "$1/cores.json"
  echo "$1/cores.json"
}
(cd "$build" && HOME=$(home "$build") ctest --output-on-failure -j $((jobs * 2)) --resource-spec-file "$(cores "$build")" --timeout 600 \
  "${ctest_args[@]}" "$@")

[ $release_pass -eq 1 ] || exit 0
# Optimised code from the other compiler runs at the speed a player gets, with
# its own inlining and NDEBUG: the plays that only that can show run here
# (label "release"), and the concurrency and soak suites again. The libraries
# and the program are compiled here, warnings as errors.
release="$root/build/release"
"$root/scripts/configure-release.sh"
# What this pass runs and what ships, and no benchmark: none runs here, and
# they were two fifths of this build (scripts/bench.sh builds them all in the
# same folder before it runs them).
cmake --build "$release" -j "$jobs" --target arkwarden all_release_tests all_soak_tests all_concurrency_tests
(cd "$release" && HOME=$(home "$release") ctest --output-on-failure -j $((jobs * 2)) --resource-spec-file "$(cores "$release")" --timeout 600 \
  -L '^(release|soak|concurrency)$')
