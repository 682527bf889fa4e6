// Feeds sequences of game messages from peers to a synchroniser over the
// world kit, through the incoming ring of a link with no socket behind it
// (what it sends is discarded). The first byte chooses the role: bit 0 a
// server (else a client in slot 1), bit 1 an online session, bit 2 a
// server without a local player, bit 3 a client without settings yet;
// bits 4 to 7, when not 0, choose the game mode (one more than the mode,
// modulo 10) of a match already in play. The level holds the objects of
// every game mode (flags with their bases and zones, the neutral flag,
// both conquest zone sets with their followers, sabotage devices, site
// markers, the bomb with its spawn point and zones, VIP markers), and the
// world's mode events reach this synchroniser, so that the bomb, progress
// and mode messages are applied to them.
// Then each message: a byte choosing the sending device (0 to 3), a u16
// little-endian length and the payload. The pre-match loop takes the first
// batch, then the dispatcher and the per-frame update run a few frames,
// each taking what was queued before it.

#include <cstdint>
#include <string>
#include <vector>

#include "multiplayer/Comms.h"
#include "multiplayer/MatchSettingsRecord.h"
#include "multiplayer/MatchState.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "support/LevelKitCharacters.h"
#include "support/ProgressionTables.h"
#include "support/ShellServicesInstalled.h"
#include "support/SyncPeers.h"

namespace {

// A link whose four devices are connected and whose datagrams go nowhere.
class RingOnlyLink : public Comms
{
public:
    RingOnlyLink(bool server)
    {
        m_isServer = server;
        m_connected = true;
        m_connectionId = server ? 0 : 1;
        for (std::uint32_t device = 0; device < 4; ++device) {
            AddDevice(new CommsDevice(), static_cast<std::int32_t>(device), false, false);
            Connected(device);
        }
    }
    bool DeviceSend(const std::uint8_t*, std::uint32_t, std::uint8_t, bool) override { return true; }
};

// A peer whose match settings are the game settings' own, which the world
// reads for its mode events.
class FuzzPeer : public gametest::SyncPeer
{
public:
    FuzzPeer(Comms* link, GameSettings& game) : SyncPeer(link, "Fuzz"), m_game(game) {}
    MultiplayerMatchSettings& GetMatchSettings() override { return m_game.matchSettings; }

private:
    GameSettings& m_game;
};

// The game-mode objects of a level, by object type, each listed as often
// as a level may hold it.
constexpr std::int32_t kModeObjectTypes[] = {910, 911, 912, 913, 914, 915, 2547, 2548, 1486, 1487, 1488,
                                             925, 925, 925, 2549, 2549, 2549, 926, 926, 926, 2214, 2214,
                                             2214, 2214, 889, 889, 885, 887, 886, 888, 888, 888};

void AddModeObjects(gametest::SyncPeer& peer)
{
    std::int32_t index = 0;
    for (const std::int32_t type : kModeObjectTypes) {
        GameObject* object = gametest::AddToLevel(
            peer.world, gametest::MakePooledObject("Mode" + std::to_string(index++), type, nullptr, &peer.world));
        object->SetPosition({100.0f * static_cast<float>(index), 0.0f, 50.0f});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const std::uint8_t role = data[0];
    const bool server = (role & 1) != 0;
    const std::int32_t modePick = role >> 4;
    RingOnlyLink link(server);
    gametest::ShellServicesInstalled services;
    GameSettings game;
    FuzzPeer peer(&link, game);
    game.matchSettings = peer.settings;
    AddModeObjects(peer);
    peer.online = (role & 2) != 0;
    MultiplayerMatchSettings& settings = peer.GetMatchSettings();
    settings.leadingValue = server || (role & 8) == 0 ? 0 : -1;
    if (modePick != 0)
        settings.gameMode = (modePick - 1) % 10;
    WorldSynchronizer::s_requestedMatchSettings = false;
    MatchSettingsRecord::Clear();
    WorldSynchronizer& sync = peer.Make();
    Gameplay gameplay;
    gameplay.m_synchronizer = &sync;
    Gameplay::s_instance = &gameplay;
    if (server && (role & 4) != 0) {
        sync.UnspawnPlayer(0, false);
        sync.m_localSlot = -1;
    }
    if (modePick != 0) {
        sync.m_matchState.state = MatchState::kPlaying;
        sync.m_matchState.clock = 60000;
        sync.m_waitingForPlayers = false;
    }
    // The killstreak table, and the local player's statistics and preset
    // with killstreaks 0 to 3 selected, which the awards reach.
    gametest::ProgressionTables tables;
    tables.SetKillStreaks(std::vector<contentkit::KillStreakSource>(9));
    if (sync.m_stats != nullptr)
        sync.m_stats->GetPlayerStats(peer.main);
    tables.SetLoadouts(*peer.profile.GetMultiplayerGameSettings(), 1, 0xF);

    std::vector<std::vector<std::uint8_t>> messages;
    std::vector<std::uint8_t> devices;
    for (std::size_t at = 1; at + 3 <= size && messages.size() < 96;) {
        const std::uint8_t device = data[at] % 4;
        const std::size_t length = data[at + 1] | static_cast<std::size_t>(data[at + 2]) << 8;
        at += 3;
        if (length > size - at || length > Comms::kQueueEntrySize - 3)
            break;
        messages.emplace_back(data + at, data + at + length);
        devices.push_back(device);
        at += length;
    }
    // The first third before the match exists, the rest over three frames.
    const std::size_t preMatch = messages.size() / 3;
    std::size_t next = 0;
    for (; next < preMatch; ++next)
        link.PutCustomMessageInQueue(messages[next].data(), static_cast<std::uint32_t>(messages[next].size()),
                                     devices[next]);
    WorldSynchronizer::ProcessPreMatchMessages();
    for (int frame = 0; frame < 3; ++frame) {
        const std::size_t end = next + (messages.size() - preMatch + 2) / 3;
        for (; next < end && next < messages.size(); ++next)
            link.PutCustomMessageInQueue(messages[next].data(), static_cast<std::uint32_t>(messages[next].size()),
                                         devices[next]);
        peer.Pump(50);
        sync.UpdateWorldStateSync(50);
    }
    gameplay.m_synchronizer = nullptr;
    Gameplay::s_instance = nullptr;
    return 0;
}
