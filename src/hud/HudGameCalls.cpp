#include "hud/Hud.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/HUDEngine.h"
#include "objects/GameObject.h"
#include "settings/GameSettings.h"
#include "shell/TouchScreenBase.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "menus/MenuMultiMessage.h"
#include "vantle/script/ASValue.h"
#include "world/World.h"
#include "zanith/scene/ISceneNode.h"

bool Hud::s_playerInCutscene = false;

void Hud::CloseLoadingScreen() { MenuManager::GetInstance()->UnloadResidentMovie(); }

namespace {

void StartPrompt(World* world)
{
    if (!world)
        return;
    world->m_promptActive = true;
    world->m_promptResult = -1;
}

} // namespace

void Hud::ShowPromptAtNode(World* world, zanith::scene::ISceneNode* node, std::int32_t icon)
{
    StartQteOnObject(node, icon);
    StartPrompt(world);
}

void Hud::ShowPromptAt(World* world, std::int32_t x, std::int32_t y, std::int32_t icon)
{
    StartQteAt(Vector2(static_cast<float>(x), static_cast<float>(y)), icon);
    StartPrompt(world);
}

void Hud::EndPrompt(World* world)
{
    if (!world || !world->m_promptActive)
        return;
    // The World plays the result's sound first (an unanswered prompt has
    // failed by then).
    world->PlayResultSound();
    // The prompt's controls show the result.
    FinishQte();
}

// ---- Game modes.

// A message without a player: queue 1 puts it with the game events, any
// other queue with the general messages; a message without a text (-1)
// is only kept.
void Hud::ShowPlayerMessage(std::int32_t queue, std::int32_t textId, std::int32_t soundId)
{
    playerMessages.push_back({queue, textId, soundId});
    if (textId != -1)
        ShowPlayerMessage(nullptr, textId, 0, queue == 1, soundId);
}

namespace {

void StartBar(ProgressBar& bar, std::int32_t& text, std::int32_t ms, std::int32_t textId)
{
    bar.Start(ms, 0, false);
    text = textId;
}

void ResetBar(ProgressBar& bar, std::int32_t& text)
{
    bar.Reset();
    text = -1;
}

} // namespace

void Hud::StartActionBar(std::int32_t ms, std::int32_t textId)
{
    StartBar(actionBar, actionBarText, ms, textId);
}

void Hud::ResetActionBar() { ResetBar(actionBar, actionBarText); }

void Hud::StartCountdownBar(std::int32_t ms, std::int32_t textId)
{
    StartBar(countdownBar, countdownBarText, ms, textId);
}

void Hud::ResetCountdownBar() { ResetBar(countdownBar, countdownBarText); }

void Hud::UpdateModeTimers(World* world, std::int32_t mode, std::int32_t dt)
{
    if (!world)
        return;
    if (mode == 2)
        world->DecreaseFlagTimers(dt);
    else if (mode == 3)
        world->m_modeRepeatTimer -= dt;
}

// ---- Level-script feedback.

namespace {

bool HintsAllowed()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return !settings || settings->hints;
}

} // namespace

void Hud::HighlightControl(std::int32_t entry, bool onlyWithHints)
{
    SetButtonState(entry, kButtonHighlighted);
    if (entry >= 0 && entry < kButtonEntries && (!onlyWithHints || HintsAllowed()))
        highlightEffects[entry] = true;
}

// The entry is shown again, its pulse stopped (scale 1, full opacity).
void Hud::UnhighlightControl(std::int32_t entry)
{
    if (entry < 0 || entry >= kButtonEntries)
        return;
    highlightEffects[entry] = false;
    SetButtonState(entry, kButtonShown);
}

// The value is the visibility the control is left with.
void Hud::ShowControlByName(const char* name, std::int32_t value)
{
    if (m_hudEngine && name)
        ShowHudControl(m_hudEngine->FindControl(name), value != 0);
}

