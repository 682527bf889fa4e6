/*
 * Shows, hides, dims and relabels on-screen controls as the weapons, the offered actions, the
 * match and the player's situation change. Controls come from cached pointers or from a name
 * lookup in the HUD engine, and either may yield null when there is no such control. The hideable
 * table is used in two halves: the first kHideableCount entries hold the controls, and the entries
 * after them keep which were active while gunship mode is on. The vehicle, turret and on-foot
 * layouts each end by taking down the gunship layout, so they can follow one another in any order.
 * The refresh methods work out their buttons afresh from the player, profile and match, and are
 * meant to be called repeatedly.
 */
#include "hud/Hud.h"

#include <cstdio>

#include "characters/Character.h"
#include "hud/DraggableSWF.h"
#include "hud/HUDControl.h"
#include "hud/HUDControlBase.h"
#include "hud/HUDControlSWF.h"
#include "hud/HUDEngine.h"
#include "hud/HudInputSupport.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/MultiplayerGameSettings.h"
#include "multiplayer/MultiplayerPlayerStats.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "profile/PerkMP.h"
#include "profile/PlayerProfileBase.h"
#include "vantle/script/ASValue.h"
#include "world/World.h"

// The HUD's buttons and control sets: the hideable table, the weapon and
// action buttons, the small widgets (perk, killchain and lottery buttons,
// turret heat, airstrike selector, credits counter, military shop) and the
// control sets of the gunship,
// vehicles, turrets and walking. Indices from level data outside their
// tables are ignored.

namespace {

// Bounds the slot in WeaponButton, which gives the control names Weapon0, Weapon1 and Weapon2.
constexpr std::int32_t kWeaponSlots = 3;
// OfferAction tests slots 0 and 1 by hand, so a larger count needs a change there as well.
constexpr std::int32_t kActionSlots = 2;
// Weapon icons from 25 up are shown but cannot be picked.
constexpr std::int32_t kFirstUntouchableIcon = 25;
// Weapon icons share this height; callers choose x alone.
constexpr float kWeaponSlotY = 220.0f;
// The credits timer starts here and the fade begins at kCreditsFadeStartMs, so an unchanged value
// stays up for 3000 - 1000 = 2000 ms.
constexpr std::int32_t kCreditsShowMs = 3000;
constexpr std::int32_t kCreditsFadeStartMs = 1000;
constexpr std::int32_t kCreditsFadeSpeed = 255;
constexpr std::int32_t kAirstrikeSelectorMs = 10000;
constexpr std::int32_t kAirstrikeSelectorState = 6;
// The perk button shows the icon of this perk of the multiplayer table.
constexpr std::int32_t kPerkButtonIconPerk = 19;
// While the player lives in a match the perk button is dimmed and cannot be
// touched.
constexpr std::int32_t kPerkLivingAlpha = 128;
// On the scale where 255 is opaque, 78 is about 31 percent.
constexpr std::int32_t kKillchainUnavailableAlpha = 78;
// The lottery button's frame when the profile owns no lottery killchain, and
// its alpha while it cannot be used.
constexpr std::int32_t kHudButtonsNoLotteryKillchainFrame = 100;
constexpr std::int32_t kLotteryUnavailableAlpha = 63;

// Accepts the first half of the hideable table only; the saved gunship states behind it are not
// valid entries for callers.
bool IsEntry(std::int32_t entry) { return entry >= 0 && entry < Hud::kHideableCount; }

} // namespace

// A missing control is allowed: dynamic_cast of a null pointer gives null, as it does for a
// control that is not a HUDControlSWF, and the call is then dropped silently.
void Hud::CallControlClip(HUDControl* control, const char* method, const vantle::ASValue& argument)
{
    if (const auto* swf = dynamic_cast<const HUDControlSWF*>(control)) {
        vantle::CharacterHandle clip = swf->GetClip();
        clip.invokeMethod(vantle::String(method), &argument, 1);
    }
}

// ---- Generic control operations.

