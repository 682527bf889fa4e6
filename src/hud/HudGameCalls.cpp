#include "hud/Hud.h"

#include "characters/Character.h"
#include "hud/HUDEngine.h"
#include "objects/GameObject.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "standin/MenuBase.h"
#include "standin/MenuManager.h"
#include "vantle/script/ASValue.h"
#include "world/World.h"
#include "zanith/scene/ISceneNode.h"

bool Hud::s_playerInCutscene = false;

void Hud::CloseLoadingScreen() { MenuManager::GetInstance()->CloseLoadingMovie(); }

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
    CallLog::Record("Hud::ShowPromptAtNode " + std::string(node ? node->getName() : "(null)") + " icon " +
                    std::to_string(icon));
    StartPrompt(world);
}

void Hud::ShowPromptAt(World* world, std::int32_t x, std::int32_t y, std::int32_t icon)
{
    CallLog::Record("Hud::ShowPromptAt " + std::to_string(x) + " " + std::to_string(y) + " icon " +
                    std::to_string(icon));
    StartPrompt(world);
}

void Hud::EndPrompt(World* world)
{
    if (!world || !world->m_promptActive) {
        CallLog::Record("Hud::EndPrompt");
        return;
    }
    // The World plays the result's sound first (an unanswered prompt has
    // failed by then).
    world->PlayResultSound();
    CallLog::Record(std::string("Hud::EndPrompt ") + (world->m_promptResult != 0 ? "Success" : "Fail"));
}

// ---- Game modes.

void Hud::ShowPlayerMessage(std::int32_t queue, std::int32_t textId, std::int32_t soundId)
{
    CallLog::Record("Hud::ShowPlayerMessage " + std::to_string(queue) + " " + std::to_string(textId) + " " +
                    std::to_string(soundId));
    playerMessages.push_back({queue, textId, soundId});
}

namespace {

void StartBar(const char* name, ProgressBar& bar, std::int32_t& text, std::int32_t ms, std::int32_t textId)
{
    CallLog::Record(std::string("Hud::Start") + name + " " + std::to_string(ms) + " " + std::to_string(textId));
    bar.Start(ms, 0, false);
    text = textId;
}

void ResetBar(const char* name, ProgressBar& bar, std::int32_t& text)
{
    CallLog::Record(std::string("Hud::Reset") + name);
    bar.Reset();
    text = -1;
}

} // namespace

void Hud::StartActionBar(std::int32_t ms, std::int32_t textId)
{
    StartBar("ActionBar", actionBar, actionBarText, ms, textId);
}

void Hud::ResetActionBar() { ResetBar("ActionBar", actionBar, actionBarText); }

void Hud::StartCountdownBar(std::int32_t ms, std::int32_t textId)
{
    StartBar("CountdownBar", countdownBar, countdownBarText, ms, textId);
}

void Hud::ResetCountdownBar() { ResetBar("CountdownBar", countdownBar, countdownBarText); }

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

void RecordValue(const char* call, std::int64_t value)
{
    CallLog::Record(std::string(call) + " " + std::to_string(value));
}

void RecordFlag(const char* call, bool on) { CallLog::Record(std::string(call) + (on ? " true" : " false")); }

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

void Hud::UnhighlightControl(std::int32_t entry)
{
    CallLog::Record("Hud::UnhighlightControl " + std::to_string(entry));
    if (entry >= 0 && entry < kButtonEntries) {
        buttonStates[entry] = kButtonShown;
        highlightEffects[entry] = false;
    }
}

// The value is the visibility the control is left with.
void Hud::ShowControlByName(const char* name, std::int32_t value)
{
    CallLog::Record(std::string("Hud::ShowControlByName ") + (name ? name : "(null)") + " " + std::to_string(value));
    if (m_hudEngine && name)
        ShowHudControl(m_hudEngine->FindControl(name), value != 0);
}

void Hud::HideControlByName(const char* name, std::int32_t value)
{
    CallLog::Record(std::string("Hud::HideControlByName ") + (name ? name : "(null)") + " " + std::to_string(value));
    if (m_hudEngine && name)
        HideHudControl(m_hudEngine->FindControl(name), value != 0);
}

void Hud::EnterTurretMode()
{
    CallLog::Record("Hud::EnterTurretMode");
    for (std::int32_t entry : {0, 3, 7, 5, 9, 10})
        HideControl(entry);
}

