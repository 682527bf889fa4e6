#!/bin/sh
# The floors check itself, on small trees of its own: a clean tree passes; a
# low file including a higher folder, a folder without a floor, an allowed
# line that no longer applies and a circle past its limit each fail, naming
# what is wrong.
#   floors_check_test.sh <floors_test.sh>
set -u
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A tree with floors 1 (low) and 2 (high): low/A.h, high/B.h including low.
make_tree() {
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree/docs" "$scratch/tree/src/low" "$scratch/tree/src/high" "$scratch/tree/src/tests"
    cat > "$scratch/tree/docs/layout.md" <<'TABLE'
# Layout

## Floors

| floor | folders | may include |
| --- | --- | --- |
| 1 low | `low` | nothing |
| 2 high | `high` | floor 1 |
TABLE
    echo '#pragma once' > "$scratch/tree/src/low/A.h"
    printf '#pragma once\n#include "low/A.h"\n' > "$scratch/tree/src/high/B.h"
    : > "$scratch/tree/src/tests/floors_allowed.txt"
}

# expect <status wanted> <limit> <text the output holds> <case>
expect() {
    output=$(sh "$check" "$scratch/tree" "$2" 2>&1)
    status=$?
    if [ "$status" -ne "$1" ] || ! printf '%s\n' "$output" | grep -qF -- "$3"; then
        echo "FAIL: $4 (status $status, wanted $1 and \"$3\"):"
        printf '%s\n' "$output"
        failures=$((failures + 1))
    fi
}

make_tree
expect 0 1 "includes climbing a floor: 0" "a tree on its floors"

make_tree
printf '#include "high/B.h"\n' >> "$scratch/tree/src/low/A.h"
expect 1 2 "climbs a floor: low/A.h (floor 1) includes high/ (floor 2)" "a low file including a higher folder"
echo "low/A.h high" > "$scratch/tree/src/tests/floors_allowed.txt"
expect 0 2 "largest circle of folders: 2" "the same include, allowed"
expect 1 1 "the largest circle grew past its limit" "a circle past its limit"

make_tree
echo "low/A.h high" > "$scratch/tree/src/tests/floors_allowed.txt"
expect 1 1 "no longer climbs, take it out of src/tests/floors_allowed.txt: low/A.h high" "an allowed line that no longer applies"

make_tree
mkdir -p "$scratch/tree/src/stray"
expect 1 1 "no floor for src/stray/" "a folder without a floor"

exit $failures