void Hud::HideControlByName(const char* name, std::int32_t value)
{
    if (m_hudEngine && name)
        HideHudControl(m_hudEngine->FindControl(name), value != 0);
}

void Hud::EnterTurretMode()
{
    for (std::int32_t entry : {0, 3, 7, 5, 9, 10})
        HideControl(entry);
}

void Hud::ExitTurretMode()
{
    for (std::int32_t entry : {0, 7, 3, 5, 4, 9})
        ShowControl(entry);
}

void Hud::RefreshActionButtons()
{
    HideControl(0);
    HideControl(9);
    HideControlByName("active_gun_ammo", 0);
    crouchButtonAllowed ? ShowControl(3) : HideControl(3);
    grenadeButtonAvailable ? ShowControl(7) : HideControl(7);
}

void Hud::ShowSpecialButton(std::int32_t value) { specialButtonValue = value; }

void Hud::SetInfoPanelFlag(bool on) { infoPanelFlag = on; }
void Hud::SetInfoPanelMode(bool on) { infoPanelShown = on; }

void Hud::SetTargetName(GameObject* target)
{
    targetName = target;
    // The health-bar indicator shows the object's name.
    m_targetNameObject = target ? target->AsCharacter() : nullptr;
    m_targetNameShown = true;
    if (m_ctlHealthBarIndicator && target)
        CallControlClip(m_ctlHealthBarIndicator, "setTargetName", vantle::ASValue(target->GetName()));
}

void Hud::ClearTargetName()
{
    targetName = nullptr;
    targetNameText.clear();
}

void Hud::SetTargetNameText(const char* text)
{
    targetNameText = text ? text : "";
}

void Hud::SetScriptLayout(std::int32_t value)
{
    SetReticleMode(value);
    layout = m_reticleMode;
}

// Unblocking lets go of the movement the player was giving.
void Hud::SetInputBlocked(bool blocked)
{
    inputBlocked = blocked;
    if (!blocked && m_player)
        m_player->SetMoveInput(Vector3(0.0f, 0.0f, 0.0f));
}

// Both match-timer values.
void Hud::ClearMatchTimer()
{
    m_matchTimer = -1;
    matchTimer = -1;
}

void Hud::PauseMatchTimer(bool paused) { matchTimerPaused = paused; }

// The scripted top bar ("menu_ProgressBar"): its value shown, with or
// without its text; hidden again.
void Hud::ShowProgressBar(std::int32_t value)
{
    if (!m_progressBar)
        return;
    m_progressBar->SetValue(value);
    m_progressBar->Show(ProgressBar::kBar);
}

void Hud::HideProgressBar()
{
    if (m_progressBar)
        m_progressBar->Hide(ProgressBar::kBar | ProgressBar::kText);
}

void Hud::SetProgressBarMark(bool on) { progressBarMark = on; }

void Hud::ShowLabelledProgressBar(std::int32_t value)
{
    if (!m_progressBar)
        return;
    m_progressBar->SetValue(value);
    m_progressBar->Show(ProgressBar::kBar | ProgressBar::kText);
}

void Hud::ShowHint(std::int32_t stringId)
{
    if (m_menuHud)
        m_menuHud->ShowHint(stringId);
}

void Hud::HideHint()
{
    if (m_menuHud)
        m_menuHud->HideHint();
}

// The objective's text on the HUD movie's objective field, so that the
// screen shows the level's or the match's objective and never another's:
// through the hint state, which hides its objective for an empty text and
// shows it for another, its animation playing when the text changed.
void Hud::SetObjectiveText(std::int32_t stringId)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings ? strings->GetString(stringId) : "";
    if (!m_menuHud) {
        ShowObjectiveLine(text);
        return;
    }
    m_menuHud->SetTextIds(-1, stringId);
    if (*text == '\0')
        m_menuHud->HideObjective();
    else
        m_menuHud->ShowObjective();
}

void Hud::ShowObjectiveLine(const std::string& text)
{
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->SetClipHtmlText(kObjectiveTextPath, text.c_str(), vantle::CharacterHandle(), 0, m_hudMovieIndex);
}

