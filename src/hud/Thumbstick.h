#pragma once

#include "hud/HUDControlSWF.h"
#include "hud/ThumbstickPureSWF.h"

// A stick control (type 5), and the base of the stick base, the touch pad
// and the reticle targeter. By itself it behaves as a plain clip control; it
// keeps the sensitivity pair the settings last gave it.
class Thumbstick : public HUDControlSWF
{
public:
    using HUDControlSWF::HUDControlSWF;

    Structs::ThumbstickPureSWF* GetRecord() const override
    {
        return static_cast<Structs::ThumbstickPureSWF*>(m_descriptor);
    }

    Vector m_sensitivityInput{0.0f, 0.0f};
};
