#pragma once

#include <cstdint>

#include "records/Weapon.h"

namespace Structs {

// The turret's record: the weapon record, then 7 words (the last three
// integers that the turret turns into floats).
class Turret : public Weapon
{
public:
    static constexpr std::int32_t kValueCount = 7;

    bool Read(RecordReader& in) override;

    std::int32_t values[kValueCount] = {};
};

} // namespace Structs
