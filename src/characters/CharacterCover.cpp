// A computer-controlled soldier's side of cover: the cover search spread
// over frames, the tests that keep or leave a zone against the present
// enemies, and the small cover queries of the automaton and the hearing.

#include "characters/Character.h"

#include <cmath>
#include <cstdint>

#include "ai/AIController.h"
#include "ai/NavMeshPathFinding.h"
#include "automat/StateAutomat.h"
#include "characters/CharacterManager.h"
#include "objects/CoverZone.h"
#include "random/GameRandom.h"
#include "records/Character.h"
#include "records/CoverZone.h"
#include "shell/Application.h"
#include "world/World.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/scene/ISceneNode.h"
#include "weapons/SpawnPoint.h"

namespace {

using vector3df = zanith::core::vector3df;

// Record fields of the character that only the cover choice reads.
constexpr std::int32_t kFieldCoverEngageChance = 8;
constexpr std::int32_t kFieldAwarenessRange = 26;
constexpr std::int32_t kFieldCoverSearchRange = 54;
constexpr std::int32_t kFieldAllySpacing = 61;
constexpr std::int32_t kFieldNearestCoverChance = 74;

// Soldiers of this flag take any cover without weighing the enemies, and
// only zones marked for them.
constexpr std::uint32_t kCharacterCoverCharacterIgnoresEnemies = 0x40000;
constexpr std::uint32_t kCharacterStationary = 0x8;
constexpr std::uint32_t kCharacterCoverCharacterAlwaysMoves = 0x10;
constexpr std::uint32_t kCharacterNeverMoves = 0x4;
// The second flag word's mark of a character kept near its home turret.
constexpr std::uint32_t kRuntimeHomeTurretLeash = 0x40000;

constexpr std::int32_t kCharacterCoverSideBoth = 3;
constexpr std::int32_t kZoneKindTwoEnded = 3;
constexpr std::int32_t kCharacterCoverStateTypeMove = 14;
constexpr std::int32_t kLeanLeft = 0;
constexpr std::int32_t kLeanRight = 1;
constexpr std::int32_t kExitOutside = 5;

constexpr float kMaxHeightDifference = 600.0f;
// A path point this far above or below an enemy is on another floor.
constexpr float kPathFloorSeparation = 300.0f;
constexpr float kSafePathBound = 250000.0f;
constexpr float kSafePathFactor = 0.8f;
// Within 800 units of the reference enemy a zone must face it.
constexpr float kFacingCheckDistanceSq = 640000.0f;
constexpr float kFarFromZoneSq = 4000000.0f;
constexpr float kSlotReachedSq = 10000.0f;
constexpr float kHomeTurretReachSq = 90000.0f;
constexpr float kLeanLength = 100.0f;
constexpr float kCharacterCoverHalfPi = 1.5707964f;
constexpr float kFlankAngle = 1.0472f;
constexpr float kCharacterCoverQuarterPi = 0.7853982f;

float CharacterCoverDistanceSq(const vector3df& a, const vector3df& b)
{
    return a.getDistanceFromSQ(b);
}

// The enemies the cover tests weigh: the World's list without side-3,
// inactive and dead characters (and without vehicles when asked). visit
// answers true to stop.
template <typename Visit>
void ForEachEnemy(Character& self, bool skipVehicles, Visit visit)
{
    World* world = self.GetWorld();
    if (!world)
        return;
    std::int32_t count = 0;
    GameObject** enemies = world->GetEnemiesOf(&self, &count);
    for (std::int32_t i = 0; i < count; ++i) {
        GameObject* enemy = enemies[i];
        Character* character = enemy ? enemy->AsCharacter() : nullptr;
        if (!character || Character::GetRecordSide(enemy) == kCharacterCoverSideBoth || enemy->IsInactive() ||
            character->health <= 0.0f)
            continue;
        if (skipVehicles && enemy->m_type == GameObject::kTypeVehicle)
            continue;
        if (visit(character))
            return;
    }
}

// The path finder's searches in this frame: the search's budget.
std::int32_t FrameSearchCount(const World* world)
{
    return world && world->m_pathFinding ? world->m_pathFinding->GetFrameSearchCount() : 0;
}

// The point of the segment a -> b nearest to p.
vector3df NearestOnSegment(const vector3df& a, const vector3df& b, const vector3df& p)
{
    const vector3df d = b - a;
    const float lengthSq = d.getLengthSQ();
    if (lengthSq <= 0.0f)
        return b;
    float t = (p - a).dotProduct(d) / lengthSq;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + d * t;
}

bool IsStateType(GameObject& object, std::int32_t type)
{
    return object.m_automaton && object.m_automaton->GetCurrentStateType() == type;
}

} // namespace