void Hud::DisappearHudControl(HUDControl* control)
{
    // Must come first: DisappearControlByName passes on a failed lookup as null, and the
    // descriptor is read next.
    if (!control)
        return;
    // A control whose descriptor asks for animation is told to disappear by itself; one without a
    // descriptor, or without that setting, is hidden directly.
    if (control->GetDescriptor() && control->GetDescriptor()->animatedShowHide)
        control->RequestDisappear(true);
    else
        HideHudControl(control, false);
}

namespace {

// Gives null for a missing engine, a null name or an unknown control, so that the by-name methods
// need a single test.
HUDControl* HudButtonsFindNamed(HUDEngine* engine, const char* name)
{
    return engine && name ? engine->FindControl(name) : nullptr;
}

} // namespace

void Hud::DisappearControlByName(const char* name)
{
    DisappearHudControl(HudButtonsFindNamed(m_hudEngine.get(), name));
}

void Hud::PulseControlByName(const char* name, bool onlyWithOption)
{
    if (HUDControl* control = HudButtonsFindNamed(m_hudEngine.get(), name))
        control->StartPulse(0, onlyWithOption);
}

void Hud::StopPulseByName(const char* name)
{
    if (HUDControl* control = HudButtonsFindNamed(m_hudEngine.get(), name))
        control->StopPulse();
}

// ---- The hideable table.

void Hud::StopPulse(std::int32_t entry)
{
    if (!IsEntry(entry))
        return;
    // The state and highlight are reset even when the entry has no control, so the table does not
    // go on describing a pulse.
    buttonStates[entry] = kButtonShown;
    highlightEffects[entry] = false;
    if (HUDControl* control = m_hideable[entry].control)
        control->StopPulse();
}

void Hud::HideAllHideable()
{
    m_hideableShown = false;
    for (std::int32_t i = 0; i < kHideableCount; ++i)
        HideControl(i);
}

void Hud::ShowAllHideable()
{
    m_hideableShown = true;
    for (std::int32_t i = 0; i < kHideableCount; ++i)
        ShowControl(i);
}

// Marks the controls listed here and no others: the action buttons and the named weapon buttons
// are not among them, and a new control takes part only once it is added.
void Hud::IgnoreCurrentTouches()
{
    for (HUDControl* control :
         {m_ctlWeaponSelector, m_ctlGrenadeSelector, m_ctlClickableObject, m_ctlClickableQte, m_ctlDraggableQte,
          m_ctlMoveStick, m_ctlFire, m_ctlCameraStick, m_ctlCameraStick2, m_ctlCameraStick3, m_ctlCrouch, m_ctlSprint,
          m_ctlGrenadeThrowback, m_ctlExitTurret, m_ctlAirstrikeSelector, m_ctlIronSight, m_ctlKillchain1,
          m_ctlKillchain2, m_ctlKillchain3, m_ctlPerk})
        if (control)
            control->m_ignoreTouch = true;
}

void Hud::SetButtonsVisible(bool visible)
{
    // Recorded before the control is looked at, so the wish is kept even when there is no active
    // fire button to apply it to.
    fireButtonVisible = visible;
    // The fire button's clip is set directly, leaving the control's own
    // flag; it is drawn only where the on-screen controls are.
    if (const auto* fire = dynamic_cast<const HUDControlSWF*>(m_ctlFire); fire && fire->m_active) {
        vantle::CharacterHandle clip = fire->GetClip();
        clip.setVisible(visible && fire->ShowsOnThisScreen());
    }
    // Inactive controls are passed over, so making the buttons visible does not bring up one that
    // is not in use.
    for (HUDControl* control : {m_ctlIronSight, m_ctlSprint, m_ctlCrouch})
        if (control && control->m_active)
            control->SetVisible(visible);
}

void Hud::SetCrouchButtonFrame(std::int32_t frame)
{
    if (m_ctlCrouch)
        m_ctlCrouch->SetFrame(frame);
}

