#!/bin/sh
# The game's folders sit on floors (docs/layout.md, section "Floors"): a
# product file includes folders on its own floor or below. Reads the floors
# from that table, every quoted `#include "folder/..."` of the product files
# under src/ (tests, benchmarks and fuzz targets aside), and fails when
#   - a folder under src/ has no floor,
#   - a file includes a folder on a higher floor and is not in the allowed list
#     (src/tests/floors_allowed.txt, "file folder" per line: what still climbs
#     and waits to be moved; an entry that no longer climbs is reported too, so
#     the list only shrinks),
#   - the largest circle of folders that reach each other through their
#     includes holds more folders than the limit.
#   floors_test.sh <source folder> <largest circle allowed>
# Prints the figures: climbing includes, files including shell/Application.h,
# the largest circle and its folders.
set -u
root=$1
limit=$2
cd "$root" || exit 2

floors=$(awk '
    /^## Floors/ { inside = 1; next }
    /^## / { inside = 0 }
    inside && /^\| *[0-9]/ {
        split($0, cell, "|")
        floor = cell[2]; gsub(/[^0-9]/, "", floor)
        rest = cell[3]
        while (match(rest, /`[a-z_]+`/)) {
            print substr(rest, RSTART + 1, RLENGTH - 2), floor
            rest = substr(rest, RSTART + RLENGTH)
        }
    }' docs/layout.md)
if [ -z "$floors" ]; then
    echo "no floors table in docs/layout.md"
    exit 1
fi

# "from to file" for every include from one product folder into another.
edges=$(for dir in src/*/; do
    folder=$(basename "$dir")
    case $folder in tests|bench|fuzz) continue ;; esac
    find "$dir" \( -name '*.h' -o -name '*.cpp' \) | sort | while read -r file; do
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' "$file" |
            while read -r to; do
                [ "$to" != "$folder" ] && [ -d "src/$to" ] && echo "$folder $to ${file#src/}"
            done
    done
done)
folders=$(for dir in src/*/; do basename "$dir"; done | grep -vxE 'tests|bench|fuzz')
application=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"shell/Application.h"' src \
    --include='*.h' --include='*.cpp' | grep -vE '^src/(tests|bench|fuzz)/' | wc -l)

{
    echo "$floors" | sed 's/^/floor /'
    echo "$folders" | sed 's/^/folder /'
    sed -n 's/^\([^#][^ ]*\) \([a-z_]*\)$/allowed \1 \2/p' src/tests/floors_allowed.txt
    echo "$edges" | sed 's/^/edge /'
} | awk -v limit="$limit" -v application="$application" '
    $1 == "floor" { floor[$2] = $3; next }
    $1 == "folder" { folder[++folders] = $2; next }
    $1 == "allowed" { allowed[$2 " " $3] = 1; next }
    $1 == "edge" && NF == 4 {
        reach[$2, $3] = 1
        if (($2 in floor) && ($3 in floor) && floor[$3] > floor[$2]) {
            climbing++
            climbingFrom[floor[$2]]++
            key = $4 " " $3
            climbs[key] = 1
            if (!(key in allowed)) {
                print "climbs a floor: " $4 " (floor " floor[$2] ") includes " $3 "/ (floor " floor[$3] ")"
                failed = 1
            }
        }
    }
    END {
        for (i = 1; i <= folders; i++)
            if (!(folder[i] in floor)) {
                print "no floor for src/" folder[i] "/: give it a row in docs/layout.md"
                failed = 1
            }
        for (key in allowed)
            if (!(key in climbs)) {
                print "no longer climbs, take it out of src/tests/floors_allowed.txt: " key
                failed = 1
            }
        # Which folders reach which through includes (transitive closure).
        for (k = 1; k <= folders; k++)
            for (i = 1; i <= folders; i++)
                if ((folder[i], folder[k]) in reach)
                    for (j = 1; j <= folders; j++)
                        if ((folder[k], folder[j]) in reach)
                            reach[folder[i], folder[j]] = 1
        largest = 0
        for (i = 1; i <= folders; i++) {
            size = 1
            members = folder[i]
            for (j = 1; j <= folders; j++)
                if (i != j && ((folder[i], folder[j]) in reach) && ((folder[j], folder[i]) in reach)) {
                    size++
                    members = members " " folder[j]
                }
            if (size > largest) { largest = size; circle = members }
        }
        printf "includes climbing a floor: %d (", climbing
        for (f = 0; f <= 9; f++)
            if (f in climbingFrom) printf " from floor %d: %d", f, climbingFrom[f]
        printf " )\n"
        printf "product files including shell/Application.h: %d\n", application
        printf "largest circle of folders: %d (limit %d): %s\n", largest, limit, circle
        if (largest > limit) {
            print "the largest circle grew past its limit"
            failed = 1
        }
        exit failed
    }'
