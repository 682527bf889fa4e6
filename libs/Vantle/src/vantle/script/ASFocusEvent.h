#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASEvent.h"

namespace vantle {

// "FocusEvent": "focusIn" or "focusOut", with the object on the other side of
// the move. Its constructor reads no arguments.
class ASFocusEvent : public ASEvent
{
public:
    explicit ASFocusEvent(Player* player);

    bool is(int classId) const override;
    // "relatedObject" (null when gone).
    bool getStandardMember(int member, ASValue* out) override;
    using ASObject::getStandardMember;

    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);

    weak_ptr<ASObject> m_relatedObject;
};

} // namespace vantle
