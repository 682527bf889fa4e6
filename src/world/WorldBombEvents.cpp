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
#include "progression/MultiplayerStatsManager.h"
#include "weapons/TriggerZone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/GameModes.h"

using namespace gamemodes;

namespace {

// Whether the bomb and sabotage events may run now.
bool Running(WorldSynchronizer& synchronizer)
{
    return !synchronizer.IsMatchOver() && !synchronizer.IsWaitingForPlayers();
}

bool IsBombSite(const GameObject* object) { return object && object->m_metatype == kMetatypeBombSite; }

// The bomb is a trigger zone: re-arming it rebuilds its zone.
void Rearm(GameObject* bomb)
{
    if (auto* zone = bomb->m_type == GameObject::kTypeTriggerZone ? dynamic_cast<TriggerZone*>(bomb) : nullptr)
        zone->BuildCorners();
}

void UpdateMarkers()
{
    if (Hud* hud = CurrentHud())
        hud->UpdateObjectiveMarkers();
}

void ShowMessage(Character* character, std::int32_t event, bool ally)
{
    Gameplay::s_instance->ShowModeEventMessage(character, event, ally);
}

} // namespace

std::int32_t World::PickBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    GameObject* bomb = synchronizer.GetBomb();
    if (!Running(synchronizer) || !bomb || synchronizer.GetBombOwner() || !character->IsAlive())
        return 0;
    if (!synchronizer.RequestGameplayMessage(character, kPickBomb, 1))
        return 0;
    synchronizer.SetBombOwner(character);
    character->m_flags |= kFlagBombHolder;
    if (character->IsPlayer())
        bomb->SetVisible(false);
    else
        bomb->AttachToObject(character, "bomb_hold");
    ShowMessage(character, kPickBomb, TeamOf(m_mainCharacter) == 1);
    UpdateMarkers();
    return 1;
}

std::int32_t World::DropBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    GameObject* bomb = synchronizer.GetBomb();
    if (!Running(synchronizer) || !bomb || synchronizer.GetBombOwner() != character)
        return 0;
    if (!synchronizer.RequestGameplayMessage(character, kDropBomb, 1))
        return 0;
    Hud* hud = CurrentHud();
    if ((character->IsPlayer() || synchronizer.IsServer()) && hud && hud->actionBar.IsRunning()) {
        if (synchronizer.IsDefuser(character))
            CancelDefuseBomb(character);
        else
            CancelPlantBomb(character);
    }
    synchronizer.SetBombOwner(nullptr);
    bomb->Detach();
    bomb->SetVisible(true);
    GameObject* reference = synchronizer.GetBombReference();
    const zanith::core::vector3df& from = character->GetPosition();
    PlaceOnGround(bomb, character->FindDropPosition(from, reference ? reference->GetPosition() : from));
    Rearm(bomb);
    ShowMessage(character, kDropBomb, TeamOf(character) == TeamOf(m_mainCharacter));
    UpdateMarkers();
    return 1;
}

std::int32_t World::StartPlantBomb(Character* character, GameObject* site)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (!Running(synchronizer) || !synchronizer.GetBomb() || synchronizer.GetBombOwner() != character ||
        !IsBombSite(site))
        return 0;
    if (!synchronizer.RequestGameplayMessage(character, kStartPlantBomb, site))
        return 0;
    if (Hud* hud = CurrentHud()) {
        hud->StartActionBar(10000, 131202);
        hud->SetActionBarShown(true);
    }
    ShowActionProgress(0);
    return 1;
}

std::int32_t World::StartDefuseBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (!Running(synchronizer) || !synchronizer.RequestGameplayMessage(character, kStartDefuseBomb, 1))
        return 0;
    if (synchronizer.GetDefuserCount() == 0) {
        if (Hud* hud = CurrentHud()) {
            hud->StartActionBar(GetGameMode() == kModeBomb ? 15000 : 0, 131203);
            ShowActionProgress(static_cast<std::int32_t>(hud->actionBar.GetPercent()));
            hud->SetActionBarShown(character->IsPlayer());
        }
        ShowMessage(character, kStartDefuseBomb, TeamOf(character) == TeamOf(m_mainCharacter));
    }
    synchronizer.AddDefuser(character);
    if (MultiplayerStatsManager* stats = synchronizer.m_stats)
        stats->IncStartDefuseBomb(character);
    return 1;
}

