// What a character knows of the others: its awareness table, what it
// detected, the noises it hears and the attacks on it that its allies
// notice; and the small aiming queries that read the same positions.

#include "characters/Character.h"

#include <cmath>

#include "ai/AIAwareness.h"
#include "ai/AIManager.h"
#include "level/SceneRoom.h"
#include "shell/Application.h"
#include "weapons/Weapon.h"
#include "physics/RayCast.h"
#include "world/World.h"

namespace {

constexpr float kCharacterAwarenessHalfPi = 1.5707963f;
// Hearing range factors by noise kind: 0.05, 0.2 and 3 times the range.
constexpr float kQuietNoise = 0.0025f;
constexpr float kMuffledNoise = 0.04f;
constexpr float kLoudNoise = 9.0f;
// An attack within a fifth of the hearing range is heard at once.
constexpr float kAttackHeardFactor = 0.04f;
// Aim cone: half-widths at the muzzle and how far they narrow at range.
constexpr float kConeRangeScale = 0.0004f;
constexpr float kConeYaw = 0.3f;
constexpr float kConeYawNarrowing = 0.26f;
constexpr float kConeYawOffset = 0.035f;
constexpr float kConePitch = 0.7f;
constexpr float kConePitchNarrowing = 0.6f;
// The search depth of room reachability for nearby characters.
constexpr std::int32_t kReachDepth = 1;

// Whether the segment from origin to point hits anything short of point.
bool IsRayBlocked(World* world, const zanith::core::vector3df& origin, const zanith::core::vector3df& point)
{
    if (!world)
        return false;
    const zanith::core::vector3df along = point - origin;
    const float from[3] = {origin.X, origin.Y, origin.Z};
    const float vector[3] = {along.X, along.Y, along.Z};
    const RayCastResult hit = world->CastRay(from, vector, nullptr, -1, nullptr);
    // A negative distance means that the ray met nothing. A hit at the full length is the point
    // itself and does not block.
    return hit.distance >= 0.0f && hit.distance < along.getLength();
}

} // namespace

// A character without an awareness table is aware of nothing; the queries below follow the same
// rule.
bool Character::IsAwareOf(const GameObject* object) const
{
    return awarenessManager && awarenessManager->IsAware(object);
}

std::int32_t Character::GetAwarenessOf(const GameObject* object) const
{
    return awarenessManager ? awarenessManager->GetAwareness(object) : 0;
}

Character* Character::FindNearestTrackedCharacter(float radius, bool includeSide3)
{
    // The table's parameter has the opposite sense of this one, hence the negation.
    return awarenessManager ? awarenessManager->GetNearestAware(radius, !includeSide3) : nullptr;
}

// Keeps the nearer of the stored and the new object. The alert level is raised on each call, even
// when the object is null or loses the comparison.
void Character::SetDetectedObject(GameObject* object)
{
    SetAlertLevel(2, false);
    if (!detectedObject) {
        detectedObject = object;
        return;
    }
    if (!object || detectedObject == object)
        return;
    // Both distances are taken from present positions, so the stored object is judged by where it
    // is now and not where it was detected. At equal distance it stays.
    const float stored = (detectedObject->m_position - m_position).getLengthSQ();
    if ((object->m_position - m_position).getLengthSQ() < stored)
        detectedObject = object;
}

// Noises matter only while nothing is tracked, and one that is already pending blocks later ones.
// With a squared range of 1,000,000, which is 1000 units, kind 2 leaves 40,000, or 200 units.
// Kinds other than 1 to 3 use the full range.
void Character::HearNoise(const vector3df& position, float distanceSquared, std::int32_t kind)
{
    if (GetTrackedCount() >= 1)
        return;
    float range = GetHearingRangeSquared();
    if (kind == 1)
        range *= kQuietNoise;
    else if (kind == 2)
        range *= kMuffledNoise;
    else if (kind == 3)
        range *= kLoudNoise;
    if (heardNoise || distanceSquared > range)
        return;
    // An ally soldier hears only what it could see; enemies hear through walls.
    if (health > 0.0f && GetFaction() == 1 && IsHumanoid() && !IsPlayer()) {
        // In a cover slot the look point replaces the eye if there is one, so the cover itself
        // need not block the ray.
        vector3df eye = GetEyePosition();
        if (coverZone && coverSlot >= 0) {
            vector3df look;
            if (GetCoverLookPoint(look))
                eye = look;
        }
        if (IsRayBlocked(m_world, eye, position))
            return;
    }
    SetAlertLevel(2, false);
    heardNoise = 1;
    noisePosition = position;
}

