/*
 * Works out, frame by frame, which enemies one character can see, and acts on the result. Refresh
 * marks candidates from the World's enemy list through Track, then runs Perceive on the marked
 * records and Forget on the unmarked ones, so a record lives only while something keeps marking
 * it. The sightings counted on the way feed UpdateAlertLevel at the end. Tables also write into
 * one another: a successful Perceive can add a record to the seen character's own table. Without
 * an owner Refresh does nothing.
 */
#include "ai/AIAwareness.h"

#include <cmath>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

constexpr float kAIAwarenessTwoPi = 6.2831855f;
constexpr float kAIAwarenessHalfPi = 1.5707964f;
constexpr float kAIAwarenessQuarterPi = 0.7853982f;
// Object types whose eyes sit above their position.
constexpr float kRaisedEyes = 100.0f;
constexpr std::int32_t kAIAwarenessFriendlyFaction = 1;
constexpr std::int32_t kAIAwarenessHostileFaction = 2;
constexpr std::int32_t kIgnoredKind = 3;

bool AIAwarenessIsSpecialMode(const World* world) { return Gameplay::IsMultiplayerGame(world); }

bool IsDisabled(const GameObject* object) { return object->IsInactive(); }

// The character's field of view: the full circle on a mounted gun.
float HalfAngleOf(const Character* c) { return c->mountedTurret ? kAIAwarenessTwoPi : c->GetViewAngle(); }

// Where the character looks from.
vector3df EyePointOf(const Character* c)
{
    if (c->IsHumanoid())
        return c->GetEyePosition();
    vector3df eye = c->m_position;
    if (c->m_metatype == 470 || c->m_metatype == 471 || c->m_metatype == 474)
        eye.Y += kRaisedEyes;
    return eye;
}

vector3df BodyCentreOf(Character* c)
{
    vector3df centre;
    Character::GetAimPoint(centre, c);
    return centre;
}

// The fresh record is assigned first because it would wipe the settings. With a period of 15,
// calls starts at 14, so the very next call is the fifteenth and casts.
void ResetQuery(RayCastCache& query, std::int32_t period, float tolerance)
{
    query = RayCastCache();
    query.recastPeriod = period;
    query.tolerance = tolerance;
    // A cleared record holds no result yet: its first call casts, instead of
    // answering "nothing in the way" (through walls) until the period's end.
    query.calls = period - 1;
}

} // namespace

AIAwareness::AIAwareness()
{
    ResetQuery(m_query, k_ownRecastPeriod, k_ownTolerance);
    Reset();
}

void AIAwareness::Reset()
{
    for (Record& record : m_records)
        ResetRecord(record);
    m_owner = nullptr;
    m_visibleCount = 0;
    m_alertTimer = 0;
}

// Track calls this when it hands out a free record, since Forget leaves the seen flag, last
// position and cached rays of the previous character behind. The server state is read only here.
void AIAwareness::ResetRecord(Record& record)
{
    record.character = nullptr;
    record.awareness = 0;
    record.seen = record.touched = 0;
    record.lastSeen = vector3df();
    const bool server = WorldSynchronizer::IsServer();
    for (RayCastCache& query : record.query)
        ResetQuery(query, server ? k_serverRecastPeriod : k_recastPeriod, server ? k_serverTolerance : k_tolerance);
}

// Free records hold null, so a null argument must be turned away first or it would match one of
// them.
std::int32_t AIAwareness::Find(const GameObject* character) const
{
    if (!character)
        return -1;
    for (std::int32_t i = 0; i < k_records; ++i)
        if (m_records[i].character == character)
            return i;
    return -1;
}

std::int32_t AIAwareness::GetAwareness(const GameObject* character) const
{
    const std::int32_t i = Find(character);
    return i < 0 ? 0 : m_records[i].awareness;
}

std::uint8_t AIAwareness::WasSeen(const GameObject* character) const
{
    const std::int32_t i = Find(character);
    return i < 0 ? 0 : m_records[i].seen;
}

