/*
 * Advances the HUD by one time step and works out values its widgets show. Hud::Update drives the
 * rest: it counts down notices, handles the first running frame, updates the menus, runs the
 * player's controls, then refreshes what follows from them. The order matters, since the sway uses
 * the look change the control step stored, and a requested pause is carried out before the pause
 * tests. The world, the player, the menus and the controls can be absent, so they are tested
 * before use. The remaining methods turn player, arm and target data into a sway offset, a health
 * frame and debug rectangles.
 */
#include "hud/Hud.h"
#include "menus/MenuMultiMessage.h"
#include "menus/MenuTrophy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "brum/Console.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/HUDControl.h"
#include "hud/HUDEngine.h"
#include "hud/HudInputSupport.h"
#include "level/CustomSceneManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "world/World.h"

// The HUD's logic step of one frame: menus, the controls and input step, the
// timers, the target health, the weapon sway of the controls, the progress
// bars and score widgets of a match, and the debug overlay.

namespace {

constexpr std::int32_t kHudUpdateFlagSkipAnimation = 31;
// The controls step waits this many frames after the world starts running,
// so that a touch left over from loading is not taken as play.
constexpr std::int32_t kFirstControlFrame = 6;
// The pause sound plays on this update of a pause.
constexpr std::int32_t kPauseSoundFrame = 3;
constexpr std::int32_t kPauseSoundId = 1;
// The health indicator's clip state while it shows, and the state it is
// leaving in.
constexpr std::int32_t kHealthIndicatorShown = 4;
constexpr std::int32_t kHealthIndicatorLeaving = 5;
// Game modes whose score widgets the update refreshes.
constexpr std::int32_t kHudUpdateModeSabotage = 5;
constexpr std::int32_t kHudUpdateModeBomb = 6;
// Sway factors: look change, movement and the arms' rotation and drop.
constexpr float kSwayLook = -15.0f;
constexpr float kSwayMove = 20.0f;
constexpr float kSwayRotation = 150.0f;
constexpr float kSwayDrop = 200.0f;
constexpr float kHudUpdateHalfPi = 1.57079632679f;
// Debug overlay: the half-size of the head square in game units, and colours.
constexpr float kHeadSquareUnits = 15.0f;
// The colours are ARGB with the alpha in the top byte, so the leading FF makes them opaque.
constexpr std::uint32_t kDebugBlue = 0xFF0000FFu;
constexpr std::uint32_t kDebugGreen = 0xFF00FF00u;
constexpr std::uint32_t kDebugRed = 0xFFFF0000u;

World* HudUpdateCurrentWorld()
{
    Gameplay* gameplay = Gameplay::s_instance;
    return gameplay ? gameplay->m_world : nullptr;
}

// Asked anew at each use instead of being kept in a local, because Update itself can pause the
// game halfway through.
bool IsPaused()
{
    const Gameplay* gameplay = Gameplay::s_instance;
    return gameplay && gameplay->m_paused;
}

void UpdateMenu(MenuBase* state, std::int32_t dt)
{
    if (state)
        state->Update(dt);
}

void QueueScreenRect(CustomSceneManager& scene, const Character::ScreenRect& rect, std::uint32_t colour)
{
    if (rect.valid)
        scene.AddDebugRect2D(rect.minX, rect.minY, rect.maxX, rect.maxY, colour);
}

} // namespace

