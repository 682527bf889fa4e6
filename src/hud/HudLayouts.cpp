/*
 * Ties the HUD's control pointers to the layout that is loaded and carries the HUD's state over
 * when that layout is replaced. BindControls looks every bound control up by name, and
 * InitForLevel and SwitchLayout call it before they show or hide buttons through those pointers.
 * State that must outlive a layout, such as button states, action ids and the visor state, sits in
 * Hud members and is applied to the newly found controls. The layout index holds both scheme and
 * handedness: right-handed layouts fill the first m_layoutCount places, left-handed ones the next
 * m_layoutCount.
 */
#include "hud/Hud.h"

#include <cstdio>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "hud/HUDControlSWF.h"
#include "hud/HUDEngine.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "progression/MultiplayerManager.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "menus/MenuMultiMessage.h"
#include "profile/PlayerProfileOnline.h"
#include "vantle/render/RenderFX.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

// The named controls and the element names they are found by.
struct NamedControl
{
    // A pointer to member rather than an address, so one constant table serves any Hud;
    // BindControls resolves it with this->*field.
    HUDControl* Hud::*field;
    const char* name;
};

// The row count has to match kNamedControlCount. Too many rows do not compile, but too few leave
// rows with a null member pointer, which BindControls would then write through.
const NamedControl kNamedControls[Hud::kNamedControlCount] = {
    {&Hud::m_ctlHud, "HUD"},
    {&Hud::m_ctlPause, "PauseButton"},
    {&Hud::m_ctlRadar, "radar_control"},
    {&Hud::m_ctlTimer, "Timer"},
    {&Hud::m_ctlDebug, "Debug"},
    {&Hud::m_ctlWeaponSelector, "weapon_selector"},
    {&Hud::m_ctlWeapons, "mc_weapons"},
    {&Hud::m_ctlActiveGunAmmo, "active_gun_ammo"},
    {&Hud::m_ctlTurretHeat, "turret_heat"},
    {&Hud::m_ctlGrenadeSelector, "grenade_sel"},
    {&Hud::m_ctlNumGrenades, "num_grenades"},
    {&Hud::m_ctlArmor, "armor"},
    {&Hud::m_ctlHitMarker, "hit_success_x"},
    {&Hud::m_ctlReticle, "Reticle"},
    {&Hud::m_ctlReticleBase, "ReticleBase"},
    {&Hud::m_ctlReticleIronSight, "ReticleBaseIronSightTransition"},
    {&Hud::m_ctlReticleMelee, "ReticleBaseMeleeTransition"},
    {&Hud::m_ctlReticleTarget, "ReticleTarget"},
    {&Hud::m_ctlReticleReturn, "ReticleReturn"},
    {&Hud::m_ctlReticleTargetter, "ReticleTargetter"},
    {&Hud::m_ctlWeaponLockOn, "weapon_lock_on"},
    {&Hud::m_ctlClickableObject, "ClickableObject"},
    {&Hud::m_ctlClickableQte, "ClickableQTE"},
    {&Hud::m_ctlDraggableQte, "DraggableQTE"},
    {&Hud::m_ctlDamageOverlay1, "damage_overlay1"},
    {&Hud::m_ctlDamageOverlay2, "damage_overlay2"},
    {&Hud::m_ctlFlashOverlay, "flash_overlay"},
    {&Hud::m_ctlDamageDirection, "damage_direction"},
    {&Hud::m_ctlAimDirection, "aim_direction"},
    {&Hud::m_ctlGrenadeDirection, "grenade_direction"},
    {&Hud::m_ctlFlashGrenadeDirection, "flash_grenade_direction"},
    {&Hud::m_ctlMoveStick, "Thumbstick_move"},
    {&Hud::m_ctlFire, "Fire"},
    {&Hud::m_ctlCameraStick, "Thumbstick_camera"},
    {&Hud::m_ctlCameraStick2, "Thumbstick_camera2"},
    {&Hud::m_ctlCameraStick3, "Thumbstick_camera3"},
    {&Hud::m_ctlMoveStickContainer, "MoveThumbstickContainer"},
    {&Hud::m_ctlCrouch, "crouch"},
    {&Hud::m_ctlSprint, "sprint"},
    {&Hud::m_ctlGrenadeThrowback, "GrenadeThrowback"},
    {&Hud::m_ctlParkour, "Parkour"},
    {&Hud::m_ctlExitTurret, "ExitTurret"},
    {&Hud::m_ctlAirstrikeSelector, "airstrike_selector"},
    {&Hud::m_ctlGrenadeThrow, "grenadeThrow"},
    {&Hud::m_ctlIronSight, "iron_sight"},
    {&Hud::m_ctlShowMpStats, "show_mp_stats"},
    {&Hud::m_ctlKillchainSelector, "killchainSelector"},
    {&Hud::m_ctlKillchain1, "killchain1"},
    {&Hud::m_ctlKillchain2, "killchain2"},
    {&Hud::m_ctlKillchain3, "killchain3"},
    {&Hud::m_ctlPerk, "perk"},
    {&Hud::m_ctlAlertMessage, "alertMessage"},
    {&Hud::m_ctlHealthBarIndicator, "health_bar_indicator"},
    {&Hud::m_ctlAc130Text, "AC130_text"},
    {&Hud::m_ctlAc130Zoom, "AC130_zoom"},
    {&Hud::m_ctlAc130Reloading, "AC130_reloadingProgress"},
    {&Hud::m_ctlMilitaryShop, "military_shop"},
    {&Hud::m_ctlRecordingHud, "recording_hud"},
    {&Hud::m_ctlMaskVignet, "mask_vignet"},
    {&Hud::m_ctlSkipCutscene, "skip_cutscene_screen"},
    {&Hud::m_ctlEnhancedVisor, "EnhancedVisor"},
    {&Hud::m_ctlLottery, "lottery"},
    {&Hud::m_ctlCreditsCounter, "credits_counter"},
    {&Hud::m_ctlMpVignets, "MPvignets"},
};

