#pragma once

#include <cstdint>

#include "progression/GameTable.h"
#include "progression/SPArmorUpgrades.h"

class RecordReader;

// The single-player shop's armour upgrades, addressed by position.
// The multiplayer manager makes the one table of the run; a missing or
// damaged resource leaves it empty, with one log line.
class ArmorUpgradeSP
{
public:
    static constexpr std::int32_t kResource = 6353;

    // Loads resource kResource.
    ArmorUpgradeSP();
    // The records from the reader (a count, then the records).
    explicit ArmorUpgradeSP(RecordReader& in);

    // The second step of the manager's tables: nothing to build.
    void Init() {}

    std::int32_t GetArmorUpgradeCount() const { return m_records.GetCount(); }
    // Null, logged, outside 0 to the count - 1.
    const Structs::SPArmorUpgrades* GetArmorUpgrade(std::int32_t armorUpgradeIndex) const;
    // The name of the profile's JSON object that holds one member per
    // record, named by its profile title.
    static const char* GetName() { return "SPArmorUpgrade"; }

private:
    GameTable<Structs::SPArmorUpgrades> m_records;
};
