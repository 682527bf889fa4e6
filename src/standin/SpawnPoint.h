#pragma once

#include <cstdint>
#include <string>

#include "objects/GameObject.h"

// Stand-in for the spawn point kind as a trigger flags it and its
// characters ask it: its wake-up time and the AI profile it gives the
// characters it spawns (empty: none).
class SpawnPoint : public GameObject
{
public:
    using GameObject::GameObject;

    std::int32_t m_wakeUpTime = 0;
    std::string m_aiProfile;
};
