#include "standin/MultiplayerStatsManager.h"

#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

void MultiplayerStatsManager::IncKill(GameObject* killer, GameObject* victim, bool typeFlag, bool victimMarkA,
                                      bool victimMarkB, bool finalScore, std::int32_t victimValueA,
                                      std::int32_t victimValueB, std::int32_t value)
{
    CallLog::Record(std::string("MultiplayerStatsManager::IncKill ") + (killer ? killer->GetName() : "(null)") + " " +
                    (victim ? victim->GetName() : "(null)") + " type " + (typeFlag ? "1" : "0") + " marks " +
                    (victimMarkA ? "1" : "0") + (victimMarkB ? "1" : "0") + " final " + (finalScore ? "1" : "0") +
                    " values " + std::to_string(victimValueA) + " " + std::to_string(victimValueB) + " " +
                    std::to_string(value));
}

void MultiplayerStatsManager::IncHit(GameObject* attacker, GameObject* victim, float amount)
{
    CallLog::Record(std::string("MultiplayerStatsManager::IncHit ") + (attacker ? attacker->GetName() : "(null)") + " " +
                    (victim ? victim->GetName() : "(null)") + " " + std::to_string(static_cast<std::int32_t>(amount)));
}
