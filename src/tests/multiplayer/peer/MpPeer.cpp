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
//
// The match secret travels in the environment, never on a command line.
// Every peer gives up after 30 s of wall time.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "brum/Console.h"
#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/AKLogger.h"
#include "support/PeerProcesses.h"
#include "support/SyncPeers.h"
#include "support/UdpLink.h"

namespace {

using gametest::SteadyTimer;

constexpr int kGiveUpMs = 30000;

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
        if (transport.m_error != Comms::COMMS_ERROR_NONE) {
            std::fprintf(stderr, "client %u: link error %d\n", index, transport.m_error);
            return 1;
        }
        if (!peer.sync) {
            SyncContext::SetCurrent(&peer);
            if (transport.RequestConnectionId() != -1 && WorldSynchronizer::ProcessPreMatchMessages())
                peer.Make();
            gametest::Sleep();
            continue;
        }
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
    // A client without a secret has nothing to prove itself with: it gives
    // up by itself and the host never hears of it, so the host stays open
    // for a while instead of waiting for it.
    const std::vector<std::string> hostArguments =
        which == "none" ? std::vector<std::string>{self, "gatekeeper", "6000"} : std::vector<std::string>{self, "gatekeeper"};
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
        ok &= Shows(hostShown, "did not authenticate in time: dropped", "the host");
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
    std::fprintf(stderr, "usage: mp_peer run | host | client <port> <index> | refusal none|wrong|host | gatekeeper | "
                         "intruder <port>\n");
    return 2;
}
