#pragma once

#include <cstdint>

#include "hud/ReticleTargetterPureSWF.h"
#include "hud/Thumbstick.h"

class Weapon;

// The reticle targeter (type 10): shows the state of the weapon's lock-on
// by labelled clip states ("Idle", "OutOfRange", "Locking", "Locked",
// "Allies", "drone_0", "drone_1"). The HUD attaches and detaches the weapon.
class ReticleTargetter : public Thumbstick
{
public:
    using Thumbstick::Thumbstick;

    Structs::ReticleTargetterPureSWF* GetRecord() const override
    {
        return static_cast<Structs::ReticleTargetterPureSWF*>(m_descriptor);
    }
    // Every index plays its label, and is stored as it is.
    void SetClipState(std::int32_t index, std::int32_t flag) override;
    // Shows the attached weapon's lock value as the clip's frame, then
    // updates as any control.
    void Update(std::int32_t ms) override;

    Weapon* m_target = nullptr;
};
