#pragma once

#include "shell/ProgressBar.h"
#include "vantle/render/CharacterHandle.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Character;
class GameObject;
class HUDControl;
class HUDEngine;
class HudBindings;
class MenuBase;
class MenuDialog;
class MenuHUD;
class MenuDisplayName;
class MenuMultiMessage;
class MenuTrophy;
class MenuManager;
class NavMeshPathFindingNode;
class Weapon;
class Objective;
class World;

namespace Structs {
class HUDList;
class ObjectivePure;
}

namespace zanith::scene {
class ISceneNode;
}

namespace vantle {
class ASValue;
class RenderFX;
}

// The in-game heads-up display, alive while a level is loaded: it owns the
// control tree of the current layout (HUDEngine), knows the layout resources
// of the control schemes (right-handed, then left-handed), finds the named
// controls of each loaded layout and keeps the HUD input flags the controls
// and menu commands raise. The operations below the "game calls" mark are
// what the rest of the game calls: each shows or keeps what it is given.
class Hud
{
public:
    static constexpr std::int32_t kInputFlagCount = 45;
    static constexpr std::int32_t kScreenTargetCount = 26;
    static constexpr std::int32_t kObjectMarkerCount = 26;
    static constexpr std::int32_t kReticleHitCount = 5;
    static constexpr std::int32_t kNamedControlCount = 64;
    static constexpr std::int32_t kHideableCount = 15;
    static constexpr std::int32_t kDamageSplatterCount = 8;
    static constexpr std::int32_t kVignetCount = 4;
    // The input flag of a skip request.
    static constexpr std::int32_t kSkipCutsceneFlag = 32;
    // While this bit of the application's draw mask is set, the reticle
    // targeting runs in the draw step, else in the update.
    static constexpr std::int32_t kDrawMaskReticleInDraw = 0x1000;
    // The HUD list resources of high-definition and other devices.
    static constexpr std::int32_t kHudListHD = 14183;
    static constexpr std::int32_t kHudListSD = 14182;

    // A target projected on screen this frame: up to two aim points, its
    // screen rectangle, its aim-zone size in percent.
    struct ScreenTarget
    {
        GameObject* object = nullptr;
        float aimX0 = 0.0f, aimY0 = 0.0f, aimX1 = 0.0f, aimY1 = 0.0f;
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        std::int32_t aimSize = 100;
        std::int32_t aimPointCount = 0;
        std::int32_t extra = 0;
    };
    // A recent attacker or threat shown by its direction.
    struct DamageEvent
    {
        std::int32_t timeLeft = 0;
        GameObject* source = nullptr;
    };
    // A radar marker and its clip: the tracked object (null when free), its
    // place on the radar (0 to 1, centre 0.5), alpha (0 to 100), rotation in
    // degrees, the VIP pulse (ms, 0 idle), its display time in radar units
    // of 10 ms, whether the slot is in use, was refreshed this frame, or is
    // fading out after its object was lost, and where the object was last
    // seen.
    struct ObjectMarker
    {
        GameObject* object = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float alpha = 0.0f;
        float heading = 0.0f;
        float lastPosition[3] = {};
        std::int32_t pulseCountdown = 0;
        bool used = false;
        bool seen = false;
        bool fading = false;
        float timeTotal = 100.0f;
        float timeLeft = 100.0f;
        vantle::CharacterHandle clip;
    };
    // The camera-look windows a level script sets (ranges below 0: no window).
    struct ScriptLook
    {
        float pitchRange = -1.0f;
        float pitchBase = 0.0f;
        bool pitchReturning = false;
        float yawRange = -1.0f;
        float yawBase = 0.0f;
        bool yawReturning = false;
        std::int32_t pitchReturnTime = 500;
        std::int32_t yawReturnTime = 500;
        GameObject* lookTarget = nullptr;
    };
    // A control that level scripts and control sets hide and show; the
    // states of entries 0 to 14 are the button states below.
    struct HideableControl
    {
        HUDControl* control = nullptr;
        // Entries 15 to 29: whether the control was active when the gunship
        // set took over (restored when it ends).
        bool wasActive = false;
    };

    // Reads the layout list of the device's kind and takes the screen
    // factors; the application's pending rescale is lowered and its copy of
    // the layout index set.
    Hud();
    // Re-enables the current movie's first controller and unloads every
    // movie.
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // The layout table of a HUD list: the right-handed ids, then as many
    // left-handed ids. Two lists of different lengths give the shorter
    // length (one log line), so no id is read past a list's end. Answers the
    // layout count.
    static std::int32_t BuildLayoutTable(const Structs::HUDList& list, std::vector<std::int32_t>& resources);

    void SetPlayer(Character* player) { m_player = player; }
    Character* GetPlayer() const { return m_player; }

    // The HUD input flags 0 to 44; any other id (layout data can name one) is
    // ignored with one log line.
    void SetInputFlag(std::int32_t id);
    bool TestInputFlag(std::int32_t id, bool consume);
    void ClearInputFlags();

    // Level load: the in-game menu movie and the HUD movie loaded (a
    // single-player reload keeps them), the HUD's menu states found or made,
    // the top health bar or the multiplayer bars built; the HUD ends hidden.
    void LoadMovies(bool multiplayer);
    // Whether a screen has the 4:3 shape the HUD movies were drawn for.
    static bool IsStandardRatio(std::int32_t width, std::int32_t height);
    // After the movie set-up: the message state of a multiplayer match and
    // the radar markers emptied.
    void SetMultiplayerMessages(bool multiplayer);

    void ResetForReload();
    void ResetProgressBar();
    void HideDialogMenus();
    void ResetHudMovieInput();
    void ApplyHudScale();

    // Level start: the layout of the settings' scheme and hand, a new engine
    // with it (or the kept engine's roots reset), the controls bound, the
    // flags cleared.
    void InitForLevel(World* world);
    // Finds the named controls of the current layout and re-applies the
    // HUD's state to them.
    void BindControls();
    // Loads another scheme's layout in place of the current one, keeping
    // what the player sees.
    void SwitchLayout(std::int32_t scheme);
    void ReloadLayout() { SwitchLayout(m_layoutIndex); }
    std::int32_t GetLayoutIndex() const { return m_layoutIndex; }
    std::int32_t GetLayoutCount() const { return m_layoutCount; }
    // The control scheme: the layout index modulo the layout count (0
    // without layouts).
    std::int32_t GetCurrentScheme() const;
    // The hideable entries 0 to 14: hidden (1), shown (0), pulsing (2).
    void PulseControl(std::int32_t entry, bool onlyWithOption);
    void SetHideableState(std::int32_t entry, std::int32_t state);
    std::int32_t GetHideableState(std::int32_t entry) const { return GetButtonState(entry); }
    // Action button i shows action actionId (its clip frame).
    void ShowActionButton(std::int32_t actionId, std::int32_t i);
    // Action button i hides and shows no action (-1).
    void HideActionButton(std::int32_t i);
    std::int32_t GetActionButton(std::int32_t i) const { return i >= 0 && i < 2 ? m_actionButtons[i] : -1; }
    HUDControl* GetFireButton() const { return m_ctlFire; }
    bool IsClickableButtonShown() const;
    bool HasThrowbackGrenades() const { return m_throwbackCount > 0; }
    bool HasLockTarget() const { return m_lockTarget != nullptr; }
    bool HasForcedTarget() const { return m_forcedTarget != nullptr; }
    void ClearForcedTarget() { m_forcedTarget = nullptr; }
    void ClearLock()
    {
        m_lockTarget = nullptr;
        m_lockAimPointCount = 0;
        m_forcedTarget = nullptr;
    }
    // A level script's reticle mode: 0 gives 5, 1 gives 6, anything else none.
    void SetReticleMode(std::int32_t mode) { m_reticleMode = mode == 0 ? 5 : mode == 1 ? 6 : -1; }
    void SetMatchTimerFlag(bool held) { m_matchTimerFlag = held; }
    void SetFlashAlpha() { m_flashAlpha = 255.0f; }
    void ToggleScore() { m_scoreToggle = !m_scoreToggle; }
    // The top bar's fill in percent, truncated; 0 without the bar.
    std::int32_t GetProgressBarPercent() const;
    HUDEngine* GetEngine() const { return m_hudEngine.get(); }
    void ClearObjectMarkers();