// Clockwise from up, as the splatter sectors count.
const char* const kSplatterNames[Hud::kDamageSplatterCount] = {
    "damage_splatter_Up",   "damage_splatter_UpRight",  "damage_splatter_Right", "damage_splatter_DownRight",
    "damage_splatter_Down", "damage_splatter_DownLeft", "damage_splatter_Left",  "damage_splatter_UpLeft"};

// The position in this list becomes the index in m_ctlVignet, so reordering the names changes
// which corner an index means.
const char* const kVignetNames[Hud::kVignetCount] = {"vignet_TopLeft", "vignet_TopRight", "vignet_BottomLeft",
                                                     "vignet_BottomRight"};

// A remainder in 0 .. count - 1 for any value (the scheme comes from the
// settings file and from menu commands); count must be above 0.
std::int32_t HudLayoutsWrap(std::int32_t value, std::int32_t count)
{
    // The C++ remainder takes the sign of the dividend, hence the correction below. With count 4,
    // value 5 gives 1, while -1 gives a rest of -1 and so 3.
    const std::int32_t rest = value % count;
    return rest < 0 ? rest + count : rest;
}

bool LeftHanded()
{
    // Without settings the player counts as right-handed, which keeps the layout index in the
    // first half of the resources.
    const GameSettings* settings = GameSettings::GetInstance();
    return settings && settings->leftHanded;
}

// Turret weapons get the turret control set.
constexpr std::int32_t kTurretWeaponClass = 12;
// The player's pending action while a grenade is being aimed.
constexpr std::int32_t kAimingGrenade = 13;

bool HoldsTurretWeapon(const Character* player)
{
    // A missing player or an empty hand gives false, so callers may pass m_player unchecked.
    const Weapon* weapon = player ? player->GetCurrentWeapon() : nullptr;
    return weapon && weapon->GetWeaponDescriptor().weaponClass == kTurretWeaponClass;
}

} // namespace

// Null is accepted because a layout need not contain every control. With visible set to true the
// control stays on screen but is released and no longer takes touches.
void Hud::HideHudControl(HUDControl* control, bool visible)
{
    if (!control)
        return;
    control->Release();
    control->SetVisible(visible);
    control->SetTouchable(false);
}

