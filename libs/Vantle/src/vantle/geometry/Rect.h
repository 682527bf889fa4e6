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
    // The empty box: minima at the largest float and maxima at its negation,
    // so that any box joined with it replaces it.
    static Rect empty()
    {
        Rect r;
        r.xMin = r.yMin = 3.4028235e38f;
        r.xMax = r.yMax = -3.4028235e38f;
        return r;
    }
    void print() const;
};

} // namespace vantle
