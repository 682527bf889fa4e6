#pragma once

#include "zanith/core/CMatrix4.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

// Length of the matrix axis whose three elements start at first (0 for X,
// 4 for Y, 8 for Z): the scale the matrix gives along that axis.
inline float getMatrixAxisLength(const core::CMatrix4& m, unsigned first)
{
    return std::sqrt(m[first] * m[first] + m[first + 1] * m[first + 1] + m[first + 2] * m[first + 2]);
}

} // namespace ps
} // namespace collada
} // namespace zanith
