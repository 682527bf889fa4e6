#pragma once

#include <cstdint>
#include <string>

// Stand-in for the multiplayer message classes until the menu system is
// built: one record holds what the HUD puts into any of them (the class it
// would be, its string ids, values, icon, sound and the players' names and
// colours), so that tests read back what a builder made. Owned by the
// message state once added.
struct InGameMessage
{
    // "InGameMessageStringGeneric", "InGameMessageXP", ...
    std::string className;
    std::int32_t stringId = -1;
    // The string's argument (a string id), the value it formats, or a kill
    // message's kind of death.
    std::int32_t argument = -1;
    std::int32_t kind = 0;
    std::int32_t icon = -1;
    std::int32_t sound = -1;
    // Further values of the rank, challenge, experience and killstreak
    // messages, in the order the HUD's operation takes them.
    std::int32_t values[4] = {};
    // A player's name, its colour text id (0: its team's colour) and its
    // team (-1 unknown); the kill message's victim in the second set.
    std::string name;
    std::int32_t colour = 0;
    std::int32_t team = -1;
    std::string otherName;
    std::int32_t otherTeam = -1;
};
