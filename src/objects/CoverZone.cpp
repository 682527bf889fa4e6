/*
 * Runs a box-shaped cover zone whose centre line is divided into slots for characters. Init
 * derives the geometry from position, yaw and scale, then the slot count, the open ends and the
 * projected cover positions, in that order, since each step uses earlier results. From then on the
 * slots and their occupant count are the shared state: TryOccupy, RemoveOccupant and UnlinkObject
 * add and remove characters, while ShuffleOccupant and ChooseCoverPosition move them between
 * slots. The position queries turn slots or projected positions into points for the character.
 */
#include "objects/CoverZone.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "random/GameRandom.h"
#include "records/CoverZone.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

// The unscaled zone is 100 units on each side, so a scale of 3 along X gives a line of 300 units.
constexpr float kHalfSize = 50.0f;
// Ends of the line: how far a lean reaches, how far a leaning character
// looks ahead, and how high a standing one looks over.
constexpr float kLeanReach = 100.0f;
constexpr float kLookReach = 150.0f;
constexpr float kStandingRise = 100.0f;
// Slot ends sit this far inside the line.
constexpr float kSlotInset = 25.0f;
// A projected cover position must lie this close to the zone's floor.
constexpr float kFloorTolerance = 25.0f;
// Squared distances, to be compared without a square root: 300 and 150 units.
constexpr float kNearDistanceSq = 90000.0f;
constexpr float kTooNearDistanceSq = 22500.0f;
constexpr float kCoverZonePi = 3.14159265358979f;
// Three quarters of pi, or 135 degrees.
constexpr float kBehindAngle = 2.3561945f;

constexpr std::uint32_t kColourDiagonal = 0xFF0000FF;
constexpr std::uint32_t kColourLine = 0xFF00FFFF;
constexpr std::uint32_t kColourFaction1 = 0xFFFF0000;
constexpr std::uint32_t kColourFlaggedOnly = 0xFFFF00FF;
constexpr std::uint32_t kColourOpen = 0xFFFFFF00;
constexpr std::uint32_t kColourBoxOccupied = 0xFF00FF00;
constexpr std::uint32_t kColourBoxFree = 0xFF0000FF;

bool RandomBit() { return (GameRandom::Next() & 1) != 0; }

// Whether a cast from `from` along `vector` hits anything (a distance above 0).
bool Hits(World* world, const vector3df& from, const vector3df& vector)
{
    // Without a world nothing blocks, so both ends of a zone would count as open.
    if (!world)
        return false;
    const float start[3] = {from.X, from.Y, from.Z};
    const float along[3] = {vector.X, vector.Y, vector.Z};
    return world->CastRay(start, along, nullptr, -1, nullptr).distance > 0.0f;
}

// The point straight below (or above) `point` on the navigation mesh.
bool ProjectOnNavMesh(const NavMeshPathFinding* search, const vector3df& point, vector3df& hit)
{
    if (!search)
        return false;
    const NavMeshPathFindingNode* node = search->FindNodeNear(nullptr, point);
    return node && node->IntersectRay(point, {0.0f, -1.0f, 0.0f}, hit);
}

} // namespace

// Marks a cover position that could not be projected; ChooseCoverPosition compares against it
// exactly.
const CoverZone::vector3df CoverZone::k_invalidPosition(999999.0f, 999999.0f, 999999.0f);

void CoverZone::Register()
{
    GameObjectManager::RegisterKind(kTypeCoverZone, [](std::int32_t type, Structs::GameObjectBasic* record,
                                                       GameObject* owner, World* world) -> GameObject* {
        return new CoverZone(type, record, owner, world);
    });
}

