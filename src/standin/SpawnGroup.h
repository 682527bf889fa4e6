#pragma once

#include <cstdint>

#include "objects/GameObject.h"

// Stand-in for the spawn group kind (type 7) as level-script conditions read
// it: its running mark (set by tests); and the group's alert level, which the
// AI raises when one of the group's characters is alerted and which never
// goes down (a spawn point starts its characters at no lower level).
class SpawnGroup : public GameObject
{
public:
    using GameObject::GameObject;

    bool IsRunning() const { return m_running; }
    bool m_running = false;

    void RaiseAlertLevel(std::int32_t level)
    {
        if (m_alertLevel < level)
            m_alertLevel = level;
    }
    std::int32_t m_alertLevel = 0;
};
