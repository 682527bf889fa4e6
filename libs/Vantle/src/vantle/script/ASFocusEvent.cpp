/*
 * Adds the related object to an event and leaves the other members to ASEvent.
 */
#include "vantle/script/ASFocusEvent.h"

#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

ASFocusEvent::ASFocusEvent(Player* player)
    : ASEvent(player)
{
    // Focus events bubble from the start; init reads no arguments, so it leaves this flag and the
    // type as they were set.
    m_bubbles = true;
}

bool ASFocusEvent::is(int classId) const
{
    return classId == CLASS_FOCUS_EVENT || ASEvent::is(classId);
}

bool ASFocusEvent::getStandardMember(int member, ASValue* out)
{
    if (member != M_RELATED_OBJECT)
        return ASEvent::getStandardMember(member, out);
    out->setObject(m_relatedObject.get());
    return true;
}

ASObject* ASFocusEvent::newOp(Player* player)
{
    return new ASFocusEvent(player);
}

void ASFocusEvent::init(const FunctionCall&)
{
}

} // namespace vantle
