#pragma once

#include "standin/CallLog.h"

class PlayerProfileLocal;

// Stand-in for the profile's multiplayer game settings: the check against a
// profile (null: the reset to free defaults) is recorded.
class MultiplayerGameSettings
{
public:
    static void Validate(const PlayerProfileLocal* profile)
    {
        CallLog::Record(profile != nullptr ? "MultiplayerGameSettings::Validate profile"
                                           : "MultiplayerGameSettings::Validate null");
    }
};
