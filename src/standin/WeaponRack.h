#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/CallLog.h"

#include "weapons/TriggerZone.h"

class Weapon;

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

    // The exchange with a character: the rack keeps oldWeapon with the rounds
    // handed over and answers the rounds that come with newWeapon (set by
    // tests; each exchange is recorded with the rounds handed over).
    std::int32_t ExchangeWeapon(Weapon* oldWeapon, Weapon* newWeapon, std::int32_t rounds, bool keepOld)
    {
        CallLog::Record("WeaponRack::ExchangeWeapon " + std::to_string(rounds) + (keepOld ? " keep" : ""));
        return m_exchangeRounds;
    }
    std::int32_t m_exchangeRounds = 0;
};
