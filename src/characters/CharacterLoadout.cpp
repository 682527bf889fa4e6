#include "characters/Character.h"

#include <algorithm>
#include <set>
#include <vector>

#include "level/SceneObject.h"
#include "records/Character.h"
#include "render/LODSelector.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "progression/AttachmentsMP.h"
#include "progression/GrenadeMP.h"
#include "progression/MultiplayerManager.h"
#include "shell/Gameplay.h"
#include "progression/ArmoryPreset.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAttachment.h"
#include "world/World.h"
#include "zanith/video/IVideoDriver.h"

// The character's inventory at load: grenade limits, then the campaign's
// stock from the record or, for the player in a match, the loadout chosen in
// the armoury; and the campaign's memory of the player's attachments.

namespace {

// Reserves that a record does not give.
constexpr std::int32_t kCharacterLoadoutDefaultReserve = 100;
// The game mode that plays without perks and killstreaks.
constexpr std::int32_t kGameModeNoKillStreaks = 8;
// The perks that raise the grenade count, in the order they are looked at.
constexpr std::int32_t kGrenadePerks[] = {13, 14, 15, 16};

std::int32_t CharacterLoadoutMatchGameMode()
{
    const MultiplayerMatchSettings* match = Gameplay::MatchSettings();
    return match ? match->gameMode : -1;
}

// After models were released: the video driver lets go of what nothing
// references any more.
void ReleaseUnusedVideoResources()
{
    const Application* app = Application::s_instance;
    if (app && app->GetVideoDriver())
        app->GetVideoDriver()->releaseUnusedResources();
}

} // namespace

void Character::SetUpInventory()
{
    const Structs::Character* record = GetCharacterRecord();
    if (!record)
        return;
    if (grenadeMaxCounts)
        for (std::int32_t type = 0; type < kGrenadeTypes; ++type)
            grenadeMaxCounts[type] = record->maxGrenades.At(type, 0);
    if (!(IsPlayer() && IsInMultiplayerGame())) {
        // Loading set the count to the record's limit for its choice of a
        // first weapon; the stocking keeps it in step with the usable flags
        // it sets, so it starts from the flags as they are.
        availableWeaponCount = 0;
        for (std::int32_t i = 0; i < weaponCount && weaponAvailable; ++i)
            if (weaponAvailable[i] != 0)
                ++availableWeaponCount;
        StockInventoryFromRecord();
        return;
    }
    if (reserveAmmo && maxReserveAmmo) {
        for (std::int32_t type = 0; type < kAmmoTypes; ++type) {
            if (record->initialAmmo.count > type) {
                reserveAmmo[type] = record->initialAmmo.At(type);
                // The maxima are read by the initial reserves' count; a
                // shorter array of maxima gives way to the reserve.
                maxReserveAmmo[type] = record->maxAmmo.At(type, 0);
                if (maxReserveAmmo[type] < reserveAmmo[type])
                    maxReserveAmmo[type] = reserveAmmo[type];
            } else {
                reserveAmmo[type] = kCharacterLoadoutDefaultReserve;
                maxReserveAmmo[type] = kCharacterLoadoutDefaultReserve;
            }
        }
    }
    SetMultiPlayerWeaponsAvailable(0, -1);
}