float Character::GetEngageRangeSquared() const
{
    if (m_spawner && m_spawner->GetAwarenessRangeSquared() >= 0.0f)
        return m_spawner->GetAwarenessRangeSquared();
    const std::int32_t range = Field(kFieldAwarenessRange);
    if (range < 1)
        return static_cast<float>(range);
    const float scaled = static_cast<float>(range) * 1.3f;
    return scaled * scaled;
}

// ---- The cover search.

void Character::ChooseCoverZone()
{
    std::int32_t searches = FrameSearchCount(m_world);
    if (searches > kCoverSearchBudget || !m_world)
        return;
    directCoverRequest = 0;

    if (coverScanIndex == 0) {
        coverCandidateCount = 0;
        if (requestedCoverZone) {
            if (TryTakeCoverZone(requestedCoverZone))
                return;
        } else if (alternateCoverZone) {
            if (TryTakeCoverZone(alternateCoverZone))
                return;
        }
        // A refused request must not spare the scanned zones the enemy tests.
        directCoverRequest = 0;
    }

    std::int32_t zoneCount = 0;
    CoverZone** zones = m_world->GetCoverZones(&zoneCount);
    const float range = static_cast<float>(Field(kFieldCoverSearchRange));
    const float pathLimitSq = 4.0f * range * range;
    bool full = coverCandidateCount >= kMaxCoverCandidates;
    if (coverScanIndex < 0)
        coverScanIndex = 0;
    while (!full && coverScanIndex < zoneCount && searches < kCoverSearchBudget) {
        CoverZone* zone = zones[coverScanIndex];
        if (zone && zone != coverZone && IsCoverZoneEligible(zone) && CanUseCoverZone(zone, false, true)) {
            const bool safe = IsPathToCoverSafe(zone);
            searches = FrameSearchCount(m_world);
            const float length = safe ? aiController->GetPathLength() : 0.0f;
            if (safe && length * length < pathLimitSq) {
                coverCandidates[coverCandidateCount] = zone;
                coverCandidatePathLengths[coverCandidateCount] = length;
                full = ++coverCandidateCount >= kMaxCoverCandidates;
            }
        }
        ++coverScanIndex;
    }
    // The budget ran out: the next update goes on from here. A full list
    // ends the search like the end of the zones.
    if (!full && coverScanIndex < zoneCount)
        return;

    coverSearchRequested = 0;
    coverScanIndex = 0;

    if (coverCandidateCount == 0) {
        CoverZone* previous = previousCoverZone;
        if (previous && previous->ContainsObject(this) && previous->TryOccupy(this)) {
            if (coverZone && coverZone != previous)
                ReleaseCoverZone();
            coverZone = previous;
            previousCoverZone = nullptr;
            lineFollowing = 0;
            return;
        }
        coverChangeTimer = kCoverRetryMs;
        return;
    }

    // The reference enemy: the nearest active one not below 0 health.
    GameObject* reference = nullptr;
    {
        std::int32_t count = 0;
        GameObject** enemies = m_world->GetEnemiesOf(this, &count);
        float best = 0.0f;
        for (std::int32_t i = 0; i < count; ++i) {
            Character* enemy = enemies[i] ? enemies[i]->AsCharacter() : nullptr;
            if (!enemy || enemy->IsInactive() || enemy->health < 0.0f)
                continue;
            const float d = CharacterCoverDistanceSq(m_position, enemy->m_position);
            if (!reference || d < best) {
                reference = enemy;
                best = d;
            }
        }
    }
    const bool nearestMode = GameRandom::Next() % 100 < Field(kFieldNearestCoverChance) || !reference;
    const float attack = GetAttackRangeSquared();
    const float engage = GetEngageRangeSquared();
    const bool checkFacing =
        reference && CharacterCoverDistanceSq(m_position, reference->m_position) < kFacingCheckDistanceSq;

    // Allies that stand within the record's spacing of a candidate make it
    // pass over that candidate, so that soldiers spread over the zones.
    const float spacing = static_cast<float>(Field(kFieldAllySpacing));
    std::int32_t allyCount = 0;
    GameObject** allies = spacing > 0.0f ? m_world->GetAlliesOf(this, &allyCount) : nullptr;
    auto crowded = [&](const CoverZone* zone) {
        for (std::int32_t i = 0; i < allyCount; ++i) {
            Character* ally = allies[i] ? allies[i]->AsCharacter() : nullptr;
            if (!ally || ally == this || ally->IsInactive() || ally->health < 0.0f)
                continue;
            if (CharacterCoverDistanceSq(ally->m_position, zone->m_position) < spacing * spacing)
                return true;
        }
        return false;
    };

    CoverZone* chosen = nullptr;
    float bestLength = 0.0f;
    float bestBand = 0.0f;
    const std::int32_t start = GameRandom::Next() % coverCandidateCount;
    for (std::int32_t k = 0; k < coverCandidateCount; ++k) {
        const std::int32_t i = (start + k) % coverCandidateCount;
        CoverZone* zone = coverCandidates[i];
        if (!zone->CanOccupy(this) && zone != coverZone)
            continue;
        if (checkFacing && !zone->IsInFieldOfView(reference, kCharacterCoverHalfPi))
            continue;
        if (crowded(zone))
            continue;
        if (nearestMode) {
            if (!chosen || coverCandidatePathLengths[i] < bestLength) {
                chosen = zone;
                bestLength = coverCandidatePathLengths[i];
            }
            continue;
        }
        const float d = CharacterCoverDistanceSq(reference->m_position, zone->m_position);
        if (d > attack && d < engage) {
            chosen = zone;
            break;
        }
        if (d > attack && (!chosen || d < bestBand)) {
            chosen = zone;
            bestBand = d;
        }
    }
    if (!chosen) {
        const std::int32_t from = GameRandom::Next() % coverCandidateCount;
        for (std::int32_t k = 0; k < coverCandidateCount && !chosen; ++k) {
            CoverZone* zone = coverCandidates[(from + k) % coverCandidateCount];
            if (zone->CanOccupy(this))
                chosen = zone;
        }
        if (!chosen)
            return;
    }

    if (coverZone) {
        CoverZone* old = coverZone;
        ReleaseCoverZone();
        previousCoverZone = old;
    }
    if (!chosen->TryOccupy(this))
        return;
    if (enemiesNear) {
        ChooseTarget(targetSearchSector);
    } else if (!(characterFlags & kCharacterCoverCharacterIgnoresEnemies)) {
        enemiesNear = IsEnemyWithinAttackRange() ? 1 : 0;
        if (enemiesNear)
            ChooseTarget(targetSearchSector);
    }
    previousCoverSlot = coverSlot;
    coverSlot = -1;
    lineFollowing = 0;
    coverZone = chosen;
    SetLinkedObject(chosen);

    if (!target)
        return;
    if (nearestMode && !IsLocalMainCharacter()) {
        if (enemiesNear) {
            engaging = 1;
        } else if (GameRandom::Next() % 100 >= Field(kFieldCoverEngageChance)) {
            engaging = 0;
        } else {
            engaging = 1;
            pauseTimer = -1;
        }
    } else {
        engaging = 1;
        if (!enemiesNear)
            pauseTimer = -1;
    }
}

