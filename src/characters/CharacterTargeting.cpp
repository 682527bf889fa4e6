// Target choice of computer-controlled characters: how threatening each
// enemy in view is, and the search that makes the most threatening one
// the target.

#include "characters/Character.h"

#include <algorithm>
#include <cmath>

#include "objects/CoverZone.h"
#include "random/GameRandom.h"
#include "shell/Gameplay.h"
#include "world/World.h"

namespace {

using CharacterRecord = Structs::Character;

constexpr float kCharacterTargetingDegreesToRadians = 0.017453292f;
constexpr float kCharacterTargetingHalfPi = 1.5707963f;
// The angle range (degrees, negative to the right) of each search sector.
constexpr float kSectors[Character::kTargetSectors][2] = {
    {-180.0f, 180.0f}, {-90.0f, 0.0f}, {-45.0f, 45.0f}, {0.0f, 90.0f}, {-90.0f, 90.0f}};
// A candidate's approach mode that leaves the searcher's mode alone.
constexpr std::int32_t kCharacterTargetingApproachNone = 1;
constexpr std::int32_t kAiModeApproach = 3;
constexpr std::int32_t kCharacterTargetingSideBoth = 3;

using vector3df = zanith::core::vector3df;

// The right vector of a facing (forward is (-sin yaw, 0, cos yaw)).
vector3df RightOf(float yaw)
{
    return {std::cos(yaw), 0.0f, std::sin(yaw)};
}

// The signed horizontal angle from front to the candidate, negative when it
// lies to the right side.
float SignedAngle(const vector3df& from, const vector3df& to, const vector3df& front, const vector3df& right)
{
    // Height is left out, so a candidate on another floor is judged by its compass direction
    // alone.
    vector3df direction(to.X - from.X, 0.0f, to.Z - from.Z);
    if (direction.getLengthSQ() > 0.0f)
        direction.normalize();
    // Rounding can carry the product of two unit vectors just past 1, where acos has no result,
    // hence the clamp. A candidate on the very same spot has a zero direction and comes out at 90
    // degrees.
    const float angle = std::acos(std::clamp(direction.dotProduct(front), -1.0f, 1.0f));
    return direction.dotProduct(right) > 0.0f ? -angle : angle;
}

} // namespace

// Adds up the reasons to attack the candidate and scales the sum by its weight in percent. With
// range 1000, range score 50 and distance 400 the nearness part is 0.6 * 50 = 30; a player bonus
// of 20 makes 50, and a weight of 150 turns that into 75. A weight of 0 ends the matter early.
std::int32_t Character::GetThreatScore(Character* candidate)
{
    if (!candidate || candidate->threatWeight == 0)
        return 0;
    const std::int32_t w = candidate->threatWeight;
    const float d = (candidate->m_position - m_position).getLength();
    std::int32_t s = 0;
    const float range = static_cast<float>(Field(CharacterRecord::kThreatRange));
    // Distance is never negative, so passing this test also means range is above 0 and the
    // division is sound.
    if (range > d)
        s = static_cast<std::int32_t>((range - d) / range * static_cast<float>(Field(CharacterRecord::kRangeScore)));
    if (IsAwareOf(candidate) && coverZone && coverPeekMode != 0 &&
        IsInFieldOfView(candidate, kCharacterTargetingHalfPi))
        s += kThreatInCoverBonus;
    if (candidate->IsPlayer())
        s += Field(CharacterRecord::kPlayerBonus);
    if (candidate->target == this)
        s += Field(CharacterRecord::kAttackerBonus);
    if (candidate == scriptTarget)
        s += Field(CharacterRecord::kPreferredTargetBonus);
    // The product is formed in 64 bits so that a large weight times a large sum can't overflow
    // before the division.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(w) * s / 100);
}

