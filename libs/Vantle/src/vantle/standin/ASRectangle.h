#pragma once

#include "vantle/geometry/Rect.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A script flash.geom.Rectangle, as far as display objects make one: the box
// it holds. Its script members are not built yet.
class ASRectangle : public ASObject
{
public:
    ASRectangle(Player* player, const Rect& value)
        : ASObject(player)
        , rect(value)
    {
    }
    bool is(int classId) const override { return classId == CLASS_RECTANGLE || ASObject::is(classId); }

    Rect rect;
};

} // namespace vantle