bool Character::TryTakeCoverZone(CoverZone* zone)
{
    if (!zone)
        return false;
    if (zone != alternateCoverZone && zone != coverZone && !zone->CanOccupy(this))
        return false;
    directCoverRequest = 1;
    if (!IsPathToCoverSafe(zone)) {
        requestedCoverZone = nullptr;
        return false;
    }
    if (zone->TryOccupy(this)) {
        if (zone != coverZone) {
            ReleaseCoverZone();
            coverZone = zone;
            lineFollowing = 0;
        }
        coverSearchRequested = 0;
        SetLinkedObject(coverZone);
    } else {
        requestedCoverZone = nullptr;
    }
    coverScanIndex = 0;
    return true;
}

// ---- Tests of a zone.

bool Character::IsCoverZoneEligible(CoverZone* zone)
{
    if (!zone || !(zone->m_flags & kFlagEnabled))
        return false;
    const Structs::CoverZone& record = zone->GetRecord();
    if (record.factionMask != kCharacterCoverSideBoth && !(record.factionMask & GetRecordSide(this)))
        return false;
    const bool flagged = (characterFlags & kCharacterCoverCharacterIgnoresEnemies) != 0;
    if ((record.flaggedCharactersOnly != 0) != flagged)
        return false;
    return zone->CanOccupy(this) || zone == coverZone;
}