CoverZone::CoverZone(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
    : GameObject(type, record, owner, world)
{
    // The minimum lies above the maximum, which makes an empty box until Init sets the real one.
    const float big = std::numeric_limits<float>::max();
    m_boundingBox = zanith::core::aabbox3df(big, big, big, -big, -big, -big);
}

CoverZone::~CoverZone() = default;

const Structs::CoverZone& CoverZone::GetRecord() const { return *static_cast<const Structs::CoverZone*>(m_record); }

void CoverZone::Load(DataStream* stream)
{
    GameObject::Load(stream);
    // Counted on loading, not in the constructor, so a zone that is only constructed does not add
    // to the world's number.
    if (m_world)
        ++m_world->m_coverZoneCount;
}

void CoverZone::Init()
{
    GameObject::Init();
    m_localBox = zanith::core::aabbox3df(-kHalfSize, -kHalfSize, -kHalfSize, kHalfSize, kHalfSize, kHalfSize);
    const float x = m_position.X;
    const float y = m_position.Y;
    const float z = m_position.Z;
    // Only the yaw turns the zone; the other two rotation angles have no effect on its geometry.
    const float cosYaw = std::cos(m_rotation.Y);
    const float sinYaw = std::sin(m_rotation.Y);
    // Turns a local offset (u along the line, w across it) by the yaw and adds the centre. The
    // offset (50, 0) lands at x + 50 for yaw 0 and at z + 50 for a yaw of 90 degrees.
    auto map = [&](float u, float w, float height) {
        return vector3df(x + u * cosYaw - w * sinYaw, height, z + u * sinYaw + w * cosYaw);
    };
    const float halfX = kHalfSize * m_scale.X;
    const float halfY = kHalfSize * m_scale.Y;
    const float halfZ = kHalfSize * m_scale.Z;
    // The corners are not stored in walking order: 0 is opposite 3 and 1 is opposite 2. Corners 2
    // and 3 also carry the bottom and top heights, which DrawDebug reads back.
    m_quad[0] = map(-halfX, halfZ, y);
    m_quad[1] = map(halfX, halfZ, y);
    m_quad[2] = map(-halfX, -halfZ, y - halfY);
    m_quad[3] = map(halfX, -halfZ, y + halfY);
    m_boundingBox.reset(m_quad[0]);
    for (const vector3df& corner : m_quad)
        m_boundingBox.addInternalPoint(corner);
    m_boundingBox.addInternalPoint(vector3df(m_quad[0].X, y - halfY, m_quad[0].Z));
    m_boundingBox.addInternalPoint(vector3df(m_quad[0].X, y + halfY, m_quad[0].Z));

    // The line runs through the centre at centre height, so its direction has no vertical part.
    m_lineStart = map(-halfX, 0.0f, y);
    m_lineEnd = map(halfX, 0.0f, y);

    // Whole units of the line's length, in integer arithmetic; a length the
    // record scales past the cap gives the cap. The length is taken from the
    // scale (it is |B - A|) so that turning a zone cannot round a slot away.
    const double whole = std::floor(2.0 * std::fabs(static_cast<double>(halfX)));
    m_singleSlotStance = 0;
    // Written as a negated comparison so that a NaN length also ends here and does not reach the
    // integer cast. A line shorter than one spacing still gets a slot, in its middle.
    if (!(whole >= 0.0) || whole / kSlotSpacing < 1.0) {
        m_slotCount = 1;
        m_singleSlotStance = kStanceMiddle;
    } else if (whole / kSlotSpacing >= kMaxSlots + 1) {
        AKLogger::Log(AKLP_GENERAL, 2, "Cover zone %s: %.0f slots exceed the limit, %d are used\n", GetName(),
                      std::floor(whole / kSlotSpacing), kMaxSlots);
        m_slotCount = kMaxSlots;
    } else {
        // The branch above has bounded the length, so the cast cannot overflow. A remainder
        // shorter than a spacing adds no slot.
        m_slotCount = static_cast<std::int32_t>(whole) / kSlotSpacing;
    }

    // Zones of kind 2 keep no side flags, so cover positions 0 to 3 stay invalid for them.
    m_sideFlags = 0;
    if (GetRecord().kind != 2)
        TestSides();
    // Has to follow TestSides, whose flags decide which ends are projected.
    ProjectCoverPositions();
    m_slots.assign(static_cast<std::size_t>(m_slotCount), nullptr);
    m_occupiedCount = 0;
}

CoverZone::vector3df CoverZone::LineDirection() const
{
    vector3df d = m_lineEnd - m_lineStart;
    // A line of no length gives the zero vector instead of being normalized.
    if (d.getLengthSQ() > 0.0f)
        d.normalize();
    return d;
}

void CoverZone::TestSides()
{
    const vector3df d = LineDirection();
    const vector3df look = GetForwardVector() * kLookReach;
    const vector3df rise(0.0f, kStandingRise, 0.0f);
    // An end is open when the lean does not run into a wall and the look past
    // it is clear: at crouching height, or failing that at standing height.
    auto testEnd = [&](const vector3df& end, const vector3df& lean, std::uint32_t both, std::uint32_t standing) {
        // A blocked lean leaves both flags of this end unset, whatever the view past it is like.
        if (Hits(m_world, end, lean))
            return;
        const vector3df past = end + lean;
        // A clear look at the lower height sets both flags without a test of the higher one, so an
        // end open for crouching is also open for standing.
        if (!Hits(m_world, past, look))
            m_sideFlags |= both;
        else if (!Hits(m_world, past + rise, look))
            m_sideFlags |= standing;
    };
    testEnd(m_lineEnd, d * kLeanReach, kSideEndCrouched | kSideEndStanding, kSideEndStanding);
    testEnd(m_lineStart, d * -kLeanReach, kSideStartCrouched | kSideStartStanding, kSideStartStanding);
}

void CoverZone::ProjectCoverPositions()
{
    // Clears what an earlier Init projected, so that no outdated point survives a failed
    // projection.
    for (vector3df& position : m_positions)
        position = k_invalidPosition;
    const NavMeshPathFinding* search = m_world ? m_world->m_pathFinding : nullptr;
    vector3df floor;
    // Without mesh under the centre, the bottom of the box serves as the floor.
    const float floorHeight =
        ProjectOnNavMesh(search, m_position, floor) ? floor.Y : m_position.Y - kHalfSize * m_scale.Y;
    auto accept = [&](const vector3df& candidate, std::int32_t index) {
        vector3df hit;
        // Rejects points on another level: with the floor at 0 a hit at 24 is accepted and one at
        // 30 is not. The negated comparison also turns away a NaN height.
        if (!ProjectOnNavMesh(search, candidate, hit) || !(std::fabs(hit.Y - floorHeight) < kFloorTolerance))
            return false;
        m_positions[index] = hit;
        return true;
    };
    const vector3df d = LineDirection();
    // Positions 1 and 0 lie 75 and 225 units past the end, 3 and 2 the same past the start. The
    // far one is tried only when the near one was accepted, so a valid 0 implies a valid 1, and a
    // valid 2 a valid 3.
    if (m_sideFlags & kSideEndStanding) {
        if (accept(m_lineEnd + d * 75.0f, 1))
            accept(m_lineEnd + d * 225.0f, 0);
    }
    if (m_sideFlags & kSideStartStanding) {
        if (accept(m_lineStart - d * 75.0f, 3))
            accept(m_lineStart - d * 225.0f, 2);
    }
    // Turns the line direction by a quarter in the horizontal plane. At yaw 0 the direction is (1,
    // 0, 0) and the point lies at z - distance, on the side of corners 2 and 3.
    auto behind = [&](float distance) {
        return vector3df(m_position.X + distance * d.Z, m_position.Y - distance * d.Y, m_position.Z - distance * d.X);
    };
    accept(behind(225.0f), 4);
    // Kind 3 alone gets the closer position 5, which ChooseCoverPosition can offer to characters
    // already near the zone.
    if (GetRecord().kind == 3)
        accept(behind(100.0f), 5);
}

void CoverZone::Update(std::int32_t dt)
{
    if (Application::s_coverDebug)
        DrawDebug();
    GameObject::Update(dt);
    // Zones that need enabling are switched by events: 1 turns them on, 0 off. When both are
    // pending, 1 is taken in this update and 0 is left unconsumed.
    if (GetRecord().needsEnabling) {
        if (ConsumeEvent(1))
            m_enabled = true;
        else if (ConsumeEvent(0))
            m_enabled = false;
    }
    if (Application::s_coverDebug && m_world && m_world->m_sceneManager)
        m_world->m_sceneManager->AddDebugBox(m_boundingBox, m_occupiedCount > 0 ? kColourBoxOccupied : kColourBoxFree);
}

void CoverZone::DrawDebug()
{
    CustomSceneManager* scene = m_world ? m_world->m_sceneManager : nullptr;
    if (!scene)
        return;
    // This tests the object's own flag, not m_enabled, which the events in Update switch.
    if (!(m_flags & kFlagEnabled))
        scene->AddDebugLine(m_quad[0], m_quad[3], kColourDiagonal);
    scene->AddDebugLine(m_lineStart, m_lineEnd, kColourLine);
    // Two short marks at the thirds of the line point towards the side of corners 0 and 1.
    const vector3df across(-std::sin(m_rotation.Y) * kSlotInset, 0.0f, std::cos(m_rotation.Y) * kSlotInset);
    for (float third : {1.0f / 3.0f, 2.0f / 3.0f}) {
        const vector3df mark = m_lineStart + (m_lineEnd - m_lineStart) * third;
        scene->AddDebugLine(mark, mark + across, kColourLine);
    }
    const Structs::CoverZone& record = GetRecord();
    // A faction mask of 1 takes precedence over the flagged-characters setting, so a zone with
    // both shows the faction colour.
    const std::uint32_t colour = record.factionMask == 1         ? kColourFaction1
                                 : record.flaggedCharactersOnly != 0 ? kColourFlaggedOnly
                                                                     : kColourOpen;
    // The footprint's four edges at floor height and the four at the top of
    // the box, the top and bottom corners (c3, c2) giving the heights.
    const float low = m_quad[2].Y;
    const float high = m_quad[3].Y;
    // Reorders the corners so that neighbours follow each other; in stored order two of the edges
    // would be diagonals.
    const vector3df ring[4] = {m_quad[0], m_quad[1], m_quad[3], m_quad[2]};
    for (int i = 0; i < 4; ++i) {
        const vector3df& a = ring[i];
        const vector3df& b = ring[(i + 1) % 4];
        scene->AddDebugLine({a.X, low, a.Z}, {b.X, low, b.Z}, colour);
        scene->AddDebugLine({a.X, high, a.Z}, {b.X, high, b.Z}, colour);
    }
}

void CoverZone::UnlinkObject(GameObject* object)
{
    GameObject::UnlinkObject(object);
    // The slots hold characters only, so finding the object in one is what makes the cast valid.
    if (object && FindSlot(object) >= 0)
        RemoveOccupant(static_cast<Character*>(object));
}

bool CoverZone::ContainsObject(const GameObject* object) const
{
    return object && ContainsPoint(object->GetPosition());
}

bool CoverZone::ContainsPoint(const vector3df& p) const
{
    // The sign tells on which side of the line from a to b the point lies, seen from above; height
    // plays no part.
    auto side = [&](const vector3df& a, const vector3df& b) {
        return (p.Z - a.Z) * (b.X - a.X) + (a.Z - b.Z) * (p.X - a.X);
    };
    // Opposite edges run in the same direction, so a point between them gives opposite signs. For
    // an unscaled zone at the origin, z = 0 gives 5000 and -5000 and passes, while z = 60 gives
    // 11000 and 1000 and fails. A point on an edge gives 0 and counts as inside.
    if (side(m_quad[2], m_quad[3]) * side(m_quad[0], m_quad[1]) > 0.0f)
        return false;
    return side(m_quad[1], m_quad[3]) * side(m_quad[0], m_quad[2]) <= 0.0f;
}

std::int32_t CoverZone::FindSlot(const GameObject* character) const
{
    // Free slots hold null, so a null character would otherwise be found in the first free one.
    if (!character)
        return -1;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i] == character)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool CoverZone::CanOccupy(const Character* /*character*/) const
{
    const Structs::CoverZone& record = GetRecord();
    if (record.needsEnabling && !m_enabled)
        return false;
    // Kind 3 takes two occupants at most, however many slots its line has.
    if (record.kind == 3 && m_slotCount > 1)
        return m_occupiedCount < 2;
    return m_occupiedCount < m_slotCount;
}

