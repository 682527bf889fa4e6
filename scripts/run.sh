#!/usr/bin/env bash
# Installs what is missing, builds the program in release mode with GCC (the
# program only) and runs it. Arguments are passed to arkwarden.
# ARKWARDEN_JOBS sets the number of parallel build jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
jobs=${ARKWARDEN_JOBS:-$(nproc)}
# The test command's release pass builds in the same folder: after it, the
# program is already there.
"$root/scripts/configure-release.sh"
cmake --build "$build" -j "$jobs" --target arkwarden
exec "$build/src/arkwarden" "$@"
