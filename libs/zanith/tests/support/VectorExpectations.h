#pragma once

// Component-wise comparison of vectors, with what is being compared in the
// failure message.

#include "zanith/core/vector3d.h"

#include <gtest/gtest.h>

namespace zanith {
namespace test {

inline void expectNear(const core::vector3df& actual, const core::vector3df& expected, float tolerance = 1e-4f,
                       const char* what = "")
{
    EXPECT_NEAR(actual.X, expected.X, tolerance) << what;
    EXPECT_NEAR(actual.Y, expected.Y, tolerance) << what;
    EXPECT_NEAR(actual.Z, expected.Z, tolerance) << what;
}

inline void expectNear(const core::vector3df& actual, const core::vector3df& expected, const char* what)
{
    expectNear(actual, expected, 1e-4f, what);
}

} // namespace test
} // namespace zanith
