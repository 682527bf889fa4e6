#include "menus/VeteranNatives.h"

#include "menus/MenuProfiles.h"
#include "menus/NativeCall.h"

#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "progression/ArmoryPreset.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"

#include <cstdint>

namespace {

// The profile's own test (the experience the veteran rank asks for, and at
// most 14 veteran ranks held), and a veteran rank held that the table knows
// with one left after it: at the last the profile would only lose its
// experience, and a rank outside the table (a damaged saved profile) has no
// experience to reach.
bool VeteranStepOpen(const PlayerProfileBase& profile)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const RanksMP* ranks = manager != nullptr ? manager->m_ranks : nullptr;
    const std::int32_t veteran = profile.GetVeteranRank();
    return ranks != nullptr && veteran >= 0 && veteran < ranks->GetVeteranCount() && profile.CanAcceptVeteran();
}

} // namespace

void NativeIsVeteranAvailable(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const PlayerProfileBase* profile = MenuProfiles::Current();
    call.ReturnBool(profile != nullptr && VeteranStepOpen(*profile));
}

void NativeAcceptVeteran(const vantle::FunctionCall&)
{
    PlayerProfileBase* profile = MenuProfiles::Current();
    if (profile == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "NativeCommandsMultiplayer/NativeAcceptVeteran - Profile is null");
        return;
    }
    if (!VeteranStepOpen(*profile)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3,
                      "NativeCommandsMultiplayer/NativeAcceptVeteran - Veteran rank %d not available, experience kept",
                      static_cast<int>(profile->GetVeteranRank()));
        return;
    }
    profile->AcceptVeteran();
    // The first rank again: equipment of the ranks left behind goes back to
    // the defaults.
    if (MultiplayerGameSettings* loadouts = profile->GetMultiplayerGameSettings())
        for (std::int32_t i = 0; i < loadouts->GetPresetCount(); ++i)
            if (ArmoryPreset* preset = loadouts->GetPreset(i))
                preset->Validate(profile);
    const Application* app = Application::s_instance;
    GameSettings* settings = GameSettings::GetInstance();
    if (settings != nullptr && (app == nullptr || !app->IsOnlineMode()))
        settings->Save();
}

void NativeGetIsReward(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    const MultiplayerStatsManager* stats = synchronizer != nullptr ? synchronizer->m_stats : nullptr;
    call.ReturnBool(stats != nullptr && stats->NativeGetIsReward());
}
