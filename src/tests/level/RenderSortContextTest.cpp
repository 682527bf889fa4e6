#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/CustomSceneManager.h"
#include "level/LevelSceneDriver.h"
#include "level/RenderMaterials.h"
#include "level/RenderSortContext.h"
#include "shell/Application.h"
#include "level/BatchMeshFill.h"
#include "render/ManualBatchSceneNode.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelSceneFixture.h"
#include "zanith/scene/CCameraSceneNode.h"

namespace rendersortcontexttest {

using zanith::core::CMatrix4;
using zanith::core::vector3df;
using zanith::video::CMaterial;

// A camera at the origin looking along +z (near 1, far 1000, FOV 1) and
// transparent entries of kit nodes whose own box is a cube about a point,
// with the squared distance to the camera as their key.
class RenderSortContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        camera = dynamic_cast<zanith::scene::CCameraSceneNode*>(gametest::PlaceCamera(scene, {0, 0, 0}));
        ASSERT_NE(camera, nullptr);
        camera->setNearValue(1.0f);
        camera->setFarValue(1000.0f);
        camera->setFOV(1.0f);
        camera->updateViewAndFrustum();
    }
    void TearDown() override
    {
        Application::s_minimumScreenSize = 0.0f;
        Application::s_sortDistance = 0.0f;
    }

    TransparentRenderEntry At(const char* name, const vector3df& centre, float half, CMaterial* material)
    {
        boost::intrusive_ptr<gametest::KitMeshNode> node(new gametest::KitMeshNode(name));
        node->box = zanith::core::aabbox3df(centre - vector3df(half, half, half), centre + vector3df(half, half, half));
        nodes.push_back(node);
        TransparentRenderEntry entry;
        entry.node = node.get();
        entry.renderData = 1;
        entry.material = material;
        entry.distance = centre.getLengthSQ();
        return entry;
    }

    static std::vector<std::string> Names(const std::vector<TransparentRenderEntry>& list)
    {
        std::vector<std::string> names;
        for (const TransparentRenderEntry& entry : list)
            names.push_back(entry.node ? entry.node->getName() : "(null)");
        return names;
    }

    gametest::LevelScene level;
    CustomSceneManager& scene = *level.scene;
    zanith::scene::CCameraSceneNode* camera = nullptr;
    gametest::RenderMaterials materials{level.driver.get()};
    boost::intrusive_ptr<CMaterial> m1 = materials.Make("m1", 1, true);
    boost::intrusive_ptr<CMaterial> m2 = materials.Make("m2", 2, true);
    boost::intrusive_ptr<CMaterial> m3 = materials.Make("m3", 3, true);
    std::vector<boost::intrusive_ptr<gametest::KitMeshNode>> nodes;
};

TEST_F(RenderSortContextTest, TakesTheActiveCamerasProjection)
{
    const RenderSortContext context(&scene);
    CMatrix4 expected;
    expected.setbyproduct(camera->getProjectionMatrix(), camera->getViewMatrix());
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(context.GetViewProjection()[i], expected[i]) << i;
    EXPECT_EQ(context.GetProjectionScale(), (1000.0f - 1.0f) / (1000.0f * 1.0f));

    // Without an active camera: a zero matrix and no projected sizes.
    scene.SetActiveCamera(nullptr);
    const RenderSortContext none(&scene);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(none.GetViewProjection()[i], 0.0f) << i;
    EXPECT_EQ(none.GetProjectionScale(), 0.0f);
}


