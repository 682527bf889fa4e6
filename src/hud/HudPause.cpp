#include "hud/Hud.h"
#include "menus/MenuMultiMessage.h"

#include <string>

#include "characters/Character.h"
#include "hud/HUDControlPureSWF.h"
#include "hud/HUDControlSWF.h"
#include "hud/HudInputSupport.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/ProgressBar.h"
#include "resources/StringTable.h"
#include "sound/SoundManager.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "world/World.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"
#include "zanith/IDevice.h"
#include "zanith/ITimer.h"
#include "vantle/vantle.h"

// Pausing play, the in-game score board's toggle, the centre notification
// and the match timer with its nuke icon.

namespace {

// The pause menu's options page in the campaign and in a match, and the key
// that opens the page asked for.
constexpr std::int32_t kCampaignOptionsPage = 4;
constexpr std::int32_t kMatchOptionsPage = 3;
constexpr std::int32_t kOpenOptionsKey = 23;

// The alert control shows a notification while its state is this.
constexpr std::int32_t kAlertNotification = 3;

// The HUD's frames of play before the pause is allowed.
constexpr std::int32_t kFramesBeforePause = 5;

using hudinput::EngineClock;

} // namespace

// The world's player carries its death flag while its health has run out:
// it dies with its health at 0 and its reset gives the health back.
bool Hud::CanPause() const
{
    const Gameplay* gameplay = Gameplay::s_instance;
    const World* world = gameplay ? gameplay->m_world : nullptr;
    if (!world || !world->IsReady() || gameplay->m_paused || IsPlayerInCutscene())
        return false;
    if (hudinput::IsMultiplayerMatch()) {
        const auto* character = dynamic_cast<const Character*>(world->m_mainCharacter);
        if (character && !(character->health > 0.0f))
            return false;
    }
    return m_frameCounter > kFramesBeforePause;
}

void Hud::Pause(bool full, bool stopSounds, bool pushMenu)
{
    Gameplay* gameplay = Gameplay::s_instance;
    const bool match = gameplay && gameplay->IsMultiplayer();
    const bool wasPaused = gameplay && gameplay->m_paused;
    // In a match play goes on around a paused player, who stops walking.
    if (match && m_player)
        m_player->SetMoveInput(zanith::core::vector3df(0.0f, 0.0f, 0.0f));
    PauseProgressBar(true);
    if (m_player)
        m_player->ReleaseTrigger();

    if (full) {
        // The mission's intro card keeps the game running under it.
        if (gameplay && gameplay->IsMissionStartCardShowing(false))
            return;
        if (!match) {
            if (SoundManager* sounds = SoundManager::s_instance) {
                sounds->SetTimeScale(1.0f);
                if (stopSounds) {
                    sounds->ResetEffects(0);
                    sounds->PauseAll();
                }
            }
            // Starts the short wait after which the update plays the pause sound.
            m_pauseSoundCountdown = 0;
        }
        if (Application* application = Application::s_instance)
            application->SetLoadingMode(true);
    }
    if (gameplay)
        gameplay->m_paused = true;
    SetCustomizeMode(false);

    if (m_menuHud)
        m_menuHud->Pause();
    if (m_progressBar && m_progressBar->IsVisible(ProgressBar::kBar | ProgressBar::kText))
        if (MenuManager* menus = MenuManager::GetInstance())
            if (MenuBase* bar = menus->FindState("menu_ProgressBar", -2))
                bar->SetVisible(false);
    if (!match && m_menuDialog)
        m_menuDialog->Pause();
    if (m_menuDisplayName)
        m_menuDisplayName->Pause();
    if (m_menuMultiMessage)
        m_menuMultiMessage->SetVisible(false);
    MenuManager::GetInstance()->FindClip(m_hudMovieIndex, "HUD.mc_hint").setVisible(false);
    CloseInGameScore();

    // A mission that has just ended puts up its own menu.
    const World* world = gameplay ? gameplay->m_world : nullptr;
    if (full && !(world && world->m_missionFailed)) {
        SetHidden(true);
        if (pushMenu) {
            vantle::clearGlyphCaches(nullptr);
            if (MenuManager* menus = MenuManager::GetInstance())
                menus->PushMenu("menu_pause", m_inGameMenuMovieIndex);
            // Buttons held on a second screen's controller would act in the menu.
            if (Application* application = Application::s_instance; application && application->DrivesSecondScreen())
                application->ResetSecondScreenButtons();
            // A controller starts the pause row's focus on its first button.
            if (Application* application = Application::s_instance;
                application && (application->m_gameKeysActive || application->m_mogaState > 0))
                application->FocusPauseRowFirstButton();
            // The key that paused play is play's: let go, it does not press
            // the pause row.
            if (Application* application = Application::s_instance; application && !wasPaused)
                application->KeepHeldKeysFromPauseRow();
            HideInGameMenuView();
        }
        // The options page of the pause menu, asked for before the pause.
        Application* application = Application::s_instance;
        if (application && application->m_openIGMOptions) {
            application->m_menuPage = match ? kMatchOptionsPage : kCampaignOptionsPage;
            application->OnHudNavigationKey(kOpenOptionsKey);
            application->m_openIGMOptions = false;
        }
        if (gameplay)
            gameplay->m_secondPause = false;
    }
    // The HUD movie's own buttons answer while the game is paused.
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->SetControllerEnabled(m_hudMovieIndex, 0, true);
}

bool Hud::IsInGameScoreShown() const
{
    return MenuManager::GetInstance()->FindClip(m_inGameMenuMovieIndex, "menu_InGameScore").isVisible();
}

void Hud::SyncInGameScore()
{
    const bool shown = IsInGameScoreShown();
    if (m_scoreToggle == shown)
        return;
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->DispatchStageEvent(m_inGameMenuMovieIndex, "ON_TOGGLE_INGAMESCORE",
                                  {{"data", m_scoreToggle ? "true" : "false"}, {"success", "true"}});
}

void Hud::CloseInGameScore()
{
    m_scoreToggle = false;
    SyncInGameScore();
}

void Hud::ShowNotification(std::int32_t show, std::int32_t stringId, std::int32_t ms)
{
    if (!show) {
        // An alert that another operation put up stays.
        if (m_alertState != kAlertNotification)
            return;
        m_alertState = 0;
        if (m_ctlAlertMessage) {
            CallControlClip(m_ctlAlertMessage, "setAnim", vantle::ASValue("hide"));
            m_ctlAlertMessage->SetVisible(false);
        }
        return;
    }
    m_alertState = kAlertNotification;
    m_notificationTimeLeft = ms;
    if (!m_ctlAlertMessage)
        return;
    m_ctlAlertMessage->SetVisible(true);
    StringTable* strings = StringTable::GetInstance();
    SetAlertText(strings ? strings->GetString(stringId) : "");
    CallControlClip(m_ctlAlertMessage, "setAnim", vantle::ASValue("show"));
}

void Hud::SetMatchTimer(std::int64_t ms)
{
    m_matchTimer = ms;
    m_matchTimerDuration = ms;
    m_matchTimerFlag = false;
    matchTimerShown = true;
    m_matchTimerStart = EngineClock();
    SetNukeIconVisible(false);
}

void Hud::SetNukeIconVisible(bool visible)
{
    const auto* timer = dynamic_cast<const HUDControlSWF*>(m_ctlTimer);
    if (!timer)
        return;
    vantle::RenderFX* movie = timer->GetClip().getOwner();
    if (!movie)
        return;
    vantle::CharacterHandle icon = movie->find("nukeIcon", timer->GetClip());
    if (icon.isValid())
        icon.setVisible(visible);
}
