/*
 * Carries out the HUD family of level script actions on behalf of a game object. ExecuteHudAction
 * deals with the failed mission first, as that has to work without a HUD, then offers the id in
 * turn to the show and highlight tables, the control switch and the view limits. Each of these
 * helpers returns true once it knows the id, which ends the search. The final result tells
 * RunLevelScriptAction whether the match and level families still have to be asked.
 */
#include <cstdint>

#include "objects/GameObject.h"
#include "objects/ScriptActionsLevel.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "sound/SoundManager.h"
#include "world/World.h"

namespace {

// HUD button entries.
constexpr std::int32_t kGameObjectScriptHudMoveStick = 0;
constexpr std::int32_t kCameraStick = 1;
constexpr std::int32_t kCrouchButton = 3;
constexpr std::int32_t kWeaponSelector = 4;
constexpr std::int32_t kIronSightButton = 5;
constexpr std::int32_t kFireButton = 6;
constexpr std::int32_t kGrenadeSelector = 7;
constexpr std::int32_t kSprintButton = 9;
constexpr std::int32_t kRadar = 10;
constexpr std::int32_t kPerkButton = 11;
constexpr std::int32_t kShopButton = 12;
constexpr std::int32_t kRecordingHud = 13;
constexpr std::int32_t kMaskVignette = 14;

// What a show/hide action does besides the entry. A hidden button keeps no
// press: the HUD's controls track their own touches, so none stays held.
enum ShowExtra : std::uint8_t
{
    // The values are separate bits, tested one by one in RunShowAction, so a new mark needs a free
    // bit.
    kNoExtra = 0,
    kRadarMark = 2,
    kFireMark = 4,
    kIronSightMark = 8,
};

// One row of the show/hide table: the script's action id, the HUD entry it works on, and the marks
// to keep in step with it.
struct ShowAction
{
    std::int32_t action;
    std::int32_t entry;
    std::uint8_t extras;
};

// Searched by id, so gaps are allowed: 201 is absent because its control is addressed by name in
// RunControlAction.
constexpr ShowAction kShowActions[] = {
    {199, kCameraStick, kNoExtra},
    {200, kGameObjectScriptHudMoveStick, kNoExtra},
    {202, kRadar, kRadarMark},
    {203, kCrouchButton, kNoExtra},
    {204, kSprintButton, kNoExtra},
    {205, kWeaponSelector, kNoExtra},
    {206, kFireButton, kFireMark},
    {207, kGrenadeSelector, kNoExtra},
    {208, kIronSightButton, kIronSightMark},
    {209, kShopButton, kNoExtra},
    {210, kRecordingHud, kNoExtra},
    {211, kMaskVignette, kNoExtra},
};

// Entries of the highlight actions 212 to 222, in id order.
constexpr std::int32_t kHighlightEntries[] = { kCameraStick,     kGameObjectScriptHudMoveStick,
                                               kRadar,           kCrouchButton,
                                               kSprintButton,    kWeaponSelector,
                                               kFireButton,      kGrenadeSelector,
                                               kIronSightButton, kPerkButton,
                                               kShopButton };
// These bounds and the table above must change together, since the id less 212 is the index: 212
// to 222 needs exactly eleven entries, and 221 gives index 9, the perk button.
constexpr std::int32_t kFirstHighlightAction = 212;
constexpr std::int32_t kLastHighlightAction = 222;

// View limits: the argument is in degrees; a width is the whole width, so
// the half width is argument x pi/360.
constexpr float kHalfWidthPerDegree = 0.008726646f;
constexpr float kGameObjectScriptHudRadiansPerDegree = 0.017453292f;
constexpr float kGameObjectScriptHudPi = 3.14159265f;
constexpr float kGameObjectScriptHudTwoPi = 6.2831855f;
constexpr std::int32_t kGameObjectScriptHudViewBlendMs = 500;

constexpr std::int32_t kDeathSound = 6799;
constexpr float kDeathFade = 0.5f;

// The localised text of a string id; "" when there is no table or the id
// is not in it.
const char* GameObjectScriptHudLocalisedText(std::int32_t id)
{
    StringTable* table = StringTable::GetInstance();
    return table ? table->GetString(id) : "";
}

void SetHalfWidth(float& halfWidth, bool& enabled, std::int32_t degrees)
{
    if (degrees >= 0) {
        halfWidth = static_cast<float>(degrees) * kHalfWidthPerDegree;
        return;
    }
    halfWidth = -1.0f;
    enabled = false;
}

// Turns the centre into radians and switches the limit on with the given blend time. Angles above
// half a turn are brought round to the negative side: 270 degrees is 4.712, which becomes -1.571.
// One turn at most is taken off and none is added, so the result lies within half a turn for
// arguments from -180 to 540.
void SetCentre(float& centre, bool& enabled, std::int32_t& blendTime, std::int32_t degrees, std::int32_t blendMs)
{
    centre = static_cast<float>(degrees) * kGameObjectScriptHudRadiansPerDegree;
    if (centre > kGameObjectScriptHudPi)
        centre -= kGameObjectScriptHudTwoPi;
    blendTime = blendMs;
    enabled = true;
}

// Looks the id up in the show table, then in the highlight range, and returns false if neither has
// it. In both, an argument of exactly 1 turns the thing on and any other value turns it off.
bool RunShowAction(Hud& hud, std::int32_t action, std::int32_t argument)
{
    for (const ShowAction& show : kShowActions) {
        if (show.action != action)
            continue;
        const bool shown = argument == 1;
        shown ? hud.ShowControl(show.entry) : hud.HideControl(show.entry);
        // The HUD's own fields have to follow the control, or they would disagree with what was
        // just shown or hidden.
        if (show.extras & kRadarMark)
            hud.radarShown = shown;
        if (show.extras & kFireMark)
            hud.fireButtonShown = shown;
        if (show.extras & kIronSightMark)
            hud.ironSightShown = shown ? 1 : 0;
        return true;
    }
    if (action >= kFirstHighlightAction && action <= kLastHighlightAction) {
        const std::int32_t entry = kHighlightEntries[action - kFirstHighlightAction];
        argument == 1 ? hud.HighlightControl(entry, true) : hud.UnhighlightControl(entry);
        return true;
    }
    return false;
}

// The HUD controls, texts, timers and marks; false for any other id.
bool RunControlAction(Hud& hud, GameObject* target, std::int32_t action, std::int32_t argument)
{
    // Most switches here take any nonzero argument as on, but 201 and 187 compare with 1: an
    // argument of 2 blocks the input under 198, yet leaves turret mode under 187.
    const bool flag = argument != 0;
    switch (action) {
    case 201:
        argument == 1 ? hud.ShowControlByName("ExitTurret", 1) : hud.HideControlByName("ExitTurret", 0);
        return true;
    case 187:
        argument == 1 ? hud.EnterTurretMode() : hud.ExitTurretMode();
        return true;
    case 259:
        hud.RefreshActionButtons();
        return true;
    case 196:
        hud.SetShopButtonShown(flag);
        return true;
    case 188:
        hud.ShowSpecialButton(argument);
        return true;
    case 183:
        hud.SetInfoPanelFlag(flag);
        return true;
    case 184:
    case 185:
        hud.SetInfoPanelMode(action == 184);
        return true;
    case 193:
        hud.SetTargetName(target);
        return true;
    case 194:
        hud.ClearTargetName();
        return true;
    case 195:
        hud.SetTargetNameText(GameObjectScriptHudLocalisedText(argument));
        return true;
    case 197:
        hud.SetScriptLayout(argument);
        return true;
    case 198:
        hud.SetInputBlocked(flag);
        return true;
    // Widened before the multiplication, because a 32-bit product would overflow from 2147484
    // upwards.
    case 223:
        hud.SetMatchTimer(static_cast<std::int64_t>(argument) * 1000);
        return true;
    case 224:
        hud.ClearMatchTimer();
        return true;
    case 225:
        hud.PauseMatchTimer(flag);
        return true;
    case 226:
        hud.matchTimerShown = flag;
        return true;
    case 227:
        hud.ShowProgressBar(argument);
        return true;
    case 228:
        hud.HideProgressBar();
        return true;
    case 229:
        hud.SetProgressBarMark(flag);
        return true;
    case 230:
        hud.ShowLabelledProgressBar(argument);
        return true;
    case 231:
    case 232:
        hud.ShowNotification(action == 231 ? 1 : 0, argument, -1);
        return true;
    case 233:
        hud.ShowHint(argument);
        return true;
    case 234:
        hud.SetObjectiveText(argument);
        return true;
    case 235:
        hud.HideHint();
        return true;
    case 399:
        hud.ShowTimedBanner();
        return true;
    case 422:
        hud.ShowDialogue(argument, -1);
        return true;
    case 423:
        hud.CloseDialogue();
        return true;
    case 424:
        hud.QueueDialogue(argument);
        return true;
    case 290:
        hud.moveSidewaysInverted = flag;
        return true;
    case 291:
        hud.moveForwardInverted = flag;
        return true;
    case 294:
        hud.crouchButtonAllowed = flag;
        return true;
    case 295:
        hud.grenadeButtonAvailable = flag;
        return true;
    case 300:
        hud.SetMountedMark(flag);
        return true;
    default:
        return false;
    }
}

// Limits how far the player's view turns. Widths (282 for yaw, 285 for pitch) and centres are
// separate actions, and a centre action is what enables its axis.
bool RunViewLimitAction(Hud& hud, GameObject* target, std::int32_t action, std::int32_t argument)
{
    switch (action) {
    case 282:
        SetHalfWidth(hud.yawHalfRange, hud.yawBlend, argument);
        return true;
    case 285:
        SetHalfWidth(hud.pitchHalfRange, hud.pitchBlend, argument);
        return true;
    case 283:
    // 283 moves to the new centre over 500 ms. 284 stores a blend time of 0 and applies the limits
    // at once, which has to follow SetCentre so that the new centre is the one applied. 286 and
    // 287 do the same for pitch.
    case 284:
        SetCentre(hud.yawCentre, hud.yawBlend, hud.yawBlendTime, argument,
                  action == 283 ? kGameObjectScriptHudViewBlendMs : 0);
        if (action == 284)
            hud.ApplyViewLimits(0, 0);
        return true;
    case 286:
    case 287:
        SetCentre(hud.pitchCentre, hud.pitchBlend, hud.pitchBlendTime, argument,
                  action == 286 ? kGameObjectScriptHudViewBlendMs : 0);
        if (action == 287)
            hud.ApplyViewLimits(0, 0);
        return true;
    case 288:
        hud.lookAtObject = target;
        return true;
    case 289:
        hud.lookAtObject = nullptr;
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns true when the id belongs to this family, even if nothing could be done, so that the
// caller does not pass it on to the other families.
bool GameObject::ExecuteHudAction(std::int32_t action, std::int32_t argument)
{
    Hud* hud = Gameplay::CurrentHud();
    // Handled ahead of the HUD check below, so that a mission also fails where there is no HUD;
    // the HUD steps inside are skipped there and the menu is pushed with movie index 0.
    if (action == 315) {
        // The death menu opens once: a failed mission stays failed.
        if (!m_world || m_world->m_missionFailed)
            return true;
        m_world->SetGameOver(true, argument);
        if (hud) {
            hud->Pause(true, false, true);
            hud->HideGameplayControls();
            hud->Reset();
        }
        // The death menu lives in the HUD's in-game menu movie.
        MenuManager::GetInstance()->PushMenu("menu_death", hud ? hud->m_inGameMenuMovieIndex : 0);
        m_world->StopMusic();
        if (SoundManager* sounds = SoundManager::s_instance) {
            // Every bit of the group mask is set. The death sound is started after this call, so
            // the stop does not take it in.
            sounds->StopGroups(0xffffffffu, 1, kDeathFade);
            sounds->RemoveAllAmbientSounds();
        }
        PlayUISound(kDeathSound);
        return true;
    }
    // Every other id of the family works on the HUD; without one (a
    // dedicated server) it is known and does nothing.
    if (!hud)
        return IsScriptActionIn(kHudActionIds, action);
    // The linked object serves as the target for the target name (193) and the look-at object
    // (288).
    return RunShowAction(*hud, action, argument) || RunControlAction(*hud, m_linkedObject, action, argument) ||
           RunViewLimitAction(*hud, m_linkedObject, action, argument);
}
