/*
 * Holds one loadout in public fields that callers fill directly and read back through getters.
 * Lookups by attachment slot or killstreak index check the range first and answer -1 or false for
 * a bad one. The JSON value is separate from the other fields: changing a weapon does not change
 * what Serialize gives out.
 */
#pragma once

#include <cstdint>

#include "resources/AKLogger.h"
#include "standin/CallLog.h"
#include "profile/PerkSet.h"
#include "webmoor/Json.h"

class PlayerProfileBase;

// Stand-in for a multiplayer loadout preset: its weapons, their six
// attachments each, grenade, perks and killstreak mask (set by tests; -1
// none). The check against the profile's unlocks is recorded. Its JSON object
// is the value tests set.
class ArmoryPreset
{
public:
    static constexpr std::int32_t kAttachmentSlots = 6;

    ArmoryPreset()
    {
        // The arrays have no initialisers of their own, so without this loop their slots would
        // hold indeterminate values.
        for (std::int32_t i = 0; i < kAttachmentSlots; ++i)
            primaryAttachments[i] = secondaryAttachments[i] = -1;
    }
    std::int32_t GetPrimaryWeapon() const { return primaryWeapon; }
    std::int32_t GetSecondaryWeapon() const { return secondaryWeapon; }
    std::int32_t GetGrenade() const { return grenade; }
    std::int32_t GetPrimaryAttachment(std::int32_t slot) const
    {
        if (slot < 0 || slot >= kAttachmentSlots) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "cannot get primary attachment: invalid index (%d)", slot);
            return -1;
        }
        return primaryAttachments[slot];
    }
    std::int32_t GetSecondaryAttachment(std::int32_t slot) const
    {
        if (slot < 0 || slot >= kAttachmentSlots) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "cannot set secondary attachment: invalid index (%d)", slot);
            return -1;
        }
        return secondaryAttachments[slot];
    }
    bool HasPerk(std::int32_t perk) const { return perks.HasPerk(perk); }
    bool HasKillStreak(std::int32_t index) const
    {
        // The range test must come first, because shifting a 32-bit value by 32 or more is
        // undefined. With mask 5 (bits 0 and 2), index 2 gives true and index 1 false.
        return index >= 0 && index < 32 && (killStreakMask & (1u << static_cast<std::uint32_t>(index))) != 0;
    }
    void ValidateAgainstProfile(const PlayerProfileBase* profile)
    {
        // The profile is only compared with null, so the forward declaration is enough; no field
        // changes.
        CallLog::Record(profile != nullptr ? "ArmoryPreset::ValidateAgainstProfile profile"
                                           : "ArmoryPreset::ValidateAgainstProfile null");
    }

    void Serialize(webmoor::Json::Value& out) const { out = json; }
    webmoor::Json::Value json;

    PerkSet perks;
    std::int32_t primaryWeapon = -1;
    std::int32_t secondaryWeapon = -1;
    std::int32_t primaryAttachments[kAttachmentSlots];
    std::int32_t secondaryAttachments[kAttachmentSlots];
    std::int32_t grenade = -1;
    std::uint32_t killStreakMask = 0;
};
