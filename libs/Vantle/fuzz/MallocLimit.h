#pragma once

#include <vector>

namespace vantle_test {

// Adds "-malloc_limit_mb=256" to libFuzzer's arguments (from the fuzz
// target's initialiser), so that no input allocates more at once.
inline void addMallocLimit(int* argc, char*** argv)
{
    static std::vector<char*> args;
    static char limit[] = "-malloc_limit_mb=256";
    args.assign(*argv, *argv + *argc);
    args.push_back(limit);
    args.push_back(nullptr);
    *argc = int(args.size() - 1);
    *argv = args.data();
}

} // namespace vantle_test
