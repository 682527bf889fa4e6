#pragma once

#include <array>
#include <cstdint>

#include "settings/MultiplayerMatchSettings.h"

// One peer of the link: a connected client on the server, the server or a
// discovered one on a client. Owned by the device table of Comms.
class CommsDevice
{
public:
    CommsDevice() = default;

    // For a discovered server, its host name; zero-filled otherwise.
    char m_name[256] = {};
    // Copied from received datagrams, never read.
    std::uint8_t m_reserved[2] = {};
    // The peer's socket address as the transport device keeps it.
    std::array<std::uint8_t, 16> m_address{};
    // Read only by Comms::GetDeviceByID.
    std::int32_t m_id = 0;
    std::uint8_t m_zero = 0;
    // The match a discovered server announces; the lobby shows it.
    MultiplayerMatchSettings m_matchSettings;
    // The payload scrambling key of this peer and, for methods above 1, its
    // key string.
    std::uint32_t m_key = 0;
    char m_keyString[65] = {};
};