// Puts the character into the first free slot and counts it. Neither the enabling nor the occupant
// limit is tested here; CanOccupy answers that. The character's own coverZone and coverSlot are
// not set here either.
bool CoverZone::TryOccupy(Character* character)
{
    if (!character)
        return false;
    // A character already linked to this zone succeeds without being counted a second time.
    if (character->coverZone == this)
        return true;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        Character*& slot = m_slots[i];
        // An inactive occupant gives up its slot on the way. The count drops with it, as the slot
        // is taken and counted again just below.
        if (slot && slot->IsInactive()) {
            slot = nullptr;
            --m_occupiedCount;
        }
        if (!slot) {
            slot = character;
            ++m_occupiedCount;
            return true;
        }
        // In kind 3 characters enter by the first slot only, so a second one gets in after the
        // first occupant has moved on or left.
        if (i == 0 && GetRecord().kind == 3)
            return false;
    }
    return false;
}

void CoverZone::RemoveOccupant(Character* character)
{
    if (!character)
        return;
    // Cleared even when the character holds no slot here, whereas coverSlot below is reset only
    // for an occupant.
    character->m_inCover = 0;
    const std::int32_t slot = FindSlot(character);
    if (slot < 0)
        return;
    // The slot and the count have to change together, because CanOccupy and GetNextSlotPosition
    // rely on the count alone.
    m_slots[static_cast<std::size_t>(slot)] = nullptr;
    --m_occupiedCount;
    character->coverSlot = -1;
}

