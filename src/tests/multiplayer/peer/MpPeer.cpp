// A multiplayer match between separate processes on loopback, over the UDP
// transport and the synchroniser with the world kit of the tests.
//
//   mp_peer run                    starts a host and two clients as
//                                  processes of this program; 0 when all of
//                                  them end with 0
//   mp_peer host                   hosts: takes both players, starts a
//                                  match and its play, counts a kill, starts
//                                  the next match and sees a client leave;
//                                  prints its port first
//   mp_peer client <port> <index>  asks for the settings, joins, follows the
//                                  match; client 1 then leaves, client 0
//                                  waits to see it gone (whichever slot the
//                                  link gave it)
//   mp_peer refusal <case>         the secret's refusals: a host with the
//                                  secret and a client without it ("none")
//                                  or with another ("wrong"), or a host
//                                  without one ("host"); 0 when each side
//                                  ends as it must and says so in its log
//   mp_peer gatekeeper [<ms>]      hosts with the secret and shows its log;
//                                  0 once a client was dropped without ever
//                                  proving the secret (or, given ms, once
//                                  that long has passed), none having
//                                  proved it
//   mp_peer intruder <port>        tries to join and shows its log; 0 once
//                                  its link was dropped without an id
//   mp_peer match <link>           a timed deathmatch on the multiplayer
//                                  outpost the build made, between a host
//                                  and a client that finds it by loopback
//                                  broadcast ("clean"), or by its address
//                                  through a relay that loses, duplicates
//                                  and reorders datagrams ("disturbed") or
//                                  flips bits in some once play has begun
//                                  ("flips"); 0 when both sides
//                                  write the result their scripts make and
//                                  every altered datagram was dropped and
//                                  counted by its receiver
//   mp_peer match-host <link>      hosts the match and plays the host's
//                                  script; prints its port first
//   mp_peer match-client <port> <link>
//                                  joins and follows the match
//                                  (each side prints what its link dropped
//                                  as play begins, then its result and
//                                  what its link dropped at the end)
//   mp_peer soak <clients>         the match soak: a server and that many
//                                  clients, each through a relay that loses,
//                                  duplicates and reorders datagrams and
//                                  puts in garbage, play a chain of matches
//                                  with seeded bots for
//                                  ARKWARDEN_SOAK_SECONDS (53 by default),
//                                  go quiet and print their digests; 0 when
//                                  every client's is the server's (its
//                                  killstreaks the server's count for it,
//                                  and so the objectives each match ended
//                                  with), every peer ended with 0 and every
//                                  garbage datagram was dropped by its
//                                  receiver; with more than one client, the
//                                  last joins once the first VIPs are elected
//   mp_peer soak-server <clients> <seed> <ms>
//                                  the soak's server; prints its port first
//   mp_peer soak-client <port> <players> <seed>
//                                  a soak client (SIGUSR1: quiet; SIGUSR2:
//                                  the digest, then the end)
//
// The match secret travels in the environment, never on a command line.
// Every peer but the soak's gives up after 30 s of wall time.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "brum/Console.h"
#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "records/WorldDescriptor.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "shell/GameplayFields.h"
#include "support/ProgressionTables.h"
#include "support/LevelKitMatch.h"
#include "support/LoopbackRelay.h"
#include "support/MatchSoakBots.h"
#include "support/PeerProcesses.h"
#include "support/ResourceFixtures.h"
#include "support/SyncPeers.h"
#include "support/UdpLink.h"

