#pragma once

#include "vantle/display/Effect.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A script filter object (drop shadow, glow, blur ...), as far as display
// objects take one: the filter record it describes. The filter classes are
// not built yet.
class ASBitmapFilter : public ASObject
{
public:
    ASBitmapFilter(Player* player, const FilterRecord& filter)
        : ASObject(player)
        , record(filter)
    {
    }
    bool is(int classId) const override { return classId == CLASS_BITMAP_FILTER || ASObject::is(classId); }

    FilterRecord record;
};

} // namespace vantle
