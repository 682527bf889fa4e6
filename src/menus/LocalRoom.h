#pragma once

#include <cstdint>
#include <string>

class CommsDevice;
class MultiplayerMatchSettings;

// What the menus show of a room that a host on the local network advertises
// in its discovery answers (one device record of the transport): its id, the
// host's name, whether the record is fresh, its players and its map. The
// records come from other machines' datagrams, so every value is checked
// before it indexes anything here.
class LocalRoom
{
public:
    // A room is listed while its last answer is at most this old.
    static constexpr std::uint64_t kFreshMs = 10000;
    // The bytes of the host name the lists show.
    static constexpr std::size_t kHostNameBytes = 12;

    // The host's IPv4 address bytes, in their stored (network) order, read
    // as a little-endian signed 32-bit number: 192.168.1.10 is 167880896.
    static std::int32_t IdValue(const CommsDevice& device);
    // IdValue as "%i" text, the id the movies keep and send back.
    static std::string Id(const CommsDevice& device);
    // The host's name up to its terminator (never past the record's name
    // field), cut to kHostNameBytes without splitting a UTF-8 character.
    static std::string HostName(const CommsDevice& device);
    // now - lastAnswer as an unsigned difference, at most kFreshMs; an answer
    // time ahead of now is a huge age.
    static bool IsFresh(std::uint64_t now, std::uint64_t lastAnswer);
    // A host that counts no player counts itself.
    static std::int32_t PlayerCount(const MultiplayerMatchSettings& match);
    // The settings' world id as the 24 signed bits the record keeps.
    static std::int32_t WorldId(const MultiplayerMatchSettings& match);
    // The multiplayer map index of a world id, -1 when no map of the game's
    // list has it.
    static std::int32_t MapIndex(std::int32_t worldId);
    // Whether a multiplayer map of the game's list has that index.
    static bool IsMapIndex(std::int32_t index);
    // The localised name of multiplayer map index ("" for -1 or a map the
    // list lacks).
    static std::string MapName(std::int32_t index);
    // The localised name of a game mode ("" without settings).
    static std::string ModeName(std::int32_t mode);
};