namespace {

using gametest::SteadyTimer;

// A peer waits this long (wall time) for what another process must do (start,
// answer, join, end): generous, so that a machine whose cores are all busy
// passes, while a lost event still fails. Play itself is counted in frames of
// match time (see kMatchGiveUpMs), never in wall time.
constexpr int kGiveUpMs = 240000;

std::string Secret()
{
    const char* secret = std::getenv(Comms::kSecretVariable);
    return secret != nullptr ? secret : "";
}

// Hosts on a port of the system's choice and prints it first, for the
// program that started this peer; false when no match opens.
bool OpenHost(gametest::UdpTransport& transport, SteadyTimer& timer)
{
    transport.SetClock(&timer);
    transport.m_port = 0;
    if (!transport.StartServer(true))
        return false;
    std::printf("%u\n", static_cast<unsigned>(transport.GetBoundPort()));
    std::fflush(stdout);
    return true;
}

// Looks for the host on loopback at its port (the link joins by itself).
void FindHost(gametest::UdpTransport& transport, SteadyTimer& timer, std::uint16_t port)
{
    transport.SetClock(&timer);
    transport.m_port = port;
    transport.SetServerAddress("127.0.0.1");
    transport.StartClient();
    transport.DiscoverServers();
}

int Host()
{
    SteadyTimer timer;
    gametest::UdpTransport transport(Secret());
    if (!OpenHost(transport, timer))
        return 3;
    gametest::SyncPeer peer(&transport, "Host");
    peer.settings.leadingValue = 0;
    peer.settings.gameMode = 1;
    WorldSynchronizer& sync = peer.Make();
    enum Step { kJoin, kPlay, kKill, kNext, kLeave, kDone } step = kJoin;
    std::uint64_t doneAt = 0;
    const std::uint64_t start = timer.getRealTime();
    while (timer.getRealTime() - start < kGiveUpMs) {
        transport.update();
        peer.Pump(16);
        switch (step) {
        case kJoin:
            if (sync.GetPlayerCount() == 3 && sync.IsMatchEnded()) {
                sync.BeginMatch();
                step = kPlay;
            }
            break;
        case kPlay:
            if (sync.GetMatchState() == MatchState::kPlaying) {
                sync.RegisterKill(sync.GetPlayer(1), sync.GetPlayer(2), true);
                sync.SendSyncMatchState(255);
                step = kKill;
            }
            break;
        case kKill:
            // The next match after the clients have had time to see the kill.
            if (doneAt == 0)
                doneAt = timer.getRealTime();
            if (timer.getRealTime() - doneAt > 500) {
                sync.StartNewMatch();
                step = kNext;
            }
            break;
        case kNext:
            if (sync.GetPlayerCount() == 2)
                step = kLeave;
            break;
        case kLeave:
            doneAt = timer.getRealTime();
            step = kDone;
            break;
        case kDone:
            // Stays a little, so that its last match state arrives.
            if (timer.getRealTime() - doneAt > 1000)
                return 0;
            break;
        }
        gametest::Sleep();
    }
    std::fprintf(stderr, "host: gave up at step %d\n", static_cast<int>(step));
    return 2;
}

// A client's step while it joins: a link error ends it; until the match
// settings have come and its synchroniser is made it goes on asking.
enum class Joining { kFailed, kWaiting, kJoined };

Joining JoinStep(gametest::UdpTransport& transport, gametest::SyncPeer& peer, const std::string& who)
{
    if (transport.m_error != Comms::COMMS_ERROR_NONE) {
        std::fprintf(stderr, "%s: link error %d\n", who.c_str(), transport.m_error);
        return Joining::kFailed;
    }
    if (peer.sync)
        return Joining::kJoined;
    SyncContext::SetCurrent(&peer);
    if (transport.RequestConnectionId() != -1 && WorldSynchronizer::ProcessPreMatchMessages())
        peer.Make();
    gametest::Sleep();
    return Joining::kWaiting;
}

int Client(std::uint16_t port, std::uint32_t index)
{
    SteadyTimer timer;
    gametest::UdpTransport transport(Secret());
    FindHost(transport, timer, port);
    gametest::SyncPeer peer(&transport, "Guest" + std::to_string(index));
    peer.settings.leadingValue = -1;
    SyncContext::SetCurrent(&peer);
    WorldSynchronizer::s_requestedMatchSettings = false;
    bool sawPlay = false;
    bool sawKill = false;
    std::int32_t playMatch = -1;
    std::uint64_t leftAt = 0;
    const std::uint64_t start = timer.getRealTime();
    while (timer.getRealTime() - start < kGiveUpMs) {
        transport.update();
        const Joining joining = JoinStep(transport, peer, "client " + std::to_string(index));
        if (joining == Joining::kFailed)
            return 1;
        if (joining == Joining::kWaiting)
            continue;
        peer.Pump(16);
        WorldSynchronizer& sync = *peer.sync;
        if (sync.GetMatchState() == MatchState::kPlaying && !sawPlay) {
            sawPlay = true;
            playMatch = peer.settings.leadingValue;
        }
        if (sawPlay && sync.m_matchState.players[2].GetDeaths() == 1)
            sawKill = true;
        const bool sawNext = sawKill && peer.settings.leadingValue > playMatch;
        if (index == 1 && sawNext && leftAt == 0) {
            sync.SendDisconnect(true);
            leftAt = timer.getRealTime();
        }
        // Leaves once its goodbye has had time to be acknowledged.
        if (leftAt != 0 && timer.getRealTime() - leftAt > 500)
            return 0;
        if (index == 0 && sawNext && sync.GetPlayerCount() == 2)
            return 0;
        gametest::Sleep();
    }
    std::fprintf(stderr, "client %u: gave up (play %d kill %d match %d)\n", index, sawPlay, sawKill,
                 peer.settings.leadingValue);
    return 2;
}

int Run(const char* self)
{
    ::setenv(Comms::kSecretVariable, "separate processes secret", 1);
    int output = -1;
    const pid_t host = gametest::Start({self, "host"}, &output);
    if (host < 0)
        return 3;
    const long port = gametest::ReadPort(output);
    bool ok = port > 0 && port < 65536;
    std::vector<pid_t> clients;
    for (std::uint32_t i = 0; ok && i < 2; ++i)
        clients.push_back(gametest::Start({self, "client", std::to_string(port), std::to_string(i)}, nullptr));
    for (const pid_t client : clients)
        ok &= gametest::Succeeded(client, "a client");
    ok &= gametest::Succeeded(host, "the host");
    return ok ? 0 : 1;
}

// The link's own log on the standard output, warnings and errors only, as
// a player who switched the console on would see it.
void ShowLinkLog()
{
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    AKLogger::s_akLogLevel = 2;
    brum::SetOutputDebugString(true);
}

int Gatekeeper(std::uint64_t openMs)
{
    ShowLinkLog();
    SteadyTimer timer;
    gametest::UdpTransport transport(Secret());
    if (!OpenHost(transport, timer))
        return 3;
    transport.m_connected = true;
    bool sawClient = false;
    const std::uint64_t start = timer.getRealTime();
    while (timer.getRealTime() - start < kGiveUpMs) {
        transport.update();
        const bool connected = transport.GetConnectedDevicesCount() > 0;
        for (std::uint32_t slot = 0; slot < Comms::DEVICE_MAX; ++slot)
            if (transport.IsDeviceAuthenticated(slot)) {
                std::fprintf(stderr, "gatekeeper: device %u proved the secret\n", slot);
                return 1;
            }
        if (openMs == 0 ? sawClient && !connected : timer.getRealTime() - start >= openMs)
            return 0;
        sawClient |= connected;
        gametest::Sleep();
    }
    std::fprintf(stderr, "gatekeeper: gave up (saw a client %d)\n", sawClient);
    return 2;
}

int Intruder(std::uint16_t port)
{
    ShowLinkLog();
    SteadyTimer timer;
    gametest::UdpTransport transport(Secret());
    FindHost(transport, timer, port);
    const std::uint64_t start = timer.getRealTime();
    while (timer.getRealTime() - start < kGiveUpMs) {
        transport.update();
        if (transport.RequestConnectionId() != -1) {
            std::fprintf(stderr, "intruder: admitted\n");
            return 1;
        }
        if (transport.m_error == Comms::HOST_DISCONNECTED)
            return 0;
        gametest::Sleep();
    }
    std::fprintf(stderr, "intruder: gave up\n");
    return 2;
}

// Everything a peer writes on the pipe until it ends (then closed).
std::string ReadAll(int output)
{
    std::string text;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(output, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(output);
    return text;
}

bool Shows(const std::string& output, const char* line, const char* who)
{
    if (output.find(line) != std::string::npos)
        return true;
    std::fprintf(stderr, "%s did not show \"%s\"; it showed:\n%s\n", who, line, output.c_str());
    return false;
}

// A home of the peers' own, where the console keeps its copy of the log.
struct PeerHome
{
    PeerHome()
    {
        char pattern[] = "/tmp/arkwarden-mp-peer-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            path = pattern;
            ::setenv("HOME", path.c_str(), 1);
        }
    }
    ~PeerHome()
    {
        if (path.empty())
            return;
        std::remove((path + "/consoleOutput.txt").c_str());
        std::remove((path + "/consoleOutput.txt.old").c_str());
        ::rmdir(path.c_str());
    }
    std::string path;
};

int Refusal(const char* self, const std::string& which)
{
    PeerHome home;
    if (home.path.empty())
        return 3;
    constexpr const char* kHostSecret = "the host's secret";
    if (which == "host") {
        ::unsetenv(Comms::kSecretVariable);
        int output = -1;
        const pid_t host = gametest::Start({self, "gatekeeper"}, &output);
        if (host < 0)
            return 3;
        const std::string shown = ReadAll(output);
        int status = 0;
        if (::waitpid(host, &status, 0) != host || !WIFEXITED(status) || WEXITSTATUS(status) != 3) {
            std::fprintf(stderr, "a host without a secret ended with status %d\n", status);
            return 1;
        }
        return Shows(shown, "no match secret configured (ARKWARDEN_MP_SECRET): no match opened", "the host") ? 0 : 1;
    }
    if (which != "none" && which != "wrong")
        return 2;
    ::setenv(Comms::kSecretVariable, kHostSecret, 1);
    int hostOutput = -1;
    // A client without a secret has nothing to prove itself with, and one
    // with another secret never answers the host's challenge: either gives
    // up by itself (the second after its three handshakes, about 10.5 s)
    // and the host never gives it a slot, so the host stays open for a
    // while instead of waiting for it.
    const std::vector<std::string> hostArguments =
        std::vector<std::string>{self, "gatekeeper", which == "none" ? "6000" : "14000"};
    const pid_t host = gametest::Start(hostArguments, &hostOutput);
    if (host < 0)
        return 3;
    const long port = gametest::ReadPort(hostOutput, false);
    if (port <= 0 || port >= 65536)
        return 1;
    if (which == "none")
        ::unsetenv(Comms::kSecretVariable);
    else
        ::setenv(Comms::kSecretVariable, "not the host's secret", 1);
    int clientOutput = -1;
    const pid_t client = gametest::Start({self, "intruder", std::to_string(port)}, &clientOutput);
    const std::string clientShown = client < 0 ? "" : ReadAll(clientOutput);
    const std::string hostShown = ReadAll(hostOutput);
    bool ok = gametest::Succeeded(client, "the client");
    ok &= gametest::Succeeded(host, "the host");
    if (which == "none")
        ok &= Shows(clientShown, "no match secret configured: cannot join", "the client");
    else
        ok &= Shows(clientShown, "did not authenticate in time: dropped", "the client");
    return ok ? 0 : 1;
}

// ---- A timed deathmatch on the made multiplayer outpost.

// The numbered archives of the data folder the build made.
constexpr const char* kArchives[] = {"data_1", "data_2", "data_3", "data_4", "data_5", "data_6"};
constexpr const char* kMapRecord = "outpost_mp_lvl";
constexpr std::int32_t kDeathmatch = 0;
// A minute of play after the ten seconds before it, at this much match time
// a round (some twelve times real time), so that the match takes seconds.
constexpr std::int32_t kStepMs = 32;
// The host's script: its player kills the guest's as the match clock (ms
// left) passes each of these, after the first ten seconds, in which no hit
// counts, and the guest appears again at a spawn point of the host's choice.
constexpr std::int64_t kKillClocks[] = {55000, 45000, 35000};
constexpr std::int32_t kScriptedKills = static_cast<std::int32_t>(std::size(kKillClocks));
// After its result a peer stays on the link at least this long, the host
// also until the client has acknowledged every reliable message, so that
// its last messages arrive, before it says what its link dropped.
constexpr std::uint64_t kLingerMs = 1500;
// A side whose match has not ended after this much match time of its own
// frames (the match is ten seconds and a minute) gives up, however fast or
// slow the machine runs them.
constexpr std::int64_t kMatchGiveUpMs = 120000;
// The client's slot (its connection id); the host's is 0.
constexpr std::int32_t kGuestSlot = 1;

// The made multiplayer outpost's objects in a peer's world: the build's
// data folder read through the game's file manager, and the map's gmaps
// loaded by the World's object manager, its spawn points registering with
// the World as they load.
class MadeMap
{
public:
    ~MadeMap()
    {
        if (m_open)
            FileManager::Destroy();
    }

