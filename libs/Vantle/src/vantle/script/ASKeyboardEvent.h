#pragma once

#include "vantle/script/ASEvent.h"

#include <cstdint>

namespace vantle {

// "KeyboardEvent": a key press or release, filled by the input routing. Its
// constructor reads no arguments.
class ASKeyboardEvent : public ASEvent
{
public:
    explicit ASKeyboardEvent(Player* player);

    bool is(int classId) const override;
    // "charCode", "keyCode", and the three modifiers as the numbers 0 or 1.
    bool getStandardMember(int member, ASValue* out) override;
    using ASObject::getStandardMember;

    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);

    std::int32_t m_charCode = 0;
    std::int32_t m_keyCode = 0;
    bool m_altKey = false;
    bool m_ctrlKey = false;
    bool m_shiftKey = false;
};

} // namespace vantle
