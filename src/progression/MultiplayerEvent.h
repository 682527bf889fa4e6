#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A multiplayer event: two variants of its announcement, chosen by the
// caller's flag (off: the first of each pair, on: the second).
class MultiplayerEvent : public Record
{
public:
    static constexpr std::int32_t kMinBytes = 4 * 4;

    bool Read(RecordReader& in) override;

    std::int32_t soundOff = 0;
    std::int32_t soundOn = 0;
    // Localised string ids of the HUD message; -1: no message and no sound.
    std::int32_t messageOff = 0;
    std::int32_t messageOn = 0;
};

} // namespace Structs
