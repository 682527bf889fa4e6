// The hands of a character between actions: the sprint switch, crouch and
// slide, the cutscene mode, the starts of the melee, reload, grenade, weapon
// switch or cycle, weapon pick-up and turret, leaving a turret, the end of
// special actions, the hand the weapon sits in, and the sounds that end a
// burst when the trigger is let go.

#include "characters/Character.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "random/GameRandom.h"
#include "records/Weapon.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/TouchScreenAndroid.h"
#include "characters/FPArms.h"
#include "menus/MenuManager.h"
#include "weapons/Turret.h"
#include "weapons/WeaponRack.h"
#include "sound/SoundManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "tymp_engine.h"

namespace {

constexpr std::int32_t kSprintRampMs = 500;
constexpr std::int32_t kRecoveryFull = 500;
constexpr std::int32_t kBreathingFadeMs = 500;

// Reads the weapon without a null test, so the callers check it first.
bool IsLauncherWeapon(Weapon* weapon)
{
    return weapon->IsLauncher() || weapon->IsLauncherAlt();
}

// A coordinate of the turret exit: toward zero onto the grid, then half a
// cell away from the line through 0 (every value between -100 and 100 gives
// -50).
float TurretExitCoordinate(float value)
{
    // The cast and the integer division both drop toward zero. On a grid of 100, 260.9 becomes 200
    // and then 250, while -130 becomes -100 and then -150.
    const std::int32_t whole = static_cast<std::int32_t>(value);
    const std::int32_t cell = whole / Character::kTurretExitGrid * Character::kTurretExitGrid;
    const std::int32_t half = Character::kTurretExitGrid / 2;
    return static_cast<float>(cell > 0 ? cell + half : cell - half);
}

} // namespace

// ---- The trigger's release.

std::int32_t Character::GetFiringTailSound(std::int32_t kind)
{
    // Kinds outside 2 to 5, among them the -1 that a finished loop leaves behind, get the default
    // sound.
    switch (kind) {
    case 2: return 8573;
    case 3: return 8571;
    case 4: return 8570;
    case 5: return 8572;
    default: return 8569;
    }
}

// Two separate flags of the world decide what is heard, one for the loop's tail and one for the
// release sound, so a call may play both, one or neither.
void Character::ReleaseTrigger()
{
    triggerHeld = 0;
    EndFiringLoopSound(true, 0);
    PlayTriggerReleaseSound();
}

// With emptyClipGuard set, an empty clip returns before the world's loop state is cleared, so the
// loop stays marked active for a later call.
void Character::EndFiringLoopSound(bool emptyClipGuard, std::int32_t soundParameter)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon || IsLauncherWeapon(weapon) || !m_world)
        return;
    if (weapon->GetClipAmmo() <= 0 && emptyClipGuard)
        return;
    if (!m_world->m_fireLoopActive)
        return;
    // The kind selects the tail sound, so it has to be read before it is reset to -1.
    m_world->PlayWorldSound(GetFiringTailSound(m_world->m_fireLoopKind), soundParameter);
    m_world->m_fireLoopKind = -1;
    m_world->m_fireLoopActive = false;
}

void Character::StopFireLoopSound()
{
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    const std::int32_t count = GetSoundEmitterCount();
    // Fades out this character's own emitters that are playing. Unlike EndFiringLoopSound, it
    // plays no tail and leaves the world's loop state alone.
    for (std::int32_t i = 0; i < count && engine; ++i)
        if (sounds[i].IsValid() && engine->IsPlaying(sounds[i]))
            engine->Stop(sounds[i], kFireLoopFadeSeconds);
    fireLoopSoundActive = 0;
}

void Character::PlayTriggerReleaseSound()
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon || IsLauncherWeapon(weapon) || !m_world || !m_world->m_fireTailPending)
        return;
    // Cleared with the first release, so one pending tail is not heard twice.
    m_world->m_fireTailPending = false;
    PlaySoundAtOffset(weapon->IsShotgun() ? kSoundReleaseShotgun : kSoundReleaseOther, vector3df(0.0f, -1.0f, 0.0f),
                      0, 1.0f);
}

// ---- Sprint.

