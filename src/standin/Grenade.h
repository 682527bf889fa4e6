#pragma once

#include "objects/GameObject.h"

// Stand-in for the grenade kind (type 13) as explosions and kill credit see
// it: the character or vehicle that threw it (set by tests).
class Grenade : public GameObject
{
public:
    using GameObject::GameObject;
    bool IsGrenade() override { return true; }

    GameObject* m_thrower = nullptr;
};
