// The character's motion and placement: the distance it may move in a
// frame, the pace tests, the orientation axes, pose moves, the placement at
// a spawn point, the probes for a safe step and a ledge, the hit direction,
// the move request and the start of an airborne phase.

#include <cmath>

#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "automat/SA_State.h"
#include "characters/Character.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "level/CustomSceneManager.h"
#include "shell/Application.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "progression/MultiplayerManager.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "weapons/Objective.h"
#include "weapons/ObjectiveEngine.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/TriggerZone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "weapons/Weapon.h"
#include "world/GameModes.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kPerkSpeed = 27;
constexpr std::int32_t kPerkSpeedTimed = 33;
constexpr std::int32_t kPerkFlagSpeed = 10;
constexpr std::int32_t kPerkSprint = 6;
constexpr std::int32_t kCharacterMotionPerkSlowdown = 8;
constexpr std::int32_t kUpgradeAimSpeed = 4;
// The game mode with one neutral flag, whose holder the synchroniser keeps
// under team -1.
constexpr std::int32_t kCharacterMotionModeNeutralFlag = 3;
// The stick magnitude above which the player runs.
constexpr float kRunStickThreshold = 0.5001f;
constexpr float kCharacterMotionHalfPi = 1.5707964f;
const zanith::core::vector3df kCharacterMotionDown(0.0f, -1.0f, 0.0f);

// Placement kinds: a match's player slot, the level's start point.
constexpr std::int32_t kPlacementMatchSlot = 1;
// A kind other than these two lets the world choose the point in PlaceAtSpawnPoint.
constexpr std::int32_t kPlacementStartPoint = 2;
// The match's player slots come in two rows of six, one per side; the
// spawn points of a team are numbered by the place in its row.
constexpr std::int32_t kSpawnSlotsPerRow = 6;

// The walk to the objective stops within 75 units (squared) of its target;
// a path is looked for to the target, then to points on rings of 100, 200
// ... units around it, four to a ring.
constexpr float kObjectiveReachedSquared = 5625.0f;
constexpr std::int32_t kObjectiveProbes = 50;
constexpr float kObjectiveRingStep = 100.0f;

// The ledge probes: a step of 100 units to each side, and a fall counts
// when the floor there lies more than 200 units down.
constexpr float kLedgeProbe = 100.0f;
constexpr float kLedgeDrop = 200.0f;

// Physics contact bits: all of kContactRequired set, kContactRefused clear;
// kContactSupported answers the contact-yaw test.
constexpr std::uint32_t kContactRefused = 0x4;
constexpr std::uint32_t kContactRequired = 0x8 | 0x10 | 0x40;
constexpr std::uint32_t kContactSupported = 0x20;

float CharacterMotionPercent(std::int32_t value)
{
    return static_cast<float>(value) * 0.01f;
}

// Null when there are no settings, so callers test the result before use.
const PlayerProfileLocal* CharacterMotionLocalProfile()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->GetLocalProfile() : nullptr;
}

} // namespace

// Players are judged by aiming, sprint state and the stick, others by aiMode and speedFactorCopy.
// GetMoveDistance uses the answer to pick the walking speed.
bool Character::IsWalkingPace()
{
    if (!IsPlayer()) {
        if (aiMode != 0 || GetSpeed() == 0.0f)
            return false;
        return speedFactorCopy <= kRunStickThreshold;
    }
    if (GetSpeed() == 0.0f)
        return false;
    if (IsAimingDownSights())
        return true;
    // A sprint that is still ramping up, or has run out of stamina, counts as walking, so
    // GetMoveDistance blends from walk speed instead of run speed.
    if (IsSprinting(true) && (sprintRampActive || stamina <= 0.0f || staminaCooldown > 0))
        return true;
    const Hud* hud = Gameplay::CurrentHud();
    // Without a HUD the stick reads as 0, so a moving player counts as walking; IsRunningPace
    // answers false in that case.
    return (hud ? hud->moveInput : 0.0f) <= kRunStickThreshold;
}