void Character::ChooseTarget(std::int32_t sector)
{
    if (sector < 0 || sector >= kTargetSectors)
        sector = 0;
    const float low = kSectors[sector][0] * kCharacterTargetingDegreesToRadians;
    const float high = kSectors[sector][1] * kCharacterTargetingDegreesToRadians;

    vector3df front = GetForwardVector();
    vector3df right = RightOf(m_rotation.Y);
    // A searcher in cover measures the narrower sectors from the cover zone's facing, not from its
    // own body, which may be turned another way. Sector 0 is the full circle and needs no such
    // change.
    if (sector != 0 && coverZone) {
        front = coverZone->GetForwardVector();
        right = RightOf(coverZone->m_rotation.Y);
    }

    // The timer is drawn again before the search, so a call that finds nobody or returns early
    // still waits its turn.
    targetSearchTimer = GameRandom::Range(Field(CharacterRecord::kTargetSearchMin),
                                          Field(CharacterRecord::kTargetSearchMax));
    Character* const oldTarget = target;

    std::int32_t count = 0;
    GameObject** candidates = nullptr;
    // With a synchroniser the list holds characters in general and IsEnemyOf below does the
    // sorting out. Without one the world supplies enemies directly, but a multiplayer game still
    // turns on the match rules.
    bool matchManner = Gameplay::CurrentSynchronizer() != nullptr;
    if (m_world) {
        if (matchManner) {
            candidates = m_world->GetCharacters(&count);
        } else {
            candidates = m_world->GetEnemiesOf(this, &count);
            matchManner = IsInMultiplayerGame();
        }
    }

    Character* best = nullptr;
    std::int32_t bestScore = 0;
    bool bestAware = false;
    for (std::int32_t i = 0; i < count; ++i) {
        Character* c = candidates[i] ? candidates[i]->AsCharacter() : nullptr;
        if (!c)
            continue;
        const float angle = SignedAngle(m_position, c->m_position, front, right);
        if (angle < low || angle > high || c->IsInactive() || c->health <= 0.0f || !IsEnemyOf(c) ||
            c->threatWeight <= 0 || (c->m_flags & kFlagFlashBlindable) == 0)
            continue;
        if (!matchManner && GetRecordSide(c) == kCharacterTargetingSideBoth)
            continue;
        const std::int32_t score = GetThreatScore(c);
        // Awareness in either direction helps the ranking, but under the match rules the searcher
        // itself must be aware of the candidate.
        const bool aware = IsAwareOf(c) || c->IsAwareOf(this);
        if (score <= 0 || (matchManner && !IsAwareOf(c)))
            continue;
        // Score is not the only way to win: an aware candidate scoring 30 replaces an unaware best
        // of 80. Under the match rules a humanoid likewise replaces a best that is not one.
        const bool better = !best || score > bestScore || (aware && !bestAware) ||
                            (matchManner && !best->IsHumanoid() && c->IsHumanoid());
        if (better) {
            best = c;
            bestScore = score;
            bestAware = aware;
        }
    }

    // Faction 3 is searched second and has to beat the best score outright. When nobody was found
    // before, a humanoid is accepted even with a score of 0, but others need at least 1.
    if (matchManner && m_world) {
        std::int32_t thirdCount = 0;
        GameObject** third = m_world->GetFaction3Characters(&thirdCount);
        for (std::int32_t i = 0; i < thirdCount; ++i) {
            Character* c = third[i] ? third[i]->AsCharacter() : nullptr;
            if (!c)
                continue;
            const float angle = SignedAngle(m_position, c->m_position, front, right);
            if (angle < low || angle > high || c->IsInactive() || c->health <= 0.0f)
                continue;
            const std::int32_t score = GetThreatScore(c);
            if (best && score <= bestScore)
                continue;
            if (score < 1 && !c->IsHumanoid())
                continue;
            if (IsAwareOf(c)) {
                best = c;
                bestScore = score;
                bestAware = true;
            }
        }
    }

    if (best) {
        // A living searcher of faction 1 that is not yet aware of the newcomer keeps its present
        // target, mode and sector.
        if (health > 0.0f && GetFaction() == 1 && !IsAwareOf(best) && best != target)
            return;
        if (aiMode == kAiModeApproach && best->m_recordValue31 != kCharacterTargetingApproachNone)
            aiMode = best->m_recordValue31;
        SetShootTarget(best);
        // The comparison uses the target saved at the start, because SetShootTarget has already
        // run. Choosing the same one again leaves a pause running.
        if (best != oldTarget) {
            pauseTimer = 0;
            pauseActive = 0;
        }
        targetSearchSector = sector;
        return;
    }
    if (target) {
        // Only a target that died or went inactive is remembered as lost; one that merely dropped
        // out of the search is just cleared.
        if (target->IsInactive() || target->health <= 0.0f)
            lostTarget = target;
        targetSearchSector = 0;
        target = nullptr;
    }
}