// The counterpart of HideHudControl, also tolerant of null. The clip state is taken from the
// descriptor last, so a caller that wants a specific frame has to set it after this call, as
// ShowActionButton does.
void Hud::ShowHudControl(HUDControl* control, bool visible)
{
    if (!control)
        return;
    control->Activate();
    control->SetTouchable(true);
    control->SetVisible(visible);
    control->SetClipStateFromDescriptor(0);
}

HUDControl* Hud::GetActionControl(std::int32_t i) const
{
    if (!m_hudEngine)
        return nullptr;
    // Index 0 looks up "Action0". The longest int prints as 11 characters, so with the prefix and
    // the terminator 18 of the 24 bytes are used.
    char name[24];
    std::snprintf(name, sizeof(name), "Action%i", static_cast<int>(i));
    return m_hudEngine->FindControl(name);
}

std::int32_t Hud::GetCurrentScheme() const
{
    // The remainder strips the handedness offset: with 3 schemes, index 5 is the left-handed form
    // of scheme 2. The tests before it prevent a division by zero and a negative result.
    return m_layoutCount > 0 && m_layoutIndex >= 0 ? m_layoutIndex % m_layoutCount : 0;
}

void Hud::SetButtonState(std::int32_t entry, std::int32_t state)
{
    // This range test relies on kButtonShown being the lowest and kButtonHighlighted the highest
    // of the state values; a new state has to be placed between them.
    if (state < kButtonShown || state > kButtonHighlighted)
        return;
    if (entry < 0 || entry >= kButtonEntries)
        return;
    // The state is recorded before the control is looked at, so it is kept even if the present
    // layout lacks the button. BindControls reads the first kHideableCount states back when it
    // binds a layout.
    buttonStates[entry] = state;
    HUDControl* control = m_hideable[entry].control;
    if (!control)
        return;
    // Only hidden and shown touch the control here. A highlighted state is just stored; the
    // visible highlight comes from PulseControl.
    if (state == kButtonHidden) {
        control->Release();
        control->SetVisible(false);
    } else if (state == kButtonShown) {
        control->Activate();
        control->SetVisible(true);
    }
}

void Hud::PulseControl(std::int32_t entry, bool onlyWithOption)
{
    HighlightControl(entry, onlyWithOption);
    // HighlightControl runs first, and the pulse starts only if highlightEffects is set for the
    // entry afterwards. The bounds are tested here because the entry indexes two arrays directly.
    if (entry >= 0 && entry < kButtonEntries && highlightEffects[entry])
        if (HUDControl* control = m_hideable[entry].control)
            control->StartPulse(0, false);
}

void Hud::ShowActionButton(std::int32_t actionId, std::int32_t i)
{
    if (i < 0 || i >= 2)
        return;
    // The id is remembered even when the layout has no such button, so that SwitchLayout can show
    // it again in a layout that does.
    m_actionButtons[i] = actionId;
    if (HUDControl* control = m_ctlAction[i]) {
        ShowHudControl(control, true);
        control->ReturnHome();
        // The action id doubles as the frame number of the button's clip. It is set after
        // ShowHudControl, which would otherwise replace it with the descriptor's clip state.
        control->SetFrame(actionId);
    }
}

void Hud::HideActionButton(std::int32_t i)
{
    if (i < 0 || i >= 2)
        return;
    // -1 marks the slot as empty; SwitchLayout restores only ids of 0 and above.
    m_actionButtons[i] = -1;
    HideHudControl(m_ctlAction[i], false);
}

void Hud::SetHideableState(std::int32_t entry, std::int32_t state)
{
    // Unlike SetButtonState, this goes through the show, hide and pulse methods. A value outside
    // the three states is ignored.
    switch (state) {
    case kButtonShown: ShowControl(entry); break;
    case kButtonHidden: HideControl(entry); break;
    case kButtonHighlighted: PulseControl(entry, false); break;
    default: break;
    }
}