bool CoverZone::IsFirstSlot(const Character* character) const
{
    // The emptiness test matters before Init has sized the slots, as front() on an empty vector is
    // undefined.
    return character && !m_slots.empty() && m_slots.front() == character;
}

bool CoverZone::IsLastSlot(const Character* character) const
{
    return character && !m_slots.empty() && m_slots.back() == character;
}

bool CoverZone::IsSideOpen(bool crouched) const
{
    return (m_sideFlags & (crouched ? kSideEndCrouched : kSideEndStanding)) != 0;
}

bool CoverZone::IsSideOpenAtStart(bool crouched) const
{
    return (m_sideFlags & (crouched ? kSideStartCrouched : kSideStartStanding)) != 0;
}

// True when the end the character stands at is closed in its present stance but open in the other
// one. With the flags TestSides sets, that can only tell a crouching character to stand. In a
// single-slot zone the start side decides, being tested first.
bool CoverZone::ShouldChangeStance(const Character* character) const
{
    if (GetRecord().kind != 3 || !character)
        return false;
    const bool crouched = character->crouched;
    if (IsFirstSlot(character))
        return !IsSideOpenAtStart(crouched) && IsSideOpenAtStart(!crouched);
    if (IsLastSlot(character))
        return !IsSideOpen(crouched) && IsSideOpen(!crouched);
    return false;
}