    bool Load(World& world)
    {
        for (const char* archive : kArchives) {
            std::ifstream in(std::string(ARKWARDEN_DATA_DIR) + "/" + archive, std::ios::binary);
            const gametest::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            m_files.Write(archive, bytes);
            if (bytes.empty() || !m_files.FileSystem().addZipArchive(archive, 0)) {
                std::fprintf(stderr, "the data folder %s holds no archive %s\n", ARKWARDEN_DATA_DIR, archive);
                return false;
            }
        }
        FileManager::Create();
        m_open = true;
        const Structs::WorldDescriptor record(FileManager::s_mgr->FindFile(kMapRecord));
        if (!record.IsLoaded() || record.GetWord(GameplayFields::kMultiplayer) != 1) {
            std::fprintf(stderr, "the data folder holds no multiplayer map %s\n", kMapRecord);
            return false;
        }
        // The game's start-up registers its object kinds; this peer has none.
        GameObjectManager::RegisterBuiltKinds();
        const Structs::WordArray gmaps = record.GetWordList(86);
        for (std::int32_t i = 0; i < gmaps.count; ++i)
            world.m_objectManager->LoadGmap(gmaps.data[i]);
        world.CollectMultiplayerLists();
        for (std::int32_t i = 0; i < world.m_spawnPointCount; ++i)
            m_spawnPoints.push_back(world.m_spawnPoints[i]->m_position);
        if (m_spawnPoints.empty())
            std::fprintf(stderr, "the multiplayer map %s has no spawn point\n", kMapRecord);
        return !m_spawnPoints.empty();
    }

    bool IsSpawnPoint(const zanith::core::vector3df& at) const
    {
        return std::find(m_spawnPoints.begin(), m_spawnPoints.end(), at) != m_spawnPoints.end();
    }

private:
    gametest::GameFiles m_files;
    bool m_open = false;
    std::vector<zanith::core::vector3df> m_spawnPoints;
};

// The match as this side saw it at its end: both players' kills and
// deaths, the winners' names, and where the guest last appeared.
void PrintResult(WorldSynchronizer& sync, const MadeMap& map)
{
    std::string winners;
    for (std::int32_t slot = 0; slot <= kGuestSlot; ++slot)
        if (GameObject* player = sync.GetPlayer(slot); player != nullptr && sync.IsWinner(player)) {
            PlayerInfo* info = sync.GetPlayerInfo(player);
            winners += std::string(winners.empty() ? "" : ",") + (info != nullptr ? info->GetName() : "?");
        }
    const MatchPlayerStats* lines = sync.m_matchState.players;
    const GameObject* guest = sync.GetPlayer(kGuestSlot);
    const zanith::core::vector3df at = guest != nullptr ? guest->m_position : zanith::core::vector3df();
    std::printf("result kills %d %d deaths %d %d winner %s guest at %.1f %.1f %.1f%s\n",
                static_cast<int>(lines[0].GetKills()), static_cast<int>(lines[kGuestSlot].GetKills()),
                static_cast<int>(lines[0].GetDeaths()), static_cast<int>(lines[kGuestSlot].GetDeaths()),
                winners.empty() ? "none" : winners.c_str(), at.X, at.Y, at.Z,
                map.IsSpawnPoint(at) ? " on a spawn point" : "");
    std::fflush(stdout);
}

// The rest of a peer's frame in a match, as the game's frame runs it after
// the synchroniser's messages: the gameplay's world-state step (the
// synchroniser takes its clock from the HUD's match timer there), the HUD's
// timer running down, and its asking whether the match is over.
void RunFrame(gametest::SyncPeer& peer)
{
    peer.sync->UpdateWorldStateSync(kStepMs);
    if (peer.hudClock > 0)
        peer.hudClock = std::max<std::int64_t>(0, peer.hudClock - kStepMs);
    peer.sync->IsMatchOver();
}

void PrintDropped(const char* when, const Comms& transport)
{
    std::printf("%sdropped %u\n", when, transport.GetDroppedDatagramCount());
    std::fflush(stdout);
}

// The end of a side's match: its result once play is over, then, after
// lingering on the link, what its link dropped.
class MatchEnd
{
public:
    explicit MatchEnd(bool waitsForAcknowledgements) : m_waits(waitsForAcknowledgements) {}
    bool Reported() const { return m_resultAt != 0; }
    // True once the side may end.
    bool Step(bool over, WorldSynchronizer& sync, const MadeMap& map, const Comms& transport, std::uint64_t now)
    {
        if (over && m_resultAt == 0) {
            PrintResult(sync, map);
            m_resultAt = now;
        }
        const auto& sent = transport.m_sentPackets;
        const bool acknowledged = !m_waits || std::all_of(std::begin(sent), std::end(sent), [](const auto& packets) {
                                      return packets.empty();
                                  });
        if (m_resultAt == 0 || now - m_resultAt <= kLingerMs || !acknowledged)
            return false;
        PrintDropped("", transport);
        return true;
    }

private:
    bool m_waits;
    std::uint64_t m_resultAt = 0;
};

int MatchHost(const std::string& link)
{
    SteadyTimer timer;
    gametest::UdpTransport transport(Secret());
    // Found by broadcast: a socket bound to one address hears none.
    if (link == "clean")
        transport.SetBindAddress("0.0.0.0");
    if (!OpenHost(transport, timer))
        return 3;
    gametest::SyncPeer peer(&transport, "Host");
    MadeMap map;
    if (!map.Load(peer.world))
        return 4;
    peer.settings.leadingValue = 0;
    peer.settings.gameMode = kDeathmatch;
    peer.settings.timeLimit = 1;
    peer.settings.scoreLimit = 0;
    WorldSynchronizer& sync = peer.Make();
    bool begun = false;
    bool placed = false;
    std::int32_t kills = 0;
    MatchEnd end(true);
    std::int64_t playedMs = 0;
    const std::uint64_t start = timer.getRealTime();
    while (timer.getRealTime() - start < kGiveUpMs && playedMs < kMatchGiveUpMs) {
        transport.update();
        peer.Pump(kStepMs);
        RunFrame(peer);
        if (begun && !end.Reported())
            playedMs += kStepMs;
        if (!begun && sync.GetPlayerCount() == 2 && sync.IsMatchEnded()) {
            sync.BeginMatch();
            begun = true;
        }
        GameObject* guest = sync.GetPlayer(kGuestSlot);
        if (begun && !end.Reported() && sync.GetMatchState() == MatchState::kPlaying && guest != nullptr) {
            // Both players appear at spawn points of the map as play starts.
            if (!placed) {
                PrintDropped("playing ", transport);
                sync.RequestRespawn(peer.main);
                sync.RequestRespawn(guest);
                placed = true;
            }
            if (kills < kScriptedKills && sync.GetMatchTime() <= kKillClocks[kills]) {
                sync.RegisterKill(peer.main, guest, false);
                sync.SendSyncMatchState(255);
                sync.RequestRespawn(guest);
                ++kills;
            }
        }
        const bool over = placed && sync.GetMatchState() != MatchState::kPlaying;
        // The gameplay's handling of the result tells the clients.
        if (over && !end.Reported())
            sync.SendSyncMatchState(255);
        if (end.Step(over, sync, map, transport, timer.getRealTime()))
            return 0;
        gametest::Sleep();
    }
    std::fprintf(stderr, "match host: gave up (begun %d, placed %d, kills %d, state %d, %lld ms of play)\n", begun,
                 placed, kills, sync.GetMatchState(), static_cast<long long>(playedMs));
    return 2;
}

int MatchClient(std::uint16_t port, const std::string& link)
{
    SteadyTimer timer;
    gametest::UdpTransport transport(Secret());
    // The map first: a search that waited for it would be repeated, and the
    // host's second answer would come to a link already joined.
    gametest::SyncPeer peer(&transport, "Guest");
    MadeMap map;
    if (!map.Load(peer.world))
        return 4;
    transport.SetClock(&timer);
    transport.m_port = port;
    // The local discovery: a broadcast on loopback, answered by the host,
    // which the client then joins; else the relay's address as the host's.
    if (link == "clean") {
        transport.SetServerAddress("");
        transport.SetBroadcastAddress("127.255.255.255");
    } else {
        transport.SetServerAddress("127.0.0.1");
    }
    transport.StartClient();
    transport.DiscoverServers();
    peer.settings.leadingValue = -1;
    SyncContext::SetCurrent(&peer);
    WorldSynchronizer::s_requestedMatchSettings = false;
    bool joined = false;
    bool played = false;
    MatchEnd end(false);
    std::int64_t playedMs = 0;
    std::uint64_t searchedAt = timer.getRealTime();
    const std::uint64_t start = timer.getRealTime();
    while (timer.getRealTime() - start < kGiveUpMs && playedMs < kMatchGiveUpMs) {
        transport.update();
        // A host that ends once it has given its result may close its port
        // before this side has lingered its while: the link finds it gone.
        if (transport.m_error == Comms::HOST_DISCONNECTED && end.Reported()) {
            PrintDropped("", transport);
            return 0;
        }
        if (transport.m_error != Comms::COMMS_ERROR_NONE) {
            std::fprintf(stderr, "match client: link error %d\n", transport.m_error);
            return 1;
        }
        if (!peer.sync) {
            if (link == "clean" && transport.GetConnectedDevicesCount() == 0) {
                // The lobby's choice: the first host that answered.
                if (transport.GetDevicesCount() > 0)
                    transport.Connect(0);
                else if (timer.getRealTime() - searchedAt > 250) {
                    transport.DiscoverServers();
                    searchedAt = timer.getRealTime();
                }
            }
            SyncContext::SetCurrent(&peer);
            if (transport.RequestConnectionId() != -1) {
                joined = true;
                if (WorldSynchronizer::ProcessPreMatchMessages())
                    peer.Make();
            }
            gametest::Sleep();
            continue;
        }
        peer.Pump(kStepMs);
        RunFrame(peer);
        if (!end.Reported())
            playedMs += kStepMs;
        WorldSynchronizer& sync = *peer.sync;
        if (!played && sync.GetMatchState() == MatchState::kPlaying) {
            PrintDropped("playing ", transport);
            played = true;
        }
        if (end.Step(played && sync.GetMatchState() != MatchState::kPlaying, sync, map, transport,
                     timer.getRealTime()))
            return 0;
        gametest::Sleep();
    }
    std::fprintf(stderr, "match client: gave up (joined %d, played %d, %lld ms of play)\n", joined, played,
                 static_cast<long long>(playedMs));
    return 2;
}

// The line of the output that starts so, without its end; empty if none.
std::string LineOf(const std::string& output, const std::string& start)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, start.size(), start) == 0)
            return line;
    return "";
}

