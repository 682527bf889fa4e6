/*
 * Binds the three animation names of a weapon state and then answers, by a weapon's animation
 * index, which animation to play. The main and secondary names are resolved on the owner, and
 * their matches are sorted by weapon name into a 64-entry table whose positions Fill preserves.
 * The third name is loaded once per weapon index on the weapon's own model. The Pick methods only
 * read these lists, so BindToModel has to run first.
 */
#include "objects/CharacterWeaponState.h"

#include <cstring>
#include <string>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "records/StructsCharacterWeaponState.h"
#include "resources/AKLogger.h"
#include "characters/FPArms.h"
#include "level/SceneObject.h"
#include "shell/Gameplay.h"
#include "records/Weapon.h"
#include "weapons/Weapon.h"

namespace {

// The limit of 32 keeps the grip position inside the table as well: 31 + 32 = 63, the last of 64
// entries.
bool IsWeaponIndex(std::int32_t index) { return index >= 0 && index < CharacterWeaponState::kGripOffset; }

// The index of a weapon, logged once per binding when it has no list.
std::int32_t CheckedIndex(Weapon* weapon)
{
    const std::int32_t index = weapon->GetAnimationIndex();
    if (!IsWeaponIndex(index)) {
        const char* name = weapon->GetName();
        AKLogger::Log(AKLP_ANIMATION, 2, "WARNING: weapon %s has animation index %d, outside 0 to 31: no animations\n",
                      name ? name : "", index);
        return -1;
    }
    return index;
}

// The model whose animation set names the resolved animations: the owner's,
// else the character's arms'.
SceneAnimationSet* NamingSet(GameObject* owner, Character* character)
{
    // Ids can only be turned back into names by a set, so a model without one is passed over.
    if (owner->m_sceneObject && owner->m_sceneObject->GetAnimationSet())
        return owner->m_sceneObject->GetAnimationSet();
    if (character && character->fpArms && character->fpArms->m_sceneObject)
        return character->fpArms->m_sceneObject->GetAnimationSet();
    return nullptr;
}

} // namespace

void CharacterWeaponState::OnRelease() { GameObjectState::OnRelease(); }

bool CharacterWeaponState::HasWeaponAnimation() const
{
    return static_cast<Structs::CharacterWeaponState*>(m_record)->weaponAnimation != nullptr;
}

// Two tables are needed: resolved follows the order in which the animations were found, table the
// weapon indices. Fill keeps empty places because an element's position says which weapon it
// belongs to.
void CharacterWeaponState::BindList(AnimationList& list, const char* name, Character* character, GameObject* owner)
{
    AnimationList::Resolution resolved;
    resolved.Clear();
    // A name that does not resolve leaves the list as it was.
    if (!list.ResolveName(name, owner, resolved, false))
        return;
    AnimationList::Resolution table;
    table.Clear();
    BuildWeaponTable(character, owner, resolved, table);
    list.Fill(owner, table, true);
}

// The weapon itself is passed as the owner, so its own model and automaton name decide what is
// found. Weapons that share an animation index share a list; once it is filled, a further weapon
// whose model has a set is skipped.
void CharacterWeaponState::BindWeapon(Weapon* weapon, const char* name)
{
    const std::int32_t index = CheckedIndex(weapon);
    if (index < 0)
        return;
    AnimationList& list = m_weaponLists[index];
    AnimationList::Resolution table;
    table.Clear();
    if (list.ResolveName(name, weapon, table, true))
        list.Fill(weapon, table, false);
}

void CharacterWeaponState::BindToModel(GameObject* owner)
{
    // For first-person arms the weapons are those of the character that owns them. The pointer
    // stays null for other kinds of owner, and the two lists are then bound with empty entries
    // only.
    Character* character = nullptr;
    if (owner->IsCharacterOrVehicle())
        character = owner->AsCharacter();
    else if (owner->m_type == GameObject::kTypeFPArms && owner->m_owner)
        character = owner->m_owner->AsCharacter();
    const auto* record = static_cast<Structs::CharacterWeaponState*>(m_record);
    BindList(m_mainList, record->animation, character, owner);
    BindList(m_secondaryList, record->secondaryAnimation, character, owner);
    if (!character)
        return;
    const std::int32_t count = character->weapons ? character->weaponCount : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        Weapon* weapon = character->weapons[i];
        if (!weapon)
            continue;
        // A computer-controlled character's last one-handed weapon plays
        // nothing of its own in single-player games.
        const auto* weaponRecord = static_cast<const Structs::Weapon*>(weapon->m_record);
        // This is the last weapon, so leaving the loop skips nothing else, and the mounted weapon
        // below is still bound.
        if (i + 1 == count && !Gameplay::IsMultiplayerGame(owner->GetWorld()) && !character->IsPlayer() &&
            weaponRecord && weaponRecord->oneHanded)
            break;
        BindWeapon(weapon, record->weaponAnimation);
    }
    if (character->turretWeapon)
        BindWeapon(character->turretWeapon, record->weaponAnimation);
}

