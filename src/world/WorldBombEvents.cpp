// The bomb and sabotage events of a multiplayer match. They run whole on
// every machine that receives them; the synchroniser decides whether an
// event stands.

#include "world/World.h"

#include <cstdint>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "progression/MultiplayerManager.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "weapons/TriggerZone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/GameModes.h"

namespace {

// Whether the bomb and sabotage events may run now.
bool Running(WorldSynchronizer& synchronizer)
{
    // The event methods test this before they ask the synchroniser for approval.
    return !synchronizer.IsMatchOver() && !synchronizer.IsWaitingForPlayers();
}

// A null object counts as no site, so callers need no test of their own.
bool IsBombSite(const GameObject* object) { return object && object->m_metatype == gamemodes::kMetatypeBombSite; }

// The bomb is a trigger zone: re-arming it rebuilds its zone.
void Rearm(GameObject* bomb)
{
    // Objects of another type are left as they are.
    if (auto* zone = bomb->m_type == GameObject::kTypeTriggerZone ? dynamic_cast<TriggerZone*>(bomb) : nullptr)
        zone->BuildCorners();
}

void UpdateMarkers()
{
    if (Hud* hud = gamemodes::CurrentHud())
        hud->UpdateObjectiveMarkers();
}

void ShowMessage(Character* character, std::int32_t event, bool ally)
{
    Gameplay::s_instance->ShowModeEventMessage(character, event, ally);
}

} // namespace

// Like the other bomb events, this checks the local state, asks the synchroniser and only then
// changes anything. It returns 1 when the event took effect and 0 when it did not. A synchroniser
// must exist when it is called.
std::int32_t World::PickBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    GameObject* bomb = synchronizer.GetBomb();
    if (!Running(synchronizer) || !bomb || synchronizer.GetBombOwner() || !character->IsAlive())
        return 0;
    // Nothing has been changed up to here, so a refusal needs no undoing.
    if (!synchronizer.RequestGameplayMessage(character, gamemodes::kPickBomb, 1))
        return 0;
    synchronizer.SetBombOwner(character);
    character->m_flags |= gamemodes::kFlagBombHolder;
    // A player's bomb is hidden while carried; other characters carry it visibly at the
    // "bomb_hold" attachment. DropBomb and PlantBomb undo both forms.
    if (character->IsPlayer())
        bomb->SetVisible(false);
    else
        bomb->AttachToObject(character, "bomb_hold");
    // The ally flag depends on whether the main character is on team 1, not on the team of the one
    // who picked the bomb up.
    ShowMessage(character, gamemodes::kPickBomb, gamemodes::TeamOf(m_mainCharacter) == 1);
    UpdateMarkers();
    return 1;
}

// Puts the carried bomb back on the ground near its holder. Only the current owner can drop it.
std::int32_t World::DropBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    GameObject* bomb = synchronizer.GetBomb();
    if (!Running(synchronizer) || !bomb || synchronizer.GetBombOwner() != character)
        return 0;
    if (!synchronizer.RequestGameplayMessage(character, gamemodes::kDropBomb, 1))
        return 0;
    Hud* hud = gamemodes::CurrentHud();
    // A running action bar means a plant or defusal is under way, and it is cancelled first.
    // CancelPlantBomb accepts only the bomb's owner, so this must come before the owner is
    // cleared.
    if ((character->IsPlayer() || synchronizer.IsServer()) && hud && hud->actionBar.IsRunning()) {
        if (synchronizer.IsDefuser(character))
            CancelDefuseBomb(character);
        else
            CancelPlantBomb(character);
    }
    synchronizer.SetBombOwner(nullptr);
    // Detaching and showing are both done, whichever way the bomb was carried.
    bomb->Detach();
    bomb->SetVisible(true);
    GameObject* reference = synchronizer.GetBombReference();
    const zanith::core::vector3df& from = character->GetPosition();
    // Without a reference object the character's own position serves as both arguments.
    gamemodes::PlaceOnGround(bomb, character->FindDropPosition(from, reference ? reference->GetPosition() : from));
    // The zone is rebuilt once the bomb lies at its new place.
    Rearm(bomb);
    ShowMessage(character, gamemodes::kDropBomb, gamemodes::TeamOf(character) == gamemodes::TeamOf(m_mainCharacter));
    UpdateMarkers();
    return 1;
}

