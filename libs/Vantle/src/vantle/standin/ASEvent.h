#pragma once

#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

#include <cstdint>

namespace vantle {

// The event object of version-3 scripts, as far as host listeners read it.
class ASEvent : public ASObject
{
public:
    ASEvent(Player* player, const char* eventType)
        : ASObject(player)
        , type(eventType)
    {
    }
    bool is(int classId) const override { return classId == CLASS_EVENT || ASObject::is(classId); }

    String type;
    bool bubbles = false;
    bool cancelable = false;
    std::int32_t eventPhase = 0;
    bool propagate = true;
    bool stopImmediate = false;
    weak_ptr<ASObject> target;
    weak_ptr<ASObject> currentTarget;
};

} // namespace vantle
