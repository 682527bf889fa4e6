#pragma once

#include <cstdint>
#include <vector>

#include "standin/TriggerZone.h"

// Stand-in for the weapon rack kind (types 2 and 4) as level scripts use it:
// the weapon id in each of its slots (set by tests); -1 for a slot it does
// not have.
class WeaponRack : public TriggerZone
{
public:
    using TriggerZone::TriggerZone;

    std::int32_t GetSlotWeapon(std::int32_t slot) const
    {
        return slot >= 0 && slot < static_cast<std::int32_t>(m_slotWeapons.size())
                   ? m_slotWeapons[static_cast<std::size_t>(slot)]
                   : -1;
    }
    std::vector<std::int32_t> m_slotWeapons;
};
