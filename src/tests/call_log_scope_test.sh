#!/bin/sh
# The stand-ins' call log belongs to the stand-ins and the tests: no product
# source (src, libs, platform; stand-in, test, benchmark and fuzz folders
# aside) includes its header or calls it (a stand-in's header brings it in
# too). Fails listing the files that do.
#   call_log_scope_test.sh <source folder> [<file allowed for now>...]
# Each allowed file is a path relative to the source folder; an allowed file
# that no longer uses it is reported too, so the list only
# shrinks.
set -u
root=$1
shift

found=$(cd "$root" && grep -rlE '#include[[:space:]]*[<"]([^">]*/)?CallLog\.h[">]|CallLog::' src libs platform \
    --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' 2>/dev/null |
    grep -vE '(^|/)(standin|tests|test|bench|fuzz)/' | sort)

status=0
for file in $found; do
    allowed=0
    for exempt in "$@"; do
        [ "$file" = "$exempt" ] && allowed=1
    done
    if [ $allowed -eq 0 ]; then
        echo "uses the stand-ins' call log: $file"
        status=1
    fi
done
for exempt in "$@"; do
    if ! printf '%s\n' "$found" | grep -qxF "$exempt"; then
        echo "no longer uses the call log, drop it from the allowed list: $exempt"
        status=1
    fi
done
exit $status
