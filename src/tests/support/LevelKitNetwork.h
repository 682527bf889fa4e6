#pragma once

// The level kit's network snapshots: a snapshot block as a peer sends it
// (position words, yaw and height codes, the owner's network id). Part of
// the level kit (LevelKit.h).

#include <array>
#include <cstdint>

namespace gametest {

using SnapshotBlock = std::array<std::uint8_t, 7>;

inline SnapshotBlock BuildSnapshot(std::int16_t x, std::int16_t z, std::int32_t yawCode, std::int32_t heightCode,
                                   std::uint8_t owner = 0)
{
    const auto ux = static_cast<std::uint16_t>(x);
    const auto uz = static_cast<std::uint16_t>(z);
    return {static_cast<std::uint8_t>(ux & 0xFF),
            static_cast<std::uint8_t>(ux >> 8),
            static_cast<std::uint8_t>(uz & 0xFF),
            static_cast<std::uint8_t>(uz >> 8),
            static_cast<std::uint8_t>((yawCode & 0x3F) | (heightCode & 3) << 6),
            static_cast<std::uint8_t>(heightCode >> 2 & 0xFF),
            owner};
}

} // namespace gametest
