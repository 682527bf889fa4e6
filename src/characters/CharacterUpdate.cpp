// The character's per-frame update and the movement queries it and the
// HUD read: sprinting, standing still, running, whether it may move now.

#include "characters/Character.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "automat/SA_State.h"
#include "level/AnimatorTreeSelector.h"
#include "level/SceneObject.h"
#include "random/GameRandom.h"
#include "objects/CoverZone.h"
#include "objects/IdleState.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "progression/AchievementsManager.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "sound/SoundManager.h"
#include "tymp_engine.h"
#include "weapons/Turret.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

// A peer's sprint: the action code (bits 2 to 4 of byte 8 of its network
// state record) of a sprint.
constexpr std::int32_t kCharacterUpdateStateByteStance = 8;
constexpr std::int32_t kStanceShift = 2;
constexpr std::uint8_t kNetworkStanceSprint = 6;
constexpr std::uint32_t kCharacterMoveLocks = 0x4 | 0x8 | 0x10;
constexpr std::int32_t kAiModeFree = 0;
constexpr std::int32_t kAiModeMoving = 5;
// The automaton state type that waits for the weapon's own animation.
constexpr std::int32_t kStateWeaponAnimation = 26;

// The idle state's record type, and the two posture bits its choice reads.
constexpr std::int32_t kStateTypeIdle = 21;
constexpr std::int32_t kCharacterUpdateStateTypeMove = 14;
constexpr std::uint32_t kCharacterPostureA = 0x100000;
constexpr std::uint32_t kCharacterPostureB = 0x200000;

// A gunner sits this far behind its gun; its aim counts as settled within
// a sixteenth of a half turn of the wanted yaw.
constexpr float kGunnerStandBack = 105.0f;
constexpr float kTurretSettledAngle = 0.19634955f;
constexpr float kHalfTurn = 3.14159265358979f;

// The gun faces the target within the yaw limit either side of the turret's
// base, and the gunner stands behind it.
void SitAtTurret(Character& gunner)
{
    auto* gun = dynamic_cast<Turret*>(gunner.turretWeapon);
    if (!gun || !gunner.mountedTurret)
        return;
    const zanith::core::vector3df p = gun->m_position;
    zanith::core::vector3df rotation = gun->GetRotation();
    float wanted = rotation.Y;
    if (gunner.target)
        wanted = std::atan2(gunner.target->m_position.Z - p.Z, gunner.target->m_position.X - p.X) - kHalfTurn / 2.0f;
    wanted = Application::GetAngleDelta(0.0f, wanted);
    // The limit holds either side of the base, measured the short way round
    // (a base near a half turn still reaches targets across it).
    const float base = gunner.mountedTurret->m_rotation.Y;
    const float limit = std::fabs(gun->GetYawLimit());
    const float offset = Application::GetAngleDelta(base, wanted);
    const float held = std::min(std::max(offset, -limit), limit);
    const float yaw = base + held;
    gunner.turretAimSettled = std::fabs(offset - held) <= kTurretSettledAngle ? 1 : 0;
    rotation.Y = yaw;
    gun->SetRotation(rotation);
    gunner.SetPosition({p.X + kGunnerStandBack * std::sin(yaw), p.Y, p.Z - kGunnerStandBack * std::cos(yaw)});
    gunner.SetRotation(rotation);
    gunner.SnapToGround(false);
}

// A turret still warm from the player goes on cooling until someone else
// takes it or it is cold.
void CoolLeftTurret(Character& player, std::int32_t dt)
{
    auto* gun = dynamic_cast<Turret*>(player.turretWeapon);
    const GameObject* user = player.previousMountedTurret->m_user;
    if ((user && user != &player) || !gun || gun->m_heat <= 0.0f) {
        player.previousMountedTurret = nullptr;
        return;
    }
    gun->UpdateHeat(dt);
}

const Hud* PlayerHud()
{
    return Gameplay::CurrentHud();
}

constexpr float kCharacterUpdateHalfPi = 1.5707963f;

