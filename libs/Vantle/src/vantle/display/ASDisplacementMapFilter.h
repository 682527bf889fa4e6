#pragma once

#include "vantle/display/ASBitmapFilter.h"

namespace vantle {

// DisplacementMapFilter(mapBitmap, mapPoint, componentX, componentY, scaleX,
// scaleY): moves pixels by the colour components of a map bitmap data.
// Components are given and read as BitmapDataChannel values (1, 2, 4, 8).
class ASDisplacementMapFilter : public ASBitmapFilter
{
public:
    explicit ASDisplacementMapFilter(Player* player);

    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;

    // Channel value to component index: 1, 2, 4, 8 to 0 to 3; any other
    // value to 0 (red). And back.
    static std::int16_t componentOf(std::int32_t channel);
    static std::int32_t channelOf(std::int16_t component);

    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);
};

} // namespace vantle