// Must run again whenever the engine's layouts are replaced, since the fields otherwise still
// point at the previous layout's controls. Without an engine the looked-up fields become null,
// which the code below allows for.
void Hud::BindControls()
{
    for (const NamedControl& named : kNamedControls)
        this->*named.field = m_hudEngine ? m_hudEngine->FindControl(named.name) : nullptr;
    for (std::int32_t i = 0; i < 2; ++i)
        m_ctlAction[i] = GetActionControl(i);
    m_ctlPlayerHealth = m_hudEngine ? m_hudEngine->FindControl("player_health") : nullptr;
    for (std::int32_t i = 0; i < kDamageSplatterCount; ++i)
        m_ctlDamageSplatter[i] = m_hudEngine ? m_hudEngine->FindControl(kSplatterNames[i]) : nullptr;
    for (std::int32_t i = 0; i < kVignetCount; ++i)
        m_ctlVignet[i] = m_hudEngine ? m_hudEngine->FindControl(kVignetNames[i]) : nullptr;
    m_radarBound = false;

    // The radar's exposure stroke lives below the radar's clip.
    m_radarStrokeClip = vantle::CharacterHandle();
    // The cast gives null both for a missing radar and for one that is not an SWF control. The
    // handle was cleared just before, so in those cases it does not keep the old layout's clip.
    if (const auto* radar = dynamic_cast<const HUDControlSWF*>(m_ctlRadar))
        if (vantle::RenderFX* movie = radar->GetClip().getOwner())
            m_radarStrokeClip = movie->find("stroke", radar->GetClip());

    if (m_ctlHealthBarIndicator)
        m_ctlHealthBarIndicator->SetVisible(false);
    // The setting is a percentage: a stored 50 is passed on as 0.5.
    if (const GameSettings* settings = GameSettings::GetInstance())
        SetLookSensitivity(static_cast<float>(settings->controlsSensitivity) * 0.01f);
    std::fill(std::begin(m_shownGrenadeValues), std::end(m_shownGrenadeValues), -1);

    // The hideable table keeps its states across layouts; the new controls
    // are brought into them.
    HUDControl* const hideable[kHideableCount] = {
        GetCurrentScheme() == 1 ? m_ctlMoveStickContainer : m_ctlMoveStick,
        m_ctlCameraStick,
        m_ctlPause,
        m_ctlCrouch,
        m_ctlWeaponSelector,
        m_ctlIronSight,
        m_ctlFire,
        m_ctlGrenadeSelector,
        m_ctlArmor,
        m_ctlSprint,
        m_ctlRadar,
        m_ctlPerk,
        m_ctlMilitaryShop,
        m_ctlRecordingHud,
        m_ctlMaskVignet};
    // Each control is entered twice, at i and at kHideableCount + i, so entries from either half
    // reach the same control. The order of the list above therefore defines the entry numbers.
    for (std::int32_t i = 0; i < kHideableCount; ++i)
        m_hideable[i].control = m_hideable[kHideableCount + i].control = hideable[i];
    // Only hidden and highlighted need work, because a shown entry keeps the state the layout gave
    // it.
    for (std::int32_t i = 0; i < kHideableCount; ++i) {
        if (buttonStates[i] == kButtonHidden)
            HideControl(i);
        else if (buttonStates[i] == kButtonHighlighted)
            PulseControl(i, false);
    }

    // These start hidden whatever their stored state. The shop button is settled again by
    // SetMilitaryShopShown at the end, and the perk button by SwitchLayout if it was showing.
    for (HUDControl* control : {m_ctlKillchain1, m_ctlKillchain2, m_ctlKillchain3, m_ctlPerk, m_ctlMilitaryShop})
        HideHudControl(control, false);
    if (!m_isMultiplayer) {
        if (m_ctlShowMpStats) {
            m_ctlShowMpStats->Release();
            m_ctlShowMpStats->SetVisible(false);
        }
        if (m_ctlCreditsCounter)
            m_ctlCreditsCounter->SetVisible(true);
        m_creditsFadeTimer = 0;
        m_creditsShown = -1;
        const PlayerProfileOnline* profile = GameSettings::GetOnlineProfile();
        // Without an online profile the counter starts at 0 credits.
        SetCreditsValue(profile ? profile->GetCredits() : 0, 0);
    } else {
        if (m_ctlShowMpStats) {
            m_ctlShowMpStats->Activate();
            m_ctlShowMpStats->SetVisible(true);
        }
        // The match timer sits a little left of and above its layout place.
        if (m_ctlTimer)
            m_ctlTimer->SetPosition(m_ctlTimer->m_position + HUDControl::Vector(-5.0f, -1.0f));
        for (HUDControl* control : {m_ctlDamageOverlay1, m_ctlDamageOverlay2, m_ctlCreditsCounter})
            if (control)
                control->SetVisible(false);
    }
    SetControlsEditable(true);
    LoadCustomLayout();
    HideHudControl(m_ctlAc130Text, false);
    HideHudControl(m_ctlAc130Reloading, false);
    RefreshLotteryButton();
    SetMilitaryShopShown(m_militaryShopShown);
}