void Character::SetMultiPlayerWeaponsAvailable(std::int32_t refresh, std::int32_t presetIndex)
{
    if (!Gameplay::CurrentSynchronizer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2,
                      "Character::SetMultiPlayerWeaponsAvailable - Skip because worldSynchronizer is not created yet");
        return;
    }
    // The credentials are the object's own name; they are printed, so an
    // object without one prints "(null)".
    const char* credentials = GetName();
    const char* printed = credentials ? credentials : "(null)";
    if (!credentials && !IsPlayer()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "Character::SetMultiPlayerWeaponsAvailable - Credentials null for a character");
        return;
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 1,
                  "Character::SetMultiPlayerWeaponsAvailable - Unlock multiplayer weapon for player with credentials %s",
                  printed);

    for (std::int32_t i = 0; i < weaponCount && weapons; ++i) {
        if (weaponAvailable)
            weaponAvailable[i] = 0;
        if (Weapon* weapon = weapons[i])
            weapon->SetClipAmmo(weapon->IsLauncher() || weapon->IsLauncherAlt() ? 1 : weapon->GetClipCapacity());
    }
    availableWeaponCount = 0;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "num unlock weapon for player : %s is %d", printed, 0);

    PlayerProfileBase* profile = GetProfile();
    if (!profile) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "PlayerProfile invalid for player ");
        return;
    }
    MultiplayerGameSettings* settings = profile->GetMultiplayerGameSettings();
    if (presetIndex != -1)
        settings->SetCurrentPreset(presetIndex);
    ArmoryPreset* preset = settings->GetPreset(-1);
    if (!preset) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::SetMultiPlayerWeaponsAvailable - no preset %d in the profile",
                      settings->GetCurrentPreset());
        return;
    }
    preset->Validate(profile);

    if (reserveAmmo)
        for (std::int32_t type = 0; type < kAmmoTypes; ++type)
            reserveAmmo[type] = GetMaxAmmoMulti(type, GetTeam());
    if (grenadeCounts)
        for (std::int32_t type = 0; type < kGrenadeTypes; ++type)
            grenadeCounts[type] = 0;

    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const AttachmentsMP* attachments = manager != nullptr ? manager->m_attachments : nullptr;
    const std::int32_t primary = FindWeaponIndexById(preset->GetPrimaryWeapon());
    const std::int32_t secondary = FindWeaponIndexById(preset->GetSecondaryWeapon());
    for (const std::int32_t index : {primary, secondary})
        SetWeaponAvailable(index, 1);

    for (std::int32_t i = 0; i < weaponCount && weapons; ++i) {
        Weapon* weapon = weapons[i];
        if (!weapon)
            continue;
        weapon->DetachAllAttachments();
        if (i == primary || i == secondary) {
            for (std::int32_t slot = 0; slot < ArmoryPreset::kAttachmentSlots; ++slot) {
                const std::int32_t id =
                    i == primary ? preset->GetPrimaryAttachment(slot) : preset->GetSecondaryAttachment(slot);
                if (id == -1)
                    continue;
                const Structs::MPAttachment* attachment =
                    attachments != nullptr ? attachments->GetMetatype(id) : nullptr;
                weapon->AddAttachment(attachment != nullptr ? attachment->metatype : -1, false);
            }
        } else {
            const Structs::WordArray& defaults = weapon->GetWeaponDescriptor().defaultAttachments;
            for (std::int32_t a = 0; a < defaults.count; ++a)
                weapon->AddAttachment(defaults.At(a, -1), false);
        }
    }

    const bool noKillStreaks = CharacterLoadoutMatchGameMode() == kGameModeNoKillStreaks;
    perks = preset->GetPerks();
    if (noKillStreaks)
        perks.Clear();
    // Every entry is written here, so the arrays are made afresh with the
    // tables' present counts and can never be shorter than a table.
    const std::int32_t perkCount = std::max(MultiplayerManager::GetPerks().GetPerkCount(), 0);
    delete[] m_perksQuantity;
    m_perksQuantity = new std::int32_t[static_cast<std::size_t>(perkCount)]();
    m_perksQuantityCount = perkCount;
    for (std::int32_t perk = 0; perk < perkCount; ++perk)
        m_perksQuantity[perk] =
            !noKillStreaks && preset->HasPerk(perk) ? MultiplayerManager::GetPerks().GetQuantity(perk) : 0;
    const std::int32_t streakCount = std::max(MultiplayerManager::GetKillStreaks().GetKillStreakCount(), 0);
    delete[] killStreaksEnabled;
    killStreaksEnabled = new std::uint8_t[static_cast<std::size_t>(streakCount)]();
    for (std::int32_t streak = 0; streak < streakCount; ++streak)
        killStreaksEnabled[streak] = !noKillStreaks && preset->HasKillStreak(streak) ? 1 : 0;

    currentWeaponIndex = primary;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "current weapon index for player : %s is %d", printed, currentWeaponIndex);

    std::int32_t bonus = 0;
    for (const std::int32_t perk : kGrenadePerks) {
        if (perks.HasPerk(perk)) {
            bonus = GetPerkValue(perk, 0);
            break;
        }
    }
    const std::int32_t grenadeId = preset->GetGrenade();
    // The preset holds the grenade's table index; its grenade id is the
    // inventory's grenade type.
    // A table without that index (content that makes no grenade kinds) gives
    // the first type, one of them, as the table's own answer would, without
    // asking it for a record it does not hold.
    const GrenadeMP* grenades = manager != nullptr ? manager->m_grenades : nullptr;
    const bool listed = grenades != nullptr && grenadeId >= 0 && grenadeId < grenades->GetGrenadeCount();
    const Structs::MPGrenade* grenade = listed ? grenades->GetGrenade(grenadeId) : nullptr;
    const std::int32_t type = grenade ? grenade->grenadeId : 0;
    const std::int32_t count = listed ? grenades->GetCount(grenadeId) : 1;
    // The grenade table is content: a type outside the inventory's is dropped.
    if (grenadeCounts && type >= 0 && type < kGrenadeTypes) {
        grenadeCounts[type] = count + bonus;
        selectedGrenadeType = type;
    } else {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Character::SetMultiPlayerWeaponsAvailable - invalid grenade type %d", type);
    }

    if (refresh)
        RefreshWeaponAttachment();
}