bool Character::IsRunningPace()
{
    if (IsPlayer()) {
        const Hud* hud = Gameplay::CurrentHud();
        if (!hud || hud->IsHidden() || sprintRequested || sprinting)
            return false;
        return hud->moveInput > kRunStickThreshold;
    }
    StateAutomat::State* state = GetCurrentState();
    return IsDirectionalBlendState(state) && speedFactorCopy > 0.5f;
}

// Works in three stages: refresh sprintRatio, build the factor f from perks, boosts and aiming,
// then choose one speed and multiply it by dt. The tests at the end run in order of priority, so a
// slide overrides crouching and crouching overrides the AI modes and paces.
float Character::GetMoveDistance(std::int32_t dt)
{
    // At exactly sprintRampMs the next branch gives a ratio of 1 but leaves sprintRampActive set;
    // it is cleared one step beyond.
    if (sprintTime > sprintRampMs) {
        sprintRatio = 1.0f;
        sprintRampActive = 0;
    } else if (sprintTime > 0) {
        sprintRatio = static_cast<float>(sprintTime) / static_cast<float>(sprintRampMs);
    } else {
        // The ratio fades out with sprintRecovery: 500 gives 1, 250 gives 0.5 and zero gives 0.
        sprintRatio = sprintRecovery > 0 ? static_cast<float>(sprintRecovery) * 0.002f : 0.0f;
    }

    const bool match = IsInMultiplayerGame();
    float f = 1.0f;
    if (match) {
        // This perk sets the factor and the later ones add to it, so it has to come first. Values
        // of 10 and 20 for the two speed perks give 1.1 and then 1.3.
        if (perks.HasPerk(kPerkSpeed))
            f = 1.0f + CharacterMotionPercent(GetPerkValue(kPerkSpeed, 0));
        if (perks.HasPerk(kPerkSpeedTimed) && perkHealthTime > 0)
            f += CharacterMotionPercent(GetPerkValue(kPerkSpeedTimed, 0));
        if (perks.HasPerk(kPerkFlagSpeed)) {
            bool carries = false;
            if (const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer()) {
                const std::int32_t mode = World::GetGameMode();
                if (mode == kCharacterMotionModeNeutralFlag)
                    carries = synchronizer->GetFlagHolder(-1) == this;
                else if (mode == gamemodes::kModeCaptureTheFlag)
                    carries = synchronizer->GetFlag(0) ? synchronizer->GetFlagHolder(0) == this
                                                       : synchronizer->GetFlag(1) && synchronizer->GetFlagHolder(1) == this;
            }
            if (carries)
                f += CharacterMotionPercent(GetPerkValue(kPerkFlagSpeed, 1));
        }
    }
    const PlayerProfileLocal* profile = CharacterMotionLocalProfile();
    // Added before the aiming factor, so aiming scales the boost down as well.
    if (profile && profile->IsTimedBoostActive())
        f += 0.5f;
    // Aiming costs a quarter of the speed. In a match a perk value of 1 restores it, as 0.75 +
    // 0.25 = 1. Elsewhere the upgrade adds to f before the multiplication, so a plain factor of 1
    // becomes 1.4 * 0.75 = 1.05.
    if (IsAimingDownSights()) {
        float b = 0.75f;
        if (match) {
            if (perks.HasPerk(kPerkSpeed))
                b = 0.75f + static_cast<float>(GetPerkValue(kPerkSpeed, 1)) * 0.25f;
        } else {
            const std::int32_t upgradeItem = MultiplayerManager::GetArmorUpgradeItem(kUpgradeAimSpeed);
            if (profile && profile->HasItem(upgradeItem))
                f += 0.4f;
        }
        f *= b;
    }

    const std::size_t table = match ? 0 : 1;
    const float crouchSpeed = f * kCrouchSpeed[table];
    const float walkSpeed = f * kWalkSpeed[table];
    const float runSpeed = f * kRunSpeed[table];
    // Applied after the crouch, walk and run speeds are fixed, so those do not gain from it. The
    // sprint speed does, and so do the aiMode 6 and 7 results, which read f directly.
    if (match && perks.HasPerk(kPerkSprint))
        f += CharacterMotionPercent(GetPerkValue(kPerkSprint, 0));
    const float sprintSpeed = f * kSprintSpeed;
    const float t = static_cast<float>(dt);

    if (sliding) {
        if (slideTime >= kSlideMs)
            return crouchSpeed * t;
        // Fades in a straight line from sprint to crouch speed; halfway through kSlideMs the speed
        // is the mean of the two.
        return (sprintSpeed + (crouchSpeed - sprintSpeed) * static_cast<float>(slideTime) / kSlideMs) * t;
    }
    if (crouched)
        return crouchSpeed * t;
    // These two modes ignore the speed tables: with f at 1 and a dt of 90, mode 6 covers 10 units.
    if (aiMode == 6)
        return t * 0.11111111f * f;
    if (aiMode == 7)
        return t * 0.15277778f * f;
    if (IsWalkingPace())
        return sprintRatio > 0.0f ? (walkSpeed + (sprintSpeed - walkSpeed) * sprintRatio) * t : walkSpeed * t;
    if (ShouldRun() && sprintRatio >= 1.0f)
        return sprintSpeed * t;
    // Blends by the ratio, so 0.5 lies midway between run and sprint speed and there is no jump
    // when the sprint reaches its full pace.
    if (sprintRatio > 0.0f)
        return (runSpeed + (sprintSpeed - runSpeed) * sprintRatio) * t;
    return runSpeed * t;
}

