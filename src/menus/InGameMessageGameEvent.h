#pragma once

#include "menus/InGameMessagePlayerGeneric.h"

// A game-mode event about a player (flags, zones, joining): a player line
// whose name is cut short in the languages that cut names.
class InGameMessageGameEvent : public InGameMessagePlayerGeneric
{
public:
    InGameMessageGameEvent(std::int32_t formatStringId, const char* playerName, const char* playerColour,
                           std::int32_t groupSound = -1);
};