// Sprint stamina: full, the refill and drain per ms, the cooldown after
// exhaustion, and the sprint time after which the player breathes hard.
constexpr float kStaminaFull = 10000.0f;
constexpr float kStaminaRefillPerMs = 0.025f;
constexpr float kStaminaDrainPerMs = 0.001f;
constexpr std::int32_t kStaminaCooldown[2] = {3000, 1500};
constexpr std::int32_t kBreathingAfter[2] = {3000, 5000};
constexpr std::int32_t kSoundBreathing = 6810;
constexpr std::int32_t kPerkEndlessSprint = 6;
// The slow-motion sound level per ms left.
constexpr float kSlowMotionLevelPerMs = 0.0004f;
// Automatic play: an enemy active this long falls to this much damage.
constexpr std::int32_t kAutomaticPlayAfterMs = 800;
constexpr float kAutomaticPlayDamage = 9999.0f;
// Behaviour variety: the redraw periods, and the first draw after a crouch change.
constexpr std::int32_t kFlagPeriod = 5000;
constexpr std::int32_t kFlagAfterCrouch = 2500;
constexpr std::int32_t kCoverKindAlwaysFlagB = 1;
// The record's chance (percent) of the second flag.
constexpr std::int32_t kFieldRandomFlagChance = 3;
// The player counts as idle after this long within kIdleRadius of one spot.
constexpr float kIdleRadiusSquared = 10000.0f;
constexpr std::int32_t kIdleReportAfter = 9999;
// Line following: units per ms toward the segment.
constexpr float kLineFollowPerMs = 0.5f;
// The airborne phase: gravity (units/s^2), the player's air control, the
// free fall before the standing height holds, the gap that counts as landed,
// and the fall that hurts.
constexpr float kGravity = -3924.0f;
constexpr float kAirControl = 800.0f;
constexpr float kAirControlMinSpeed = 0.1f;
constexpr float kFreeFall = 90.0f;
constexpr float kLandingGap = -2.0f;
constexpr float kHurtingFall = 400.0f;
constexpr float kFallDamage = 60.0f;
constexpr std::int32_t kFallShakeKind = 13;
constexpr std::int32_t kFallStunMs = 800;
constexpr std::int32_t kFallStunEffect = 3;
constexpr std::int32_t kLandingPoints = 60;
constexpr std::int32_t kLandingTimer = 800;
constexpr std::int32_t kSoundLanding = 820;
constexpr std::uint32_t kFallBits = 0x20 | 0x40 | 0x80;
// A dead character more than this above or below its node's floor is off it.
constexpr float kOffNavFloorHeight = 150.0f;
// Facing the killer: the turn per update, smaller while an interpolated
// move runs, and the extra turn in a match.
constexpr float kKillerTurnStep = 0.1396263f;
constexpr float kKillerTurnStepMoving = 0.0698132f;
constexpr float kKillerMatchOffset = 0.3f;
// Characters of other players keep the first two emitters.
constexpr std::int32_t kPlayerEmitters = 3;

bool HasInterpolatedMove(const GameObject* object)
{
    return object && object->m_moveElapsed >= 0;
}

// While turning, the speed decays per update to a floor that keeps a
// path-following turn alive.
constexpr float kTurnDecayPerMs = 0.35f;
constexpr float kMinTurnSpeed = 0.001f;

// What a turning character faces: its turn target; else, while the turn
// flag is set, the next point of its path; else a noise it heard. False
// when there is none.
bool FindTurnPoint(const Character& self, zanith::core::vector3df& point)
{
    if (self.m_turnTarget) {
        point = self.m_turnTarget->m_position;
        return true;
    }
    const AIController* controller = self.aiController;
    if (self.m_turnState != 0 && controller && controller->GetCurrentIndex() >= 0 &&
        controller->GetCurrentIndex() < controller->GetWayPointCount()) {
        point = controller->GetNextPathPoint();
        return true;
    }
    if (self.heardNoise) {
        point = self.noisePosition;
        return true;
    }
    return false;
}

} // namespace

bool Character::IsSprinting(bool includeHeld) const
{
    if (characterFlags & kCharacterPlayer) {
        const Hud* hud = PlayerHud();
        if (hud && hud->IsHidden())
            return false;
        if (includeHeld && sprintHeld)
            return true;
        return !crouched && (sprinting || sprintRequested) && stamina > 0.0f && staminaCooldown <= 0;
    }
    // A peer's character: what its network state record says.
    if (IsHumanoid() && !IsRemotePlayer() && (m_flags & kFlagHumanControlled))
        return m_networkState &&
            ((m_networkState[kCharacterUpdateStateByteStance] >> kStanceShift) & 0x7) == kNetworkStanceSprint;
    return false;
}

bool Character::IsStill()
{
    if (characterFlags & kCharacterNeverMoving)
        return true;
    if (IsSprinting(true))
        return false;
    if (!IsPlayer())
        return speedFactor <= kRunThreshold;
    const Hud* hud = PlayerHud();
    if (hud && hud->IsHidden())
        return false;
    return moveVelocity.getLengthSQ() != 0.0f;
}

