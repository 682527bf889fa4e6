// The character's answers to its state automaton's conditions: movement
// orders and paths, facing and targets, awareness, cover, weapons and
// ammunition, reactions and deaths, grenades and the multiplayer state.
// Every id not answered here goes, unchanged, to the game object's own
// evaluator.

#include "characters/Character.h"
#include "characters/HorizontalDistance.h"

#include <cmath>
#include <cstdint>

#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "automat/StateAutomat.h"
#include "level/AnimatorTreeSelector.h"
#include "hud/Hud.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/CoverZone.h"
#include "physics/PhysicsManager.h"
#include "random/GameRandom.h"
#include "records/Character.h"
#include "records/CoverZone.h"
#include "records/StructsCharacterWeaponState.h"
#include "records/Weapon.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "weapons/Grenade.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "weapons/ThrownKinds.h"

namespace {

using vector3df = zanith::core::vector3df;

constexpr float kCharacterConditionsPi = 3.14159265f;
constexpr float kCharacterConditionsHalfPi = kCharacterConditionsPi / 2.0f;
constexpr float kCharacterConditionsQuarterPi = kCharacterConditionsPi / 4.0f;
constexpr float kSixteenthPi = kCharacterConditionsPi / 16.0f;
// Half-angles of the facing tests, in radians.
constexpr float kAngle40 = 0.6981f;
constexpr float kAngle5 = 0.08727f;
constexpr float kAngle60 = 1.0472f;
constexpr float kAngle10 = 0.17453f;
constexpr float kAngle2 = 0.0349f;
// About a tenth of a degree, twenty times finer than kAngle2. Condition 98 uses it for a ground
// drone that turns without a turn state.
constexpr float kAngleDroneFine = 0.001745f;
constexpr float kAngle22 = 0.3927f;
constexpr float kAngle30 = 0.5236f;

// Record fields that only the conditions read.
constexpr std::int32_t kFieldDuckWhenWatchedChance = 24;
constexpr std::int32_t kFieldDuckWhenHitChance = 25;
constexpr std::int32_t kFieldPreviousCoverChance = 35;
constexpr std::int32_t kFieldMainCharacterRange = 60;
constexpr std::int32_t kFieldScriptEventChance = 69;

// Bits of characterFlags and of the object's flag words the conditions test.
constexpr std::uint32_t kCharacterMayLeaveCover = 0x2;
constexpr std::uint32_t kCharacterConditionsCharacterAlwaysMoves = 0x10;
constexpr std::uint32_t kCharacterConditionsCharacterIgnoresEnemies = 0x40000;
// Same value as kCharacterConditionsCharacterIgnoresEnemies but a different word: this bit is
// tested in m_flags, the other in characterFlags. Swapping the words would compile and silently
// test something else.
constexpr std::uint32_t kFlagSneakTarget = 0x40000;
// Bits 0, 5 and 6 of m_stance. If none of them is set, condition 185 skips the floor test and
// reports a landing at once.
constexpr std::uint32_t kFallBitsLanding = 0x61;
constexpr std::uint32_t kCharacterConditionsFallJump = 0x1;

constexpr std::int32_t kStateTypeMoving = 21;
constexpr std::int32_t kCharacterConditionsStateTypeWeapon = 26;
constexpr std::int32_t kAnimationUncancellable = 19;
constexpr std::int32_t kMoveTargetCover = 3;
constexpr std::int32_t kFactionNeutral = 3;
constexpr std::int32_t kTypeRocket = 14;
constexpr std::int32_t kPerkSwapToLoaded = 39;
constexpr std::int32_t kMetatypeClaymore = 923;
constexpr std::int32_t kGrenadeTypeFlash = 1;

constexpr std::int32_t kDuckTimerMs = 3000;
constexpr std::int32_t kSharedEventTimerMs = 10000;
// Compared with a strict less-than in condition 187, so a slide of 2000 ms does not count yet and
// one of 2001 ms does.
constexpr std::int32_t kLongSlideMs = 2001;
constexpr std::int32_t kShortSlideMs = 400;
constexpr float kLongFallDistance = 2060.0f;

constexpr float kFloorProbeDistance = 150.0f;
// The constants ending in Sq are squared lengths, to be compared with squared distances without
// taking a root. 250000 is a reach of 500 units; a new limit must be squared before it is entered
// here.
constexpr float kPreviousCoverReachSq = 250000.0f;
constexpr float kGrenadeMinDistanceSq = 250000.0f;
// The square of 30000 units, the farthest aim point for which condition 227 still allows a throw.
constexpr float kGrenadeMaxDistanceSq = 900000000.0f;
// The square of 250 units, the space around the aim point that must hold no living ally.
constexpr float kGrenadeAllyClearanceSq = 62500.0f;
constexpr float kSneakReachSq = 250000.0f;
constexpr float kStepGoalDistance = 200.0f;
constexpr float kStealthKillBehind = 152.0f;
constexpr float kPathPointHeightBand = 100.0f;
constexpr float kPathPointNearSq = 22500.0f;
// Measured as floor height minus character height, so it is negative while the character is above
// the floor. Resting up to 2 units too high still counts as landed.
constexpr float kLandingTolerance = -2.0f;
constexpr float kLandingToleranceTall = -5.0f;
constexpr float kClaymoreVertical = 150.0f;
// The square of 300 units on the ground plane. Together with kClaymoreVertical it forms an upright
// cylinder around the mine.
constexpr float kClaymoreHorizontalSq = 90000.0f;
constexpr std::int32_t kClaymoreWatchedObjects = 12;
constexpr std::int32_t kPeekWithoutAwarenessChance = 30;
constexpr std::int32_t kSwitchSideChance = 30;
constexpr std::int32_t kBurstChance = 50;

// Reduces flag masks and pointers to exactly 1 or 0. A test such as characterFlags & (1u << 20)
// would otherwise hand the automaton 1048576 instead of 1.
std::int32_t CharacterConditionsTruth(bool value)
{
    return value ? 1 : 0;
}

// The yaw from one point towards another, in the facing convention of the
// objects (yaw 0 faces +z).
float CharacterConditionsYawTowards(const vector3df& from, const vector3df& to)
{
    // The order of the subtraction matters: reversing it would turn the yaw by half a circle and
    // make every facing test built on it answer for the opposite side.
    return Application::DirectionToAngles(to - from).Y;
}

// The signed turn from a facing to the direction of a point.
float TurnToPoint(float facing, const vector3df& from, const vector3df& to)
{
    // The sign tells the side of the turn. Callers that only want to know how far off a point lies
    // must take the absolute value themselves.
    return Application::GetAngleDelta(facing, CharacterConditionsYawTowards(from, to));
}

// Whether the other object lies strictly within halfAngle of the facing
// given (the object's own test takes its yaw).
bool WithinOf(const GameObject& self, const GameObject* other, float facing, float halfAngle)
{
    // A null object gives false. The facing is a parameter so that callers can pass yaw + aimYaw
    // and test the aim instead of the body.
    return other && std::fabs(TurnToPoint(facing, self.m_position, other->m_position)) < halfAngle;
}

// A float answer as the automaton's integer: toward zero, NaN as 0, held to
// the integer's range.
std::int32_t CharacterConditionsToInt(float value)
{
    // NaN is the one value that differs from itself. It must be caught first, since it fails both
    // range tests below and would reach a cast that is undefined for it.
    if (!(value == value))
        return 0;
    // 2147483520 is the largest float below 2^31. Casting a float of 2^31 or more to a 32-bit
    // integer is undefined, so values from here up are pinned to the maximum instead.
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// The yaw's forward step of a length, on the ground plane.
vector3df AlongYaw(float yaw, float length)
{
    // Yaw 0 gives (0, 0, length), and a yaw of a quarter turn gives (-length, 0, 0). A negative
    // length steps backwards, which condition 224 relies on.
    return {-std::sin(yaw) * length, 0.0f, std::cos(yaw) * length};
}

Weapon* AsWeapon(GameObject* object)
{
    // Null and objects of other types give nullptr, so callers can pass whatever they have and
    // test only the result.
    return object && object->m_type == GameObject::kTypeWeapon ? dynamic_cast<Weapon*>(object) : nullptr;
}

// A character lives while it has health; other objects by their own test.
bool CharacterConditionsIsLiving(GameObject* object)
{
    const Character* character = object ? object->AsCharacter() : nullptr;
    // Reads as: a character by its health, otherwise a non-null object by IsAlive. Null therefore
    // counts as not living.
    return character ? character->health > 0.0f : object && object->IsAlive();
}

std::int32_t CoverKind(const CoverZone* zone)
{
    // The -1 for a missing zone matches none of the kinds asked for, so a successful comparison
    // with kind 2 or 3 also proves that the zone is not null.
    return zone ? zone->GetRecord().kind : -1;
}

} // namespace

namespace {

// The character's path as its AI controller follows it: the points and the
// next point, the one it heads for.
struct PathView
{
    // Only borrows the controller, which may be null. Count and HasNextPoint accept that, but
    // NextPoint and Point dereference it, so one of the first two has to be asked before them.
    explicit PathView(const AIController* controller) : controller(controller) {}
    std::int32_t Count() const { return controller ? controller->GetWayPointCount() : 0; }
    // The controller's index is the point it heads for, the one after the
    // segment it walks.
    bool HasNextPoint() const
    {
        // The index can be negative or past the end of the points. Both mean there is nothing to
        // head for, as does a missing controller, for which the test stops at its first term.
        return controller && controller->GetCurrentIndex() >= 0 && controller->GetCurrentIndex() < Count();
    }
    vector3df NextPoint() const { return controller->GetNextPathPoint(); }
    // No range check is made here. Callers ask for point 1 only after Count has returned at least
    // 2.
    vector3df Point(std::int32_t i) const { return controller->GetPathPoint(i); }
    const AIController* controller;
};

} // namespace

// The step is an offset from the character's position, not a world point. Only its end is probed,
// so a gap halfway along is not noticed.
bool Character::IsStraightStepBlocked(const vector3df& step) const
{
    // Without a navigation mesh nothing is known to block the step; with one,
    // the step is blocked where no floor lies under its end.
    const NavMeshPathFinding* mesh = m_world ? m_world->m_pathFinding : nullptr;
    return mesh && !mesh->FindNodeBelow(m_position + step);
}

// Answers one condition by its id, mostly with 1 or 0, sometimes with a raw value such as a timer,
// count or code. Asking is not free of effects: some cases consume a flag or pending action, start
// a timer, draw a random number or change cover. Asking such a condition twice, or in another
// order, can give other answers. A case that ends in break reaches the base class evaluator at the
// bottom.
std::int32_t Character::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    World* world = m_world;
    GameObject* linked = m_linkedObject;
    // May be null, and weaponRecord is then null too. The weapon cases below test one or the other
    // before reading from it.
    Weapon* weapon = GetCurrentWeapon();
    const Structs::Weapon* weaponRecord = weapon ? &weapon->GetWeaponDescriptor() : nullptr;
    const PathView path(aiController);
    const float yaw = m_rotation.Y;
    GameObject* main = world ? world->m_mainCharacter : nullptr;

