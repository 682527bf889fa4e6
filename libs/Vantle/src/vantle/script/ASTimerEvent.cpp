/*
 * Gives timer events a class id of their own on top of ASEvent, with no added state and an init
 * that does nothing.
 */
#include "vantle/script/ASTimerEvent.h"

#include "vantle/script/ClassId.h"

namespace vantle {

ASTimerEvent::ASTimerEvent(Player* player)
    : ASEvent(player)
{
}

bool ASTimerEvent::is(int classId) const
{
    return classId == CLASS_TIMER_EVENT || ASEvent::is(classId);
}

ASObject* ASTimerEvent::newOp(Player* player)
{
    return new ASTimerEvent(player);
}

void ASTimerEvent::init(const FunctionCall&)
{
}

} // namespace vantle
