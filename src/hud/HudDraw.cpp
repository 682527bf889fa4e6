/*
 * Decides once per display step which parts of the HUD to draw, and pushes changed values into the
 * movie. Draw handles the cutscene, dead and missing player cases first, so the helpers it calls
 * afterwards use m_player without a null check. Values reach the movie in three ways: as script
 * method calls on a control's clip, as text set through the menu manager, or as members set on a
 * clip found by path. The m_shown members carry state from one step to the next, and
 * m_shownWeaponValues is split between two helpers: the selector owns entries 0 and 1, the
 * ammunition entries 2 and 3.
 */
#include "hud/Hud.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/ClickableObject.h"
#include "hud/DraggableSWF.h"
#include "hud/HUDControl.h"
#include "hud/HUDControlPureSWF.h"
#include "hud/HUDControlSWF.h"
#include "hud/HUDEngine.h"
#include "hud/HudInputSupport.h"
#include "level/CustomSceneManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "menus/MenuManager.h"
#include "profile/PerkMP.h"
#include "progression/MultiplayerManager.h"
#include "profile/PlayerProfileLocal.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"
#include "weapons/Turret.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/scene/ICameraSceneNode.h"

// The HUD's display step: the reticle and the launcher lock-on, the match
// timer, the weapon selector, the ammunition and its alert, the grenades,
// the armour counter, the crouch and airstrike widgets, the reticle
// targeter during a weapon switch, then the direction indicators and the
// radar (or only the overlays in a cutscene and while dead). Every value is
// compared with the one last shown, so that the movie is only called on a
// change.

namespace {

using hudinput::Boolean;
using hudinput::IsMultiplayerMatch;

constexpr std::int32_t kFlagFire = 0;
// The fill of the player's health bar, inside its clip.
constexpr const char* kHealthBarClip = "bar";
// Launcher weapons fire rockets (ammunition type 2) and lock onto targets.
constexpr std::int32_t kAmmoRocket = 2;
constexpr std::int32_t kLockedClipState = 1;
constexpr std::int32_t kLockSound = 655;
constexpr float kUnitsPerMetre = 100.0f;
// The icon both weapon slots show on a mounted gun.
constexpr std::int32_t kTurretIcon = 24;
// A drag toward this direction turns the weapon carousel forward.
constexpr std::int32_t kForwardDragDirection = 6;
constexpr std::int32_t kOutOfAmmoString = 152;
enum : std::int32_t { kAlertNone = 0, kAlertOutOfAmmo = 1 };
constexpr std::int32_t kArmourPopState = 4;
constexpr std::int32_t kArmourGoneState = 5;
constexpr std::int32_t kAirstrikeMs = 10000;
// How far the reticle targeter drops during a weapon switch, in pixels per
// radian of field of view.
constexpr float kSwitchDrop = 305.0f;

vantle::ASValue Number(std::int32_t value) { return vantle::ASValue(static_cast<double>(value)); }

// A method of the control's clip; nothing for a control without one.
void Invoke(HUDControl* control, const char* method, const vantle::ASValue* arguments, std::int32_t count)
{
    // The cast also yields null for a null control, so callers may pass a control that was never
    // created.
    if (const auto* swf = dynamic_cast<const HUDControlSWF*>(control)) {
        vantle::CharacterHandle clip = swf->GetClip();
        clip.invokeMethod(vantle::String(method), arguments, count);
    }
}

void Invoke(HUDControl* control, const char* method, const vantle::ASValue& argument)
{
    Invoke(control, method, &argument, 1);
}

// The path in the HUD movie of the control's clip, or of its clip's child
// below it; empty for a control without a clip.
std::string ControlClipPath(HUDControl* control, const char* child)
{
    const auto* swf = dynamic_cast<const HUDControlSWF*>(control);
    const Structs::HUDControlPureSWF* record = swf ? swf->GetRecord() : nullptr;
    // Both the record and its path can be null. The empty string returned then is what makes the
    // callers skip their work.
    if (!record || !record->clipPath)
        return {};
    // A clipPath of "hud.timer" with the child "lbl" gives "hud.timer.lbl".
    std::string path = record->clipPath;
    if (child)
        path += std::string(".") + child;
    return path;
}

// The text of the control's clip (or of its clip's child below it), set in
// the HUD movie.
void SetControlText(HUDControl* control, std::int32_t movie, const char* child, const std::string& text)
{
    MenuManager* menus = MenuManager::GetInstance();
    const std::string path = ControlClipPath(control, child);
    if (!path.empty() && menus)
        menus->SetClipHtmlText(path.c_str(), text.c_str(), vantle::CharacterHandle(), 0, movie);
}

// A member of the control's clip (or of its clip's child below it) in the
// movie the menu manager hosts; nothing where the clip is not found.
void SetControlClipMember(HUDControl* control, std::int32_t movie, const char* child, const char* member,
                          double value)
{
    MenuManager* menus = MenuManager::GetInstance();
    // The movie is looked up only when the menu manager exists and hosts movies, so a null entry
    // covers all these cases in the check below.
    MenuManager::Movie* entry = menus && menus->IsMovieHost() ? menus->GetMovie(movie) : nullptr;
    const std::string path = ControlClipPath(control, child);
    if (!entry || !entry->movie || path.empty())
        return;
    vantle::CharacterHandle clip = entry->movie->find(path.c_str());
    if (clip.isValid())
        clip.setMember(vantle::String(member), vantle::ASValue(value));
}

// The horizontal scale, in per cent, of the child clip of the control's
// clip: a bar drawn from its clip's origin grows and shrinks from there.
void ScaleControlChild(HUDControl* control, std::int32_t movie, const char* child, std::int32_t percent)
{
    SetControlClipMember(control, movie, child, "_xscale", static_cast<double>(percent));
}

void SetVisibleIfChanged(HUDControl* control, bool visible)
{
    // Compares with the control's own flag, not with a cached copy, so it stays right when other
    // code changes the visibility.
    if (control && control->m_visible != visible)
        control->SetVisible(visible);
}

void HideAndRelease(HUDControl* control)
{
    // An inactive control is left untouched, so this can be called on each step.
    if (control && control->m_active) {
        control->SetVisible(false);
        control->Release();
    }
}

// A health that is not a number fails the comparison and counts as dead, as does a null player.
bool HasHealth(const Character* player) { return player && player->health > 0.0f; }

} // namespace

