#!/usr/bin/env bash
# Installs what is missing, builds the program in release mode (the program only,
# no tests) and runs it. Arguments are passed to arkwarden.
# ARKWARDEN_JOBS sets the number of parallel build jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
jobs=${ARKWARDEN_JOBS:-$(nproc)}
# The same compiler and flags as the test command's release pass, so that the
# two share their objects through ccache.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DARKWARDEN_SANITIZE= -DARKWARDEN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target arkwarden
exec "$build/src/arkwarden" "$@"
