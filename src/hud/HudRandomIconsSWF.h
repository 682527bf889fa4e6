#pragma once

#include <cstdint>

#include "hud/HUDControlSWF.h"
#include "hud/HUDRandomIconsPureSWF.h"

// Random icons (type 2): a clip of numbered stages ("stage1", "stage2", ...)
// of which the HUD shows one picked at random, such as a damage splatter.
class HudRandomIconsSWF : public HUDControlSWF
{
public:
    using HUDControlSWF::HUDControlSWF;

    Structs::HUDRandomIconsPureSWF* GetRecord() const override
    {
        return static_cast<Structs::HUDRandomIconsPureSWF*>(m_descriptor);
    }
    // Index -1 clears the stored state and plays nothing; index i plays
    // "stage<i + 1>".
    void SetClipState(std::int32_t index, std::int32_t flag) override;
};
