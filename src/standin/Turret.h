#pragma once

#include <cstdint>

#include "weapons/Weapon.h"

// Stand-in for the turret kind (type 12) as a character mounting, aiming
// and leaving it uses it: its barrel heat, its aim and the yaw of its base.
class Turret : public Weapon
{
public:
    using Weapon::Weapon;

    // The aim plus the object's own yaw plus the base's yaw.
    float GetWorldYaw() const { return m_aimYaw + m_rotation.Y + m_baseYaw; }
    void ResetAim() { m_aimPitch = m_aimYaw = 0.0f; }
    // The base eases toward its target yaw; turning round adds a half turn.
    void FlipBaseYaw() { m_baseYawTarget += 3.14159265358979f; }

    float m_heat = 0.0f;
    float m_aimPitch = 0.0f;
    float m_aimYaw = 0.0f;
    float m_baseYaw = 0.0f;
    float m_baseYawTarget = 0.0f;
};
