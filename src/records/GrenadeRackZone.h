#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The grenade rack's record: the basic fields, then 4 words.
class GrenadeRackZone : public GameObjectBasic
{
public:
    bool Read(RecordReader& in) override;

    std::int32_t value1 = 0;
    std::int32_t grenadeType = 0;
    // -1 for none.
    std::int32_t spawnedMetatype = 0;
    std::int32_t initialCount = 0;
};

} // namespace Structs
