#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// Stand-in for the weapon record (type 11): reads the basic fields only; the
// weapon's own fields that object code names by number are kept here for
// tests to set until the weapon record is built.
class Weapon : public GameObjectBasic
{
public:
    // Field 13: the place read as a radius by the area-damage actions.
    std::int32_t radius = 0;
    // Field 28: compared with 0, 1 and 2 by the character code.
    std::int32_t field28 = 0;
    // Field 53.
    std::int32_t oneHanded = 0;
    // Field 77, percent.
    std::int32_t rateValue = 0;
    // Field 86: 6 and 9 are launchers.
    std::int32_t weaponClass = 0;
    // Field 87.
    std::int32_t gripOffset = 0;
    // The clip's capacity, the ammunition type (0 to 7) and the automatic
    // clip refill: modes 2 and 3 refill by themselves every interval (ms).
    std::int32_t clipCapacity = 0;
    std::int32_t ammoType = 0;
    std::int32_t clipRefillMode = 0;
    std::int32_t clipRefillInterval = 0;
};

} // namespace Structs