    switch (id) {
    // ---- Animation ends and move orders.
    case 22:
        // Needs both the weapon's animation, through condition 27, and the base class's own
        // condition 22. While 27 answers 0 the base class is not asked at all.
        return CharacterConditionsTruth(GetConditionValue(state, 27) != 0 &&
                                        GameObject::GetConditionValue(state, 22) != 0);
    case 27: {
        // A weapon state whose record names the weapon's own animation waits
        // for that animation to end.
        const auto* record = state && state->m_record && state->m_record->type == kCharacterConditionsStateTypeWeapon
                                 ? dynamic_cast<const Structs::CharacterWeaponState*>(state->m_record)
                                 : nullptr;
        // Without a matching record, a named weapon animation or a weapon there is nothing to wait
        // for. The answer is then 1, because 0 would hold up a state whose end depends on it.
        if (!record || !record->weaponAnimation || !weapon)
            return 1;
        if (!weapon->m_sceneObject)
            return 1;
        // Looping is switched off before the end is tested, since an animation that keeps starting
        // over would have no end to wait at.
        weapon->m_sceneObject->SetLoop(false);
        return CharacterConditionsTruth(weapon->m_sceneObject->IsAnimationAtEnd(g_slotMixed));
    }
    case 78: return CharacterConditionsTruth(characterFlags & (1u << 20));
    case 79: return CharacterConditionsTruth(characterFlags & (1u << 21));
    case 80:
        // With moveOrderState 1 the order is done once none is under way; in other states the
        // order is advanced by UpdateMoveOrder and its result taken. The answer is stored in
        // moveOrderDone, which condition 81 reads without refreshing it.
        moveOrderDone = moveOrderState == 1 ? !IsMoveOrderUnderWay() : UpdateMoveOrder(true);
        return CharacterConditionsTruth(moveOrderDone);
    case 81: return CharacterConditionsTruth(moveOrderDone && !lineFollowing && !IsExitingCover());
    case 82: return CharacterConditionsTruth(IsMoveOrderUnderWay());
    case 83:
        // More than a quarter turn off in either direction means the next path point lies behind
        // the character.
        return CharacterConditionsTruth(path.HasNextPoint() &&
                                        std::fabs(TurnToPoint(yaw, m_position, path.NextPoint())) >
                                            kCharacterConditionsHalfPi);
    case 84: return CharacterConditionsTruth(path.HasNextPoint());

    // ---- Facing the linked object and the target.
    case 85: return CharacterConditionsTruth(IsInFieldOfView(linked, kCharacterConditionsHalfPi));
    case 86: return CharacterConditionsTruth(IsInFieldOfViewRight(linked, kCharacterConditionsQuarterPi));
    case 87: return CharacterConditionsTruth(IsInFieldOfViewLeft(linked, kCharacterConditionsQuarterPi));
    case 88:
        // With aiming enabled the target must be within 45 degrees of the aim, which is the body
        // yaw plus aimYaw. Without it, a half-angle of 90 degrees around the body is enough.
        return CharacterConditionsTruth(aimEnabled
                                            ? WithinOf(*this, target, yaw + aimYaw, kCharacterConditionsQuarterPi)
                                            : IsInFieldOfView(target, kCharacterConditionsHalfPi));
    case 89:
        // Differs from condition 88 only while aiming, where the limit narrows from 45 to 11.25
        // degrees.
        return CharacterConditionsTruth(aimEnabled ? WithinOf(*this, target, yaw + aimYaw, kSixteenthPi)
                                : IsInFieldOfView(target, kCharacterConditionsHalfPi));
    case 90:
        return CharacterConditionsTruth(linked && linked->m_type != kTypeCoverZone &&
                                        IsInFieldOfView(linked, kAngle40));
    // Without a linked object the answer is 1, so a state that waits to be aligned is not held up
    // by having nothing to align to.
    case 91: return linked ? CharacterConditionsTruth(WithinOf(*this, linked, yaw + aimYaw, kAngle5)) : 1;
    // Asks the opposite of a facing test, yet also answers 1 without a linked object. A 1 here
    // does not prove that one exists.
    case 92: return linked ? CharacterConditionsTruth(!IsInFieldOfView(linked, kAngle60)) : 1;
    case 93: {
        if (!linked || movingAnimation || !IsHumanoid() || aiMode == 3)
            return 0;
        if (!(ShouldRun() || CanMoveNow()) || IsHoldingPosition())
            return 0;
        const std::int32_t animation = m_sceneObject ? m_sceneObject->GetCurrentAnimation() : -1;
        // Without a scene object the animation is -1, which differs from the uncancellable one, so
        // the character then passes this last test.
        return CharacterConditionsTruth(animation != kAnimationUncancellable);
    }
    // Concerns a character still standing in its previous cover that has to turn at least 60
    // degrees towards where it goes next. The zone must be of kind 3, or the slot used there must
    // have been 1.
    case 94: {
        CoverZone* previous = previousCoverZone;
        if (!previous || !previous->ContainsObject(this) || (CoverKind(previous) != 3 && previousCoverSlot != 1))
            return 0;
        vector3df point;
        // Point 1 of the path is preferred as the place to turn to. The cover being moved to
        // serves only when the path has fewer than two points.
        if (path.Count() >= 2)
            point = path.Point(1);
        else if (moveTargetKind == kMoveTargetCover && moveTargetObject)
            point = moveTargetObject->m_position;
        if (std::fabs(TurnToPoint(yaw, m_position, point)) < kAngle60)
            return 0;
        // Makes the answer one-shot for zones of other kinds, which need slot 1 to pass. A zone of
        // kind 3 passes whatever the slot, so it can answer 1 again.
        previousCoverSlot = -1;
        return 1;
    }
    case 95: return CharacterConditionsTruth(linked && !IsInFieldOfView(linked, kAngle10));
    case 96:
        // The turn is signed and its absolute value is not taken. A turn of -90 degrees is below
        // 60 and so answers 1 here, and 0 in condition 97.
        return CharacterConditionsTruth(path.Count() >= 2 && TurnToPoint(yaw, m_position, path.Point(1)) < kAngle60);
    case 97:
        return CharacterConditionsTruth(path.Count() >= 2 && TurnToPoint(yaw, m_position, path.Point(1)) > kAngle60);
    // Answers with a direction: 1 for a positive turn, -1 for a negative one and 0 when no turn is
    // needed or allowed. Code that uses it must not treat every non-zero value alike.
    case 98: {
        const bool scriptedTurn = m_turnState != 0;
        const bool drone = m_metatype == kMetatypeGroundDrone;
        if (!linked || !(scriptedTurn || drone) || !path.HasNextPoint())
            return 0;
        const float turn = TurnToPoint(yaw, m_position, path.NextPoint());
        // The fine threshold applies only to a drone without a turn state; with one, a drone uses
        // the same 2 degrees as the others. Turns smaller than the threshold are left alone, so
        // the character does not keep correcting around its heading.
        const float threshold = drone && !scriptedTurn ? kAngleDroneFine : kAngle2;
        if (std::fabs(turn) < threshold)
            return 0;
        return turn > 0.0f ? 1 : -1;
    }
    // The positive side of condition 98 without its dead zone or its drone case, so even a tiny
    // positive turn answers 1.
    case 99:
        return CharacterConditionsTruth(linked && m_turnState != 0 && path.HasNextPoint() &&
                     TurnToPoint(yaw, m_position, path.NextPoint()) > 0.0f);
    case 100: return CharacterConditionsTruth(IsExitingCover());
    case 101: return CharacterConditionsTruth(lineFollowing);
    case 102:
    case 229:
    case 389: return 0;
    case 103: {
        const std::int32_t weaponClass = weaponRecord ? weaponRecord->weaponClass : -1;
        if (weaponClass != Weapon::kClassAssaultRifle && weaponClass != Weapon::kClassSmg)
            return 0;
        // Asking can change the target: when there is none, one is searched for in the current
        // sector. The random draw below happens only if a target exists afterwards.
        if (!target)
            ChooseTarget(targetSearchSector);
        return CharacterConditionsTruth(target && GameRandom::Next() % 100 < kBurstChance);
    }
    // Tells whether the target has left the sector being searched. Having no target counts as
    // having left it.
    case 104: {
        if (!target)
            return 1;
        // Sector limits in degrees, as the target search uses them.
        static constexpr float kSectorLimits[kTargetSectors][2] = {
            {-180.0f, 180.0f}, {-90.0f, 0.0f}, {-45.0f, 45.0f}, {0.0f, 90.0f}, {-90.0f, 90.0f}};
        // An unknown sector falls back to entry 0, the full circle from -180 to 180 degrees, so
        // the index never runs outside the table.
        const std::int32_t sector =
            targetSearchSector >= 0 && targetSearchSector < kTargetSectors ? targetSearchSector : 0;
        const bool occupying = coverZone && coverZone->FindSlot(this) >= 0;
        // In a cover slot the sector is measured from the zone's yaw, otherwise from bodyYaw. The
        // limits then stay fixed to the cover while the body turns in it.
        const float frame = occupying ? coverZone->m_rotation.Y : bodyYaw;
        const float angle = TurnToPoint(frame, m_position, target->m_position);
        const float degrees = kCharacterConditionsPi / 180.0f;
        // The table is in degrees and the angle in radians, so the limits are scaled. In sector 2
        // the limit of 45 becomes about 0.785, and a target at 1.0 radian is outside and answers
        // 1.
        return CharacterConditionsTruth(angle < kSectorLimits[sector][0] * degrees ||
                                        angle > kSectorLimits[sector][1] * degrees);
    }
    case 105:
        if (!scriptEventFlag)
            return 0;
        // Reading consumes the flag: one setting of scriptEventFlag yields a single 1.
        scriptEventFlag = 0;
        return 1;
    case 106: {
        const std::int32_t chance = Field(kFieldScriptEventChance);
        // A chance of 100 ignores the timer. For a lower chance, the world's timer blocks the
        // event until it has run down to 0.
        if (!world || (chance != 100 && world->m_timerB > 0))
            return 0;
        if (GameRandom::Next() % 100 >= chance)
            return 0;
        scriptEventFlag = 0;
        // The timer belongs to the world, not to the character, so one success also holds back
        // other characters in that world whose chance is below 100. A failed roll leaves it
        // untouched.
        world->m_timerB = kSharedEventTimerMs;
        return 1;
    }
    case 107: return CharacterConditionsTruth(CanMoveNow());
    case 108: return CharacterConditionsTruth(IsPlayer() && crouched);
    case 109:
    case 127: return CharacterConditionsTruth(ShouldRun());
    case 110: return CharacterConditionsTruth(IsEngagingFromCover());
    case 111:
        // A reload or a weapon that is not ready answers 0. A pending weapon switch does not
        // block; it is dropped below as part of answering 1.
        if (pendingAction == kActionReload || !weaponReadyFlag)
            return 0;
        if (pendingAction == kActionWeaponSwitch)
            ClearPendingAction();
        return 1;
    case 112: return CharacterConditionsTruth(IsWalkingPace());
    case 113: return CharacterConditionsTruth(aiMode == 6);
    case 114: return CharacterConditionsTruth(aiMode == 7);
    case 115: return CharacterConditionsTruth(IsHoldingPosition());
    case 116:
        return CharacterConditionsTruth(!(characterFlags & kCharacterConditionsCharacterAlwaysMoves) && !IsPlayer() &&
                                        aiMode == 3);
    case 117: return aiModeParam;
    case 118: return holdFlag;
    // A character seated on a mount needs to be crouched as well; for others the random flag alone
    // decides.
    case 119: return CharacterConditionsTruth(randomFlagA && (!seatedOnMount || crouched));
    case 120: return CharacterConditionsTruth(randomFlagB);
    case 121:
    case 184:
    case 195:
    case 267: return 1;
    case 122: return CharacterConditionsTruth(!airborne && IsMovingSlowly());
    case 123: return CharacterConditionsTruth(!airborne && IsRunningPace());
    case 124: return CharacterConditionsTruth(!airborne && IsSprinting(true));
    case 125: return CharacterConditionsTruth(IsStill());
    case 126: return CharacterConditionsTruth(IsRunning());
    case 128: return CharacterConditionsTruth(HasMovedSinceLastUpdate());
    case 129: return CharacterConditionsTruth(aiMode == 4);
    case 130: return sprintRecovery > 0 ? 1 : CharacterConditionsTruth(sprintHeld);
    case 131: return CharacterConditionsTruth(IsPlayingMovingAnimation());
    // The arms keep no status flag of their own that this could read.
    case 136: return 0;
    case 137: return CharacterConditionsTruth(crouchChanged);
    case 138: {
        if (!(characterFlags & kCharacterMayLeaveCover) || coverChangeTimer >= 1)
            return 0;
        // A zone of kind 3 can refuse a change of stance for this character. Other kinds, and
        // having no zone, do not stand in the way.
        if (CoverKind(coverZone) == 3 && !coverZone->CanChangeStance(this))
            return 0;
        return 1;
    }
    case 139: return CharacterConditionsTruth(aiModeChanged);
    case 140: return CharacterConditionsTruth(m_record && m_record->targetListLoops != 0);
    case 141: {
        const float maximum = GetMaxHealth(false);
        // Stops a maximum of 0 from being divided by, and NaN as well, since it fails both
        // comparisons.
        if (!(maximum > 0.0f) && !(maximum < 0.0f))
            return 0;
        // Health as a whole percentage, cut toward zero: 45 of 120 is 37.5 and gives 37. A sliver
        // of health below one percent therefore reads as 0.
        return CharacterConditionsToInt(health * 100.0f / maximum);
    }
    case 142: return CharacterConditionsTruth(detectedObject && !(detectedObject->m_runtimeFlags & kRuntimeInactive));
    case 143: {
        const Character* detected = detectedObject ? detectedObject->AsCharacter() : nullptr;
        return CharacterConditionsTruth(detected && detected->IsHumanoid());
    }
    case 144: return detectedObject ? CharacterConditionsTruth(IsInFieldOfView(detectedObject, kAngle5)) : 1;
    case 145: return CharacterConditionsTruth(engaging);
    case 146: return CharacterConditionsTruth(IsApproachingPathCorner(100.0f));
    case 147: return CharacterConditionsTruth(IsApproachingPathCorner(240.0f));
    case 148: return CharacterConditionsTruth(IsApproachingPathCorner(275.0f));
    case 149: return CharacterConditionsTruth(IsApproachingPathCorner(75.0f));
    case 150: {
        if (!aiController)
            return 0;
        const vector3df goal = aiController->GetCurrentTarget();
        if (AIController::IsInvalid(goal))
            return 0;
        // The goal is stored before the step is tested, so stepGoal holds it even when the answer
        // is 0.
        stepGoal = goal;
        vector3df step = goal - m_position;
        const float length = step.getLength();
        // The step is brought to a length of 200 whatever the distance: a goal 50 units away is
        // probed at four times its offset, beyond the goal. A zero length is left as it is, to
        // avoid dividing by it.
        if (length > 0.0f)
            step *= kStepGoalDistance / length;
        return CharacterConditionsTruth(!IsStraightStepBlocked(step));
    }
    case 151: return CharacterConditionsTruth(!TakeMoveStartedFlag());
    case 154: {
        const auto* zone = linked && linked->m_type == kTypeCoverZone ? dynamic_cast<CoverZone*>(linked) : nullptr;
        return CharacterConditionsTruth(zone && linked == moveTargetObject && moveTargetKind == kMoveTargetCover &&
                     zone->ContainsObject(this));
    }
    case 155: return CharacterConditionsTruth(alternateCoverZone);
    case 156: return CharacterConditionsTruth(target);
    case 157: return CharacterConditionsTruth(requestedCoverZone);
    case 158: return CharacterConditionsTruth(IsPlayer());
    case 159: return CharacterConditionsTruth(IsLivingAllyCharacter());
    case 160: return CharacterConditionsTruth(IsLivingEnemyCharacter());
    case 161: return CharacterConditionsTruth(IsHumanoid());
    case 162: return CharacterConditionsTruth(characterFlags & (1u << 18));
    case 163:
    case 164: {
        GameObject* other = id == 163 ? linked : target;
        if (!other || !other->AsCharacter() || !IsEnemyOf(other))
            return 0;
        const float range = GetMeleeRange();
        // The range is squared to match the squared distance, so an enemy at exactly the melee
        // range is out of reach.
        return CharacterConditionsTruth(m_position.getDistanceFromSQ(other->m_position) < range * range);
    }
    case 165: return targetSearchSector;
    case 166: return CharacterConditionsTruth(meleeTarget);
    // Looks for one enemy that is near enough to engage but still outside attack range. Neutral,
    // inactive and dead ones are passed over.
    case 167: {
        if (!world)
            return 0;
        std::int32_t count = 0;
        GameObject** enemies = world->GetEnemiesOf(this, &count);
        const float engage = GetEngageRangeSquared();
        const float attack = GetAttackRangeSquared();
        for (std::int32_t i = 0; enemies && i < count; ++i) {
            GameObject* enemy = enemies[i];
            if (!enemy || enemy->GetRecordFaction() == kFactionNeutral ||
                (enemy->m_runtimeFlags & kRuntimeInactive) || !CharacterConditionsIsLiving(enemy))
                continue;
            const float distance = m_position.getDistanceFromSQ(enemy->m_position);
            // Both limits come already squared from their getters and are exclusive.
            if (distance < engage && distance > attack)
                return 1;
        }
        return 0;
    }
    case 168: return CharacterConditionsTruth(linked && linked->AsCharacter() && IsEnemyOf(linked));
    case 169: return CharacterConditionsTruth(target && IsEnemyOf(target));
    case 170: return CharacterConditionsTruth(hitThisFrame);
    case 171: return alertLevel;
    case 173: return CharacterConditionsToInt(health);
    case 178: return CharacterConditionsTruth(moveOrderState == 0);
    case 179: return CharacterConditionsTruth(moveOrderState == 1);
    case 180:
    case 181:
        if (moveOrderState != (id == 180 ? 3 : 4))
            return 0;
        // Consumes the result: 180 takes state 3 and 181 takes state 4. With the state at -1,
        // conditions 178 to 181 answer 0 until a new one is set.
        moveOrderState = -1;
        return 1;
    case 182: return CharacterConditionsTruth(m_stance != 0);
    case 183: return static_cast<std::int32_t>(m_stance);
    case 185: {
        if (m_stance & kFallBitsLanding) {
            const bool tall = m_metatype == kMetatypeHoverDrone;
            vector3df floor;
            // Without a navigation node, a scene object or a floor hit below, no height can be
            // compared and the character counts as landed.
            if (m_navNode && m_sceneObject && m_navNode->IntersectRay(m_position, {0.0f, -1.0f, 0.0f}, floor)) {
                // Negative while the character is above its resting height. With the floor at 100
                // and an offset of 90, a height of 195 gives -5 and it is still falling; 191 gives
                // -1 and it has landed.
                float d = floor.Y + m_sceneObject->GetVerticalOffset() - m_position.Y;
                if (tall)
                    d += kTallMetatypeLift;
                if (d < (tall ? kLandingToleranceTall : kLandingTolerance))
                    return 0;
            }
        }
        // Asking the question performs the landing. Conditions 122 to 124, which need the
        // character not to be airborne, can answer 1 only after this; m_stance is left as it is.
        airborne = 0;
        return 1;
    }
    case 186: {
        if (!path.HasNextPoint())
            return 1;
        const vector3df point = path.NextPoint();
        // A point more than 100 units above or below, or within 150 units on the ground, answers 1
        // without an angle test, because the direction to it says little about the way to walk.
        if (std::fabs(point.Y - m_position.Y) > kPathPointHeightBand ||
            characters::HorizontalDistanceSq(point, m_position) <= kPathPointNearSq)
            return 1;
        return CharacterConditionsTruth(std::fabs(TurnToPoint(yaw, m_position, point)) > kCharacterConditionsQuarterPi);
    }
    case 187:
        // Either a fall of more than 2060 units or a slide of at least 2001 ms is enough.
        // Answering 1 also clears the stance.
        if (!(fallDistance > kLongFallDistance) && slideTime < kLongSlideMs)
            return 0;
        m_stance = 0;
        return 1;
    case 188: return world ? world->m_scriptObjectValue : 0;
    case 189: return CharacterConditionsTruth(fireWithoutTarget);
    case 190: {
        if (!world)
            return 0;
        std::int32_t count = 0;
        GameObject** enemies = world->GetEnemiesOf(this, &count);
        for (std::int32_t i = 0; enemies && i < count; ++i)
            if (enemies[i] && enemies[i]->m_linkedObject == this)
                return 1;
        return 0;
    }
    case 191: return CharacterConditionsTruth(awarenessManager && awarenessManager->GetTrackedCount() > 0);
    case 193: {
        if (!awarenessManager)
            return 0;
        // The lost target stands in when there is no current one. The answer is 1 for someone
        // alive whom the character is no longer aware of.
        GameObject* watched = target ? target : lostTarget;
        return CharacterConditionsTruth(watched && CharacterConditionsIsLiving(watched) && !IsAwareOf(watched));
    }
    case 194: return CharacterConditionsTruth(heardNoise);

    // ---- Cover.
    case 196: return CharacterConditionsTruth(coverZone);
    case 197: {
        // During a reload or a grenade throw the cover counts as usable without any check, even if
        // coverZone is null.
        if (pendingAction == kActionReload || pendingAction == kActionGrenadeThrow)
            return 1;
        if (!coverZone || !(coverZone->m_flags & kFlagEnabled))
            return 0;
        const bool inside = coverZone->ContainsObject(this);
        if (!CanUseCoverZone(coverZone, inside, false))
            return 0;
        // A character already inside has no way left to walk, so the path to the cover is judged
        // only from outside.
        return inside ? 1 : CharacterConditionsTruth(IsPathToCoverSafe(coverZone));
    }
    case 198: return CharacterConditionsTruth(IsCoverSecure());
    case 199:
        // The kind test comes first because it fails for a null zone, which keeps the yaw on the
        // next line from being read through a null pointer.
        return CharacterConditionsTruth(CoverKind(coverZone) == 2 &&
                     std::fabs(Application::GetAngleDelta(yaw, coverZone->m_rotation.Y)) < kAngle22 &&
                     coverZone->ContainsObject(this));
    case 200:
    case 216: return CharacterConditionsTruth(coverZone && coverZone->ContainsObject(this));
    case 201: return CharacterConditionsTruth(coverZone && coverZone == alternateCoverZone);
    case 202:
    case 203:
    case 204:
    // The ids 202 to 205 stand for the kinds 0 to 3, so 204 asks for kind 2. The four ids must
    // stay consecutive.
    case 205: return CharacterConditionsTruth(coverZone && CoverKind(coverZone) == id - 202);
    case 206: return CharacterConditionsTruth(CoverKind(previousCoverZone) == 3);
    case 207: return coverSlot;
    case 208: return coverPeekMode;
    case 209: return coverExitCode;
    case 210: return CharacterConditionsTruth(coverScanIndex == 0);
    case 211: return coverFlag;
    case 212: return CharacterConditionsTruth(alternateCoverZone || coverChangeTimer < 1);
    // Returns to the previous cover zone if the dice, the distance and the zone allow it. It does
    // not merely test: an answer of 1 means the move has been set up.
    case 213: {
        if (GameRandom::Next() % 100 >= Field(kFieldPreviousCoverChance))
            return 0;
        CoverZone* previous = previousCoverZone;
        if (!previous || previous == coverZone)
            return 0;
        const float distance = m_position.getDistanceFromSQ(previous->m_position);
        if (distance > kPreviousCoverReachSq)
            return 0;
        // The previous zone must not be farther away than the current one. At equal distances it
        // may still be chosen.
        if (coverZone && distance > m_position.getDistanceFromSQ(coverZone->m_position))
            return 0;
        // TryOccupy comes last because it takes a place in the zone. The current zone is given up
        // only after it succeeds, so a refusal leaves the character where it was.
        if (!CanUseCoverZone(previous, previous->ContainsObject(this), true) || !previous->TryOccupy(this))
            return 0;
        if (coverZone)
            coverZone->RemoveOccupant(this);
        lineFollowing = 0;
        SetLinkedObject(previous);
        coverZone = previous;
        // Runs after the linked object and coverZone name the new zone, so that the refreshed
        // order can be based on them.
        RefreshMoveOrder();
        return 1;
    }
    case 214:
        if (!coverZone)
            return 1;
        // An alternate zone settles the answer by itself: 0 if it is already the current one,
        // otherwise the result of trying to take it, which can change the character's cover.
        if (alternateCoverZone)
            return alternateCoverZone == coverZone ? 0 : CharacterConditionsTruth(TryTakeCoverZone(alternateCoverZone));
        // With this flag set, the character stays for as long as the zone is enabled. Once it is
        // disabled, ShouldLeaveCover decides.
        if ((coverZone->m_flags & kFlagEnabled) && (characterFlags & kCharacterConditionsCharacterIgnoresEnemies))
            return 0;
        return CharacterConditionsTruth(ShouldLeaveCover());
    case 215: return CharacterConditionsTruth(coverZone && linked && linked != coverZone);
    case 217: return coverSearchRequested;
    case 218:
    case 219: {
        if (!coverZone || coverSlot == 0)
            return 0;
        const bool anyoneTracked = awarenessManager && awarenessManager->GetTrackedCount() > 0;
        // With nobody tracked, draws from 0 to 30 go on and higher ones answer 0. When someone is
        // tracked no number is drawn.
        if (!anyoneTracked && GameRandom::Next() % 100 > kPeekWithoutAwarenessChance)
            return 0;
        return CharacterConditionsTruth(coverLeanSide == (id == 218 ? 0 : 1));
    }
    case 220:
        return CharacterConditionsTruth((characterFlags & kCharacterMayLeaveCover) && CoverKind(coverZone) == 3 &&
                     coverZone->ShouldChangeStance(this));
    case 221: {
        // Switching sides needs the zone to itself: a second occupant could be in the way.
        if (!coverZone || coverSlot == 0 || coverZone->m_occupiedCount > 1)
            return 0;
        // Side 0 needs a slot beyond this one and side 1 a slot before it, so the ends of the zone
        // answer 0. Side 2 has no such limit and leaves it to a 30 percent chance.
        if (coverLeanSide == 0)
            return CharacterConditionsTruth(!coverZone->IsLastSlot(this));
        if (coverLeanSide == 1)
            return CharacterConditionsTruth(!coverZone->IsFirstSlot(this));
        if (coverLeanSide == 2)
            return CharacterConditionsTruth(GameRandom::Next() % 100 < kSwitchSideChance);
        return 0;
    }

    // ---- Reactions to hits and being watched, the floor around.
    case 222: {
        if (duckTimer > 0 || pendingAction == kActionGrenadeThrow || IsDirectionalBlendState(state))
            return 0;
        // Started before the dice are rolled, so a failed roll also costs the full 3 seconds.
        // Otherwise frequent asking would soon turn a small chance into a certainty.
        duckTimer = kDuckTimerMs;
        const bool hit = hitThisFrame && GameRandom::Next() % 100 < Field(kFieldDuckWhenHitChance);
        // The second chance is rolled only if the first reaction did not come about, so one
        // question yields at most one reason to duck.
        const bool watched =
            !hit && IsFollowedByHud() && GameRandom::Next() % 100 < Field(kFieldDuckWhenWatchedChance);
        return CharacterConditionsTruth((hit || watched) && !(coverZone && coverZone->ContainsObject(this)));
    }
    case 223:
    case 224: {
        const NavMeshPathFinding* mesh = world ? world->m_pathFinding : nullptr;
        // Condition 223 probes 150 units ahead and 224 the same distance behind. Without a
        // navigation mesh both answer 0, while IsStraightStepBlocked treats a missing mesh as a
        // free way.
        const float reach = id == 223 ? kFloorProbeDistance : -kFloorProbeDistance;
        return CharacterConditionsTruth(mesh && mesh->FindNodeBelow(m_position + AlongYaw(yaw, reach)));
    }

    // ---- Grenades.
    case 225: return GetGrenadeCount(0);
    case 226:
        return CharacterConditionsTruth(CanThrowGrenadeNow(selectedGrenadeType, weapons::kMetatypeFragGrenade, 1));
    case 227: {
        AIManager* manager = world ? world->m_aiManager : nullptr;
        // A non-null manager was read from world, so world is known to exist from here on and is
        // used below without another test.
        if (!manager || manager->GetGrenadeCooldown() > 0 ||
            !CanThrowGrenadeNow(selectedGrenadeType, weapons::kMetatypeFragGrenade, 1))
            return 0;
        GameObject* aim = target;
        // Without a target, the detected object is aimed at, but only while the character is aware
        // of it.
        if (!aim && detectedObject && IsAwareOf(detectedObject))
            aim = detectedObject;
        if (!aim)
            return 0;
        const float distance = m_position.getDistanceFromSQ(aim->m_position);
        // Nearer than 500 units is too close for a throw and farther than 30000 too far; the
        // limits themselves are allowed.
        if (distance < kGrenadeMinDistanceSq || distance > kGrenadeMaxDistanceSq)
            return 0;
        std::int32_t count = 0;
        GameObject** allies = world->GetAlliesOf(this, &count);
        // Looks for living allies near the aim point, not near the thrower. The character itself
        // is skipped, and a single ally within 250 units calls off the throw.
        for (std::int32_t i = 0; allies && i < count; ++i) {
            GameObject* ally = allies[i];
            if (ally && ally != this && !(ally->m_runtimeFlags & kRuntimeInactive) &&
                CharacterConditionsIsLiving(ally) &&
                ally->m_position.getDistanceFromSQ(aim->m_position) < kGrenadeAllyClearanceSq)
                return 0;
        }
        // The cooldown sits in the shared AI manager and starts before the roll, so a failed roll
        // also keeps other characters from passing this test until it runs out.
        manager->SetGrenadeCooldown(kAiGrenadeTimerMs);
        return CharacterConditionsTruth(GameRandom::Next() % 100 < GetConditionValueA());
    }
    case 228: {
        AIManager* manager = world ? world->m_aiManager : nullptr;
        // Respects the same shared cooldown as condition 227 but does not start it. The timer of
        // the world must have run down as well.
        if (!manager || manager->GetGrenadeCooldown() > 0 || GetGrenadeCount(kGrenadeTypeFlash) <= 0 ||
            pendingAction != 0 || IsAttachedToNode() || heldObject || world->m_timerA > 0)
            return 0;
        if (GameRandom::Next() % 100 >= GetConditionValueB())
            return 0;
        // Asks for two free flash grenade objects, where the throws of conditions 226 and 227 need
        // just one free frag grenade.
        return CharacterConditionsTruth(detectedObject && IsAwareOf(detectedObject) &&
                     world->CountFreeObjects(weapons::kMetatypeFlashGrenade) >= 2);
    }
    case 341: {
        GameObject* held = heldObject;
        auto* grenade = held && held->m_type == kTypeGrenade ? dynamic_cast<Grenade*>(held) : nullptr;
        // Kept in a local because the release below may change what is held, and the final answer
        // still has to tell whether the fuse had run out.
        const bool fuseOver = grenade && grenade->IsFuseOver();
        if (fuseOver)
            ReleaseThrow(-1.0f);
        else if (held && pendingAction == kActionGrenadeRelease)
            ConsumeHeldGrenade();
        // heldObject is read again instead of using held, since either call above may have emptied
        // the hand.
        if (pendingAction == kActionGrenadeRelease || !heldObject)
            return 1;
        return CharacterConditionsTruth(fuseOver);
    }
    case 343: return CharacterConditionsTruth(selectedGrenadeType == kGrenadeTypeInstant);

    // ---- Reactions and deaths.
    case 230: return CharacterConditionsTruth(HasPendingReaction());
    case 231: return CharacterConditionsTruth(damagedZone == 2);
    case 232: return CharacterConditionsTruth(HasReaction1());
    case 233: return CharacterConditionsTruth(HasReaction2());
    case 234: return CharacterConditionsTruth(HasReaction3());
    case 235: return CharacterConditionsTruth(HasReaction4());
    case 236: return CharacterConditionsTruth(HasReaction5To11());
    case 237: return CharacterConditionsTruth(HasLastStandReaction());
    case 238: return pendingReaction;
    case 239:
    case 295: return lastStandChance;
    case 240: {
        // No attacker gives 0, the same answer as a hit from straight ahead.
        if (!lastAttacker)
            return 0;
        // From the attacker to the character, in the character's own frame
        // (its forward is +z there).
        const vector3df v = m_position - lastAttacker->m_position;
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        const float x = v.X * c + v.Z * s;
        const float z = v.Z * c - v.X * s;
        // The larger component decides, and a tie goes to front or back. At yaw 0 an attacker at z
        // -100 gives z = 100 and the answer 1, from behind; one at x +100 gives x = -100 and the
        // answer 3.
        if (std::fabs(z) < std::fabs(x))
            return x > 0.0f ? 2 : 3;
        return z > 0.0f ? 1 : 0;
    }
    case 241: return CharacterConditionsTruth(deathKind == 1);
    case 242: return CharacterConditionsTruth(deathKind == 2);
    case 243: return CharacterConditionsTruth(deathKind == 3);
    case 244: return CharacterConditionsTruth(deathKind == 5);
    case 245: return CharacterConditionsTruth(deathKind == 6);
    case 246: return CharacterConditionsTruth(deathKind == 4);
    case 247:
        return CharacterConditionsTruth(offNavFloor && world && world->m_physicsManager &&
                     world->m_physicsManager->GetRagdollPoolSize() == 0);
    case 248: return 100;
    case 249: return CharacterConditionsTruth(flashTime > 0);
    case 250: return CharacterConditionsTruth(IsAlive());
    case 251: return CharacterConditionsTruth(inCutscene);
    case 252: return CharacterConditionsTruth(IsCrouched());
    case 256: return CharacterConditionsTruth(mountedOnTurret);
    case 262: return CharacterConditionsTruth(IsHomeTurretDisabled());
    case 263: return CharacterConditionsTruth(TurnToLastDamageSource());
    case 264: {
        Character* player = main ? main->AsCharacter() : nullptr;
        if (!(m_flags & kFlagSneakTarget) || !player || IsLivingAllyCharacter())
            return 0;
        const std::int32_t tracked = awarenessManager ? awarenessManager->GetTrackedCount() : 0;
        // More than one tracked object rules the sneak attack out. So does a single one if the
        // character is unaware of the player, because it must then be somebody else.
        if (tracked > 1 || (tracked == 1 && !IsAwareOf(player)))
            return 0;
        // The player has to be outside the front half-circle of this character and nearer than 500
        // units.
        return CharacterConditionsTruth(!IsInFieldOfView(player, kCharacterConditionsHalfPi) &&
                     m_position.getDistanceFromSQ(player->m_position) < kSneakReachSq);
    }
    case 265: return CharacterConditionsTruth(IsHomeTurretInReach());
    case 266: return CharacterConditionsTruth(mountedOnTurret && target && turretAimSettled);
    case 268: return CharacterConditionsTruth(pendingAction != kActionReload && meleeCooldown < 1);
    case 269: return CharacterConditionsTruth(sprintSlide);
    case 270:
        // The answer is 0 only during a slide of at most 400 ms with no stance bit set and health
        // not below 0. A set jump bit, a longer slide or no slide at all gives 1.
        if (!(m_stance & kCharacterConditionsFallJump) && sliding && slideTime <= kShortSlideMs && !(health < 0.0f))
            return CharacterConditionsTruth(m_stance != 0);
        return 1;
    case 272: return CharacterConditionsTruth(detectedObject);
    case 273: return CharacterConditionsTruth(IsLocalMainCharacter());
    case 274: return CharacterConditionsTruth(incomingGrenade);
    case 275: {
        if (!main || main->GetRoom() == GetRoom())
            return 0;
        if (main->IsInFieldOfView(this, kCharacterConditionsHalfPi))
            return 0;
        const SceneRoom* room = main->GetRoom();
        // Out of sight means that the main character's room does not have this one within a
        // distance of 1. If the main character has no room, the answer is 1.
        return CharacterConditionsTruth(!(room && room->IsRoomWithin(GetRoom(), 1)));
    }
    case 278: return CharacterConditionsTruth(movedThisFrame && !movingAnimation);
    case 279: {
        GameObject* watched = target ? static_cast<GameObject*>(target) : linked;
        return CharacterConditionsTruth(watched && !seatedOnMount && !IsInFieldOfView(watched, kAngle30));
    }
    case 280: return burstTimer;
    case 281: return pauseTimer;
    case 282: return aiTimerC;
    case 283: return CharacterConditionsTruth(m_automaton && m_automaton->GetCurrentStateType() == kStateTypeMoving);
    case 287: return CharacterConditionsTruth(!(m_turnSpeed > 0.0f));
    case 288: return availableWeaponCount;
    case 290: return lastStandTimer;
    case 292: {
        Character* victim = meleeTarget ? meleeTarget->AsCharacter() : nullptr;
        if (IsInMultiplayerGame() || crouched || !victim || victim->HasLastStandReaction())
            return 0;
        // Two views have to agree: the victim within 30 degrees of this character's facing, and
        // this character within 45 degrees of the victim's back.
        if (!IsInFieldOfView(victim, kAngle30) || !victim->IsInFieldOfViewBehind(this, kCharacterConditionsQuarterPi))
            return 0;
        if (victim->coverZone || !victim->m_navNode)
            return 0;
        // The spot 152 units behind the victim's back, from which the kill is carried out.
        const vector3df behind = victim->m_position - AlongYaw(victim->m_rotation.Y, kStealthKillBehind);
        // IsStraightStepBlocked adds the character's own position to the step, so it is subtracted
        // here. The floor is thus probed exactly at the spot behind the victim.
        return CharacterConditionsTruth(!IsStraightStepBlocked(behind - m_position));
    }
    case 293: return CharacterConditionsTruth(stealthKillActive);
    case 294: {
        if (!weapon || weapon->GetClipAmmo() != 0 || !IsInMultiplayerGame() || !perks.HasPerk(kPerkSwapToLoaded))
            return 0;
        // The next weapon is only looked at, not switched to. One with an empty clip would gain
        // nothing, so it answers 0.
        const Weapon* next = AsWeapon(GetNextAvailableWeapon());
        return CharacterConditionsTruth(next && next->GetClipAmmo() > 0);
    }

    // ---- The current weapon.
    case 296: return CharacterConditionsTruth(weaponRecord && weaponRecord->field28 == 2);
    case 297: return CharacterConditionsTruth(weaponRecord && weaponRecord->field28 == 0);
    case 298: return CharacterConditionsTruth(weaponRecord && weaponRecord->field28 == 1);
    case 299: return CharacterConditionsTruth(weaponRecord && weaponRecord->field46 != 0);
    case 300: return CharacterConditionsTruth(weaponRecord && weaponRecord->reloadMode == 0);
    case 301: return CharacterConditionsTruth(weaponRecord && weaponRecord->reloadMode == 1);
    case 302: return CharacterConditionsTruth(weaponRecord && weaponRecord->reloadMode == 2);
    case 303: return CharacterConditionsTruth(weapon && weapon->CannotReload());
    case 304: return CharacterConditionsTruth(weaponRecord && weaponRecord->oneHanded != 0);
    case 313: return CharacterConditionsTruth(IsTriggerHeld());
    case 314: return CharacterConditionsTruth(IsSwitchingWeapon());

    // ---- Hand actions.
    case 315: return CharacterConditionsTruth(pendingAction == 2);
    case 316: return CharacterConditionsTruth(pendingAction == 3);
    case 317: return CharacterConditionsTruth(pendingAction == 4);
    case 318: return CharacterConditionsTruth(target && pendingAction == 4);
    case 319: return CharacterConditionsTruth(target && target->IsPlayer());
    case 320:
    case 321:
    case 322: {
        // 320 takes an action from 5 to 8, 321 only action 5 and 322 only action 6. Since a match
        // clears the action, asking 320 first leaves nothing for the other two.
        const bool taken = id == 320 ? pendingAction >= 5 && pendingAction <= 8 : pendingAction == id - 316;
        if (!taken)
            return 0;
        ClearPendingAction();
        return 1;
    }
    case 332: {
        if (!main)
            return 0;
        const float range = static_cast<float>(Field(kFieldMainCharacterRange));
        return CharacterConditionsTruth(m_position.getDistanceFromSQ(main->m_position) < range * range);
    }
    case 333: return CharacterConditionsTruth(weaponRecord && weaponRecord->field70 != 0 && fireReadyFlag);
    case 334: {
        if (!main)
            return 0;
        const float range = static_cast<float>(Field(kFieldMainCharacterRange));
        const float own = m_position.getDistanceFromSQ(main->m_position);
        // Written as a negated comparison so that a distance that is not a number also answers 0.
        if (!(own > range * range))
            return 0;
        // A negative waypoint index means starting at the first one. Waypoints already passed are
        // not looked at.
        for (std::size_t i = m_waypointIndex < 0 ? 0 : static_cast<std::size_t>(m_waypointIndex);
             i < m_waypoints.size(); ++i)
            if (!(m_waypoints[i].getDistanceFromSQ(main->m_position) < own))
                return 0;
        return 1;
    }
    case 335: return CharacterConditionsTruth(pendingAction == 12);
    case 336: return CharacterConditionsTruth(pendingAction >= 16 && pendingAction <= 18);
    case 337: return CharacterConditionsTruth(pendingAction == 19);
    case 338: return CharacterConditionsTruth(pendingAction == 20);
    case 339: return CharacterConditionsTruth(pendingAction == 21);
    case 340: return CharacterConditionsTruth(pendingAction == 13);
    case 342: return CharacterConditionsTruth(pendingAction == 15);
    case 344: return CharacterConditionsTruth(pendingAction == 22);
    case 346: return CharacterConditionsTruth(pendingAction == 23);
    case 347: return CharacterConditionsTruth(pendingAction == 24);
    case 351: return CharacterConditionsTruth(IsAimingDownSights());
    case 352:
        return CharacterConditionsTruth(weapon && weapon->m_automaton &&
                                        weapon->m_automaton->GetCurrentStateType() >= 0);
    case 353: {
        const Hud* hud = Gameplay::CurrentHud();
        return CharacterConditionsTruth(hud && hud->cutsceneOverlay);
    }
    case 354: return weaponRecord ? weaponRecord->weaponId : -1;
    case 356: return weaponRecord ? weaponRecord->weaponClass : -1;

    // ---- What hit the character this frame.
    case 358: {
        const Weapon* source = hitThisFrame ? AsWeapon(lastDamageSource) : nullptr;
        if (!source)
            return -1;
        // Takes the hit: conditions 170, 222, 359, 360 and 364 then see no hit until the flag is
        // set again. A source that is not a weapon returns -1 above and leaves the hit to them.
        hitThisFrame = 0;
        return source->GetWeaponDescriptor().weaponId;
    }
    case 359: {
        GameObject* source = hitThisFrame ? lastDamageSource : nullptr;
        Weapon* launcher = AsWeapon(source);
        if (!source || !((launcher && launcher->IsLauncher()) || source->m_type == kTypeRocket))
            return 0;
        hitThisFrame = 0;
        // The local source keeps the pointer for the return below, so clearing the member here
        // does not lose the metatype.
        lastDamageSource = nullptr;
        return source->m_metatype;
    }
    case 360: {
        GameObject* source = hitThisFrame ? lastDamageSource : nullptr;
        if (!source)
            return 0;
        // A rocket counts through its shooter; a launcher weapon, which has
        // no shooter, through its holder.
        GameObject* shooter = nullptr;
        if (source->m_type == kTypeRocket)
            shooter = GetRocketShooter(source);
        else if (Weapon* launcher = AsWeapon(source); launcher && launcher->IsLauncher())
            shooter = launcher->GetHolder();
        // Answers only for hits from the character's own side. In other cases the hit is not
        // consumed and stays available to the remaining conditions.
        if (!shooter || !shooter->IsCharacterOrVehicle() || GetRecordSide(shooter) != GetRecordSide(this))
            return 0;
        hitThisFrame = 0;
        return 1;
    }
    case 364:
        if (!hitThisFrame || !lastDamageSource || lastDamageSource->m_type != kTypeGrenade)
            return 0;
        hitThisFrame = 0;
        return 1;
    case 366: {
        Character* lost = lostTarget ? lostTarget->AsCharacter() : nullptr;
        return CharacterConditionsTruth(lost && IsAwareOf(lost) && GetAwarenessOf(lost) == 3 && !IsEnemyOf(lost));
    }

    // ---- Ammunition.
    case 375:
        // A player who is sprinting or sliding is not reported as having an empty clip, so
        // anything that depends on this answer waits until that movement ends.
        if (IsPlayer() && (IsSprinting(true) || sliding))
            return 0;
        return CharacterConditionsTruth(weapon && weapon->GetClipAmmo() == 0);
    case 376: return GetCurrentClipAmmo();
    case 377: return CharacterConditionsTruth(weapon && weapon->GetClipAmmo() <= weapon->GetClipCapacity() / 2);
    case 379: return weapon ? GetReserveAmmo(weapon->GetAmmoType()) : 0;

    // ---- The network state record's action code.
    case 381:
    case 382:
    case 383:
    case 386:
    case 387:
    case 388: {
        // Indexed by id - 381, so 386 reads entry 5 and expects code 5. The two -1 entries belong
        // to 384 and 385, which have cases of their own; they keep the later ids in step.
        static constexpr std::int32_t kCodes[] = {1, 2, 3, -1, -1, 5, 6, 7};
        return CharacterConditionsTruth(m_stance == 0 && GetNetworkStateActionCode() == kCodes[id - 381]);
    }
    case 384: {
        // The meaning of 384 depends on the collision layer: action code 4 for a humanoid, one bit
        // of the vehicle flags for a vehicle and 0 for the rest.
        const std::int32_t layer = GetCollisionLayer();
        if (layer == kLayerHumanoid)
            return CharacterConditionsTruth(m_stance == 0 && GetNetworkStateActionCode() == 4);
        if (layer == kLayerVehicle)
            return CharacterConditionsTruth(m_networkState &&
                                            (m_networkState[kStateByteVehicleFlags] & kStateVehicleSwitchingBit));
        return 0;
    }
    case 385: return CharacterConditionsTruth(weaponRecord && weaponRecord->field35 != 0);

    case 438: {
        // An object of another metatype leaves the switch here and is answered by the base class
        // instead of getting 0.
        if (m_metatype != kMetatypeClaymore)
            break;
        Character* owner = m_launcher ? m_launcher->AsCharacter() : nullptr;
        WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
        if (!m_launcher || !synchronizer)
            return 0;
        // A launcher that is not a character has no team and gives -1. The team test below is then
        // skipped and the launcher alone is spared.
        const std::int32_t launcherTeam = owner ? owner->GetTeam() : -1;
        for (std::int32_t i = 0; i < kClaymoreWatchedObjects; ++i) {
            GameObject* object = synchronizer->GetNetworkObject(i);
            Character* other = object && object->IsCharacterOrVehicle() ? object->AsCharacter() : nullptr;
            // Skips empty slots, objects that are not characters, the launcher itself and those
            // without health.
            if (!other || object == m_launcher || !(other->health > 0.0f))
                continue;
            if (launcherTeam != -1 && other->GetTeam() == GetTeam())
                continue;
            if (std::fabs(object->m_position.Y - m_position.Y) < kClaymoreVertical &&
                characters::HorizontalDistanceSq(object->m_position, m_position) < kClaymoreHorizontalSq)
                return 1;
        }
        return 0;
    }
    default: break;
    }
    // Reached by ids without a case above and by cases that break.
    return GameObject::GetConditionValue(state, id);
}

// The two numbers look at different stocks: type picks the character's own grenade count, metatype
// the world's free objects. Both must suffice, and no other action, node attachment or held object
// may be in the way.
bool Character::CanThrowGrenadeNow(std::int32_t type, std::int32_t metatype, std::int32_t freeObjects)
{
    if (pendingAction != 0 || IsAttachedToNode() || heldObject || GetGrenadeCount(type) <= 0)
        return false;
    return m_world && m_world->CountFreeObjects(metatype) >= freeObjects;
}

std::int32_t Character::GetNetworkStateActionCode() const
{
    if (!m_networkState)
        return 0;
    // The code is the three bits above the lowest two: a byte of 0x14 shifted by two gives 5. The
    // range is 0 to 7, and 0 is also the answer without a state record, so the codes tested by
    // conditions 381 to 388 then do not match.
    return (m_networkState[kStateByteActions] >> 2) & 7;
}
