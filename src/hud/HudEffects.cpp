#include "hud/Hud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/HUDControlPureSWF.h"
#include "hud/HudInputSupport.h"
#include "hud/HudRandomIconsSWF.h"
#include "multiplayer/WorldSynchronizer.h"
#include "random/GameRandom.h"
#include "resources/StringTable.h"
#include "sound/SoundManager.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "menus/MenuMultiMessage.h"
#include "menus/AnswerValues.h"
#include "progression/MultiplayerManager.h"
#include "vantle/script/ASValue.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "records/ObjectivePure.h"
#include "world/World.h"

// The player's state on full-screen overlays: the damage overlay that deepens
// as health falls, the splatters that fade, the flash grenade's white-out
// with its muffled sound, the low-health alert; the objective labels put
// back at a level start or a checkpoint; the scripted top health bar; and the
// multiplayer intro banner.

namespace {

// Bit 1 of the player's object flags: its health value is live (without
// it the HUD shows full health).
constexpr std::uint32_t kHealthLiveFlag = 0x2;
// With this flag on the first-person arms the HUD skips its death fade.
constexpr std::uint32_t kArmsNoDeathFade = 0x40000;
// How long the overlay and the splatters take to clear after a death in a
// match, and a splatter's normal fade, in milliseconds.
constexpr std::int32_t kDeathFadeMs = 150;
constexpr float kSplatterFadeMs = 5000.0f;
// The overlay rises while dead and falls after, per millisecond; ten times
// faster after a death in a match.
constexpr float kDeadRise = 0.17f;
constexpr float kDeathFall = -1.7f;
// The low-health alert shows below this percentage of health.
constexpr float kLowHealthPercent = 35.0f;
constexpr std::int32_t kLowHealthString = 150;
constexpr std::int32_t kAlertLowHealth = 2;

// The flash grenade's ringing, faded out over 3.5 s once the white-out ends.
constexpr std::int32_t kFlashRingSound = 905;
constexpr std::int32_t kFlashRingFadeMs = 3500;
constexpr float kFlashFallPerFactor = 10.0f;
constexpr float kFlashAlphaToLevel = 0.0019607844f;
constexpr float kBlindedLevel = 0.5f;
constexpr float kBlindedLevelPerMs = 0.000125f;

// The match intro while the synchroniser waits for players.
constexpr std::int32_t kWaitingHint = 0x20065;
constexpr std::int32_t kWaitingObjective = 0x20064;

const char* const kProgressBarState = "menu_ProgressBar";
constexpr std::int32_t kEveryMovie = -2;

} // namespace

vantle::CharacterHandle Hud::ObjectiveLabel(std::int32_t i, const char* child) const
{
    if (!m_menuObjectives)
        return {};
    const std::string path = std::string(m_menuObjectives->GetName()) + ".labels" + std::to_string(i) + (child ? child : "");
    return MenuManager::GetInstance()->FindClip(-1, path);
}

std::int32_t Hud::CompletesLabelOf(const Structs::ObjectivePure& descriptor) { return descriptor.subTextId; }

void Hud::SetAlertText(const char* text)
{
    const auto* swf = dynamic_cast<const HUDControlSWF*>(m_ctlAlertMessage);
    const Structs::HUDControlPureSWF* record = swf ? swf->GetRecord() : nullptr;
    if (record && record->clipPath)
        if (MenuManager* menus = MenuManager::GetInstance())
            menus->SetClipHtmlText((std::string(record->clipPath) + ".text").c_str(), text, vantle::CharacterHandle(), 0,
                                    m_hudMovieIndex);
}