// For a player this tests that there is movement without a sprint, not how fast it is; the speed
// threshold applies to the others.
bool Character::IsMovingSlowly()
{
    if (IsSprinting(true))
        return false;
    if (!IsPlayer()) {
        StateAutomat::State* state = GetCurrentState();
        return IsDirectionalBlendState(state) && speedFactorCopy <= 0.5f;
    }
    const Hud* hud = Gameplay::CurrentHud();
    if (hud && hud->IsHidden())
        return false;
    return moveVelocity.X != 0.0f || moveVelocity.Y != 0.0f || moveVelocity.Z != 0.0f;
}

// The axis getters put bodyYaw in place of m_rotation.Y, so the axes turn with the body when the
// two yaws differ.
GameObject::vector3df Character::GetForwardAxis()
{
    return GetOrientation(vector3df(m_rotation.X, bodyYaw, m_rotation.Z)) * vector3df(0, 0, 1);
}

GameObject::vector3df Character::GetSideAxis()
{
    return GetOrientation(vector3df(m_rotation.X, bodyYaw, m_rotation.Z)) * vector3df(1, 0, 0);
}

GameObject::vector3df Character::GetOppositeSideAxis()
{
    return GetOrientation(vector3df(m_rotation.X, bodyYaw, m_rotation.Z)) * vector3df(-1, 0, 0);
}

GameObject::vector3df Character::GetUpAxis()
{
    return GetOrientation(vector3df(m_rotation.X, bodyYaw, m_rotation.Z)) * vector3df(0, 1, 0);
}

// Either jumps to the pose at once, when it is farther than kPoseJumpDistance and force is not
// set, or records a timed move in the m_move fields. With force a far pose is also reached by a
// timed move.
void Character::MoveToPose(const vector3df& position, const vector3df& rotation, std::int32_t durationMs, bool flag,
                           bool force)
{
    if (m_position.getDistanceFromSQ(position) > kPoseJumpDistance * kPoseJumpDistance && !force) {
        SetPosition(position);
        SetRotation(rotation);
        if (Weapon* weapon = GetCurrentWeapon()) {
            weapon->SetPosition(position);
            weapon->SetRotation(rotation);
        }
        UpdateNavNode();
        SnapToGround(false);
        if (fpArms) {
            fpArms->ResetViewPitch();
            fpArms->FollowOwner();
            if (CustomSceneManager::s_instance)
                CustomSceneManager::s_instance->SetCurrentRoom(nullptr);
        }
        return;
    }
    m_moveFrom = m_position;
    m_moveFromRotation = m_rotation;
    m_moveTo = position;
    // A timed move keeps just the yaw and ends upright, whereas the jump above applies the full
    // rotation.
    m_moveToRotation = vector3df(0.0f, rotation.Y, 0.0f);
    m_moveElapsed = 0;
    // A duration of 0 stands for the default, so the stored duration is not zero on that account.
    m_moveDuration = durationMs != 0 ? durationMs : kPoseMoveDefaultMs;
    m_moveFlag = flag ? 1 : 0;
}

