/*
 * Reads a rectangle from a bit-packed record, blends two rectangles and logs one. Stored twips
 * become pixels on reading.
 */
#include "vantle/geometry/Rect.h"

#include "vantle/core/log.h"
#include "vantle/io/Stream.h"

namespace vantle {

void Rect::read(Stream* in)
{
    in->align();
    // This one width, 0 to 31 bits, serves all four fields, which come as both x values, then both
    // y values. A stored 200 becomes 10 pixels.
    int bits = int(in->readUInt(5));
    xMin = float(in->readSInt(bits)) * 0.05f;
    xMax = float(in->readSInt(bits)) * 0.05f;
    yMin = float(in->readSInt(bits)) * 0.05f;
    yMax = float(in->readSInt(bits)) * 0.05f;
}

void Rect::setLerp(const Rect& a, const Rect& b, float t)
{
    // t is not clamped, so values outside 0 to 1 extrapolate.
    xMin = a.xMin + t * (b.xMin - a.xMin);
    xMax = a.xMax + t * (b.xMax - a.xMax);
    yMin = a.yMin + t * (b.yMin - a.yMin);
    yMax = a.yMax + t * (b.yMax - a.yMax);
}

void Rect::print() const
{
    logMsg("xmin = %g, ymin = %g, xmax = %g, ymax = %g\n", double(xMin), double(yMin), double(xMax), double(yMax));
}

} // namespace vantle
