#pragma once

#include <cstdint>

#include "progression/GameTable.h"
#include "progression/SPWeaponUpgrade.h"

class RecordReader;

// The single-player shop's weapon upgrades.
// The multiplayer manager makes the one table of the run; a missing or
// damaged resource leaves it empty, with one log line.
class WeaponUpgradeSP
{
public:
    static constexpr std::int32_t kResource = 6356;

    // Loads resource kResource.
    WeaponUpgradeSP();
    // The records from the reader (a count, then the records).
    explicit WeaponUpgradeSP(RecordReader& in);

    // The second step of the manager's tables: nothing to build.
    void Init() {}

    std::int32_t GetWeaponUpgradeCount() const { return m_records.GetCount(); }
    // Null, logged, outside 0 to the count - 1.
    const Structs::SPWeaponUpgrade* GetWeaponUpgrade(std::int32_t weaponUpgradeIndex) const;
    // The name of the profile's JSON object that holds one member per
    // record, named by its profile title.
    static const char* GetName() { return "SPWeaponUpgrade"; }

private:
    GameTable<Structs::SPWeaponUpgrade> m_records;
};