// Passes force as false, so a distant object makes the character jump there and the duration goes
// unused.
void Character::StartMoveTo(GameObject* object, std::int32_t duration, bool flag)
{
    if (object)
        MoveToPose(object->m_position, object->GetRotation(), duration, flag, false);
}

bool Character::IsFacingLinkedObjectExactly()
{
    const GameObject* linked = GetLinkedObject();
    if (!linked)
        return false;
    const vector3df d = linked->m_position - m_position;
    // Yaw 0 looks along +Z, where atan2 gives half pi, hence the subtraction. The comparison has
    // no tolerance and does not wrap, so a yaw one full turn away does not match.
    return m_rotation.Y == std::atan2(d.Z, d.X) - 1.5707964f;
}

// Without a world or a point for the given kind, the character stays where it is.
void Character::PlaceAtSpawnPoint(std::int32_t kind)
{
    if (!m_world)
        return;
    GameObject* point = nullptr;
    if (kind == kPlacementMatchSlot) {
        const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
        std::int32_t slot = -1;
        // Stops at the first slot that holds this character. With no synchronizer or no match the
        // slot stays -1 and no point is taken.
        for (std::int32_t i = 0; synchronizer && i < WorldSynchronizer::kPlayerSlots && slot < 0; ++i)
            if (synchronizer->GetPlayer(i) == this)
                slot = i;
        // Slot 8 is in the second row, at place 8 % 6 = 2.
        if (slot >= 0)
            point = m_world->TakeTeamSpawnPoint(slot % kSpawnSlotsPerRow, GetTeam());
    } else if (kind == kPlacementStartPoint) {
        point = m_world->GetSpawnAnchor();
    } else {
        point = m_world->ChooseSpawnPoint(this, false);
    }
    if (!point)
        return;
    SetPosition(point->m_position);
    SetRotation(point->GetRotation());
    // The nav node and room are updated after the move, so that they are not worked out for the
    // old place.
    UpdateNavNode();
    UpdateRoom(0);
    if (IsPlayer() && CustomSceneManager::s_instance)
        CustomSceneManager::s_instance->SetCurrentRoom(nullptr);
}

// Checks the floor a given distance along the velocity. This is more than a query: when both floor
// nodes are found but the step is refused, the character is made to crouch and its slide ends. The
// earlier exits leave the stance alone.
bool Character::IsStepAheadSafe(float distance)
{
    vector3df d = m_velocity;
    // A zero velocity is not normalized; d stays zero and the check falls on the character's own
    // position.
    if (d.getLengthSQ() > 0.0f)
        d.normalize();
    const vector3df ahead = m_position + d * distance;
    const NavMeshPathFinding* search = m_world ? m_world->m_pathFinding : nullptr;
    vector3df here;
    if (!m_navNode || !search || !m_navNode->IntersectRay(m_position, kCharacterMotionDown, here))
        return false;
    NavMeshPathFindingNode* below = search->FindNodeBelow(ahead);
    if (!below)
        return false;
    const auto stepHeight = static_cast<float>(m_world->m_stepHeight);
    const auto divisor = static_cast<float>(m_world->m_stepDivisor);
    // The ray starts stepHeight above the point ahead, so a floor that is higher by up to that
    // amount can still be hit. The last term limits the climb: with a stepHeight of 30, a divisor
    // of 100 and a distance of 50, a d.Y of 0.1 gives 50 against a limit of 150 and passes, while
    // 0.4 gives 200 and fails.
    vector3df there;
    // Without a divisor the slope cannot be measured: the step is not taken.
    if (divisor > 0.0f && below->IntersectRay(ahead + vector3df(0.0f, stepHeight, 0.0f), kCharacterMotionDown, there) &&
        there.Y - here.Y <= stepHeight && 1000.0f * d.Y * distance / divisor <= 5.0f * stepHeight)
        return true;
    crouched = 1;
    StopSlide();
    return false;
}

