#include "menus/ASEvents.h"
#include "menus/Armory3DNatives.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/MenuManager.h"

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/MPPerk.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "menus/Armory3D.h"
#include "progression/ArmoryPreset.h"
#include "progression/LocalStoreMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "menus/MenuBase.h"
#include "world/World.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The armory's handlers: the weapon settings the viewer shows, the perks of
// a specialisation and the killstreaks, saved into the player's loadouts,
// and the way back to play from the armory opened during a match.

namespace {

// The hint and objective shown when the player leaves the in-match armory
// with another loadout than the one in play: it applies at the next spawn.
constexpr std::int32_t kLoadoutChangedHint = 0x204a4;
constexpr std::int32_t kLoadoutChangedObjective = 0x204a3;
// "supports" names at most this many killstreaks.
constexpr std::int32_t kSupportSlots = 3;
// Prices are in the credits the player earns.
constexpr std::int32_t kCredits = 0;

// A number from a movie as a whole number: cut toward zero and held to the
// 32-bit range; NaN reads as -1 (none).
std::int32_t Whole(double number)
{
    if (std::isnan(number))
        return -1;
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(number < kLowest ? kLowest : (number > kHighest ? kHighest : number)));
}

// The elements of a request's array member; null when it is missing or no
// array.
vantle::ASArray* ArrayField(const vantle::ASNativeEventState& state, const char* name, vantle::ASValue& holder)
{
    holder = EventRequest::Field(state, name);
    return dynamic_cast<vantle::ASArray*>(holder.toObject());
}

std::int32_t Element(vantle::ASArray& list, std::int32_t i)
{
    vantle::ASValue element;
    list.getAt(i, &element);
    return element.isUndefined() ? -1 : Whole(element.toNumber());
}

// The current profile and its loadout of the movie's index: the index when
// it names a loadout, else the current one. written is the index of the
// loadout found. False, with a log line naming the handler, without a
// profile or a loadout.
struct Target
{
    PlayerProfileBase* profile = nullptr;
    ArmoryPreset* preset = nullptr;
    std::int32_t written = -1;
};

bool FindTarget(std::int32_t loadout, const char* handler, Target& out)
{
    GameSettings* settings = GameSettings::GetInstance();
    out.profile = settings != nullptr ? settings->GetProfile() : nullptr;
    MultiplayerGameSettings* multiplayer = out.profile != nullptr ? out.profile->GetMultiplayerGameSettings() : nullptr;
    if (multiplayer == nullptr || multiplayer->GetPresetCount() == 0) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/%s - no profile or no loadout", handler);
        return false;
    }
    const std::int32_t count = multiplayer->GetPresetCount();
    if (loadout < 0 || loadout >= count) {
        if (loadout != -1)
            AKLogger::Log(AKLP_MENU, 2, "ASEvents/%s - loadout %d of %d, the current one is written", handler,
                          static_cast<int>(loadout), static_cast<int>(count));
        // The current index is held to the loadouts by GetPreset itself.
        out.preset = multiplayer->GetPreset(-1);
        out.written = multiplayer->GetCurrentPreset();
    } else {
        out.preset = multiplayer->GetPreset(loadout);
        out.written = loadout;
    }
    return out.preset != nullptr;
}

void SaveAndMark(std::int32_t preset)
{
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->Save(false);
    MarkPresetChanged(preset);
}

// A perk granted with its category: one the store gives away.
bool IsDefaultPerk(const Structs::MPPerk& perk)
{
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    return store != nullptr && store->GetPrice(perk.storeItemId, kCredits) == 0;
}

} // namespace

// What the viewer shows is put back to the equipped item and written into
// the current loadout (the weapon and its owned attachments, or the
// grenade); then the settings are saved and the movie hears the
// confirmation. Without the main menu's viewer, or with nothing shown, the
// loadout keeps what it holds and the settings are still saved and answered.
void onSaveArmoryWeaponSettings(const vantle::ASNativeEventState& state)
{
    Armory3D* viewer = FlashMenu::s_instance != nullptr ? FlashMenu::s_instance->m_armory.get() : nullptr;
    if (viewer != nullptr)
        viewer->SaveShownItemToLoadout();
    if (GameSettings* settings = GameSettings::GetInstance()) {
        settings->Save(false);
        PlayerProfileBase* profile = settings->GetProfile();
        const MultiplayerGameSettings* multiplayer = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
        if (multiplayer != nullptr)
            MarkPresetChanged(multiplayer->GetCurrentPreset());
    }
    EventAnswer answer(state);
    vantle::ASValue confirmed;
    confirmed.setBool(true);
    answer.SetData(confirmed);
    answer.Succeed("ARMORY_ON_SAVE_WEAPON_SETTINGS_CONFIRMED");
}