void Hud::ShowTimedBanner()
{
    bannerFrame = kTimedBannerFrame;
    bannerTimeLeft = kTimedBannerMs;
}

// A line shows at once when no other is up, else waits its turn; closing
// the line up shows the next one waiting.
// A voice's line starts at the voice's length (ms); -1 starts it at 0.
void Hud::ShowDialogue(std::int32_t stringId, std::int32_t ms)
{
    dialogueLine = stringId;
    if (m_menuDialog && m_menuDialog->IsAttached())
        m_menuDialog->PlayLine(stringId, ms);
}

void Hud::CloseDialogue()
{
    dialogueLine = -1;
    CloseDialog();
    if (!dialogueQueue.empty()) {
        const std::int32_t next = dialogueQueue.front();
        dialogueQueue.erase(dialogueQueue.begin());
        ShowDialogue(next, -1);
    }
}

void Hud::QueueDialogue(std::int32_t stringId)
{
    if (dialogueLine == -1)
        ShowDialogue(stringId, -1);
    else
        dialogueQueue.push_back(stringId);
}

// The script's windows become the look's: each axis' half range (below 0
// none) and centre, returning into the window over the blend time given.
void Hud::ApplyViewLimits(std::int32_t yawBlendMs, std::int32_t pitchBlendMs)
{
    m_scriptLook.yawRange = yawHalfRange;
    m_scriptLook.yawBase = yawCentre;
    m_scriptLook.yawReturnTime = yawBlendMs;
    m_scriptLook.yawReturning = yawHalfRange >= 0.0f;
    m_scriptLook.pitchRange = pitchHalfRange;
    m_scriptLook.pitchBase = pitchCentre;
    m_scriptLook.pitchReturnTime = pitchBlendMs;
    m_scriptLook.pitchReturning = pitchHalfRange >= 0.0f;
}

// The controls of moving, looking and fighting.
void Hud::HideGameplayControls()
{
    for (const std::int32_t entry : {0, 1, 3, 4, 5, 6, 7, 9})
        HideControl(entry);
}

// The menus' pending requests are carried out at once (a step of no time).
void Hud::SettleMenus()
{
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->Update(0);
}

void Hud::RefreshDisplayNames()
{
    // The names of the current world's characters.
    if (m_menuDisplayName)
        m_menuDisplayName->Refresh(Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr);
}

// ---- Controls, lottery, hints and the level's flow.

void Hud::ReleaseSprintButton(bool /*option*/)
{
    m_sprintLatched = false;
    if (m_ctlSprint)
        m_ctlSprint->Release();
}

void Hud::SetControlOpacity(float /*opacity*/)
{
    if (HUDControl* screen = m_hudEngine ? m_hudEngine->GetTop() : nullptr)
        screen->ReapplyAlpha();
}

void Hud::SetControlsEnabled(bool on)
{
    controlsEnabled = on;
    if (!on)
        IgnoreCurrentTouches();
}

void Hud::ResetKillDisplay()
{
    if (m_menuMultiMessage)
        m_menuMultiMessage->Clear();
}

// A spin that came to nothing and a finished spin end the pending purchase;
// the lottery button shows what the player owns again.
void Hud::ShowLotteryFailure()
{
    lotteryDisplayItem = -1;
    lotteryPrize = -1;
    CloseLottery();
}

void Hud::ShowLotteryPrize(std::int32_t displayItem, std::int32_t prize)
{
    lotteryDisplayItem = displayItem;
    lotteryPrize = prize;
}

void Hud::CloseLottery()
{
    m_killstreakFlag = false;
    RefreshLotteryButton();
}

// The automatic turn's start, span and goal in degrees; the aim update
// turns the view by it.
void Hud::ShowTraversalHint(float angle, std::int32_t /*time*/, float direction, bool /*mark*/)
{
    constexpr float kDegreesPerRadian = 57.29578f;
    m_turnStartAngle = direction * kDegreesPerRadian;
    m_turnSpan = angle * kDegreesPerRadian;
    m_turnTargetAngle = m_turnStartAngle + m_turnSpan;
    m_turnDone = 0.0f;
}

