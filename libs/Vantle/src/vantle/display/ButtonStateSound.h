#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/sound/SoundInfo.h"
#include "vantle/sound/SoundSample.h"

#include <cstdint>

namespace vantle {

// The sound a button plays on one of four transitions: over-up to idle,
// idle to over-up, over-up to over-down, over-down to over-up.
struct ButtonStateSound
{
    // 0: none.
    std::uint16_t soundId = 0;
    // Null when the id names no sound.
    SmartPtr<SoundSample> sample;
    SoundInfo info;
};

} // namespace vantle
