#!/usr/bin/env bash
# Installs what is missing, builds the program in release mode and runs it.
# Arguments are passed to arkwarden.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARKWARDEN_TESTS=OFF
cmake --build "$build" --target arkwarden
exec "$build/src/arkwarden" "$@"
