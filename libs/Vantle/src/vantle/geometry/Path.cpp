/*
 * Restarts a run of edges and tests whether a point lies inside it. The test sends a ray towards
 * positive x and counts its crossings, with the end of each edge serving as the start of the next;
 * an odd count means inside. Curves are solved as quadratics in t.
 */
#include "vantle/geometry/Path.h"

#include <cmath>

namespace vantle {

namespace {

// Crossings of the ray from (X, Y) towards positive x with a quadratic edge
// from p through c to a.
int curveCrossings(float X, float Y, float px, float py, float cx, float cy, float ax, float ay)
{
    if ((Y > py && Y > cy && Y > ay) || (Y < py && Y < cy && Y < ay))
        return 0;
    if (X > px && X > cx && X > ax)
        return 0;
    const float A = py - 2.0f * cy + ay;
    const float B = 2.0f * (cy - py);
    const float C = py - Y;
    const float D = B * B - 4.0f * A * C;
    if (D < 0.0f)
        return 0;
    const float root = std::sqrt(D);
    // B and root are added with the same sign, so nearly equal values do not cancel. With A = 1, B
    // = -3, C = 2, q is 2 and the roots are q / A = 2 and C / q = 1.
    const float q = B >= 0.0f ? -0.5f * (B + root) : -0.5f * (B - root);
    float roots[2];
    int found = 0;
    if (A != 0.0f)
        roots[found++] = q / A;
    if (q != 0.0f)
        roots[found++] = C / q;
    int count = 0;
    for (int i = 0; i < found; ++i) {
        const float t = roots[i];
        if (t >= 0.0f && t < 1.0f && X < px + t * (2.0f * (cx - px) + t * (ax - 2.0f * cx + px)))
            ++count;
    }
    return count;
}

} // namespace

void Path::reset(float x, float y, std::int32_t fillStyle0, std::int32_t fillStyle1, std::int32_t lineStyle)
{
    startX = x;
    startY = y;
    fill0 = fillStyle0;
    fill1 = fillStyle1;
    line = lineStyle;
    edges.resize(0);
}

bool Path::pointTest(float x, float y) const
{
    if (edges.size() == 0 || fill0 < 0)
        return false;
    const float X = 20.0f * x;
    const float Y = 20.0f * y;
    float px = startX;
    float py = startY;
    int count = 0;
    for (const Edge& e : edges) {
        if (e.isStraight()) {
            const float lhs = (e.ay - py) * px + (Y - py) * (e.ax - px);
            const float rhs = (e.ay - py) * X;
            // The start's y is left out and the end's counted, so a vertex between two rising
            // straight edges counts once. The falling case swaps the comparison because both sides
            // were multiplied by a negative e.ay - py.
            if (Y > py && Y <= e.ay) {
                if (lhs > rhs)
                    ++count;
            } else if (Y < py && Y >= e.ay) {
                if (rhs > lhs)
                    ++count;
            }
        } else {
            count += curveCrossings(X, Y, px, py, e.cx, e.cy, e.ax, e.ay);
        }
        px = e.ax;
        py = e.ay;
    }
    return (count & 1) != 0;
}

} // namespace vantle
