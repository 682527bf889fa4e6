#include "standin/PhysicsObject.h"

#include <string>

#include "objects/GameObject.h"
#include "standin/StandinCallLog.h"

void PhysicsObject::RequestRemoval()
{
    StandinCallLog::Record("RequestRemoval " + (m_owner ? m_owner->GetName() : std::string("null")));
}
