/*
 * Computes barycentric coordinates as ratios of cross products and determinants, and trims or
 * compares zero-terminated strings. The three-corner 2D form shifts the points so that the third
 * corner becomes the origin, then hands them to the two-corner form. The string functions allocate
 * nothing.
 */
#include "zanith/core/coreUtil.h"

#include <cstring>
#include <cwchar>

namespace zanith {
namespace core {

namespace {

float cross(const vector2d<float>& s, const vector2d<float>& t) { return s.X * t.Y - s.Y * t.X; }

wchar_t foldAsciiCase(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }

} // namespace

void getBarycentricCoordinates2D(float out[3], const vector2d<float>& p, const vector2d<float>& a,
                                 const vector2d<float>& b, const vector2d<float>& c)
{
    getBarycentricCoordinates2D(out, p - c, a - c, b - c);
}

void getBarycentricCoordinates2D(float out[3], const vector2d<float>& p, const vector2d<float>& a,
                                 const vector2d<float>& b)
{
    const float d = cross(a, b);
    // With a = (4, 0), b = (0, 2) and p = (1, 1), d is 8 and the results are 2/8 = 0.25, 4/8 = 0.5
    // and the remaining 0.25.
    out[0] = cross(p, b) / d;
    out[1] = cross(a, p) / d;
    out[2] = 1.0f - out[0] - out[1];
}

void getBarycentricCoordinates3D(float out[4], const vector3d<float>& p, const vector3d<float>& a,
                                 const vector3d<float>& b, const vector3d<float>& c, const vector3d<float>& d)
{
    // Solve p - d = u(a - d) + v(b - d) + w(c - d) by Cramer's rule.
    const vector3d<float> r = p - d, e = a - d, f = b - d, g = c - d;
    const float det = e.dotProduct(f.crossProduct(g));
    out[0] = r.dotProduct(f.crossProduct(g)) / det;
    out[1] = e.dotProduct(r.crossProduct(g)) / det;
    out[2] = e.dotProduct(f.crossProduct(r)) / det;
    out[3] = 1.0f - out[0] - out[1] - out[2];
}

char* trimTrailing(char* text, char character)
{
    if (!text)
        return nullptr;
    char* last = std::strrchr(text, character);
    // For '\0' strrchr finds the terminator itself; leaving here keeps the next test from reading
    // past it.
    if (!last || character == '\0')
        return last;
    if (last[1] != '\0')
        return last;
    char* position = last;
    // "ab//" trimmed of '/' loses both slashes and the answer points at 'b'.
    while (*position == character) {
        *position = '\0';
        if (position == text)
            return nullptr; // the whole text was the run
        --position;
    }
    return position;
}

std::uint32_t countDifferences(const wchar_t* a, const wchar_t* b)
{
    const std::size_t lengthA = std::wcslen(a);
    const std::size_t lengthB = std::wcslen(b);
    // The subtraction wraps when a is shorter: lengths 2 and 3 give 4294967295.
    if (lengthA != lengthB)
        return static_cast<std::uint32_t>(lengthA - lengthB);
    std::uint32_t differences = 0;
    for (std::size_t i = 0; i < lengthA; ++i)
        if (foldAsciiCase(a[i]) != foldAsciiCase(b[i]))
            ++differences;
    return differences;
}

} // namespace core
} // namespace zanith
