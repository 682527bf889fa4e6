#pragma once

#include <cstdint>

#include "profile/PerkSet.h"
#include "webmoor/Json.h"

class PlayerProfileBase;

// One multiplayer loadout: a primary and a secondary weapon (multiplayer
// weapon ids 0 to 24, -1 none) with six attachment slots each (attachment
// table indexes, -1 empty), a perk set, a grenade (a grenade table index)
// and the chosen killstreaks (bit i = killstreak index i). It holds no
// pointer into the tables. Its JSON form names every item by its table
// record's title. Validation repairs it against a profile's ranks and owned
// items, or resets it to the defaults without one. Main thread.
class ArmoryPreset
{
public:
    static constexpr std::int32_t kAttachmentSlots = 6;
    static constexpr std::int32_t kWeaponIds = 25;

    // The default primary and secondary weapons (-1 where the weapon table
    // has no default), no attachments, no perks, grenade 0, no killstreaks.
    ArmoryPreset();

    std::int32_t GetPrimaryWeapon() const { return m_primaryWeapon; }
    std::int32_t GetSecondaryWeapon() const { return m_secondaryWeapon; }
    // Ids outside 0 to 24 are refused with a log line.
    void SetPrimaryWeapon(std::int32_t weaponId);
    void SetSecondaryWeapon(std::int32_t weaponId);

    static std::int32_t GetAttachmentSlotCount() { return kAttachmentSlots; }
    // Slots outside 0 to 5 are logged: -1, or nothing changed.
    std::int32_t GetPrimaryAttachment(std::int32_t slot) const;
    std::int32_t GetSecondaryAttachment(std::int32_t slot) const;
    void SetPrimaryAttachment(std::int32_t slot, std::int32_t attachmentIndex);
    void SetSecondaryAttachment(std::int32_t slot, std::int32_t attachmentIndex);

    std::int32_t GetGrenade() const { return m_grenade; }
    // Stored as given; validation repairs a bad index.
    void SetGrenade(std::int32_t grenadeIndex) { m_grenade = grenadeIndex; }

    // Indexes outside 0 to 31: false, or nothing changed.
    bool HasKillStreak(std::int32_t index) const;
    void AddKillStreak(std::int32_t index);
    void ClearKillStreaks() { m_killStreaks = 0; }

    const PerkSet& GetPerks() const { return m_perks; }
    bool HasPerk(std::int32_t perk) const { return m_perks.HasPerk(perk); }
    // Equips by the perk set's rule (it may displace held perks).
    void AddPerk(std::int32_t perk) { m_perks.AddPerk(perk); }
    void RemovePerk(std::int32_t perk) { m_perks.RemovePerk(perk); }
    void ClearPerks() { m_perks.Clear(); }
    // The first held perk of the category in table order, -1 for none;
    // a category outside the table is logged and answers -1.
    std::int32_t GetPerkForCategory(std::int32_t category) const;

    // Writes the seven members into object (made an object if it is not
    // one), keeping its other members.
    void Serialize(webmoor::Json::Value& object) const;
    // Reads them back: a title no record has leaves its member as it was,
    // the perks and killstreaks are chosen afresh. Anything that is not an
    // object, a string or an array where one is expected counts as absent.
    void Deserialize(const webmoor::Json::Value& object);
    // With a profile: keeps what its ranks and items allow and puts the
    // defaults in place of the rest, logging every default the profile does
    // not own. Without one: the defaults, grenade 0 and no perks, silently;
    // the killstreaks are kept.
    void Validate(const PlayerProfileBase* profile);

private:
    // Reads an array of attachment titles into six slots.
    static void DeSerializeAttachments(const webmoor::Json::Value& array, std::int32_t* slots);
    // The weapon's default attachments into the first slots.
    static void FillDefaultAttachments(std::int32_t weaponId, std::int32_t* slots, const PlayerProfileBase* profile);
    // Puts the default weapon of the kind and its attachments in place.
    static void TakeDefaultWeapon(bool primary, std::int32_t& weapon, std::int32_t* slots,
                                  const PlayerProfileBase* profile);

    std::int32_t m_primaryWeapon = -1;
    std::int32_t m_primaryAttachments[kAttachmentSlots];
    std::int32_t m_secondaryWeapon = -1;
    std::int32_t m_secondaryAttachments[kAttachmentSlots];
    PerkSet m_perks;
    std::int32_t m_grenade = 0;
    std::uint32_t m_killStreaks = 0;
};