void Character::SetSprinting(bool on)
{
    // Only a change of state gets past this test; a repeated call would otherwise restart the ramp
    // or overwrite the recovery.
    const std::uint8_t value = on ? 1 : 0;
    if (sprinting == value)
        return;
    if (on) {
        // No sprint while the camera blends between views.
        const CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
        // The request is dropped, not kept, so it has to be made again once the transition has
        // reached 1.
        if (scene && scene->GetTransitionProgress() < 1.0f)
            return;
        // sprintRecovery tells how far up the ramp the last sprint got, on a scale to 500, and a
        // value above 0 resumes from there. The old ramp length is used, before it is set again
        // below: 500 * 300 / 500 resumes at 300 ms.
        if (sprintRecovery >= 1) {
            sprintTime = sprintRampMs * sprintRecovery / kRecoveryFull;
            sprintRecovery = 0;
            sprintHeld = 0;
        } else {
            sprintTime = 0;
        }
        sprintMarker = 0;
        crouched = 0;
        sprintRampMs = kSprintRampMs;
        if (m_weaponBusy)
            ResetWeaponAnimation(0, true);
        // Sprinting breaks off a pending reload; other pending actions stay.
        if (pendingAction == kActionReload)
            pendingAction = 0;
        if (fpArms)
            fpArms->BeginSprintFov();
        sprinting = 1;
        return;
    }
    // The inverse of the resume above: a sprint stopped 200 ms into a 500 ms ramp stores 200, and
    // one past the ramp stores the full 500. Testing the ramp length first avoids a division by
    // zero.
    sprintRecovery = sprintRampMs > 0 && sprintTime <= sprintRampMs ? kRecoveryFull * sprintTime / sprintRampMs
                                                                     : kRecoveryFull;
    SoundManager* sounds = SoundManager::s_instance;
    if (sounds && sounds->IsPlaying(kSoundSprintBreathing, 0))
        StopSound(kSoundSprintBreathing, kBreathingFadeMs);
    // The limit depends on the mode: entry 1 holds for a multiplayer game, entry 0 otherwise.
    if (sprintTime >= kExhaustedSprintMs[IsInMultiplayerGame() ? 1 : 0])
        PlayUISound(kSoundExhausted);
    if (fpArms)
        fpArms->EndSprintFov();
    sprinting = 0;
}

// ---- Action starts.

bool Character::RequestContextAction(std::int32_t n)
{
    // pendingAction holds a single action, so a request is refused while another waits. The range
    // test keeps n from running on into the numbers of other actions.
    if (n < 0 || n >= kContextActionCount || HasPendingAction())
        return false;
    pendingAction = kActionContextFirst + n;
    return true;
}

bool Character::RequestHudAction(std::int32_t n)
{
    if (n < 0 || n >= kHudActionCount || HasPendingAction())
        return false;
    pendingAction = kActionHudFirst + n;
    return true;
}

bool Character::StartMelee()
{
    // meleeEnabled binds only the player; other characters need nothing but a free action slot.
    if ((IsPlayer() && !meleeEnabled) || HasPendingAction())
        return false;
    ResetWeaponAnimation(0, true);
    pendingAction = kActionMelee;
    return true;
}

bool Character::StartWeaponCycle(bool next)
{
    if (availableWeaponCount < 2 || HasPendingAction() || IsAttachedToNode())
        return false;
    const Weapon* weapon = GetCurrentWeapon();
    if (weapon && weapon->GetWeaponDescriptor().field46 == 0)
        ResetWeaponAnimation(-1, true);
    // Only the wish is recorded here; the current weapon index is not touched.
    pendingAction = next ? kActionNextWeapon : kActionPreviousWeapon;
    return true;
}

bool Character::StartWeaponSwitch(std::int32_t index)
{
    if (HasPendingAction())
        return false;
    pendingAction = kActionWeaponSwitch;
    if (IsPlayer()) {
        // The player's target index is handed to the arms. Without arms the action is still left
        // pending.
        if (fpArms)
            fpArms->StartWeaponSwitch(index);
        return true;
    }
    // A soldier waits its pause between bursts before firing the new weapon.
    const Structs::Character* record = GetCharacterRecord();
    // Without a record both bounds are 0, which leaves no pause to draw.
    const std::int32_t low = record ? record->Word(Structs::Character::kPauseMin) : 0;
    const std::int32_t high = record ? record->Word(Structs::Character::kPauseMax) : 0;
    pauseTimer = GameRandom::Range(low, high);
    pauseActive = 0;
    return true;
}

void Character::EndSpecialActions()
{
    // Only a weapon switch is cancelled; another pending action is left to run.
    if (pendingAction == kActionWeaponSwitch)
        pendingAction = 0;
    Weapon* weapon = GetCurrentWeapon();
    // Applies to the player's launcher when its reserve is empty and the weapon is still busy. The
    // recoil kick below is zeroed for every character.
    if (IsPlayer() && weapon && IsLauncherWeapon(weapon) && GetReserveAmmo(weapon->GetAmmoType()) == 0 &&
        m_weaponBusy)
        ResetWeaponAnimation(-1, true);
    recoilKickYaw = 0.0f;
    recoilKickPitch = 0.0f;
}