void CharacterWeaponState::BuildWeaponTable(Character* character, GameObject* owner,
                                            const AnimationList::Resolution& resolved,
                                            AnimationList::Resolution& table) const
{
    table.Clear();
    // The count covers all positions even when nothing matches, so that Fill keeps a place for
    // each index.
    table.count = kWeaponLists;
    if (!character)
        return;
    const auto nameOf = [character](Weapon* weapon, bool mounted) {
        // Carried weapons of characters other than the player are matched by category name; the
        // mounted weapon and the player's weapons go by their own name.
        const char* name = mounted || character->IsPlayer() ? weapon->GetName() : weapon->GetCategoryName();
        std::string text = name ? name : "";
        // With arms present, a name such as "rifle_" is matched as "rifle", so it need not be
        // followed by an underscore in the animation name.
        if (character->fpArms && !text.empty() && text.back() == '_')
            text.pop_back();
        return text;
    };
    for (std::int32_t i = 0; character->weapons && i < character->weaponCount; ++i) {
        Weapon* weapon = character->weapons[i];
        if (!weapon || !IsWeaponIndex(weapon->GetAnimationIndex()))
            continue;
        MatchWeapon(nameOf(weapon, false).c_str(), weapon->GetAnimationIndex(), owner, character, resolved, table);
    }
    // Matched last, so where it shares an index with a carried weapon, any animation it finds
    // replaces the carried weapon's.
    if (Weapon* mounted = character->turretWeapon; mounted && IsWeaponIndex(mounted->GetAnimationIndex()))
        MatchWeapon(nameOf(mounted, true).c_str(), mounted->GetAnimationIndex(), owner, character, resolved, table);
}

void CharacterWeaponState::MatchWeapon(const char* weaponName, std::int32_t index, GameObject* owner,
                                       Character* character, const AnimationList::Resolution& resolved,
                                       AnimationList::Resolution& table) const
{
    const SceneAnimationSet* set = NamingSet(owner, character);
    // An empty name has to be refused here, because std::strstr finds it in every animation name.
    if (!set || !*weaponName)
        return;
    // Shortest name length so far, without "grip" and with it; 0 means no match yet.
    std::size_t best[2] = {0, 0};
    for (std::int32_t i = 0; i < resolved.count && i < AnimationList::kMaxResolved; ++i) {
        const std::int32_t entry = set->FindAnimationIndex(resolved.ids[i][0], resolved.ids[i][1]);
        const char* name = entry >= 0 ? set->GetAnimationName(entry) : nullptr;
        if (!name || !std::strstr(name, weaponName))
            continue;
        const bool grip = std::strstr(name, "grip") != nullptr;
        const std::size_t length = std::strlen(name);
        // The two kinds compete separately. For the weapon "ak", "x_ak_bsdb" (9 characters) beats
        // "x_ak_long_bsdb" (14); on equal lengths the earlier one stays.
        std::size_t& shortest = best[grip ? 1 : 0];
        if (shortest != 0 && length >= shortest)
            continue;
        shortest = length;
        // A weapon with index 5 gets its plain animation at 5 and its grip animation at 37.
        const std::int32_t slot = index + (grip ? kGripOffset : 0);
        table.ids[slot][0] = resolved.ids[i][0];
        table.ids[slot][1] = resolved.ids[i][1];
    }
}

std::int32_t CharacterWeaponState::PickForWeapon(Weapon* weapon, bool grip) const
{
    const std::int32_t index = weapon ? weapon->GetAnimationIndex() : -1;
    if (!IsWeaponIndex(index))
        return -1;
    // Falls back to the plain animation when the weapon has no grip one.
    if (grip && m_mainList.GetAt(index + kGripOffset) >= 0)
        return m_mainList.GetAt(index + kGripOffset);
    return m_mainList.GetAt(index);
}

std::int32_t CharacterWeaponState::PickSecondaryForWeapon(Weapon* weapon) const
{
    const std::int32_t index = weapon ? weapon->GetAnimationIndex() : -1;
    return IsWeaponIndex(index) ? m_secondaryList.GetAt(index) : -1;
}

std::int32_t CharacterWeaponState::PickWeaponAnimation(Weapon* weapon) const
{
    const std::int32_t index = weapon ? weapon->GetAnimationIndex() : -1;
    // No variant is asked for, so a list with variant flags gives its element 0 and a list without
    // them a random element.
    return IsWeaponIndex(index) ? m_weaponLists[index].Pick(false, false, false, -1) : -1;
}
