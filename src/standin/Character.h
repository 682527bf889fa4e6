#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"

#include "objects/GameObject.h"

// Stand-in for the character kind as world queries and pools use it: its
// weapon animation reset (recorded), its health, whether it is humanoid, and the time stamp that the character code
// sets to the world time while it is in use and to -1 when it is not (all
// set by tests). Faction and type come from the object's record.
class Character : public GameObject
{
public:
    using GameObject::GameObject;

    void ResetWeaponAnimation() { CallLog::Record(std::string("Character::ResetWeaponAnimation ") + GetName()); }

    float m_health = 100.0f;
    bool m_humanoid = true;
    std::int32_t m_timeStamp = -1;
    // What the character shoots at, detected, threw and is pinned down by.
    GameObject* m_shootingTarget = nullptr;
    GameObject* m_detected = nullptr;
    GameObject* m_grenade = nullptr;
    GameObject* m_pinnedBy = nullptr;
};