// First the victim, then the enemies of the attacker learn of it. An attacker that is no
// character, has no threat weight or is no enemy of the victim alerts nobody.
void Character::AlertAlliesOfAttack(GameObject* attacker, std::int32_t damageType)
{
    Character* by = attacker ? attacker->AsCharacter() : nullptr;
    if (!by || by->threatWeight == 0 || !by->IsEnemyOf(this) || (attacker->m_flags & kFlagFlashBlindable) == 0)
        return;
    const Weapon* weapon = by->GetCurrentWeapon();
    // A victim killed by a silenced weapon, or by an attacker with no weapon in use, does not
    // detect its killer; a survivor does in either case.
    if (!(health <= 0.0f && (!weapon || weapon->IsSilenced())))
        SetDetectedObject(attacker);

    AIManager* ai = m_world ? m_world->m_aiManager : nullptr;
    if (!ai)
        return;
    // The characters are reached through the owners of the awareness tables. Those at alert level
    // 2 or above are skipped, so a detection they already have is not disturbed.
    for (std::int32_t i = 0; i < AIManager::k_slots; ++i) {
        AIAwareness* table = ai->GetAwareness(i);
        Character* c = table ? table->GetOwner() : nullptr;
        if (!c || c == this || c->IsInactive() || c->health <= 0.0f || !c->IsEnemyOf(attacker) || c->alertLevel >= 2)
            continue;
        const float d = (c->m_position - m_position).getLengthSQ();
        // Being near is enough without sight, except for melee attacks, which have to be seen.
        // With a squared hearing range of 1,000,000 the limit is 40,000, or 200 units.
        if (damageType != kDamageMelee && d < c->GetHearingRangeSquared() * kAttackHeardFactor) {
            c->SetDetectedObject(attacker);
            continue;
        }
        // The witness has to see the victim, not the attacker. A negative sight range stands for
        // no limit, and the angle test comes before the ray, which is then cast only for witnesses
        // facing the right way.
        const float sight = c->GetSightRangeSquared();
        if (!(sight < 0.0f || sight > d) || !c->IsInFieldOfView(this, c->GetViewAngle()))
            continue;
        const bool humanoid = IsHumanoid();
        // The ray runs from the victim to the witness and uses the eye of one side only: the
        // victim's if it is humanoid, otherwise the witness's. The witness is passed as target so
        // that hitting it counts as a clear line.
        const vector3df from = humanoid ? GetEyePosition() : m_position;
        const vector3df to = humanoid ? c->m_position : c->GetEyePosition();
        if (HasLineOfSight(c, to - from, from, nullptr))
            c->SetDetectedObject(attacker);
    }
}

void Character::ClearRecentAttackers()
{
    if (recentAttackerCount < 1)
        return;
    recentAttackerCount = 0;
    for (GameObject*& attacker : recentAttackers)
        attacker = nullptr;
}

// Counts active characters of either side and does not look at health. Outside a match the other
// must also be in the same room or one within the reach depth, so somebody close behind a wall in
// an unconnected room is ignored.
bool Character::IsAnyCharacterWithin(std::int32_t radius)
{
    if (!m_world)
        return false;
    const bool match = IsInMultiplayerGame();
    // Squared in 64 bits: a radius of 50,000 gives 2,500,000,000, which a 32-bit integer cannot
    // hold.
    const std::int64_t limit = std::int64_t{radius} * radius;
    std::int32_t count = 0;
    GameObject** characters = m_world->GetCharacters(&count);
    for (std::int32_t i = 0; i < count; ++i) {
        GameObject* other = characters[i];
        if (!other || other == this || other->IsInactive())
            continue;
        if (!match && other->GetRoom() != GetRoom()) {
            const SceneRoom* room = GetRoom();
            if (!room || !room->IsRoomWithin(other->GetRoom(), kReachDepth))
                continue;
        }
        if ((other->m_position - m_position).getLengthSQ() < static_cast<float>(limit))
            return true;
    }
    return false;
}

// A null object leaves out unchanged, so the caller needs a value in it beforehand. Characters
// with a head bone are aimed at above their position, and at the position itself in a last stand;
// anything else at the centre of its box.
void Character::GetAimPoint(vector3df& out, GameObject* object)
{
    if (!object)
        return;
    Character* character = object->AsCharacter();
    if (character && character->headBone) {
        out = object->m_position;
        if (character->pendingReaction != kReactionLastStand)
            out.Y += kAimPointLift;
        return;
    }
    // Starts inside out, with its lower corner above its upper one, so that it encloses nothing
    // before it is filled.
    zanith::core::aabbox3df box(1, 1, 1, -1, -1, -1);
    object->GetBoundingBox(box, false);
    out = box.getCenter();
}

bool Character::IsInAimCone(GameObject* object) const
{
    if (!object)
        return false;
    const vector3df d = object->m_position - m_position;
    const float distance = d.getLength();
    // 0 at the muzzle and 1 from 2500 units on. At 1000 units it is 0.4, which leaves a yaw
    // half-width of 0.3 - 0.26 * 0.4 = 0.196 and a pitch half-width of 0.46.
    const float t = std::fmin(distance * kConeRangeScale, 1.0f);
    // atan2 measures from the X axis while yaw 0 looks along +Z: a target straight along +Z gives
    // a quarter turn, and taking that off yields 0.
    const float yaw = std::atan2(d.Z, d.X) - kCharacterAwarenessHalfPi;
    if (std::fabs(Application::GetAngleDelta(m_rotation.Y + kConeYawOffset, yaw)) > kConeYaw - kConeYawNarrowing * t)
        return false;
    // Height against horizontal distance, so the pitch does not depend on the yaw.
    const float pitch = std::atan2(d.Y, std::sqrt(d.X * d.X + d.Z * d.Z));
    return std::fabs(Application::GetAngleDelta(aimPitch, pitch)) <= kConePitch - kConePitchNarrowing * t;
}