bool Character::IsRunning()
{
    if (!IsPlayer())
        return speedFactor > kRunThreshold;
    const Hud* hud = PlayerHud();
    if ((hud && hud->IsHidden()) || sprinting || sprintRequested)
        return false;
    return hud && hud->moveInput > kRunThreshold;
}

void Character::DefeatEnemiesAutomatically()
{
    std::int32_t count = 0;
    GameObject** enemies = m_world ? m_world->GetEnemiesOf(this, &count) : nullptr;
    for (std::int32_t i = 0; enemies && i < count; ++i) {
        Character* enemy = enemies[i] ? enemies[i]->AsCharacter() : nullptr;
        if (enemy && (enemy->m_flags & kFlagEnabled) && enemy->health > 0.0f &&
            enemy->GetTimeSinceActivation() > kAutomaticPlayAfterMs)
            enemy->DamageHealth(this, kAutomaticPlayDamage, 0, false);
    }
}

bool Character::CanMoveNow()
{
    if ((characterFlags & kCharacterMoveLocks) || m_animSpeed == 0.0f)
        return false;
    if (!IsPlayer()) {
        if (aiMode == kAiModeMoving)
            return true;
        if (aiMode != kAiModeFree)
            return false;
        return speedFactor > kRunThreshold;
    }
    const Hud* hud = PlayerHud();
    return hud && hud->moveInput > kRunThreshold;
}