// The position outlives the sighting: losing sight clears awareness but not lastSeen. Ask WasSeen
// first, because a record that has not seen its character yet holds a default vector here too.
AIAwareness::vector3df AIAwareness::GetLastSeenPosition(const GameObject* character) const
{
    const std::int32_t i = Find(character);
    return i < 0 ? vector3df() : m_records[i].lastSeen;
}

RayCastCache* AIAwareness::GetQueryRecord(const GameObject* character, std::int32_t which)
{
    const std::int32_t i = Find(character);
    return i < 0 || which < 0 || which > 1 ? nullptr : &m_records[i].query[which];
}

Character* AIAwareness::GetNearestAware(float maxDistance, bool skipKind3) const
{
    if (!m_owner)
        return nullptr;
    Character* nearest = nullptr;
    float nearestSquared = 0.0f;
    for (const Record& record : m_records) {
        if (!record.character || record.awareness == 0)
            continue;
        if (skipKind3 && Character::GetRecordSide(record.character) == kIgnoredKind)
            continue;
        // Squares are compared to spare the root: a maxDistance of 10 lets through squared
        // distances up to 100. Equal distances keep the earlier record.
        const float d = record.character->m_position.getDistanceFromSQ(m_owner->m_position);
        if (maxDistance != -1.0f && d > maxDistance * maxDistance)
            continue;
        if (!nearest || d < nearestSquared) {
            nearest = record.character;
            nearestSquared = d;
        }
    }
    return nearest;
}

std::int32_t AIAwareness::GetTrackedCount() const
{
    std::int32_t count = 0;
    for (const Record& record : m_records)
        if (record.character)
            ++count;
    return count;
}

// The mark lasts until this table's next Refresh consumes it, so a character tracked from another
// table survives that refresh even when the World's list does not name it.
void AIAwareness::Track(Character* character)
{
    if (!character)
        return;
    const std::int32_t i = Find(character);
    if (i >= 0) {
        m_records[i].touched = 1;
        return;
    }
    for (Record& record : m_records)
        if (!record.character) {
            ResetRecord(record);
            record.character = character;
            record.touched = 1;
            return;
        }
}

// Outside a refresh, going from seen to unseen takes one off the visible count, for example 3 to
// 2. Going up adds nothing, since Perceive does the counting. A change from 1 to 2 makes no
// call-out.
void AIAwareness::SetAwareness(std::int32_t i, std::int32_t value)
{
    if (i < 0 || i >= k_records)
        return;
    Record& record = m_records[i];
    // The refresh counts from zero: a record that leaves view during it was
    // never counted, and must not cancel one that was.
    if (record.awareness >= 1 && value < 1 && !m_counting && m_visibleCount > 0)
        --m_visibleCount;
    if (record.awareness < 1 && value >= 1)
        CallOut(record.character);
    record.awareness = value;
}

void AIAwareness::SetAwareness(const GameObject* character, std::int32_t value)
{
    const std::int32_t i = Find(character);
    if (i >= 0)
        SetAwareness(i, value);
}

// A launcher is announced as such whatever its direction. Otherwise the sectors are tried front,
// right, left, and behind is what remains.
void AIAwareness::CallOut(Character* seen)
{
    if (!seen || !m_owner || m_owner->IsPlayer() || !seen->IsHumanoid() || seen->health <= 0.0f ||
        seen->GetFaction() != kAIAwarenessHostileFaction)
        return;
    SoundManager* sound = SoundManager::s_instance;
    if (!sound)
        return;
    std::int32_t id = -1;
    Weapon* weapon = seen->GetCurrentWeapon();
    if (weapon && weapon->IsLauncher()) {
        id = k_soundLauncher;
    } else {
        // Directions are the player's: without one there is nobody to tell.
        GameObject* player = m_owner->m_world ? m_owner->m_world->m_mainCharacter : nullptr;
        if (!player)
            return;
        if (player->IsInFieldOfView(seen, kAIAwarenessQuarterPi))
            id = k_soundFront;
        else if (player->IsInFieldOfViewRight(seen, kAIAwarenessQuarterPi))
            id = k_soundRight;
        else if (player->IsInFieldOfViewLeft(seen, kAIAwarenessQuarterPi))
            id = k_soundLeft;
        else
            id = k_soundBehind;
    }
    const vector3df at = m_owner->IsHumanoid() ? m_owner->GetEyePosition() : m_owner->m_position;
    const float position[3] = {at.X, at.Y, at.Z};
    sound->PlayEvent(id, position, false);
}

