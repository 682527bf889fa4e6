#pragma once

#include <cstdint>
#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

// Stand-in for the spawn point kind as a trigger flags it and its
// characters ask it: its wake-up time and the AI profile it gives the
// characters it spawns (empty: none).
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
    std::string m_aiProfile;
};
