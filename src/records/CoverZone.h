#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The cover zone's record: the basic fields, then 5 words.
class CoverZone : public GameObjectBasic
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t value1 = 0;
    // 1 ordinary, 2 no cover positions and no side tests, 3 two-ended.
    std::int32_t kind = 0;
    // Bit 0 faction 1, bit 1 faction 2; 3 admits every character.
    std::int32_t factionMask = 0;
    // Non-zero: only characters with character flag 0x40000.
    std::int32_t flaggedCharactersOnly = 0;
    std::int32_t needsEnabling = 0;
};

} // namespace Structs