void Hud::ShowSubtitle(std::int32_t id, float durationMs)
{
    subtitleId = id;
    subtitleTimeLeft = std::isfinite(durationMs) && durationMs > 0.0f
                           ? static_cast<std::int32_t>(std::min(durationMs, 3.6e6f))
                           : 0;
}

void Hud::ShowCheckpointNotice()
{
    if (m_menuCheckpoint)
        m_menuCheckpoint->OnShow();
    if (m_menuHud)
        m_menuHud->ShowCheckpointSaved();
}

void Hud::ShowCheckpointNotSavedNotice(const char* text)
{
    if (m_menuHud)
        m_menuHud->ShowCheckpointNotSaved(text);
}

void Hud::ResetForLevelStart()
{
    ClearDamageEffects();
    m_flashAlpha = 0.0f;
    flashOverlayAlpha = 0;
    ClearObjectMarkers();
    ClearLock();
}

void Hud::ResetForCheckpointReload()
{
    Reset();
    ClearInputFlags();
    ClearDamageEffects();
}

void Hud::ResetWeaponArea()
{
    ClearWeaponSlots();
    RefreshWeaponDisplay();
}

void Hud::RefreshWeaponDisplay()
{
    std::fill(std::begin(m_shownWeaponValues), std::end(m_shownWeaponValues), -1);
    std::fill(std::begin(m_shownRounds), std::end(m_shownRounds), -1);
    std::fill(std::begin(m_shownGrenadeValues), std::end(m_shownGrenadeValues), -1);
}

void Hud::SetPaused(bool pause, bool showMenu, bool flag)
{
    if (pause)
        Pause(true, flag, showMenu);
    else
        ResumeGame(true);
}

void Hud::SetupObjectiveLabels(std::int32_t first, std::int32_t second)
{
    objectiveLabels[0] = first;
    objectiveLabels[1] = second;
}

void Hud::ShowObjectiveHint()
{
    if (objectiveHintEnabled && m_menuHud)
        m_menuHud->ShowObjective();
}

void Hud::HideSkipAnimationMenu()
{
    if (m_menuSkipAnim)
        m_menuSkipAnim->OnHide();
}

void Hud::EndMission()
{
    HideGameplayControls();
    ClearMessages();
    ClearLock();
}

void Hud::SetDisplayNameFlag(std::int32_t flag)
{
    if (m_menuDisplayName)
        m_menuDisplayName->m_markersOnTurret = flag != 0;
}

void Hud::ResetForRestart()
{
    if (m_menuHud)
        m_menuHud->ResetCheckpointSaved();
    SetDisplayNameFlag(0);
    Reset();
    ClearInputFlags();
    ClearDamageEffects();
    RefreshWeaponDisplay();
}

void Hud::ResetForCheckpoint()
{
    if (MenuManager* menus = MenuManager::GetInstance())
        if (menus->GetMovie(m_hudMovieIndex))
            menus->PopState(m_hudMovieIndex, true);
    ClearTouchesAndFlags();
    ClearLock();
    m_aimTimer = 0;
    m_aimStepTimer = 0;
    m_aimTarget = nullptr;
}

void Hud::ClearTouchesAndFlags()
{
    if (TouchScreenBase* tracker = HUDControl::AppTouchScreen())
        tracker->ClearTouches();
    ClearInputFlags();
}

void Hud::RestoreAfterCheckpoint()
{
    ClearTouchesAndFlags();
    SetControlsEnabled(true);
}

void Hud::RefreshHint(bool flag)
{
    hintFlag = flag;
    if (m_menuHud)
        m_menuHud->HideHint();
}

void Hud::SetMatchOverMode(bool on)
{
    matchOverMode = on;
    if (on)
        HideGameplayControls();
    else
        ShowAllHideable();
}
