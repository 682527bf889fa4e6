#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The rocket's record: the basic fields, then 9 integer words; values[0] is
// field 1 (inherit the shooter's motion), values[7] field 8 (launch speed).
class Rocket : public GameObjectBasic
{
public:
    static constexpr std::int32_t kValueCount = 9;

    bool Read(RecordReader& in) override;

    std::int32_t values[kValueCount] = {};
};

} // namespace Structs
