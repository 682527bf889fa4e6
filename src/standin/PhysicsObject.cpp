/*
 * Records a removal request under the owner's name, or "null" without one; nothing is removed.
 */
#include "standin/PhysicsObject.h"

#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

void PhysicsObject::RequestRemoval()
{
    CallLog::Record("RequestRemoval " + (m_owner ? m_owner->GetName() : std::string("null")));
}
