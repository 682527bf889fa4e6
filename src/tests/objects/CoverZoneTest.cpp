/*
 * Checks a cover zone from loading to debug drawing: how its length becomes a number of slots,
 * which side positions exist, who may hold a slot and where an occupant is sent. Zones belong to
 * the fixture's level and characters to the fixture itself, so the raw pointers in a zone's slots
 * stay valid through a test body. Where the entry rules matter the tests go through TryOccupy;
 * elsewhere they write m_slots and m_occupiedCount directly to reach a state at once. Random
 * choices are fixed by scripted draws, apart from one block that seeds the generator and checks
 * for a set of allowed answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "objects/CoverZone.h"
#include "random/GameRandom.h"
#include "shell/Application.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCover.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"

namespace {

using gametest::CoverZoneFields;
using gametest::ExpectNear;
using zanith::core::vector3df;

// Zones and characters share this default point, so a test about slots need not care where a
// character stands. Tests that depend on distance pass or assign a position of their own.
const vector3df kCentre(500.0f, 50.0f, 500.0f);

// Members are destroyed in reverse order of declaration: the scripted draws first, then the
// characters, then the level with its zones, and last the log filter, which was in place before
// the level was built. Reordering the fields changes which pointers still have a live target
// during teardown.
class CoverZoneTest : public ::testing::Test
{
protected:
    // The call log is static and keeps entries from earlier tests. DebugDrawingColours expects it
    // to be empty, so it is cleared before the body runs.
    CoverZoneTest() { CallLog::Clear(); }
    ~CoverZoneTest() override
    {
        // The switch is static too. Resetting it here rather than at the end of the drawing test
        // also covers an ASSERT that leaves the body early.
        Application::s_coverDebug = false;
    }

    // An enemy of the player (faction 2) unless another faction is given.
    Character* AddCharacter(const std::string& name, const vector3df& position = kCentre, std::int32_t faction = 2)
    {
        // The vector holds unique_ptrs, so a pointer returned earlier stays good when a later call
        // makes the vector grow.
        characters.push_back(gametest::MakeCharacter(name, faction));
        characters.back()->m_position = position;
        return characters.back().get();
    }
    void Script(std::initializer_list<std::int32_t> draws)
    {
        // The old draws are destroyed before the new ones are constructed. A plain assignment
        // would build the new object first, and for a moment two would exist.
        scripted.reset();
        scripted = std::make_unique<gametest::ScriptedDraws>(draws);
    }
    static std::vector<std::string> Occupants(const CoverZone& zone)
    {
        // An empty slot becomes "-", so one comparison checks the order, the gaps and the number
        // of slots together.
        std::vector<std::string> names;
        for (Character* c : zone.m_slots)
            names.push_back(c ? c->GetName() : "-");
        return names;
    }
    // A distance has no sign, so a point beside the line or before its start could give the same
    // number. Callers that need the point to be on the line must check more than this.
    static float Along(const CoverZone& zone, const vector3df& point)
    {
        return (point - zone.m_lineStart).getLength();
    }

    gametest::LogFilterScope filters{true, 0};
    gametest::CoverLevel level;
    std::vector<std::unique_ptr<Character>> characters;
    std::unique_ptr<gametest::ScriptedDraws> scripted;
};

// Slot count from the line's length, and where the slots lie, on a turned zone.
TEST_F(CoverZoneTest, SlotsAreSpacedAlongTheLine)
{
    struct Case
    {
        float length;
        std::int32_t slots;
        std::int32_t stance;
        std::vector<float> along;
    };
    // A slot takes 125 units, rounded down but with at least one slot: 249 still gives one and 250
    // gives two. With several slots the outer two lie 25 units inside the ends and the others at
    // the middle of their share, so for 375 units slot 1 is at 1.5 * 125 = 187.5. A lone slot sits
    // halfway along.
    const Case cases[] = {
        {100.0f, 1, CoverZone::kStanceMiddle, {50.0f}},
        {249.0f, 1, 0, {124.5f}},
        {250.0f, 2, 0, {25.0f, 225.0f}},
        {375.0f, 3, 0, {25.0f, 187.5f, 350.0f}},
        {1000.0f, 8, 0, {25.0f, 187.5f, 312.5f, 437.5f, 562.5f, 687.5f, 812.5f, 975.0f}},
    };
    // A yaw that is no multiple of a right angle makes both x and z of the ends depend on sine and
    // cosine, so swapped axes or a wrong sign would show.
    const float yaw = 0.7f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CoverZone* zone = level.AddZone({}, kCentre, c.length, yaw);
        ASSERT_EQ(zone->m_slotCount, c.slots);
        EXPECT_EQ(zone->m_singleSlotStance, c.stance);
        ASSERT_EQ(zone->m_slots.size(), static_cast<std::size_t>(c.slots));
        const float half = c.length / 2.0f;
        ExpectNear(zone->m_lineStart, {500.0f - half * std::cos(yaw), 50.0f, 500.0f - half * std::sin(yaw)}, 1e-2f);
        ExpectNear(zone->m_lineEnd, {500.0f + half * std::cos(yaw), 50.0f, 500.0f + half * std::sin(yaw)}, 1e-2f);
        for (std::int32_t i = 0; i < c.slots; ++i) {
            const vector3df at = zone->GetSlotPosition(i);
            EXPECT_NEAR(Along(*zone, at), c.along[static_cast<std::size_t>(i)], 1e-2f) << i;
            // The distances to both ends add up to the length only for a point on the line between
            // them, which the distance from the start alone does not prove.
            EXPECT_NEAR(Along(*zone, at) + (zone->m_lineEnd - at).getLength(), c.length, 1e-2f) << i;
        }
    }
    EXPECT_EQ(level.world.m_coverZoneCount, 5);

    // A single slot's stance moves it to either end; stance 2 also moves the
    // first slot of a longer line to end B.
    CoverZone* small = level.zones.front().get();
    small->m_singleSlotStance = 1;
    EXPECT_NEAR(Along(*small, small->GetSlotPosition(0)), 25.0f, 1e-3f);
    small->m_singleSlotStance = 2;
    EXPECT_NEAR(Along(*small, small->GetSlotPosition(0)), 75.0f, 1e-3f);
    // Index 3 is the 375-unit zone of the table, so these lines depend on the order of the cases
    // above.
    CoverZone* three = level.zones[3].get();
    three->m_singleSlotStance = 2;
    EXPECT_NEAR(Along(*three, three->GetSlotPosition(0)), 350.0f, 1e-2f);
    // The next slot of a full zone stays at the line's end.
    three->m_occupiedCount = 3;
    // With three of three slots counted, the next index would be 3, one past the last. The answer
    // is held at slot 2, which lies at 375 - 25 = 350.
    EXPECT_NEAR(Along(*three, three->GetNextSlotPosition()), 350.0f, 1e-2f);
}

// 100000 / 125 asks for 800 slots, and kMaxSlots limits the vector to 64. The last slot still has
// to lie 25 units before the end of the line, so the cap must not cut the line short.
TEST_F(CoverZoneTest, SlotCountFromHugeScalesIsCapped)
{
    // The capture has to exist before the zone is added, because the message is written while the
    // zone is being set up.
    gametest::ConsoleCapture console;
    CoverZone* zone = level.AddZone({}, kCentre, 100000.0f);
    EXPECT_EQ(zone->m_slotCount, CoverZone::kMaxSlots);
    EXPECT_EQ(zone->m_slots.size(), static_cast<std::size_t>(CoverZone::kMaxSlots));
    // Loading and initialising log their own lines around it.
    const std::string text = console.Take();
    // The line breaks at both ends of the searched text make sure that the message stands as a
    // whole line of its own.
    EXPECT_NE(text.find("\nCover zone Cover: 800 slots exceed the limit, 64 are used\n"), std::string::npos) << text;
    EXPECT_NEAR(Along(*zone, zone->GetSlotPosition(CoverZone::kMaxSlots - 1)), 99975.0f, 0.5f);
}

// Corners by the yaw mapping with their stored heights, and the quad test on
// x and z with the edges inside.
TEST_F(CoverZoneTest, FloorQuadFollowsTheYawAndHoldsItsEdges)
{
    const float pi = 3.14159265f;
    // At a quarter turn the 200-unit line runs along z, from 400 to 600, and the depth of the quad
    // runs along x, from 450 to 550. Two corners keep the centre's height of 50 while the others
    // have 0 and 100, which then set the height range of the bounding box.
    CoverZone* zone = level.AddZone({}, kCentre, 200.0f, pi / 2.0f);
    ExpectNear(zone->m_quad[0], {450.0f, 50.0f, 400.0f}, 1e-3f);
    ExpectNear(zone->m_quad[1], {450.0f, 50.0f, 600.0f}, 1e-3f);
    ExpectNear(zone->m_quad[2], {550.0f, 0.0f, 400.0f}, 1e-3f);
    ExpectNear(zone->m_quad[3], {550.0f, 100.0f, 600.0f}, 1e-3f);
    ExpectNear(zone->m_boundingBox.MinEdge, {450.0f, 0.0f, 400.0f}, 1e-3f);
    ExpectNear(zone->m_boundingBox.MaxEdge, {550.0f, 100.0f, 600.0f}, 1e-3f);

    struct Case
    {
        float x, z;
        bool inside;
    };
    const Case cases[] = {
        {500, 500, true},  {450, 500, true},  {550, 600, true},  {500, 400, true},
        {449, 500, false}, {551, 500, false}, {500, 601, false}, {500, 399, false},
    };
    // The point is 1000 units up, far above the box's top at 100, so a test that took height into
    // account would fail the first four cases.
    for (const Case& c : cases)
        EXPECT_EQ(zone->ContainsPoint({c.x, 1000.0f, c.z}), c.inside) << c.x << " " << c.z;
    Character* inside = AddCharacter("Inside", {520, 0, 550});
    EXPECT_TRUE(zone->ContainsObject(inside));
    // A null object is answered with false, so callers may ask without checking first.
    EXPECT_FALSE(zone->ContainsObject(nullptr));
}

// The side tests with walls placed at each end, and the cover positions
// projected onto the navigation floor.
TEST_F(CoverZoneTest, SideTestsAndCoverPositions)
{
    struct Wall
    {
        vector3df centre;
        float half;
    };
    struct Case
    {
        const char* name;
        std::int32_t kind;
        vector3df centre;
        std::vector<Wall> walls;
        std::uint32_t flags;
        // Bit i: position i exists.
        std::uint32_t positions;
    };
    // The 375-unit line runs from A (312.5, 50, 500) to B (687.5, 50, 500);
    // the zone looks along +z.
    const Case cases[] = {
        {"open", 1, kCentre, {}, 30, 0x1f},
        {"end B blocked", 1, kCentre, {{{737.5f, 50, 500}, 20}}, 24, 0x1c},
        {"end B low wall", 1, kCentre, {{{787.5f, 0, 600}, 60}}, 28, 0x1f},
        {"end A high wall", 1, kCentre, {{{212.5f, 100, 600}, 80}}, 6, 0x13},
        {"kind 2", 2, kCentre, {}, 0, 0x10},
        {"kind 3", 3, kCentre, {}, 30, 0x3f},
        // End B's far position falls on the raised step, the one behind the
        // zone off the mesh.
        {"near the step", 1, {850, 50, 200}, {}, 30, 0x0e},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A level of its own keeps the walls of one case from blocking the sides of the next.
        gametest::CoverLevel here;
        for (const Wall& wall : c.walls)
            here.AddWall(wall.centre, wall.half);
        CoverZoneFields fields;
        fields.kind = c.kind;
        // The zone near the step is the one case away from kCentre, and it gets a 100-unit line
        // instead of 375.
        CoverZone* zone = here.AddZone(fields, c.centre, c.centre.X == kCentre.X ? 375.0f : 100.0f);
        EXPECT_EQ(zone->m_sideFlags, c.flags);
        std::uint32_t positions = 0;
        for (int i = 0; i < CoverZone::kPositionCount; ++i)
            if (!(zone->m_positions[i] == CoverZone::k_invalidPosition))
                positions |= 1u << i;
        EXPECT_EQ(positions, c.positions);
    }

    CoverZoneFields kind3;
    kind3.kind = 3;
    CoverZone* zone = level.AddZone(kind3, kCentre, 375.0f);
    // The ends are at x 312.5 and 687.5. The far positions lie 225 units beyond them (687.5 + 225
    // = 912.5) and the near ones 75 (762.5). Behind the zone the distances are 225 and 100, giving
    // z 275 and 400. Their y is 0, the floor's height, not the zone's 50.
    ExpectNear(zone->m_positions[0], {912.5f, 0, 500});
    ExpectNear(zone->m_positions[1], {762.5f, 0, 500});
    ExpectNear(zone->m_positions[2], {87.5f, 0, 500});
    ExpectNear(zone->m_positions[3], {237.5f, 0, 500});
    ExpectNear(zone->m_positions[4], {500, 0, 275});
    ExpectNear(zone->m_positions[5], {500, 0, 400});
    EXPECT_TRUE(zone->IsSideOpen(true));
    EXPECT_TRUE(zone->IsSideOpenAtStart(false));
    // The argument is the length of the returned vector, not a distance along the line from some
    // point.
    ExpectNear(zone->GetLineDirectionToStart(10.0f), {-10, 0, 0});
    ExpectNear(zone->GetLineDirectionToEnd(10.0f), {10, 0, 0});
}

TEST_F(CoverZoneTest, OccupyingAndLeavingSlots)
{
    // 250 units give exactly two slots, so the third character meets a full zone.
    CoverZone* zone = level.AddZone({}, kCentre, 250.0f);
    Character* a = AddCharacter("A");
    Character* b = AddCharacter("B");
    Character* c = AddCharacter("C");
    EXPECT_TRUE(zone->CanOccupy(a));
    EXPECT_TRUE(zone->TryOccupy(a));
    EXPECT_TRUE(zone->TryOccupy(b));
    EXPECT_EQ(Occupants(*zone), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(zone->CanOccupy(c));
    EXPECT_FALSE(zone->TryOccupy(c));
    EXPECT_TRUE(zone->IsFirstSlot(a));
    EXPECT_TRUE(zone->IsLastSlot(b));
    // A character without a slot is neither first nor last; the answer is false rather than an
    // error.
    EXPECT_FALSE(zone->IsLastSlot(c));

    // An inactive occupant loses its slot to the next one who tries.
    a->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_TRUE(zone->TryOccupy(c));
    EXPECT_EQ(Occupants(*zone), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(zone->m_occupiedCount, 2);
    // A character already registered in the zone is accepted as it is.
    a->coverZone = zone;
    EXPECT_TRUE(zone->TryOccupy(a));
    EXPECT_EQ(zone->m_occupiedCount, 2);

    // These fields are set by hand because TryOccupy is not what is under test here;
    // RemoveOccupant has to reset them along with the slot.
    b->m_inCover = 1;
    b->coverSlot = 1;
    zone->RemoveOccupant(b);
    EXPECT_EQ(b->m_inCover, 0);
    EXPECT_EQ(b->coverSlot, -1);
    EXPECT_EQ(Occupants(*zone), (std::vector<std::string>{"C", "-"}));
    EXPECT_EQ(zone->m_occupiedCount, 1);
    zone->RemoveOccupant(b); // no longer in a slot: nothing more
    zone->RemoveOccupant(nullptr);
    EXPECT_EQ(zone->m_occupiedCount, 1);
    // The next slot is found from the count: with one occupant it is slot 1, which is also the one
    // that B just left.
    ExpectNear(zone->GetNextSlotPosition(), zone->GetSlotPosition(1));

    // Unlinking an occupant (it leaves the level) frees its slot.
    zone->UnlinkObject(c);
    // The count must drop here as well, or a character that left the level would hold its place
    // for good.
    EXPECT_EQ(zone->m_occupiedCount, 0);
    EXPECT_FALSE(zone->IsFirstSlot(c));
}

// Kind 3: the first slot is exclusive, and at most two take cover there.
TEST_F(CoverZoneTest, KindThreeGuardsItsFirstSlot)
{
    CoverZoneFields fields;
    fields.kind = 3;
    CoverZone* zone = level.AddZone(fields, kCentre, 375.0f);
    Character* a = AddCharacter("A");
    Character* b = AddCharacter("B");
    Character* c = AddCharacter("C");
    EXPECT_TRUE(zone->TryOccupy(a));
    // CanOccupy and TryOccupy differ here: the count of one is below the limit of two, but
    // newcomers enter through slot 0, which A still holds. A true answer from CanOccupy is
    // therefore no promise of a slot.
    EXPECT_TRUE(zone->CanOccupy(b));
    EXPECT_FALSE(zone->TryOccupy(b)); // slots 1 and 2 are free
    // Side 0 sends the occupant to the last slot, which clears the entrance for B.
    a->m_coverSide = 0;
    zone->ShuffleOccupant(a);
    EXPECT_EQ(Occupants(*zone), (std::vector<std::string>{"-", "-", "A"}));
    EXPECT_TRUE(zone->TryOccupy(b));
    EXPECT_FALSE(zone->CanOccupy(c)); // two of three
    EXPECT_FALSE(zone->TryOccupy(c));
}

// A zone that needs enabling follows object events 1 and 0, each consumed.
TEST_F(CoverZoneTest, EnablingFollowsObjectEvents)
{
    CoverZoneFields fields;
    fields.needsEnabling = 1;
    CoverZone* zone = level.AddZone(fields, kCentre, 250.0f);
    Character* a = AddCharacter("A");
    EXPECT_FALSE(zone->CanOccupy(a));
    // An update without an event must leave the zone closed.
    zone->Update(16);
    EXPECT_FALSE(zone->CanOccupy(a));
    zone->m_eventBits = 0x3; // both events: 1 first, 0 on the next update
    zone->Update(16);
    EXPECT_TRUE(zone->CanOccupy(a));
    // One update handles one event. From 0x3 it takes bit 1, opens the zone and leaves 0x1; the
    // next takes bit 0 and closes it again.
    EXPECT_EQ(zone->m_eventBits, 0x1u);
    zone->Update(16);
    EXPECT_FALSE(zone->CanOccupy(a));
    EXPECT_EQ(zone->m_eventBits, 0u);
    zone->m_eventBits = 0x2;
    zone->Update(16);
    // The second update has no event left to read, so the zone has to remember that it was opened.
    zone->Update(16);
    EXPECT_TRUE(zone->CanOccupy(a));
}

TEST_F(CoverZoneTest, StanceTestsAtTheEndsOfKindThree)
{
    CoverZoneFields fields;
    fields.kind = 3;
    CoverZone* zone = level.AddZone(fields, kCentre, 375.0f);
    Character* first = AddCharacter("First");
    Character* middle = AddCharacter("Middle");
    Character* last = AddCharacter("Last");
    // Filling the slots by hand puts three characters into a kind 3 zone, which TryOccupy would
    // stop at two.
    zone->m_slots = {first, middle, last};
    zone->m_occupiedCount = 3;
    // End A open only standing, end B only crouching.
    zone->m_sideFlags = CoverZone::kSideStartStanding | CoverZone::kSideEndCrouched;
    // The first slot is judged by the flags of the line's start and the last by those of its end.
    // Both characters begin in the stance their end does not allow, so both should change and can.
    first->crouched = true;
    last->crouched = false;
    EXPECT_TRUE(zone->ShouldChangeStance(first));
    EXPECT_TRUE(zone->CanChangeStance(first));
    EXPECT_TRUE(zone->ShouldChangeStance(last));
    EXPECT_TRUE(zone->CanChangeStance(last));
    EXPECT_FALSE(zone->ShouldChangeStance(middle));
    EXPECT_FALSE(zone->CanChangeStance(middle));
    // Now each stance fits its end. Changing would lead to a stance that is closed there, so both
    // answers are false.
    first->crouched = false;
    last->crouched = true;
    EXPECT_FALSE(zone->ShouldChangeStance(first));
    EXPECT_FALSE(zone->CanChangeStance(first));
    EXPECT_FALSE(zone->ShouldChangeStance(last));
    EXPECT_FALSE(zone->CanChangeStance(last));

    // The same occupants and flags in a zone of the default kind show that these limits belong to
    // kind 3: nobody is urged to change, and the middle one may.
    CoverZone* plain = level.AddZone({}, kCentre, 375.0f);
    plain->m_slots = {first, middle, last};
    plain->m_sideFlags = zone->m_sideFlags;
    first->crouched = true;
    EXPECT_FALSE(plain->ShouldChangeStance(first));
    EXPECT_TRUE(plain->CanChangeStance(middle));
}

TEST_F(CoverZoneTest, OccupantPositions)
{
    CoverZone* zone = level.AddZone({}, kCentre, 375.0f);
    Character* a = AddCharacter("A");
    Character* stranger = AddCharacter("Stranger");
    ASSERT_TRUE(zone->TryOccupy(a));
    ASSERT_TRUE(zone->TryOccupy(AddCharacter("B")));
    // Three sources are tried in order: the character's coverSlot, then its preferred position,
    // then the slot it holds in the zone. Each step below removes one source to uncover the next.
    // A stranger to the zone gets the zone's centre.
    a->coverSlot = 0;
    a->m_preferredCoverPosition = 2;
    ExpectNear(zone->GetOccupantPosition(a), zone->GetSlotPosition(0));
    a->coverSlot = -1;
    ExpectNear(zone->GetOccupantPosition(a), zone->m_positions[2]);
    a->m_preferredCoverPosition = -1;
    ExpectNear(zone->GetOccupantPosition(a), zone->GetSlotPosition(0));
    ExpectNear(zone->GetOccupantPosition(stranger), kCentre);
    ExpectNear(zone->GetNextSlotPosition(), zone->GetSlotPosition(2));

    CoverZone* single = level.AddZone({}, kCentre, 100.0f);
    // With a single slot there is nothing to look up, so even a stranger gets that slot's
    // position.
    ExpectNear(single->GetOccupantPosition(stranger), single->GetSlotPosition(0));
}

TEST_F(CoverZoneTest, ShufflingOccupants)
{
    // One slot: the stance turns to one of the two others; stance 4 stays.
    CoverZone* single = level.AddZone({}, kCentre, 125.0f);
    Character* a = AddCharacter("A");
    // From stance 0 a draw of 0 gives stance 1, from there 1 gives 0, and from 0 a draw of 1 gives
    // 2. The character holds no slot in this zone, and the stance turns all the same.
    Script({0, 1, 1});
    single->ShuffleOccupant(a);
    EXPECT_EQ(single->m_singleSlotStance, 1);
    single->ShuffleOccupant(a);
    EXPECT_EQ(single->m_singleSlotStance, 0);
    single->ShuffleOccupant(a);
    EXPECT_EQ(single->m_singleSlotStance, 2);
    CoverZone* tiny = level.AddZone({}, kCentre, 50.0f);
    tiny->ShuffleOccupant(a);
    EXPECT_EQ(tiny->m_singleSlotStance, CoverZone::kStanceMiddle);

    struct Case
    {
        std::int32_t kind;
        float length;
        std::int32_t from;
        std::int32_t side;
        std::vector<std::int32_t> draws;
        std::int32_t to;
    };
    // Side 0 goes to the last slot, side 1 to the first, and an unknown side such as 5 to the
    // first, all without a draw. Side 2 is random: in a five-slot zone a 1 sends slot 4 to the
    // middle, while a 0 asks for a second draw between first and last. Starting from the middle
    // needs just one draw, and so does kind 3, which chooses between the ends.
    const Case cases[] = {
        {1, 250, 0, 0, {}, 1},        {1, 250, 1, 1, {}, 0},           {1, 250, 0, 2, {1}, 0},
        {1, 250, 0, 2, {0}, 1},       {1, 625, 2, 0, {}, 4},           {1, 625, 4, 2, {1}, 2},
        {1, 625, 4, 2, {0, 1}, 4},    {1, 625, 4, 2, {0, 0}, 0},       {1, 625, 2, 2, {1}, 4},
        {3, 625, 0, 2, {1}, 4},       {3, 625, 0, 2, {0}, 0},          {1, 625, 3, 5, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.length << " from " << c.from << " side " << c.side);
        CoverZoneFields fields;
        fields.kind = c.kind;
        CoverZone* zone = level.AddZone(fields, kCentre, c.length);
        Character* mover = AddCharacter("Mover");
        Character* other = AddCharacter("Other");
        zone->m_slots[static_cast<std::size_t>(c.from)] = mover;
        // Whoever holds the target slot trades places with the mover.
        const std::int32_t otherSlot = c.from == c.to ? -1 : c.to;
        if (otherSlot >= 0)
            zone->m_slots[static_cast<std::size_t>(otherSlot)] = other;
        zone->m_occupiedCount = otherSlot >= 0 ? 2 : 1;
        mover->m_coverSide = c.side;
        scripted->Set(c.draws);
        zone->ShuffleOccupant(mover);
        EXPECT_EQ(zone->FindSlot(mover), c.to);
        EXPECT_EQ(zone->FindSlot(other), otherSlot >= 0 ? c.from : -1);
        // A swap or a move must not change how many occupants are counted.
        EXPECT_EQ(zone->m_occupiedCount, otherSlot >= 0 ? 2 : 1);
        EXPECT_EQ(mover->GetLinkedObject(), zone);
        // A leftover draw would mean that the shuffle asked for fewer random numbers than the case
        // describes.
        EXPECT_EQ(scripted->Remaining(), 0u);
    }

    // A character in no slot stays out.
    CoverZone* zone = level.AddZone({}, kCentre, 375.0f);
    zone->ShuffleOccupant(a);
    EXPECT_EQ(zone->m_occupiedCount, 0);
    // The link is set when a character is placed in a slot; the two single-slot shuffles above did
    // not set it either.
    EXPECT_EQ(a->GetLinkedObject(), nullptr);
}

TEST_F(CoverZoneTest, ChoosingCoverPositions)
{
    CoverZoneFields kind1;
    CoverZoneFields kind2;
    kind2.kind = 2;
    CoverZoneFields kind3;
    kind3.kind = 3;
    CoverZone* ordinary = level.AddZone(kind1, kCentre, 375.0f);
    CoverZone* noChoice = level.AddZone(kind2, kCentre, 375.0f);
    CoverZone* twoEnded = level.AddZone(kind3, kCentre, 375.0f);

    // Too near, or a zone of kind 2 at any distance.
    Character* near = AddCharacter("Near", {500, 50, 700});
    for (CoverZone* zone : {ordinary, noChoice, twoEnded})
        zone->m_slots[0] = near;
    // 200 units are too near for the ordinary zone but enough for kind 3, which has near positions
    // to offer; at 140 units kind 3 gives up as well.
    EXPECT_EQ(ordinary->ChooseCoverPosition(near), -1);
    EXPECT_EQ(noChoice->ChooseCoverPosition(near), -1);
    near->m_position = {500, 50, 2000};
    EXPECT_EQ(noChoice->ChooseCoverPosition(near), -1);
    near->m_position = {500, 50, 640}; // 140 units
    EXPECT_EQ(twoEnded->ChooseCoverPosition(near), -1);

    // A kind 3 zone at 200 units makes a near choice: 1, 3 or 5 only.
    GameRandom::Seed(7);
    for (const vector3df& at : {vector3df(500, 50, 700), vector3df(500, 50, 300), vector3df(700, 50, 500),
                                vector3df(300, 50, 500), vector3df(640, 50, 640)}) {
        for (int slot : {0, 1, 2}) {
            // The slots are rebuilt for each start because ChooseCoverPosition can itself move an
            // occupant, as the path case further down shows.
            std::fill(twoEnded->m_slots.begin(), twoEnded->m_slots.end(), nullptr);
            twoEnded->m_slots[static_cast<std::size_t>(slot)] = near;
            twoEnded->m_occupiedCount = 2;
            near->m_position = at;
            for (int draw = 0; draw < 8; ++draw) {
                const std::int32_t chosen = twoEnded->ChooseCoverPosition(near);
                EXPECT_TRUE(chosen == 1 || chosen == 3 || chosen == 5) << chosen << " slot " << slot;
            }
        }
    }

    // Far choices: a character in slot 0 facing a target in front of the
    // zone takes end B's positions; an ally always the first of the pair.
    Character* far = AddCharacter("Far", {500, 0, 1500});
    std::fill(twoEnded->m_slots.begin(), twoEnded->m_slots.end(), nullptr);
    twoEnded->m_slots[0] = far;
    twoEnded->m_occupiedCount = 1;
    // Draw 1 gives the far position and draw 0 the near one beyond end B.
    Script({1});
    EXPECT_EQ(twoEnded->ChooseCoverPosition(far), 0);
    Script({0});
    EXPECT_EQ(twoEnded->ChooseCoverPosition(far), 1);
    Character* ally = AddCharacter("Ally", {500, 0, 1500}, 1);
    twoEnded->m_slots[0] = ally;
    Script({1});
    EXPECT_EQ(twoEnded->ChooseCoverPosition(ally), 1);
    // The draw is still there: the ally's answer was settled without asking for one.
    EXPECT_EQ(scripted->Remaining(), 1u);
    ordinary->m_slots[0] = far;
    ordinary->m_occupiedCount = 1;
    EXPECT_EQ(ordinary->ChooseCoverPosition(far), 0); // 1 is not a far position

    // The path's second-to-last point is the target: a target to the side of
    // end A moves the lone occupant of slot 0 to the last slot, which leans
    // out at end A.
    far->m_path = {{0, 0, 0}, {-1000, 0, 400}, {500, 0, 1500}};
    Script({0});
    EXPECT_EQ(ordinary->ChooseCoverPosition(far), 2);
    EXPECT_EQ(Occupants(*ordinary), (std::vector<std::string>{"-", "-", "Far"}));

    // A target behind the zone: the behind order, of which only 4 exists here.
    far->m_path = {{500, 0, -1000}, {500, 0, -1000}};
    EXPECT_EQ(ordinary->ChooseCoverPosition(far), 4);
    // A character in no slot of a zone of several gets nothing.
    Character* outside = AddCharacter("Outside", {500, 0, 1500});
    EXPECT_EQ(ordinary->ChooseCoverPosition(outside), -1);
}

TEST_F(CoverZoneTest, DebugDrawingColours)
{
    CoverZoneFields faction1;
    faction1.factionMask = 1;
    CoverZoneFields flagged;
    flagged.flaggedCharactersOnly = 1;
    // The three zones differ in one respect each: a faction mask, the flagged-only field, and a
    // cleared enabled flag. The index into the colour tables below is the index here.
    CoverZone* zones[] = {level.AddZone(faction1, kCentre, 375.0f), level.AddZone(flagged, kCentre, 375.0f),
                          level.AddZone({}, kCentre, 375.0f)};
    zones[2]->m_flags &= ~GameObject::kFlagEnabled;
    ASSERT_TRUE(zones[1]->TryOccupy(AddCharacter("A")));

    zones[0]->Update(16);
    EXPECT_TRUE(CallLog::Calls().empty()); // the flag is off

    Application::s_coverDebug = true;
    const std::uint32_t edgeColours[] = {0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00};
    const std::uint32_t boxColours[] = {0xFF0000FF, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CustomSceneManager& scene = level.rooms.scene;
        // Shapes pile up in the scene, so they are cleared to count one zone's drawing at a time.
        scene.m_debugShapes.clear();
        zones[i]->Update(16);
        const std::vector<gametest::DebugLine> lines = gametest::DebugLines(scene);
        auto count = [&](std::uint32_t colour) {
            return std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.colour == colour; });
        };
        EXPECT_EQ(count(edgeColours[i]), 8);
        EXPECT_EQ(count(0xFF00FFFF), 3);
        // The disabled zone draws one extra blue line. Its box is blue too, but that is a shape of
        // another kind and not among the lines counted here.
        EXPECT_EQ(count(0xFF0000FF), i == 2 ? 1 : 0);
        ASSERT_FALSE(scene.m_debugShapes.empty());
        // The box is looked up as the last shape, so it has to be drawn after the lines. It is
        // green for zones[1], the one holding a character.
        EXPECT_EQ(scene.m_debugShapes.back().kind, 0u);
        EXPECT_EQ(scene.m_debugShapes.back().colour, boxColours[i]);
    }
}

} // namespace
