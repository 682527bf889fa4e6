#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A display object, as far as script objects see one: a script object that
// answers the character class id.
class Character : public ASObject
{
public:
    explicit Character(Player* player)
        : ASObject(player)
    {
    }
    bool is(int classId) const override { return classId == CLASS_CHARACTER || ASObject::is(classId); }
};

} // namespace vantle
