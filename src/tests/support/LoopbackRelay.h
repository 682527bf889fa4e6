#pragma once

// A UDP relay on loopback between one client and one server: the client is
// told the relay's port for the server's, and the relay carries datagrams
// both ways through seeded disturbances. Either it loses, duplicates and
// reorders datagrams (a bad network), or it flips one bit in some of them
// and counts every datagram it altered, per direction (a damaging one).
// A bad network may also put in datagrams of random bytes, counted too.
// It runs on the clock the test gives Pump, so a run repeats itself.

#include <cstdint>
#include <vector>

#include "platform/UdpSocket.h"

namespace gametest {

struct RelayFaults
{
    std::uint32_t lossPercent = 10;
    std::uint32_t duplicatePercent = 20;
    // A datagram is held back by up to this long, so later ones overtake it.
    std::uint64_t reorderMs = 50;
    // Percent of datagrams sent on with one bit flipped instead of as they
    // came; 0 for none. While it is set, nothing is lost, copied or held.
    std::uint32_t flipPercent = 0;
    // (Callers list the fields above in order: later ones go below.)
    // Percent of the datagrams (and copies) that may be held back.
    std::uint32_t reorderPercent = 100;
    // Percent of the carried datagrams after which a datagram of random
    // bytes follows, as another sender on the way might put in; counted by
    // where it went.
    std::uint32_t garbagePercent = 0;
};

class LoopbackRelay
{
public:
    using Bytes = std::vector<std::uint8_t>;

    LoopbackRelay(std::uint16_t serverPort, std::uint32_t seed, RelayFaults disturbances = {})
        : faults(disturbances), m_state(seed)
    {
        brum::platform::MakeSocketAddress("127.0.0.1", serverPort, m_server);
        m_open = m_socket.Open("127.0.0.1", 0, nullptr, nullptr);
    }

    bool IsOpen() const { return m_open; }
    std::uint16_t Port() const { return m_socket.GetLocalPort(); }

    // Takes in whatever waits on the socket and sends on what is due at now.
    void Pump(std::uint64_t now)
    {
        std::uint8_t buffer[2048];
        std::size_t size = 0;
        brum::platform::SocketAddress from{};
        while (m_socket.Receive(buffer, sizeof(buffer), &size, &from, nullptr) == brum::platform::SocketStatus::Done) {
            const bool fromServer = from == m_server;
            // The first peer that is not the server is the client.
            if (!fromServer && !m_knowsClient) {
                m_client = from;
                m_knowsClient = true;
            }
            if (!fromServer && from != m_client)
                continue;
            Carry(now, fromServer, Bytes(buffer, buffer + size));
        }
        for (std::size_t i = 0; i < m_held.size();) {
            if (m_held[i].release <= now) {
                Send(m_held[i].toServer, m_held[i].bytes);
                m_held.erase(m_held.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    RelayFaults faults;
    std::uint32_t lost = 0;
    std::uint32_t duplicated = 0;
    std::uint32_t reordered = 0;
    // Datagrams sent on altered, by where they went.
    std::uint32_t alteredToServer = 0;
    std::uint32_t alteredToClient = 0;
    // Datagrams of random bytes put in, by where they went.
    std::uint32_t garbageToServer = 0;
    std::uint32_t garbageToClient = 0;

private:
    struct Held
    {
        std::uint64_t release;
        bool toServer;
        Bytes bytes;
    };

    std::uint32_t Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 16) & 0x7FFF;
    }
    std::uint32_t Below(std::uint32_t n) { return n ? (Next() << 15 | Next()) % n : 0; }
    bool Percent(std::uint32_t p) { return Below(100) < p; }

    void Carry(std::uint64_t now, bool fromServer, Bytes bytes)
    {
        const bool toServer = !fromServer;
        if (faults.flipPercent > 0) {
            if (!bytes.empty() && Percent(faults.flipPercent)) {
                bytes[Below(static_cast<std::uint32_t>(bytes.size()))] ^= static_cast<std::uint8_t>(1u << Below(8));
                ++(toServer ? alteredToServer : alteredToClient);
            }
            Send(toServer, bytes);
            return;
        }
        if (Percent(faults.lossPercent)) {
            ++lost;
            return;
        }
        const int copies = Percent(faults.duplicatePercent) ? 2 : 1;
        duplicated += copies - 1;
        for (int i = 0; i < copies; ++i) {
            // (No draw for a sure hold, so the runs that hold every copy
            // repeat as before.)
            const bool mayHold = faults.reorderPercent >= 100 || Percent(faults.reorderPercent);
            const std::uint64_t hold = mayHold ? Below(static_cast<std::uint32_t>(faults.reorderMs + 1)) : 0;
            if (hold == 0) {
                Send(toServer, bytes);
            } else {
                ++reordered;
                m_held.push_back({now + hold, toServer, bytes});
            }
        }
        if (faults.garbagePercent > 0 && Percent(faults.garbagePercent) && (toServer || m_knowsClient)) {
            Bytes garbage(1 + Below(96));
            for (std::uint8_t& byte : garbage)
                byte = static_cast<std::uint8_t>(Below(256));
            Send(toServer, garbage);
            ++(toServer ? garbageToServer : garbageToClient);
        }
    }

    void Send(bool toServer, const Bytes& bytes)
    {
        if (toServer || m_knowsClient)
            m_socket.SendTo(toServer ? m_server : m_client, bytes.data(), bytes.size(), nullptr);
    }

    std::uint32_t m_state;
    brum::platform::UdpSocket m_socket;
    bool m_open = false;
    brum::platform::SocketAddress m_server{};
    brum::platform::SocketAddress m_client{};
    bool m_knowsClient = false;
    std::vector<Held> m_held;
};

} // namespace gametest
