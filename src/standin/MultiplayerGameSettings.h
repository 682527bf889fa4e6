#pragma once

#include <cstdint>
#include <vector>

#include "standin/ArmoryPreset.h"
#include "standin/CallLog.h"

class PlayerProfileLocal;

// Stand-in for a player's kill signature: its picture index (255 none).
class KillSignature
{
public:
    std::int32_t GetPictureId() const { return pictureId; }
    std::uint8_t pictureId = 255;
};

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

    // The selected kill-signature text, background and sound (255 none) and
    // the kill signature itself.
    std::int32_t GetKillSignatureText() const { return killSignatureText; }
    std::int32_t GetKillSignatureBackground() const { return killSignatureBackground; }
    std::int32_t GetKillSignatureSound() const { return killSignatureSound; }
    KillSignature& GetKillSignature() { return killSignature; }
    std::uint8_t killSignatureText = 255;
    std::uint8_t killSignatureBackground = 255;
    std::uint8_t killSignatureSound = 255;
    KillSignature killSignature;

    static void Validate(const PlayerProfileLocal* profile)
    {
        CallLog::Record(profile != nullptr ? "MultiplayerGameSettings::Validate profile"
                                           : "MultiplayerGameSettings::Validate null");
    }
};
