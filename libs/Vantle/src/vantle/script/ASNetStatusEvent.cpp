/*
 * Adds a class id to ASEvent and nothing else; init is empty, so the event's contents come from
 * whoever raises it.
 */
#include "vantle/script/ASNetStatusEvent.h"

#include "vantle/script/ClassId.h"

namespace vantle {

ASNetStatusEvent::ASNetStatusEvent(Player* player)
    : ASEvent(player)
{
}

bool ASNetStatusEvent::is(int classId) const
{
    return classId == CLASS_NET_STATUS_EVENT || ASEvent::is(classId);
}

ASObject* ASNetStatusEvent::newOp(Player* player)
{
    return new ASNetStatusEvent(player);
}

void ASNetStatusEvent::init(const FunctionCall&)
{
}

} // namespace vantle
