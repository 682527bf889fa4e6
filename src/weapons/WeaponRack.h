#pragma once

#include <cstdint>
#include <vector>

#include "objects/GameObject.h"

class DataStream;
class Weapon;

namespace Structs {
class WeaponRackZone;
}

// A placed object at which a character exchanges weapons, in two kinds over
// one record: a rack of slots that its script actions show on the HUD
// (type 2), and a single pick-up lying on the ground (type 4) that goes
// when taken and leaves the taker's old weapon in its place. Each slot has
// the HUD icon of its weapon (icon + 1: that weapon without rounds), the
// weapon's id and the rounds that come with it. Main thread only.
class WeaponRack : public GameObject
{
public:
    static constexpr std::int32_t kActionShowSlots = 191;
    static constexpr std::int32_t kActionHideSlots = 192;
    static constexpr std::int32_t kActionSpawn = 410;
    static constexpr std::int32_t kConditionSlotWeaponAvailable = 307;
    // Set in the flags word while the rack's slots are on the HUD.
    static constexpr std::uint32_t kFlagSlotsShown = 0x80000;
    // The HUD has this many weapon slot controls, 80 units apart, at y 220.
    static constexpr std::int32_t kHudSlots = 3;
    static constexpr std::int32_t kHudSlotSpacing = 80;

    WeaponRack(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    static GameObject* Create(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world);
    // The factory builds racks (type 2) and single pick-ups (type 4).
    static void RegisterKind();

    void Load(DataStream* stream) override;
    void Reset() override;
    void Deactivate(std::int32_t mode) override;
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void ExecuteScriptAction(std::int32_t action, std::int32_t argument) override;

    // The character gives oldWeapon (may be null) with rounds rounds and takes
    // newWeapon; keepOld: it keeps the old one and only adds the new one.
    // Answers the rounds that come with the new weapon.
    std::int32_t ExchangeWeapon(Weapon* oldWeapon, Weapon* newWeapon, std::int32_t rounds, bool keepOld);
    // The weapon id in the slot; -1 for a slot the rack does not have.
    std::int32_t GetSlotWeapon(std::int32_t slot) const;
    // The slots that have all three entries.
    std::int32_t GetSlotCount() const;
    // Shows the slots on the HUD, centred on its layout, while the rack is
    // enabled.
    void ShowHudSlots();

    // The slots (loading makes the three of one length).
    std::vector<std::int32_t> m_slotIcons;
    std::vector<std::int32_t> m_slotWeaponIds;
    std::vector<std::int32_t> m_slotRounds;

private:
    const Structs::WeaponRackZone* GetRackRecord() const;
    std::int32_t ExchangeAtPickup(Weapon* oldWeapon, std::int32_t oldId, std::int32_t newId, std::int32_t rounds,
                                  bool keepOld);
    std::int32_t ExchangeAtRack(std::int32_t oldIcon, std::int32_t oldId, std::int32_t newIcon, std::int32_t newId,
                                std::int32_t rounds, bool keepOld);
    // The first slot that shows the icon; the slot count for none.
    std::size_t FindSlot(std::int32_t icon) const;
    // The rounds of the first slot that shows newIcon (they leave the slot);
    // false when no slot shows it.
    bool TakeRounds(std::int32_t newIcon, std::int32_t* answer);
    void SpawnObject();
};