    // ---- The rest of the HUD's operations.
    using Vector2 = zanith::core::vector2df;
    using Vector3 = zanith::core::vector3df;
    using ScreenRect = zanith::core::rect<float>;

    // Trivial accessors of the lock, the sticks and the display names.
    bool IsMoveStickPressed() const;
    std::int32_t GetCameraStickValue() const;
    void SetForcedTarget(GameObject* target);
    void SetReticleTargetterState(std::int32_t state);
    // State 0 unless a level script forces the reticle mode.
    void ResetReticleTargetter();
    // Nothing in the game gives this one a step: it changes nothing.
    void ClearReticleTargetterFlag() {}
    // The level scripts' flag that keeps the objective markers up while the
    // player uses a mounted turret (a mission restart clears it).
    void SetDisplayNameFlag(std::int32_t flag);
    void SetMoveStickEnabled(bool enabled);

    // Custom layouts and the layout editor.
    // The save-folder file of the current layout; "" while no layout is
    // bound (after UnloadLayout).
    std::string GetCustomLayoutFileName() const;
    void SaveCustomLayout();
    // A file is applied only when it has exactly the length the present
    // controls need and every value is finite with each scale within 0.5 to
    // 2; any other file is replaced by the designed positions.
    void LoadCustomLayout();
    // The customisable controls of the current layout, in file order (null
    // for those it lacks).
    static constexpr std::int32_t kCustomControlCount = 18;
    void GetCustomControls(HUDControl* out[kCustomControlCount]) const;
    void SetCustomizeMode(bool on);
    // Opens the layout editor with the HUD movie shown, or closes it with the
    // movie hidden again (back to the pause menu).
    void ToggleCustomizeMode();
    void SetControlsEditable(bool on);
    void ResetCustomLayout();
    bool IsPlacementFree(const ScreenRect& rect, const Vector2& position, const char* name) const;
    void UnloadLayout();

    // What the HUD's controls and engine read of the Hud: the factors from
    // screen to design pixels, the HUD scales and the HUD movie's stage
    // origin (left, top of m_hudMovieRect) in screen units.
    Vector2 GetScreenToDesign() const { return Vector2(m_screenToDesignX, m_screenToDesignY); }
    Vector2 GetHudScale() const { return Vector2(m_hudScaleX, m_hudScaleY); }
    Vector2 GetHudMovieOrigin() const { return Vector2(m_hudMovieRect[0], m_hudMovieRect[1]); }
    // The HUD movie: the movie that holds the "menu_newHUD" state (null while
    // that state is not found). A clip whose parent is the root clip of
    // "menu_newHUD" or "menu_always_visible" is a top-level HUD clip.
    vantle::RenderFX* GetHudMovie() const;
    bool IsTopLevelHudClip(const vantle::CharacterHandle& clip) const;

    // Buttons, control sets and hiding. HideHudControl and ShowHudControl do
    // nothing for a null control.
    void HideHudControl(HUDControl* control, bool visible);
    void ShowHudControl(HUDControl* control, bool visible);
    void DisappearHudControl(HUDControl* control);
    void DisappearControlByName(const char* name);
    void PulseControlByName(const char* name, bool onlyWithOption);
    void StopPulseByName(const char* name);
    HUDControl* GetActionControl(std::int32_t i) const;
    void StopPulse(std::int32_t entry);
    void RestoreHideable(std::int32_t entry);
    void HideAllHideable();
    void ShowAllHideable();
    void IgnoreCurrentTouches();
    void SetCrouchButtonFrame(std::int32_t frame);
    void LatchSprint();
    bool IsSprintLatched() const;
    void ClearWeaponSlots();
    void SetWeaponSlot(std::int32_t weaponIcon, std::int32_t slot, std::int32_t x);
    void ShowWeaponSlot(std::int32_t weaponIcon, std::int32_t slot, std::int32_t x);
    void ClearActionButtons();
    bool OfferAction(std::int32_t actionId, std::int32_t i);
    void WithdrawAction(std::int32_t i);
    void ShowPerkButton(std::int32_t perkId);
    void ShowPerkPending();
    void HidePerkButton();
    void ShowAirstrikeSelector();
    void ShowTurretHeat();
    void HideTurretHeat();
    void ShowGrenadeThrow(std::int32_t arg);
    void HideGrenadeThrow();
    void SetCreditsValue(std::int32_t value, std::int32_t elapsedMs);
    void SetMilitaryShopShown(bool shown);
    void ResetMatchWidgets();
    void InitTeamBars();
    void RefreshKillchainButtons();
    void RefreshLotteryButton();
    void FlipWeaponCarousel();
    void SetAc130Mode(bool on);
    void ShowGunshipLayout();
    void HideGunshipText();
    void ShowVehicleLayout();
    void ShowTurretLayout();
    void ShowOnFootLayout();
    void ResetVehicleLayout();