// Outside kind 3 the stance is free, even for a null character. In kind 3 it depends on the end
// being open in the other stance, and occupants between the ends may not change.
bool CoverZone::CanChangeStance(const Character* character) const
{
    if (GetRecord().kind != 3)
        return true;
    if (!character)
        return false;
    const bool crouched = character->crouched;
    if (IsFirstSlot(character))
        return IsSideOpenAtStart(!crouched);
    if (IsLastSlot(character))
        return IsSideOpen(!crouched);
    return false;
}

CoverZone::vector3df CoverZone::GetSlotPosition(std::int32_t slot) const
{
    const vector3df d = LineDirection();
    const vector3df nearStart = m_lineStart + d * kSlotInset;
    const vector3df nearEnd = m_lineEnd - d * kSlotInset;
    // With a single slot the argument is ignored and the stance picks the place: 1 near the start,
    // 2 near the end, otherwise the middle.
    if (m_slotCount < 2) {
        switch (m_singleSlotStance) {
        case 1: return nearStart;
        case 2: return nearEnd;
        default: return (m_lineStart + m_lineEnd) * 0.5f;
        }
    }
    if (slot <= 0)
        return m_singleSlotStance == 2 ? nearEnd : nearStart;
    // Indices past the last slot (a full zone's next slot) stay on the line.
    if (slot >= m_slotCount - 1)
        return nearEnd;
    // Inner slots sit in the middle of their section, so slot 1 is 1.5 spacings from the start.
    // The first and last slots use the inset instead.
    return m_lineStart + d * (kSlotSpacing * static_cast<float>(slot) + kSlotSpacing * 0.5f);
}