// Every line of the output that starts so.
std::vector<std::string> LinesOf(const std::string& output, const std::string& start)
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, start.size(), start) == 0)
            found.push_back(line);
    return found;
}

// What a side's link had dropped as play began and at its end.
long DroppedOf(const std::string& output, const std::string& when)
{
    const std::string line = LineOf(output, when + "dropped ");
    return line.empty() ? -1 : std::strtol(line.c_str() + when.size() + 8, nullptr, 10);
}

int Match(const char* self, const std::string& link)
{
    if (link != "clean" && link != "disturbed" && link != "flips")
        return 2;
    PeerHome home;
    if (home.path.empty())
        return 3;
    ::setenv(Comms::kSecretVariable, "loopback match secret", 1);
    int hostOutput = -1;
    const pid_t host = gametest::Start({self, "match-host", link}, &hostOutput);
    if (host < 0)
        return 3;
    // A run that cannot go on ends the host it started.
    const auto abandon = [host](int status) {
        ::kill(host, SIGKILL);
        gametest::Succeeded(host, "the host");
        return status;
    };
    const long port = gametest::ReadPort(hostOutput, false);
    if (port <= 0 || port >= 65536)
        return abandon(1);
    // Flipping starts once both sides play: the handshake's datagrams carry
    // no tag to fail, and a search's late answer to a joined client is
    // dropped as well.
    std::unique_ptr<gametest::LoopbackRelay> relay;
    if (link != "clean") {
        relay = std::make_unique<gametest::LoopbackRelay>(
            static_cast<std::uint16_t>(port), 264,
            link == "flips" ? gametest::RelayFaults{0, 0, 0, 0} : gametest::RelayFaults{});
        if (!relay->IsOpen())
            return abandon(3);
    }
    const std::uint16_t clientPort = relay ? relay->Port() : static_cast<std::uint16_t>(port);
    int clientOutput = -1;
    const pid_t client = gametest::Start({self, "match-client", std::to_string(clientPort), link}, &clientOutput);
    if (client < 0)
        return abandon(3);
    SteadyTimer clock;
    std::string hostShown, clientShown;
    bool hostEnded = false, clientEnded = false, hostOk = false, clientOk = false;
    bool flipped = false;
    const std::uint64_t start = clock.getRealTime();
    while (!(hostEnded && clientEnded) && clock.getRealTime() - start < 2 * kGiveUpMs) {
        if (relay)
            relay->Pump(clock.getRealTime());
        gametest::ReadAvailable(hostOutput, hostShown);
        gametest::ReadAvailable(clientOutput, clientShown);
        if (link == "flips") {
            const bool over = hostShown.find("result ") != std::string::npos ||
                              clientShown.find("result ") != std::string::npos;
            if (!flipped && !over && clientShown.find("playing dropped ") != std::string::npos) {
                relay->faults.flipPercent = 5;
                flipped = true;
            }
            // Nothing altered after a side's result: what is altered is all
            // received while both still listen.
            if (over)
                relay->faults.flipPercent = 0;
        }
        if (!hostEnded)
            hostEnded = gametest::HasEnded(host, hostOk);
        if (!clientEnded)
            clientEnded = gametest::HasEnded(client, clientOk);
        ::usleep(500);
    }
    for (const auto& [pid, ended] : {std::pair{host, hostEnded}, std::pair{client, clientEnded}})
        if (!ended) {
            ::kill(pid, SIGKILL);
            gametest::Succeeded(pid, "a peer that did not end");
        }
    while (gametest::ReadAvailable(hostOutput, hostShown) || gametest::ReadAvailable(clientOutput, clientShown))
        ::usleep(500);
    ::close(hostOutput);
    ::close(clientOutput);

    bool ok = hostEnded && clientEnded && hostOk && clientOk;
    if (!ok)
        std::fprintf(stderr, "the host ended %d (ok %d), the client ended %d (ok %d)\n", hostEnded, hostOk,
                     clientEnded, clientOk);
    // What the scripts make happen: the host's player kills the guest's
    // each time, so the host alone wins, and the guest last appeared at
    // one of the map's spawn points.
    const std::string expected = "result kills " + std::to_string(kScriptedKills) + " 0 deaths 0 " +
                                 std::to_string(kScriptedKills) + " winner Host guest at ";
    const std::string hostResult = LineOf(hostShown, "result ");
    const std::string clientResult = LineOf(clientShown, "result ");
    for (const auto& [who, result] : {std::pair{"the host", hostResult}, std::pair{"the client", clientResult}}) {
        const bool right = result.compare(0, expected.size(), expected) == 0 &&
                           result.find(" on a spawn point") != std::string::npos;
        if (!right)
            std::fprintf(stderr, "%s wrote \"%s\", not \"%s... on a spawn point\"\n", who, result.c_str(),
                         expected.c_str());
        ok &= right;
    }
    if (hostResult != clientResult) {
        std::fprintf(stderr, "the sides disagree:\n  host:   %s\n  client: %s\n", hostResult.c_str(),
                     clientResult.c_str());
        ok = false;
    }
    if (link == "flips") {
        const long hostDropped = DroppedOf(hostShown, "") - DroppedOf(hostShown, "playing ");
        const long clientDropped = DroppedOf(clientShown, "") - DroppedOf(clientShown, "playing ");
        const bool counted = relay->alteredToServer > 0 && relay->alteredToClient > 0 &&
                             hostDropped == static_cast<long>(relay->alteredToServer) &&
                             clientDropped == static_cast<long>(relay->alteredToClient);
        if (!counted)
            std::fprintf(stderr,
                         "altered %u to the host, %u to the client; dropped %ld by the host, %ld by the client\n",
                         relay->alteredToServer, relay->alteredToClient, hostDropped, clientDropped);
        ok &= counted;
    }
    if (relay && link == "disturbed" && (relay->lost == 0 || relay->duplicated == 0 || relay->reordered == 0)) {
        std::fprintf(stderr, "the relay disturbed nothing (lost %u, duplicated %u, reordered %u)\n", relay->lost,
                     relay->duplicated, relay->reordered);
        ok = false;
    }
    if (!ok)
        std::fprintf(stderr, "the host showed:\n%s\nthe client showed:\n%s\n", hostShown.c_str(),
                     clientShown.c_str());
    return ok ? 0 : 1;
}

// ---- The match soak: a server and its clients, each through a relay of
// its own that loses, duplicates and reorders datagrams and puts in
// garbage, play a chain of short matches with seeded bots; then the bots
// stop while the relays keep disturbing, and once the peers have been
// quiet for a while each prints its digest of the match, which must be
// the server's.

