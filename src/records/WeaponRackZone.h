#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The weapon rack's record (types 2 and 4): the basic fields, then the pooled
// metatype the rack takes (-1 for none) and three word lists.
class WeaponRackZone : public GameObjectBasic
{
public:
    ~WeaponRackZone() override;
    bool Read(RecordReader& in) override;

    std::int32_t spawnedMetatype = 0;
    WordArray weaponIds = {nullptr, 0};
    // The entries the rack shows on the HUD.
    WordArray shownEntries = {nullptr, 0};
    WordArray list4 = {nullptr, 0};
};

} // namespace Structs
