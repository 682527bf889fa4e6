#pragma once

#include "vantle/geometry/CxForm.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A script flash.geom.ColorTransform, as far as display objects read and
// write one: the colour transform it holds. Its script members are not
// built yet.
class ASColorTransform : public ASObject
{
public:
    ASColorTransform(Player* player, const CxForm& value)
        : ASObject(player)
        , cxForm(value)
    {
    }
    bool is(int classId) const override { return classId == CLASS_COLOR_TRANSFORM || ASObject::is(classId); }

    CxForm cxForm;
};

} // namespace vantle