void Hud::InitForLevel(World* world)
{
    m_lookSpeed = 0.13f;
    const GameSettings* settings = GameSettings::GetInstance();
    if (m_layoutCount > 0) {
        // The stored scheme is reduced to the schemes there are.
        const std::int32_t scheme =
            settings ? static_cast<std::int32_t>(settings->controlScheme % static_cast<std::uint32_t>(m_layoutCount))
                     : 0;
        // With 3 schemes, a stored 4 becomes scheme 1, and a left-handed player gets index 4.
        // m_layoutResources must therefore hold twice m_layoutCount entries.
        m_layoutIndex = scheme + (LeftHanded() ? m_layoutCount : 0);
    } else {
        m_layoutIndex = 0;
    }
    // The saved value is the full index, handedness offset included, not the bare scheme.
    if (Application::s_instance)
        Application::s_instance->m_savedHudMode = m_layoutIndex;

    // A HUD that already has its engine keeps it and resets it; only a newly created engine has a
    // layout pushed here.
    if (!m_hudEngine) {
        m_hudEngine = std::make_unique<HUDEngine>(this);
        if (m_layoutCount > 0)
            m_hudEngine->PushLayoutFromResource(m_layoutResources[static_cast<std::size_t>(m_layoutIndex)]);
    } else {
        m_hudEngine->ResetAll();
    }
    for (DamageEvent& event : m_damageEvents)
        event = DamageEvent();
    for (DamageEvent& event : m_threatEvents)
        event = DamageEvent();
    // Has to follow the engine setup, as it searches the engine's layout, and precede the steps
    // below that use the control fields, such as hiding the exit and throwback buttons.
    BindControls();
    WithdrawAction(0);
    HideTurretHeat();
    HideGunshipText();
    std::fill(std::begin(m_inputFlags), std::end(m_inputFlags), std::uint8_t{0});
    std::fill(std::begin(m_throwbackGrenades), std::end(m_throwbackGrenades), nullptr);
    m_throwbackCount = 0;
    // A match shows the messages of its players.
    if (m_isMultiplayer && m_menuMultiMessage)
        m_menuMultiMessage->OnShow();
    // The enhanced visor is ready in the campaign once the profile owns the
    // first armour upgrade.
    m_visorState = 0;
    const PlayerProfileOnline* profile = GameSettings::GetOnlineProfile();
    if (!m_isMultiplayer && profile && profile->HasItem(MultiplayerManager::GetArmorUpgradeItem(0))) {
        m_visorState = 1;
        if (m_ctlEnhancedVisor) {
            m_ctlEnhancedVisor->Activate();
            m_ctlEnhancedVisor->SetAlpha(255);
            m_ctlEnhancedVisor->SetVisible(true);
        }
    }
    m_aimHeldObject = nullptr;
    m_aimHeldFlag = false;
    // The player becomes null without a world, without a main character, or when that object is
    // not a Character.
    SetPlayer(world ? dynamic_cast<Character*>(world->m_mainCharacter) : nullptr);
    ClearLock();
    ClearForcedTarget();
    SetMoveStickEnabled(true);
    RefreshDisplayNames();
    ClearDamageEvents();
    HideHudControl(m_ctlExitTurret, false);
    HideHudControl(m_ctlGrenadeThrowback, false);
    HideHudControl(m_ctlParkour, false);
    ClearDamageEffects();
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->SetCurrentMovie(m_inGameMenuMovieIndex);
    std::fill(std::begin(m_hudMovieRect), std::end(m_hudMovieRect), 0.0f);
    ApplyHudScale();
}

