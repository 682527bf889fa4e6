#pragma once

#include <cstdint>

#include "objects/GameObject.h"

// Stand-in for the rocket kind (type 14) as explosions, kill credit and
// scripted fire see it: the object that launched it and its target (set by
// tests, the shooter also by a launch); launches are recorded with their
// direction.
class Rocket : public GameObject
{
public:
    static constexpr std::int32_t kTypeRocket = 14;

    using GameObject::GameObject;
    bool IsRocket() override { return true; }
    // Starts from the current position along the direction.
    void Launch(GameObject* shooter, const vector3df& direction);

    GameObject* m_shooter = nullptr;
    GameObject* m_target = nullptr;
    // The guidance value: above 0 the rocket homes on its linked object
    // (set by tests).
    std::int32_t GetGuidance() const { return m_guidance; }
    std::int32_t m_guidance = 0;
};