void Hud::UpdateHealthEffects(std::int32_t dt)
{
    Character* player = m_player;
    if (!player)
        return;
    const float maxHealth = player->GetMaxHealth(false);
    const float h = (player->m_flags & kHealthLiveFlag) ? player->health : maxHealth;
    const bool match = hudinput::IsMultiplayerMatch();

    float r = 0.0f;
    bool dead = false;
    bool fadingAfterDeath = false;
    if (match && h == 0.0f) {
        const FPArms* arms = player->fpArms;
        if (arms && !(arms->m_flags & kArmsNoDeathFade)) {
            const std::int32_t t = m_healthEffect3;
            m_healthEffect3 = std::min(t + dt, kDeathFadeMs);
            r = static_cast<float>(t) / kDeathFadeMs;
            m_healthEffect1 = (1.0f - r) * 255.0f;
            fadingAfterDeath = true;
        } else {
            m_healthEffect1 = 255.0f;
            dead = true;
        }
    } else {
        // The count is the time since this death: a later death in the
        // same match fades again.
        if (h > 0.0f)
            m_healthEffect3 = 0;
        // A character without a maximum health counts as unhurt, so no
        // ratio that is not a number reaches the overlay's alpha.
        r = maxHealth > 0.0f ? h / maxHealth : 1.0f;
        m_healthEffect1 = (1.0f - r) * 255.0f;
        dead = h <= 0.0f;
    }

    if (dead) {
        m_healthEffect2 = std::min(m_healthEffect2 + static_cast<float>(dt) * kDeadRise, 255.0f);
    } else if (m_healthEffect2 > 0.0f) {
        m_healthEffect2 += static_cast<float>(dt) * (fadingAfterDeath ? kDeathFall : -kDeadRise);
        if (m_healthEffect2 <= 0.0f) {
            m_healthEffect2 = 0.0f;
            const auto* overlay = dynamic_cast<const HudRandomIconsSWF*>(m_ctlDamageOverlay1);
            const std::int32_t stages = overlay && overlay->GetRecord() ? overlay->GetRecord()->stageCount : 0;
            // Without stages the overlay keeps stage 0.
            m_damageOverlayState = stages > 0 ? static_cast<std::int32_t>(
                                                    static_cast<std::uint32_t>(GameRandom::Next()) %
                                                    static_cast<std::uint32_t>(stages))
                                              : 0;
        }
    }

    if (m_ctlDamageOverlay1)
        m_ctlDamageOverlay1->SetAlpha(static_cast<std::int32_t>(m_healthEffect1));
    if (m_ctlDamageOverlay2)
        m_ctlDamageOverlay2->SetVisible(false);

    if (World* world = player->m_world) {
        const float strength = std::max(0.0f, (m_healthEffect1 - 127.5f) / 255.0f);
        world->m_lowHealthStrength = std::isnan(strength) ? 0.0f : strength;
    }

    const float percent = r * 100.0f;
    if (percent > 0.0f && percent < kLowHealthPercent && (m_alertState == 0 || m_alertState == 1)) {
        const GameSettings* settings = GameSettings::GetInstance();
        if (settings && (settings->hints || settings->currentDifficulty == 0)) {
            m_alertState = kAlertLowHealth;
            if (m_ctlAlertMessage) {
                m_ctlAlertMessage->SetVisible(true);
                SetAlertText(hudinput::StringText(kLowHealthString));
                CallControlClip(m_ctlAlertMessage, "setAnim", vantle::ASValue("show"));
            }
        }
    } else if ((percent >= kLowHealthPercent || percent <= 0.0f) && m_alertState == kAlertLowHealth) {
        m_alertState = 0;
        if (m_ctlAlertMessage) {
            CallControlClip(m_ctlAlertMessage, "setAnim", vantle::ASValue("hide"));
            m_ctlAlertMessage->SetVisible(false);
        }
    }

    // The sound stays muffled while the player is dead; a match has no
    // muffling.
    if (!match)
        if (SoundManager* sounds = SoundManager::s_instance)
            sounds->EnableEffect(h <= 0.0f);

    const float rate =
        static_cast<float>(dt) / (fadingAfterDeath ? static_cast<float>(kDeathFadeMs) : kSplatterFadeMs) * -255.0f;
    for (HUDControl* splatter : m_ctlDamageSplatter) {
        if (!splatter)
            continue;
        if (splatter->GetAlpha() > 0) {
            splatter->SetAlpha(static_cast<std::int32_t>(static_cast<float>(splatter->GetAlpha()) + rate));
        } else {
            if (splatter->GetClipState() != -1)
                splatter->SetClipState(-1, 0);
            splatter->SetAlpha(0);
        }
    }
}

void Hud::UpdateFlashEffect(std::int32_t dt)
{
    const std::int32_t flashTime = m_player ? m_player->flashTime : 0;
    SoundManager* sounds = SoundManager::s_instance;
    if (flashTime < 1) {
        if (m_flashAlpha > 0.0f) {
            m_flashAlpha -= m_aimState.frameFactor * kFlashFallPerFactor;
            if (m_flashAlpha < 0.0f) {
                m_flashAlpha = 0.0f;
                if (sounds)
                    sounds->StopSound(kFlashRingSound, kFlashRingFadeMs);
            }
        }
        if (sounds)
            sounds->SetEffectLevel(m_flashAlpha * kFlashAlphaToLevel);
    } else if (sounds) {
        sounds->SetEffectLevel(kBlindedLevel + static_cast<float>(flashTime) * kBlindedLevelPerMs);
    }
    if (m_ctlFlashOverlay)
        m_ctlFlashOverlay->SetAlpha(static_cast<std::int32_t>(m_flashAlpha));
    UpdateHealthEffects(dt);
}

void Hud::ResetObjectiveLabels()
{
    for (std::int32_t i = 1; i <= m_objectiveEntryCount; ++i) {
        vantle::CharacterHandle label = ObjectiveLabel(i, "");
        if (!label.isValid())
            break;
        label.setVisible(false);
        ObjectiveLabel(i, ".Obj").gotoAndStop("incomplete");
    }
}