void Hud::Draw()
{
    Character* player = m_player;
    // This stands before the early returns so that the reticle also goes away when the player dies
    // or is missing.
    if (m_ctlReticle)
        SetVisibleIfChanged(m_ctlReticle, HasHealth(player) && player->availableWeaponCount > 0);
    // In a cutscene and while dead only the overlays are drawn.
    if (IsPlayerInCutscene()) {
        DrawCutsceneDisplay();
        return;
    }
    // In customize mode the full HUD is drawn even without health, which lets a null player get
    // past this test. The check below catches that case before anything dereferences it.
    if (!HasHealth(player) && !m_customizeMode) {
        DrawDeadDisplay();
        return;
    }
    if (!player)
        return;

    const std::int32_t frameTime = m_aimState.frameTime;
    DrawReticleAndLockOn(frameTime);
    if (m_ctlDebug) {
        if (m_ctlDebug->m_active)
            m_ctlDebug->Release();
        SetVisibleIfChanged(m_ctlDebug, false);
    }
    DrawTimer();
    DrawWeaponSelector();
    DrawAmmunition();
    // The player's health as the number beside its bar (a broken value
    // shows as 0), and the bar as long as its share of the maximum (empty
    // without a maximum).
    const float shown = std::isfinite(player->health) ? std::clamp(player->health, -1.0e6f, 1.0e6f) : 0.0f;
    // The clamp above keeps this conversion within the integer range. It truncates, so a health of
    // 0.4 shows as 0.
    if (const auto health = static_cast<std::int32_t>(shown); health != m_shownHealth) {
        m_shownHealth = health;
        SetControlText(m_ctlPlayerHealth, m_hudMovieIndex, "lbl", std::to_string(health));
    }
    const float maximum = player->GetMaxHealth(false);
    // Adding 0.5 rounds to the nearest per cent: 100 of 150 gives 66.67, then 67. Negative health
    // gives 0.
    const std::int32_t share =
        std::isfinite(maximum) && maximum > 0.0f
            ? static_cast<std::int32_t>(std::clamp(shown / maximum, 0.0f, 1.0f) * 100.0f + 0.5f)
            : 0;
    // The share has its own last shown value because the maximum can change while the health
    // number stays the same.
    if (share != m_shownHealthBar) {
        m_shownHealthBar = share;
        ScaleControlChild(m_ctlPlayerHealth, m_hudMovieIndex, kHealthBarClip, share);
    }
    if (!m_isMultiplayer)
        DrawArmour();
    if (m_isMultiplayer) {
        RefreshLotteryButton();
        DrawPerkButton();
    }
    if (m_ctlCrouch)
        m_ctlCrouch->SetFrame(player->IsCrouched() ? 1 : 0);
    // The timer counts in milliseconds and the frame in tenths of a second since the start: 7450
    // left of 10000 gives frame 25. At zero the frame is left as it is.
    if (m_ctlAirstrikeSelector && m_airstrikeTimer != 0)
        m_ctlAirstrikeSelector->SetFrame(static_cast<std::int32_t>((kAirstrikeMs - m_airstrikeTimer) * 0.01f));
    DrawReticleTargetter();
    DrawDamageDirection();
    DrawDamageDirectionClip();
    DrawAimDirection();
    DrawGrenadeDirection();
    // The radar hides itself when the settings turn it off.
    DrawRadar();
}