CoverZone::vector3df CoverZone::GetOccupantPosition(const Character* character) const
{
    if (!character)
        return m_position;
    const std::int32_t preferred = character->m_preferredCoverPosition;
    // The preferred projected position counts only while the character has no slot assigned; the
    // range test guards the array.
    if (character->coverSlot < 0 && preferred >= 0 && preferred < kPositionCount)
        return m_positions[preferred];
    if (m_slotCount < 2)
        return GetSlotPosition(0);
    const std::int32_t slot = FindSlot(character);
    // A character that is not an occupant is sent to the centre of the zone.
    return slot >= 0 ? GetSlotPosition(slot) : m_position;
}

// Uses the number of occupants as the slot index: with 2 occupants this is the position of slot 2.
CoverZone::vector3df CoverZone::GetNextSlotPosition() const { return GetSlotPosition(m_occupiedCount); }

void CoverZone::ShuffleOccupant(Character* character)
{
    if (m_slotCount < 2) {
        // Adds 1 or 2 modulo 3, so the stance changes for certain: 0 becomes 1 or 2, and 2 becomes
        // 0 or 1. The middle stance stays.
        if (m_singleSlotStance != kStanceMiddle)
            m_singleSlotStance = (m_singleSlotStance + 1 + (RandomBit() ? 1 : 0)) % 3;
        return;
    }
    // This also turns away a null character before it is used below.
    const std::int32_t from = FindSlot(character);
    if (from < 0)
        return;
    const std::int32_t last = m_slotCount - 1;
    const std::int32_t side = character->m_coverSide;
    std::int32_t to = 0;
    if (m_slotCount == 2) {
        // With two slots, side 0 goes to the second, side 2 to either at random, and other values
        // to the first.
        to = side == 0 ? 1 : side == 2 ? (RandomBit() ? 0 : 1) : 0;
    } else if (side == 0) {
        to = last;
    } else if (side == 2) {
        const bool atEnd = from == 0 || from == last;
        // From an end, a character with side 2 goes to the middle slot half of the time, for
        // example slot 2 of 5, except in kind 3. Otherwise it draws one of the two ends, which may
        // be the one it is already in.
        if (GetRecord().kind != 3 && atEnd && RandomBit())
            to = m_slotCount / 2;
        else
            to = RandomBit() ? last : 0;
    }
    // A character already in the target slot trades places, so that no
    // occupant drops out of the zone uncounted.
    m_slots[static_cast<std::size_t>(from)] = m_slots[static_cast<std::size_t>(to)];
    m_slots[static_cast<std::size_t>(to)] = character;
    character->SetLinkedObject(this);
}

CoverZone::vector3df CoverZone::GetLineDirectionToStart(float length) const
{
    return GetLineDirectionToEnd(-length);
}

CoverZone::vector3df CoverZone::GetLineDirectionToEnd(float length) const
{
    vector3df d = m_lineEnd - m_lineStart;
    // Flattened before normalizing, so the result keeps the requested length in the horizontal
    // plane.
    d.Y = 0.0f;
    if (d.getLengthSQ() > 0.0f)
        d.normalize();
    return d * length;
}

