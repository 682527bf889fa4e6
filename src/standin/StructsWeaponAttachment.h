#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// Stand-in for the weapon-attachment record (type 21): reads the basic fields
// only; field 13 (read as a radius) is kept for tests to set.
class WeaponAttachment : public GameObjectBasic
{
public:
    std::int32_t radius = 0;
};

} // namespace Structs