// Turns and fades the clip of the damage control as a whole, while DrawDamageDirection handles its
// children one per event. The clip can point one way only, so it follows the event with the most
// time left; on a tie the earlier entry wins.
void Hud::DrawDamageDirectionClip()
{
    if (!m_ctlDamageDirection)
        return;
    const DamageEvent* newest = nullptr;
    for (const DamageEvent& event : m_damageEvents)
        if (event.source && event.timeLeft > 0 && (!newest || event.timeLeft > newest->timeLeft))
            newest = &event;
    // A full second of time left shows the mark opaque.
    const std::int32_t alpha = newest ? std::clamp(newest->timeLeft / 10, 0, 100) : 0;
    const std::int32_t rotation =
        newest ? static_cast<std::int32_t>(std::lround(GetDirectionAngle(newest->source->m_position))) : 0;
    // A transparent mark needs no turning, so a different rotation alone does not cause calls
    // while the alpha stays 0.
    if (alpha == m_shownDamageAlpha && (alpha == 0 || rotation == m_shownDamageRotation))
        return;
    m_shownDamageAlpha = alpha;
    m_shownDamageRotation = rotation;
    SetControlClipMember(m_ctlDamageDirection, m_hudMovieIndex, nullptr, "_rotation", static_cast<double>(rotation));
    SetControlClipMember(m_ctlDamageDirection, m_hudMovieIndex, nullptr, "_alpha", static_cast<double>(alpha));
}

// Advances the launcher lock and then draws its marker. The lock time must be brought up to date
// first, since the marker part asks whether the lock is complete and may set the fire flag.
void Hud::DrawReticleAndLockOn(std::int32_t frameTime)
{
    Character* player = m_player;
    if (m_ctlReticle && !m_ctlReticle->m_active)
        m_ctlReticle->Activate();
    if (Application::s_drawMask & kDrawMaskReticleInDraw)
        UpdateReticleTargeting(frameTime);

    // The lock survives only while its target is still among the screen targets. The scan is
    // bounded by both the count and the array size, and without a target it does not run, so held
    // stays false.
    bool held = false;
    for (std::int32_t i = 0; m_launcherTarget && i < m_screenTargetCount && i < kScreenTargetCount; ++i)
        held = held || m_screenTargets[i].object == m_launcherTarget;
    if (held) {
        // Time adds up over unbroken steps. A single step without the target clears both the
        // target and the time, so the next lock starts from zero.
        m_launcherLockTime += frameTime;
    } else {
        m_launcherTarget = nullptr;
        m_launcherLockTime = 0;
    }
    if (m_ctlReticle)
        m_ctlReticle->UpdateTree(frameTime);

    HUDControl* lockOn = m_ctlWeaponLockOn;
    if (!lockOn)
        return;
    const Weapon* weapon = player->GetCurrentWeapon();
    // The marker belongs to rocket weapons. Resetting the distance to -1, which no real distance
    // gives, forces the text to be sent again at the next lock.
    if (!weapon || weapon->GetAmmoType() != kAmmoRocket) {
        HideAndRelease(lockOn);
        m_shownLockDistance = -1;
        return;
    }
    if (!lockOn->m_active) {
        lockOn->SetVisible(true);
        lockOn->Activate();
    }
    auto* clickable = dynamic_cast<ClickableObject*>(lockOn);
    GameObject* target = GetLauncherLockTarget();
    if (target) {
        if (clickable)
            clickable->ShowAt(LockMarkerPosition(*target));
        // The first step with a target plays the locked animation and the sound. Completion is
        // tested on later steps, once the clip is in the locked state, and then sets the fire flag
        // without a press of the button.
        if (lockOn->GetClipState() == kLockedClipState) {
            if (IsLauncherLockComplete())
                SetInputFlag(kFlagFire);
        } else if (auto* swf = dynamic_cast<HUDControlSWF*>(lockOn)) {
            // Once per lock: the state stays 1 until the lock is lost.
            swf->PlayClipAnim(kLockedClipState, "Locked", 0);
            hudinput::PlayDefaultSound(kLockSound);
        }
        const float distance = player->m_position.getDistanceFrom(target->m_position);
        // A distance that is not a number (a broken position) shows as 0.
        const std::int32_t metres =
            std::isfinite(distance) ? static_cast<std::int32_t>(distance / kUnitsPerMetre) : 0;
        if (metres != m_shownLockDistance) {
            m_shownLockDistance = metres;
            char text[32];
            std::snprintf(text, sizeof text, "%d m", metres);
            Invoke(lockOn, "setDistance", vantle::ASValue(text));
        }
    } else {
        // Without a target the marker goes back to its home position before it is hidden, so it
        // does not reappear at the place of the last target.
        lockOn->ReturnHome();
        if (clickable)
            clickable->ShowAt(lockOn->GetAbsolutePosition());
        lockOn->SetVisible(false);
        m_shownLockDistance = -1;
    }
    // Both updates come after the marker has been placed, so they work with this step's position
    // and state.
    lockOn->UpdateTree(frameTime);
    lockOn->UpdateVisual();
}