// A specialisation chosen: the loadout's perks become the category's
// default perks and the listed perks the player owns. Indexes outside the
// perk table are skipped.
void onSetSpecInfos(const vantle::ASNativeEventState& state)
{
    const std::int32_t category = EventRequest::Int(state, "id");
    Target target;
    if (!FindTarget(EventRequest::Int(state, "loadoutID"), "onSetSpecInfos", target))
        return;
    const PerkMP& perks = MultiplayerManager::GetPerks();
    const std::int32_t usable = std::min(perks.GetPerkCount(), target.preset->GetPerks().GetBitCount());
    target.preset->ClearPerks();
    for (std::int32_t i = 0; i < usable; ++i) {
        const Structs::MPPerk* perk = perks.GetPerk(i);
        if (perk != nullptr && perk->category == category && IsDefaultPerk(*perk))
            target.preset->AddPerk(i);
    }
    vantle::ASValue holder;
    if (vantle::ASArray* listed = ArrayField(state, "infos", holder)) {
        for (std::int32_t i = 0; i < listed->size(); ++i) {
            const std::int32_t index = Element(*listed, i);
            if (index < 0)
                continue;
            const Structs::MPPerk* perk = index < usable ? perks.GetPerk(index) : nullptr;
            if (perk == nullptr) {
                AKLogger::Log(AKLP_MENU, 2, "ASEvents/onSetSpecInfos - no perk %d of %d", static_cast<int>(index),
                              static_cast<int>(usable));
                continue;
            }
            if (target.profile->HasItem(static_cast<std::uint32_t>(perk->storeItemId)))
                target.preset->AddPerk(index);
        }
    }
    SaveAndMark(target.written);
}

// The killstreaks chosen: the first three elements of "supports" that name
// one (0 or more).
void onSetMilitarySupport(const vantle::ASNativeEventState& state)
{
    Target target;
    if (!FindTarget(EventRequest::Int(state, "loadoutID"), "onSetMilitarySupport", target))
        return;
    target.preset->ClearKillStreaks();
    vantle::ASValue holder;
    if (vantle::ASArray* supports = ArrayField(state, "supports", holder)) {
        for (std::int32_t i = 0; i < kSupportSlots && i < supports->size(); ++i) {
            const std::int32_t killStreak = Element(*supports, i);
            if (killStreak >= 0)
                target.preset->AddKillStreak(killStreak);
        }
    }
    SaveAndMark(target.written);
}

// Leaving the armory opened during a match: another loadout chosen applies
// at the next spawn (the HUD says so); the HUD comes back; then, unless the
// match is over, the in-game menu the armory was opened from is shown again,
// or play resumes, bringing the player back with the loadout when the
// armory was entered from play.
void onExitArmoryIGM(const vantle::ASNativeEventState& state)
{
    std::int32_t chosen = EventRequest::Int(state, "id");
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    MultiplayerGameSettings* multiplayer = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    const std::int32_t current = multiplayer != nullptr ? multiplayer->GetCurrentPreset() : -1;
    const std::int32_t count = multiplayer != nullptr ? multiplayer->GetPresetCount() : 0;
    if (chosen != -1 && (chosen < 0 || chosen >= count)) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/onExitArmoryIGM - loadout %d of %d, the current one is kept",
                      static_cast<int>(chosen), static_cast<int>(count));
        chosen = current;
    }
    Hud* hud = Gameplay::CurrentHud();
    if (chosen != current) {
        if (hud != nullptr) {
            hud->ShowHint(kLoadoutChangedHint);
            hud->SetObjectiveText(kLoadoutChangedObjective);
        }
        if (chosen != -1 && multiplayer != nullptr)
            multiplayer->SetCurrentPreset(chosen);
    }
    if (hud != nullptr)
        hud->SetHidden(false);

    const WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    if (sync != nullptr && sync->IsMatchEnded())
        return;
    if (hud != nullptr && hud->m_menuInGameStats != nullptr && hud->m_menuInGameStats->IsVisible()) {
        if (MenuManager* menus = MenuManager::GetInstance())
            menus->PopMenu("menu_armory");
        hud->HideInGameMenuView();
        return;
    }
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr)
        return;
    if (gameplay->m_menuOpenTimer >= 0) {
        if (hud != nullptr && gameplay->GetPlayerHealth() != 0.0f)
            hud->CloseInGameMenus();
        return;
    }
    gameplay->m_menuOpenTimer = 0;
    if (settings != nullptr)
        settings->Save(false);
    // The world's player, whose health GetPlayerHealth reads.
    auto* player = dynamic_cast<Character*>(gameplay->m_world != nullptr ? gameplay->m_world->m_mainCharacter : nullptr);
    if (player == nullptr)
        return;
    const bool inArmoryPose = player->fpArms != nullptr && player->fpArms->IsInArmoryState();
    if (inArmoryPose || gameplay->GetPlayerHealth() == 0.0f)
        player->Reset();
}

void onSaveLoadout(const vantle::ASNativeEventState&) {}

void enterTestRange(const vantle::ASNativeEventState&) {}

void askForGunAttachmentPosition(const vantle::ASNativeEventState&)
{
    if (Armory3D* viewer = GetMenuArmory())
        viewer->RequestAttachmentPositions(SendAttachmentPositions);
}
