#pragma once

#include <cstdint>

#include "objects/GameObjectState.h"

class Character;
class Weapon;

// The runtime state of a character-weapon state (type 26). Its main and
// second lists are indexed by a weapon's animation index (0 to 31), the
// grip animation at that index + 32, matched by the weapon's name among
// the animations the state's names resolve to; beside them one list per
// weapon animation index of what the weapon itself plays in the state.
class CharacterWeaponState : public GameObjectState
{
public:
    static constexpr std::int32_t kWeaponLists = 64;
    // Weapon animation indices are below this; the grip animation sits at
    // the index plus this.
    static constexpr std::int32_t kGripOffset = 32;

    using GameObjectState::GameObjectState;
    void OnRelease() override;
    void BindToModel(GameObject* owner) override;

    // The main list's animation for the weapon (its grip animation when
    // asked for and there); -1 for none or a weapon index outside 0 to 31.
    std::int32_t PickForWeapon(Weapon* weapon, bool grip) const;
    std::int32_t PickSecondaryForWeapon(Weapon* weapon) const;
    bool HasWeaponAnimation() const;
    // One of the weapon's own alternatives for the state, at random.
    std::int32_t PickWeaponAnimation(Weapon* weapon) const;

    // For each carried weapon (and the mounted one) the shortest resolved
    // animation whose name holds the weapon's name without "grip" at its
    // index and with "grip" at index + 32; table gets 64 entries.
    void BuildWeaponTable(Character* character, GameObject* owner, const AnimationList::Resolution& resolved,
                          AnimationList::Resolution& table) const;

    AnimationList m_weaponLists[kWeaponLists];

private:
    void MatchWeapon(const char* weaponName, std::int32_t index, GameObject* owner, Character* character,
                     const AnimationList::Resolution& resolved, AnimationList::Resolution& table) const;
    void BindList(AnimationList& list, const char* name, Character* character, GameObject* owner);
    void BindWeapon(Weapon* weapon, const char* name);
};
