/*
 * Decodes a stroke record from the tag stream and, at draw time, copies its colour and width into
 * the render handler's current state; with no handler installed, applying does nothing.
 */
#include "vantle/geometry/LineStyle.h"

#include "vantle/render/RenderHandler.h"
#include "vantle/io/Stream.h"

namespace vantle {

void LineStyle::read(Stream* in, int tagType, MovieDefinitionSub* movie)
{
    // Twips to pixels: 30 becomes 1.5.
    width = float(in->readU16()) * 0.05f;
    if (tagType != 83) {
        color.read(in, tagType);
        return;
    }
    startCap = std::uint8_t(in->readUInt(2));
    join = std::uint8_t(in->readUInt(2));
    hasFill = in->readBool();
    noHScale = in->readBool();
    noVScale = in->readBool();
    pixelHinting = in->readBool();
    // Unused bits; with them the flag group is 2+2+4+5+1+2 = 16 bits.
    in->readUInt(5);
    noClose = in->readBool();
    endCap = std::uint8_t(in->readUInt(2));
    if (join == 2)
        miterLimit = in->readU16();
    if (!hasFill)
        color.readRGBA(in);
    else
        fill.read(in, 83, movie);
}

void LineStyle::apply(float)
{
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    handler->currentColor = color;
    handler->currentLineWidth = width;
}

} // namespace vantle
