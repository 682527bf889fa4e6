// The in-game state's operations that are still to be built: the match's
// disconnect and pre-match messages, the arms and loadout, and the level
// scripts' forms of the mission's end, the post effect, the mode messages and
// the respawn wait. Until then each does the least and leaves its call in the
// stand-ins' call log, so that the tests see where the state reaches them.

#include "shell/Gameplay.h"

#include "multiplayer/WorldSynchronizer.h"
#include "standin/CallLog.h"

#include <algorithm>
#include <string>

namespace {

void Record(const char* call, std::int32_t value) { CallLog::Record(std::string(call) + " " + std::to_string(value)); }

} // namespace

// Off-line a leaving device says so, unreliably, before its link goes.
void Gameplay::SendDisconnect()
{
    CallLog::Record("Gameplay::SendDisconnect");
    if (m_synchronizer != nullptr && !WorldSynchronizer::IsOnline())
        m_synchronizer->SendDisconnect(false);
}

void Gameplay::ProcessPreMatchMessages()
{
    CallLog::Record("Gameplay::ProcessPreMatchMessages");
    WorldSynchronizer::ProcessPreMatchMessages();
}

void Gameplay::RefreshArms() { CallLog::Record("Gameplay::RefreshArms"); }

void Gameplay::StorePlayerLoadout() { CallLog::Record("Gameplay::StorePlayerLoadout"); }

void Gameplay::CompleteChapter(std::int32_t value) { Record("Gameplay::CompleteChapter", value); }

void Gameplay::ShowModeEventMessage(GameObject* character, std::int32_t event, bool sameTeam)
{
    CallLog::Record("Gameplay::ShowModeEventMessage " + std::string(character ? character->GetName() : "(null)") + " " +
                    std::to_string(event) + (sameTeam ? " ally" : " enemy"));
}

void Gameplay::StartPostEffect(std::int32_t effect)
{
    Record("Gameplay::StartPostEffect", effect);
    if (postEffectsManager)
        postEffect = effect;
}

std::int32_t Gameplay::GetRemainingRespawnTime(std::int32_t msInState) const
{
    const std::int64_t limit = gameOver ? 2700 : 900;
    const std::int64_t spent = static_cast<std::int64_t>(msInState) * 30 / 1000;
    return static_cast<std::int32_t>(limit - std::min(std::max<std::int64_t>(spent, 0), limit));
}
