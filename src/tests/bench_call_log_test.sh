#!/bin/sh
# The benchmarks run the real classes: no benchmark source (src/bench,
# libs/*/bench) reaches the tests' call log, directly or through a header it
# includes (the game's CallLog.h, or the movie player's tests' log of a
# recording render handler, RecordingRenderHandler.h). Follows the quoted
# includes through the source tree (the folder of the including file, a
# library's own src, include, tests and bench folders for its files, then src,
# src/tests and every library's) and fails listing, for each benchmark that
# reaches one, the chain of includes.
#   bench_call_log_test.sh <source folder>
set -u
root=$1
cd "$root" || exit 2

roots="src src/tests"
for dir in libs/*/src libs/*/include libs/*/tests libs/*/bench platform; do
    [ -d "$dir" ] && roots="$roots $dir"
done

find src/bench libs/*/bench \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort |
    awk -v roots="$roots" '
    function normal(path,    parts, n, i, out, k, kept) {
        n = split(path, parts, "/")
        k = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "." || parts[i] == "") continue
            if (parts[i] == ".." && k > 0 && kept[k] != "..") { k--; continue }
            kept[++k] = parts[i]
        }
        out = kept[1]
        for (i = 2; i <= k; i++) out = out "/" kept[i]
        return out
    }
    function exists(path,    line, r) {
        if (path in known) return known[path]
        r = (getline line < path) >= 0
        close(path)
        known[path] = r
        return r
    }
    function folder(path) {
        if (path !~ /\//) return "."
        sub(/\/[^\/]*$/, "", path)
        return path
    }
    # A library\047s own folders, searched first for its files.
    function own(file,    lib) {
        if (file !~ /^libs\/[^\/]+\//) return ""
        lib = file
        sub(/^libs\//, "", lib)
        sub(/\/.*$/, "", lib)
        lib = "libs/" lib
        return lib "/src " lib "/include " lib "/tests " lib "/bench "
    }
    # The quoted includes of a file that resolve in the tree, space separated.
    function includes(file,    line, name, dirs, n, i, found, list) {
        if (file in deps) return deps[file]
        list = ""
        while ((getline line < file) > 0) {
            if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
            name = line
            sub(/^[^"]*"/, "", name)
            sub(/".*$/, "", name)
            n = split(folder(file) " " own(file) roots, dirs, " ")
            for (i = 1; i <= n; i++) {
                found = normal(dirs[i] "/" name)
                if (exists(found)) { list = list " " found; break }
            }
        }
        close(file)
        deps[file] = list
        return list
    }
    # The chain of includes from a file to a call log, empty when none.
    function chain(start,    queue, head, tail, from, seen, file, next_, n, i, c) {
        delete seen
        head = 1; tail = 1; queue[1] = start; seen[start] = 1
        while (head <= tail) {
            file = queue[head++]
            n = split(includes(file), next_, " ")
            for (i = 1; i <= n; i++) {
                if (next_[i] in seen) continue
                seen[next_[i]] = 1
                from[next_[i]] = file
                if (next_[i] ~ /(^|\/)(CallLog|RecordingRenderHandler)\.h$/) {
                    c = next_[i]
                    file = next_[i]
                    while (file != start) { file = from[file]; c = file " -> " c }
                    return c
                }
                queue[++tail] = next_[i]
            }
        }
        return ""
    }
    {
        c = chain($0)
        if (c == "") next
        print "reaches the tests\047 call log: " c
        status = 1
    }
    END { exit status }'
