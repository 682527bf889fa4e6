/*
 * Fills its record table when constructed, from the resource or a given reader, then answers
 * lookups by position through Checked, which logs a bad index.
 */
#include "progression/ArmorUpgradeSP.h"

ArmorUpgradeSP::ArmorUpgradeSP() { m_records.Load(kResource, "single-player armour upgrade table"); }

ArmorUpgradeSP::ArmorUpgradeSP(RecordReader& in) { m_records.Read(in); }

const Structs::SPArmorUpgrades* ArmorUpgradeSP::GetArmorUpgrade(std::int32_t armorUpgradeIndex) const
{
    return m_records.Checked(armorUpgradeIndex, AKLP_GENERAL, 0,
                             "Error in : ArmorUpgradeSP::GetArmorUpgrade(int armorUpgradeIndex = %d). Invalid boost");
}
