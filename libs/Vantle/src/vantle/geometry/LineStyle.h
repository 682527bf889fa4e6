#pragma once

#include "vantle/geometry/BaseLineStyle.h"
#include "vantle/geometry/FillStyle.h"
#include "vantle/geometry/RGBA.h"

#include <cstdint>

namespace vantle {

class MovieDefinitionSub;
class Stream;

// The stroke of a shape's outlines. A plain value, like FillStyle.
class LineStyle : public BaseLineStyle
{
public:
    // One line-style record of a shape tag of that type.
    void read(Stream* in, int tagType, MovieDefinitionSub* movie);
    void apply(float ratio) override;

    // Pixels.
    float width = 0.0f;
    RGBA color;
    // Used in place of the colour when hasFill is set.
    FillStyle fill;
    std::uint8_t startCap = 0;
    // 2 is the miter join.
    std::uint8_t join = 0;
    bool hasFill = false;
    bool noHScale = false;
    bool noVScale = false;
    bool pixelHinting = false;
    bool noClose = false;
    std::uint8_t endCap = 0;
    // The file's 8.8 value; 0 unless the join is 2.
    std::uint16_t miterLimit = 0;
};

} // namespace vantle