// A soak peer's frame, in match time.
constexpr std::int32_t kSoakFrameMs = 16;
// Each match is played for this long before the server starts the next.
constexpr std::uint64_t kSoakMatchMs = 4500;
// The first match is played longer: killstreaks may be launched only once
// the match clock is more than 5 s into the time limit, 15 s after it
// started with the opening countdown, and this leaves the bots some nine
// seconds of launches.
constexpr std::uint64_t kSoakKillStreakMatchMs = 24000;
// The modes the chain goes through: team deathmatch, conquest,
// free-for-all, capture the flag, VIP and bomb.
constexpr std::int32_t kSoakModes[] = {1, 4, 0, 2, 7, 6};
constexpr std::int32_t kSoakFlagMode = 2;
constexpr std::int32_t kSoakVipMode = 7;
constexpr std::int32_t kSoakBombMode = 6;
// The flags and the bomb change hands only early in a match, so that the
// last change has settled on every peer when the next match starts.
constexpr std::uint64_t kSoakObjectivesMs = 2500;
// The VIPs are elected 6 s after the match's respawns: a VIP match is
// longer, its VIPs fall and the world elects until this long into it.
constexpr std::uint64_t kSoakVipObjectivesMs = 8500;
constexpr std::uint64_t kSoakVipMatchMs = 10500;
// Quiet time at the end, long enough for every reliable message to get
// through the losses.
constexpr std::uint64_t kSoakQuietMs = 8000;
// A client launches a killstreak only this long after it asked to
// respawn, so that the server has its respawn confirmed first.
constexpr std::uint64_t kSoakRespawnSettleMs = 2000;
// A late client is called at least this long before play ends.
constexpr std::uint64_t kSoakLateLeadMs = 8000;
// The killstreak is an airstrike: the server's world holds this many of
// its aircraft.
constexpr std::int32_t kSoakAirstrikeMetatype = 298;
constexpr std::int32_t kSoakAircraft = 32;
// Past the length of play, a soak peer gives up after this much more.
constexpr std::uint64_t kSoakSpareMs = 60000;
// The server plays its schedule (the matches' lengths, their objectives'
// windows, the length of play) in match time, by its frames; a busy machine
// runs those frames slower than they are due, so the peers and the run wait
// in wall time for up to this many times the length of play (and the spare).
constexpr std::uint64_t kSoakSlowness = 5;

std::uint64_t SoakWallDeadlineMs(std::uint64_t lengthMs)
{
    return kSoakSlowness * lengthMs + kSoakSpareMs;
}
// The digests' positions travel packed: they agree within the packing's step.
constexpr float kSoakPositionTolerance = 2.0f;
// The run's default length of play, in seconds: the whole chain once, its
// first match long enough for launches.
constexpr std::int64_t kSoakDefaultSeconds = 53;

// Set by the run: the bots stop (SIGUSR1); the peer prints its digest and
// ends (SIGUSR2).
volatile std::sig_atomic_t g_soakQuiet = 0;
volatile std::sig_atomic_t g_soakDump = 0;

void OnSoakSignal(int signal)
{
    if (signal == SIGUSR1)
        g_soakQuiet = 1;
    else
        g_soakDump = 1;
}

void ListenForSoakSignals()
{
    std::signal(SIGUSR1, OnSoakSignal);
    std::signal(SIGUSR2, OnSoakSignal);
}

// The game's side of a soak peer: the gameplay through which the
// characters find the synchroniser (a respawn's reset confirms the
// placement there), and the settings the world reads the mode from.
struct SoakGame
{
    explicit SoakGame(gametest::SyncPeer& soakPeer) : peer(soakPeer) { Gameplay::s_instance = &gameplay; }
    ~SoakGame()
    {
        gameplay.m_synchronizer = nullptr;
        Gameplay::s_instance = nullptr;
    }
    // Once the synchroniser is made, and as the mode changes.
    void Follow()
    {
        gameplay.m_synchronizer = peer.sync.get();
        gameSettings.matchSettings.gameMode = peer.settings.gameMode;
    }

    gametest::SyncPeer& peer;
    GameSettings gameSettings;
    Gameplay gameplay;
};

// A soak peer's world: the soak's world, a spawn point for each team, and
// a killstreak table of one killstreak without limits, which the player's
// preset holds.
// The soak's progression tables: made before a peer's characters, whose
// perk sets take the perk table's size when they are made (a set of another
// size in a respawn request is refused).
gametest::ProgressionTables& SoakTables()
{
    static gametest::ProgressionTables tables;
    return tables;
}

void PrepareSoakPeer(gametest::SyncPeer& peer)
{
    gametest::ProgressionTables& tables = SoakTables();
    tables.SetKillStreaks(std::vector<contentkit::KillStreakSource>(1));
    tables.SetLoadouts(*peer.profile.GetMultiplayerGameSettings(), 1, 1);
    gametest::PrepareSoakWorld(peer);
    for (std::int32_t team = 0; team < 2; ++team)
        gametest::AddSpawnPoint(peer.world, "Spawn", {-300.0f + 600.0f * static_cast<float>(team), 0.0f, 120.0f},
                                0x3ff, team);
    peer.settings.timeLimit = 1;
}

// A soak peer's frame: the world's clock and the HUD's match timer run on,
// the synchroniser's messages and world states, the participants kept in
// play.
void SoakFrame(gametest::SyncPeer& peer, SoakGame& game, std::int32_t players)
{
    game.Follow();
    peer.world.m_time += kSoakFrameMs;
    if (peer.hudClock > 0)
        peer.hudClock = std::max<std::int64_t>(peer.hudClock - kSoakFrameMs, 0);
    peer.Pump(kSoakFrameMs);
    peer.sync->UpdateWorldStateSync(kSoakFrameMs);
    gametest::KeepInPlay(*peer.sync, players);
}

// What a soak peer holds of the objectives of the match it plays, as the
// line it prints when the match ends.
std::string SoakObjectives(gametest::SyncPeer& peer, std::int32_t players)
{
    return gametest::MatchDigest::Of(peer, players, 1).ObjectivesLine();
}

// What a soak peer prints at its end: its digest, its positions, the
// killstreaks of each client's participant (a client: of its own) and what
// its link dropped.
void PrintSoakDigest(gametest::SyncPeer& peer, std::int32_t players, const Comms& transport)
{
    const gametest::MatchDigest digest = gametest::MatchDigest::Of(peer, players, 1);
    std::printf("%s\n%s\n", digest.Line().c_str(), digest.PositionsLine().c_str());
    WorldSynchronizer& sync = *peer.sync;
    for (std::int32_t slot = 1; slot < players; ++slot)
        if (sync.IsServer() || slot == sync.m_localSlot)
            std::printf("%s\n", gametest::MatchDigest::StreaksLine(sync, slot).c_str());
    PrintDropped("", transport);
}

