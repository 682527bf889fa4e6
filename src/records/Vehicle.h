#pragma once

#include <cstdint>

#include "records/Character.h"

namespace Structs {

// The vehicle's record: the character record, then 27 words (values[i] is
// field i + 1: fields 6 and 11 sound ids, 14 to 24 motion parameters).
class Vehicle : public Character
{
public:
    static constexpr std::int32_t kValueCount = 27;

    bool Read(RecordReader& in) override;

    std::int32_t values[kValueCount] = {};
};

} // namespace Structs
