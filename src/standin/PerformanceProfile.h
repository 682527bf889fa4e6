#pragma once

namespace Structs {

// Stand-in for the performance profile record: only the frame limiter's
// switch, which tests set.
struct PerformanceProfile
{
    bool frameLimiter = false;
};

} // namespace Structs