void Character::Update(std::int32_t dt)
{
    const bool player = IsPlayer();
    const bool match = IsInMultiplayerGame();
    const bool alive = health > 0.0f;

    // 1. A request to end the sprint.
    if (stopSprintRequest) {
        SetSprinting(false);
        stopSprintRequest = sprintHeld = sprintRequested = 0;
    }

    // 2. Automatic play: the player's enemies that have been about for a
    // while fall at once.
    if (player && !match)
        if (const GameSettings* settings = GameSettings::GetInstance(); settings && settings->IsAimAssistEnabled())
            DefeatEnemiesAutomatically();

    // 3. A soldier walking to its goal plays its moving animation; it stops
    // once the state no longer moves (an idle state ends it itself).
    if (IsHumanoid()) {
        const std::int32_t stateType = m_automaton ? m_automaton->GetCurrentStateType() : -1;
        if (!player && stateType == kCharacterUpdateStateTypeMove && (!coverZone || !IsCoverKind3(coverZone)) &&
            (ShouldRun() || IsEngagingFromCover() || CanMoveNow()))
            movingAnimation = 1;
        else if (movingAnimation && stateType != kStateTypeIdle)
            movingAnimation = 0;
    }

    // 4. A character that needs to know its surroundings takes an awareness
    // table and a path follower once it lives.
    if (!awarenessManager && alive && (m_flags & kFlagEnabled) && (characterFlags & kCharacterKeepsAwareness))
        AcquireAwareness(player, match);

    // 5. The spine takes the aim.
    ApplySpineRotation();

    // 6. A computer-controlled humanoid standing in an idle state.
    if (!player && IsHumanoid())
        UpdateIdleStateAnimation();

    // 7. Heal over time, after its delay.
    if (healOverTimeRate > 0 && (healOverTimeDelay < 1 || (healOverTimeDelay -= dt) < 1)) {
        healOverTimeDelay = 0;
        health = std::min(health + static_cast<float>(healOverTimeRate) * 0.001f * static_cast<float>(dt),
                          static_cast<float>(maxHealthBase));
    }

    // 8. While this character switches weapons its target knows it is aimed
    // at by it.
    aimedAtBy = nullptr;
    if (IsSwitchingWeapon() && target && !target->aimedAtBy)
        target->aimedAtBy = this;

    // 9.
    if (fireLoopSoundActive && !IsSwitchingWeapon())
        StopFireLoopSound();

    // 10. Reloads run on every carried weapon.
    for (std::int32_t i = 0; i < weaponCount && weapons; ++i)
        if (weapons[i])
            weapons[i]->ReloadStep(dt);

    // 12. The crouch edge restarts the variety flags.
    crouchChanged = 0;
    if (crouched != crouchedLastFrame) {
        randomFlagA = 0;
        flagTimerB = kFlagPeriod;
        flagTimerC = kFlagPeriod;
        flagTimerA = kFlagAfterCrouch;
        crouchChanged = 1;
    }
    crouchedLastFrame = crouched;

    // 13. The model runs on its own clock unless the transform came this
    // frame (the World keeps no clock override).
    if (m_sceneObject)
        m_sceneObject->SetManualClock(!transformUpdated);

    // 14. Slow motion and its sound.
    if (slowMotionTime > 0) {
        slowMotionTime -= dt;
        if (slowMotionTime < 1 && m_world)
            m_world->SetTargetTimeScale(1.0f);
        if (player) {
            const float level = static_cast<float>(slowMotionTime) * kSlowMotionLevelPerMs;
            // The slow-motion sound effect is the buses' low-pass amount.
            if (SoundManager* sounds = SoundManager::s_instance)
                sounds->SetLowPassAmount(slowMotionTime > 0 && level <= 1.0f ? level : 0.0f);
        }
    }

    // 15.
    if (duckTimer >= 0)
        duckTimer -= dt;
    if (sliding)
        slideTime += dt;

    // 16. Behaviour variety in single player; the radar sweeps in a match.
    if (!match) {
        flagTimerA -= dt;
        if (flagTimerA < 0) {
            flagTimerA = kFlagPeriod;
            randomFlagA = GameRandom::Next() % 2 == 0 ? 1 : 0;
        }
        flagTimerB -= dt;
        if (flagTimerB < 0) {
            if (coverZone && GetCoverKind(coverZone) == kCoverKindAlwaysFlagB)
                randomFlagB = 1;
            else
                randomFlagB = GameRandom::Next() % 100 < Field(kFieldRandomFlagChance) ? 1 : 0;
            flagTimerB = kFlagPeriod;
        }
    } else {
        for (std::int32_t& time : radarSatelliteTimes)
            if (time > 0)
                time -= dt;
    }

    // 17.
    flagTimerC -= dt;
    burstTimer -= dt;

    // 18. The firing pause runs only in the moving and idle states.
    if (pauseActive) {
        const std::int32_t stateType = m_automaton ? m_automaton->GetCurrentStateType() : -1;
        if (stateType != kStateTypeIdle && stateType != kCharacterUpdateStateTypeMove) {
            pauseTimer = 0;
            pauseActive = 0;
        } else {
            pauseTimer -= dt;
        }
    }

    // 19. The third AI timer.
    if (aiTimerCActive) {
        aiTimerC -= dt;
        if (aiTimerC <= 0) {
            aiTimerC = 0;
            aiTimerCActive = 0;
        }
    }

    // 20. Target search, while alert.
    if (alive && IsHumanoid() && !player) {
        targetSearchTimer -= dt;
        if (targetSearchTimer < 0 && alertLevel > 0 && !inCutscene)
            ChooseTarget(targetSearchSector);
    }

    // 21.
    lastStandTimer -= dt;
    coverSearchCooldown -= dt;

    // 22. The player's stamina.
    if (player)
        UpdateStamina(dt, match);

    // 23. A character driven by the network shows only its record's motion.
    if ((IsLivingHumanPlayer() || IsRemotePlayerOnClient()) && m_networkState) {
        const bool shown = (m_flags & kFlagVisible) != 0;
        const bool reconPlane = m_metatype == 1843 || m_metatype == 1844 || m_metatype == 1846 || m_metatype == 1847;
        if (!shown && !reconPlane)
            return;
        if (m_sceneObject)
            m_sceneObject->SetAnimated(transformUpdated != 0);
        if (IsHumanoid())
            UpdateLocomotionAnimation();
    }

    // 24. Idle detection of the player.
    transformUpdated = 0;
    if ((m_position - idleAnchor).getLengthSQ() >= kIdleRadiusSquared) {
        idleAnchor = m_position;
        idleTime = 0;
    } else if (player && !m_attachParent) {
        idleTime += dt;
        if (idleTime > kIdleReportAfter) {
            if (m_world && m_world->m_aiManager)
                m_world->m_aiManager->ReportIdlePlayer(this);
            idleTime = 0;
            idleAnchor = m_position;
        }
    }

    // 25. The object's own update, then the aim.
    GameObject::Update(dt);
    UpdateAim(dt);

    // 26. Pulled onto a segment.
    if (lineFollowing && linePointA != linePointB)
        FollowLine(dt);

    // 27 to 29.
    movedThisFrame = 0;
    if (!airborne)
        UpdateGroundStep(dt, player, match, alive);
    else
        UpdateAirborneStep(dt, player, match);

    // 30.
    coverMoveLockTimer -= dt;
    UpdateHealthRegeneration(dt);

    // 31. Effect timers.
    if (flashTime > 0)
        flashTime = std::max(0, flashTime - dt);
    if (stunTime > 0) {
        stunTime -= dt;
        if (player && match)
            AchievementsManager::singleton()->TickTimer(dt);
        stunTime = std::max(0, stunTime);
    }
    if (tagTimer > 0)
        tagTimer -= dt;
    if (slowdownTime > 0)
        slowdownTime = std::max(0, slowdownTime - dt);

    // 32. A cover search under way goes on.
    if (!player) {
        if (coverScanIndex != 0)
            ChooseCoverZone();
        coverChangeTimer -= dt;
    }

    // 33. Turning toward the turn point; the arms' view pitch follows it.
    if (m_turnSpeed > 0.0f)
        UpdateTurning(dt);

    // 34. A computer-controlled gunner turns its turret toward its target.
    if (!player) {
        if (!coverZone)
            lineFollowing = 0;
        if (mountedOnTurret)
            SitAtTurret(*this);
    }

    // 35. The turret the player left keeps cooling.
    if (player && previousMountedTurret && turretWeapon)
        CoolLeftTurret(*this, dt);

    // 36. The navigation node; a dead body may leave its floor.
    NavMeshPathFindingNode* nodeBefore = m_navNode;
    RefreshNavNode(alive);
    if (!alive) {
        if (nodeBefore && !m_navNode) {
            m_navNode = nodeBefore;
            offNavFloor = 1;
        }
        if (m_navNode) {
            vector3df floor;
            const float floorHeight = m_navNode->IntersectRay(m_position, vector3df(0, -1, 0), floor) &&
                                              std::isfinite(floor.Y)
                                          ? floor.Y
                                          : m_navNode->GetPosition().Y;
            if (std::fabs(m_position.Y - floorHeight) > kOffNavFloorHeight)
                offNavFloor = 1;
        }
    }

    // 37, 38.
    UpdateNavigationBlocker();
    UpdateRoom(0);
    if (!inCutscene && !(player && mountedOnTurret))
        SnapToGround(false);

    // 39.
    if (detectedObject && detectedObject->IsInactive())
        detectedObject = nullptr;

    // 41.
    if (player)
        UpdatePlayerWeapon();

    // 42 to 44.
    if (player)
        UpdateSprintBookkeeping(dt);
    if (!player && meleeTarget)
        meleeCooldown -= dt;
    hitThisFrame = 0;

    // 45. Firing control: soldiers fire by their AI; otherwise a shot
    // animation left playing outside a weapon-animation state returns to idle.
    if (!(engaging && !m_automaton)) {
        StateAutomat::State* state = GetCurrentState();
        Weapon* weapon = GetCurrentWeapon();
        if (!player && (fireWithoutTarget || (engaging && IsDirectionalBlendState(state))))
            UpdateAiFiring(dt);
        else if (state && state->m_record && state->m_record->type != kStateWeaponAnimation && weapon &&
                 weapon->IsPlayingShootAnimation())
            weapon->PlayIdleAnimation();
    }

    // 46. The dead player turns toward its killer.
    if (player && !alive && killerKnown)
        FaceKiller(match);

    // 47. The prop in the left hand belongs to the melee action only.
    if (player && leftHandProp && (leftHandProp->m_flags & kFlagVisible) && pendingAction != kActionMelee)
        ShowLeftHandProp(false);

    // 48.
    if (player && !triggerHeld)
        fireReadyFlag = 1;

    // 49. The hip view of a weapon that asks for it.
    if (player && alive && !IsAimingDownSights())
        if (const Weapon* weapon = GetCurrentWeapon(); weapon && weapon->GetWeaponDescriptor().field46 != 0)
            ApplyWeaponView(0, 0);

    // 50. Emitters whose sound has ended are let go.
    ReleaseFinishedEmitters();

    // 51. A driven human player's transform and head are current for the
    // eyes and the hit tests of this frame.
    if (health > 0.0f && (IsLivingHumanPlayer() || IsRemotePlayerOnClient()) && m_sceneObject && headBone &&
        m_networkState) {
        PrepareRender();
        SceneObject::RefreshNodeChain(headBone);
    }

    // 52. An ally with the regeneration perk close by speeds up healing.
    if (match && IsHumanoid())
        UpdateRegenBoost();

    // 53.
    UpdateLookAt(dt);

    // 54.
    if (moveRestartPending && moveOrderDone) {
        moveRestartPending = moveOrderDone = 0;
        moveRestartTarget = vector3df();
    }
}

