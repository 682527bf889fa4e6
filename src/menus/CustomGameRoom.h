#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "webmoor/CustomAttributeList.h"

class CommsDevice;

namespace vantle {
class ASArray;
class ASObject;
class Player;
}

// One room of the join-custom-game screen's list, as a script object: a
// match that a host on the local network advertises, or an online room of
// the lobby with the attributes its host publishes. Both come from other
// machines: a map index or a game mode that names nothing shows as an empty
// text, never indexes a table.
class CustomGameRoom
{
public:
    // The two local forms: the screen's own request shows the map's index
    // ("image") and the voice flag; the list pushed after an online room
    // listing has neither.
    enum class LocalForm
    {
        Asked,
        Pushed,
    };

    // What the list shows of an online room.
    struct Online
    {
        std::uint32_t players = 0;
        std::uint32_t capacity = 0;
        std::string owner;
        std::string id;
        webmoor::CustomAttributeList attributes;
    };

    // {"mode", "players", "maxPlayers", "map", ["image",] "hostName",
    // "timeLimit", "maxScore", ["voice",] "aim", "support", "id"}.
    static void FillLocal(vantle::ASObject& room, const CommsDevice& device, LocalForm form);
    // The same members from the room's attributes; a missing attribute
    // shows an empty text, 0 or false, and no "image".
    static void FillOnline(vantle::ASObject& room, const Online& online);
    // The online rooms in list order at their own index of rooms, objects of
    // the player; a full room leaves its index undefined. Answers the index
    // of the last room whose id is the kept text, -1 for none.
    static std::int32_t ListOnline(vantle::ASArray& rooms, vantle::Player* player, const std::vector<Online>& online,
                                   const std::string& kept);
};
