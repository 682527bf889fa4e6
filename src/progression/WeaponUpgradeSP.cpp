/*
 * Fills the upgrade table from the game's resource or from a given reader, and hands out single
 * records through a checked lookup that logs a bad index.
 */
#include "progression/WeaponUpgradeSP.h"

WeaponUpgradeSP::WeaponUpgradeSP() { m_records.Load(kResource, "single-player weapon upgrade table"); }

WeaponUpgradeSP::WeaponUpgradeSP(RecordReader& in) { m_records.Read(in); }

const Structs::SPWeaponUpgrade* WeaponUpgradeSP::GetWeaponUpgrade(std::int32_t weaponUpgradeIndex) const
{
    return m_records.Checked(weaponUpgradeIndex, AKLP_GENERAL, 0,
                             "Error in : WeaponUpgradeSP::GetWeaponUpgrade(int weaponUpgradeIndex = %d). Invalid boost");
}