void AIAwareness::Forget(std::int32_t i)
{
    if (i < 0 || i >= k_records)
        return;
    Record& record = m_records[i];
    Character* c = record.character;
    if (m_owner && c) {
        if (m_owner->GetLookAtTarget() == c)
            m_owner->SetLookAtTarget(nullptr);
        if (m_owner->GetLinkedObject() == c)
            m_owner->UnlinkObject(c);
        if (m_owner->detectedObject == c)
            m_owner->detectedObject = nullptr;
        // The enemy in hand stays while it can still fight.
        if (m_owner->target == c && (c->health <= 0.0f || IsDisabled(c)))
            m_owner->ClearTarget();
    }
    record.character = nullptr;
    record.awareness = 0;
}

void AIAwareness::Forget(const GameObject* character)
{
    const std::int32_t i = Find(character);
    if (i >= 0)
        Forget(i);
}

// Needs an owner and a character in record i. The field of view is tested first, so a character
// outside it costs no ray.
void AIAwareness::Perceive(std::int32_t i, bool wasAware)
{
    Record& record = m_records[i];
    Character* c = record.character;
    if (!m_owner->IsInFieldOfView(c, HalfAngleOf(m_owner))) {
        SetAwareness(i, 0);
        return;
    }
    const vector3df eye = EyePointOf(m_owner);
    // The first ray goes to the body and the second to the eyes; only humanoids get both. So level
    // 2 means the body is in sight and 1 the eyes alone.
    vector3df rays[2] = {BodyCentreOf(c) - eye, c->GetEyePosition() - eye};
    const std::int32_t r = m_owner->GetVisibilityLevel(c, rays, c->IsHumanoid() ? 2 : 1, eye, record.query);
    if (r == 0) {
        // A blocked view also ends the other side's awareness of the owner, whereas leaving the
        // field of view above touches only this table.
        if (wasAware) {
            SetAwareness(i, 0);
            if (!m_owner->mountedTurret && c->awarenessManager)
                c->awarenessManager->SetAwareness(m_owner, 0);
        }
        return;
    }
    // Characters of this record side are perceived and stored like others, but stay out of the
    // count that raises the alert level.
    if (Character::GetRecordSide(c) != kIgnoredKind)
        ++m_visibleCount;
    record.lastSeen = c->m_position;
    record.seen = 1;

    // Being seen by a soldier that stands in one's own view is seeing it.
    AIAwareness* theirs = c->awarenessManager;
    if (!AIAwarenessIsSpecialMode(m_owner->m_world) && !m_owner->mountedTurret && theirs && c->IsHumanoid() &&
        !c->IsPlayer() && (m_owner->m_flags & GameObject::kFlagFlashBlindable) &&
        c->IsInFieldOfView(m_owner, HalfAngleOf(c))) {
        // The owner's body ray has just tested much the same stretch, so its record seeds the
        // query of the reverse check below. On a first sighting there is no record to copy into;
        // Track then makes one, so the pointer is fetched again.
        if (RayCastCache* mine = theirs->GetQueryRecord(m_owner, 1))
            *mine = record.query[0];
        theirs->Track(m_owner);
        const vector3df from = EyePointOf(c);
        const vector3df to = m_owner->GetEyePosition();
        const bool clear = c->HasLineOfSight(m_owner, to - from, from, theirs->GetQueryRecord(m_owner, 1));
        // A blocked reverse ray still gives 1, because the owner has already seen this character.
        // This call can also set off the other soldier's call-out.
        theirs->SetAwareness(m_owner, clear ? 2 : 1);
    }
    record.awareness = r;
}

