#pragma once

#include <cstdint>
#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

// Stand-in for the grenade kind (type 13) as explosions and kill credit see
// it: the character or vehicle that threw it (set by tests).
class Grenade : public GameObject
{
public:
    using GameObject::GameObject;
    bool IsGrenade() override { return true; }

    GameObject* m_thrower = nullptr;
    // A throw with a velocity and a fuse (recorded with the fuse), and the
    // grenade's own fuse (set by tests).
    void Throw(const vector3df& velocity, std::int32_t fuseMs)
    {
        CallLog::Record("Grenade::Throw " + std::to_string(fuseMs));
    }
    std::int32_t GetDefaultFuse() const { return m_defaultFuse; }
    std::int32_t m_defaultFuse = 3000;
};
