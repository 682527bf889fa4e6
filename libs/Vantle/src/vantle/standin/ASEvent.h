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
    static ASObject* newOp(Player* player) { return new ASEvent(player, ""); }

    String type;
    bool bubbles = false;
    bool cancelable = false;
    std::int32_t eventPhase = 0;
    bool propagate = true;
    bool stopImmediate = false;
    weak_ptr<ASObject> target;
    weak_ptr<ASObject> currentTarget;
};

// The event classes that the player makes events of itself, each answering
// its own class id.
template <int Id> class ASEventOf : public ASEvent
{
public:
    explicit ASEventOf(Player* player)
        : ASEvent(player, "")
    {
    }
    bool is(int classId) const override { return classId == Id || ASEvent::is(classId); }
    static ASObject* newOp(Player* player) { return new ASEventOf(player); }
};

using ASMouseEvent = ASEventOf<CLASS_MOUSE_EVENT>;
using ASKeyboardEvent = ASEventOf<CLASS_KEYBOARD_EVENT>;
using ASTimerEvent = ASEventOf<CLASS_TIMER_EVENT>;
using ASNetStatusEvent = ASEventOf<CLASS_NET_STATUS_EVENT>;
using ASFocusEvent = ASEventOf<CLASS_FOCUS_EVENT>;

} // namespace vantle
