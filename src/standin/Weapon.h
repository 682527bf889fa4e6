#pragma once

#include <cstdint>
#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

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

    // Whether its muzzle flash is hidden (set by tests).
    bool HidesMuzzleFlash() const { return m_hidesMuzzleFlash; }
    bool m_hidesMuzzleFlash = false;
};