// The server's bots: play starts once every client has joined; kills
// between random participants are scored while it runs, its own player
// moves and respawns, conquest zones change hands and score, the flags,
// the VIPs and the bomb are played by its world, and the next match (in
// the next mode) follows after a while, once the peer has printed the
// objectives the match ended with. After the length of
// play it says "quiet", asks its last respawn, once more tells how the
// match stands, and waits for the run's word.
int SoakServer(std::int32_t clients, std::uint32_t seed, std::uint64_t lengthMs)
{
    ListenForSoakSignals();
    SteadyTimer timer;
    gametest::UdpTransport transport(Secret());
    if (!OpenHost(transport, timer))
        return 3;
    SoakTables();
    gametest::SyncPeer peer(&transport, "Host");
    PrepareSoakPeer(peer);
    SoakGame game(peer);
    peer.settings.leadingValue = 0;
    peer.settings.gameMode = kSoakModes[0];
    // The aircraft of the killstreak's launches (an airstrike takes one
    // out of the pool for good, the soak's world never bringing it back).
    for (std::int32_t aircraft = 0; aircraft < kSoakAircraft; ++aircraft)
        gametest::AddToLevel(peer.world, gametest::MakePooledObject("Airstrike", kSoakAirstrikeMetatype, nullptr,
                                                                     &peer.world))
            ->m_runtimeFlags |= GameObject::kRuntimeInactive;
    WorldSynchronizer& sync = peer.Make();
    const std::int32_t players = clients + 1;
    // With more than one client, the last joins late (see Soak): play
    // begins without it.
    const std::int32_t onTime = clients > 1 ? players - 1 : players;
    bool lateCalled = onTime == players;
    gametest::Draws draws(seed);
    gametest::BombBot bomb;
    std::uint64_t playStart = 0, matchStart = 0, quietAt = 0, lastFrame = 0;
    // The match time of the frames played so far: the clock of the schedule.
    std::uint64_t clock = 0;
    std::int32_t matches = 0, kills = 0, captures = 0, flags = 0, vips = 0, bombs = 0;
    bool toldAgain = false;
    std::int32_t killStreakAwards = 0;
    // The launches the server accepted from each client's participant, as
    // its launch records grew (they start again at a new match and when
    // the slot is emptied).
    std::vector<std::int64_t> accepted(static_cast<std::size_t>(players)), recorded(accepted);
    const std::uint64_t start = timer.getRealTime();
    while (timer.getRealTime() - start < SoakWallDeadlineMs(lengthMs)) {
        transport.update();
        const std::uint64_t wall = timer.getRealTime();
        if (g_soakDump) {
            std::printf("matches %d kills %d captures %d flags %d\n", matches, kills, captures, flags);
            std::printf("killstreaks awarded %d\n", killStreakAwards);
            std::printf("modes vips %d bomb %d\n", vips, bombs);
            std::printf("killstreaks accepted");
            for (std::int32_t slot = 1; slot < players; ++slot)
                std::printf(" %lld", static_cast<long long>(accepted[static_cast<std::size_t>(slot)]));
            std::printf("\n");
            PrintSoakDigest(peer, players, transport);
            return 0;
        }
        if (wall - lastFrame < static_cast<std::uint64_t>(kSoakFrameMs)) {
            gametest::Sleep();
            continue;
        }
        lastFrame = wall;
        SoakFrame(peer, game, players);
        clock += static_cast<std::uint64_t>(kSoakFrameMs);
        const std::uint64_t now = clock;
        const bool vipMatch = peer.settings.gameMode == kSoakVipMode;
        const bool electing = vipMatch && playStart != 0 && quietAt == 0 && now - matchStart < kSoakVipObjectivesMs;
        // The world's step of the VIP mode elects the VIPs.
        if (electing)
            peer.world.UpdateGameMode(kSoakFrameMs);
        // The late client is called once a VIP is elected, or in good time
        // before play ends.
        if (!lateCalled && ((electing && (sync.GetVIP(0) != nullptr || sync.GetVIP(1) != nullptr)) ||
                            (playStart != 0 && now - playStart + kSoakLateLeadMs >= lengthMs))) {
            std::printf("late\n");
            std::fflush(stdout);
            lateCalled = true;
        }
        for (std::int32_t slot = 1; slot < players; ++slot) {
            const std::int64_t launches = sync.m_killStreakUses[slot].launches[0];
            std::int64_t& before = recorded[static_cast<std::size_t>(slot)];
            if (launches < before)
                before = 0;
            accepted[static_cast<std::size_t>(slot)] += launches - before;
            before = launches;
        }
        GameObject* own = sync.GetPlayer(0);
        if (quietAt != 0) {
            if (!toldAgain && now - quietAt > 1000) {
                sync.SendSyncMatchState(255);
                toldAgain = true;
            }
            continue;
        }
        if (playStart == 0 && sync.IsMatchEnded() && sync.GetPlayerCount() == static_cast<std::uint32_t>(onTime)) {
            sync.BeginMatch();
            playStart = matchStart = now;
            std::printf("playing\n");
            std::fflush(stdout);
        }
        if (playStart == 0 || own == nullptr)
            continue;
        if (now - playStart >= lengthMs) {
            // The bots' last act is a respawn, so that every peer knows the
            // characters as placed.
            sync.RequestRespawn(own);
            quietAt = now;
            std::printf("quiet\n");
            std::fflush(stdout);
            continue;
        }
        gametest::MoveBot(*own, draws);
        const bool playing = sync.GetMatchState() == MatchState::kPlaying;
        if (playing && draws.OneIn(40)) {
            GameObject* killer = sync.GetPlayer(static_cast<std::int32_t>(draws.Below(static_cast<std::uint32_t>(players))));
            GameObject* victim = sync.GetPlayer(static_cast<std::int32_t>(draws.Below(static_cast<std::uint32_t>(players))));
            if (killer != nullptr && victim != nullptr && killer != victim) {
                sync.RegisterKill(killer, victim, draws.OneIn(3));
                sync.SendSyncMatchState(255);
                ++kills;
            }
        }
        // A respawn would start the VIP election's clock again: VIP matches
        // are played out without them.
        if (draws.OneIn(300) && !vipMatch)
            sync.RequestRespawn(own);
        // A client's participant wins a killstreak now and then: the server
        // counts it and tells the participant's device.
        if (playing && draws.OneIn(150)) {
            const auto slot = static_cast<std::int32_t>(1 + draws.Below(static_cast<std::uint32_t>(clients)));
            if (GameObject* winner = sync.GetPlayer(slot)) {
                gametest::MatchDigest::StatsOf(sync, slot)->IncMilitarySupport(0);
                sync.SendAddKillStreak(winner, 0, false, false);
                ++killStreakAwards;
            }
        }
        if (peer.settings.gameMode == 4 && playing && gametest::PlayConquest(sync, draws))
            ++captures;
        // In capture the flag the server's world hands the flags around
        // between random participants.
        if (peer.settings.gameMode == kSoakFlagMode && playing && now - matchStart < kSoakObjectivesMs &&
            draws.OneIn(30)) {
            GameObject* actor = sync.GetPlayer(static_cast<std::int32_t>(draws.Below(static_cast<std::uint32_t>(players))));
            if (actor != nullptr && actor->AsCharacter() != nullptr &&
                gametest::PlayFlagEvent(peer.world, actor->AsCharacter(), draws))
                ++flags;
        }
        // In the VIP and bomb modes the server's world plays the VIPs and
        // the bomb for random participants.
        const bool bombMatch = peer.settings.gameMode == kSoakBombMode;
        if (((electing && draws.OneIn(300)) || (bombMatch && now - matchStart < kSoakObjectivesMs && draws.OneIn(20))) &&
            playing) {
            GameObject* actor = sync.GetPlayer(static_cast<std::int32_t>(draws.Below(static_cast<std::uint32_t>(players))));
            Character* character = actor != nullptr ? actor->AsCharacter() : nullptr;
            if (character != nullptr && electing && gametest::PlayVip(peer.world, sync, character, draws))
                ++vips;
            if (character != nullptr && bombMatch && bomb.Step(peer.world, sync, character, draws))
                ++bombs;
        }
        if (now - matchStart > (matches == 0 ? kSoakKillStreakMatchMs : vipMatch ? kSoakVipMatchMs : kSoakMatchMs)) {
            // What the match left of its objectives, settled on every peer.
            std::printf("%s\n", SoakObjectives(peer, players).c_str());
            std::fflush(stdout);
            // The VIPs the server's world elected count as the mode's changes.
            for (std::int32_t team = 0; vipMatch && team < 2; ++team)
                vips += sync.GetVIP(team) != nullptr ? 1 : 0;
            ++matches;
            peer.settings.gameMode = kSoakModes[static_cast<std::size_t>(matches) % std::size(kSoakModes)];
            sync.StartNewMatch();
            bomb.Reset();
            // The HUD's timer shows the new match's clock from its start.
            peer.SetMatchTimer(sync.m_matchState.clock);
            matchStart = now;
            // The server's player enters the new match at once.
            sync.RequestRespawn(own);
        }
    }
    std::fprintf(stderr, "soak server: gave up (players %d, quiet %d)\n", sync.GetPlayerCount(), quietAt != 0);
    return 2;
}