void Hud::ExitTurretMode()
{
    CallLog::Record("Hud::ExitTurretMode");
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
    CallLog::Record("Hud::RefreshActionButtons");
}

void Hud::ShowSpecialButton(std::int32_t value)
{
    RecordValue("Hud::ShowSpecialButton", value);
    specialButtonValue = value;
}

void Hud::SetInfoPanelFlag(bool on) { RecordFlag("Hud::SetInfoPanelFlag", on); }
void Hud::SetInfoPanelMode(bool on) { RecordFlag("Hud::SetInfoPanelMode", on); }

void Hud::SetTargetName(GameObject* target)
{
    CallLog::Record("Hud::SetTargetName");
    targetName = target;
    // The health-bar indicator shows the object's name.
    m_targetNameObject = dynamic_cast<Character*>(target);
    m_targetNameShown = true;
    if (m_ctlHealthBarIndicator && target)
        CallControlClip(m_ctlHealthBarIndicator, "setTargetName", vantle::ASValue(target->GetName()));
}

void Hud::ClearTargetName()
{
    CallLog::Record("Hud::ClearTargetName");
    targetName = nullptr;
    targetNameText.clear();
}

void Hud::SetTargetNameText(const char* text)
{
    targetNameText = text ? text : "";
    CallLog::Record("Hud::SetTargetNameText " + targetNameText);
}

void Hud::SetScriptLayout(std::int32_t value)
{
    SetReticleMode(value);
    layout = m_reticleMode;
    RecordValue("Hud::SetScriptLayout", value);
}

void Hud::SetInputBlocked(bool blocked)
{
    RecordFlag("Hud::SetInputBlocked", blocked);
    inputBlocked = blocked;
}

void Hud::ClearMatchTimer()
{
    CallLog::Record("Hud::ClearMatchTimer");
    m_matchTimer = -1;
}

void Hud::PauseMatchTimer(bool paused)
{
    RecordFlag("Hud::PauseMatchTimer", paused);
    matchTimerPaused = paused;
}

void Hud::ShowProgressBar(std::int32_t value) { RecordValue("Hud::ShowProgressBar", value); }
void Hud::HideProgressBar() { CallLog::Record("Hud::HideProgressBar"); }
void Hud::SetProgressBarMark(bool on) { RecordFlag("Hud::SetProgressBarMark", on); }
void Hud::ShowLabelledProgressBar(std::int32_t value) { RecordValue("Hud::ShowLabelledProgressBar", value); }

void Hud::ShowHint(std::int32_t stringId)
{
    RecordValue("Hud::ShowHint", stringId);
    if (m_menuHud)
        m_menuHud->ShowHint(stringId);
}
void Hud::HideHint() { CallLog::Record("Hud::HideHint"); }
void Hud::SetObjectiveText(std::int32_t stringId)
{
    RecordValue("Hud::SetObjectiveText", stringId);
    if (m_menuHud)
        m_menuHud->SetObjectiveText(stringId);
}
void Hud::ShowTimedBanner() { CallLog::Record("Hud::ShowTimedBanner 6 10000"); }

void Hud::ShowDialogue(std::int32_t stringId, std::int32_t ms)
{
    CallLog::Record("Hud::ShowDialogue " + std::to_string(stringId) + " " + std::to_string(ms));
}

void Hud::CloseDialogue() { CallLog::Record("Hud::CloseDialogue"); }
void Hud::QueueDialogue(std::int32_t stringId) { RecordValue("Hud::QueueDialogue", stringId); }

void Hud::ApplyViewLimits(std::int32_t yawBlendMs, std::int32_t pitchBlendMs)
{
    CallLog::Record("Hud::ApplyViewLimits " + std::to_string(yawBlendMs) + " " + std::to_string(pitchBlendMs));
}

void Hud::HideGameplayControls() { CallLog::Record("Hud::HideGameplayControls"); }
void Hud::SettleMenus() { CallLog::Record("Hud::SettleMenus"); }
void Hud::RefreshDisplayNames()
{
    CallLog::Record("Hud::RefreshDisplayNames");
    // The names of the current world's characters.
    if (m_menuDisplayName)
        m_menuDisplayName->SetupNames(Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr);
}

void Hud::ShowGameEventMessage(GameObject* character, std::int32_t messageId, std::int32_t points)
{
    CallLog::Record("Hud::ShowGameEventMessage " + std::string(character ? character->GetName() : "(null)") + " " +
                    std::to_string(messageId) + " " + std::to_string(points));
}
