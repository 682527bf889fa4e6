#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The character record: the basic fields, then the character's own. Plain
// word fields live in words[] at their field number (1 to 77; the places of
// the array and string fields stay 0), named by the Field constants. The
// per-type and per-difficulty lists are read through bounded accessors, so
// no consumer indexes past what was read.
class Character : public GameObjectBasic
{
public:
    static constexpr std::int32_t kFieldCount = 77;
    static constexpr std::int32_t kAmmoTypes = 8;
    static constexpr std::int32_t kGrenadeTypes = 10;
    static constexpr std::int32_t kDifficulties = 4;
    // The character's buffer for its name text.
    static constexpr std::int32_t kNameTextSize = 128;

    enum Field : std::int32_t
    {
        // Target choice: the bonus against a character targeting this one.
        kAttackerBonus = 4,
        kFPArmsMetatype = 6,
        kUnarmedRange = 9,
        kHudRangeMax = 10,
        kHudRangeMin = 11,
        // Target choice: the range (whole units) within which distance adds
        // to the threat score, with kRangeScore its weight.
        kThreatRange = 12,
        kCharacterFlags = 14,
        kScriptTimerMax = 16,
        kScriptTimerMin = 17,
        kWeaponDamage = 20,
        kScriptSound1 = 21,
        kScriptSound2 = 22,
        kRangeScore = 23,
        kFaction = 27,
        kAttackRange = 28,
        kBurstMax = 29,
        kBurstMin = 30,
        kPauseMax = 31,
        kPauseMin = 32,
        kDamageReactionChance = 33,
        kValue37 = 37,
        kHealth = 39,
        kDamageFlinchChance = 41,
        // Target searches: the interval range (ms) between two.
        kTargetSearchMax = 42,
        kTargetSearchMin = 43,
        // Hit chance: the bonus percentage against a target another
        // character already aims at.
        kAimedAtBonus = 44,
        kSlowMotionKill = 45,
        kLastStandChance = 47,
        kRandomRangeMax = 48,
        kRandomRangeMin = 49,
        kWeaponRange = 53,
        kHearingRange = 55,
        kFieldOfView = 57,
        kSightRange = 58,
        kPlayerBonus = 59,
        kFireChance = 62,
        kThreatWeight = 63,
        kDisplayNameId = 64,
        kAvailableWeaponLimit = 65,
        kFireWhileDyingChance = 71,
        kValue72 = 72,
        kTurretWeaponMetatype = 73,
        kPreferredTargetBonus = 75,
        // Hit chance: the bonus percentage against a player hit while
        // sprinting, and the accuracy percentage while lying.
        kSprintTargetBonus = 67,
        kLyingAccuracy = 68,
        // Shot damage without a weapon (kWeaponDamage with one).
        kUnarmedDamage = 70,
    };

    ~Character() override;
    bool Read(RecordReader& in) override;

    // The word field of that number; 0 outside 1 to 77.
    std::int32_t Word(std::int32_t field) const
    {
        return field >= 1 && field <= kFieldCount ? words[field] : 0;
    }
    std::int32_t GetFaction() const { return words[kFaction]; }
    std::uint32_t GetCharacterFlags() const { return static_cast<std::uint32_t>(words[kCharacterFlags]); }

    // Initial reserve of an ammunition type: 100 for a type of 0 to 7 beyond
    // the list, 0 outside 0 to 7.
    std::int32_t GetInitialAmmo(std::int32_t type) const;
    // Maximum reserve of an ammunition type; 0 beyond the list or outside 0 to 7.
    std::int32_t GetMaxAmmo(std::int32_t type) const;
    // Grenade counts of a grenade type; 0 beyond the list or outside 0 to 9.
    std::int32_t GetInitialGrenades(std::int32_t type) const;
    std::int32_t GetMaxGrenades(std::int32_t type) const;
    // Health for a difficulty: the list's entry when the list holds it (only
    // for 0 to 3), else the health field.
    std::int32_t GetHealthForDifficulty(std::int32_t difficulty) const;
    // The attachment metatypes of weapon i; an empty array outside the list.
    WordArray GetWeaponAttachments(std::int32_t weapon) const;
    // Copies text into a name-text buffer, cut to fit with its NUL (an empty
    // string for null).
    static void CopyNameText(const char* text, char (&buffer)[kNameTextSize]);

    std::int32_t words[kFieldCount + 1] = {};
    WordArray hitChances = {nullptr, 0};
    WordArray hitChanceDistances = {nullptr, 0};
    WordArray initialAmmo = {nullptr, 0};
    WordArray* weaponAttachments = nullptr;
    std::int32_t weaponAttachmentCount = 0;
    float* list13 = nullptr;
    std::int32_t list13Count = 0;
    WordArray initialGrenades = {nullptr, 0};
    char* objectName = nullptr;
    WordArray healthPerDifficulty = {nullptr, 0};
    char* referenceNodeName = nullptr;
    WordArray maxAmmo = {nullptr, 0};
    WordArray maxGrenades = {nullptr, 0};
    // Alpha, red, green, blue.
    WordArray outlineColor = {nullptr, 0};
    char* preferredTargetName = nullptr;
    WordArray weaponMetatypes = {nullptr, 0};
};

} // namespace Structs
