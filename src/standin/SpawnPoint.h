#pragma once

#include <cstdint>

#include "objects/GameObject.h"

// Stand-in for the spawn point kind as a trigger flags it: its wake-up time.
class SpawnPoint : public GameObject
{
public:
    using GameObject::GameObject;

    std::int32_t m_wakeUpTime = 0;
};