// Without a sprint control nothing is latched, which agrees with IsSprintLatched: it answers false
// when the control is missing, whatever the flag says.
void Hud::LatchSprint()
{
    if (!m_ctlSprint)
        return;
    m_sprintLatched = true;
    m_ctlSprint->m_ignoreTouch = true;
}

bool Hud::IsSprintLatched() const { return m_ctlSprint && m_sprintLatched; }

// ---- Weapon buttons.

namespace {

// The range check also protects the callers' arrays: they index m_weaponSlotIds and m_weaponSlotX
// with the same slot, and only after a control was returned.
HUDControl* WeaponButton(HUDEngine* engine, std::int32_t slot)
{
    if (!engine || slot < 0 || slot >= kWeaponSlots)
        return nullptr;
    // The longest name, "Weapon2", takes 8 bytes with its terminator.
    char name[16];
    std::snprintf(name, sizeof(name), "Weapon%i", static_cast<int>(slot));
    return engine->FindControl(name);
}

// The control must not be null. Icon 24 can still be touched, icon 25 cannot.
void PlaceWeaponIcon(HUDControl* control, std::int32_t weaponIcon, std::int32_t x)
{
    control->SetTouchable(weaponIcon < kFirstUntouchableIcon);
    control->SetClipState(weaponIcon, 0);
    control->SetPosition(HUDControl::Vector(static_cast<float>(x), kWeaponSlotY));
}

} // namespace

void Hud::ClearWeaponSlots()
{
    for (std::int32_t slot = 0; slot < kWeaponSlots; ++slot) {
        if (HUDControl* control = WeaponButton(m_hudEngine.get(), slot)) {
            control->Release();
            control->SetTouchable(false);
            control->SetVisible(false);
            // The id is forgotten only together with an existing control; m_weaponSlotX keeps its
            // last value.
            m_weaponSlotIds[slot] = -1;
        }
    }
}

// Changes the icon and place of a button without activating it or recording anything:
// m_weaponSlotIds and m_weaponSlotX still describe the last ShowWeaponSlot.
void Hud::SetWeaponSlot(std::int32_t weaponIcon, std::int32_t slot, std::int32_t x)
{
    if (HUDControl* control = WeaponButton(m_hudEngine.get(), slot))
        PlaceWeaponIcon(control, weaponIcon, x);
}

void Hud::ShowWeaponSlot(std::int32_t weaponIcon, std::int32_t slot, std::int32_t x)
{
    HUDControl* control = WeaponButton(m_hudEngine.get(), slot);
    if (!control)
        return;
    control->Activate();
    control->SetVisible(true);
    // Placed after the activation, so that the icon's own touch rule has the last word.
    PlaceWeaponIcon(control, weaponIcon, x);
    m_weaponSlotIds[slot] = weaponIcon;
    m_weaponSlotX[slot] = x;
}

// ---- Action buttons.

void Hud::ClearActionButtons()
{
    for (std::int32_t i = 0; i < kActionSlots; ++i) {
        if (HUDControl* control = m_ctlAction[i]) {
            control->Release();
            control->SetTouchable(false);
            control->SetVisible(false);
        }
        // Cleared even when the slot has no control, so no action id outlives the call.
        m_actionButtons[i] = -1;
    }
}

// With i = -1 the action takes the first slot that is not busy: if slot 0 is active and slot 1 is
// idle, it goes to slot 1, and if both are active the offer is refused. A slot named explicitly is
// not tested, so the action shown there is replaced.
bool Hud::OfferAction(std::int32_t actionId, std::int32_t i)
{
    // A slot without a control counts as free.
    const auto busy = [this](std::int32_t k) { return m_ctlAction[k] && m_ctlAction[k]->m_active; };
    if (i == -1) {
        if (!busy(0))
            i = 0;
        else if (!busy(1))
            i = 1;
        else
            return false;
    } else if (i < 0 || i >= kActionSlots) {
        return false;
    }
    ShowActionButton(actionId, i);
    return true;
}

