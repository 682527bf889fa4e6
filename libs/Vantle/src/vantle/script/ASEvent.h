#pragma once

#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

// The version-3 "Event": what a dispatch carries from object to object. The
// flags are read by the dispatcher and the display walk; scripts read the
// type, targets and phase as standard members.
class ASEvent : public ASObject
{
public:
    explicit ASEvent(Player* player);
    ASEvent(Player* player, const char* type);
    ~ASEvent() override;

    bool is(int classId) const override;
    // "type", "target", "currentTarget" and "eventPhase"; a target that is
    // gone reads null.
    bool getStandardMember(int member, ASValue* out) override;
    using ASObject::getStandardMember;

    static ASObject* newOp(Player* player);
    // type: the text of argument 0 when it is a string; bubbles: argument 1.
    // Clears the stop flag, so a stopped event can be dispatched anew.
    static void init(const FunctionCall& fn);
    static void stopPropagation(const FunctionCall& fn);
    static void stopImmediatePropagation(const FunctionCall& fn);

    String m_type;
    // Whether the event climbs further; stopping propagation clears it.
    bool m_bubbles = false;
    // Ends the listener loop of the current object.
    bool m_stopImmediate = false;
    // 0 capturing, 1 at target, 2 bubbling.
    std::int32_t m_phase = 1;
    weak_ptr<ASObject> m_target;
    // Set only while an object's listeners run.
    weak_ptr<ASObject> m_currentTarget;

protected:
    // What the Event and MouseEvent constructors share: the type from a
    // string argument 0, bubbles from argument 1.
    void readTypeAndBubbles(const FunctionCall& fn);
};

} // namespace vantle