// A client's bots: it joins through its relay, enters each new match, moves,
// shoots another participant, throws grenades and fires rockets, asks to
// respawn and to change team, votes and launches the killstreaks it won,
// until the run tells it to be quiet; its last act is a respawn.
int SoakClient(std::uint16_t port, std::int32_t players, std::uint32_t seed)
{
    ListenForSoakSignals();
    SteadyTimer timer;
    gametest::UdpTransport transport(Secret());
    FindHost(transport, timer, port);
    SoakTables();
    gametest::SyncPeer peer(&transport, "Guest" + std::to_string(seed));
    PrepareSoakPeer(peer);
    SoakGame game(peer);
    peer.settings.leadingValue = -1;
    SyncContext::SetCurrent(&peer);
    WorldSynchronizer::s_requestedMatchSettings = false;
    gametest::Draws draws(seed);
    std::int32_t seenMatch = -1;
    // The objectives of the match being played, as the last frame left
    // them: printed when the next match comes.
    std::string objectives;
    std::int32_t objectivesMatch = -1;
    bool quiet = false;
    std::uint64_t lastFrame = 0;
    // When the bot last asked to respawn, and how often it launched.
    std::uint64_t lifeStarted = 0;
    std::int32_t killStreakLaunches = 0;
    const std::uint64_t start = timer.getRealTime();
    const std::uint64_t giveUp =
        SoakWallDeadlineMs(static_cast<std::uint64_t>(gametest::SoakMilliseconds(kSoakDefaultSeconds)));
    while (timer.getRealTime() - start < giveUp) {
        transport.update();
        const Joining joining = JoinStep(transport, peer, "soak client " + std::to_string(seed));
        if (joining == Joining::kFailed)
            return 1;
        if (joining == Joining::kWaiting)
            continue;
        if (g_soakDump) {
            std::printf("killstreaks launched %d\n", killStreakLaunches);
            PrintSoakDigest(peer, players, transport);
            return 0;
        }
        const std::uint64_t now = timer.getRealTime();
        const auto respawn = [&](GameObject* player) {
            peer.sync->RequestRespawn(player);
            lifeStarted = now;
        };
        if (now - lastFrame < static_cast<std::uint64_t>(kSoakFrameMs)) {
            gametest::Sleep();
            continue;
        }
        lastFrame = now;
        SoakFrame(peer, game, players);
        if (peer.settings.leadingValue != objectivesMatch) {
            if (!objectives.empty())
                std::printf("%s\n", objectives.c_str());
            objectivesMatch = peer.settings.leadingValue;
        }
        objectives = SoakObjectives(peer, players);
        WorldSynchronizer& sync = *peer.sync;
        GameObject* own = sync.GetPlayer(sync.m_localSlot);
        if (own == nullptr || quiet)
            continue;
        if (g_soakQuiet) {
            sync.RequestRespawn(own);
            quiet = true;
            continue;
        }
        if (peer.settings.leadingValue != seenMatch) {
            seenMatch = peer.settings.leadingValue;
            respawn(own);
        }
        gametest::MoveBot(*own, draws);
        GameObject* other = sync.GetPlayer(static_cast<std::int32_t>(draws.Below(static_cast<std::uint32_t>(players))));
        if (other != nullptr && other != own && draws.OneIn(20))
            sync.ProcessHit(other, own, 1.5f, 0, 0);
        if (draws.OneIn(150))
            sync.SendThrowGrenade(1319, own, own->m_position, {0.0f, 3.0f, 5.0f}, 1500);
        if (draws.OneIn(200))
            sync.SendThrowRocket(own, other != own ? other : nullptr, own->m_position, {0.0f, 0.0f, 1.0f});
        if (draws.OneIn(250) && peer.settings.gameMode != kSoakVipMode)
            respawn(own);
        if (draws.OneIn(400))
            sync.RequestChangeTeam(own, static_cast<std::int32_t>(draws.Below(2)));
        if (draws.OneIn(300))
            sync.SendMyNextMatchVote(1 + static_cast<std::int32_t>(draws.Below(2)));
        // It launches a killstreak it holds while the HUD offers it (its
        // timing allowed), spending it as the HUD does; the server launches
        // it or gives it back. A request that comes before the server has
        // the respawn confirmed is ignored there, so the bot waits for the
        // confirmation's time.
        MultiplayerPlayerStats* stats = gametest::MatchDigest::StatsOf(sync, sync.m_localSlot);
        if (stats != nullptr && stats->GetCurrentMilitarySupportCount(0) > 0 && !sync.IsMatchOver() &&
            sync.IsKillStreakTimingAllowed(own->GetTimeSinceActivation()) &&
            now - lifeStarted >= kSoakRespawnSettleMs && draws.OneIn(25)) {
            stats->DecMilitarySupport(0);
            sync.RequestKillStreakMessage(own, World::KillStreakIndexToKillStreakEventType(0), 0, false);
            ++killStreakLaunches;
        }
    }
    std::fprintf(stderr, "soak client %u: gave up (joined %d)\n", seed, peer.sync != nullptr);
    return 2;
}

// The numbers on a "positions" line.
std::vector<float> PositionsOf(const std::string& output)
{
    std::istringstream numbers(LineOf(output, "positions ").substr(std::strlen("positions")));
    std::vector<float> values;
    for (float value = 0.0f; numbers >> value;)
        values.push_back(value);
    return values;
}

// The match a line "objectives match N ..." names.
long MatchOf(const std::string& line)
{
    return std::strtol(line.c_str() + std::strlen("objectives match "), nullptr, 10);
}

