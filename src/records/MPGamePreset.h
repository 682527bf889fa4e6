#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A multiplayer preset: two words that the in-game state keeps. The presets
// are resource kResourceId: a count, then the records.
class MPGamePreset : public Record
{
public:
    static constexpr std::int32_t kResourceId = 6336;

    bool Read(RecordReader& in) override;

    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
};

} // namespace Structs