    // Messages, hints, names, the hit marker and the damage direction.
    void ShowStringMessage(std::int32_t stringId);
    void ShowStringMessageWithArg(std::int32_t stringId, std::int32_t arg);
    void ShowStringMessagePlain(std::int32_t stringId);
    void ShowSyncNotice();
    void ShowSyncNoticeAlt();
    void ShowRankMessage(std::int32_t value, std::int32_t icon);
    void ShowChallengeCompleted(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
    void ShowXpMessage(std::int32_t a, std::int32_t b, std::int32_t kind, std::int32_t d);
    void ShowKillstreakMessage(std::int32_t a, std::int32_t b, std::int32_t c);
    void ShowPlayerMessage(GameObject* player, std::int32_t stringId, std::int32_t colour, bool atFront,
                           std::int32_t sound);
    void ShowSpawnMessage(GameObject* object);
    void StartGameEventMessage(GameObject* player, std::int32_t stringId, std::int32_t sound);
    void ShowKillMessage(Character* killer, Character* victim);
    // The movie's notices for a message queue (0 kills, 1 game events, 2
    // the rewards banner): a message gone from the screen, the queue ready.
    void SetMessageAvailable(std::int32_t queue);
    void SetMessageReadyState(std::int32_t queue);
    void ClearMessages();
    void CloseHints();
    void ResetHintState();
    void HideHintImmediately();
    void SetHintText(const char* text);
    void ShowPurchaseRefusal(std::int32_t code);
    void CloseDialog();
    void ShowDialog(std::int32_t id);
    void UpdateDialog(std::int32_t a, std::int32_t b);
    void RefreshDisplayNamesFor(GameObject* object);
    void UpdateDisplayNameHealth(Character* character);
    void RefreshObjectiveMarker();
    void SetObjectiveMarkerWanted(bool wanted);
    void ShowTrophy(std::int32_t a, std::int32_t b, std::int32_t c);
    void SetKillSignVisible(bool visible);
    void SetTargetNameString(std::int32_t stringId);
    void ClearTargetNameFlag();
    void ShowHitMarker();
    void HideHitMarker();
    void ClearDamageEffects();
    float GetDirectionAngle(const Vector3& point) const;
    float GetElevationAngle(const Vector3& point) const;
    void AddDamageEvent(GameObject* source);
    void ShowDamageSplatter(GameObject* source);
    void RefreshDamageDirection(std::int32_t elapsedMs);
    // Entries 0 to 3; any other index answers an empty event.
    DamageEvent GetDamageEvent(std::int32_t i) const;
    DamageEvent GetThreatEvent(std::int32_t i) const;
    // The damage events' times and queue; their sources stay.
    void ClearDamageEvents();
    bool PopDamageEvent();
    bool PopThreatEvent();
    void ClearThreatEvents();
    void HideDamageOverlays();

    // Direction indicators and the dead and cutscene overlays: steps of the
    // draw that shows them (each does nothing for a control the layout
    // lacks). Damage and aim directions show the four damage and threat
    // events, the aim directions only with perk 35; the grenade directions
    // the first live grenade and the first flash grenade near the player.
    void DrawDamageDirection();
    void DrawAimDirection();
    void DrawGrenadeDirection();
    // While the player is dead, and during a cutscene: the display step of
    // the overlay controls only.
    void DrawDeadDisplay();
    void DrawCutsceneDisplay();
    // A direction angle (degrees, 0 to 360) as the indicators show it: the
    // frame of a direction indicator (a + 90, 361 and above wrapped), the
    // splatter sector (0 up, clockwise to 7 up-left) and the grenade
    // indicator's octant state (0 to 315 in steps of 45).
    static std::int32_t GetIndicatorFrame(float angle);
    static std::int32_t GetSplatterSector(float angle);
    static std::int32_t GetGrenadeOctant(float angle);

    // Screen targets, lock-on, shots, threats and grenade throwback.
    void CollectScreenTargets();
    bool ProjectScreenTarget(GameObject* object, ScreenTarget* out);
    void AddScreenTarget(const ScreenTarget& record);
    void ClearScreenTargets();
    void AddReticleHit(ScreenTarget* record);
    void ClearReticleHits();
    void UpdateReticleTargets();
    bool IsCloserToPlayer(const ScreenTarget* a, const ScreenTarget* b) const;
    void SetLockTarget(const ScreenTarget& record);
    void MaintainLock(bool keep);
    bool CanLockTarget(const ScreenTarget& record) const;
    bool IsInAimZone(const ScreenRect& rect, const Vector2& point, std::int32_t mode, std::int32_t aimSize) const;
    bool IsInWeaponRange(GameObject* object, std::int32_t mode) const;
    bool IsInLockRange(GameObject* object) const;
    GameObject* GetLauncherLockTarget() const;
    bool IsLauncherLockComplete() const;
    bool IsCharacterOrVehicle(GameObject* object) const;
    // A character the shot hits and how: 0 a precise hit within lock range,
    // 1 the body (or a precise hit beyond it), 2 the head.
    struct ShotHit
    {
        GameObject* object = nullptr;
        std::int32_t kind = 0;
    };
    // The hits found (at most kReticleHitCount) and the screen point the
    // shot lands on; answers the hit count.
    std::int32_t ResolveShot(ShotHit* hits, Vector2* point);
    void AddThreatEvent(Character* character);
    void RefreshThreats(std::int32_t elapsedMs);
    bool IsRecentAttacker(Character* character) const;
    bool IsRadarJammed() const;
    bool AddThrowbackGrenade(GameObject* grenade);
    void RemoveThrowbackGrenade(GameObject* grenade);
    void RefreshThrowbackGrenades();
    bool IsObjectVisible(GameObject* object, bool force);
    bool IsTargetAssistAllowed() const;
    void UpdateTimers(std::int32_t dt);
    void PlaySound(std::int32_t soundId, bool flag);
    Vector2 GetReticleScreenPosition() const;
    Vector2 GetTargetterPosition() const;
    Vector2 GetTargetterOffset() const;
    bool IsPointInControl(HUDControl* control, const Vector2& point) const;
    // The video driver's viewport size (the design size without a screen),
    // the design-to-screen factors, and a control's screen rectangle.
    Vector2 GetViewportSize() const;
    Vector2 GetDesignToScreen() const;
    ScreenRect GetControlScreenRect(const HUDControl* control) const;

    // Visibility, cutscenes and the in-game menus.
    bool IsHudOnTop() const;
    bool CanShowInGameScore() const;
    bool IsInGameScoreShown() const;
    void RefreshScoreboard();
    void PopDeathInterface();
    bool IsPauseMenuFocused() const;
    bool IsDeathMenuFocused() const;
    void HideHudForCutscene(bool showSkip);
    void ShowHudAfterCutscene();
    // A skippable cutscene is skipped (input flag 32) when the platform
    // interrupts the game.
    void RequestCutsceneSkip();
    void RebuildGlyphCaches();
    void NotifyLoadingDone();
    void CloseLoadingScreen();

    // Quick-time events.
    void StartQte(std::int32_t kind);
    void StartQteOnObject(zanith::scene::ISceneNode* node, std::int32_t kind);
    void StartQteAt(const Vector2& point, std::int32_t kind);
    void UpdateGyroQte();
    void SucceedQte();
    void FinishQte();
    void CancelQte();
    // Before a checkpoint reload or a mission restart: a running event is
    // ended, both event controls are hidden, the tap control follows nothing
    // and the event's kind and gyroscope sums are cleared.
    void PrepareRestart();

    // Movement, iron sight, parkour button, camera look and aim.
    Vector2 GetMoveInput() const;
    void UpdateMovement(std::int32_t elapsedMs);
    void ToggleIronSight(std::int32_t arg);
    void StartAimTimer();
    void StartAimTimer(std::int32_t extra);
    void StartAimStep();
    void UpdateParkourButton();
    // The kind of the first navigation cell with a kind that the ground
    // segment (from, to) reaches from cell, not going back into previous;
    // 0 when none. At most kNavSearchCells cells are visited, each once.
    static constexpr std::int32_t kNavSearchCells = 64;
    static std::int32_t FindNavKindAhead(const NavMeshPathFindingNode* cell, const NavMeshPathFindingNode* previous,
                                         const Vector3& from, const Vector3& to);
    void RecentrePitch(std::int32_t elapsedMs, bool force);
    void SetLookSensitivity(float value);
    // Mouse look: the view turns by a fixed angle per pixel of the mouse's
    // relative motion (x right, y down), whatever the motion's speed; the
    // settings' look sensitivity scales it (the range's ends halve and
    // double it) and their invert-Y flips the vertical. At the middle a
    // full turn takes about 5,700 pixels, as desktop shooters take by
    // default. Taken by the frame's look step with the sticks' look.
    static constexpr float kMouseLookRadiansPerPixel = 0.0011f;
    // A recorded run's look (RecordedRunSettings::Plays) is its mouse's
    // pixels at the angle the recorded runs were made with, whatever the
    // settings and the default say, so that it turns as it was recorded.
    static constexpr float kRecordedRunRadiansPerPixel = 0.00046f;
    static float MouseLookRadiansPerPixel(std::uint32_t sensitivity);
    void AddMouseLook(float pixelsX, float pixelsY);
    // A controller's look stick (deflection -1 to 1, past its dead zone)
    // held for ms turns the view at up to kStickLookRadiansPerSecond at the
    // middle sensitivity, scaled and inverted as the mouse's look is.
    static constexpr float kStickLookRadiansPerSecond = 3.0f;
    void AddStickLook(float x, float y, std::int32_t ms);
    // Adds a turn (radians, x right, y down) to the frame's look.
    void AddLookRadians(float x, float y);
    void UpdateLook(std::int32_t elapsedMs, bool inCutscene);
    void UpdateAim(std::int32_t dt);
    void ProcessInput(std::int32_t dt);
    void UpdateControls(std::int32_t dt, bool inCutscene);
    void UpdateReticleTargeting(std::int32_t dt);
    // The reticle step's pull of the view toward the lock (raising the
    // frame's reticle state) and its choice of reticle look.
    void PullTowardsLock(std::int32_t dt, std::int32_t& state);
    void UpdateReticleLooks();
    // The health of a character or vehicle (other objects count as alive),
    // and whether a weapon is a lock-on launcher (ammunition type 2).
    static float GetTargetHealth(GameObject* object);
    static bool IsLockOnLauncher(const Weapon* weapon);

    // The per-frame update's steps: the target's health on its indicator,
    // the offset the controls sway toward (zero without a player or frame
    // time) and the debug rectangles of the characters under the reticle.
    void UpdateTargetHealth();
    Vector2 ComputeSwayOffset(std::int32_t dt) const;
    void QueueDebugOverlay(World* world);
    // The draw step's parts, each run with a player.
    void DrawReticleAndLockOn(std::int32_t frameTime);
    Vector2 LockMarkerPosition(const GameObject& target) const;
    void DrawTimer();
    void DrawWeaponSelector();
    void DrawAmmunition();
    void DrawArmour();
    // The damage direction's clip in the HUD movie: turned toward the
    // source of the newest hit that is still shown, as opaque as its time
    // left; transparent without one.
    void DrawDamageDirectionClip();
    void DrawPerkButton();
    void DrawReticleTargetter();

    // Pause, score, notifications and the match timer.
    void SyncInGameScore();
    void CloseInGameScore();
    void SetNukeIconVisible(bool visible);

    // Health and flash effects, objective labels, top health bar, match intro.
    void UpdateHealthEffects(std::int32_t dt);
    void UpdateFlashEffect(std::int32_t dt);
    void ResetObjectiveLabels();
    void RestoreObjectiveLabels(std::int32_t n);
    void StartTopHealthBar(std::int32_t total);
    void SetTopHealthBarText(std::int32_t stringId);
    // While the match waits for players, the waiting hint and objective;
    // otherwise the waiting hint (when it shows) goes and the match's mode
    // names its objective.
    void StartMatchIntro();
    void ShowMatchIntro(std::int32_t stringId);
    // The waiting hint was shown and not yet taken away.
    bool m_waitingHintShown = false;

    // Radar and game-mode widgets.
    bool ProjectToRadar(GameObject* object, float* x, float* y, float* heading, bool clampAtEdge, float rangeSq);
    void AddRadarMarker(GameObject* object, bool isDevice, float x, float y, float heading, float time,
                        bool isPlayer);
    void ReprojectRadarMarker(ObjectMarker& marker, bool clampAtEdge);
    bool IsPerkEnemyNear() const;
    bool IsThreat(Character* character) const;
    void UpdateGameModeScores();
    void UpdateFlagIndicators();
    void UpdateVipIndicators(bool visible);
    // The objective world markers of the match's mode and the bomb carrier's
    // indicator; the in-game state's overlay drawing calls it every frame.
    void UpdateObjectiveIndicators();
    // The radar step of the display: markers, jamming, highlights of the
    // characters around the player, the exposure stroke and the contour,
    // over m_aimState's frame time. With the settings' radar option off it
    // only hides the radar.
    void DrawRadar();

    // Objectives, kill signature, death menu and resuming play.
    void InitObjectives(const std::int32_t* stringIds, std::int32_t count);
    void UpdateObjectives(Objective* objective);
    void ShowPerkPrivilege(bool on);
    void StartKillSignature(std::int32_t textIndex, std::int32_t backgroundIndex, std::int32_t soundIndex,
                            std::int32_t pictureIndex, Character* killer, bool playSound);
    void ShowDeathMenu(std::int32_t dt);
    void ClosePauseMenu();
    void ShowTopHealthBar(bool show);

    // The level's objective label ids (owned), the current objective and the
    // state whose clip holds the "labels<i>" clips.
    std::unique_ptr<std::int32_t[]> m_objectiveEntries;
    std::int32_t m_objectiveEntryCount = 0;
    Objective* m_currentObjective = nullptr;
    MenuBase* m_menuObjectives = nullptr;
    // The damage overlay's alpha (0 to 255), the dead state's rise-and-fall
    // value (0 to 255), the milliseconds since the player died in a match
    // (up to 150) and the stage the damage overlay shows next.
    float m_healthEffect1 = 0.0f;
    float m_healthEffect2 = 0.0f;
    std::int32_t m_healthEffect3 = 0;
    std::int32_t m_damageOverlayState = 0;
    // The quick-time events' gyroscope values: [2] and [3] hold the first and
    // second readings in degrees as last read.
    float m_gyroQte[4] = {};
    // A child (e.g. ".Obj", "" for the clip itself) of the objective label
    // clip "labels<i>" below the objectives state, in the current movie; an
    // empty handle without the state or the movie host.
    vantle::CharacterHandle ObjectiveLabel(std::int32_t i, const char* child) const;
    // The label id an objective marks complete (-1 none).
    static std::int32_t CompletesLabelOf(const Structs::ObjectivePure& descriptor);
    // The alert message's text (HTML) in the HUD movie.
    void SetAlertText(const char* text);

    // ---- The HUD's state.
    std::unique_ptr<HUDEngine> m_hudEngine;
    Character* m_player = nullptr;
    std::int32_t m_designWidth = 960;
    std::int32_t m_designHeight = 640;
    std::int32_t m_layoutCount = 0;
    std::int32_t m_layoutIndex = 0;
    std::vector<std::int32_t> m_layoutResources;
    std::uint8_t m_inputFlags[kInputFlagCount] = {};
    ScreenTarget m_screenTargets[kScreenTargetCount];
    std::int32_t m_screenTargetCount = 0;
    ScreenTarget* m_reticleHits[kReticleHitCount] = {};
    std::int32_t m_reticleHitCount = 0;
    std::unique_ptr<ObjectMarker[]> m_objectMarkers;
    DamageEvent m_damageEvents[4];
    DamageEvent m_threatEvents[4];
    std::int32_t m_damageEventCount = 0;
    std::int32_t m_damageEventNext = 0;
    std::int32_t m_threatEventCount = 0;
    std::int32_t m_threatEventNext = 0;
    // The damage overlay's alpha (its state and the health effects that
    // clearing resets are kept with the health effects above).
    float m_damageOverlayAlpha = 0.0f;
    // Whose name the health-bar indicator shows; whether the objective
    // marker over the names is wanted.
    GameObject* m_targetNameObject = nullptr;
    bool m_showObjectiveMarker = true;
    GameObject* m_throwbackGrenades[5] = {};
    std::int32_t m_throwbackCount = 0;
    HideableControl m_hideable[2 * kHideableCount];
    HUDControl* m_ctlAction[2] = {};
    HUDControl* m_ctlDamageSplatter[kDamageSplatterCount] = {};
    HUDControl* m_ctlVignet[kVignetCount] = {};
    std::int32_t m_actionButtons[2] = {-1, -1};
    std::int32_t m_shownGrenadeValues[3] = {-1, -1, -1};
    // The weapon display last shown: current and next icon, clip, reserve;
    // the armour value, the timer's seconds and the lock distance in metres.
    std::int32_t m_shownWeaponValues[4] = {-1, -1, -1, -1};
    std::int32_t m_shownArmour = -1;
    // The player's health last written beside its bar, the bar's length
    // last shown (per cent of the maximum), and the rounds in the magazine
    // and in reserve last written as text.
    std::int32_t m_shownHealth = -1;
    std::int32_t m_shownHealthBar = -1;
    std::int32_t m_shownRounds[2] = {-1, -1};
    std::int64_t m_shownTimerSeconds = -1;
    std::int32_t m_shownLockDistance = -1;
    // Frames since the world started running (0 while the intro card is up).
    std::int32_t m_frameCounter = 0;
    std::int32_t m_creditsShown = -1;
    std::int32_t m_creditsFadeTimer = 0;
    // The weapon ids and x positions the rack put on "Weapon0" to "Weapon2".
    std::int32_t m_weaponSlotIds[3] = {-1, -1, -1};
    std::int32_t m_weaponSlotX[3] = {};
    bool m_hideableShown = true;
    bool m_sprintLatched = false;
    std::int32_t m_airstrikeTimer = 0;
    bool m_ac130Mode = false;
    bool m_vehicleLayoutShown = false;
    bool m_weaponDisplayGate = true;
    bool m_customizeMode = false;
    float m_radarDotsWidth = 0.0f;
    float m_radarDotsHeight = 0.0f;
    // What a cutscene hid, shown again when it ends.
    bool m_grenadeSelectorWasShown = false;
    bool m_ironSightWasShown = false;
    bool m_militaryShopShownBeforeCutscene = false;
    // The centre notification's time left (ms, -1 none); the match timer's
    // duration and its start on the engine clock (ms).
    std::int32_t m_notificationTimeLeft = -1;
    // Set to 0 by a full pause: the update plays the pause sound after a short wait
    // (-1: none pending).
    std::int32_t m_pauseSoundCountdown = -1;
    std::int64_t m_matchTimerDuration = -1;
    std::int64_t m_matchTimerStart = 0;
    std::int32_t m_visorState = 0;
    bool m_armourPopFlag = false;
    bool m_gunshipLayoutShown = false;
    std::int32_t m_perkShown = 0;
    // A lottery purchase is pending: the lottery button is only released.
    bool m_killstreakFlag = false;
    bool m_isMultiplayer = false;
    bool m_militaryShopShown = true;
    bool m_radarBound = false;
    std::int32_t m_alertState = 0;
    std::int32_t m_reticleMode = -1;
    GameObject* m_lockTarget = nullptr;
    std::int32_t m_lockAimPointCount = 0;
    GameObject* m_forcedTarget = nullptr;
    // The lock's record (aim points and rectangle), its aim size and the aim
    // point it uses (1: the head).
    ScreenTarget m_lockRecord;
    std::int32_t m_lockAimSize = 0;
    std::int32_t m_lockExtra = 0;
    // The line-of-sight cache: the last answer and the frame it was cast in
    // (m_frameCounter above).
    bool m_lastRayClear = false;
    std::int32_t m_lastRayFrame = 0;
    float m_flashAlpha = 0.0f;
    // The reticle rests on a friend (the name state's selection sets it).
    bool m_reticleOnFriend = false;
    bool m_matchTimerFlag = false;
    bool m_scoreToggle = false;
    // The scoreboard change count last shown (-1: none yet).
    std::int32_t m_scoreboardStamp = -1;
    GameObject* m_launcherTarget = nullptr;
    std::int32_t m_launcherLockTime = 0;
    GameObject* m_aimHeldObject = nullptr;
    bool m_aimHeldFlag = false;
    ScriptLook m_scriptLook;
    bool m_targetNameShown = false;
    bool m_invertLookX = false;
    bool m_invertLookY = false;
    bool m_moving = false;
    std::int64_t m_matchTimer = -1;
    float m_lookSpeed = 0.0f;
    float m_hudMovieRect[4] = {};
    float m_uiScaleX = 1.0f, m_uiScaleY = 1.0f;
    float m_hudScaleX = 1.0f, m_hudScaleY = 1.0f;
    float m_screenToDesignX = 1.0f, m_screenToDesignY = 1.0f;
    std::int32_t m_hudMovieIndex = -1;
    std::int32_t m_inGameMenuMovieIndex = -1;
    std::unique_ptr<ProgressBar> m_progressBar;
    std::unique_ptr<ProgressBar> m_progressBar2;
    std::unique_ptr<ProgressBar> m_progressBar3;
    // The movie host and the menu states the HUD shows and hides; the
    // states belong to the movie host.
    MenuManager* m_menuManager = nullptr;
    MenuBase* m_menuNewHud = nullptr;
    MenuBase* m_menuAlwaysVisible = nullptr;
    MenuBase* m_menuSkipAnim = nullptr;
    MenuBase* m_menuCheckpoint = nullptr;
    MenuBase* m_menuMissionStart = nullptr;
    MenuDisplayName* m_menuDisplayName = nullptr;
    MenuTrophy* m_menuTrophy = nullptr;
    MenuDialog* m_menuDialog = nullptr;
    MenuHUD* m_menuHud = nullptr;
    MenuBase* m_menuDeathInterface = nullptr;
    MenuMultiMessage* m_menuMultiMessage = nullptr;
    // The in-game statistics state, refreshed when the scoreboard changes.
    MenuBase* m_menuInGameStats = nullptr;
    vantle::CharacterHandle m_radarStrokeClip;
    // The radar's "contour" clip, found when the markers are bound; the
    // player's exposure on the enemy radar (ms left).
    vantle::CharacterHandle m_radarContourClip;
    std::int32_t m_radarExposureTimer = 0;
    HUDControl* m_ctlHud = nullptr;
    HUDControl* m_ctlPause = nullptr;
    HUDControl* m_ctlRadar = nullptr;
    HUDControl* m_ctlTimer = nullptr;
    HUDControl* m_ctlDebug = nullptr;
    HUDControl* m_ctlWeaponSelector = nullptr;
    HUDControl* m_ctlWeapons = nullptr;
    HUDControl* m_ctlActiveGunAmmo = nullptr;
    HUDControl* m_ctlTurretHeat = nullptr;
    HUDControl* m_ctlGrenadeSelector = nullptr;
    HUDControl* m_ctlNumGrenades = nullptr;
    HUDControl* m_ctlArmor = nullptr;
    HUDControl* m_ctlHitMarker = nullptr;
    HUDControl* m_ctlReticle = nullptr;
    HUDControl* m_ctlReticleBase = nullptr;
    HUDControl* m_ctlReticleIronSight = nullptr;
    HUDControl* m_ctlReticleMelee = nullptr;
    HUDControl* m_ctlReticleTarget = nullptr;
    HUDControl* m_ctlReticleReturn = nullptr;
    HUDControl* m_ctlReticleTargetter = nullptr;
    HUDControl* m_ctlWeaponLockOn = nullptr;
    HUDControl* m_ctlClickableObject = nullptr;
    HUDControl* m_ctlClickableQte = nullptr;
    HUDControl* m_ctlDraggableQte = nullptr;
    HUDControl* m_ctlDamageOverlay1 = nullptr;
    HUDControl* m_ctlDamageOverlay2 = nullptr;
    HUDControl* m_ctlFlashOverlay = nullptr;
    HUDControl* m_ctlDamageDirection = nullptr;
    HUDControl* m_ctlAimDirection = nullptr;
    HUDControl* m_ctlGrenadeDirection = nullptr;
    HUDControl* m_ctlFlashGrenadeDirection = nullptr;
    HUDControl* m_ctlMoveStick = nullptr;
    HUDControl* m_ctlFire = nullptr;
    HUDControl* m_ctlCameraStick = nullptr;
    HUDControl* m_ctlCameraStick2 = nullptr;
    HUDControl* m_ctlCameraStick3 = nullptr;
    HUDControl* m_ctlMoveStickContainer = nullptr;
    HUDControl* m_ctlCrouch = nullptr;
    HUDControl* m_ctlSprint = nullptr;
    HUDControl* m_ctlGrenadeThrowback = nullptr;
    HUDControl* m_ctlParkour = nullptr;
    HUDControl* m_ctlExitTurret = nullptr;
    HUDControl* m_ctlAirstrikeSelector = nullptr;
    HUDControl* m_ctlGrenadeThrow = nullptr;
    HUDControl* m_ctlIronSight = nullptr;
    HUDControl* m_ctlShowMpStats = nullptr;
    HUDControl* m_ctlKillchainSelector = nullptr;
    HUDControl* m_ctlKillchain1 = nullptr;
    HUDControl* m_ctlKillchain2 = nullptr;
    HUDControl* m_ctlKillchain3 = nullptr;
    HUDControl* m_ctlPerk = nullptr;
    HUDControl* m_ctlAlertMessage = nullptr;
    HUDControl* m_ctlHealthBarIndicator = nullptr;
    HUDControl* m_ctlAc130Text = nullptr;
    HUDControl* m_ctlAc130Zoom = nullptr;
    HUDControl* m_ctlAc130Reloading = nullptr;
    HUDControl* m_ctlMilitaryShop = nullptr;
    HUDControl* m_ctlRecordingHud = nullptr;
    HUDControl* m_ctlMaskVignet = nullptr;
    HUDControl* m_ctlSkipCutscene = nullptr;
    HUDControl* m_ctlEnhancedVisor = nullptr;
    HUDControl* m_ctlLottery = nullptr;
    HUDControl* m_ctlCreditsCounter = nullptr;
    HUDControl* m_ctlMpVignets = nullptr;
    // The player's own health bar, "player_health": the number and the fill
    // that the draw step writes (m_ctlHealthBarIndicator shows a target's).
    HUDControl* m_ctlPlayerHealth = nullptr;

    // Input processing, the controls step, movement and look.
    // The frame's aim state: frame time and factor (dt x 0.03), the look
    // change the sticks and the gyroscope ask for this frame and its copy of
    // the frame before, the view pitch (radians), the arms' angle and the
    // player's rotation taken at the start of the frame.
    struct AimState
    {
        std::int32_t frameTime = 0;
        float frameFactor = 0.0f;
        float lookDeltaX = 0.0f, lookDeltaY = 0.0f;
        float previousLookDeltaX = 0.0f, previousLookDeltaY = 0.0f;
        float pitch = 0.0f;
        float armsAngle = 0.0f;
        Vector3 bodyRotation;
        // The second-axis and first-axis tilt sums of a running gyroscope
        // quick-time event.
        float gyroSumSecond = 0.0f, gyroSumFirst = 0.0f;
    };
    AimState m_aimState;
    // Fire counted as pressed this frame and the frame before; set when the
    // fire branch ran this frame.
    bool m_touchFlag = false;
    bool m_touchFlagPrevious = false;
    bool m_inputFlagsPending = false;
    // Set to 150 ms when a press of fire cut a reload short.
    std::int32_t m_hintTimer = 0;
    // An iron-sight request waiting until the player can aim.
    bool m_inputFlag26Latch = false;
    GameObject* m_meleeTarget = nullptr;
    std::int32_t m_visorTimer = 0;
    // The last look input (x, y) of the look update.
    float m_lastLookX = 0.0f, m_lastLookY = 0.0f;
    std::int32_t m_aimTimer = 0;
    std::int32_t m_aimStepTimer = 0;
    GameObject* m_aimTarget = nullptr;
    bool m_aimFlags[4] = {};
    bool m_weaponActionPending = false;
    bool m_scopeActionPending = false;
    bool m_scopeActionPrevious = false;
    std::int32_t m_weaponActionTimer = 0;
    bool m_sprintButtonLit = false;
    bool m_moveStickEnabled = true;
    float m_moveSpeed = 0.0f;
    Vector3 m_moveVector;
    // The scripted half-turn of the view (target -1: none).
    float m_turnStartAngle = 0.0f;
    float m_turnTargetAngle = -1.0f;
    float m_turnDone = 0.0f;
    float m_turnSpan = 0.0f;
    float m_turnStep = 60.0f;
    float m_turnRate = 7.7757f;
    // The running quick-time event (-1 none): 0 a tap, 1 to 8 a swipe
    // direction, 9 a shake, 10 to 13 a tilt; during kinds 9 to 13 the
    // control tree stays still.
    std::int32_t m_qteKind = -1;
    // The default keyboard bindings over the current engine, made on first
    // use and again when the engine changes; null without the application's
    // touch tracker or an engine.
    HudBindings* GetBindings();
    std::unique_ptr<HudBindings> m_bindings;
    const HUDEngine* m_bindingsEngine = nullptr;

    // ---- Game calls.
    static bool IsPlayerInCutscene() { return s_playerInCutscene; }
    // The aim button's requests as the characters, their arms and weapons
    // read them: the plain one or the scope one (a weapon with its scope
    // attachment), the scope one alone, and the scope one of the last frame.
    bool IsAimRequested() const { return m_weaponActionPending || m_scopeActionPending; }
    bool IsScopeRequested() const { return m_scopeActionPending; }
    bool WasScopeRequested() const { return m_scopeActionPrevious; }
    // The local player's movement input (its length, 0 to 1 and beyond).
    float moveInput = 0.0f;
    // The horizontal look input of the previous frame, kept for the
    // first-person arms' walk blend.
    float previousLookX = 0.0f;
    // The cut-scene overlay a level script switches.
    bool cutsceneOverlay = false;
    void SetCutsceneOverlay(bool on) { cutsceneOverlay = on; }
    // The option that puts the player's left hand on the weapon's grip, and
    // the overlay flag the level scripts read (cleared when a weapon view is
    // applied).
    bool leftHandGripOption = false;
    std::uint8_t overlayFlag = 0;

    bool IsHidden() const { return hidden; }
    // The grenade readied on the HUD is let go of: the player starts the
    // release and the grenade controls go back to their rest.
    void ReleaseGrenade() { HideGrenadeThrow(); }
    // The fire, iron-sight, sprint and crouch buttons that are active are
    // shown or hidden (the application frame's call each frame).
    void SetButtonsVisible(bool visible);
    bool IsFireButtonVisible() const { return fireButtonVisible; }
    // The pause is allowed: a running world of the gameplay state, not
    // paused, no cutscene, in a match a living player, and the HUD up for
    // more than five frames.
    bool CanPause() const;
    // The scheme of the current layout; without layouts the one last set.
    std::int32_t GetControlScheme() const { return m_layoutCount > 0 ? GetCurrentScheme() : controlScheme; }
    // HUD commands (32: the navigation key's action, a skip request) while
    // the element for them is active: a command raises the input flag of its
    // number, which the controls step reads as it reads a control's press.
    bool IsCommandElementActive(std::int32_t) const { return commandElementActive; }
    void SendCommand(std::int32_t command) { SetInputFlag(command); }
    // The vehicle layout and the mounted mark of a mounted player.
    void SetVehicleLayout(bool on) { on ? ShowVehicleLayout() : ShowOnFootLayout(); }
    void SetMountedMark(bool on) { mountedMark = on; }
    bool IsMountedMarkShown() const { return mountedMark; }
    bool mountedMark = false;
    // A control hidden by name (with its hide animation when it has one);
    // the sprint button's release: the button lets go and a latched sprint
    // ends with it.
    void FadeOutControlByName(const char* name) { DisappearControlByName(name); }
    void ReleaseSprintButton(bool option);
    void SetControlScheme(std::int32_t scheme)
    {
        controlScheme = scheme;
        SwitchLayout(scheme);
    }

    // The look and move controls' sensitivity factor and the current screen's
    // control opacity (0 to 1). The settings keep the opacity option the
    // controls' clips read; the HUD puts it on every control of the screen.
    void SetControlsSensitivity(float factor) { SetLookSensitivity(factor); }
    void SetControlOpacity(float opacity);

    static bool s_playerInCutscene;

    // The value level scripts read (object condition 380): nothing in the
    // game sets it, so it is 0. Their pending count (condition 424) is the
    // throwback grenades' (HasThrowbackGrenades).
    static constexpr std::int32_t kScriptValue = 0;

    bool hidden = false;
    bool fireButtonVisible = false;
    std::int32_t controlScheme = 0;
    bool commandElementActive = true;

    // The loading screen: told that loading is done (the movies hear
    // "ON_LOADING_DONE"), and closed.
    void OnLoadingDone() { NotifyLoadingDone(); }
    void CloseLoadingMovie() { CloseLoadingScreen(); }

    // ---- Game modes: player messages (queue, text id, sound id), kept and
    // queued on the message state; the objective, flag and VIP markers, the
    // mode and kill displays' resets, the sabotage display, the damage-effect
    // and respawn steps; the action bar (plant, defuse) and the countdown bar
    // as real progress bars with their text ids (-1 none), the action bar's
    // shown mark and the zone percent it shows; the centre text (-1 none);
    // the match timer; showing the HUD with its start state.
    struct PlayerMessage
    {
        std::int32_t queue;
        std::int32_t textId;
        std::int32_t soundId;
    };
    void ShowPlayerMessage(std::int32_t queue, std::int32_t textId, std::int32_t soundId);
    void UpdateObjectiveMarkers() { UpdateObjectiveIndicators(); }
    void UpdateFlagMarkers() { UpdateFlagIndicators(); }
    void SetVIPMarker(bool on) { UpdateVipIndicators(on); }
    void StartActionBar(std::int32_t ms, std::int32_t textId);
    void ResetActionBar();
    void SetActionBarShown(bool shown) { actionBarShown = shown; }
    void SetActionBarPercent(std::int32_t percent) { actionBarPercent = percent; }
    void StartCountdownBar(std::int32_t ms, std::int32_t textId);
    void ResetCountdownBar();
    void SetCentreText(std::int32_t textId) { centreText = textId; }
    void ClearCentreText() { centreText = -1; }
    // A match's length from the world's mode reset: the match timer starts
    // from it on the engine clock and shows (the start is the world's, kept
    // for the caller).
    void SetMatchTimer(std::int32_t ms, std::int64_t /*start*/)
    {
        matchTimer = ms;
        SetMatchTimer(static_cast<std::int64_t>(ms));
    }
    // A score the match gives bar 0 or 1 (in free-for-all with the name of
    // the player it ranks), shown on the bar and in the mode's scores.
    void SetScoreBar(std::int32_t bar, std::int32_t value, const char* name);
    // A new round of a mode: its score bars and messages (the mode display)
    // and the kill feed (the kill display) start empty.
    void ResetModeDisplay() { ResetMatchWidgets(); }
    void ResetKillDisplay();
    // The bomb's sabotage bar value, shown with the mode's scores.
    void SetSabotageBar(std::int32_t value) { sabotageBar = value; }
    void RefreshSabotageDisplay() { UpdateGameModeScores(); }
    std::int32_t sabotageBar = 0;
    // The world's frame: the flash and health effects, and while the player
    // is dead in a match, the death menu.
    void UpdateDamageEffect(std::int32_t dt) { UpdateFlashEffect(dt); }
    void UpdateRespawn(std::int32_t dt) { ShowDeathMenu(dt); }
    void ShowHud() { hidden = false; }
    void HideHud() { hidden = true; }
    // The campaign's start of play: the frames of play count from here.
    void EnterStartState() { m_frameCounter = 0; }
    // The match-timer update's share of the game modes: in mode 2 the
    // World's carrier timers, in mode 3 its hill timer, lowered by dt.
    void UpdateModeTimers(World* world, std::int32_t mode, std::int32_t dt);

    std::vector<PlayerMessage> playerMessages;
    ProgressBar actionBar;
    ProgressBar countdownBar;
    std::int32_t actionBarText = -1;
    std::int32_t countdownBarText = -1;
    bool actionBarShown = false;
    std::int32_t actionBarPercent = -1;
    std::int32_t centreText = -1;
    std::int32_t matchTimer = -1;
    // A centre notification; the lottery display: whether it awaits the
    // answer to a spin that player bought (the spin's pending purchase is
    // the player's own) and the wait's end, its failure, its prize
    // (the item it shows and the prize won, -1 none) and its closing.
    void ShowNotification(std::int32_t stringId, std::int32_t ms) { ShowNotification(1, stringId, ms); }
    void ShowLotteryFailure();
    void ShowLotteryPrize(std::int32_t displayItem, std::int32_t prize);
    void CloseLottery();
    bool IsLotteryAwaitedBy(const Character* player) const
    {
        return m_killstreakFlag && player != nullptr && player == m_player;
    }
    void EndLotteryWait() { m_killstreakFlag = false; }
    std::int32_t lotteryDisplayItem = -1;
    std::int32_t lotteryPrize = -1;
    // ---- End of the game-mode block.

    // The traversal hint: the view turns by its angle (radians) over its
    // time (ms) from the direction (yaw) it was given, as the scripted
    // half-turn does; the mark asks for the parkour button's pulse.
    void ShowTraversalHint(float angle, std::int32_t time, float direction, bool mark);
    // The flash overlay, lit to full strength (alpha 255) by a flash blast;
    // the HUD fades it.
    void LightFlashOverlay()
    {
        flashOverlayAlpha = 255;
        SetFlashAlpha();
    }
    std::int32_t flashOverlayAlpha = 0;
    // The prompt icon at a node's screen position or at a screen point: the
    // world's prompt is marked active and its result pending (-1). Ending it
    // while active has the World play the result's sound, then the prompt's
    // controls show the result.
    void ShowPromptAtNode(World* world, zanith::scene::ISceneNode* node, std::int32_t icon);
    void ShowPromptAt(World* world, std::int32_t x, std::int32_t y, std::int32_t icon);
    void EndPrompt(World* world);
    // The HUD's size in its design units, where its controls and prompts
    // stand; and a subtitle shown for a time in milliseconds: its localised
    // text on the hint clip while the settings ask for subtitles; the time
    // counts down with the update.
    std::int32_t GetWidth() const { return m_designWidth; }
    std::int32_t GetHeight() const { return m_designHeight; }
    void ShowSubtitle(std::int32_t subtitleId, float durationMs);
    std::int32_t subtitleId = -1;
    std::int32_t subtitleTimeLeft = 0;

    // The button entries 0 to 14 and their states (0 shown, 1 hidden, 2
    // highlighted), the view limits (half ranges and centres in radians, a
    // negative half range meaning no limit, with each axis' blend flag and
    // blend time in ms), the shop-button flag, the grenade button's
    // availability (entry 7), the checkpoint notice and the objective shown.
    static constexpr std::int32_t kButtonEntries = 15;
    enum ButtonState : std::int32_t
    {
        kButtonShown = 0,
        kButtonHidden = 1,
        kButtonHighlighted = 2,
    };
    void ShowControl(std::int32_t entry) { SetButtonState(entry, kButtonShown); }
    void HideControl(std::int32_t entry) { SetButtonState(entry, kButtonHidden); }
    // The highlight effect starts only when hints are not required or the
    // player's settings allow them; the state becomes 2 either way.
    void HighlightControl(std::int32_t entry, bool onlyWithHints);
    void UnhighlightControl(std::int32_t entry);
    std::int32_t GetButtonState(std::int32_t entry) const
    {
        return entry >= 0 && entry < kButtonEntries ? buttonStates[entry] : kButtonShown;
    }
    void SetShopButtonShown(bool shown)
    {
        shopButtonShown = shown;
        SetMilitaryShopShown(shown);
    }
    // The "menu_checkpoint" state shows for a while.
    void ShowCheckpointNotice();
    // A checkpoint that could not be written: what and why, for the player.
    void ShowCheckpointNotSavedNotice(const char* text);
    // The level-start reset (the damage and flash overlays cleared, the
    // objective markers and the lock let go) and the checkpoint reload's
    // resets (the HUD reset, its flags and damage cleared; the weapon area's
    // slots emptied and redrawn).
    void ResetForLevelStart();
    void ResetForCheckpointReload();
    void ResetWeaponArea();
    // A respawn: the weapon display forgets what it showed, so the next draw
    // shows the weapon and ammunition the player now holds.
    void RefreshWeaponDisplay();
    // A respawn also ends the respawn presentation (the death interface
    // taken down), clears the pause state (no pause sound pending) and shows
    // a held perk's indicator.
    void EndRespawnPresentation() { PopDeathInterface(); }
    // Before a match starts, a respawn closes the in-game menus and the
    // respawn menu.
    void CloseInGameMenus();
    void CloseRespawnMenu() { PopDeathInterface(); }
    void ClearPauseState() { m_pauseSoundCountdown = -1; }
    void ShowPerkIndicator(std::int32_t perk) { ShowPerkButton(perk); }
    // The objective a checkpoint or the world's objective list is at: its
    // labels shown up to it.
    void ShowObjective(std::int32_t index)
    {
        shownObjective = index;
        RestoreObjectiveLabels(index);
    }
    std::int32_t shownObjective = -1;

    std::int32_t buttonStates[kButtonEntries] = {};
    bool grenadeButtonAvailable = false;
    bool shopButtonShown = false;
    float yawHalfRange = -1.0f;
    float pitchHalfRange = -1.0f;
    float yawCentre = 0.0f;
    float pitchCentre = 0.0f;
    bool yawBlend = false;
    bool pitchBlend = false;
    std::int32_t yawBlendTime = 0;
    std::int32_t pitchBlendTime = 0;
    // ---- Level-script feedback: entries' highlight effects; controls by
    // name; turret mode and the action buttons (their fixed entries); the marks
    // the scripts set (radar, fire and iron-sight buttons, crouch button
    // allowed, stick inversions, match timer shown); the info panel, target
    // name, layout, input block, match timer, progress bar, notifications,
    // hints, objective text, banner and dialogue; the look-at object; the
    // pause, death and flow steps.
    bool highlightEffects[kButtonEntries] = {};
    void ShowControlByName(const char* name, std::int32_t value);
    void HideControlByName(const char* name, std::int32_t value);
    void EnterTurretMode();
    void ExitTurretMode();
    void RefreshActionButtons();
    void ShowSpecialButton(std::int32_t value);
    void SetInfoPanelFlag(bool on);
    void SetInfoPanelMode(bool on);
    void SetTargetName(GameObject* target);
    void ClearTargetName();
    void SetTargetNameText(const char* text);
    // The level script's reticle mode (SetReticleMode), kept in the layout
    // value too: 5 for script layout 0, 6 for 1, -1 for any other.
    void SetScriptLayout(std::int32_t layout);
    void SetInputBlocked(bool blocked);
    // Starts the match timer from the engine clock, shown, nuke icon hidden.
    void SetMatchTimer(std::int64_t ms);
    void ClearMatchTimer();
    void PauseMatchTimer(bool paused);
    void ShowProgressBar(std::int32_t value);
    void HideProgressBar();
    void SetProgressBarMark(bool on);
    void ShowLabelledProgressBar(std::int32_t value);
    // The centre notification: shown (a string for a time in ms) or hidden
    // when it is the alert that shows.
    void ShowNotification(std::int32_t show, std::int32_t stringId, std::int32_t ms);
    void ShowHint(std::int32_t stringId);
    void HideHint();
    void SetObjectiveText(std::int32_t stringId);
    // The HUD movie's objective and score texts, and the score's panel,
    // hidden until a match writes its first score.
    static constexpr const char* kObjectiveTextPath = "HUD.text_objective";
    static constexpr const char* kScorePanelPath = "HUD.mc_score";
    static constexpr const char* kScoreTextPath = "HUD.mc_score.lbl";
    void ShowObjectiveLine(const std::string& text);
    void ShowTimedBanner();
    void ShowDialogue(std::int32_t stringId, std::int32_t ms);
    void CloseDialogue();
    void QueueDialogue(std::int32_t stringId);
    void ApplyViewLimits(std::int32_t yawBlendMs, std::int32_t pitchBlendMs);
    // Pauses play: full pauses the level (sounds stopped too when asked,
    // outside a match), pushMenu puts the pause menu up; a pause while the
    // mission's intro card is up only releases the trigger and the bar.
    void Pause(bool full, bool stopSounds, bool pushMenu);
    // Pauses the level (the pause menu put up when asked; the flag also
    // stops the sounds) or resumes it.
    void SetPaused(bool pause, bool showMenu, bool flag);
    void HideGameplayControls();
    void Reset();
    void SettleMenus();
    void Update(std::int32_t dt);
    void RefreshDisplayNames();
    bool radarShown = true;
    bool fireButtonShown = true;
    std::int32_t ironSightShown = 1;
    bool crouchButtonAllowed = true;
    bool moveSidewaysInverted = false;
    bool moveForwardInverted = false;
    bool matchTimerShown = false;
    bool matchTimerPaused = false;
    bool inputBlocked = false;
    std::int32_t layout = -1;
    std::int32_t specialButtonValue = 0;
    // The info panel's flag and whether it shows; the scripted top bar's
    // mark; the timed banner's frame and time left (ms); the dialogue line
    // up (-1 none) and the lines waiting for it.
    bool infoPanelFlag = false;
    bool infoPanelShown = false;
    bool progressBarMark = false;
    static constexpr std::int32_t kTimedBannerFrame = 6;
    static constexpr std::int32_t kTimedBannerMs = 10000;
    std::int32_t bannerFrame = -1;
    std::int32_t bannerTimeLeft = 0;
    std::int32_t dialogueLine = -1;
    std::vector<std::int32_t> dialogueQueue;
    std::string targetNameText;
    GameObject* targetName = nullptr;
    GameObject* lookAtObject = nullptr;
    // ---- End of the level-script block.

    // ---- What the in-game state calls: the level menus and their reload,
    // the world and the objectives it binds, the pause and resume, the
    // mission's end and restart and the match display.
    // The level descriptor's two objective label ids.
    void SetupObjectiveLabels(std::int32_t first, std::int32_t second);
    std::int32_t objectiveLabels[2] = {-1, -1};
    // The labels reset once the objectives exist, and put back at the
    // objective a checkpoint resumes at.
    void RefreshObjectives() { ResetObjectiveLabels(); }
    void SetCurrentObjective(std::int32_t index) { RestoreObjectiveLabels(index); }
    // The objective's hint clip shown, while the objective hint is enabled.
    void ShowObjectiveHint();
    bool objectiveHintEnabled = true;
    // The pick-up notice of an item kind and amount: the HUD shows nothing
    // for a pick-up (the weapon and ammunition displays follow by
    // themselves).
    void OnItemPickedUp(std::int32_t /*kind*/, std::int32_t /*amount*/) {}
    // Back to play from the pause and in-game menus (fromPause) or from the
    // death menu: what the pause stopped runs again.
    void ResumeGame(bool fromPause);
    void HideSkipAnimationMenu();
    // The mission's end: the HUD's controls hidden and its messages let go.
    void EndMission();
    void SetObjectiveHintEnabled(bool on) { objectiveHintEnabled = on; }
    // The armour counter's pop-in mark is cleared (a new level shows the
    // counter at rest).
    void ResetWidgetState() { m_armourPopFlag = false; }
    // The message flag and its fade value.
    void ResetMessageFade()
    {
        messageFlag = false;
        messageFade = -1.0f;
    }
    void ResetMatchDisplay() { ResetMatchWidgets(); }
    // A mission restart: the HUD reset as for a new life, its inputs and
    // damage cleared.
    void ResetForRestart();
    void ReapplyLayout() { ReloadLayout(); }
    // The display step of a drawn frame, after Update: the movie is called
    // only for values that changed since they were last shown.
    void Draw();
    // ---- The checkpoint reload, the pause behind a menu, the match menus and
    // the game-event messages.
    // Before a checkpoint reload: the HUD's states popped from its movie,
    // its touches and inputs cleared, the aim and lock let go; after it, the
    // controls take touches again.
    void ResetForCheckpoint();
    void RestoreAfterCheckpoint();
    // A shown top bar stops (or runs again).
    void PauseProgressBar(bool paused);
    // The on-screen controls of the current screen take no touches while
    // disabled (a held finger is let go); play resuming enables them.
    void SetControlsEnabled(bool on);
    bool AreControlsEnabled() const { return controlsEnabled; }
    bool controlsEnabled = true;
    // The hint flag cleared (or set) and the hint state's text redrawn.
    void RefreshHint(bool hintFlag);
    bool hintFlag = false;
    // A change makes the HUD movie inactive (hidden) or active again.
    void SetHidden(bool on);
    // The in-game menu movie needs nothing from the HUD here.
    void HideInGameMenuView() {}
    // The match is over: the on-screen controls are hidden (the report and
    // scores take the screen) until the mode is left.
    void SetMatchOverMode(bool on);
    bool matchOverMode = false;
    // The score message of a game event: the character's name and team with
    // the points (-1: none shown).
    void ShowGameEventMessage(GameObject* character, std::int32_t messageId, std::int32_t points);
    // A game message for a player named by the caller: its string id, name,
    // team and two values (-1 none).
    void QueueGameMessage(std::int32_t kind, const std::string& name, std::int32_t colour, std::int32_t a,
                          std::int32_t b);
    // Whether the single-player bar shows both its bar and its label.
    bool IsProgressBarShown() const;
    // The dead player's fade towards the respawn (0 to 150 ms).
    std::int32_t GetRespawnCounter() const { return m_healthEffect3; }
    // Nothing in the game switches the HUD to its speed-blur mode: it stays off.
    bool IsSpeedBlurMode() const { return false; }
    // Nothing in the game forces the HUD visible: it stays unforced.
    bool IsForcedVisible() const { return false; }
    // The frames the world has run since its start (the HUD fades in over
    // the first six; EnterStartState counts them again).
    std::int32_t GetFadeInCounter() const { return m_frameCounter; }
    // Whether the movie host holds the in-game menu movie.
    bool IsMenuMovieLoaded() const;
    bool messageFlag = true;
    float messageFade = 0.0f;
    // The damage direction's clip last shown: its alpha and rotation.
    std::int32_t m_shownDamageAlpha = -1;
    std::int32_t m_shownDamageRotation = 0;

    // Sets an entry's state and hides, shows or pulses its control when the
    // layout has it.
    void SetButtonState(std::int32_t entry, std::int32_t state);

private:
    // A method of a control's clip with one argument; nothing for a control
    // without a clip.
    static void CallControlClip(HUDControl* control, const char* method, const vantle::ASValue& argument);
    // The touch tracker's touches and the input flags.
    void ClearTouchesAndFlags();
};

// Whether the movie host has a current menu movie (the loading pump asks).
bool HasCurrentMenuMovie();
