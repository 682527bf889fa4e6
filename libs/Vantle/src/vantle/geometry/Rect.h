#pragma once

namespace vantle {

class Stream;

// Bounds in pixels.
struct Rect
{
    float xMin = 0.0f;
    float xMax = 0.0f;
    float yMin = 0.0f;
    float yMax = 0.0f;

    // A bit-packed rectangle in twips: a 5-bit width, then x min, x max,
    // y min, y max of that width.
    void read(Stream* in);
    void setLerp(const Rect& a, const Rect& b, float t);
    void clear() { xMin = xMax = yMin = yMax = 0.0f; }
    void print() const;
};

} // namespace vantle