// Looks for a drop beside the character, outside matches, and writes the place to fall to into
// point. The probes are tried in table order and the first that qualifies wins; point is not
// written when the result is false.
bool Character::FindLedgeFall(vector3df& point)
{
    if (IsInMultiplayerGame() || !m_world || !m_world->m_pathFinding)
        return false;
    const vector3df probes[] = {
        {-kLedgeProbe, 0.0f, 0.0f},
        {kLedgeProbe, 0.0f, 0.0f},
        {0.0f, 0.0f, kLedgeProbe},
        {0.0f, 0.0f, -kLedgeProbe},
    };
    for (const vector3df& offset : probes) {
        const vector3df probe = m_position + offset;
        const NavMeshPathFindingNode* node = m_world->m_pathFinding->FindNodeBelow(probe);
        // Standing at a height of 500, a node at 290 counts as a drop and one at 310 does not. The
        // height compared is that of the node's position, not of the floor straight below the
        // probe.
        if (!node || node->IsOccupied() || !(m_position.Y - kLedgeDrop > node->GetPosition().Y))
            continue;
        // The probes along Z return the bare probe point; those along X go through MoveBy below.
        if (offset.X == 0.0f) {
            point = probe;
            return true;
        }
        // Toward the sides the body goes as far as the floor lets it; the
        // probe leaves the character where it stood.
        const vector3df position = m_position;
        // MoveBy is run for its resulting position, so the position, nav node and stance are saved
        // here and put back afterwards. Whatever else MoveBy changes is not undone.
        NavMeshPathFindingNode* navNode = m_navNode;
        const std::uint32_t stance = m_stance;
        MoveBy(offset);
        point = m_position;
        m_position = position;
        m_navNode = navNode;
        m_stance = stance;
        return true;
    }
    return false;
}

bool Character::IsInsideZoneOfMetatype(std::int32_t metatype)
{
    const GameObjectManager* objects = m_world ? m_world->m_objectManager : nullptr;
    // Without a world or object manager the list is empty and the answer is false.
    for (GameObject* object = objects ? objects->GetHead() : nullptr; object; object = object->m_next) {
        if (object->m_type != kTypeTriggerZone || object->m_metatype != metatype || object->IsInactive())
            continue;
        auto* zone = dynamic_cast<TriggerZone*>(object);
        if (zone && zone->IsPointInside(m_position))
            return true;
    }
    return false;
}

bool Character::TestPhysicsContactYaw(float yaw)
{
    if (!m_physicsObject || !IsNetworkDriven(this) || !IsHumanoid())
        return false;
    const std::uint32_t contact = m_physicsObject->GetContactFlags();
    // The required bits add up to 0x58: flags of 0x78 go on to the tests below, while 0x5C is
    // turned down because of 0x4.
    if ((contact & kContactRequired) != kContactRequired || (contact & kContactRefused))
        return false;
    // With bit 0 of m_stance set the yaw plays no part, and the answer is true when the supported
    // bit is clear. Otherwise that bit must be set before the yaw is compared.
    if (m_stance & 1)
        return !(contact & kContactSupported);
    if (!(contact & kContactSupported))
        return false;
    return Application::GetAngleDelta(contactYaw, yaw) < kCharacterMotionHalfPi;
}