// Adds up look change, movement and arm pose into one offset for the top HUD control. No player or
// a step of zero or less gives no offset, which also keeps the division by dt valid.
Hud::Vector2 Hud::ComputeSwayOffset(std::int32_t dt) const
{
    const Character* player = m_player;
    if (!player || dt <= 0)
        return Vector2(0.0f, 0.0f);
    // The look change that the control step stored for this frame.
    const float s1 = m_aimState.previousLookDeltaX;
    const float s2 = m_aimState.previousLookDeltaY;
    // Movement is divided by the step length, so the sway follows speed and not frame length: a
    // move.X of 4 with dt 40 takes 4 * 20 / 40 = 2 from x.
    const float k = 1.0f / static_cast<float>(dt);
    const Vector3& move = player->moveVelocity;
    float x = s1 * kSwayLook - move.X * kSwayMove * k;
    float y = s2 * kSwayLook + move.Z * kSwayMove * k - move.Y * kSwayMove * k;
    if (const FPArms* arms = player->fpArms) {
        // The arms' rotation counts only in scope state 0; the vertical drop further down is
        // applied in any scope state.
        if (arms->scopeState == 0) {
            const zanith::core::quaternion& q = arms->shakeRotation;
            // For a unit quaternion, a and b are the X and Z parts of the turned -Z axis, and the
            // first argument of the pitch is its Y part.
            const float a = -(2.0f * q.X * q.Z + 2.0f * q.W * q.Y);
            const float b = 2.0f * q.X * q.X + 2.0f * q.Y * q.Y - 1.0f;
            const float yaw = std::atan2(b, a);
            const float pitch = std::atan2(2.0f * q.X * q.W - 2.0f * q.Z * q.Y, std::sqrt(a * a + b * b));
            // Arms at rest must add nothing. With the identity rotation a is 0 and b is -1, so yaw
            // is minus half pi and the added half pi brings it to 0; pitch is 0 already.
            x += (yaw + kHudUpdateHalfPi) * kSwayRotation;
            y += pitch * kSwayRotation;
        }
        if (arms->hudVerticalOffset != 0.0f)
            y -= arms->hudVerticalOffset * kSwayDrop;
    }
    return Vector2(x, y);
}