void Character::SetWeaponHand(std::int32_t hand)
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon || hand == weaponHand)
        return;
    // A hand of 1 selects HandGunHold and any other value HandLeftGunHold. Remembering the choice
    // in weaponHand spares attaching the weapon again on repeated calls.
    weapon->AttachToHolderNode(hand == 1 ? "HandGunHold" : "HandLeftGunHold");
    weaponHand = hand;
}

void Character::ShowLeftHandProp(bool show)
{
    ShowHandProp(leftHandProp, show, "HandGunHoldLeft", "HandLeftGunHold");
}

void Character::ShowRightHandProp(bool show)
{
    ShowHandProp(rightHandProp, show, "HandGunHold", nullptr);
}

// A shown prop hangs on the first-person arms if there are any, otherwise on the character's own
// node. A null ownNode, as the right hand passes, means that without arms the prop is made visible
// but not attached here.
void Character::ShowHandProp(GameObject* prop, bool show, const char* armsNode, const char* ownNode)
{
    if (!prop)
        return;
    prop->SetVisible(show);
    if (!show)
        prop->Detach();
    else if (fpArms)
        prop->AttachToObject(fpArms, armsNode);
    else if (ownNode)
        prop->AttachToObject(this, ownNode);
}

// ---- Turrets.

void Character::LeaveMountedWeapon(std::int32_t time)
{
    if (IsPlayer())
        ResetWeaponAnimation(time, true);
    mountedOnTurret = 0;
    RefreshWeaponAttachment();
    // Clears the exit action that ExitTurret left pending, which would otherwise hold back the
    // next action.
    pendingAction = 0;
}

void Character::TurnTurretAround()
{
    if (auto* turret = dynamic_cast<Turret*>(turretWeapon))
        turret->FlipBaseYaw();
}

bool Character::EnterTurret(GameObject* turret)
{
    // Pending actions 5 to 8 may lead into the seat. Any other pending action refuses it, and so
    // does aiming down sights.
    const bool seatingAction = pendingAction >= 5 && pendingAction <= 8;
    if (!turret || IsAimingDownSights() || (HasPendingAction() && !seatingAction))
        return false;
    mountedTurret = turret;
    turret->SetUser(this);
    turret->SetEnabled(this, false);
    if (turretWeapon) {
        // turretWeapon is the character's own object, moved here onto the turret being entered.
        turretWeapon->SetPosition(turret->m_position);
        turretWeapon->SetRotation(turret->m_rotation);
        // A turret other than the last one starts cold.
        if (mountedTurret != previousMountedTurret) {
            // The heat is kept only when the same turret is entered again. ExitTurret records the
            // last one, and does so for the player only.
            if (auto* gun = dynamic_cast<Turret*>(turretWeapon))
                gun->m_heat = 0.0f;
            previousMountedTurret = nullptr;
        }
        turretWeapon->FindRoom();
        turretWeapon->PrepareRender();
    }
    if (IsPlayer()) {
        ResetWeaponAnimation(-1, true);
        if (Hud* hud = Gameplay::CurrentHud())
            hud->EnterTurretMode();
        // Taken at entry and used by ExitTurret when restore is set: an x of 260 is stored as 250.
        // The height is raised, and SnapToGround settles the player from there.
        turretExitPosition = vector3df(TurretExitCoordinate(m_position.X), m_position.Y + kTurretExitRise,
                                       TurretExitCoordinate(m_position.Z));
    } else {
        // A character other than the player stands a fixed distance behind the turret and takes
        // its rotation.
        SetPosition(turret->m_position - turret->GetForwardVector() * kTurretStandBack);
        SetRotation(turret->m_rotation);
        SnapToGround(false);
    }
    pendingAction = kActionEnterTurret;
    return true;
}

bool Character::ExitTurret(GameObject* turret, bool restore, bool keepUser)
{
    // Having no mounted turret counts as success, and no exit action is set.
    if (!mountedTurret)
        return true;
    if (IsPlayer()) {
        if (restore) {
            SetPosition(turretExitPosition);
            RefreshNavNode(true);
            SnapToGround(false);
            // The arms follow last, once the player's position has been restored and snapped.
            if (fpArms)
                fpArms->FollowOwner();
        }
        if (Hud* hud = Gameplay::CurrentHud())
            hud->ExitTurretMode();
        if (auto* gun = dynamic_cast<Turret*>(turretWeapon))
            gun->ResetAim();
    }
    // With keepUser the turret stays mounted and keeps its user, so a later call can still release
    // it.
    if (!keepUser) {
        mountedTurret->SetUser(nullptr);
        if (IsPlayer())
            previousMountedTurret = mountedTurret;
        mountedTurret = nullptr;
    }
    // The exit animation ends the seat (LeaveMountedWeapon).
    pendingAction = kActionExitTurret;
    return true;
}