void Character::UpdatePlayerWeapon()
{
    Weapon* weapon = GetCurrentWeapon();
    if (!weapon) {
        // Nothing to carry but a turret weapon: the player mans it where it
        // stands (once: a seated player is not seated again).
        if (availableWeaponCount == 0 && turretWeapon && mountedTurret != turretWeapon) {
            turretWeapon->SetPosition(m_position);
            turretWeapon->SetRotation(m_rotation);
            EnterTurret(turretWeapon);
        }
        return;
    }
    if (!IsSwitchingWeapon())
        weapon->ResetShotCounter();
    // Leaving the sights gives the weapon back to the right hand.
    const Hud* hud = Gameplay::CurrentHud();
    if (weaponHand == 0 && hud && hud->WasScopeRequested() && !hud->IsScopeRequested()) {
        weapon->AttachToHolderNode("HandGunHold");
        weaponHand = 1;
    }
    if (!mountedOnTurret || !turretWeapon)
        return;
    if (m_attachParent && turretWeapon->m_attachParent != m_attachParent)
        turretWeapon->AttachToObject(m_attachParent, m_record ? m_record->seatNodeName : nullptr);
    if (pendingAction != kActionEnterTurret)
        if (auto* turret = dynamic_cast<Turret*>(turretWeapon))
            m_rotation.Y = turret->GetWorldYaw();
}