// Runs only for living hostile humanoids at alert level 1 or below, so a soldier already raised to
// 3 does not react again.
void AIAwareness::CheckFallenComrades()
{
    World* world = m_owner->m_world;
    if (!world || AIAwarenessIsSpecialMode(world) || m_owner->health <= 0.0f ||
        m_owner->GetFaction() != kAIAwarenessHostileFaction || !m_owner->IsHumanoid() || m_owner->alertLevel > 1)
        return;
    std::int32_t count = 0;
    GameObject** allies = world->GetAlliesOf(m_owner, &count);
    const vector3df eye = EyePointOf(m_owner);
    for (std::int32_t i = 0; allies && i < count && i < k_candidates; ++i) {
        Character* fallen = allies[i] ? allies[i]->AsCharacter() : nullptr;
        // The cheap tests stand before the ray, so a cast is spent only on a dead humanoid that is
        // near and in view.
        if (!fallen || fallen == m_owner || !fallen->IsHumanoid() || fallen->health > 0.0f ||
            !m_owner->IsInFieldOfView(fallen, kAIAwarenessHalfPi) ||
            fallen->m_position.getDistanceFromSQ(m_owner->m_position) >= k_fallenComradeSquared)
            continue;
        const vector3df to = fallen->GetEyePosition();
        if (!m_owner->HasLineOfSight(fallen, to - eye, eye, &m_query))
            continue;
        m_owner->SetAlertLevel(3, false);
        m_owner->InvestigatePosition(fallen->m_position);
        return;
    }
}

void AIAwareness::Refresh(std::int32_t dt)
{
    if (!m_owner || IsDisabled(m_owner))
        return;
    CheckFallenComrades();

    Character* target = m_owner->target;
    if (target && (target->health <= 0.0f || IsDisabled(target)))
        m_owner->SetShootTarget(nullptr);

    m_visibleCount = 0;
    World* world = m_owner->m_world;
    std::int32_t count = 0;
    GameObject** enemies = world ? world->GetEnemiesOf(m_owner, &count) : nullptr;
    const bool player = m_owner->IsPlayer();
    // The limit of 16 counts list entries, not accepted characters, so rejected ones use it up
    // too. A player also tracks enemies whose threatWeight is below 1.
    for (std::int32_t i = 0; enemies && i < count && i < k_candidates; ++i) {
        Character* c = enemies[i] ? enemies[i]->AsCharacter() : nullptr;
        // A pooled character nobody was given (inactive) is nobody to watch
        // or aim at; a record it held goes below, untouched.
        if (c && c != m_owner && !IsDisabled(c) && c->health > 0.0f && m_owner->IsEnemyOf(c) &&
            (player || c->threatWeight >= 1))
            Track(c);
    }
    m_counting = true;
    for (std::int32_t i = 0; i < k_records; ++i) {
        Record& record = m_records[i];
        if (record.touched) {
            // The mark is consumed here, so the next refresh must find the character again. One
            // refresh without a mark is enough for Forget.
            record.touched = 0;
            Perceive(i, record.awareness > 0);
        } else if (record.character) {
            Forget(i);
        }
    }
    m_counting = false;
    // Comes after the pass, when awareness is current; a player's target is not chosen here.
    if (!player)
        m_owner->ChooseTarget(m_owner->targetSearchSector);
    UpdateAlertLevel(dt);
}

void AIAwareness::UpdateAlertLevel(std::int32_t dt)
{
    if (m_visibleCount > 0) {
        if (m_owner->alertLevel <= 2)
            m_owner->SetAlertLevel(3, false);
        m_alertTimer = k_alertTime;
        return;
    }
    if (m_owner->health <= 0.0f || m_owner->GetFaction() != kAIAwarenessFriendlyFaction || m_owner->alertLevel < 1)
        return;
    // The level falls only once the timer is below zero: from 1000 with a dt of 100, the tenth
    // step reaches 0 and holds, and the eleventh gives -100 and lowers it by one.
    m_alertTimer -= dt;
    if (m_alertTimer < 0)
        m_owner->SetAlertLevel(m_owner->alertLevel - 1, true);
}
