/*
 * Turns one discovery record and its match settings into the values and texts of a room list,
 * keeping no state of its own. The id and the host's name are read from the record's raw bytes;
 * the map goes from world id to map index to localised name. MapIndex gives -1 for a world it
 * cannot place and MapName gives an empty text for -1, so the two can be chained without a test
 * between them.
 */
#include "menus/LocalRoom.h"

#include "menus/AnswerValues.h"
#include "multiplayer/CommsDevice.h"
#include "multiplayer/WorldSynchronizer.h"
#include "records/Chapter.h"
#include "records/Story.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"

#include <cstdio>
#include <cstring>

namespace {

// Where the IPv4 address sits in the socket address bytes: after the
// family and the port.
constexpr std::size_t kAddressOffset = 4;

} // namespace

std::int32_t LocalRoom::IdValue(const CommsDevice& device)
{
    const std::uint8_t* bytes = device.m_address.data() + kAddressOffset;
    const std::uint32_t value = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                                (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
    return static_cast<std::int32_t>(value);
}

std::string LocalRoom::Id(const CommsDevice& device)
{
    // The longest id, "-2147483648", needs 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%i", static_cast<int>(IdValue(device)));
    return text;
}

std::string LocalRoom::HostName(const CommsDevice& device)
{
    const char* name = device.m_name;
    const void* end = std::memchr(name, 0, sizeof(device.m_name));
    const std::size_t length =
        end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - name) : sizeof(device.m_name);
    // For eleven ASCII letters followed by a two-byte character the length is 13 and the cut
    // starts at 12. Byte 12 is a continuation byte, so the cut moves back to 11 and the whole
    // character is dropped.
    std::size_t cut = length < kHostNameBytes ? length : kHostNameBytes;
    // Back off continuation bytes so that the cut ends on a character.
    if (cut < length)
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u)
            --cut;
    return std::string(name, cut);
}

bool LocalRoom::IsFresh(std::uint64_t now, std::uint64_t lastAnswer) { return now - lastAnswer <= kFreshMs; }

std::int32_t LocalRoom::PlayerCount(const MultiplayerMatchSettings& match)
{
    return match.playerCount == 0 ? 1 : match.playerCount;
}

std::int32_t LocalRoom::WorldId(const MultiplayerMatchSettings& match)
{
    // The left shift puts bit 23 in the sign place and the right shift copies it back down:
    // 0xFFFFFF becomes -1, while 5 stays 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(match.worldId) << 8) >> 8;
}

bool LocalRoom::IsMapIndex(std::int32_t index)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const Structs::Story* story = gameplay != nullptr ? gameplay->GetCampaign() : nullptr;
    return index >= 0 && story != nullptr && story->GetMultiplayerMap(index) != nullptr;
}

std::int32_t LocalRoom::MapIndex(std::int32_t worldId)
{
    const std::int32_t index = WorldSynchronizer::GetMapIndexFromWorldId(worldId);
    return IsMapIndex(index) ? index : -1;
}

std::string LocalRoom::MapName(std::int32_t index)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const Structs::Story* story = gameplay != nullptr ? gameplay->GetCampaign() : nullptr;
    const Structs::Chapter* map = story != nullptr && index >= 0 ? story->GetMultiplayerMap(index) : nullptr;
    return map != nullptr ? menuanswer::Localised(map->nameStringId) : "";
}

std::string LocalRoom::ModeName(std::int32_t mode)
{
    const GameSettings* settings = GameSettings::GetInstance();
    const char* name = settings != nullptr ? settings->GetGameModeName(mode) : nullptr;
    return name != nullptr ? name : "";
}
