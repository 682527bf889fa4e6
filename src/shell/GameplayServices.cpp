// The in-game state's smaller operations for other subsystems: the match's
// disconnect and pre-match messages, the player's arms and loadout, and the
// level scripts' forms of the chapter's end, the post effect and the mode
// messages, and the respawn wait.

#include "shell/Gameplay.h"

#include "characters/Character.h"
#include "hud/Hud.h"
#include "multiplayer/WorldSynchronizer.h"
#include "progression/MultiplayerManager.h"
#include "world/World.h"

#include <algorithm>

// Off-line a leaving device says so, unreliably, before its link goes.
void Gameplay::SendDisconnect()
{
    if (m_synchronizer != nullptr && !WorldSynchronizer::IsOnline())
        m_synchronizer->SendDisconnect(false);
}

void Gameplay::ProcessPreMatchMessages()
{
    WorldSynchronizer::ProcessPreMatchMessages();
}

// A debug switch turned on: the player's arms take their weapon again.
void Gameplay::RefreshArms()
{
    if (auto* player = dynamic_cast<Character*>(GetPlayer()))
        player->RefreshWeaponAttachment();
}

// The settings record carries the player's weapons' attachments and grenade
// type of the moment.
void Gameplay::StorePlayerLoadout()
{
    if (auto* player = dynamic_cast<Character*>(GetPlayer()))
        player->SaveWeaponAttachments();
}

// The chapter's last mission is done: the mission-start checkpoint is saved
// and the campaign goes on as the next-mission step does at a chapter's end
// (the next chapter's first mission, or the campaign's end). The script's
// argument carries nothing here.
void Gameplay::CompleteChapter(std::int32_t)
{
    if (m_world != nullptr)
        m_world->SaveCheckPointFile(true, nullptr, false);
    GoToNextMission(0, false);
}

// The event's text from the game-event table, with the event's ally or enemy
// sound, at the front of the player messages; nothing for an event without
// a text.
void Gameplay::ShowModeEventMessage(GameObject* character, std::int32_t event, bool sameTeam)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Structs::MultiplayerEvent* record = manager != nullptr ? manager->GetMultiplayerEvent(event) : nullptr;
    if (m_hud == nullptr || record == nullptr || record->messageOff == -1)
        return;
    m_hud->ShowPlayerMessage(character, record->messageOff, 0, true, sameTeam ? record->soundOn : record->soundOff);
}

void Gameplay::StartPostEffect(std::int32_t effect)
{
    if (postEffectsManager)
        postEffect = effect;
}

std::int32_t Gameplay::GetRemainingRespawnTime(std::int32_t msInState) const
{
    const std::int64_t limit = gameOver ? 2700 : 900;
    const std::int64_t spent = static_cast<std::int64_t>(msInState) * 30 / 1000;
    return static_cast<std::int32_t>(limit - std::min(std::max<std::int64_t>(spent, 0), limit));
}