// Projects the target's position to the screen and converts it from viewport pixels to the HUD's
// design size. With a viewport 960 wide and a design width of 480, x = 301 becomes 150. A missing
// scene or a failed projection gives the top left corner (0, 0).
Hud::Vector2 Hud::LockMarkerPosition(const GameObject& target) const
{
    const World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    const CustomSceneManager* scene = world ? world->m_sceneManager : nullptr;
    const Application* application = Application::s_instance;
    float screen[2] = {0.0f, 0.0f};
    if (!scene || !scene->ProjectToScreen(target.m_position, screen, true))
        return Vector2(0.0f, 0.0f);
    const zanith::core::recti viewport = application ? application->GetViewport() : zanith::core::recti();
    // An empty viewport uses a factor of 1, which avoids a division by zero.
    const float kx = viewport.getWidth() > 0 ? static_cast<float>(m_designWidth) / viewport.getWidth() : 1.0f;
    const float ky = viewport.getHeight() > 0 ? static_cast<float>(m_designHeight) / viewport.getHeight() : 1.0f;
    return Vector2(static_cast<float>(static_cast<std::int32_t>(screen[0] * kx)),
                   static_cast<float>(static_cast<std::int32_t>(screen[1] * ky)));
}

void Hud::DrawTimer()
{
    if (!m_ctlTimer)
        return;
    // A negative timer means there is nothing to show. The shown seconds go to -1, which a running
    // clock cannot equal, so the text is written again as soon as the timer returns.
    if (m_matchTimer < 0 || !matchTimerShown) {
        SetVisibleIfChanged(m_ctlTimer, false);
        m_shownTimerSeconds = -1;
        return;
    }
    SetVisibleIfChanged(m_ctlTimer, true);
    std::int64_t t = m_matchTimer;
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    // In this mode, while the match still runs, the clock shows the full time limit instead of the
    // time left. The low five bits of the setting hold minutes: 10 becomes 600000 ms and shows as
    // 10:00.
    if (IsMultiplayerMatch() && sync && sync->GetMatchTime() != -1 && m_ac130Mode && !sync->IsMatchOver())
        if (const MultiplayerMatchSettings* settings = Gameplay::MatchSettings())
            t = static_cast<std::int64_t>(settings->timeLimit & 0x1F) * 60000;
    const std::int64_t s = t / 1000;
    // The comparison is in whole seconds, so the text is set about once a second and not on each
    // step.
    if (s == m_shownTimerSeconds)
        return;
    m_shownTimerSeconds = s;
    char text[48];
    // Minutes are not split into hours: 125 seconds show as 2:05 and 3700 seconds as 61:40.
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
    // The clock's text: child 0's clip, or the timer's own text field.
    if (HUDControl* child = m_ctlTimer->GetChildCount() > 0 ? m_ctlTimer->GetChild(0) : nullptr)
        SetControlText(child, m_hudMovieIndex, nullptr, text);
    else
        SetControlText(m_ctlTimer, m_hudMovieIndex, "lbl", text);
}

