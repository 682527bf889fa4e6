#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// The room settings of a level room or of the level as a whole: 30 words
// (fog, tone, light and sound values), numbered 1 to 30, then a name.
class RoomDescriptor : public Record
{
public:
    static constexpr std::int32_t kFieldCount = 30;
    // The room's sun level (0 to 100).
    static constexpr std::int32_t kSunLevel = 21;
    // The reverb preset: 0 small, 1 medium, 2 big, 3 exterior; -1 takes it
    // from the sun level.
    static constexpr std::int32_t kReverb = 23;

    RoomDescriptor() = default;
    ~RoomDescriptor() override;
    bool Read(RecordReader& in) override;
    // Field 1 to 30; 0 for a number outside.
    std::int32_t GetField(std::int32_t number) const
    {
        return number >= 1 && number <= kFieldCount ? fields[number - 1] : 0;
    }

    std::int32_t fields[kFieldCount] = {};
    char* name = nullptr;
};

} // namespace Structs
