#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The first-person arms' record: the basic fields, then 8 words (read by the
// arms' own code).
class FPArms : public GameObjectBasic
{
public:
    static constexpr std::int32_t kValueCount = 8;

    bool Read(RecordReader& in) override;

    std::int32_t values[kValueCount] = {};
};

} // namespace Structs
