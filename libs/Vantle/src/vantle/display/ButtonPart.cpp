/*
 * Reads one button record and tells in which mouse states its character shows.
 */
#include "vantle/display/ButtonPart.h"

#include "vantle/render/readFilters.h"
#include "vantle/io/Stream.h"

namespace vantle {

bool ButtonPart::read(Stream* in, int tagType, MovieDefinitionSub*)
{
    const std::uint8_t flags = in->readU8();
    // A flags byte of 0 holds no part, so nothing after it is read.
    if (flags == 0 || in->isOverrun())
        return false;
    hasBlendMode = (flags & 0x20) ? 1 : 0;
    hasFilterList = (flags & 0x10) ? 1 : 0;
    hitTest = (flags & 0x08) ? 1 : 0;
    down = (flags & 0x04) ? 1 : 0;
    over = (flags & 0x02) ? 1 : 0;
    up = (flags & 0x01) ? 1 : 0;
    characterId = in->readU16();
    depth = in->readU16();
    matrix.read(in);
    // Only tag type 34 carries these fields, in this order; for other tags the filter and blend
    // flags are kept but nothing is read for them.
    if (tagType == 34) {
        cxForm.readRGBA(in);
        if (hasFilterList)
            readFilters(in, &effect);
        if (hasBlendMode)
            blendMode = in->readU8();
    }
    return !in->isOverrun();
}

bool ButtonPart::isActiveIn(std::int32_t mouseState) const
{
    // State 1 is down and 2 is over, unlike the order of the flag bits.
    switch (mouseState) {
    case 0: return up != 0;
    case 1: return down != 0;
    case 2: return over != 0;
    default: return false;
    }
}

} // namespace vantle