// Starts the planting bar for the bomb's owner at a bomb site. The bomb itself stays with its
// owner until PlantBomb.
std::int32_t World::StartPlantBomb(Character* character, GameObject* site)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (!Running(synchronizer) || !synchronizer.GetBomb() || synchronizer.GetBombOwner() != character ||
        !IsBombSite(site))
        return 0;
    if (!synchronizer.RequestGameplayMessage(character, gamemodes::kStartPlantBomb, site))
        return 0;
    if (Hud* hud = gamemodes::CurrentHud()) {
        hud->StartActionBar(10000, 131202);
        hud->SetActionBarShown(true);
    }
    gamemodes::ShowActionProgress(0);
    return 1;
}

// Adds the character to the defusers. Several can defuse at once and share one action bar.
std::int32_t World::StartDefuseBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (!Running(synchronizer) || !synchronizer.RequestGameplayMessage(character, gamemodes::kStartDefuseBomb, 1))
        return 0;
    // Counted before this character is added, so only the first defuser starts the bar and shows
    // the message. A second one finds a count of 1 and leaves the progress alone.
    if (synchronizer.GetDefuserCount() == 0) {
        if (Hud* hud = gamemodes::CurrentHud()) {
            // Only kModeBomb uses the 15000 duration; other modes pass 0.
            hud->StartActionBar(GetGameMode() == gamemodes::kModeBomb ? 15000 : 0, 131203);
            gamemodes::ShowActionProgress(static_cast<std::int32_t>(hud->actionBar.GetPercent()));
            // The bar runs for a character that is not a player too, but is not shown.
            hud->SetActionBarShown(character->IsPlayer());
        }
        ShowMessage(character, gamemodes::kStartDefuseBomb,
                    gamemodes::TeamOf(character) == gamemodes::TeamOf(m_mainCharacter));
    }
    synchronizer.AddDefuser(character);
    if (MultiplayerStatsManager* stats = synchronizer.m_stats)
        stats->IncStartDefuseBomb(character);
    return 1;
}

// Takes one character out of the defusers; a character that is not defusing is turned away before
// any request is sent.
std::int32_t World::CancelDefuseBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (!Running(synchronizer) || !character->IsHumanoid() || !synchronizer.IsDefuser(character))
        return 0;
    if (!synchronizer.RequestGameplayMessage(character, gamemodes::kCancelDefuseBomb, 1))
        return 0;
    synchronizer.RemoveDefuser(character);
    // Counted after the removal: when one of two defusers stops, 1 is left and the bar keeps
    // running for the other.
    if (synchronizer.GetDefuserCount() == 0) {
        if (Hud* hud = gamemodes::CurrentHud())
            hud->ResetActionBar();
        gamemodes::ShowActionProgress(-1);
    }
    ShowMessage(character, gamemodes::kCancelDefuseBomb,
                gamemodes::TeamOf(character) == gamemodes::TeamOf(m_mainCharacter));
    if (MultiplayerStatsManager* stats = synchronizer.m_stats)
        stats->DefuseBombCanceled(character);
    return 1;
}

// Stops the planting but leaves the bomb with its owner, who can start again. DropBomb relies on
// this while the owner is still set.
std::int32_t World::CancelPlantBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    GameObject* bomb = synchronizer.GetBomb();
    if (!Running(synchronizer) || !bomb || synchronizer.GetBombOwner() != character)
        return 0;
    if (!synchronizer.RequestGameplayMessage(character, gamemodes::kCancelPlantBomb, 1))
        return 0;
    Rearm(bomb);
    if (Hud* hud = gamemodes::CurrentHud())
        hud->ResetActionBar();
    gamemodes::ShowActionProgress(-1);
    ShowMessage(character, gamemodes::kCancelPlantBomb,
                gamemodes::TeamOf(character) == gamemodes::TeamOf(m_mainCharacter));
    UpdateMarkers();
    return 1;
}

