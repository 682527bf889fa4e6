#pragma once

#include "objects/GameObject.h"

// Stand-in for the spawn group kind (type 7) as level-script conditions read
// it: its running mark (set by tests).
class SpawnGroup : public GameObject
{
public:
    using GameObject::GameObject;

    bool IsRunning() const { return m_running; }
    bool m_running = false;
};