void Hud::DrawWeaponSelector()
{
    Character* player = m_player;
    Weapon* weapon = player->GetCurrentWeapon();
    const bool onTurret = player->mountedOnTurret != 0;
    // The normal case, with a weapon in hand and at least one counted. The code after this block
    // deals with a player who has no weapon, or who holds one that is not counted, such as with a
    // weapon count of 0.
    if (weapon && player->weaponCount >= 1) {
        if (m_ctlFire) {
            if (m_weaponDisplayGate && !m_ctlFire->m_active)
                m_ctlFire->Activate();
            // Visibility follows the active flag, so a fire button that the gate has kept inactive
            // stays hidden.
            SetVisibleIfChanged(m_ctlFire, m_ctlFire->m_active);
        }
        if (m_ctlWeaponSelector)
            SetVisibleIfChanged(m_ctlWeaponSelector, m_ctlWeaponSelector->m_active);
        if (m_ctlWeapons)
            m_ctlWeapons->SetFrame(m_ctlWeapons->GetFrame());
        if (m_ctlTurretHeat)
            m_ctlTurretHeat->RefreshVisibility();

        // On a mounted gun both slots keep this icon and the carousel is not searched.
        std::int32_t current = kTurretIcon, next = kTurretIcon;
        if (!onTurret) {
            current = weapon->GetWeaponDescriptor().rackIconFrame;
            const auto* carousel = dynamic_cast<const DraggableSWF*>(m_ctlWeapons);
            const std::int32_t step =
                carousel && carousel->GetDragDirection() == kForwardDragDirection ? 1 : -1;
            const std::int32_t count = player->weaponCount;
            std::int32_t slot = player->currentWeaponIndex;
            // Looks for the next available weapon in the drag direction. Adding count before the
            // second remainder keeps the slot positive: from slot 0 of 3, a step of -1 leads to 2.
            // After count turns without a hit the slot is back where it began, so the current
            // weapon is shown as the next one too.
            for (std::int32_t turn = 0; turn < count; ++turn) {
                slot = ((slot + step) % count + count) % count;
                if (player->weaponAvailable && player->weaponAvailable[slot])
                    break;
            }
            const Weapon* nextWeapon = player->weapons && slot >= 0 && slot < count ? player->weapons[slot] : nullptr;
            next = nextWeapon ? nextWeapon->GetWeaponDescriptor().rackIconFrame : current;
        }
        // Both icons go out in one call, so a change in either sends the pair again.
        if (current != m_shownWeaponValues[0] || next != m_shownWeaponValues[1]) {
            m_shownWeaponValues[0] = current;
            m_shownWeaponValues[1] = next;
            const vantle::ASValue icons[2] = {Number(current), Number(next)};
            Invoke(m_ctlWeapons, "setWeapons", icons, 2);
            Invoke(m_ctlWeapons, "setExtendedMag", Boolean(false));
        }
        return;
    }
    // From here on the controls would be hidden or shown for lack of a counted weapon; in this
    // mode they are left as they are.
    if (m_ac130Mode)
        return;
    if (!weapon) {
        if (m_ctlFire && m_ctlFire->GetFrame() == 0 && m_ctlFire->m_visible) {
            m_ctlFire->Release();
            m_ctlFire->SetVisible(false);
        }
        SetVisibleIfChanged(m_ctlWeaponSelector, false);
        return;
    }
    if (m_ctlFire && !m_ctlFire->m_visible) {
        m_ctlFire->Activate();
        m_ctlFire->SetVisible(true);
    }
    if (onTurret) {
        // Uses the same entries as the branch above, so moving between the two does not send the
        // same icons twice.
        if (m_shownWeaponValues[0] != kTurretIcon || m_shownWeaponValues[1] != kTurretIcon) {
            m_shownWeaponValues[0] = m_shownWeaponValues[1] = kTurretIcon;
            const vantle::ASValue icons[2] = {Number(kTurretIcon), Number(kTurretIcon)};
            Invoke(m_ctlWeapons, "setWeapons", icons, 2);
        }
        SetVisibleIfChanged(m_ctlWeaponSelector, true);
    } else {
        SetVisibleIfChanged(m_ctlWeaponSelector, false);
    }
}

