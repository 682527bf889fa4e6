#pragma once

#include <cstdint>

namespace vantle_test {

// The player's time source in tests: it stands still until a test moves it.
struct TestClock
{
    static inline std::int64_t now = 0;
    static std::int64_t read() { return now; }
};

} // namespace vantle_test
