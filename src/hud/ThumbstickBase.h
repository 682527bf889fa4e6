#pragma once

#include <cstdint>

#include "hud/Thumbstick.h"
#include "hud/ThumbstickBasePureSWF.h"

// A stick base (type 6): turns its tip's offset from the centre into a
// direction and strength, with a dead zone, a travel radius, a response
// curve and a sensitivity per axis. Its output also sums the sticks and pads
// below it, so the HUD reads a whole container of them at once.
class ThumbstickBase : public Thumbstick
{
public:
    using Thumbstick::Thumbstick;

    Structs::ThumbstickBasePureSWF* GetRecord() const override
    {
        return static_cast<Structs::ThumbstickBasePureSWF*>(m_descriptor);
    }
    void Init() override;
    void Reset() override;

    // The output of a stick base or of a container of bases and pads; (0,
    // 0) for an inactive control.
    static Vector GetOutput(HUDControl* control);
    // Gives the settings' sensitivity pair (0 to 1 each) to every stick and
    // pad below the control.
    static void SetSensitivity(HUDControl* control, float sx, float sy);

    // The deflection of the own tip alone.
    Vector GetTipOutput() const;

    HUDControl* m_tip = nullptr;
    Vector m_sensitivity{1.0f, 1.0f};
    std::int32_t m_deadZone = 0;
    std::int32_t m_radius = 100;
};