bool Character::CanUseCoverZone(CoverZone* zone, bool inside, bool fullTest)
{
    if (!zone)
        return false;
    if (fullTest) {
        if (std::fabs(m_position.Y - zone->m_position.Y) > kMaxHeightDifference)
            return false;
        const float range = static_cast<float>(Field(kFieldCoverSearchRange));
        if (!inside && CharacterCoverDistanceSq(m_position, zone->m_position) > range * range)
            return false;
    }
    if ((characterFlags & kCharacterCoverCharacterIgnoresEnemies) || directCoverRequest)
        return true;
    return IsCoverZoneWellPlaced(zone, inside, fullTest);
}

bool Character::IsCoverZoneWellPlaced(CoverZone* zone, bool inside, bool needOneEnemy)
{
    if (!zone)
        return false;
    const float attack = GetAttackRangeSquared();
    const float engage = GetEngageRangeSquared();
    bool counted = false;
    bool refused = false;
    ForEachEnemy(*this, true, [&](Character* enemy) {
        const float dZ = CharacterCoverDistanceSq(zone->m_position, enemy->m_position);
        const float dC = CharacterCoverDistanceSq(m_position, enemy->m_position);
        bool counts = false;
        if (inside) {
            refused = dZ < attack;
            counts = true;
        } else if (dC < attack) {
            // Already close: the zone may not lead away past the engage
            // range, nor nearer than the soldier stands now.
            refused = dZ > engage || (dZ < attack && dZ < dC);
            counts = true;
        } else if (dZ < attack) {
            refused = true;
        } else if (coverZone && coverZone != zone &&
                   dZ >= CharacterCoverDistanceSq(coverZone->m_position, enemy->m_position)) {
            refused = true;
        } else {
            counts = dZ < engage || dZ < dC;
        }
        counted = counted || counts;
        return refused;
    });
    if (refused)
        return false;
    return needOneEnemy ? counted : true;
}

bool Character::IsPathToCoverSafe(CoverZone* zone)
{
    if (!aiController || !zone)
        return false;
    const bool planned = !AIController::IsInvalid(aiController->GetPathPoint(0)) && moveTargetKind == 3 &&
                         moveTargetObject == zone;
    if (!planned) {
        // The search plans through the move order's path request; the order
        // itself stays as it was.
        const vector3df keptTarget = moveTarget;
        const float keptSpeed = moveOrderSpeed;
        std::int32_t keptParams[kMoveOrderParams];
        for (std::int32_t i = 0; i < kMoveOrderParams; ++i)
            keptParams[i] = moveOrderParams[i];
        const std::int32_t keptKind = moveTargetKind;
        GameObject* keptObject = moveTargetObject;
        moveTargetKind = 3;
        moveTargetObject = nullptr;
        moveTarget = zone->m_position;
        const bool found = RequestPathTo(zone->m_position) == kPathFound;
        moveTarget = keptTarget;
        moveOrderSpeed = keptSpeed;
        for (std::int32_t i = 0; i < kMoveOrderParams; ++i)
            moveOrderParams[i] = keptParams[i];
        moveTargetKind = keptKind;
        moveTargetObject = keptObject;
        if (!found)
            return false;
    }

    bool anyEnemy = false;
    float bound = kSafePathBound;
    ForEachEnemy(*this, false, [&](Character* enemy) {
        anyEnemy = true;
        if (enemy->m_type != kTypeVehicle)
            bound = std::fmin(bound, kSafePathFactor * CharacterCoverDistanceSq(m_position, enemy->m_position));
        return false;
    });
    if (!anyEnemy)
        return true;

    bool safe = true;
    ForEachEnemy(*this, false, [&](Character* enemy) {
        vector3df from = m_position;
        for (std::int32_t i = 0;; ++i) {
            const vector3df point = aiController->GetPathPoint(i);
            if (AIController::IsInvalid(point))
                break;
            if (std::fabs(point.Y - enemy->m_position.Y) <= kPathFloorSeparation &&
                CharacterCoverDistanceSq(NearestOnSegment(from, point, enemy->m_position), enemy->m_position) < bound) {
                safe = false;
                return true;
            }
            from = point;
        }
        return false;
    });
    return safe;
}

