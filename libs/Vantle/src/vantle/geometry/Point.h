/*
 * A pair of floats that starts at the origin and is compared exactly, without a tolerance.
 */
#pragma once

namespace vantle {

struct Point
{
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }
    float length() const;
};

} // namespace vantle