// Unlike ClearActionButtons, which takes the buttons away at once, this lets the button play out
// its disappearance.
void Hud::WithdrawAction(std::int32_t i)
{
    if (i < 0 || i >= kActionSlots)
        return;
    if (HUDControl* control = m_ctlAction[i]) {
        control->RequestDisappear(true);
        // Touch goes off at once, so that a button on its way out cannot still be pressed for an
        // action already withdrawn.
        control->SetTouchable(false);
    }
    m_actionButtons[i] = -1;
}

// ---- Widgets.

void Hud::ShowPerkButton(std::int32_t perkId)
{
    // The perkId argument does not choose the icon, which comes from one fixed table entry; it is
    // only remembered in m_perkShown, with or without a control.
    if (m_ctlPerk) {
        ShowHudControl(m_ctlPerk, true);
        if (const Structs::MPPerk* perk = MultiplayerManager::GetPerks().GetPerk(kPerkButtonIconPerk))
            m_ctlPerk->SetFrame(perk->iconNumber);
        if (hudinput::IsMultiplayerMatch()) {
            // No player counts as not alive, which leaves the button opaque and touchable.
            const bool alive = m_player && m_player->health > 0.0f;
            m_ctlPerk->SetAlpha(alive ? kPerkLivingAlpha : 255);
            m_ctlPerk->SetTouchable(!alive);
        }
    }
    m_perkShown = perkId;
}

void Hud::RefreshKillchainButtons()
{
    // The armoury's current preset is only fetched (which settles its index).
    if (PlayerProfileBase* profile = hudinput::CurrentProfile())
        profile->GetMultiplayerGameSettings()->GetPreset(-1);

    // A slot for which the player owns no streak keeps frame -1 and stays unavailable, so its
    // button comes out dimmed and untouchable.
    std::int32_t frames[3] = {-1, -1, -1};
    bool available[3] = {};
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    // Null when there is no match synchronizer, statistics or player. Icons are then still chosen
    // from what the player owns, but no slot is available.
    const MultiplayerPlayerStats* stats =
        sync && sync->m_stats && m_player ? sync->m_stats->GetPlayerStats(m_player) : nullptr;
    // Indexed by the same k as the kill streak table. Without a player it is null and the loop
    // does not run.
    const std::uint8_t* owned = m_player ? m_player->killStreaksEnabled : nullptr;
    for (std::int32_t k = 0; owned && k < MultiplayerManager::GetKillStreaks().GetKillStreakCount(); ++k) {
        const Structs::MPKillStreak* record =
            owned[k] ? MultiplayerManager::GetKillStreaks().GetKillStreak(k) : nullptr;
        // The slot comes from the multiplayer data: one outside the three
        // buttons shows nowhere.
        if (!record || record->category < 0 || record->category > 2)
            continue;
        const auto slot = static_cast<std::size_t>(record->category);
        // When two owned streaks share a category, the one with the higher index gives the icon,
        // while support left for either makes the slot available.
        frames[slot] = record->iconNumber;
        if (stats && stats->GetCurrentMilitarySupportCount(k) > 0)
            available[slot] = true;
    }
    // SetAc130Mode has released these buttons; going on would activate them again in the middle of
    // gunship mode.
    if (m_ac130Mode)
        return;
    const bool noSupport = !MultiplayerMatchSettings::HasMilitarySupport(hudinput::MatchGameMode());
    HUDControl* buttons[3] = {m_ctlKillchain1, m_ctlKillchain2, m_ctlKillchain3};
    for (std::size_t slot = 0; slot < 3; ++slot) {
        HUDControl* button = buttons[slot];
        if (!button)
            continue;
        // In a mode without military support an active button is asked to go; one already inactive
        // is left alone, so repeated refreshes do not ask again.
        if (noSupport) {
            if (button->m_active)
                button->RequestDisappear(true);
            continue;
        }
        // Asked to appear only on the change from inactive, so that a repeated refresh does not
        // restart the appearance of a button already up.
        if (!button->m_active) {
            ShowHudControl(button, true);
            button->RequestAppear(true);
        }
        button->SetVisible(true);
        button->SetAlpha(available[slot] ? 255 : kKillchainUnavailableAlpha);
        button->SetTouchable(available[slot]);
        button->SetFrame(frames[slot]);
    }
}

