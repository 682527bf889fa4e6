#pragma once

#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"

#include <cstdint>

namespace zanith {
namespace core {

// False for 0; otherwise whether exactly one bit is set.
inline bool isPowerOfTwo(std::uint32_t value)
{
    return value != 0 && (value | (value - 1)) == (value ^ (value - 1));
}

// Barycentric coordinates (u, v, w) of p in the triangle a, b, c, so that
// p = u·a + v·b + w·c. A degenerate triangle gives non-finite values.
void getBarycentricCoordinates2D(float out[3], const vector2d<float>& p, const vector2d<float>& a,
                                 const vector2d<float>& b, const vector2d<float>& c);
// The same with p, a and b given relative to the third corner.
void getBarycentricCoordinates2D(float out[3], const vector2d<float>& p, const vector2d<float>& a,
                                 const vector2d<float>& b);
// Four coordinates of p in the tetrahedron a, b, c, d (the last is 1 minus the
// other three).
void getBarycentricCoordinates3D(float out[4], const vector3d<float>& p, const vector3d<float>& a,
                                 const vector3d<float>& b, const vector3d<float>& c, const vector3d<float>& d);

// Cuts the run of character at the end of text (overwriting it with zeros) and
// answers the last character kept. When the last occurrence of character is not
// at the end, answers that occurrence and changes nothing. Null when character
// does not occur, and also when the whole text was the run (nothing is kept).
char* trimTrailing(char* text, char character);

// 0 when the texts match with ASCII letters compared regardless of case;
// otherwise the number of differing positions, or, for texts of different
// lengths, length(a) - length(b) as an unsigned value.
std::uint32_t countDifferences(const wchar_t* a, const wchar_t* b);

} // namespace core
} // namespace zanith
