#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// One category of the multiplayer challenges (resource 6332): its name text.
class MPChallengeCategories : public Record
{
public:
    static constexpr std::int32_t kMinBytes = 4;

    bool Read(RecordReader& in) override;

    std::int32_t name = 0;
};

} // namespace Structs