void Character::UpdateIdleStateAnimation()
{
    SceneObject* model = m_sceneObject;
    if (!model || !m_automaton || m_automaton->GetCurrentStateType() != kStateTypeIdle)
        return;
    auto* idle = dynamic_cast<IdleState*>(GetCurrentState());
    if (!idle)
        return;
    const Weapon* weapon = GetCurrentWeapon();
    const Structs::Weapon* record = weapon ? weapon->GetBaseDescriptor() : nullptr;
    const bool oneHanded = record && record->oneHanded != 0;
    const bool playingMove = IsPlayingMovingAnimation();
    const std::int32_t chosen =
        idle->PickAnimation(alertLevel, crouched != 0, !oneHanded && PrefersCrouchedMove(), randomFlagB == 0,
                            playingMove, (characterFlags & kCharacterPostureA) != 0,
                            (characterFlags & kCharacterPostureB) != 0, oneHanded);
    // The idle pick still playing: nothing to hand back yet.
    if (!playingMove && chosen == model->GetCurrentAnimation() && !model->IsAnimationAtEnd(g_slotMixed))
        return;
    // Otherwise the animation plays out once, and its end returns the
    // character to the state's own choice.
    model->SetLoop(false);
    if (model->IsAnimationAtEnd(g_slotMixed)) {
        movingAnimation = 0;
        RestartState();
    }
}

void Character::UpdateStamina(std::int32_t dt, bool match)
{
    const std::int32_t side = match ? 1 : 0;
    if (staminaCooldown >= 1) {
        staminaCooldown -= dt;
        if (staminaCooldown < 0) {
            staminaCooldown = 0;
            stamina = kStaminaFull;
        }
        return;
    }
    if ((!IsSprinting(true) && !sliding) || inCutscene) {
        if (stamina < kStaminaFull)
            stamina = std::min(stamina + static_cast<float>(dt) * kStaminaRefillPerMs, kStaminaFull);
        return;
    }
    if (!(match && perks.HasPerk(kPerkEndlessSprint)))
        stamina -= static_cast<float>(dt) * kStaminaDrainPerMs;
    if (stamina <= 0.0f) {
        stamina = 0.0f;
        staminaCooldown = kStaminaCooldown[side];
        SetSprinting(false);
        sprintRequested = 0;
        sprintHeld = 0;
        return;
    }
    if ((sprinting || sprintRequested) && sprintTime > kBreathingAfter[side] &&
        !(SoundManager::s_instance && SoundManager::s_instance->IsPlaying(kSoundBreathing, 0)))
        PlaySound(kSoundBreathing, 0, 0, 0, 1.0f, nullptr, m_sceneObject ? m_sceneObject->GetRootNode() : nullptr,
                  nullptr);
}

void Character::FollowLine(std::int32_t dt)
{
    const float abX = linePointB.X - linePointA.X;
    const float abZ = linePointB.Z - linePointA.Z;
    const float length = abX * abX + abZ * abZ;
    if (length <= 0.0f)
        return;
    const float t = ((m_position.X - linePointA.X) * abX + (m_position.Z - linePointA.Z) * abZ) / length;
    if (!(t > 0.0f && t <= 1.0f))
        return;
    const float toX = linePointA.X + abX * t - m_position.X;
    const float toZ = linePointA.Z + abZ * t - m_position.Z;
    const float distance = std::sqrt(toX * toX + toZ * toZ);
    if (distance <= 0.0f)
        return;
    const float step = std::min(distance, static_cast<float>(dt) * kLineFollowPerMs);
    m_position.X += toX / distance * step;
    m_position.Z += toZ / distance * step;
}

