#pragma once

#include <cstdint>
#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

// Stand-in for the spawn point kind as a trigger flags it and its
// characters ask it: its wake-up time and the overrides it gives the
// characters it spawns: AI profile (empty: none), hearing range, faction and
// the two condition values (each -1: none). The spawn animation is a field of
// its own, never read as a faction.
class SpawnPoint : public GameObject
{
public:
    using GameObject::GameObject;

    std::int32_t m_wakeUpTime = 0;
    // Its active mark and the mark of a spawned object out in the level; the
    // despawn takes the object back (recorded) and clears the mark.
    bool m_activeMark = false;
    bool m_spawnedMark = false;
    void Despawn()
    {
        CallLog::Record(std::string("SpawnPoint::Despawn ") + (GetName() ? GetName() : ""));
        m_spawnedMark = false;
    }
    // A character it spawned left play: its count and its pending spawn
    // let go (recorded).
    void OnObjectGone(GameObject* object)
    {
        CallLog::Record(std::string("SpawnPoint::OnObjectGone ") + (object && object->GetName() ? object->GetName() : ""));
    }
    void RemovePending(GameObject* object)
    {
        CallLog::Record(std::string("SpawnPoint::RemovePending ") + (object && object->GetName() ? object->GetName() : ""));
    }
    std::string m_aiProfile;
    std::int32_t m_hearingRange = -1;
    std::int32_t m_faction = -1;
    std::int32_t m_spawnAnimation = -1;
    std::int32_t m_conditionValueA = -1;
    std::int32_t m_conditionValueB = -1;
    // Its characters' weapons get deeper pools.
    bool m_extraProjectiles = false;
    // Its record lets its soldiers drop their weapon's pick-up.
    bool m_allowsWeaponDrop = false;
};