void Character::SaveWeaponAttachments()
{
    if (!IsPlayer() || (m_world && m_world->m_isMultiplayer))
        return;
    for (std::int32_t i = 0; i < weaponCount && weapons; ++i) {
        Weapon* weapon = weapons[i];
        if (!weapon)
            continue;
        std::vector<std::int32_t> metatypes;
        for (std::int32_t slot = 0; slot < Weapon::kAttachmentSlots; ++slot)
            if (WeaponAttachment* attachment = weapon->GetAttachment(slot))
                metatypes.push_back(attachment->m_metatype);
        GameSettings::SetMainCharacterWeaponAttachments(weapon->m_metatype, metatypes);
    }
    GameSettings::SetMainCharacterGrenadeId(selectedGrenadeType);
}

void Character::UpdateAttachmentModels()
{
    if (!IsPlayer() || !weapons)
        return;
    // The models of the usable weapons' attachments stay loaded (in the
    // default variant); the others are released to save memory.
    std::set<SceneObject*> used;
    for (std::int32_t i = 0; i < weaponCount; ++i)
        for (std::int32_t slot = 0; slot < Weapon::kAttachmentSlots && IsWeaponUsable(i); ++slot)
            if (WeaponAttachment* attachment = weapons[i]->GetAttachment(slot))
                if (attachment->m_sceneObject)
                    used.insert(attachment->m_sceneObject);
    bool released = false;
    for (std::int32_t i = 0; i < weaponCount; ++i) {
        Weapon* weapon = weapons[i];
        if (!weapon)
            continue;
        bool changed = false;
        for (std::int32_t slot = 0; slot < Weapon::kAttachmentSlots; ++slot) {
            WeaponAttachment* attachment = weapon->GetAttachment(slot);
            SceneObject* model = attachment ? attachment->m_sceneObject : nullptr;
            if (!model)
                continue;
            if (used.count(model) != 0) {
                changed |= model->ApplyModelVariant(-1);
            } else if (model->RevertModelVariant()) {
                changed = true;
                released = true;
            }
        }
        if (changed && weapon->m_sceneObject && weapon->m_sceneObject->GetLodSelector())
            weapon->m_sceneObject->GetLodSelector()->RefreshLevels();
    }
    if (released)
        ReleaseUnusedVideoResources();
}

void Character::UpdateWeaponModelResidency()
{
    if (!IsPlayer() || !weapons)
        return;
    // The available weapons' models stay loaded (in the default variant);
    // the others are released to save memory.
    bool released = false;
    for (std::int32_t i = 0; i < weaponCount; ++i) {
        SceneObject* model = weapons[i] ? weapons[i]->m_sceneObject : nullptr;
        if (!model)
            continue;
        if (IsWeaponUsable(i))
            model->ApplyModelVariant(-1);
        else
            released |= model->RevertModelVariant();
    }
    if (released)
        ReleaseUnusedVideoResources();
}