void Character::UpdateGroundStep(std::int32_t dt, bool player, bool match, bool alive)
{
    // The player's fall handling, unless an interpolated move carries it or
    // its arms.
    if (player && !HasInterpolatedMove(this) && !HasInterpolatedMove(fpArms))
        UpdateFall(dt);
    // Separation steering: the push goes over the navigation floor, as any
    // steered move does.
    if (stealthKillActive || inCutscene || m_attachParent || !(characterFlags & kCharacterOwnSteering) || !alive ||
        (m_stance & kFallBits) != 0 || (match && IsLivingHumanPlayer()))
        return;
    const vector3df push = ComputeSeparation();
    if (push.getLengthSQ() <= 0.01f)
        return;
    movedThisFrame = 1;
    if (!MoveBy(push))
        stepAsideLeft = stepAsideLeft ? 0 : 1;
}

void Character::UpdateAirborneStep(std::int32_t dt, bool player, bool match)
{
    const float t = static_cast<float>(dt) * 0.001f;
    const float startY = m_position.Y;
    // 1. The horizontal move.
    MoveBy(vector3df(t * airVelocity.X, 0.0f, t * airVelocity.Z));

    // 2. The ground gap under the new place.
    float gap = 1.0f;
    bool ground = false;
    if (const NavMeshPathFinding* search = m_world ? m_world->m_pathFinding : nullptr)
        m_navNode = search->FindNodeNear(m_navNode, m_position);
    vector3df floor;
    if (m_navNode && m_navNode->IntersectRay(m_position, vector3df(0, -1, 0), floor) && std::isfinite(floor.Y)) {
        // The ground snap holds a character with arms at its eye's height
        // over the floor; one it did not hold stands on the floor.
        const float held = fpArms ? kEyeHeight : (m_sceneObject ? m_sceneObject->GetVerticalOffset() : 0.0f);
        const float standing = airborneFromKeptGround || !fpArms ? held : 0.0f;
        gap = floor.Y + standing - m_position.Y;
        ground = true;
    }

    // 3, 4. Gravity, and the player's air control.
    airVelocity.Y += t * kGravity;
    float dy = airVelocity.Y * t;
    if (player)
        for (float* v : {&airVelocity.X, &airVelocity.Z})
            if (std::fabs(*v) > kAirControlMinSpeed)
                *v = *v > 0.0f ? std::max(0.0f, *v - t * kAirControl) : std::min(0.0f, *v + t * kAirControl);

    // 5. The first units of a fall pass freely.
    if (fallStartHeight - startY <= kFreeFall && (m_stance & kFallBits) == 0) {
        m_position.Y += dy;
        return;
    }
    // 6. Never below the standing height.
    if (ground && dy < gap)
        dy = gap;
    m_position.Y += dy;

    // 7. The player lands.
    if (!player)
        return;
    if (ground && gap <= kLandingGap)
        return;
    if (!ground)
        landed = 1;
    airborne = 0;
    m_stance = 0;
    if (airborneFromKeptGround || !fpArms)
        m_flags |= kFlagKeepOnGround;
    if (fpArms) {
        SetModelGroundOffset();
        fpArms->m_flags |= kFlagKeepOnGround;
        fpArms->StartLandingRecovery(true);
        SnapToGround(false);
    }
    if (fallStartHeight - m_position.Y >= kHurtingFall) {
        if (match) {
            AchievementsManager::singleton()->AddAccumulated(kLandingPoints);
            AchievementsManager::singleton()->StartTimer(kLandingTimer);
        }
        // A fall never takes the last point of health.
        const float damage = health <= kFallDamage ? health - 1.0f : kFallDamage;
        DamageHealth(this, damage, 0, false);
        if (fpArms)
            fpArms->StartCameraShake(kFallShakeKind, 1.0f);
        StartStun(this, kFallStunMs, kFallStunEffect);
    }
    PlaySound(kSoundLanding, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr);
}

