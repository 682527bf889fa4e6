/*
 * Answers questions about the application, the game in play and its HUD through the FrontServices
 * interface, and passes commands on to them. The object holds no state: the methods look the
 * application, the game or the HUD up at the call, so there is no pointer here to go stale. When
 * the one they need is absent, a query gives a fallback such as false, null, 0 or -1, and a
 * command does nothing.
 */
#include "shell/ShellFrontServices.h"

#include "characters/Character.h"
#include "hud/Hud.h"
#include "multiplayer/WorldSynchronizer.h"
#include "records/Chapter.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "world/World.h"

void ShellFrontServices::Install()
{
    // The object is built on the first call and lasts until the program ends, so the pointer
    // handed over stays valid; a repeated call installs nothing while services are in place.
    static ShellFrontServices services;
    if (FrontServices::Get() == nullptr)
        FrontServices::Install(&services);
}

bool ShellFrontServices::IsOnlineMode() const
{
    return Application::s_instance != nullptr && Application::s_instance->IsOnlineMode();
}

bool ShellFrontServices::IsRankedOnlineMode() const
{
    return Application::s_instance != nullptr && Application::s_instance->IsRankedOnlineMode();
}

std::string ShellFrontServices::LoggedInCredential() const
{
    const Application* app = Application::s_instance;
    // An empty string is the answer without an application. The result is returned by value, so
    // the caller's string does not depend on the application staying alive.
    return app != nullptr ? app->m_onlineServices.GetCredential() : std::string();
}

std::int32_t ShellFrontServices::ProductId() const { return Application::GetPid(); }

const char* ShellFrontServices::ServicePlatformName() const { return Application::GetServicePlatformName(); }

PlayerProfileOnline* ShellFrontServices::CurrentOnlineProfile() const
{
    Application* app = Application::s_instance;
    return app != nullptr ? app->m_onlineServices.GetMultiplayerProfileManager().GetCurrentProfile() : nullptr;
}

std::int32_t ShellFrontServices::DeviceLanguage() const { return Application::GetDeviceLanguage(); }

void ShellFrontServices::ChangeLanguage(std::int32_t language)
{
    if (Application::s_instance != nullptr)
        Application::s_instance->ChangeLanguage(language);
}

void ShellFrontServices::SetGyroscopeAiming(bool on)
{
    if (Application::s_instance != nullptr)
        Application::s_instance->SetGyroscopeAiming(on);
}

void ShellFrontServices::SetSavedHudMode(std::int32_t scheme)
{
    if (Application::s_instance != nullptr)
        Application::s_instance->m_savedHudMode = scheme;
}

void ShellFrontServices::SetDebugOverlay(bool on)
{
    if (Application::s_instance != nullptr)
        Application::s_instance->m_debugOverlay = on;
}

bool ShellFrontServices::HasHud() const { return Gameplay::CurrentHud() != nullptr; }

void ShellFrontServices::ShowTrophy(std::int32_t id, std::int32_t name, std::int32_t description)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->ShowTrophy(id, name, description);
}

bool ShellFrontServices::IsPlayerInCutscene() const { return Hud::IsPlayerInCutscene(); }

bool ShellFrontServices::IsPlayer(GameObject* object) const { return object != nullptr && object->IsPlayer(); }

std::int32_t ShellFrontServices::CampaignMissionCount() const
{
    // -1 marks the absence of a game and stays distinct from a count of 0.
    return Gameplay::s_instance != nullptr ? Gameplay::s_instance->GetCampaignMissionCount() : -1;
}

std::int32_t ShellFrontServices::NextChapterWorld() const
{
    const Gameplay* gameplay = Gameplay::s_instance;
    // Without a game the chapter is -1, and the next line relies on that: gameplay is dereferenced
    // only when the chapter is 0 or more.
    const std::int32_t chapter = gameplay != nullptr ? gameplay->FindWorldInCampaign() : -1;
    const Structs::Chapter* next = chapter >= 0 ? gameplay->GetCampaignChapter(chapter + 1) : nullptr;
    // Takes the first world of the following chapter: from chapter 2 this is world 0 of chapter 3.
    // A missing chapter and a negative world id both end as -1.
    return next != nullptr && next->GetWorldId(0) >= 0 ? next->GetWorldId(0) : -1;
}

void ShellFrontServices::SkipChapter(std::int32_t nextWorld)
{
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr)
        return;
    // The next-map flag is cleared and m_noReward set ahead of CompleteMission, so that both
    // already hold when it runs.
    if (gameplay->m_world != nullptr)
        gameplay->m_world->m_hasNextMap = false;
    gameplay->m_noReward = true;
    gameplay->CompleteMission(nextWorld);
    // The HUD is looked up only after the mission is completed, so the names are refreshed on
    // whichever HUD exists then.
    if (Hud* hud = Gameplay::CurrentHud())
        hud->RefreshDisplayNames();
}

