#pragma once

#include <cstdint>

#include "sound/SoundScriptRecord.h"

namespace Structs {

// The script entry that switches the speaking character's lip-sync
// animation to a state.
class SoundScript_SwitchLipSyncAnim : public SoundScript
{
public:
    // The type word, then the lip-sync state.
    bool Read(DataStream& in) override;

    std::int32_t value = 0;
};

} // namespace Structs