void Hud::Update(std::int32_t dt)
{
    Gameplay* gameplay = Gameplay::s_instance;
    World* world = HudUpdateCurrentWorld();
    Application* application = Application::s_instance;
    MenuManager* menus = m_menuManager ? m_menuManager : MenuManager::GetInstance();
    const bool match = hudinput::IsMultiplayerMatch();

    if ((Application::s_drawMask & kDrawMaskReticleInDraw) == 0)
        UpdateReticleTargeting(dt);

    // Zero and -1 both mean that no notification is being timed. The -1 is stored before
    // ShowNotification is called, so a time set by that call would not be overwritten.
    if (m_notificationTimeLeft > 0) {
        m_notificationTimeLeft -= dt;
        if (m_notificationTimeLeft <= 0) {
            m_notificationTimeLeft = -1;
            ShowNotification(0, -1, -1);
        }
    }
    // The timed banner and the subtitle end when their time is up.
    if (bannerTimeLeft > 0 && (bannerTimeLeft -= dt) <= 0) {
        bannerTimeLeft = 0;
        bannerFrame = -1;
    }
    // The subtraction stands behind the first test, so an idle timer is never counted down. With
    // 10 left and a step of 33 it reaches -23, and is put back to 0 as the subtitle is dropped.
    if (subtitleTimeLeft > 0 && (subtitleTimeLeft -= dt) <= 0) {
        subtitleTimeLeft = 0;
        subtitleId = -1;
    }

    const bool running = world && world->IsReady();
    if (running) {
        if (gameplay && gameplay->IsMissionStartCardShowing(false)) {
            // Holding the counter at 0 puts off both the first-frame work and the wait for the
            // controls until the start card has gone.
            m_frameCounter = 0;
        } else {
            // The input flags are read here once, before ClearInputFlags drops them, so what was
            // raised before this frame does not carry on into play.
            if (m_frameCounter == 0) {
                if (TestInputFlag(kSkipCutsceneFlag, true)) {
                    world->m_fastForward = true;
                    hudinput::FadeOutSkippedSounds();
                }
                const bool aimAssist = GameSettings::GetInstance() && GameSettings::GetInstance()->IsAimAssistEnabled();
                if ((TestInputFlag(kHudUpdateFlagSkipAnimation, true) || (IsPlayerInCutscene() && aimAssist)) && menus)
                    menus->PushState(menus->FindState("menu_SkipAnim", -2), -2, true);
                ClearInputFlags();
            }
            // Counted before the controls test below, so the first running frame already reads 1
            // there and the controls first run on the sixth.
            ++m_frameCounter;
        }
    }

    // Copied before the menus and controls run, so a change they make to the pending value can
    // still be compared with the old one.
    m_scopeActionPrevious = m_scopeActionPending;

    // The fast-forward may have been switched on a few lines above, in which case the menus
    // already stand still this frame.
    if (menus && !(world && world->m_fastForward))
        menus->Update(dt);

    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    const bool matchEnded = sync && sync->IsMatchEnded();
    // The control step needs a living player, a ready world and a match that has not ended. The
    // focus question in the other branch calls into the movie's script, so it comes last, after
    // the cheap tests.
    if (m_player && m_player->health > 0.0f && running && m_frameCounter >= kFirstControlFrame && !matchEnded)
        UpdateControls(dt, IsPlayerInCutscene());
    else if (match && m_menuDeathInterface && IsDeathMenuFocused())
        SyncInGameScore();

    UpdateMenu(m_menuTrophy, dt);

    // The request is cleared first so that it leads to a single Pause call.
    if (application && application->IsPauseRequested()) {
        application->ClearPauseRequest();
        brum::Println("pausing game as requested");
        std::fflush(stdout);
        Pause(true, true, true);
    }

    UpdateTimers(dt);
    UpdateTargetHealth();

    if (m_hintTimer > 0)
        m_hintTimer = std::max(0, m_hintTimer - dt);

    // Despite its name this counts up, and only while paused: from 0 it reaches 3 on the third
    // paused update, plays the sound and goes to -1, which blocks it until it is set to 0 or more
    // again.
    if (IsPaused() && m_pauseSoundCountdown >= 0 && ++m_pauseSoundCountdown >= kPauseSoundFrame) {
        hudinput::PlayDefaultSound(kPauseSoundId);
        m_pauseSoundCountdown = -1;
    }

    if (!match) {
        if (PlayerProfileBase* profile = hudinput::CurrentProfile())
            SetCreditsValue(profile->GetCredits(), dt);
    } else {
        UpdateMenu(m_menuMultiMessage, dt);
    }

    if (!IsPaused()) {
        if (!match)
            UpdateMenu(m_menuDialog, dt);
        // The hint's time, and a hint held back by a cutscene shown.
        UpdateMenu(m_menuHud, dt);
        // A frame without time gives no speed to sway with.
        if (dt > 0 && m_hudEngine)
            if (HUDControl* top = m_hudEngine->GetTop())
                top->ApplySwayOffset(dt, ComputeSwayOffset(dt));
        if (m_menuDisplayName) {
            m_menuDisplayName->Update(dt);
            m_menuDisplayName->SetVisible(true);
        }
        if (match && sync && sync->m_stats)
            RefreshKillchainButtons();
    }

    // Customizing also works during a pause, so the scale is still applied then. Only in that mode
    // does this step pass time to the HUD engine.
    if (!IsPaused() || m_customizeMode) {
        ApplyHudScale();
        if (m_customizeMode && m_hudEngine)
            m_hudEngine->Update(dt);
    }

    if (m_progressBar && m_progressBar->IsRunning())
        m_progressBar->Update(dt, false);
    if (match) {
        // Unlike the first bar, these two are updated on every step of a match without asking
        // whether they are running.
        for (ProgressBar* bar : {m_progressBar2.get(), m_progressBar3.get()})
            if (bar)
                bar->Update(dt, true);
        const std::int32_t mode = hudinput::MatchGameMode();
        if (mode == kHudUpdateModeSabotage || mode == kHudUpdateModeBomb)
            UpdateGameModeScores();
        // Cheap to call every frame: it returns at once while the synchronizer's change count
        // equals the stored stamp.
        RefreshScoreboard();
    }

    if (application && application->m_debugOverlay)
        QueueDebugOverlay(world);
}