// ---- Keeping or leaving a zone.

bool Character::ShouldLeaveCover()
{
    if (coverSearchCooldown >= 1 || pendingAction == 4 || pendingAction == 15 || IsSwitchingWeapon() ||
        (characterFlags & kCharacterCoverCharacterIgnoresEnemies))
        return false;
    if (coverSearchRequested) {
        coverSearchCooldown = kCoverRetryMs;
        return false;
    }
    if (coverZone) {
        if (!(awarenessManager && GetTrackedCount() == 0) && !IsCoverPositionUntenable(coverZone)) {
            coverSearchCooldown = kCoverRetryMs;
            return false;
        }
        coverSearchRequested = 1;
        return true;
    }
    coverSearchRequested = 1;
    coverSearchCooldown = kCoverRetryMs;
    return true;
}

bool Character::IsCoverPositionUntenable(CoverZone* zone)
{
    if (!zone || !(zone->m_flags & kFlagEnabled))
        return false;
    const float attack = GetAttackRangeSquared();
    const float engage = GetEngageRangeSquared();
    bool anyEnemy = false;
    bool near = false;
    bool inReach = false;
    ForEachEnemy(*this, true, [&](Character* enemy) {
        anyEnemy = true;
        const float dC = CharacterCoverDistanceSq(m_position, enemy->m_position);
        if (dC < attack) {
            near = true;
            return true;
        }
        inReach = inReach || dC < engage;
        return false;
    });
    if (near && !(characterFlags & kCharacterCoverCharacterIgnoresEnemies))
        enemiesNear = 1;
    return near || !anyEnemy || !inReach;
}

bool Character::IsCoverSecure()
{
    if (!coverZone || (GetCoverKind(coverZone) != kZoneKindTwoEnded && coverSlot == 0))
        return true;
    CharacterManager* manager = m_world ? m_world->m_characterManager : nullptr;
    if (!manager)
        return true;
    Character* const* listeners = manager->GetListeners();
    for (std::int32_t i = 0; i < CharacterManager::kMaxListeners; ++i) {
        Character* other = listeners[i];
        if (!other || !IsEnemyOf(other) || GetRecordSide(other) == kCharacterCoverSideBoth || other->IsInactive() ||
            other->health <= 0.0f || (other->IsPlayer() && other->m_attachParent))
            continue;
        if ((IsAwareOf(other) || other->IsAwareOf(this)) && !coverZone->IsInFieldOfView(other, kFlankAngle)) {
            SetShootTarget(other);
            return false;
        }
    }
    return true;
}

bool Character::IsEngagingFromCover()
{
    if (GetSpeed() == 0.0f || (characterFlags & (kCharacterStationary | kCharacterCoverCharacterAlwaysMoves)) ||
        IsPlayer() || !coverZone || GetLinkedObject() != coverZone)
        return false;
    if (enemiesNear)
        return true;
    if (!engaging || !target)
        return false;
    if (IsLivingEnemyCharacter() && CharacterCoverDistanceSq(m_position, coverZone->m_position) > kFarFromZoneSq)
        return false;
    if (characterFlags & kCharacterCoverCharacterIgnoresEnemies)
        return false;
    return CharacterCoverDistanceSq(m_position, target->m_position) < GetAttackRangeSquared();
}

bool Character::ShouldRun()
{
    if (GetSpeed() == 0.0f || (characterFlags & (kCharacterNeverMoves | kCharacterStationary)))
        return false;
    if (characterFlags & kCharacterCoverCharacterAlwaysMoves)
        return true;
    if (IsPlayer())
        return !IsAimingDownSights() && IsSprinting(true) && pendingAction == 0;
    if (coverZone && GetLinkedObject() == coverZone) {
        const float d = CharacterCoverDistanceSq(m_position, coverZone->GetOccupantPosition(this));
        if (IsLivingEnemyCharacter() && d > kFarFromZoneSq)
            return true;
        if (enemiesNear || (engaging && target))
            return false;
        return d > kSlotReachedSq;
    }
    if (alertLevel <= 2)
        return true;
    return !target && !lostTarget;
}