void Character::SetAiMoveDirection(const vector3df& v)
{
    // A zero vector has no direction to normalize, so the previous one is kept.
    if (v.X == 0.0f && v.Y == 0.0f && v.Z == 0.0f)
        return;
    aiMoveDirection = v;
    aiMoveDirection.normalize();
}

void Character::SetHitDirection(GameObject* attacker)
{
    // Points from the attacker to this character and is not normalized, so its length is the
    // distance. With no attacker the character's own position is stored.
    const vector3df from = attacker ? m_position - attacker->m_position : m_position;
    // While a move order is running, its rotation is recorded instead of the current one.
    const vector3df rotation = moveOrderSpeed > 0.0f ? moveOrderRotation : m_rotation;
    hitDirection[0] = from.X;
    hitDirection[1] = from.Y;
    hitDirection[2] = from.Z;
    hitDirection[3] = rotation.X;
    hitDirection[4] = rotation.Y;
    hitDirection[5] = rotation.Z;
}

// Turns stick or AI input into moveVelocity and returns 0 when there is no movement left,
// otherwise 1. With aim assist on, a player's input is ignored and WalkToObjective sets the
// velocity; the result is then 1 even if no path was found.
std::int32_t Character::SetMoveInput(const vector3df& input)
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings && settings->IsAimAssistEnabled() && IsPlayer()) {
        WalkToObjective();
        return 1;
    }
    // Keeps the input as given, before stun and slowdown reduce it.
    desiredMove = input;
    vector3df request = input;
    if (stunTime > 0)
        request *= 0.4f;
    // The reductions multiply: a stun together with a slowdown of 50 leaves 0.4 * 0.5 = 0.2 of the
    // input.
    if (slowdownTime > 0)
        request *= 1.0f - static_cast<float>(GetPerkValue(kCharacterMotionPerkSlowdown, 1)) / 100.0f;
    const float length = request.getLength();
    if (length == 0.0f) {
        moveVelocity = vector3df();
        playerMoveDirection = vector3df();
        return 0;
    }
    // The zero length was handled above, so the division is defined. The unit vector is then
    // turned by the yaw: an input of (0, 0, 1) gives (0, 0, 1) at yaw 0 and (-1, 0, 0) at a
    // quarter turn.
    request /= length;
    const float c = std::cos(m_rotation.Y);
    const float s = std::sin(m_rotation.Y);
    moveVelocity = vector3df(-(c * request.X + s * request.Z), -request.Y, c * request.Z - s * request.X);
    // A player gets the input's length back, so a light push moves slowly. For others moveVelocity
    // stays a unit vector, and stun or slowdown does not show in its length.
    if (IsPlayer()) {
        playerMoveDirection = moveVelocity;
        moveVelocity *= length;
    }
    return 1;
}

// Steers the player along a nav path to the current objective's target. With no target it returns
// early and leaves the velocity and rotation as they were.
void Character::WalkToObjective()
{
    // The player's walk needs a controller, which the pool lends a player
    // only when asked with force.
    if (!aiController && m_world && m_world->m_aiManager)
        aiController = m_world->m_aiManager->AssignController(this, true);
    ObjectiveEngine* objectives = Gameplay::s_instance ? Gameplay::s_instance->m_objectiveEngine : nullptr;
    const Objective* current = objectives ? objectives->GetObjective(-1) : nullptr;
    GameObject* goal = current ? current->m_target : nullptr;
    if (!goal)
        return;
    const vector3df toGoal = goal->m_position - m_position;
    bool found = false;
    // Height is left out, so a target straight above or below counts as reached.
    if (toGoal.X * toGoal.X + toGoal.Z * toGoal.Z > kObjectiveReachedSquared && aiController) {
        for (std::int32_t probe = 0; probe < kObjectiveProbes && !found; ++probe) {
            vector3df point = goal->m_position;
            if (probe > 0) {
                // Probe 0 is the target itself. Probe 6 gives k = 5: radius 100 * (5 / 4 + 1) =
                // 200 and one quarter turn, so an offset of (-200, 0, 0). The last probe, 49, lies
                // on the ring of 1300.
                const std::int32_t k = probe - 1;
                const float radius = kObjectiveRingStep * static_cast<float>(k / 4 + 1);
                const float angle = static_cast<float>(k % 4) * kCharacterMotionHalfPi;
                point += vector3df(-std::sin(angle), 0.0f, std::cos(angle)) * radius;
            }
            found = aiController->ComputePath(point);
        }
    }
    // Arriving, having no controller and finding no path all end here, with the player stopped.
    if (!found) {
        moveVelocity = vector3df();
        playerMoveDirection = vector3df();
        return;
    }
    // Way point 0 is where the walk starts.
    vector3df toNext = aiController->GetPathPoint(1) - m_position;
    toNext.Y = 0.0f;
    if (toNext.getLengthSQ() > 0.0f)
        toNext.normalize();
    moveVelocity = toNext;
    // Turns toward the objective and not the next way point, so the player may walk sideways or
    // backwards around obstacles.
    SetRotation(vector3df(m_rotation.X, std::atan2(toGoal.Z, toGoal.X) - kCharacterMotionHalfPi, m_rotation.Z));
    playerMoveDirection = moveVelocity;
}

