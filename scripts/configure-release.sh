#!/usr/bin/env bash
# Configures build/release: the program as it ships (RelWithDebInfo, no
# sanitizers) compiled with GCC, Debian's own compiler, with the tests. The run
# command builds the program there and the test command's release pass builds
# and runs every test there, so the one folder serves both and neither compiles
# what the other already has. The tests' own code is compiled without
# optimisation: the libraries and the program under test are optimised as they
# ship, the tests that drive them need not be. Warnings are errors here, for both: the two
# commands must compile the same way, or the run command would rebuild.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
# A folder configured for another compiler (an older checkout built it with
# clang) cannot be switched in place: it starts again.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?g++$' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DARKWARDEN_SANITIZE= -DARKWARDEN_TESTS=ON -DARKWARDEN_WERROR=ON \
  -DARKWARDEN_TEST_CODE_OPTIONS=-O0 >/dev/null