// Collects the rounds of the current weapon, then updates the counter, the empty alert, the plain
// text and the grenade display, each against its own last shown values.
void Hud::DrawAmmunition()
{
    Character* player = m_player;
    Weapon* weapon = player->GetCurrentWeapon();
    const bool onTurret = player->mountedOnTurret != 0;
    // On a mounted gun without a weapon object both counts are -1, which marks them as not
    // applicable; on foot they are 0.
    std::int32_t clip = onTurret ? -1 : 0, reserve = clip, capacity = 0;
    if (weapon) {
        if (weapon->m_type == GameObject::kTypeTurret) {
            // A turret leaves the capacity at 0, so the counter and alert block below is skipped
            // and its heat is shown instead, as a frame in per cent: 0.5 gives frame 50.
            clip = 0;
            if (m_ctlTurretHeat)
                if (const auto* turret = dynamic_cast<const Turret*>(weapon))
                    m_ctlTurretHeat->SetFrame(static_cast<std::int32_t>(turret->m_heat * 100.0f));
        } else {
            clip = weapon->GetClipAmmo();
            capacity = weapon->GetClipCapacity();
        }
        reserve = player->GetReserveAmmo(weapon->GetAmmoType());
    }

    // The capacity test also protects the division for the percentage. Entries 2 and 3 are updated
    // inside this block only, so a change seen without a capacity remains pending until a weapon
    // with one is held.
    if ((clip != m_shownWeaponValues[2] || reserve != m_shownWeaponValues[3]) && capacity > 0) {
        // The alert switches with changes of the counts: it comes up when clip and reserve both
        // reach 0, and the next change, such as picking up ammunition, takes it down.
        if (m_alertState == kAlertOutOfAmmo) {
            m_alertState = kAlertNone;
            if (m_ctlAlertMessage) {
                Invoke(m_ctlAlertMessage, "setAnim", vantle::ASValue("hide"));
                m_ctlAlertMessage->SetVisible(false);
            }
        } else if (m_alertState == kAlertNone && reserve == 0 && clip == 0 && m_ctlAlertMessage) {
            m_alertState = kAlertOutOfAmmo;
            m_ctlAlertMessage->SetVisible(true);
            StringTable* strings = StringTable::GetInstance();
            SetControlText(m_ctlAlertMessage, m_hudMovieIndex, "text",
                           strings ? strings->GetString(kOutOfAmmoString) : "");
            Invoke(m_ctlAlertMessage, "setAnim", vantle::ASValue("show"));
        }
        // Integer division cuts the fraction off: 7 rounds in a clip of 30 give 23. The value -1
        // stands for a mounted gun.
        const std::int32_t percent = onTurret ? -1 : clip * 100 / capacity;
        const vantle::ASValue values[4] = {Number(clip), Number(reserve), Number(percent), Number(0)};
        Invoke(m_ctlWeaponSelector, "setAmmos", values, 4);
        m_shownWeaponValues[2] = clip;
        m_shownWeaponValues[3] = reserve;
    }
    // The rounds as text too, for a movie whose counter has no script.
    if (clip != m_shownRounds[0] || reserve != m_shownRounds[1]) {
        m_shownRounds[0] = clip;
        m_shownRounds[1] = reserve;
        SetControlText(m_ctlActiveGunAmmo, m_hudMovieIndex, "lbl",
                       std::to_string(clip) + " / " + std::to_string(reserve));
    }

    const std::int32_t type = player->GetSelectedGrenadeType();
    const std::int32_t grenades = player->GetGrenadeCount(type);
    std::int32_t shop = 0;
    // Shop items count only outside a multiplayer match and for a local profile; otherwise shop
    // stays 0.
    if (!IsMultiplayerMatch())
        if (const auto* local = dynamic_cast<const PlayerProfileLocal*>(hudinput::CurrentProfile()))
            shop = local->GetShopItemCount(type);
    if (grenades != m_shownGrenadeValues[1] || shop != m_shownGrenadeValues[2]) {
        m_shownGrenadeValues[1] = grenades;
        m_shownGrenadeValues[2] = shop;
        // The two stocks appear as one number: 3 carried and 2 from the shop show as 5.
        SetControlText(m_ctlNumGrenades, m_hudMovieIndex, nullptr, std::to_string(shop > 0 ? shop + grenades : grenades));
    }
    if (m_ctlGrenadeSelector && type != m_shownGrenadeValues[0]) {
        // The type is recorded only when the selector exists, so a selector that appears later
        // still gets its frame.
        m_shownGrenadeValues[0] = type;
        m_ctlGrenadeSelector->SetFrame(type);
    }
}