// Keeps the vertical speed as given and holds the horizontal speed between a minimum, which
// differs for players and others, and kAirSpeedMax.
void Character::StartAirborne(const vector3df& velocity)
{
    fallStartHeight = m_position.Y;
    vector3df horizontal(velocity.X, 0.0f, velocity.Z);
    const float least = IsPlayer() ? kAirSpeedPlayer : kAirSpeedOther;
    const float speed = horizontal.getLength();
    // With no horizontal speed there is no direction to scale, so the forward axis is used,
    // flattened and normalized again because a tilt shortens it.
    if (speed == 0.0f) {
        horizontal = GetForwardAxis();
        horizontal.Y = 0.0f;
        if (horizontal.getLength() > 0.0f)
            horizontal.normalize();
        horizontal *= least;
    } else if (speed < least) {
        horizontal *= least / speed;
    } else if (speed > kAirSpeedMax) {
        horizontal *= kAirSpeedMax / speed;
    }
    airVelocity = vector3df(horizontal.X, velocity.Y, horizontal.Z);
    // Recorded on the first call of an airborne phase. The flag is cleared below, so a repeated
    // call while airborne would otherwise overwrite the value with 0.
    if (!airborne)
        airborneFromKeptGround = (m_flags & kFlagKeepOnGround) ? 1 : 0;
    airborne = 1;
    m_flags &= ~kFlagKeepOnGround;
    if (fpArms)
        fpArms->m_flags &= ~kFlagKeepOnGround;
}

void Character::UnlinkObject(GameObject* object)
{
    GameObject::UnlinkObject(object);
    // The shoot target is dropped through its setter and lostTarget directly, so neither field
    // keeps pointing at the unlinked object.
    if (object && target == object)
        SetShootTarget(nullptr);
    if (object && lostTarget == object)
        lostTarget = nullptr;
}

void Character::SnapToMountedTurret()
{
    if (pendingAction != kActionEnterTurret)
        return;
    // The action is used up before the tests below, so it is also cleared for a character that is
    // not a player or has no turret.
    pendingAction = 0;
    if (!IsPlayer() || !mountedTurret)
        return;
    SetPosition(mountedTurret->m_position);
    SetRotation(mountedTurret->GetRotation());
    if (fpArms) {
        fpArms->SetPosition(mountedTurret->m_position);
        fpArms->SetRotation(mountedTurret->GetRotation());
    }
}

// Here the body follows the arms: it takes their position less the offset, their nav node and
// their yaw, while its own pitch and roll stay. The node is set before SnapToGround so that it
// belongs to the new position.
void Character::PlaceBehindArms(const vector3df& offset)
{
    if (!fpArms)
        return;
    m_position = fpArms->m_position - offset;
    m_navNode = fpArms->m_navNode;
    SnapToGround(false);
    m_rotation.Y = fpArms->GetRotation().Y;
}

