#pragma once

// Hosts on the local network as the transport's device table holds them
// from their discovery answers, over a real CWlanIPhone that opens no
// socket: the datagrams it sends are kept (the destination's text and the
// bytes), its real-time clock is a value the test sets.

#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/CommsDevice.h"
#include "platform/UdpSocket.h"
#include "support/FakeTimer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace gametest {

class QuietTransport : public CWlanIPhone
{
public:
    struct Sent
    {
        std::array<std::uint8_t, 16> to;
        std::vector<std::uint8_t> bytes;
    };

    QuietTransport()
    {
        SetClock(&clock);
        SetBroadcastAddress("255.255.255.255");
        StartClient();
    }

    // A host at the dotted address advertising the settings, last heard at
    // the time (ms); its slot.
    std::int32_t AddHost(const char* address, const char* name, std::int32_t mode, std::int32_t players,
                         std::int32_t maxPlayers, std::int32_t worldId, std::uint64_t lastAnswer)
    {
        auto* device = new CommsDevice();
        brum::platform::MakeSocketAddress(address, kDefaultPort, device->m_address);
        std::snprintf(device->m_name, sizeof(device->m_name), "%s", name);
        device->m_matchSettings.gameMode = mode;
        device->m_matchSettings.playerCount = players;
        device->m_matchSettings.maxPlayers = maxPlayers;
        device->m_matchSettings.worldId = worldId;
        if (!AddDevice(device, -1, false, false)) {
            delete device;
            return -1;
        }
        const std::uint32_t slot = GetDevicesCount() - 1;
        m_lastReceiveTime[slot] = lastAnswer;
        m_seen[slot] = true;
        return static_cast<std::int32_t>(slot);
    }
    // Every host in the table answered the last discovery, so that the next
    // compaction keeps them.
    void AllAnswered()
    {
        for (std::uint32_t slot = 0; slot < DEVICE_MAX; ++slot)
            m_seen[slot] = m_pDevices[slot] != nullptr;
    }
    // The dotted address of a slot's host ("" for none).
    std::string AddressOf(std::uint32_t slot) const
    {
        const CommsDevice* device = GetDevice(slot);
        if (device == nullptr)
            return "";
        const std::uint8_t* a = device->m_address.data() + 4;
        return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
               std::to_string(a[3]);
    }

    FakeTimer clock;
    std::vector<Sent> sent;

protected:
    bool IsSocketOpen() const override { return true; }
    std::size_t SendDatagrams(const brum::platform::OutgoingDatagram* datagrams, std::size_t count,
                              brum::platform::SocketStatus* status, int*) override
    {
        for (std::size_t i = 0; i < count; ++i) {
            const auto* bytes = static_cast<const std::uint8_t*>(datagrams[i].data);
            sent.push_back({datagrams[i].to, std::vector<std::uint8_t>(bytes, bytes + datagrams[i].size)});
        }
        if (status)
            *status = brum::platform::SocketStatus::Done;
        return count;
    }
};

} // namespace gametest
