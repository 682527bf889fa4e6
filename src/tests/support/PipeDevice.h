#pragma once

// The multiplayer link over memory: a server and up to 11 clients in one
// process, joined by pipes that carry datagrams through a seeded impairment
// model (loss, duplication, reordering, garbage), on one fake clock. A small
// writer builds link packets byte by byte, as a peer would put them on the
// wire.

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/Comms.h"
#include "support/FakeTimer.h"

namespace gametest {

class PipeNetwork;

// A transport device whose datagrams go into a pipe network; every datagram
// it sends is also kept, by slot, for tests to read.
class PipeDevice : public Comms
{
public:
    PipeDevice(PipeNetwork& network, int index) : m_network(network), m_index(index) {}

    bool DeviceSend(const std::uint8_t* packet, std::uint32_t length, std::uint8_t device, bool reliable) override;

    using Comms::OpenLinkWithoutAuthentication;
    using Comms::ParseCheckedDatagram;

    // The datagrams sent to each slot, in order.
    std::vector<std::vector<std::uint8_t>> sent[DEVICE_MAX];
    // What a server answers a hello with (room full 1, refused 2).
    std::uint8_t admissionFlags = 0;

protected:
    std::uint8_t GetAdmissionFlags(std::uint32_t) override { return admissionFlags; }

private:
    PipeNetwork& m_network;
    int m_index; // -1 for the server, else the client's number
};

// How the pipes treat datagrams, each a percentage, drawn from one seeded
// generator so that a run repeats.
struct Impairment
{
    int loss = 0;
    int duplication = 0;
    int reordering = 0;
    int garbage = 0;
};

class PipeNetwork
{
public:
    struct Datagram
    {
        int from; // -1 server, else client number
        int to;
        std::vector<std::uint8_t> bytes;
    };

    explicit PipeNetwork(const std::string& secret = "pipe match secret", std::int32_t mode = Comms::COMMS_MODE_LOCAL,
                         std::uint32_t seed = 1)
        : m_secret(secret), m_mode(mode), m_random(seed)
    {
        m_server = std::make_unique<PipeDevice>(*this, -1);
        Prepare(*m_server, secret);
        m_server->m_isServer = true;
        m_server->m_connected = true;
    }

    PipeDevice& Server() { return *m_server; }
    PipeDevice& Client(int index) { return *m_clients[static_cast<std::size_t>(index)]; }
    int ClientCount() const { return static_cast<int>(m_clients.size()); }

    // A client connected to the server (its slot there is its number); the
    // handshake is left to the updates.
    PipeDevice& AddClient(const std::string& secret)
    {
        const int index = ClientCount();
        m_clients.push_back(std::make_unique<PipeDevice>(*this, index));
        PipeDevice& client = *m_clients.back();
        Prepare(client, secret);
        client.AddDevice(new CommsDevice(), 0, false, false);
        client.Connected(0);
        m_server->AddDevice(new CommsDevice(), index, false, false);
        m_server->Connected(static_cast<std::uint32_t>(index));
        return client;
    }
    PipeDevice& AddClient() { return AddClient(m_secret); }

    // Updates every device and carries datagrams until the pipes are empty
    // (at most rounds times).
    void Settle(int rounds = 8)
    {
        for (int i = 0; i < rounds; ++i) {
            UpdateAll();
            if (!Carry())
                return;
        }
    }
    void UpdateAll()
    {
        m_server->update();
        for (auto& client : m_clients)
            client->update();
    }
    // Moves the clock on in steps of 10 ms, settling after each.
    void Run(std::uint64_t ms)
    {
        for (std::uint64_t t = 0; t < ms; t += 10) {
            clock.now += 10;
            Settle(2);
        }
    }
    // Delivers what is in flight now; true when something was.
    bool Carry()
    {
        if (m_flight.empty())
            return false;
        std::deque<Datagram> flight;
        flight.swap(m_flight);
        while (!flight.empty()) {
            Datagram datagram = std::move(flight.front());
            flight.pop_front();
            if (Draw(impairment.loss))
                continue;
            if (Draw(impairment.reordering) && !flight.empty()) {
                // Overtaken by the next one.
                flight.insert(flight.begin() + 1, std::move(datagram));
                continue;
            }
            if (Draw(impairment.garbage) && !datagram.bytes.empty())
                datagram.bytes[Next() % datagram.bytes.size()] ^= static_cast<std::uint8_t>(1 + Next() % 255);
            if (Draw(impairment.duplication))
                Deliver(datagram);
            Deliver(datagram);
        }
        return true;
    }
    // Delivers one datagram as if it came off the wire.
    void Deliver(const Datagram& datagram)
    {
        if (datagram.to < 0)
            m_server->OnDataRecv(datagram.bytes.data(), static_cast<std::uint32_t>(datagram.bytes.size()),
                                 static_cast<std::uint32_t>(datagram.from));
        else if (datagram.to < ClientCount())
            Client(datagram.to).OnDataRecv(datagram.bytes.data(), static_cast<std::uint32_t>(datagram.bytes.size()), 0);
    }
    void Send(int from, std::uint8_t device, const std::uint8_t* bytes, std::uint32_t length)
    {
        Datagram datagram{from, from < 0 ? static_cast<int>(device) : -1,
                          std::vector<std::uint8_t>(bytes, bytes + length)};
        if (from < 0 ? !toClients : !toServer)
            return;
        if (recording)
            captured.push_back(datagram);
        m_flight.push_back(std::move(datagram));
    }

