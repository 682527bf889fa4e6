#pragma once

#include <cstdint>
#include <vector>

#include "standin/ArmoryPreset.h"
#include "standin/CallLog.h"

class PlayerProfileLocal;

// Stand-in for the profile's multiplayer game settings: the check against a
// profile (null: the reset to free defaults) is recorded; the presets and
// the current preset's index are what tests set.
class MultiplayerGameSettings
{
public:
    // The preset of an index (-1: the current one); null outside the list.
    ArmoryPreset* GetPreset(std::int32_t index)
    {
        if (index == -1)
            index = currentPreset;
        return index >= 0 && index < static_cast<std::int32_t>(presets.size()) ? &presets[std::size_t(index)]
                                                                                : nullptr;
    }
    std::vector<ArmoryPreset> presets;
    std::int8_t currentPreset = 0;

    static void Validate(const PlayerProfileLocal* profile)
    {
        CallLog::Record(profile != nullptr ? "MultiplayerGameSettings::Validate profile"
                                           : "MultiplayerGameSettings::Validate null");
    }
};
