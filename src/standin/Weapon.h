#pragma once

#include <cstdint>
#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"
#include "standin/StructsWeapon.h"

// Stand-in for the weapon kind (type 11) as object states read it: its
// animation index (a record value, 0 to 31 in content) and its category
// name, set by tests; its name and field 53 come from its record
// (Structs::Weapon).
class Weapon : public GameObject
{
public:
    using GameObject::GameObject;

    std::int32_t GetAnimationIndex() const { return m_animationIndex; }
    const char* GetCategoryName() const { return m_categoryName.c_str(); }

    std::int32_t m_animationIndex = 0;
    std::string m_categoryName;

    // The grip test, the blend time (ms) first-person arms borrow, and the
    // return to the idle animation (recorded).
    bool HasGrip() const { return m_grip; }
    void PlayIdleAnimation() { CallLog::Record(std::string("Weapon::PlayIdleAnimation ") + (GetName() ? GetName() : "")); }
    bool m_grip = false;
    std::int32_t m_blendTime = 0;
    // Ammunition as the checkpoint file keeps it and conditions read it: the
    // clip (shots left), and for weapons
    // whose record refills the clip by itself (modes 2 and 3) the countdown
    // to the next refill (ms). Class, capacity, ammunition type and refill
    // mode and interval come from the record.
    static constexpr std::int32_t kClassLauncher = 6;
    static constexpr std::int32_t kClassLauncherAlt = 9;
    const Structs::Weapon* GetWeaponRecord() const { return static_cast<const Structs::Weapon*>(m_record); }
    bool IsLauncher() override { return GetWeaponRecord()->weaponClass == kClassLauncher; }
    bool IsLauncherAlt() override { return GetWeaponRecord()->weaponClass == kClassLauncherAlt; }
    std::int32_t GetClipAmmo() const { return m_clipAmmo; }
    void SetClipAmmo(std::int32_t count) { m_clipAmmo = count; }
    std::int32_t GetClipCapacity() const { return GetWeaponRecord()->clipCapacity; }
    std::int32_t GetAmmoType() const { return GetWeaponRecord()->ammoType; }
    std::int32_t m_clipAmmo = 0;
    std::int32_t m_refillCountdown = 0;

    // Whether its muzzle flash is hidden (set by tests).
    bool HidesMuzzleFlash() const { return m_hidesMuzzleFlash; }
    bool m_hidesMuzzleFlash = false;
};
