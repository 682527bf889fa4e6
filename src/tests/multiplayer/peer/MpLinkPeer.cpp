// Peers of the multiplayer link in separate processes on loopback.
//
//   mp_link_peer run <clients>        starts a server and the clients as
//                                     processes of this program; 0 when all
//                                     of them end with 0
//   mp_link_peer server <clients>     serves until every client's messages
//                                     arrived and its echoes are acknowledged;
//                                     prints its port first
//   mp_link_peer client <port> <n>    joins, sends numbered reliable messages,
//                                     waits for every echo in order
//
// The match secret travels in the environment, never on a command line.
// Every peer gives up after 30 s of wall time.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "multiplayer/CWlanIPhone.h"
#include "support/PeerProcesses.h"
#include "support/UdpLink.h"

namespace {

using gametest::ReadPort;
using gametest::Sleep;
using gametest::Start;
using gametest::SteadyTimer;
using gametest::Succeeded;

// Message stores the number in one byte, so a count up to 256 keeps each number distinct there.
constexpr std::uint32_t kMessages = 50;
constexpr std::uint32_t kMessageSize = 200;
constexpr int kGiveUpMs = 30000;

// The bytes follow from client and number alone, so either side can rebuild the message it expects
// and compare it whole. Sums wrap at 256. For client 1, number 2, byte i is 31 + 14 + i, so byte 5
// is 50; bytes 0 and 1 are then overwritten with 1 and 2.
std::vector<std::uint8_t> Message(std::uint32_t client, std::uint32_t number)
{
    std::vector<std::uint8_t> message(kMessageSize);
    for (std::uint32_t i = 0; i < kMessageSize; ++i)
        message[i] = static_cast<std::uint8_t>(client * 31 + number * 7 + i);
    message[0] = static_cast<std::uint8_t>(client);
    message[1] = static_cast<std::uint8_t>(number);
    return message;
}

// Checks and echoes each message as it comes, keeping one count per link slot. Returns 0 when
// finished, 1 on a wrong message, 2 on giving up and 3 when the server does not start.
int Server(std::uint32_t clients)
{
    SteadyTimer timer;
    // getenv gives null for an unset variable, so an empty string takes its place.
    gametest::UdpTransport server(std::getenv(Comms::kSecretVariable) ? std::getenv(Comms::kSecretVariable) : "");
    server.SetClock(&timer);
    server.m_port = 0;
    if (!server.StartServer(true))
        return 3;
    std::printf("%u\n", static_cast<unsigned>(server.GetBoundPort()));
    // Standard output into a pipe is buffered in full, so without the flush Run would not see the
    // port while the server is still serving.
    std::fflush(stdout);
    std::vector<std::uint32_t> received(Comms::DEVICE_MAX, 0);
    const std::uint64_t start = timer.getRealTime();
    while (timer.getRealTime() - start < kGiveUpMs) {
        server.update();
        std::uint32_t length = 0;
        std::uint8_t device = 0;
        while (!server.IsQueueEmpty()) {
            const std::uint8_t* payload = server.GetCustomMessageInQueue(&length, &device);
            if (!payload)
                continue;
            const std::vector<std::uint8_t> bytes(payload, payload + length);
            // The size is tested before bytes[0] is read, since an empty message has no such byte.
            // The client's index comes from the message because its slot may differ, while the
            // number comes from the slot's own count: after three messages 3 is expected, so a
            // repeated 2 fails.
            if (device >= Comms::DEVICE_MAX || bytes.size() != kMessageSize ||
                bytes != Message(bytes[0], received[device])) {
                std::fprintf(stderr, "server: message %u from slot %u out of order or damaged\n", received[device],
                             static_cast<unsigned>(device));
                return 1;
            }
            ++received[device];
            server.SendCustomMessage(bytes.data(), length, device, true);
        }
        // Counted afresh on each pass. A slot adds 1 only if it has received all 50 messages and
        // none of its echoes is still waiting for an acknowledgement.
        std::uint32_t done = 0;
        for (std::uint32_t slot = 0; slot < Comms::DEVICE_MAX; ++slot)
            done += received[slot] == kMessages && server.m_sentPackets[slot].empty() ? 1 : 0;
        if (done == clients)
            return 0;
        Sleep();
    }
    std::fprintf(stderr, "server: gave up\n");
    return 2;
}

// Sends and checks echoes in the same loop, so echoes are taken in while later messages still go
// out. Returns 0 when done, 1 on a link error or wrong echo and 2 on giving up.
int Client(std::uint16_t port, std::uint32_t index)
{
    SteadyTimer timer;
    gametest::UdpTransport client(std::getenv(Comms::kSecretVariable) ? std::getenv(Comms::kSecretVariable) : "");
    client.SetClock(&timer);
    client.m_port = port;
    client.SetServerAddress("127.0.0.1");
    client.StartClient();
    client.DiscoverServers();
    std::uint32_t sent = 0;
    std::uint32_t echoed = 0;
    std::uint64_t finishedAt = 0;
    const std::uint64_t start = timer.getRealTime();
    while (timer.getRealTime() - start < kGiveUpMs) {
        client.update();
        // The server ends as soon as every echo is acknowledged, and a
        // client that has all of its echoes then finds its port closed.
        if (client.m_error == Comms::HOST_DISCONNECTED && echoed == kMessages)
            return 0;
        // A disconnection gets here only while echoes are missing, so it counts as a failure like
        // other errors. Placed before the test above, this one would fail a finished client.
        if (client.m_error != Comms::COMMS_ERROR_NONE) {
            std::fprintf(stderr, "client %u: link error %d\n", index, client.m_error);
            return 1;
        }
        // Nothing is sent until the link has an id, then at most one message per pass.
        if (client.RequestConnectionId() != -1 && sent < kMessages) {
            const std::vector<std::uint8_t> message = Message(index, sent++);
            client.SendCustomMessage(message.data(), kMessageSize, 0, true);
        }
        std::uint32_t length = 0;
        std::uint8_t device = 0;
        while (!client.IsQueueEmpty()) {
            const std::uint8_t* payload = client.GetCustomMessageInQueue(&length, &device);
            if (!payload)
                continue;
            // Comparing vectors compares their lengths too, so a cut echo fails as well as a
            // changed one.
            if (std::vector<std::uint8_t>(payload, payload + length) != Message(index, echoed)) {
                std::fprintf(stderr, "client %u: echo %u out of order or damaged\n", index, echoed);
                return 1;
            }
            ++echoed;
        }
        // Stays a little once done, so that its acknowledgements arrive.
        if (echoed == kMessages && finishedAt == 0)
            finishedAt = timer.getRealTime();
        if (finishedAt && timer.getRealTime() - finishedAt > 1000)
            return 0;
        Sleep();
    }
    std::fprintf(stderr, "client %u: gave up after %u echoes\n", index, echoed);
    return 2;
}

// The secret is set before any Start, so that the server and the clients inherit the same one.
int Run(const char* self, std::uint32_t clients)
{
    ::setenv(Comms::kSecretVariable, "separate processes secret", 1);
    int output = -1;
    const pid_t server = Start({self, "server", std::to_string(clients)}, &output);
    if (server < 0)
        return 3;
    const long port = ReadPort(output);
    // Without a usable port no client is started, but the server is still waited for below.
    bool ok = port > 0 && port < 65536;
    std::vector<pid_t> peers;
    for (std::uint32_t i = 0; ok && i < clients; ++i)
        peers.push_back(Start({self, "client", std::to_string(port), std::to_string(i)}, nullptr));
    // Using &= instead of && calls Succeeded for every peer, even after one has failed.
    for (const pid_t peer : peers)
        ok &= Succeeded(peer, "a client");
    ok &= Succeeded(server, "the server");
    return ok ? 0 : 1;
}

} // namespace

// The modes and argument counts match the command lines Run builds. Anything else prints the usage
// and returns 2.
int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run" && argc == 3)
        return Run(argv[0], static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    if (mode == "server" && argc == 3)
        return Server(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    if (mode == "client" && argc == 4)
        return Client(static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10)),
                      static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    std::fprintf(stderr, "usage: mp_link_peer run <clients> | server <clients> | client <port> <index>\n");
    return 2;
}
