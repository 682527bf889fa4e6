/*
 * Exercises trees of groups that hold segment ids: linking and unlinking, distance culling,
 * bounds, sorting and the choice of a level of detail. The groups carry ids, while segment boxes,
 * corners and sort keys live in the batch mesh, so tests of bounds and order fill a mesh first and
 * pass its batch in. Parents and children refer to each other by plain pointers, which linking,
 * replacing and destroying must keep in step. The level tests also depend on global state, namely
 * the application's profile and the scene manager instance.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "level/BatchMeshFill.h"
#include "level/CustomSceneManager.h"
#include "render/BatchSegmentGroup.h"
#include "render/BatchSegmentGroupLOD.h"
#include "render/CustomColladaFactory.h"
#include "render/ManualBatchSceneNode.h"
#include "support/ApplicationFixture.h"
#include "support/LevelSceneFixture.h"

using zanith::core::aabbox3df;
using zanith::core::vector3df;

namespace {

using Ids = std::vector<std::uint32_t>;

// Copies the ids in their stored order, so comparisons check order as well as content. For a
// level-of-detail group this gives the segments of its current level.
Ids SegmentsOf(const BatchSegmentGroup& group) { return Ids(group.SegmentsBegin(), group.SegmentsEnd()); }

// A chain root > middle > leaf that lists, as compiling leaves it, every
// segment of its subtree in each ancestor.
struct Chain
{
    // Fills the lists without linking the groups; each test makes the links itself and watches the
    // ids move.
    Chain()
    {
        for (std::uint32_t id : {1u, 2u, 3u, 4u})
            root.AddSegment(id);
        for (std::uint32_t id : {2u, 3u, 4u})
            middle.AddSegment(id);
        leaf.AddSegment(3);
    }
    // Members are destroyed in reverse order, so root goes first and a parent is gone before its
    // child.
    BatchSegmentGroup leaf, middle, root;
};

} // namespace

TEST(BatchSegmentGroup, LinkingMovesSegmentsToTheLowestGroup)
{
    Chain c;
    // Linking takes 2, 3 and 4, which middle lists too, out of root.
    c.root.AddChild(&c.middle);
    EXPECT_EQ(SegmentsOf(c.root), Ids{1});
    // The 3 is a slot number, not segment 3. Slots 0 to 2 do not exist yet and are filled with
    // null, so code that walks the children must expect gaps.
    c.middle.SetChild(&c.leaf, 3);
    EXPECT_EQ(SegmentsOf(c.middle), (Ids{2, 4})) << "the others keep their order";
    EXPECT_EQ(SegmentsOf(c.root), Ids{1});
    EXPECT_EQ(std::vector<BatchSegmentGroup*>(c.middle.ChildrenBegin(), c.middle.ChildrenEnd()),
              (std::vector<BatchSegmentGroup*>{nullptr, nullptr, nullptr, &c.leaf}));
    EXPECT_EQ(c.leaf.GetParent(), &c.middle);
    EXPECT_EQ(c.middle.GetChild(3), &c.leaf);
    EXPECT_EQ(c.middle.GetChild(4), nullptr);
}

// An overwritten child leaves its parent, so removing its segments later
// does not reach the group it was taken from; a deleted group leaves no
// pointer to itself behind.
TEST(BatchSegmentGroup, UnlinkedAndDeletedGroupsLeaveNoStalePointers)
{
    BatchSegmentGroup parent;
    parent.AddSegment(9);
    BatchSegmentGroup first;
    parent.SetChild(&first, 0);
    BatchSegmentGroup second;
    // Replacing the child in slot 0 must also clear the parent pointer of the old one. Otherwise
    // the removal below would climb to parent and take its segment 9 away.
    parent.SetChild(&second, 0);
    EXPECT_EQ(first.GetParent(), nullptr);
    first.RemoveSegments({9});
    EXPECT_EQ(SegmentsOf(parent), Ids{9});

    auto linked = std::make_unique<BatchSegmentGroup>();
    BatchSegmentGroup grandchild;
    linked->AddChild(&grandchild);
    parent.AddChild(linked.get());
    // The group is destroyed while linked both ways: its parent holds it in slot 1 and it holds
    // grandchild. Both pointers must be cleared, and slot 1 stays as a null entry.
    linked.reset();
    EXPECT_EQ(parent.GetChild(1), nullptr);
    EXPECT_EQ(grandchild.GetParent(), nullptr);
    // There is no value to compare here: the call has to get past the null slot and past segment
    // 9, which this unfilled batch does not have.
    parent.ComputeBounds(*std::make_unique<ManualBatchSceneNode>(-1, nullptr, nullptr));
}

TEST(BatchSegmentGroup, DistanceCullingNormalInvertedAndOff)
{
    BatchSegmentGroup group;
    // The box is centred on the origin, so an eye at x = 10 is at squared distance 100, exactly
    // the limit in the table. Measured from the box face it would be 81.
    group.SetBox(aabbox3df(-1, -1, -1, 1, 1, 1));
    const struct
    {
        // A negative value switches distance culling off in both modes. Otherwise normal culling
        // drops what is beyond the limit, 121 > 100, and inverted culling what is nearer, 81 <
        // 100.
        float cullSq;
        bool inverted;
        float eyeX;
        bool culled;
    } cases[] = {
        {-1.0f, false, 1.0e6f, false}, {-1.0f, true, 0.0f, false},
        {100.0f, false, 10.0f, false}, {100.0f, true, 10.0f, false}, // equality is never culled
        {100.0f, false, 11.0f, true},  {100.0f, true, 11.0f, false},
        {100.0f, false, 9.0f, false},  {100.0f, true, 9.0f, true},
    };
    for (const auto& c : cases) {
        group.SetCullDistanceSq(c.cullSq);
        group.SetInvertCulling(c.inverted);
        EXPECT_EQ(group.IsCulledByDistance(vector3df(c.eyeX, 0, 0)), c.culled)
            << c.cullSq << " " << c.inverted << " " << c.eyeX;
    }
}

// Bounds from the batch mesh's segment boxes: corners in the batch's order,
// children merged after their own bounds, a group without segments starting
// from its box, a level-of-detail group covering only its current level.
TEST(BatchSegmentGroup, BoundsAndCornersFromSegmentBoxes)
{
    ManualBatchSceneNode batch(-1, nullptr, nullptr);
    const aabbox3df boxes[] = {aabbox3df(0, 0, 0, 1, 2, 3), aabbox3df(-4, 1, 1, -2, 5, 2), aabbox3df(10, 10, 10, 11, 11, 11)};
    // Segment n gets boxes[n], so the ids added below also name the expected boxes.
    gametest::FillBatchMesh(*batch.GetBatchMesh(), {{0, 0, &boxes[0]}, {1, 0, &boxes[1]}, {2, 0, &boxes[2]}});

    BatchSegmentGroup root;
    BatchSegmentGroup child;
    child.AddSegment(1);
    root.AddSegment(0);
    root.AddChild(&child);
    BatchSegmentGroup empty;
    root.AddChild(&empty);
    BatchSegmentGroupLOD lod;
    BatchSegmentGroup fine, coarse;
    fine.AddSegment(2);
    coarse.AddSegment(0);
    lod.SetChild(&fine, 0);
    lod.SetChild(&coarse, 1);
    // Makes coarse, with segment 0, the current level. If fine counted as well, segment 2 would
    // stretch the root's box to 11 on each axis.
    lod.SetLevel(1);
    root.AddChild(&lod);
    root.ComputeBounds(batch);

    EXPECT_EQ(child.GetBox(), boxes[1]);
    EXPECT_EQ(lod.GetBox(), boxes[0]) << "only the current level";
    EXPECT_TRUE(empty.GetBox().isEmpty());
    // The union of segment 0 and the child: the minimum takes x from the child and y and z from
    // segment 0, the maximum takes y from the child and the rest from segment 0. The empty group
    // must not widen it.
    EXPECT_EQ(root.GetBox(), aabbox3df(-4, 0, 0, 1, 5, 3));
    const auto& corners = root.GetCorners();
    // The bits of a corner's index choose its sides: bit 2 the maximum x, bit 1 the maximum z, bit
    // 0 the maximum y. Corner 5 is binary 101, so it has maximum x and y with minimum z.
    const float expected[8][3] = {{-4, 0, 0}, {-4, 5, 0}, {-4, 0, 3}, {-4, 5, 3},
                                  {1, 0, 0},  {1, 5, 0},  {1, 0, 3},  {1, 5, 3}};
    for (int k = 0; k < 8; ++k)
        for (int a = 0; a < 3; ++a)
            EXPECT_FLOAT_EQ(corners[k][a], expected[k][a]) << k << " " << a;
    const auto& segment = batch.GetBatchMesh()->getSegment(1)->ExtraData.corners;
    EXPECT_FLOAT_EQ(segment[0][0], -4);
    EXPECT_FLOAT_EQ(segment[7][1], 5);
    EXPECT_FLOAT_EQ(segment[5][2], 1) << "corner 5: z from the minimum";
    EXPECT_EQ(batch.GetBatchMesh()->getSegment(2)->ExtraData.corners[7][0], 0.0f) << "level 0 was not current";
}

TEST(BatchSegmentGroup, SortsByKeyHighWordFirstThroughLevels)
{
    ManualBatchSceneNode batch(-1, nullptr, nullptr);
    gametest::FillBatchMesh(*batch.GetBatchMesh(), {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // Compared by high word, then low: segment 3 has 0, segment 1 has 1, and segments 2 and 0 tie
    // at 2 until their low words, 1 and 5, decide. Sorting by the low word first would give 2, 0,
    // 3, 1.
    const std::uint32_t keys[4][2] = {{5, 2}, {9, 1}, {1, 2}, {7, 0}}; // {low, high}
    for (std::uint32_t id = 0; id < 4; ++id) {
        batch.GetBatchMesh()->getSegment(id)->ExtraData.keyLow = keys[id][0];
        batch.GetBatchMesh()->getSegment(id)->ExtraData.keyHigh = keys[id][1];
    }
    BatchSegmentGroup root;
    BatchSegmentGroupLOD lod;
    BatchSegmentGroup level;
    for (std::uint32_t id : {0u, 1u, 2u, 3u})
        root.AddSegment(id);
    for (std::uint32_t id : {2u, 0u, 3u})
        level.AddSegment(id);
    lod.SetChild(&level, 0);
    // The level's segments leave the level-of-detail group, not the root.
    root.AddChild(&lod);
    root.SortSegments(batch);
    EXPECT_EQ(SegmentsOf(root), (Ids{3, 1, 2, 0}));
    EXPECT_EQ(SegmentsOf(level), (Ids{3, 2, 0})) << "levels are sorted though walks do not see them";
}

TEST(BatchSegmentGroupLOD, LevelsByDistanceTable)
{
    BatchSegmentGroup g[12];
    // The chosen level is the last one present whose threshold is reached. 300000 passes level 1's
    // 202500, but that level is missing, so level 0 stays. Reaching a threshold exactly is enough,
    // and with twelve levels the choice still ends at 9, the last table index.
    const struct
    {
        std::vector<int> levels; // -1: missing
        float distanceSq;
        std::uint32_t level;
    } cases[] = {
        {{0, -1, 2}, 500000.0f, 2}, {{0, -1, 2}, 300000.0f, 0},
        {{0, 1}, 202500.0f, 1},     {{0, 1}, 202499.0f, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1.0e12f, 9},
    };
    for (const auto& c : cases) {
        // Destroyed at the end of each case, which unlinks the shared groups in g for the next
        // one.
        BatchSegmentGroupLOD lod;
        for (std::uint32_t i = 0; i < c.levels.size(); ++i)
            lod.SetChild(c.levels[i] < 0 ? nullptr : &g[c.levels[i]], i);
        lod.SelectLevelByDistance(c.distanceSq);
        EXPECT_EQ(lod.GetLevel(), c.level) << c.distanceSq;
        // Levels do not show up as children, so a generic walk over the tree does not descend into
        // them.
        EXPECT_EQ(lod.ChildrenBegin(), lod.ChildrenEnd());
    }
    EXPECT_EQ(BatchSegmentGroupLOD::c_distancesSQ[9], 132963960.0f);

    // Without a level scene (no camera) the finest level is chosen.
    BatchSegmentGroupLOD lod;
    // Gives just the second level a segment, so the segment list reveals which level is current.
    g[1].AddSegment(4);
    lod.SetChild(&g[0], 0);
    lod.SetChild(&g[1], 1);
    lod.SetLevel(1);
    EXPECT_EQ(SegmentsOf(lod), Ids{4});
    lod.UpdateLevel(vector3df(), nullptr);
    EXPECT_EQ(lod.GetLevel(), 0u);
    EXPECT_TRUE(SegmentsOf(lod).empty());
}

TEST(BatchSegmentGroupLOD, FixedLevelFollowsTheFullDetailFlag)
{
    // The fixed choice reads a flag from the active profile, so an application has to exist.
    gametest::TestApplication app;
    BatchSegmentGroup g[3];
    // With the flag off the level is 0; with it on, the highest slot that holds a group. Null
    // slots behind that group are passed over, so {0, -1, -1} gives 0.
    const struct
    {
        bool fullDetail;
        std::vector<int> levels;
        std::uint32_t level;
    } cases[] = {
        {false, {0, 1}, 0}, {true, {0, 1}, 1}, {true, {0, -1, -1}, 0}, {true, {-1, -1, 2}, 2}, {true, {0}, 0},
    };
    for (const auto& c : cases) {
        app.m_activeProfile.SetFlag(CustomColladaFactory::kFullDetailFlag, c.fullDetail);
        BatchSegmentGroupLOD lod;
        for (std::uint32_t i = 0; i < c.levels.size(); ++i)
            lod.SetChild(c.levels[i] < 0 ? nullptr : &g[c.levels[i]], i);
        // No case has a level 7, so a correct result must come from the call below.
        lod.SetLevel(7);
        lod.ChooseFixedLevel();
        EXPECT_EQ(lod.GetLevel(), c.level);
    }
}

// The level scene's view distance picks the level: behind the camera gives
// the finest, a narrower view brings the group nearer.
TEST(BatchSegmentGroupLOD, UpdateLevelFollowsTheViewDistance)
{
    boost::intrusive_ptr<CustomSceneManager> scene = gametest::MakeSceneManager();
    // UpdateLevel finds the camera through this static pointer, which does not keep the scene
    // alive; the local intrusive_ptr does.
    CustomSceneManager::s_instance = scene.get();
    zanith::scene::ICameraSceneNode* camera = gametest::PlaceCamera(*scene, vector3df(0, 0, 0));
    BatchSegmentGroup g[2];
    const struct
    {
        float z;
        float fov;
        std::uint32_t level;
    } cases[] = {
        {500.0f, 1.0f, 1},  // 250000 from level 1's 202500
        {-500.0f, 1.0f, 0}, // behind the camera
        {500.0f, 0.5f, 0},  // scaled by 0.4 to 100000
    };
    for (const auto& c : cases) {
        camera->setFOV(c.fov);
        BatchSegmentGroupLOD lod;
        lod.SetChild(&g[0], 0);
        lod.SetChild(&g[1], 1);
        lod.SetBox(aabbox3df(-1, -1, c.z - 1, 1, 1, c.z + 1));
        // Starts from the other level, so a call that changes nothing fails.
        lod.SetLevel(c.level ? 0 : 1);
        lod.UpdateLevel(vector3df(), nullptr);
        EXPECT_EQ(lod.GetLevel(), c.level) << c.z << " " << c.fov;
    }
    // Cleared before the scene is released at the end of the scope. A pointer left behind would
    // dangle, and the test without a level scene relies on null.
    CustomSceneManager::s_instance = nullptr;
}
