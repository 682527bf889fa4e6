#include "vantle/script/ASKeyboardEvent.h"

#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

ASKeyboardEvent::ASKeyboardEvent(Player* player)
    : ASEvent(player)
{
    m_bubbles = true;
}

bool ASKeyboardEvent::is(int classId) const
{
    return classId == CLASS_KEYBOARD_EVENT || ASEvent::is(classId);
}

bool ASKeyboardEvent::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_CHAR_CODE:
        out->setNumber(m_charCode);
        return true;
    case M_KEY_CODE:
        out->setNumber(m_keyCode);
        return true;
    case M_ALT_KEY:
        out->setNumber(m_altKey ? 1 : 0);
        return true;
    case M_CTRL_KEY:
        out->setNumber(m_ctrlKey ? 1 : 0);
        return true;
    case M_SHIFT_KEY:
        out->setNumber(m_shiftKey ? 1 : 0);
        return true;
    default:
        return ASEvent::getStandardMember(member, out);
    }
}

ASObject* ASKeyboardEvent::newOp(Player* player)
{
    return new ASKeyboardEvent(player);
}

void ASKeyboardEvent::init(const FunctionCall&)
{
}

} // namespace vantle
