// The in-game state's operations of a single-player mission: returning to the
// last checkpoint, the end of a mission with its debriefing and reward, the
// pause behind a script's or the shop's menu, the menu-stack test, the shop's
// refills and the respawn wait.

#include "shell/Gameplay.h"

#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "records/Chapter.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "progression/AchievementsManager.h"
#include "progression/BoostSP.h"
#include "progression/MultiplayerManager.h"
#include "hud/Hud.h"
#include "progression/LocalStoreMP.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "weapons/ObjectiveEngine.h"
#include "profile/PlayerProfileLocal.h"
#include "sound/SoundManager.h"
#include "world/World.h"

#include <algorithm>

namespace {

constexpr std::int32_t kMissionCredits = 2000;
constexpr std::int32_t kDebriefSound = 8623;
// The two boost values are ids looked up with GetBoost, not amounts of health or ammo.
constexpr std::int32_t kHealthBoost = 2;
constexpr std::int32_t kAmmoBoost = 1;
constexpr std::int32_t kStoreCurrency = 0;

} // namespace

// Works in a fixed order: menus close, the HUD and ambient sounds are cleared, the world reloads,
// then the objectives and the HUD are set up from the reloaded world. Setting up the HUD or
// objectives before the reload would leave them showing the state from before it.
void Gameplay::LoadLastCheckpoint()
{
    MenuManager* menus = MenuManager::GetInstance();
    menus->PopAllMenus(true);
    Application::PumpWhileLoading();
    if (m_hud != nullptr)
        m_hud->ResetForCheckpoint();
    if (SoundManager* sound = SoundManager::s_instance)
        sound->RemoveAllAmbientSounds();
    if (m_world != nullptr)
        m_world->ReloadCheckpoint();
    // The objectives are initialised again, which hides every objective's
    // objects; the current one (restored by the world's reload) starts
    // again so that its objects show.
    if (m_objectiveEngine != nullptr) {
        m_objectiveEngine->Init();
        if (m_objectiveEngine->GetCurrentIndex() >= 0)
            m_objectiveEngine->StartAt(m_objectiveEngine->GetCurrentIndex());
    }
    StopPostEffect();
    if (m_hud != nullptr) {
        m_hud->InitForLevel(m_world);
        m_hud->ResumeGame(true);
        m_hud->RestoreAfterCheckpoint();
        m_hud->ShowObjectiveHint();
    }
    // Update calls this method whenever the flag is set, so clearing it here keeps the reload from
    // running again on the next frame.
    m_reloadCheckpoint = false;
    const std::int32_t movie = m_hud != nullptr ? m_hud->m_inGameMenuMovieIndex : -1;
    menus->DispatchStageEvent(movie, "LOAD_LAST_CHECKPOINT_FINISH", {{"data", "true"}, {"success", "true"}});
}

void Gameplay::ShowCheckpointMenu()
{
    MenuManager* menus = MenuManager::GetInstance();
    if (MenuBase* state = menus->FindState("menu_checkpoint", -2))
        menus->PushState(state, -2, true);
}

// Records the result, opens the debriefing and moves the campaign on. The next world is only
// remembered here, not loaded. With m_noReward set, the achievements, credits and best result are
// skipped, but the completed difficulty is still recorded and the campaign position still
// advances.
void Gameplay::CompleteMission(std::int32_t nextWorldId)
{
    std::int32_t chapter = -1;
    std::int32_t map = -1;
    FindWorldInCampaign(m_currentWorldId, chapter, map);
    if (const Structs::Chapter* found = GetCampaignChapter(chapter))
        m_debriefingId = found->debriefingId;
    m_debriefIndex = -1;

    s_isSectionLoading = false;
    if (Application* app = Application::s_instance)
        app->SetLoadingMode(true);

    GameSettings* settings = GameSettings::GetInstance();
    const std::int32_t difficulty = settings != nullptr ? settings->currentDifficulty : 0;
    if (settings != nullptr)
        settings->RecordDifficultyCompleted(chapter);

    // Without a world the result counts as 0. Achievements receive the float, while the best
    // result below drops the fraction, so 87.9 is recorded as 87.
    const float result = m_world != nullptr ? m_world->m_missionResult : 0.0f;
    AchievementsManager* achievements = AchievementsManager::singleton();
    if (!m_noReward) {
        achievements->OnMissionCompleted(chapter, result, difficulty);
        achievements->CheckCampaignDifficulty();
        if (!IsMultiplayer() && settings != nullptr && settings->GetLocalProfile() != nullptr)
            settings->GetLocalProfile()->AddCredits(kMissionCredits);
    }
    m_nextWorldAfterDebrief = nextWorldId;

    SoundManager* sound = SoundManager::s_instance;
    if (m_hud != nullptr)
        m_hud->Pause(false, true, true);
    if (m_world != nullptr)
        m_world->StopLevelSounds();
    // The debriefing sound starts after the stops, so that they cannot cut it off.
    if (sound) {
        sound->StopGroups(0xFFFFFFFFu, 1, 0.5f);
        sound->RemoveAllAmbientSounds();
        sound->PlayEvent(kDebriefSound, nullptr, false);
    }
    MenuManager::GetInstance()->PushMenu("menu_debrief");

    if (!m_noReward) {
        if (settings != nullptr)
            settings->RecordBestResult(chapter, static_cast<std::int32_t>(result));
        const std::int32_t* stats = m_world != nullptr ? m_world->m_missionResultStats : nullptr;
        achievements->CheckRatio90(stats != nullptr ? stats[0] : 0, stats != nullptr ? stats[1] : 0);
    }

    // The next chapter starts at its first section whatever section this
    // mission ended in: a later index would skip the chapter's start.
    if (chapter >= 0 && chapter + 1 < GetCampaignChapterCount()) {
        // With five chapters, finishing index 3 sets the position to chapter 4, section 0.
        // Finishing index 4 fails the test above, so neither the position nor the checkpoint file
        // changes. The position is set before the checkpoint is saved.
        if (settings != nullptr)
            settings->SetCampaignPosition(chapter + 1, 0);
        if (m_world != nullptr)
            m_world->SaveCheckPointFile(true, nullptr, false);
    }
}