void Hud::DrawArmour()
{
    const auto* profile = dynamic_cast<const PlayerProfileLocal*>(hudinput::CurrentProfile());
    if (!m_ctlArmor || !profile)
        return;
    const std::int32_t value = profile->GetExtraArmorHP();
    if (value == m_shownArmour)
        return;
    // Used up armour switches the clip to its gone state and sends no text. Recording the value
    // keeps this from being repeated on each step.
    if (value < 1) {
        m_ctlArmor->SetClipState(kArmourGoneState, 0);
        m_shownArmour = value;
        return;
    }
    m_ctlArmor->SetFrame(0);
    // The pop plays for 100 or more, and also when the last shown value was negative, so the first
    // display of any positive amount is marked too.
    if (value > 99 || m_shownArmour < 0) {
        m_ctlArmor->SetClipState(kArmourPopState, 0);
        m_armourPopFlag = true;
    }
    char text[32];
    // The per cent sign is passed as a character, so a value of 75 reads "75 %".
    std::snprintf(text, sizeof text, "%i %c", value, '%');
    const vantle::ASValue arguments[6] = {vantle::ASValue(text), Boolean(false), Number(1),
                                          Number(1),             Number(1),              Number(1)};
    Invoke(m_ctlArmor, "setArmorInfos", arguments, 6);
    m_shownArmour = value;
}

void Hud::DrawPerkButton()
{
    HUDControl* button = m_ctlPerk;
    const Character* player = m_player;
    if (!button)
        return;
    // The first perk the player holds shows its icon.
    bool available = false;
    std::int32_t icon = -1;
    // The smaller of the two counts is used, so neither the perk table nor the player's array is
    // read past its end. A player without the array has no perks to show.
    const std::int32_t count =
        player->m_perksQuantity ? std::min(MultiplayerManager::GetPerks().GetPerkCount(), player->m_perksQuantityCount)
                                : 0;
    for (std::int32_t perk = 0; perk < count && !available; ++perk) {
        if (player->m_perksQuantity[perk] > 0) {
            available = true;
            const Structs::MPPerk* record = MultiplayerManager::GetPerks().GetPerk(perk);
            icon = record ? record->iconNumber : -1;
        }
    }
    // The button itself serves as the record of what was last shown, so there is no separate
    // cached icon here.
    if (button->m_visible != available || button->GetFrame() != icon) {
        if (m_ac130Mode || !available) {
            HideHudControl(button, false);
        } else {
            ShowHudControl(button, true);
            button->SetFrame(icon);
        }
    } else if (m_ac130Mode) {
        // Hides the button in this mode even when its visibility and icon already match the perk
        // held.
        HideHudControl(button, false);
    }
}

void Hud::DrawReticleTargetter()
{
    Character* player = m_player;
    // Both paths run the engine's visual update, so it must stay in this early exit as well.
    if (!player->IsSwitchingWeapon() || !m_ctlReticleTargetter) {
        if (m_hudEngine)
            m_hudEngine->UpdateVisual();
        return;
    }
    const FPArms* arms = player->fpArms;
    const float fov = arms && arms->camera ? arms->camera->getFOV() : 0.0f;
    const float progress = arms ? arms->switchProgress : 0.0f;
    // Without a field of view there is no drop to take (and no division).
    const float o = fov > 0.0f ? -(kSwitchDrop / fov * progress) : 0.0f;
    const Vector2 at = m_ctlReticleTargetter->GetAbsolutePosition();
    // The offset applies only while the engine updates its visuals. With a field of view of 1
    // radian and progress 0.5, -152.5 is added to Y.
    m_ctlReticleTargetter->SetAbsolutePosition(Vector2(at.X, at.Y + o));
    if (m_hudEngine)
        m_hudEngine->UpdateVisual();
    // Puts the saved position back; otherwise the next step would start from the shifted one and
    // the offsets would add up during the switch.
    if (o != 0.0f)
        m_ctlReticleTargetter->SetAbsolutePosition(at);
}