// The regrouping over back-to-front lists. Entries at x -100 and +100 of
// one depth lie apart on the screen; one put on another's point overlaps it.
TEST_F(RenderSortContextTest, SameStatesAreDrawnTogetherWhereNothingBetweenOverlaps)
{
    const vector3df left(-100, 0, 500), right(100, 0, 500), nearLeft(-100, 0, 400), nearRight(80, 0, 400);
    struct Case
    {
        const char* what;
        std::vector<TransparentRenderEntry> list;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"distinct states keep their order",
         {At("a", left, 10, m1.get()), At("b", right, 10, m2.get()), At("c", nearLeft, 10, m3.get())},
         {"a", "b", "c"}},
        {"B pulled before X it does not overlap",
         {At("a", left, 10, m1.get()), At("x", right, 10, m2.get()), At("b", nearLeft, 10, m1.get())},
         {"a", "b", "x"}},
        {"B kept after X it overlaps",
         {At("a", left, 10, m1.get()), At("x", right, 10, m2.get()), At("b", nearRight, 10, m1.get())},
         {"a", "x", "b"}},
        {"the sweep stops at the first overlap",
         {At("a", left, 10, m1.get()), At("x", right, 10, m2.get()), At("b", nearRight, 10, m1.get()),
          At("c", nearLeft, 10, m1.get())},
         {"a", "x", "b", "c"}},
        {"entries without material at the front first, later ones wait",
         {At("z1", right, 10, nullptr), At("a", left, 10, m1.get()), At("z2", right, 10, nullptr),
          At("b", nearLeft, 10, m1.get())},
         {"z1", "a", "b", "z2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderSortContext context(&scene);
        EXPECT_EQ(Names(context.Build(c.list)), c.expected);
    }
}

// Entries of the level batch node are placed by their segment's box, not
// by the node's own.
TEST_F(RenderSortContextTest, BatchSegmentsArePlacedByTheirBoxes)
{
    boost::intrusive_ptr<ManualBatchSceneNode> batch(new ManualBatchSceneNode(-1, nullptr, nullptr));
    scene.m_batchNode = batch;
    const zanith::core::aabbox3df atX(70, -10, 390, 90, 10, 410);
    const zanith::core::aabbox3df apart(-110, -10, 390, -90, 10, 410);
    gametest::FillBatchMesh(*batch->GetBatchMesh(), {{1, 0, &atX}, {2, 0, &apart}});
    TransparentRenderEntry overX;
    overX.node = batch.get();
    overX.renderData = 1;
    overX.material = m1.get();
    overX.distance = 400.0f * 400.0f;
    TransparentRenderEntry away = overX;
    away.renderData = 2;
    const std::vector<TransparentRenderEntry> list = {At("a", {-100, 0, 500}, 10, m1.get()),
                                                      At("x", {100, 0, 500}, 10, m2.get()), overX, away};
    RenderSortContext context(&scene);
    std::vector<std::uint32_t> parts;
    for (const TransparentRenderEntry& entry : context.Build(list))
        parts.push_back(entry.node == batch.get() ? entry.renderData : 0);
    // a, then x (segment 1 overlaps it and stops the sweep), then both segments.
    EXPECT_EQ(parts, (std::vector<std::uint32_t>{0, 0, 1, 2}));
    const std::vector<TransparentRenderEntry> apartFirst = {list[0], list[1], away, overX};
    parts.clear();
    for (const TransparentRenderEntry& entry : context.Build(apartFirst))
        parts.push_back(entry.node == batch.get() ? entry.renderData : 0);
    // Segment 2 does not overlap x and is pulled before it; segment 1 waits.
    EXPECT_EQ(parts, (std::vector<std::uint32_t>{0, 2, 0, 1}));
    scene.m_batchNode = nullptr;
}

// Small far entries are left out; an entry at or in front of the near
// plane has no projected size and is always drawn.
TEST_F(RenderSortContextTest, SmallFarEntriesAreDropped)
{
    Application::s_minimumScreenSize = 0.01f;
    Application::s_sortDistance = 100.0f;
    TransparentRenderEntry atNearPlane = At("near plane", {0, 0, 0.5f}, 0.001f, m3.get());
    const std::vector<TransparentRenderEntry> list = {
        At("big", {0, 0, 500}, 10, m1.get()), At("tiny far", {0, 0, 900}, 1, m2.get()),
        At("tiny close", {0, 0, 50}, 0.01f, m2.get()), atNearPlane};
    RenderSortContext context(&scene);
    EXPECT_EQ(Names(context.Build(list)), (std::vector<std::string>{"big", "tiny close", "near plane"}));
}

// Past the record table's 2048 entries the rest passes through in order
// after the regrouped ones.
TEST_F(RenderSortContextTest, EntriesPastTheTablePassThroughInOrder)
{
    std::vector<TransparentRenderEntry> list;
    // At the camera: size 0, so no entry overlaps another.
    const TransparentRenderEntry one = At("one", {0, 0, 0}, 1, m1.get());
    const TransparentRenderEntry two = At("two", {0, 0, 0}, 1, m2.get());
    for (std::size_t i = 0; i < RenderSortContext::k_maxRecords + 3; ++i)
        list.push_back(i % 2 ? two : one);
    RenderSortContext context(&scene);
    const std::vector<TransparentRenderEntry>& out = context.Build(list);
    ASSERT_EQ(out.size(), list.size());
    const std::size_t half = RenderSortContext::k_maxRecords / 2;
    for (std::size_t i = 0; i < RenderSortContext::k_maxRecords; ++i)
        ASSERT_EQ(out[i].material, i < half ? m1.get() : m2.get()) << i;
    EXPECT_EQ(Names({out.end() - 3, out.end()}), (std::vector<std::string>{"one", "two", "one"}));
}

} // namespace rendersortcontexttest