void Gameplay::PauseForOverlay()
{
    const bool multiplayer = IsMultiplayer();
    auto* player = dynamic_cast<Character*>(GetPlayer());
    // With a synchronizer, Update keeps stepping the world even while m_paused is set, so the last
    // movement input is zeroed here or it would stay in force behind the menu.
    if (multiplayer && player != nullptr)
        player->SetMoveInput(zanith::core::vector3df(0.0f, 0.0f, 0.0f));
    if (m_hud != nullptr)
        m_hud->PauseProgressBar(true);
    if (player != nullptr)
        player->ReleaseTrigger();
    // Set before the HUD test, so that the pause takes hold even without a HUD; only the menu and
    // control work below needs one.
    m_paused = true;
    if (m_hud == nullptr)
        return;
    m_hud->SetControlsEnabled(false);

    MenuManager* menus = MenuManager::GetInstance();
    // The level's overlay menus stop where they stand.
    if (MenuBase* main = menus->FindState("menu_newHUD", -2))
        main->Pause();
    if (m_hud->IsProgressBarShown())
        menus->HideClip("menu_ProgressBar", -2);
    if (!multiplayer) {
        for (const char* name : {"menu_always_visible", "menu_MissionStart"})
            if (MenuBase* state = menus->FindState(name, -2))
                state->Pause();
        if (menus->FindState("menu_skip", -2) != nullptr)
            m_hud->HideSkipAnimationMenu();
    }
    menus->HideClip("HUD.mc_hint", m_hud->m_hudMovieIndex);
    m_hud->RefreshHint(false);
    menus->SetControllerEnabled(m_hud->m_inGameMenuMovieIndex, 0, true);
}

// A stack of two or more menus counts as open and an empty one does not. A single entry counts
// only while the death menu is visible.
bool Gameplay::IsMenuStackOpen() const
{
    if (m_hud == nullptr || !m_hud->IsMenuMovieLoaded())
        return false;
    MenuManager* menus = MenuManager::GetInstance();
    const double length = menus->CallStaticMethod(m_hud->m_inGameMenuMovieIndex, "quorin.components.menus",
                                                  "MenusStack", "getStackLength");
    // A script answer outside the integers counts as no menu.
    const auto n = length >= -2147483648.0 && length <= 2147483647.0 ? static_cast<std::int32_t>(length) : 0;
    if (n == 1)
        return menus->HasVisibleClip("menu_death");
    return n >= 1;
}

// Price is written on every path, so a caller can read it after a refusal too; it is -1 when the
// boost's record or the store is absent. All conditions are checked before credits are taken, so a
// refused purchase changes nothing. A price equal to the balance is accepted: 500 credits buy a
// 500-credit boost.
bool Gameplay::BuyBoost(std::int32_t boost, void (*apply)(Character& player), std::int32_t& price)
{
    GameSettings* settings = GameSettings::GetInstance();
    PlayerProfileBase* profile = settings != nullptr ? settings->GetLocalProfile() : nullptr;
    const std::int32_t credits = profile != nullptr ? profile->GetCredits() : 0;
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    const Structs::SPBoost* record =
        manager != nullptr && manager->m_boosts != nullptr ? manager->m_boosts->GetBoost(boost) : nullptr;
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    price = record != nullptr && store != nullptr ? store->GetDiscountedPrice(record->storeItemId, kStoreCurrency) : -1;
    auto* player = dynamic_cast<Character*>(GetPlayer());
    if (profile == nullptr || player == nullptr || price < 0 || price > credits)
        return false;
    profile->RemoveCredits(price);
    apply(*player);
    // Settings cannot be null here, since the profile tested above came from it. Saving comes last
    // so that it follows the credit deduction.
    settings->Save(true);
    return true;
}

bool Gameplay::BuyHealthRefill(std::int32_t& price)
{
    // The lambda captures nothing, which lets it convert to the plain function pointer BuyBoost
    // takes.
    return BuyBoost(
        kHealthBoost, [](Character& player) { player.SetHealth(player.GetMaxHealth(false)); }, price);
}

bool Gameplay::BuyAmmoRefill(std::int32_t& price)
{
    return BuyBoost(kAmmoBoost, [](Character& player) { player.RefillAllReserveAmmo(); }, price);
}

// Counts down at 30 frames a second from 90 seconds with the match lobby open, otherwise from 30.
// The elapsed time is that of the player's current automaton state, whichever it is; without a
// player or automaton the full limit is returned.
std::int32_t Gameplay::GetRespawnFramesLeft() const
{
    const std::int64_t limit = IsMatchLobbyOpen() ? 2700 : 900;
    GameObject* player = GetPlayer();
    const std::int64_t ms =
        player != nullptr && player->m_automaton != nullptr ? player->m_automaton->GetTimeInCurrentState() : 0;
    // Multiplying before dividing keeps short times: 50 ms gives 1 frame, where dividing first
    // would give 0. After 10000 ms, 300 frames have passed and 600 of 900 remain. Both clamps keep
    // the answer between 0 and the limit.
    const std::int64_t frames = std::max<std::int64_t>(ms * 30 / 1000, 0);
    return static_cast<std::int32_t>(limit - std::min(frames, limit));
}
