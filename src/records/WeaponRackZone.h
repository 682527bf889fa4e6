#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The weapon rack's record (types 2 and 4): the basic fields, then the pooled
// metatype the rack puts out (-1 for none) and three word lists, one entry
// per slot: the rounds, the HUD icon and the weapon id of its weapon.
class WeaponRackZone : public GameObjectBasic
{
public:
    ~WeaponRackZone() override;
    bool Read(RecordReader& in) override;

    std::int32_t spawnedMetatype = 0;
    WordArray slotRounds = {nullptr, 0};
    WordArray slotIcons = {nullptr, 0};
    WordArray slotWeaponIds = {nullptr, 0};
};

} // namespace Structs