    FakeTimer clock;
    Impairment impairment;
    // Whether datagrams towards the server and towards the clients get through.
    bool toServer = true;
    bool toClients = true;
    // Every datagram put on a pipe, and by each device by slot, while
    // recording (benchmarks switch it off).
    bool recording = true;
    std::vector<Datagram> captured;

private:
    void Prepare(PipeDevice& device, const std::string& secret)
    {
        device.SetClock(&clock);
        device.SetMatchSecret(secret.data(), secret.size());
        device.m_mode = m_mode;
    }
    std::uint32_t Next()
    {
        m_random = m_random * 1103515245u + 12345u;
        return (m_random >> 16) & 0x7FFF;
    }
    bool Draw(int percent) { return percent > 0 && static_cast<int>(Next() % 100) < percent; }

    std::string m_secret;
    std::int32_t m_mode;
    std::uint32_t m_random;
    std::unique_ptr<PipeDevice> m_server;
    std::vector<std::unique_ptr<PipeDevice>> m_clients;
    std::deque<Datagram> m_flight;
};

inline bool PipeDevice::DeviceSend(const std::uint8_t* packet, std::uint32_t length, std::uint8_t device, bool)
{
    if (device < DEVICE_MAX && m_network.recording)
        sent[device].emplace_back(packet, packet + length);
    m_network.Send(m_index, device, packet, length);
    return true;
}

// Link packets byte by byte, little-endian, as a peer writes them.
class PacketWriter
{
public:
    PacketWriter& Reliable(std::uint32_t sequence, std::uint32_t ackBase = 0, std::uint32_t ackBits = 0)
    {
        U8(1).U32(sequence).U32(ackBase).U32(ackBits);
        return *this;
    }
    PacketWriter& Unreliable()
    {
        U8(0).U32(0).U32(0).U32(0);
        return *this;
    }
    // A custom message: [9][u16 length + 3][payload].
    PacketWriter& Custom(const std::vector<std::uint8_t>& payload)
    {
        U8(9).U16(static_cast<std::uint16_t>(payload.size() + 3));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return *this;
    }
    PacketWriter& U8(std::uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    PacketWriter& U16(std::uint16_t value) { return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8)); }
    PacketWriter& U32(std::uint32_t value)
    {
        return U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16));
    }

    std::vector<std::uint8_t> bytes;
};

// Every game message waiting in a link's ring, in order, with the slots they
// came from.
inline std::vector<std::vector<std::uint8_t>> DrainMessages(Comms& comms, std::vector<std::uint8_t>* devices = nullptr)
{
    std::vector<std::vector<std::uint8_t>> messages;
    std::uint32_t length = 0;
    std::uint8_t device = 0;
    while (!comms.IsQueueEmpty()) {
        std::uint8_t* payload = comms.GetCustomMessageInQueue(&length, &device);
        if (!payload)
            continue;
        messages.emplace_back(payload, payload + length);
        if (devices)
            devices->push_back(device);
    }
    return messages;
}

inline std::uint32_t ReadLE32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
           (std::uint32_t{bytes[at + 3]} << 24);
}

} // namespace gametest