// Returns the number of a projected position for the character to use, or -1. The distance decides
// which numbers are allowed, the direction and slot in which order they are tried. In a zone with
// several slots the character must already hold one, and it may be moved to the opposite end as
// part of the choice.
std::int32_t CoverZone::ChooseCoverPosition(Character* character)
{
    const std::int32_t kind = GetRecord().kind;
    if (kind == 2 || !character)
        return -1;
    const vector3df& at = character->GetPosition();
    const float dx = m_position.X - at.X;
    const float dy = m_position.Y - at.Y;
    const float dz = m_position.Z - at.Z;
    const float distanceSq = dx * dx + dy * dy + dz * dz;
    bool nearChoice = false;
    // Within 300 units only kind 3 still offers a position, and only from 150 units on: at a
    // distance of 200 the square is 40000 and the near choice applies.
    if (distanceSq < kNearDistanceSq) {
        if (kind != 3 || distanceSq < kTooNearDistanceSq)
            return -1;
        nearChoice = true;
    }

    // The last but one path point shows from where the character will arrive; with a shorter path
    // its present position is used.
    const vector3df target = character->m_path.size() > 1 ? character->m_path[character->m_path.size() - 2] : at;
    // Subtracting a quarter turn makes the angle start at the +Z axis: a target straight along +Z
    // gives 0, which at yaw 0 is the side of corners 0 and 1.
    const float toTarget = std::atan2(target.Z - m_position.Z, target.X - m_position.X) - kCoverZonePi / 2.0f;
    const float angle = Application::GetAngleDelta(m_rotation.Y, toTarget);
    // Kinds other than 1 and 3 offer nothing to a character coming from the front half.
    if (kind != 1 && kind != 3 && std::fabs(angle) < kCoverZonePi / 2.0f)
        return -1;
    const bool behind = std::fabs(angle) > kBehindAngle;
    // Unlike the test for behind, this one is signed: -100 degrees counts as the near side, +100
    // degrees does not.
    const bool nearSide = angle < kCoverZonePi / 2.0f;

    std::int32_t slot = -1;
    if (m_slotCount > 1) {
        slot = FindSlot(character);
        if (slot < 0)
            return -1;
        const std::int32_t lastSlot = m_slotCount - 1;
        // Only a sole occupant changes ends, so the slot written to cannot hold anyone else. The
        // count stays as it is, since one slot is cleared for the one filled.
        if (m_occupiedCount < 2) {
            if (slot == 0 && !nearSide) {
                m_slots[0] = nullptr;
                m_slots[static_cast<std::size_t>(lastSlot)] = character;
                slot = lastSlot;
            } else if (slot == lastSlot && nearSide) {
                m_slots[static_cast<std::size_t>(lastSlot)] = nullptr;
                m_slots[0] = character;
                slot = 0;
            }
        }
    }
    const bool first = slot == 0;
    const bool last = slot >= 0 && slot == m_slotCount - 1;
    // In a single-slot zone slot is still -1, so the character is treated as being in the middle.
    const bool middle = !first && !last;

    const bool ally = character->IsLivingAllyCharacter();
    // Living allies keep to the first order of each pair; for them no random number is drawn.
    auto second = [&]() { return !ally && RandomBit(); };
    using Order = std::int32_t[4];
    // Each row lists position numbers in order of preference, and the second row of a pair swaps
    // the first two.
    static const Order kBehind[2] = {{5, 4, 1, 0}, {4, 5, 1, 0}};
    static const Order kEnd[2] = {{1, 0, 5, 4}, {0, 1, 5, 4}};
    static const Order kStart[2] = {{3, 2, 5, 4}, {2, 3, 5, 4}};
    static const Order kBack[2] = {{5, 4, 3, 2}, {4, 5, 3, 2}};
    const Order* pair = kBehind;
    if ((middle && nearSide) || first) {
        // The first slot takes kEnd unless the target is behind; a middle one does so only half of
        // the time and otherwise keeps kBehind.
        if (!behind && !(middle && RandomBit()))
            pair = kEnd;
    } else if (!behind && (last || RandomBit())) {
        pair = kStart;
    } else {
        pair = kBack;
    }
    const std::int32_t* order = pair[second() ? 1 : 0];

    for (int i = 0; i < 4; ++i) {
        const std::int32_t index = order[i];
        if (m_positions[index] == k_invalidPosition)
            continue;
        // A near choice is limited to the closer positions 1, 3 and 5. From farther away kind 3
        // may take any, the others only 0, 2 and 4. For kind 1 at 400 units with the order 5, 4,
        // 1, 0, position 5 was not projected, so 4 is returned if valid, else 0.
        const bool allowed = nearChoice ? (index == 1 || index == 3 || index == 5)
                                        : (kind == 3 || index == 0 || index == 2 || index == 4);
        if (allowed)
            return index;
    }
    return -1;
}
