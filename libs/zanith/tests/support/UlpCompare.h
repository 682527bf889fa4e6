#pragma once

// Float comparison by units in the last place, for results whose exact bits
// depend on the order of single-precision operations.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace zanith {
namespace test {

inline ::testing::AssertionResult nearUlps(float a, float b, int ulps = 4)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    std::int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0)
        ia = std::numeric_limits<std::int32_t>::min() - ia;
    if (ib < 0)
        ib = std::numeric_limits<std::int32_t>::min() - ib;
    const std::int64_t d = static_cast<std::int64_t>(ia) - ib;
    if (d <= ulps && d >= -ulps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << d << " ulps";
}

} // namespace test
} // namespace zanith