std::int32_t World::CancelDefuseBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (!Running(synchronizer) || !character->IsHumanoid() || !synchronizer.IsDefuser(character))
        return 0;
    if (!synchronizer.RequestGameplayMessage(character, kCancelDefuseBomb, 1))
        return 0;
    synchronizer.RemoveDefuser(character);
    if (synchronizer.GetDefuserCount() == 0) {
        if (Hud* hud = CurrentHud())
            hud->ResetActionBar();
        ShowActionProgress(-1);
    }
    ShowMessage(character, kCancelDefuseBomb, TeamOf(character) == TeamOf(m_mainCharacter));
    if (MultiplayerStatsManager* stats = synchronizer.m_stats)
        stats->DefuseBombCanceled(character);
    return 1;
}

std::int32_t World::CancelPlantBomb(Character* character)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    GameObject* bomb = synchronizer.GetBomb();
    if (!Running(synchronizer) || !bomb || synchronizer.GetBombOwner() != character)
        return 0;
    if (!synchronizer.RequestGameplayMessage(character, kCancelPlantBomb, 1))
        return 0;
    Rearm(bomb);
    if (Hud* hud = CurrentHud())
        hud->ResetActionBar();
    ShowActionProgress(-1);
    ShowMessage(character, kCancelPlantBomb, TeamOf(character) == TeamOf(m_mainCharacter));
    UpdateMarkers();
    return 1;
}

std::int32_t World::PlantBomb(Character* character, GameObject* site)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    GameObject* bomb = synchronizer.GetBomb();
    if (!Running(synchronizer) || !bomb || synchronizer.GetBombOwner() != character)
        return 0;
    if (!IsBombSite(site))
        return RefuseEvent(kBombPlanted);
    if (!synchronizer.RequestGameplayMessage(character, kBombPlanted, site))
        return 0;
    // The site holds the bomb from now on.
    synchronizer.SetBombOwner(site);
    site->m_flags |= kFlagBombHolder;
    Rearm(bomb);
    bomb->Detach();
    bomb->SetPosition(site->GetPosition());
    bomb->SnapToGround(true);
    bomb->FindRoom();
    bomb->SetVisible(true);
    if (Hud* hud = CurrentHud()) {
        hud->ResetActionBar();
        hud->StartCountdownBar(120000, 131274);
    }
    ShowActionProgress(-1);
    ShowMessage(character, kBombPlanted, TeamOf(character) == TeamOf(m_mainCharacter));
    if (MultiplayerStatsManager* stats = synchronizer.m_stats)
        stats->IncBombPlanted(character);
    return 1;
}

std::int32_t World::CompleteSabotage(Character* character, GameObject* device)
{
    WorldSynchronizer& synchronizer = *Synchronizer();
    if (!Running(synchronizer))
        return 0;
    if (!device)
        return RefuseEvent(kSabotageCompleted);
    if (!synchronizer.RequestGameplayMessage(character, kSabotageCompleted, device))
        return 0;
    const bool wasDone = synchronizer.CompleteSabotageDevice(device);
    if (MultiplayerStatsManager* stats = synchronizer.m_stats)
        stats->IncSabotageCompleted(character);
    if (!wasDone) {
        if (Hud* hud = CurrentHud())
            hud->ShowPlayerMessage(1, 131209, TeamOf(m_mainCharacter) == 1 ? 7948 : 7957);
        synchronizer.OnSabotageDeviceDestroyed(device);
        // The fallen device's alarm ends with it.
        StopBombSounds();
    }
    return 1;
}

std::int32_t World::OnScriptEvent(std::int32_t kind)
{
    WorldSynchronizer* synchronizer = Synchronizer();
    if (!synchronizer || GetGameMode() != kModeSabotage || synchronizer->IsWaitingForPlayers() ||
        (kind != 5 && kind != 6))
        return 0;
    Hud* hud = CurrentHud();
    if (kind == 6 && hud) {
        const bool ally = TeamOf(m_mainCharacter) == 1;
        const MultiplayerManager* manager = MultiplayerManager::s_instance;
        const Structs::MultiplayerEvent* event = manager != nullptr ? manager->GetMultiplayerEvent(6) : nullptr;
        hud->ShowPlayerMessage(1, 131207, event == nullptr ? -1 : ally ? event->soundOn : event->soundOff);
    }
    if (hud) {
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
