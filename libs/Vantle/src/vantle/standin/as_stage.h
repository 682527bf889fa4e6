#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// The version-2 Stage object, as far as the player makes one: a script object
// that answers the stage class id.
class as_stage : public ASObject
{
public:
    explicit as_stage(Player* player)
        : ASObject(player)
    {
    }
    bool is(int classId) const override { return classId == CLASS_STAGE || ASObject::is(classId); }
};

} // namespace vantle