bool ShellFrontServices::ThrowTurret()
{
    Hud* hud = Gameplay::CurrentHud();
    // The player is reached through the HUD, so without a HUD the answer is false and no action is
    // tried.
    Character* player = hud != nullptr ? hud->GetPlayer() : nullptr;
    return player != nullptr && player->PerformAction_ThrowTurret();
}

// Counts the non-player humanoids with no health left whose last damage came from the killer with
// type 1 and kind 0. The killer is given as a network id, and the result is 0 unless that id leads
// to a player.
std::int32_t ShellFrontServices::DeadBulletVictimsOf(std::int32_t killer) const
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    GameObject* killerObject = synchronizer != nullptr ? synchronizer->GetNetworkObject(killer) : nullptr;
    if (killerObject == nullptr || !killerObject->IsPlayer())
        return 0;
    std::int32_t count = 0;
    // Only network ids below kPlayerSlots are searched; objects under higher ids are not counted.
    for (std::int32_t id = 0; id < WorldSynchronizer::kPlayerSlots; ++id) {
        GameObject* object = synchronizer->GetNetworkObject(id);
        // Passing this filter does not yet make the object a character, hence the null test on the
        // result of AsCharacter.
        if (object == nullptr || !object->IsCharacterOrVehicle() || object->IsPlayer())
            continue;
        const Character* victim = object->AsCharacter();
        // The attacker is compared by address, so the hit must be credited to the very object now
        // found under the killer's id.
        if (victim != nullptr && victim->health <= 0.0f && victim->IsHumanoid() && victim->lastAttacker == killerObject &&
            victim->lastDamageType == 1 && victim->lastDamageKind == 0)
            ++count;
    }
    return count;
}

bool ShellFrontServices::HasGame() const { return Gameplay::s_instance != nullptr; }

bool ShellFrontServices::IsMultiplayerGame() const
{
    return Gameplay::s_instance != nullptr && Gameplay::s_instance->IsMultiplayer();
}

std::int32_t ShellFrontServices::CurrentCampaignChapter() const
{
    return Gameplay::s_instance != nullptr ? Gameplay::s_instance->FindWorldInCampaign() : -1;
}

void ShellFrontServices::RefreshArms()
{
    // With no level loaded the request is dropped and not remembered for later.
    if (Gameplay::s_instance != nullptr && Gameplay::s_instance->IsLevelLoaded())
        Gameplay::s_instance->RefreshArms();
}

bool ShellFrontServices::SetHudControlScheme(std::int32_t scheme)
{
    Hud* hud = Gameplay::CurrentHud();
    if (hud == nullptr)
        return false;
    // The result tells the caller whether a HUD was there to take the scheme; false means that
    // nothing was applied.
    hud->SetControlScheme(scheme);
    return true;
}

void ShellFrontServices::RepeatHudControlScheme()
{
    // Hands the HUD the scheme it already has, which runs SetControlScheme again without changing
    // the choice.
    if (Hud* hud = Gameplay::CurrentHud())
        hud->SetControlScheme(hud->GetControlScheme());
}

void ShellFrontServices::SetHudControlsSensitivity(float factor)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->SetControlsSensitivity(factor);
}

void ShellFrontServices::SetHudControlOpacity(float opacity)
{
    if (Hud* hud = Gameplay::CurrentHud())
        hud->SetControlOpacity(opacity);
}

void ShellFrontServices::StoreCampaignLoadout()
{
    Gameplay* gameplay = Gameplay::s_instance;
    // Only a loaded level outside multiplayer is stored, which keeps a multiplayer loadout out of
    // the campaign's.
    if (gameplay != nullptr && gameplay->IsLevelLoaded() && !gameplay->IsMultiplayer())
        gameplay->StorePlayerLoadout();
}

bool ShellFrontServices::PerformanceFlag(std::int32_t n) const
{
    return Application::s_instance != nullptr && Application::s_instance->m_activeProfile.Flag(n);
}

bool ShellFrontServices::MatchStanding(std::int32_t& rank, std::int32_t& players) const
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (synchronizer == nullptr)
        return false;
    rank = synchronizer->GetMatchRank();
    players = synchronizer->GetConnectedPlayerCount();
    // A count below 1 is reported as 1, so a caller can rely on at least one player. When the
    // method returns false, neither argument has been written.
    if (players < 1)
        players = 1;
    return true;
}