// Shows the target's health by using the percentage as the indicator's frame number, so the clip
// is driven over frames 0 to 100.
void Hud::UpdateTargetHealth()
{
    HUDControl* indicator = m_ctlHealthBarIndicator;
    if (!indicator)
        return;
    // Only a character's health has a bar; other named objects show none.
    Character* target = m_targetNameObject ? m_targetNameObject->AsCharacter() : nullptr;
    if (!m_targetNameShown || !target) {
        // Testing for the leaving state keeps the request from being repeated on each frame while
        // the indicator is on its way out.
        if (indicator->m_active && indicator->GetClipState() != kHealthIndicatorLeaving)
            indicator->RequestDisappear(true);
        return;
    }
    // Done only on the change from inactive to active; repeating it would set the clip state again
    // on each frame.
    if (!indicator->m_active) {
        indicator->Activate();
        indicator->SetVisible(true);
        indicator->SetClipState(kHealthIndicatorShown, 0);
    }
    // A target without a maximum shows empty rather than dividing by zero.
    const auto maximum = static_cast<std::int32_t>(target->GetMaxHealth(false));
    const auto health = static_cast<std::int32_t>(target->health);
    // Whole-number maths that rounds down: 45 of 60 gives 4500 / 60 = 75, and 1 of 300 gives 0.
    // The clamp covers health below zero or above the maximum.
    const std::int32_t percent = maximum > 0 ? std::clamp(health * 100 / maximum, 0, 100) : 0;
    indicator->SetFrame(percent);
}

void Hud::QueueDebugOverlay(World* world)
{
    CustomSceneManager* scene = world ? world->m_sceneManager : nullptr;
    if (!scene || !m_player)
        return;
    const Vector3 eye = m_player->GetEyePosition();
    // The count is checked against the array size as well, so a larger count cannot read past the
    // end of m_reticleHits.
    for (std::int32_t i = 0; i < m_reticleHitCount && i < kReticleHitCount; ++i) {
        const ScreenTarget* hit = m_reticleHits[i];
        GameObject* object = hit ? hit->object : nullptr;
        // The type test must come before the cast. Vehicles pass it too, but without being
        // humanoid they get no head square.
        auto* character = object && object->IsCharacterOrVehicle() ? static_cast<Character*>(object) : nullptr;
        if (!character)
            continue;
        if (character->IsHumanoid()) {
            const Vector3 head = character->GetEyePosition();
            Vector3 d(head.X - eye.X, 0.0f, head.Z - eye.Z);
            // A head straight above or below the eye leaves d at zero, so both projected points
            // coincide and the square has size 0.
            if (d.X != 0.0f || d.Z != 0.0f)
                d.normalize();
            float a[2], b[2];
            if (!scene->ProjectToScreen(head, a, true) || !scene->ProjectToScreen(head + d * kHeadSquareUnits, b, true))
                continue;
            // Cut to whole pixels: a head at 320.7, 200.2 with r 12 gives a square from 308, 188
            // to 332, 212.
            const auto r = static_cast<std::int32_t>(Vector2(a[0], a[1]).getDistanceFrom(Vector2(b[0], b[1])));
            const auto cx = static_cast<std::int32_t>(a[0]), cy = static_cast<std::int32_t>(a[1]);
            scene->AddDebugRect2D(static_cast<float>(cx - r), static_cast<float>(cy - r), static_cast<float>(cx + r),
                                  static_cast<float>(cy + r), kDebugBlue);
        }
        Character::ScreenRect rect;
        character->GetLegsScreenRect(rect);
        QueueScreenRect(*scene, rect, kDebugGreen);
        // Reset so that the legs' corners and valid flag cannot carry over into the body's
        // rectangle.
        rect = Character::ScreenRect();
        character->GetBodyScreenRect(rect);
        QueueScreenRect(*scene, rect, kDebugRed);
    }
}
