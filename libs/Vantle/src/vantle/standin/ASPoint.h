#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A script flash.geom.Point, as far as display objects read and make one:
// its two coordinates. Its script members are not built yet.
class ASPoint : public ASObject
{
public:
    ASPoint(Player* player, float px = 0.0f, float py = 0.0f)
        : ASObject(player)
        , x(px)
        , y(py)
    {
    }
    bool is(int classId) const override { return classId == CLASS_POINT || ASObject::is(classId); }

    float x;
    float y;
};

} // namespace vantle