// Moves the bomb from its carrier to the site and replaces the planting bar with the countdown.
std::int32_t World::PlantBomb(Character* character, GameObject* site)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    GameObject* bomb = synchronizer.GetBomb();
    if (!Running(synchronizer) || !bomb || synchronizer.GetBombOwner() != character)
        return 0;
    // A wrong site goes through RefuseEvent, unlike the plain 0 of the checks above.
    if (!IsBombSite(site))
        return gamemodes::RefuseEvent(gamemodes::kBombPlanted);
    if (!synchronizer.RequestGameplayMessage(character, gamemodes::kBombPlanted, site))
        return 0;
    // The site holds the bomb from now on.
    synchronizer.SetBombOwner(site);
    site->m_flags |= gamemodes::kFlagBombHolder;
    Rearm(bomb);
    bomb->Detach();
    // The bomb takes the site's position first, because grounding and the room search work from
    // where it stands.
    bomb->SetPosition(site->GetPosition());
    bomb->SnapToGround(true);
    bomb->FindRoom();
    // The bomb was hidden if a player carried it.
    bomb->SetVisible(true);
    if (Hud* hud = gamemodes::CurrentHud()) {
        hud->ResetActionBar();
        hud->StartCountdownBar(120000, 131274);
    }
    gamemodes::ShowActionProgress(-1);
    ShowMessage(character, gamemodes::kBombPlanted, gamemodes::TeamOf(character) == gamemodes::TeamOf(m_mainCharacter));
    if (MultiplayerStatsManager* stats = synchronizer.m_stats)
        stats->IncBombPlanted(character);
    return 1;
}

// Records a completed sabotage for the character and, the first time for a device, announces its
// destruction.
std::int32_t World::CompleteSabotage(Character* character, GameObject* device)
{
    WorldSynchronizer& synchronizer = *gamemodes::Synchronizer();
    if (!Running(synchronizer))
        return 0;
    if (!device)
        return gamemodes::RefuseEvent(gamemodes::kSabotageCompleted);
    if (!synchronizer.RequestGameplayMessage(character, gamemodes::kSabotageCompleted, device))
        return 0;
    // The old state decides what follows: a repeated completion still counts in the statistics,
    // but the message, the destruction and the sound stop happen once for each device.
    const bool wasDone = synchronizer.CompleteSabotageDevice(device);
    if (MultiplayerStatsManager* stats = synchronizer.m_stats)
        stats->IncSabotageCompleted(character);
    if (!wasDone) {
        if (Hud* hud = gamemodes::CurrentHud())
            hud->ShowPlayerMessage(1, 131209, gamemodes::TeamOf(m_mainCharacter) == 1 ? 7948 : 7957);
        synchronizer.OnSabotageDeviceDestroyed(device);
        // The fallen device's alarm ends with it.
        StopBombSounds();
    }
    return 1;
}

// Handles kinds 5 and 6 in sabotage mode and returns 0 for the rest. Both refresh the HUD; only 6
// also shows a message, updates the score and returns 1.
std::int32_t World::OnScriptEvent(std::int32_t kind)
{
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    if (!synchronizer || GetGameMode() != gamemodes::kModeSabotage || synchronizer->IsWaitingForPlayers() ||
        (kind != 5 && kind != 6))
        return 0;
    Hud* hud = gamemodes::CurrentHud();
    if (kind == 6 && hud) {
        const bool ally = gamemodes::TeamOf(m_mainCharacter) == 1;
        const MultiplayerManager* manager = MultiplayerManager::s_instance;
        // A missing manager or event entry gives -1 in place of the sound below, and the message
        // is still shown.
        const Structs::MultiplayerEvent* event = manager != nullptr ? manager->GetMultiplayerEvent(6) : nullptr;
        hud->ShowPlayerMessage(1, 131207, event == nullptr ? -1 : ally ? event->soundOn : event->soundOff);
    }
    if (hud) {
        // Without a device the bar keeps its last health value, while the rest of the display is
        // still refreshed.
        if (synchronizer->GetSabotageDevice())
            hud->SetSabotageBar(synchronizer->GetSabotageDeviceHealth());
        hud->RefreshSabotageDisplay();
        hud->UpdateObjectiveMarkers();
    }
    if (kind == 5)
        return 0;
    synchronizer->UpdateScoreDisplay();
    return 1;
}