void Hud::RefreshLotteryButton()
{
    HUDControl* button = m_ctlLottery;
    if (!button)
        return;
    PlayerProfileOnline* profile = hudinput::CurrentOnlineProfile();
    const MultiplayerMatchSettings* match = Gameplay::MatchSettings();
    // The lottery needs an online profile and a mode with military support, and is withheld in
    // custom games. Missing match settings do not rule it out by themselves.
    if (!profile || !profile->IsOnline() || !MultiplayerMatchSettings::HasMilitarySupport(hudinput::MatchGameMode()) ||
        (match && match->customGame)) {
        button->Release();
        button->SetVisible(false);
        return;
    }
    if (m_killstreakFlag) {
        button->Release();
        return;
    }
    // Doubles as the mark for "owns none": the usable test below compares against it, so it must
    // differ from the icon number of every lottery killchain.
    std::int32_t frame = kHudButtonsNoLotteryKillchainFrame;
    for (std::int32_t k = 0; k < MultiplayerManager::GetKillStreaks().GetKillStreakCount(); ++k) {
        const Structs::MPKillStreak* record = MultiplayerManager::GetKillStreaks().GetKillStreak(k);
        // The first owned killchain in table order supplies the icon, and the search stops there.
        if (record && profile->OwnsLotteryKillchain(k)) {
            frame = record->iconNumber;
            break;
        }
    }
    button->SetFrame(frame);
    if (!button->m_active) {
        button->Activate();
        button->SetVisible(true);
    }
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    // Usable during a running match when a killchain is owned or the counter has reached the
    // threshold; a counter equal to the threshold is enough.
    const bool usable = sync && !sync->IsMatchOver() &&
                        (frame != kHudButtonsNoLotteryKillchainFrame ||
                         profile->lotteryCounter >= static_cast<double>(profile->lotteryThreshold));
    button->SetAlpha(usable ? 255 : kLotteryUnavailableAlpha);
}

void Hud::ShowPerkPending()
{
    // A perk button already up keeps its icon: the pending frame is set only when the button is
    // brought up here.
    if (!m_ctlPerk || m_ctlPerk->m_active)
        return;
    ShowHudControl(m_ctlPerk, true);
    m_ctlPerk->SetFrame(50);
}

void Hud::HidePerkButton() { HideHudControl(m_ctlPerk, false); }

void Hud::ShowAirstrikeSelector()
{
    // Set before the control is tested, so the time runs from this call even without a selector,
    // and showing it again starts over with the full 10000 ms.
    m_airstrikeTimer = kAirstrikeSelectorMs;
    if (!m_ctlAirstrikeSelector)
        return;
    m_ctlAirstrikeSelector->SetClipState(kAirstrikeSelectorState, 0);
    m_ctlAirstrikeSelector->SetVisible(true);
    m_ctlAirstrikeSelector->Release();
}

void Hud::ShowTurretHeat() { ShowHudControl(m_ctlTurretHeat, true); }

void Hud::HideTurretHeat() { HideHudControl(m_ctlTurretHeat, false); }

// Called with the time passed since the last call. A new value shows the counter opaque and
// restarts the timer, and that call's elapsed time is not counted; an unchanged value only runs
// the timer down.
void Hud::SetCreditsValue(std::int32_t value, std::int32_t elapsedMs)
{
    if (value != m_creditsShown) {
        if (m_ctlCreditsCounter) {
            CallControlClip(m_ctlCreditsCounter, "setValue", vantle::ASValue(static_cast<double>(value)));
            m_ctlCreditsCounter->SetVisible(true);
            m_ctlCreditsCounter->SetAlpha(255);
            m_ctlCreditsCounter->FadeIn(0);
        }
        m_creditsShown = value;
        m_creditsFadeTimer = kCreditsShowMs;
        return;
    }
    // At or below the mark the fade has already been asked for, or nothing was shown yet. This
    // keeps FadeOut to one request per shown value.
    if (m_creditsFadeTimer <= kCreditsFadeStartMs)
        return;
    // At 16 ms a call, 125 calls take the timer from 3000 to exactly 1000.
    m_creditsFadeTimer -= elapsedMs;
    // Landing on the mark itself fades too (16 ms frames reach 1000 exactly
    // from 3000, and the counter would stay up for good).
    if (m_creditsFadeTimer <= kCreditsFadeStartMs) {
        m_creditsFadeTimer = 0;
        if (m_ctlCreditsCounter)
            m_ctlCreditsCounter->FadeOut(kCreditsFadeSpeed);
    }
}

