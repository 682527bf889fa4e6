#pragma once

#include <cstdint>

class GameObject;

// Stand-in for the match statistics that the synchroniser holds: kills are
// recorded with every argument, and hits.
class MultiplayerStatsManager
{
public:
    void IncKill(GameObject* killer, GameObject* victim, bool typeFlag, bool victimMarkA, bool victimMarkB,
                 bool finalScore, std::int32_t victimValueA, std::int32_t victimValueB, std::int32_t value);
    // A hit counted (recorded with attacker, victim and amount).
    void IncHit(GameObject* attacker, GameObject* victim, float amount);
};
