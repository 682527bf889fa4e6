#pragma once

#include "vantle/display/ASBitmapFilter.h"

namespace vantle {

// BlurFilter(blurX = 4, blurY = 4, quality = 1): "blurX" and "blurY" are
// members; the quality is set only by the constructor.
class ASBlurFilter : public ASBitmapFilter
{
public:
    explicit ASBlurFilter(Player* player);

    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;

    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);
};

} // namespace vantle