void Hud::SetMilitaryShopShown(bool shown)
{
    if (m_isMultiplayer)
        return;
    // The same request is dropped only if the control is active or missing. An inactive control
    // lets it through, so a shop that was released in the meantime is shown again.
    if (m_militaryShopShown == shown && (!m_ctlMilitaryShop || m_ctlMilitaryShop->m_active))
        return;
    m_militaryShopShown = shown;
    if (shown)
        ShowHudControl(m_ctlMilitaryShop, true);
    else
        HideHudControl(m_ctlMilitaryShop, false);
}

namespace {

// The team bars' labels: strings 8 and 9 in a team mode; in the free-for-all
// mode the player's name, cut to fit the bar.
constexpr std::int32_t kTeam0Label = 8;
constexpr std::int32_t kTeam1Label = 9;
// Also the mode assumed when there are no match settings.
constexpr std::int32_t kFreeForAll = 0;
constexpr std::int32_t kDeviceMode = 5;
constexpr std::int32_t kNameLength = 10;
constexpr std::int32_t kWideGlyphNameLength = 7;

// Picks the shorter name limit, 7 instead of 10, in InitTeamBars.
bool HasWideGlyphs(std::int32_t language) { return language == 5 || language == 6 || language == 7 || language == 9; }

} // namespace

void Hud::ResetMatchWidgets()
{
    ClearMessages();
    for (ProgressBar* bar : {m_progressBar2.get(), m_progressBar3.get()}) {
        if (!bar)
            continue;
        // Both parts stay hidden until InitTeamBars shows them again.
        bar->Hide(ProgressBar::kBar | ProgressBar::kText);
        bar->Reset();
    }
    for (HUDControl* control : {m_ctlKillchain1, m_ctlKillchain2, m_ctlKillchain3})
        HideHudControl(control, false);
}

void Hud::InitTeamBars()
{
    ProgressBar* bars[2] = {m_progressBar2.get(), m_progressBar3.get()};
    for (ProgressBar* bar : bars)
        if (bar)
            bar->Show(ProgressBar::kBar | ProgressBar::kText);
    const WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    if (sync && sync->IsWaitingForPlayers()) {
        // Undoes the Show above and leaves totals and labels untouched, so the bars need another
        // call once the wait is over.
        for (ProgressBar* bar : bars)
            if (bar)
                bar->Hide(ProgressBar::kBar | ProgressBar::kText);
        return;
    }
    const MultiplayerMatchSettings* match = Gameplay::MatchSettings();
    const std::int32_t mode = match ? match->gameMode : kFreeForAll;
    // In this mode the bars are shown and reset but get neither a score total nor a label.
    if (mode == kDeviceMode) {
        for (ProgressBar* bar : bars)
            if (bar)
                bar->Reset();
        return;
    }
    StringTable* strings = StringTable::GetInstance();
    for (std::int32_t team = 0; team < 2; ++team) {
        ProgressBar* bar = bars[team];
        if (!bar)
            continue;
        bar->Reset();
        bar->SetTotal(match ? match->scoreLimit : 0);
        if (mode != kFreeForAll) {
            bar->SetText("%s", strings ? strings->GetString(team == 0 ? kTeam0Label : kTeam1Label) : "");
        } else if (team == 0) {
            const char* name = sync && m_player ? sync->GetPlayerName(m_player) : nullptr;
            // Sized for the longer of the two limits plus the terminator; raising
            // kWideGlyphNameLength above kNameLength would break that.
            char cut[kNameLength + 1];
            const bool wide = strings && HasWideGlyphs(strings->GetLanguage());
            StringTable::TruncateText(cut, name ? name : "", wide ? kWideGlyphNameLength : kNameLength);
            // The name goes in as an argument, not as the format, so a percent sign in it is
            // printed as it is.
            bar->SetText("%s", cut);
        } else {
            // Free-for-all has no second team; the empty text replaces a label left from an
            // earlier match.
            bar->SetText("%s", "");
        }
    }
}

