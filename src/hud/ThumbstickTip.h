#pragma once

#include "hud/HUDControlSWF.h"
#include "hud/ThumbstickTipPureSWF.h"

// A stick's tip (type 7): a clip control whose record makes it follow the
// finger, return home at once when the finger lifts and stay linked to its
// base, of which it is normally a child, so that its position is its offset
// from the base's centre.
class ThumbstickTip : public HUDControlSWF
{
public:
    using HUDControlSWF::HUDControlSWF;

    Structs::ThumbstickTipPureSWF* GetRecord() const override
    {
        return static_cast<Structs::ThumbstickTipPureSWF*>(m_descriptor);
    }
};