void Character::UpdateSprintBookkeeping(std::int32_t dt)
{
    if (!ShouldRun() || sprintHeld) {
        sprintTime = 0;
        if (sprintRecovery > 0)
            sprintRecovery -= dt;
        else
            sprintRecovery = 0;
    } else {
        sprintTime += dt;
    }
    movementTime = CanMoveNow() ? movementTime + dt : 0;
    lowHealthHintTime += dt;
    const GameSettings* settings = GameSettings::GetInstance();
    const std::int32_t difficulty = settings ? settings->currentDifficulty : -1;
    // How long a low-health hint stays up, by difficulty 0 to 3.
    static constexpr std::int32_t kHintShownFor[4] = {10000, 7500, 5000, 2500};
    if (lowHealthHint && difficulty >= 0 && difficulty < 4 && lowHealthHintTime > kHintShownFor[difficulty]) {
        lowHealthHint = 0;
        lowHealthHintTime = 0;
    }
}

void Character::FaceKiller(bool match)
{
    vector3df point = killerPosition;
    if (match && killer) {
        Character* character = killer->AsCharacter();
        point = character && character->IsHumanoid() ? character->GetEyePosition() : killer->GetPosition();
        killerPosition = point;
    }
    float d = std::atan2(point.Z - m_position.Z, point.X - m_position.X) - kCharacterUpdateHalfPi - m_rotation.Y;
    // Without the arms' value that exempts one case, a match always adds it.
    if (match)
        d += kKillerMatchOffset;
    d = Application::GetAngleDelta(0.0f, d);
    const float step = HasInterpolatedMove(this) ? kKillerTurnStepMoving : kKillerTurnStep;
    d = std::clamp(d, -step, step);
    m_rotation.Y += d;
    if (fpArms)
        fpArms->SetRotation(m_rotation);
}

void Character::ReleaseFinishedEmitters()
{
    const std::int32_t count = IsPlayer() ? kPlayerEmitters : kPlayerEmitters - 1;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!sounds[i].IsValid())
            continue;
        tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
        if (!engine || !engine->IsPlaying(sounds[i]))
            sounds[i] = tymp::EmitterHandle();
    }
}

void Character::AcquireAwareness(bool player, bool match)
{
    AIManager* ai = m_world ? m_world->m_aiManager : nullptr;
    if (!ai)
        return;
    bool wanted = !match || player || IsRemotePlayerOnHost();
    if (!wanted && IsHumanoid() && WorldSynchronizer::IsServer()) {
        const Comms* comms = SyncContext::Current().GetComms();
        wanted = comms && comms->m_connectionId == -1;
    }
    if (!wanted)
        return;
    awarenessManager = ai->AssignAwareness(this);
    aiController = ai->AssignController(this, false);
}

void Character::UpdateRegenBoost()
{
    regenBoost = 0;
    if (!m_world)
        return;
    const std::int64_t reach = std::int64_t{GetPerkValue(kPerkRegenBoost, 0)} * 100;
    std::int32_t count = 0;
    GameObject** allies = m_world->GetAlliesOf(this, &count);
    for (std::int32_t i = 0; i < count; ++i) {
        Character* ally = allies[i] ? allies[i]->AsCharacter() : nullptr;
        if (!ally || ally == this || !(ally->m_flags & kFlagEnabled) || ally->health <= 0.0f ||
            !ally->perks.HasPerk(kPerkRegenBoost))
            continue;
        const vector3df d = ally->m_position - m_position;
        const auto dx = static_cast<std::int64_t>(d.X);
        const auto dy = static_cast<std::int64_t>(d.Y);
        const auto dz = static_cast<std::int64_t>(d.Z);
        if (dx * dx + dy * dy + dz * dz <= reach * reach) {
            regenBoost = 1;
            return;
        }
    }
}

void Character::UpdateTurning(std::int32_t dt)
{
    vector3df point;
    if (!FindTurnPoint(*this, point)) {
        // With the flag set a path may still bring points: keep turning then.
        if (m_turnState == 0)
            m_turnSpeed = 0.0f;
        return;
    }
    float step = 0.0f;
    float remaining = 0.0f;
    UpdateTurn(point, dt, &step, &remaining);
    if (m_turnState != 0)
        m_turnSpeed = std::max(m_turnSpeed * 0.01f * (100.0f - kTurnDecayPerMs * static_cast<float>(dt)), kMinTurnSpeed);
    if (!fpArms)
        return;
    const float pitch = Application::DirectionToAngles(point - m_position).X;
    if (!std::isfinite(pitch))
        return;
    if (step >= remaining)
        fpArms->viewPitch = pitch;
    else
        fpArms->viewPitch += Application::GetAngleDelta(fpArms->viewPitch, pitch) * step / remaining;
}