void Hud::SwitchLayout(std::int32_t scheme)
{
    // Without layouts there is nothing to switch to.
    if (m_layoutCount <= 0 || !m_hudEngine)
        return;
    // Wrapping before the handedness offset is added lets a caller pass any number, even a full
    // left-handed index: with 3 schemes, 4 becomes 1 and then 4 again for a left-handed player.
    m_layoutIndex = HudLayoutsWrap(scheme, m_layoutCount);
    // A layout without the perk button counts as one that is not shown.
    const bool perkShown = m_ctlPerk && m_ctlPerk->m_active && m_ctlPerk->GetFrame() == -1;
    if (LeftHanded())
        m_layoutIndex += m_layoutCount;
    // A damage flash in progress goes on in the new layout.
    std::int32_t alphas[kDamageSplatterCount] = {};
    // The alphas are read while the fields still refer to the old layout's controls. A sector
    // missing there counts as 0, fully transparent.
    for (std::int32_t i = 0; i < kDamageSplatterCount; ++i)
        alphas[i] = m_ctlDamageSplatter[i] ? m_ctlDamageSplatter[i]->GetAlpha() : 0;
    // Everything needed from the old controls, here the perk's state and the splatter alphas, must
    // be read above this call. BindControls follows at once so that no later step uses the old
    // pointers.
    m_hudEngine->ReplaceLayouts(m_layoutResources[static_cast<std::size_t>(m_layoutIndex)]);
    BindControls();
    for (std::int32_t i = 0; i < kDamageSplatterCount; ++i)
        if (m_ctlDamageSplatter[i])
            m_ctlDamageSplatter[i]->SetAlpha(alphas[i]);
    for (std::int32_t i = 0; i < 2; ++i)
        if (m_actionButtons[i] >= 0)
            ShowActionButton(m_actionButtons[i], i);

    // The control set of what the player holds or sits in (a player in a
    // vehicle is not known to the character yet, so that set is not
    // re-applied here).
    const bool turretWeapon = HoldsTurretWeapon(m_player);
    // The heat display stays only for a player who is mounted and also holds a turret weapon. The
    // null test comes first because mountedOnTurret is read through the pointer.
    if (!m_player || !m_player->mountedOnTurret || !turretWeapon)
        HideTurretHeat();
    // The gunship set takes precedence, so a turret weapon held at the same time does not bring up
    // the turret controls.
    if (m_gunshipLayoutShown) {
        ShowGunshipLayout();
    } else if (turretWeapon) {
        ShowTurretLayout();
        const World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
        if (world && !world->IsMainCharacterItemInUse())
            ShowHudControl(m_ctlExitTurret, true);
    }
    if (m_player && m_player->GetPendingAction() == kAimingGrenade)
        ShowHudControl(m_ctlGrenadeThrow, true);
    else
        HideHudControl(m_ctlGrenadeThrow, false);

    if (m_armourPopFlag && m_ctlArmor)
        m_ctlArmor->SetClipState(4, 0);
    // BindControls has just hidden the perk button, so it can only be brought back after that
    // call, using the flag taken from the old layout.
    if (perkShown)
        ShowPerkButton(m_perkShown);
    std::fill(std::begin(m_hudMovieRect), std::end(m_hudMovieRect), 0.0f);
    ApplyHudScale();
    // The new visor control knows nothing of the visor's state, so it is applied again: state 1 is
    // active at alpha 255, any other non-zero state is released and drawn at 128, about half
    // opacity. State 0 leaves the control as the layout made it.
    if (m_ctlEnhancedVisor && m_visorState != 0) {
        if (m_visorState == 1)
            m_ctlEnhancedVisor->Activate();
        else
            m_ctlEnhancedVisor->Release();
        m_ctlEnhancedVisor->SetVisible(true);
        m_ctlEnhancedVisor->SetAlpha(m_visorState == 1 ? 255 : 128);
    }
}