// Picks the nearest candidate from the awareness records into meleeTarget, which is null when none
// qualifies. lastMeleeTarget then still holds the previous one.
void Character::FindMeleeTarget(bool frontOnly, bool backOnly)
{
    meleeTarget = nullptr;
    if (m_mount || !meleeEnabled || !awarenessManager)
        return;
    const float limit = IsInMultiplayerGame() ? kMeleeAngleMatch : kMeleeAngleSinglePlayer;
    float nearest = 0.0f;
    const float unarmedReach = static_cast<float>(Field(Structs::Character::kUnarmedRange));
    for (std::int32_t i = 0; i < AIAwareness::k_records; ++i) {
        Character* other = awarenessManager->GetRecord(i).character;
        if (!other || other == this || !(other->m_flags & kFlagMeleeCandidate) || other->m_mount)
            continue;
        const vector3df d = other->m_position - m_position;
        const float angle = std::fabs(Application::GetAngleDelta(m_rotation.Y, std::atan2(d.Z, d.X) - 1.5707964f));
        // Angle 0 is straight ahead and the limit divides front from back. Setting both flags
        // rules out every candidate.
        if ((frontOnly && angle >= limit) || (backOnly && angle < limit))
            continue;
        // A pending action stretches the reach by half: 100 becomes 150, compared below as 22500
        // with the squared distance.
        const float reach = pendingAction != 0 ? 1.5f * unarmedReach : unarmedReach;
        const float distance = d.getLengthSQ();
        if (distance >= reach * reach || !(other->m_flags & kFlagMeleeTargetable))
            continue;
        // On equal distances the earlier record keeps its place.
        if (!meleeTarget || distance < nearest) {
            meleeTarget = other;
            nearest = distance;
        }
    }
    if (meleeTarget)
        lastMeleeTarget = meleeTarget;
}

// Starts a timed move that puts the dying character's back against a wall behind it, as seen from
// the killer. Returns false, with no move started, when the killer is unsuitable, ragdolls are
// available or the ray finds no wall.
bool Character::FaceWallForDeath(GameObject* killer)
{
    if (!killer || !killer->IsCharacterOrVehicle() || !m_world)
        return false;
    if (m_world->m_physicsManager && m_world->m_physicsManager->GetRagdollPoolSize() > 0)
        return false;
    const vector3df offset = m_position - killer->m_position;
    // The ray follows the larger horizontal axis, away from the killer. An offset of (300, 0,
    // -100) casts along +X and gives a yaw of a quarter turn, which faces -X.
    const bool alongX = std::fabs(offset.X) > std::fabs(offset.Z);
    const float along = alongX ? offset.X : offset.Z;
    const float reach = along < 0.0f ? -kDeathWallReach : kDeathWallReach;
    const float from[3] = {m_position.X, m_position.Y, m_position.Z};
    const float ray[3] = {alongX ? reach : 0.0f, 0.0f, alongX ? 0.0f : reach};
    const RayCastResult hit = m_world->CastRay(from, ray, nullptr, -1, nullptr);
    // A negative distance stands for a ray that hit nothing.
    if (hit.distance < 0.0f)
        return false;
    // The back to the wall: facing back along the ray, toward the killer.
    const float yaw = alongX ? (along < 0.0f ? -1.5707964f : 1.5707964f) : (along < 0.0f ? 0.0f : 3.1415927f);
    // Fills the same fields as MoveToPose but without its jump test, and leaves m_moveFlag as it
    // was.
    m_moveFrom = m_position;
    m_moveFromRotation = m_rotation;
    m_moveTo = vector3df(hit.hitPoint[0], hit.hitPoint[1], hit.hitPoint[2]);
    m_moveToRotation = vector3df(0.0f, yaw, 0.0f);
    m_moveElapsed = 0;
    m_moveDuration = kPoseMoveDefaultMs;
    return true;
}