void Hud::RestoreObjectiveLabels(std::int32_t n)
{
    ResetObjectiveLabels();
    const Gameplay* gameplay = Gameplay::s_instance;
    ObjectiveEngine* objectives = gameplay ? gameplay->m_objectiveEngine : nullptr;
    if (!objectives)
        return;
    // n comes from a saved checkpoint: the walk ends with the objective list.
    for (std::int32_t k = 0; k < n; ++k) {
        const Objective* objective = objectives->GetObjective(k);
        if (!objective)
            break;
        const Structs::ObjectivePure* descriptor = objective->GetRecord();
        if (!descriptor)
            continue;
        const std::int32_t completes = CompletesLabelOf(*descriptor);
        for (std::int32_t j = 1; j <= m_objectiveEntryCount; ++j) {
            vantle::CharacterHandle label = ObjectiveLabel(j, "");
            if (!label.isValid())
                continue;
            const std::int32_t entry = m_objectiveEntries[static_cast<std::size_t>(j - 1)];
            if (entry == descriptor->labelId)
                label.setVisible(true);
            if (completes != -1 && entry == completes)
                ObjectiveLabel(j, ".Obj").gotoAndStop("complete");
        }
    }
}

void Hud::StartTopHealthBar(std::int32_t total)
{
    ShowTopHealthBar(true);
    if (m_progressBar)
        m_progressBar->Start(total, 0, false);
}

void Hud::SetTopHealthBarText(std::int32_t stringId)
{
    MenuManager* menus = MenuManager::GetInstance();
    const MenuBase* bar = menus ? menus->FindState(kProgressBarState, kEveryMovie) : nullptr;
    if (!bar)
        return;
    const char* text = hudinput::StringText(stringId);
    for (const char* path : {".topHealthBar.Text.lbl", ".topHealthBar.Text.lbl_shadow"})
        menus->FindClip(m_hudMovieIndex, std::string(bar->GetName()) + path).setText(vantle::String(text != nullptr ? text : ""));
}

void Hud::ShowTopHealthBar(bool show)
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuBase* bar = menus ? menus->FindState(kProgressBarState, kEveryMovie) : nullptr;
    if (bar)
        show ? bar->OnShow() : bar->OnHide();
    if (m_progressBar)
        show ? m_progressBar->Show(ProgressBar::kBar | ProgressBar::kText)
             : m_progressBar->Hide(ProgressBar::kBar | ProgressBar::kText);
    if (bar)
        menus->FindClip(m_hudMovieIndex, std::string(bar->GetName()) + ".topHealthBar.lbl_shadow").setVisible(show);
}

void Hud::StartMatchIntro()
{
    if (m_ctlDamageOverlay1)
        m_ctlDamageOverlay1->SetVisible(true);
    if (m_ctlDamageOverlay2)
        m_ctlDamageOverlay2->SetVisible(false);
    m_healthEffect1 = 0.0f;
    m_healthEffect2 = 0.0f;

    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    if (sync && sync->IsMatchOver() && !sync->IsMatchEnded())
        return;
    if (sync && sync->IsWaitingForPlayers()) {
        ShowHint(kWaitingHint);
        m_waitingHintShown = true;
        SetObjectiveText(kWaitingObjective);
        return;
    }
    // Play begins: the wait's hint would stay up beside the running clock.
    if (m_waitingHintShown) {
        HideHint();
        m_waitingHintShown = false;
    }
    const GameSettings* settings = GameSettings::GetInstance();
    const Structs::MPGameMode* mode = settings ? settings->GetCurrentGameMode() : nullptr;
    if (!mode)
        return;
    const bool firstTeam = !m_player || m_player->GetTeam() == 0;
    ShowMatchIntro(firstTeam ? mode->objectiveTextTeam0 : mode->objectiveTextOther);
}

void Hud::ShowMatchIntro(std::int32_t stringId)
{
    // The mode's goal for the player's side is the match's objective.
    SetObjectiveText(stringId);
    if (m_menuMultiMessage) {
        const WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
        const GameSettings* settings = GameSettings::GetInstance();
        const Structs::MPGameMode* mode = settings ? settings->GetCurrentGameMode() : nullptr;
        // The mode's name (undefined without a mode), the side, the goal.
        vantle::ASValue arguments[3];
        if (sync && sync->IsWaitingForPlayers())
            arguments[0] = menuanswer::Text("WarmUp");
        else if (mode)
            arguments[0] = menuanswer::Text(hudinput::StringText(mode->name));
        arguments[1] = menuanswer::Number(m_player ? m_player->GetTeam() : 0);
        arguments[2] = menuanswer::Text(hudinput::StringText(stringId));
        MenuManager::GetInstance()
            ->FindClip(m_hudMovieIndex, m_menuMultiMessage->GetName())
            .invokeMethod(vantle::String("introGameModeAndTeam"), arguments, 3);
    }
    if (Gameplay* gameplay = Gameplay::s_instance)
        gameplay->PlayGameModeIntro();
}