bool Character::IsEnemyWithinAttackRange()
{
    const float attack = GetAttackRangeSquared();
    bool found = false;
    ForEachEnemy(*this, false, [&](Character* enemy) {
        found = CharacterCoverDistanceSq(m_position, enemy->m_position) < attack;
        return found;
    });
    return found;
}

Character* Character::FindNearestEnemy(bool includeSide3)
{
    if (!m_world)
        return nullptr;
    std::int32_t count = 0;
    GameObject** enemies = m_world->GetEnemiesOf(this, &count);
    Character* nearest = nullptr;
    float best = 0.0f;
    for (std::int32_t i = 0; i < count; ++i) {
        Character* enemy = enemies[i] ? enemies[i]->AsCharacter() : nullptr;
        if (!enemy || enemy->IsInactive() || enemy->health <= 0.0f ||
            (!includeSide3 && GetRecordSide(enemy) == kCharacterCoverSideBoth))
            continue;
        const float d = CharacterCoverDistanceSq(m_position, enemy->m_position);
        if (!nearest || d < best) {
            nearest = enemy;
            best = d;
        }
    }
    return nearest;
}

// ---- Small cover queries.

void Character::ReleaseCoverZone()
{
    LeaveCoverZone();
    seatedOnMount = 0;
}

void Character::EnterCoverZone(CoverZone* zone)
{
    CoverZone* old = coverZone;
    ReleaseCoverZone();
    previousCoverZone = old;
    coverZone = zone;
    previousCoverSide = 0;
}

void Character::ChooseCoverExit()
{
    if (coverExitDisabled || IsEngagingFromCover() || !aiController || !coverZone)
        coverExitCode = -1;
    else
        coverExitCode = coverZone->ChooseCoverPosition(this);
    // The zone places a character leaving by the exit it reads here.
    m_preferredCoverPosition = coverExitCode;
}

bool Character::IsExitingCover()
{
    if (!coverZone || moveTargetKind != 3 || moveTargetObject != coverZone || coverExitCode < 0)
        return false;
    return coverExitCode == kExitOutside || !coverZone->ContainsObject(this);
}

bool Character::GetCoverLookPoint(vector3df& point)
{
    if (!headBone || !coverZone)
        return false;
    const zanith::core::CMatrix4& head = headBone->getAbsoluteTransformation();
    point = head.getTranslation() + vector3df(head[0], head[1], head[2]) * kEyeForward;
    if (coverLeanSide == kLeanLeft)
        point += coverZone->GetLineDirectionToStart(kLeanLength);
    else if (coverLeanSide == kLeanRight)
        point += coverZone->GetLineDirectionToEnd(kLeanLength);
    else
        point.Y += kLeanLength;
    return true;
}

bool Character::IsFacingCoverZone()
{
    return coverZone &&
        std::fabs(Application::GetAngleDelta(bodyYaw, coverZone->m_rotation.Y)) < kCharacterCoverQuarterPi;
}

bool Character::IsLastInCoverZone()
{
    return coverZone && coverZone->IsLastSlot(this);
}

bool Character::IsHomeTurretInReach()
{
    if (!homeTurret || IsAimingDownSights())
        return false;
    if (!(m_runtimeFlags & kRuntimeHomeTurretLeash))
        return true;
    return (homeTurret->m_flags & kFlagEnabled) &&
           CharacterCoverDistanceSq(m_position, homeTurret->m_position) < kHomeTurretReachSq;
}

bool Character::TurnToLastDamageSource()
{
    if (!hitThisFrame || !lastDamageSource || IsInFieldOfView(lastDamageSource, kCharacterCoverHalfPi))
        return false;
    homeTurret = nullptr;
    return true;
}

bool Character::IsHoldingPosition()
{
    if (GetSpeed() == 0.0f)
        return false;
    if (characterFlags & kCharacterStationary)
        return true;
    if (characterFlags & kCharacterCoverCharacterAlwaysMoves)
        return false;
    if (!IsPlayer() && IsLivingAllyCharacter() && alertLevel < 3)
        return false;
    return crouched || aiMode == 2;
}

bool Character::IsInMoveState()
{
    return IsStateType(*this, kCharacterCoverStateTypeMove);
}

void Character::SetAiMode(std::int32_t mode)
{
    if (mode != aiMode)
        aiModeChanged = 1;
    aiMode = mode;
}
