#include "standin/WorldSynchronizer.h"

#include <string>

#include "objects/GameObject.h"

void WorldSynchronizer::SendKill(GameObject* killer, GameObject* victim, bool typeFlag)
{
    CallLog::Record(std::string("WorldSynchronizer::SendKill ") + (killer ? killer->GetName() : "(null)") + " " +
                    (victim ? victim->GetName() : "(null)") + (typeFlag ? " type" : ""));
}