void Hud::FlipWeaponCarousel()
{
    if (auto* carousel = dynamic_cast<DraggableSWF*>(m_ctlWeapons))
        carousel->WrapValue();
}

// ---- Control sets.

void Hud::SetAc130Mode(bool on)
{
    // A second call with true must not get through: it would overwrite the saved states with those
    // of controls already released.
    if (on == m_ac130Mode)
        return;
    if (on) {
        // Entry 0 is hidden before the loop saves its state, so leaving the mode does not rely on
        // that state and calls ShowControl(0) itself.
        HideControl(0);
        for (std::int32_t i = 0; i < kHideableCount; ++i) {
            // These entries are neither saved nor released on entering the mode.
            if (i == 1 || i == 2 || i == 4 || i == 10)
                continue;
            HUDControl* control = m_hideable[i].control;
            // Read before the Release below, so that it tells how the control stood in play. Entry
            // 3, for example, is kept at kHideableCount + 3.
            m_hideable[kHideableCount + i].wasActive = control && control->m_active;
            if (control)
                control->Release();
        }
        HidePerkButton();
        for (HUDControl* control : {m_ctlKillchain1, m_ctlKillchain2, m_ctlKillchain3})
            if (control)
                control->Release();
    } else {
        for (std::int32_t i = 0; i < kHideableCount; ++i) {
            HideableControl& stored = m_hideable[kHideableCount + i];
            // Entry 11 is not activated here even if it was saved as active.
            if (i == 1 || i == 11 || !stored.wasActive)
                continue;
            // Each saved state is used once, so it cannot bring a control back on a later switch.
            stored.wasActive = false;
            if (m_hideable[i].control)
                m_hideable[i].control->Activate();
        }
        ShowControl(0);
    }
    m_ac130Mode = on;
}

void Hud::ShowGunshipLayout()
{
    for (std::int32_t entry : {0, 3, 5, 7, 9, 10})
        HideControl(entry);
    radarShown = false;
    ShowHudControl(m_ctlAc130Text, true);
    // HideGunshipText does nothing unless this is set, so the radar, text and sway changes made
    // here depend on it to be undone.
    m_gunshipLayoutShown = true;
    if (m_ctlHud)
        m_ctlHud->SetSwayEnabled(false);
    m_vehicleLayoutShown = false;
}

void Hud::HideGunshipText()
{
    // The other layouts call this unconditionally. Without the test they would turn the radar and
    // entry 10 back on even when no gunship layout had hidden them.
    if (!m_gunshipLayoutShown)
        return;
    radarShown = true;
    ShowControl(10);
    HideHudControl(m_ctlAc130Text, false);
    m_gunshipLayoutShown = false;
    if (m_ctlHud)
        m_ctlHud->SetSwayEnabled(true);
}

void Hud::ShowVehicleLayout()
{
    HideControl(0);
    // Both outcomes are spelled out, because the previous layout may have left entries 3 and 7
    // either shown or hidden.
    crouchButtonAllowed ? ShowControl(3) : HideControl(3);
    grenadeButtonAvailable ? ShowControl(7) : HideControl(7);
    HideControl(9);
    if (m_ctlActiveGunAmmo)
        m_ctlActiveGunAmmo->SetTouchable(false);
    HideGunshipText();
    m_vehicleLayoutShown = true;
}