// ---- Crouch, low obstacles and cutscenes.

void Character::Crouch(bool silent)
{
    const Structs::Character* record = GetCharacterRecord();
    if (!crouchAllowed || postureLock || crouched || !record || !(record->GetCharacterFlags() & kCharacterCrouches))
        return;
    const bool aiming = IsAimingDownSights();
    const bool wasSliding = sprintSlide != 0;
    // The crouch becomes a slide only with sprint input above 0, free movement, no aiming and a
    // safe step ahead.
    const bool slide = sprintInput > 0.0f && !m_moveBlocked && !aiming && IsStepAheadSafe(kSlideRoom);
    if (slide)
        sprintSlide = 1;
    SetSprinting(false);
    sprintRequested = sprintHeld = 0;
    // Must come after SetSprinting(false), which may store a recovery. A plain crouch throws that
    // away, so the next sprint starts its ramp from 0, while a slide keeps it.
    if (!slide && !wasSliding)
        sprintRecovery = 0;
    crouchChanged = 1;
    crouched = 1;
    if (!silent && !IsLivingAllyCharacter()) {
        // Heard where the main character's ears are.
        auto* main = m_world ? dynamic_cast<Character*>(m_world->m_mainCharacter) : nullptr;
        if (main) {
            const vector3df ears = main->GetEyePosition();
            PlaySound(kSoundCrouch, 0, 0, 0, 1.0f, nullptr, nullptr, &ears);
        } else {
            PlayUISound(kSoundCrouch);
        }
    }
    if (!IsPlayer())
        return;
    if (!slide)
        PlaySound(kSoundCrouchPlayer, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
    if (aiming && IsLowObstacleAhead())
        ResetWeaponAnimation(-1, true);
}

bool Character::IsLowObstacleAhead()
{
    // An attached character counts as facing an obstacle, without a ray being cast.
    if (m_attachParent)
        return true;
    if (!m_world)
        return false;
    const vector3df ahead = GetForwardVector() * kObstacleReach;
    const float from[3] = {m_position.X, m_position.Y - kObstacleDrop, m_position.Z};
    const float along[3] = {ahead.X, ahead.Y, ahead.Z};
    const RayCastResult hit = m_world->CastRay(from, along, nullptr, -1, nullptr);
    // A negative distance counts as no hit, and a hit on an object is ignored.
    return hit.distance >= 0.0f && hit.kind != RayCastResult::kKindObject;
}

void Character::SetInCutscene(bool on)
{
    // The flag is set for every character; what follows concerns only a player with arms.
    inCutscene = on ? 1 : 0;
    if (!IsPlayer() || !fpArms)
        return;
    // The cutscene's far views need a longer camera range.
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (zanith::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr) {
        camera->setNearValue(kCutsceneNear);
        camera->setFarValue(on ? kCutsceneFar : kPlayFar);
    }
    Application* app = Application::s_instance;
    if (app && app->m_touchScreen)
        app->m_touchScreen->ClearTouches();
    MenuManager* menus = MenuManager::GetInstance();
    if (Hud* hud = Gameplay::CurrentHud(); hud && menus)
        menus->SetControllerEnabled(hud->m_inGameMenuMovieIndex, 0, true);
    // The arms are drawn with the first-person view only outside cutscenes.
    if (SceneObject* arms = fpArms->m_sceneObject) {
        const std::uint32_t data = arms->GetGameData();
        // Only the first-person bit changes; the other bits of the game data are carried over.
        arms->SetGameData(on ? data & ~kGameDataFirstPerson : data | kGameDataFirstPerson);
    }
    // Zeroed before the sprint is ended below, so that SetSprinting(false) works out a recovery of
    // 500 * 0 / ramp = 0 and the next sprint starts afresh.
    sprintTime = 0;
    SoundManager* sounds = SoundManager::s_instance;
    if (sounds && sounds->IsPlaying(kSoundSprintBreathing, 0)) {
        StopSound(kSoundSprintBreathing, kCutsceneBreathingFadeMs);
        SetSprinting(false);
    }
}

// ---- Reload, grenades and weapon pick-ups.

bool Character::StartReload()
{
    Weapon* weapon = GetCurrentWeapon();
    // A weapon with no reload mode is refused, but a character without a current weapon passes and
    // still gets the pending reload.
    if (HasPendingAction() || (weapon && weapon->GetWeaponDescriptor().reloadMode == kReloadModeNone))
        return false;
    if (weapon) {
        SetWeaponHand(1);
        const Structs::Weapon& record = weapon->GetWeaponDescriptor();
        if (record.field46 == 0)
            ResetWeaponAnimation(-1, true);
        // A weapon that reloads in steps has its timer filled only when it has run out, so a step
        // already counting is not restarted.
        if (record.reloadMode == kReloadModeStep && weapon->GetReloadTimer() < 1)
            weapon->SetReloadTimer(record.reloadStepTime);
    }
    if (!IsPlayer() && IsLivingAllyCharacter()) {
        const vector3df eyes = GetEyePosition();
        PlaySound(kSoundReloadBark, 0, 0, 0, 1.0f, nullptr, nullptr, &eyes);
    }
    pendingAction = kActionReload;
    return true;
}

bool Character::StartGrenadeReady(std::int32_t type)
{
    // Unlike StartReload, this does not ask for a free action slot: the grenade replaces whatever
    // is pending.
    ResetWeaponAnimation(-1, false);
    pendingAction = kActionGrenadeReady;
    grenadeToThrowType = type == -1 ? selectedGrenadeType : type;
    // An instant grenade does not wait at the ready: it goes on to the throw within this call,
    // which leaves the throw as the pending action.
    if (grenadeToThrowType == kGrenadeTypeInstant) {
        TakeGrenadeInHand();
        StartGrenadeThrow(nullptr, -1);
    }
    return true;
}

bool Character::StartGrenadeRelease()
{
    pendingAction = kActionGrenadeRelease;
    return true;
}

bool Character::StartGrenadeThrow(GameObject* object, std::int32_t type)
{
    // A repeated call with something already in hand succeeds without taking another object or
    // restarting the animation.
    if (pendingAction == kActionGrenadeThrow && heldObject)
        return true;
    ResetWeaponAnimation(-1, false);
    bool frag = false;
    bool flash = false;
    // A given object is judged by its metatype, of which type 0 has two. Without one the grenade
    // type decides, and -1 stands for the selected type.
    if (object) {
        TakeObjectInHand(object);
        frag = object->m_metatype == GetGrenadeMetatype(0, true) || object->m_metatype == GetGrenadeMetatype(0, false);
        flash = object->m_metatype == GetGrenadeMetatype(1, false);
    } else {
        grenadeToThrowType = type == -1 ? selectedGrenadeType : type;
        TakeGrenadeInHand();
        frag = grenadeToThrowType == 0;
        flash = grenadeToThrowType == 1;
    }
    pendingAction = kActionGrenadeThrow;
    heldObjectFromWorld = object ? 1 : 0;
    if ((frag || flash) && IsLivingAllyCharacter()) {
        const vector3df eyes = GetEyePosition();
        PlaySound(frag ? kSoundFragBark : kSoundFlashBark, 0, 0, 0, 1.0f, nullptr, nullptr, &eyes);
    }
    return true;
}

// True means that a pick-up action has begun. False also covers the case where only rounds were
// taken, so it does not mean that nothing happened.
bool Character::PickUpWeapon(std::int32_t weaponId)
{
    if (HasPendingAction() || mountedOnTurret)
        return false;
    requestedWeaponIndex = FindWeaponIndexById(weaponId);
    // No weapon of that id in the inventory: nothing to pick up.
    if (requestedWeaponIndex < 0)
        return false;
    // The current weapon never takes this branch, even when it is not usable; it goes on to the
    // ammunition below.
    if (requestedWeaponIndex != currentWeaponIndex && !IsWeaponUsable(requestedWeaponIndex)) {
        PlaySound(kSoundPickUpWeapon, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
        ResetWeaponAnimation(-1, true);
        pendingAction = kActionPickUpWeapon;
        return true;
    }
    // A weapon already carried: only its rounds are taken, from the rack in
    // use (the user, or the rack whose script hands the weapon over, which
    // makes itself the triggerer).
    Weapon* weapon = weapons[requestedWeaponIndex];
    // A dynamic_cast of null yields null, so a missing user simply leads on to the triggerer.
    auto* rack = dynamic_cast<WeaponRack*>(m_user);
    if (!rack)
        rack = dynamic_cast<WeaponRack*>(m_triggerer);
    if (rack && weapon)
        AddReserveAmmo(weapon->GetAmmoType(), rack->ExchangeWeapon(weapon, weapon, 0, false));
    // No action was started, so the request must not linger for a later one to read.
    requestedWeaponIndex = -1;
    return false;
}
