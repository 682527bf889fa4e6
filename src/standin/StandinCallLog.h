#pragma once

#include <string>
#include <vector>

// The one ordered log of calls that stand-ins record, for tests to read.
// Main thread.
class StandinCallLog
{
public:
    static void Record(std::string call);
    static const std::vector<std::string>& Calls();
    static void Clear();
};