// The run: the server, then each client through a relay of its own; the
// relays put in garbage once play has begun and stop it just before the
// digests, so that every garbage datagram has reached its peer when it
// counts what it dropped. With more than one client the last one joins
// late, when the server calls it once the first VIPs are elected: it must
// come to hold the match, its VIPs and its bomb as the others do.
int Soak(const char* self, std::int32_t clients)
{
    if (clients < 1 || clients > 11)
        return 2;
    PeerHome home;
    if (home.path.empty())
        return 3;
    ::setenv(Comms::kSecretVariable, "match soak secret", 1);
    const std::uint64_t lengthMs = static_cast<std::uint64_t>(gametest::SoakMilliseconds(kSoakDefaultSeconds));
    const std::int32_t players = clients + 1;
    constexpr std::uint32_t kSeed = 20261;
    std::vector<pid_t> pids;
    std::vector<int> outputs;
    std::vector<std::string> shown;
    int serverOutput = -1;
    pids.push_back(gametest::Start({self, "soak-server", std::to_string(clients), std::to_string(kSeed),
                                    std::to_string(lengthMs)},
                                   &serverOutput));
    if (pids[0] < 0)
        return 3;
    outputs.push_back(serverOutput);
    const auto abandon = [&pids](int status) {
        for (const pid_t pid : pids)
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                gametest::Succeeded(pid, "a soak peer");
            }
        return status;
    };
    const long port = gametest::ReadPort(serverOutput, false);
    if (port <= 0 || port >= 65536)
        return abandon(1);
    // A bad network: a tenth of the datagrams lost, half copied, half held back.
    gametest::RelayFaults faults;
    faults.lossPercent = 10;
    faults.duplicatePercent = 50;
    faults.reorderPercent = 50;
    std::vector<std::unique_ptr<gametest::LoopbackRelay>> relays;
    std::vector<std::string> lateCommand;
    for (std::int32_t i = 0; i < clients; ++i) {
        relays.push_back(std::make_unique<gametest::LoopbackRelay>(static_cast<std::uint16_t>(port),
                                                                   kSeed + 17u * static_cast<std::uint32_t>(i + 1), faults));
        if (!relays.back()->IsOpen())
            return abandon(3);
        const std::vector<std::string> command = {self, "soak-client", std::to_string(relays.back()->Port()),
                                                  std::to_string(players),
                                                  std::to_string(kSeed + 1u + static_cast<std::uint32_t>(i))};
        int output = -1;
        // The late client is started when the server calls it.
        const bool late = clients > 1 && i == clients - 1;
        if (late)
            lateCommand = command;
        pids.push_back(late ? 0 : gametest::Start(command, &output));
        if (pids.back() < 0)
            return abandon(3);
        outputs.push_back(output);
    }
    const std::size_t lateIndex = clients > 1 ? pids.size() - 1 : 0;
    shown.resize(pids.size());
    std::vector<bool> ended(pids.size(), false), succeeded(pids.size(), false);
    SteadyTimer clock;
    std::uint64_t quietAt = 0, cleanAt = 0;
    bool garbage = false, dumped = false;
    const std::uint64_t start = clock.getRealTime();
    while (std::find(ended.begin(), ended.end(), false) != ended.end() &&
           clock.getRealTime() - start < SoakWallDeadlineMs(lengthMs) + kSoakSpareMs) {
        const std::uint64_t now = clock.getRealTime();
        for (auto& relay : relays)
            relay->Pump(now);
        for (std::size_t i = 0; i < pids.size(); ++i)
            if (pids[i] > 0)
                gametest::ReadAvailable(outputs[i], shown[i]);
        if (lateIndex != 0 && pids[lateIndex] == 0 && shown[0].find("late\n") != std::string::npos) {
            pids[lateIndex] = gametest::Start(lateCommand, &outputs[lateIndex]);
            if (pids[lateIndex] < 0)
                return abandon(3);
        }
        // Garbage once every link is authenticated and play has begun.
        if (!garbage && shown[0].find("playing\n") != std::string::npos) {
            for (auto& relay : relays)
                relay->faults.garbagePercent = 5;
            garbage = true;
        }
        if (quietAt == 0 && shown[0].find("quiet\n") != std::string::npos) {
            quietAt = now;
            for (std::size_t i = 1; i < pids.size(); ++i)
                if (pids[i] > 0)
                    ::kill(pids[i], SIGUSR1);
        }
        if (quietAt != 0 && cleanAt == 0 && now - quietAt >= kSoakQuietMs) {
            for (auto& relay : relays)
                relay->faults.garbagePercent = 0;
            cleanAt = now;
        }
        if (cleanAt != 0 && !dumped && now - cleanAt >= 500) {
            for (const pid_t pid : pids)
                if (pid > 0)
                    ::kill(pid, SIGUSR2);
            dumped = true;
        }
        for (std::size_t i = 0; i < pids.size(); ++i)
            if (!ended[i] && pids[i] > 0) {
                bool ok = false;
                ended[i] = gametest::HasEnded(pids[i], ok);
                succeeded[i] = ok;
            }
        ::usleep(500);
    }
    bool ok = true;
    for (std::size_t i = 0; i < pids.size(); ++i) {
        if (pids[i] <= 0) {
            std::fprintf(stderr, "soak peer %zu was never called\n", i);
            ok = false;
            continue;
        }
        if (!ended[i]) {
            ::kill(pids[i], SIGKILL);
            gametest::Succeeded(pids[i], "a soak peer that did not end");
        }
        while (gametest::ReadAvailable(outputs[i], shown[i]))
            ::usleep(500);
        ::close(outputs[i]);
        if (!ended[i] || !succeeded[i]) {
            std::fprintf(stderr, "soak peer %zu ended %d (ok %d)\n", i, static_cast<int>(ended[i]),
                         static_cast<int>(succeeded[i]));
            ok = false;
        }
    }
    const std::string serverDigest = LineOf(shown[0], "digest ");
    const std::vector<float> serverPositions = PositionsOf(shown[0]);
    if (serverDigest.empty() || serverPositions.size() != static_cast<std::size_t>(2 * players))
        ok = false;
    std::uint32_t garbageToServer = 0;
    for (std::size_t i = 1; i < pids.size(); ++i) {
        const gametest::LoopbackRelay& relay = *relays[i - 1];
        garbageToServer += relay.garbageToServer;
        const std::string digest = LineOf(shown[i], "digest ");
        if (digest != serverDigest) {
            std::fprintf(stderr, "client %zu disagrees with the server:\n  server: %s\n  client: %s\n", i,
                         serverDigest.c_str(), digest.c_str());
            ok = false;
        }
        // The client's participant holds the killstreaks the server counts
        // for it.
        const std::string streaks = LineOf(shown[i], "streaks ");
        const std::string serverStreaks = LineOf(shown[0], streaks.substr(0, streaks.rfind(' ') + 1));
        if (streaks.empty() || streaks != serverStreaks) {
            std::fprintf(stderr, "client %zu holds other killstreaks than the server counts:\n  server: %s\n  client: %s\n",
                         i, serverStreaks.c_str(), streaks.c_str());
            ok = false;
        }
        // Each match the server ended, the client left holding the same
        // objectives, from the first it played (a late client joined in the
        // middle of a match).
        const std::vector<std::string> endings = LinesOf(shown[i], "objectives ");
        const long from = i == lateIndex && !endings.empty() ? MatchOf(endings.front()) : 0;
        for (const std::string& line : LinesOf(shown[0], "objectives ")) {
            if (MatchOf(line) < from)
                continue;
            const std::string theirs = LineOf(shown[i], line.substr(0, line.find(" mode ") + 1));
            if (theirs != line) {
                std::fprintf(stderr, "client %zu ended a match apart from the server:\n  server: %s\n  client: %s\n", i,
                             line.c_str(), theirs.c_str());
                ok = false;
            }
        }
        const std::vector<float> positions = PositionsOf(shown[i]);
        bool near = positions.size() == serverPositions.size();
        for (std::size_t at = 0; near && at < positions.size(); ++at)
            near = std::fabs(positions[at] - serverPositions[at]) <= kSoakPositionTolerance;
        if (!near) {
            std::fprintf(stderr, "client %zu puts the characters elsewhere:\n  server: %s\n  client: %s\n", i,
                         LineOf(shown[0], "positions ").c_str(), LineOf(shown[i], "positions ").c_str());
            ok = false;
        }
        // Every garbage datagram was dropped by the link's check, never
        // handed to a decoder (the count also holds the duplicates the link
        // refused).
        const long dropped = DroppedOf(shown[i], "");
        if (relay.garbageToClient == 0 || dropped < static_cast<long>(relay.garbageToClient)) {
            std::fprintf(stderr, "client %zu dropped %ld of %u garbage datagrams\n", i, dropped, relay.garbageToClient);
            ok = false;
        }
        if (relay.lost == 0 || relay.duplicated == 0 || relay.reordered == 0) {
            std::fprintf(stderr, "relay %zu disturbed nothing (lost %u, duplicated %u, reordered %u)\n", i - 1,
                         relay.lost, relay.duplicated, relay.reordered);
            ok = false;
        }
    }
    const long serverDropped = DroppedOf(shown[0], "");
    if (garbageToServer == 0 || serverDropped < static_cast<long>(garbageToServer)) {
        std::fprintf(stderr, "the server dropped %ld of %u garbage datagrams\n", serverDropped, garbageToServer);
        ok = false;
    }
    // More than one match was played: the chain went on with the next.
    const std::string played = LineOf(shown[0], "matches ");
    const long chained = played.empty() ? 0 : std::strtol(played.c_str() + 8, nullptr, 10);
    if (chained < 1) {
        std::fprintf(stderr, "the server chained no match: \"%s\"\n", played.c_str());
        ok = false;
    }
    const std::string awarded = LineOf(shown[0], "killstreaks awarded ");
    if (awarded.empty() || std::strtol(awarded.c_str() + 20, nullptr, 10) < 1) {
        std::fprintf(stderr, "the server awarded no killstreak: \"%s\"\n", awarded.c_str());
        ok = false;
    }
    // The VIP and bomb matches the chain reached had their objectives
    // change hands.
    const std::string modes = LineOf(shown[0], "modes ");
    int vips = 0, bombs = 0;
    if (std::sscanf(modes.c_str(), "modes vips %d bomb %d", &vips, &bombs) != 2 ||
        (chained >= 5 && vips == 0) || (chained >= 6 && bombs == 0)) {
        std::fprintf(stderr, "the VIP and bomb matches played nothing: \"%s\"\n", modes.c_str());
        ok = false;
    }
    // The clients' launches were real ones: the server launched some of
    // them, not only gave them back.
    const std::string acceptedLine = LineOf(shown[0], "killstreaks accepted");
    std::istringstream acceptedCounts(
        acceptedLine.substr(std::min(acceptedLine.size(), std::strlen("killstreaks accepted"))));
    std::vector<long> accepted;
    for (long count = 0; acceptedCounts >> count;)
        accepted.push_back(count);
    if (accepted.size() != static_cast<std::size_t>(clients) ||
        std::accumulate(accepted.begin(), accepted.end(), 0L) < 1) {
        std::fprintf(stderr, "the server launched no client's killstreak: \"%s\"\n", acceptedLine.c_str());
        ok = false;
    }
    if (!ok)
        for (std::size_t i = 0; i < pids.size(); ++i)
            std::fprintf(stderr, "soak peer %zu showed:\n%s\n", i, shown[i].c_str());
    else {
        std::printf("%s\n%s\n", played.c_str(), modes.c_str());
        for (const std::string& line : LinesOf(shown[0], "objectives "))
            std::printf("%s\n", line.c_str());
        std::printf("%s\n%s\n", serverDigest.c_str(), LineOf(shown[0], "positions ").c_str());
    }
    if (ok)
        for (std::size_t i = 1; i < pids.size(); ++i) {
            // The client's streaks line names its slot.
            const std::string streaks = LineOf(shown[i], "streaks ");
            const long slot = std::strtol(streaks.c_str() + std::strlen("streaks "), nullptr, 10);
            std::printf("client %zu: %s (%ld accepted), %s\n", i, LineOf(shown[i], "killstreaks launched ").c_str(),
                        slot >= 1 && slot <= clients ? accepted[static_cast<std::size_t>(slot - 1)] : -1L,
                        streaks.c_str());
        }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run" && argc == 2)
        return Run(argv[0]);
    if (mode == "host" && argc == 2)
        return Host();
    if (mode == "client" && argc == 4)
        return Client(static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10)),
                      static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    if (mode == "refusal" && argc == 3)
        return Refusal(argv[0], argv[2]);
    if (mode == "gatekeeper" && (argc == 2 || argc == 3))
        return Gatekeeper(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 0);
    if (mode == "intruder" && argc == 3)
        return Intruder(static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10)));
    if (mode == "match" && argc == 3)
        return Match(argv[0], argv[2]);
    if (mode == "match-host" && argc == 3)
        return MatchHost(argv[2]);
    if (mode == "match-client" && argc == 4)
        return MatchClient(static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
    if (mode == "soak" && argc == 3)
        return Soak(argv[0], static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10)));
    if (mode == "soak-server" && argc == 5)
        return SoakServer(static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10)),
                          static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)),
                          std::strtoull(argv[4], nullptr, 10));
    if (mode == "soak-client" && argc == 5)
        return SoakClient(static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10)),
                          static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 10)),
                          static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10)));
    std::fprintf(stderr, "usage: mp_peer run | host | client <port> <index> | refusal none|wrong|host | gatekeeper | "
                         "intruder <port> | match clean|disturbed|flips | match-host <link> | "
                         "match-client <port> <link> | soak <clients> | soak-server <clients> <seed> <ms> | "
                         "soak-client <port> <players> <seed>\n");
    return 2;
}