void Hud::ShowTurretLayout()
{
    for (std::int32_t entry : {0, 7, 3, 5, 9})
        HideControl(entry);
    HideHudControl(m_ctlActiveGunAmmo, false);
    // The selector's clip stays in this mode until ShowOnFootLayout sends false.
    CallControlClip(m_ctlWeaponSelector, "turretMode", hudinput::Boolean(true));
    ShowTurretHeat();
    HideGunshipText();
    m_vehicleLayoutShown = false;
}

void Hud::ShowOnFootLayout()
{
    for (std::int32_t entry : {0, 7, 3, 5, 4, 9})
        ShowControl(entry);
    // Undoes both other layouts: the vehicle one makes the ammo display untouchable, the turret
    // one hides it.
    if (m_ctlActiveGunAmmo) {
        m_ctlActiveGunAmmo->Activate();
        m_ctlActiveGunAmmo->SetTouchable(true);
        m_ctlActiveGunAmmo->SetVisible(true);
    }
    if (m_ctlWeaponSelector)
        m_ctlWeaponSelector->SetTouchable(true);
    CallControlClip(m_ctlWeaponSelector, "turretMode", hudinput::Boolean(false));
    HideTurretHeat();
    HideGunshipText();
    m_vehicleLayoutShown = false;
}

// Goes on foot and puts the flags back to their defaults. The next ShowVehicleLayout then shows
// entry 7 and hides entry 3, unless the flags change before it.
void Hud::ResetVehicleLayout()
{
    ShowOnFootLayout();
    m_weaponDisplayGate = true;
    grenadeButtonAvailable = true;
    radarShown = true;
    m_reticleMode = -1;
    crouchButtonAllowed = false;
    m_scriptLook.pitchReturning = m_scriptLook.yawReturning = false;
    m_scriptLook.pitchRange = m_scriptLook.yawRange = -1.0f;
}

// ---- The grenade throw's aim: while the player aims, the world's aim
// markers show where the throw lands and the move stick is held still;
// with the quick-throw option the throw goes without either.

namespace {

// Null for a missing player, so that both grenade methods can test the world alone.
World* PlayerWorld(Character* player)
{
    return player ? player->GetWorld() : nullptr;
}

} // namespace

void Hud::ShowGrenadeThrow(std::int32_t arg)
{
    const GameSettings* settings = GameSettings::GetInstance();
    // Missing settings count as the option being off, so the aimed throw is the default.
    if (!(settings && settings->quickGrenadeThrow)) {
        if (World* world = PlayerWorld(m_player))
            world->SetDesignatorActive(true);
        ShowHudControl(m_ctlGrenadeThrow, true);
        if (m_ctlMoveStick) {
            // The stick is let go before touch is turned off. It stays off until HideGrenadeThrow
            // restores it, so an aimed throw needs both calls.
            m_ctlMoveStick->Release();
            m_ctlMoveStick->SetTouchable(false);
        }
    }
    if (m_player)
        m_player->StartGrenadeReady(arg);
}

void Hud::HideGrenadeThrow()
{
    // Must come before the pending action is read below, since the markers stay up only if a
    // release is under way.
    if (m_player)
        m_player->StartGrenadeRelease();
    const GameSettings* settings = GameSettings::GetInstance();
    // A quick throw put up no markers and did not hold the stick, so there is nothing to take
    // down.
    if (settings && settings->quickGrenadeThrow)
        return;
    HideHudControl(m_ctlGrenadeThrow, false);
    if (m_ctlMoveStick) {
        m_ctlMoveStick->Activate();
        m_ctlMoveStick->SetTouchable(true);
    }
    // A released grenade still in hand takes its aim from the markers when
    // it leaves the hand, and removes them then.
    const bool releasing = m_player && m_player->heldObject &&
                           m_player->IsPendingAction(Character::kActionGrenadeRelease);
    // With no grenade being released, nothing is left that needs the markers, and they go now.
    if (World* world = PlayerWorld(m_player); world && !releasing)
        world->SetDesignatorActive(false);
}
