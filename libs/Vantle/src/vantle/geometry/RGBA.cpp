/*
 * Reads colours from a stream, blends them channel by channel and logs them. The tag type decides
 * whether an alpha byte follows the three colour bytes; without one the colour is opaque.
 */
#include "vantle/geometry/RGBA.h"

#include "vantle/core/log.h"
#include "vantle/io/Stream.h"

namespace vantle {

std::uint8_t RGBA::lerpByte(std::uint8_t a, std::uint8_t b, float t)
{
    // The difference is taken as int so that it can be negative: from 20 to 10 at 0.25 the value
    // is 18.
    float value = float(a) + 0.5f + t * float(int(b) - int(a));
    // A factor outside 0 to 1 must not leave the byte's range.
    value = value > 255.0f ? 255.0f : (value >= 0.0f ? value : 0.0f);
    // Not-a-number fails both comparisons above and becomes 0.
    return std::uint8_t(value);
}

void RGBA::readRGB(Stream* in)
{
    r = in->readU8();
    g = in->readU8();
    b = in->readU8();
    a = 255;
}

void RGBA::readRGBA(Stream* in)
{
    readRGB(in);
    a = in->readU8();
}

void RGBA::read(Stream* in, int tagType)
{
    if (tagType < 23)
        readRGB(in);
    else
        readRGBA(in);
}

void RGBA::setLerp(const RGBA& from, const RGBA& to, float t)
{
    r = lerpByte(from.r, to.r, t);
    g = lerpByte(from.g, to.g, t);
    b = lerpByte(from.b, to.b, t);
    a = lerpByte(from.a, to.a, t);
}

void RGBA::print() const
{
    logMsg("rgba: %d %d %d %d\n", r, g, b, a);
}

} // namespace vantle
