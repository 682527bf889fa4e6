#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// One level of a multiplayer challenge (resource 6333): the challenge is
// the ladder of levels over one unlock condition, and a level is reached
// when the player's value of that condition reaches its target.
class MPChallenge : public Record
{
public:
    static constexpr std::int32_t kMinBytes = 7 * 4;

    bool Read(RecordReader& in) override;

    // Category index; -1 marks a bad record.
    std::int32_t category = 0;
    // Unlock-condition id, which is also the challenge id; -1 marks a bad record.
    std::int32_t condition = 0;
    std::int32_t credits = 0;
    std::int32_t imageId = 0;
    // The challenge's title text (that of its lowest level); 0 marks a bad record.
    std::int32_t title = 0;
    std::int32_t targetValue = 0;
    std::int32_t xp = 0;
};

} // namespace Structs
