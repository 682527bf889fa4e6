#pragma once

#include <algorithm>
#include <vector>

namespace gametest {

// What the test support starts afresh for each case beyond the game's own
// state, for the parts of it the kits don't know of: a test program's call
// log adds its clear when the program switches recording on. A benchmark
// adds nothing. Main thread only.
class CaseStart
{
public:
    using Reset = void (*)();

    static void Add(Reset reset)
    {
        std::vector<Reset>& resets = Resets();
        if (std::find(resets.begin(), resets.end(), reset) == resets.end())
            resets.push_back(reset);
    }
    static void Run()
    {
        for (Reset reset : Resets())
            reset();
    }

private:
    static std::vector<Reset>& Resets()
    {
        static std::vector<Reset> resets;
        return resets;
    }
};

} // namespace gametest
