#include "TerrainFixtures.h"

#include "zanith/scene/CMesh.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/renderLists.h"

#include <gtest/gtest.h>

#include <set>

using namespace zanith;
using namespace terraintest;
using scene::CTerrainSceneNode;

namespace {

boost::intrusive_ptr<CTerrainSceneNode> loaded(TerrainScene& fixture, std::uint32_t width,
                                               std::int32_t patchSize = 17)
{
    boost::intrusive_ptr<CTerrainSceneNode> terrain = fixture.makeTerrain(patchSize);
    EXPECT_TRUE(terrain->loadHeightMap(heightmapFile(width, width, black()), video::SColor(0), 0));
    return terrain;
}

std::vector<std::int32_t> levels(const CTerrainSceneNode& terrain)
{
    std::vector<std::int32_t> out;
    terrain.getPatchLODs(out);
    return out;
}

// The grid coordinates (x, z) of an index into a grid of side size.
std::pair<std::uint32_t, std::uint32_t> cell(std::uint32_t index, std::uint32_t size)
{
    return {index / size, index % size};
}

TEST(TerrainPatches, PatchesBoundsAndDefaultDistances)
{
    struct SCase
    {
        std::uint32_t width;
        std::int32_t patches;
    };
    // Vertices past the last whole patch belong to none.
    const SCase cases[] = {{17, 1}, {33, 2}, {256, 15}, {257, 16}};
    TerrainScene fixture;
    for (const SCase& c : cases) {
        const boost::intrusive_ptr<CTerrainSceneNode> terrain = loaded(fixture, c.width);
        EXPECT_EQ(terrain->getTerrainData().PatchCount, c.patches) << c.width;
        EXPECT_EQ(terrain->getTerrainData().Patches.size(), std::size_t(c.patches * c.patches)) << c.width;
        const float extent = float(c.patches * 16);
        EXPECT_EQ(terrain->getBoundingBox(0), core::aabbox3df(0, 0, 0, extent, 0, extent)) << c.width;
        EXPECT_EQ(terrain->getTerrainData().Center, core::vector3df(extent / 2, 0, extent / 2)) << c.width;
    }

    const boost::intrusive_ptr<CTerrainSceneNode> terrain = loaded(fixture, 33);
    EXPECT_EQ(terrain->getTerrainData().LODDistanceThreshold, (std::vector<double>{289, 1156, 4624, 7225}));
    // Neighbours share their edge vertices.
    EXPECT_EQ(terrain->getPatchBoundingBox(0, 1), core::aabbox3df(0, 0, 16, 16, 0, 32));
    EXPECT_EQ(terrain->getPatchBoundingBox(1, 0), core::aabbox3df(16, 0, 0, 32, 0, 16));
    const CTerrainSceneNode::SPatch& first = terrain->getTerrainData().Patches[0];
    EXPECT_EQ(first.Center, core::vector3df(8, 0, 8));
    EXPECT_EQ(first.PreviousX, nullptr);
    EXPECT_EQ(first.PreviousZ, nullptr);
    EXPECT_EQ(first.NextX, &terrain->getTerrainData().Patches[2]);
    EXPECT_EQ(first.NextZ, &terrain->getTerrainData().Patches[1]);
    EXPECT_EQ(levels(*terrain), (std::vector<std::int32_t>{0, 0, 0, 0}));
    // Outside the grid: an empty box.
    EXPECT_TRUE(terrain->getPatchBoundingBox(2, 0).isEmpty());
    EXPECT_TRUE(terrain->getPatchBoundingBox(0, -1).isEmpty());
}

TEST(TerrainPatches, HandSetDistances)
{
    TerrainScene fixture;
    const boost::intrusive_ptr<CTerrainSceneNode> terrain = loaded(fixture, 33);
    // The flag is set even by a refused level.
    EXPECT_FALSE(terrain->setLODDistance(4, 10.0));
    EXPECT_TRUE(terrain->hasCustomLODDistances());
    EXPECT_FALSE(terrain->setLODDistance(-1, 10.0));
    EXPECT_TRUE(terrain->setLODDistance(2, 50.0));
    EXPECT_EQ(terrain->getTerrainData().LODDistanceThreshold, (std::vector<double>{289, 1156, 2500, 7225}));
    // Never recomputed again, not by a scale change nor a new heightmap.
    terrain->setScale(core::vector3df(2, 1, 2));
    ASSERT_TRUE(terrain->loadHeightMap(heightmapFile(17, 17, black()), video::SColor(0), 0));
    EXPECT_EQ(terrain->getTerrainData().LODDistanceThreshold, (std::vector<double>{289, 1156, 2500, 7225}));

    // Set before the first load: the levels below get their defaults, and the
    // selection never reads past the list.
    const boost::intrusive_ptr<CTerrainSceneNode> early = fixture.makeTerrain();
    EXPECT_TRUE(early->setLODDistance(1, 20.0));
    EXPECT_EQ(early->getTerrainData().LODDistanceThreshold, (std::vector<double>{289, 400}));
    ASSERT_TRUE(early->loadHeightMap(heightmapFile(65, 65, black()), video::SColor(0), 0));
    EXPECT_EQ(early->getTerrainData().LODDistanceThreshold.size(), 2u);
    fixture.placeCamera(core::vector3df(8, 0, -1000), core::vector3df(8, 0, 100));
    early->onRegisterSceneNode(0);
    for (std::int32_t level : levels(*early))
        EXPECT_EQ(level, 1);
}

// Registration hands the node to the registerer in the mesh pass; levels
// follow the squared distance to each patch centre; patches outside the
// frustum's box are not drawn.
TEST(TerrainPatches, LevelSelectionFromTheCamera)
{
    TerrainScene fixture;
    const boost::intrusive_ptr<CTerrainSceneNode> terrain = loaded(fixture, 65);
    const boost::intrusive_ptr<video::CMaterial> none;
    fixture.placeCamera(core::vector3df(8, 0, -1), core::vector3df(8, 0, 100));
    EXPECT_TRUE(terrain->onRegisterSceneNode(0));
    ASSERT_EQ(fixture.registerer.calls.size(), 1u);
    const RecordingRegisterer::SCall& call = fixture.registerer.calls[0];
    EXPECT_EQ(call.node, terrain.get());
    EXPECT_EQ(call.context, 0u);
    EXPECT_EQ(call.material, terrain->getMesh()->getMaterial(0).get());
    EXPECT_EQ(call.renderData, 1u);
    EXPECT_EQ(call.pass, std::uint32_t(scene::ERP_AUTOMATIC));
    EXPECT_EQ(call.position, nullptr);
    EXPECT_EQ(call.layer, 0x7FFFFFFF);
    EXPECT_FALSE(terrain->isRecalculationForced());

    // 4 × 4 patches; the camera at (8, 0, -1) looks along +z. Patch (0, pz)
    // has its centre at (8, 0, 8 + 16 pz): squared distances 81, 625, 1681, 3249.
    const std::vector<std::int32_t> chosen = levels(*terrain);
    EXPECT_EQ(chosen[0], 0);
    EXPECT_EQ(chosen[1], 0);
    EXPECT_EQ(chosen[2], 1);
    EXPECT_EQ(chosen[3], 1);
    // Patch (3, 3) at (56, 0, 56): (56 - 8)² + (56 + 1)² = 5553 -> level 2.
    EXPECT_EQ(chosen[15], 2);
    EXPECT_GT(terrain->getIndicesToRender(), 0u);
    EXPECT_EQ(terrain->getRenderBuffer()->PrimitiveStream.IndexCount, terrain->getIndicesToRender());

    // Looking away: the frustum's box misses every patch, nothing is drawn.
    fixture.placeCamera(core::vector3df(8, 0, -1), core::vector3df(8, 0, -200));
    terrain->onRegisterSceneNode(0);
    for (std::int32_t level : levels(*terrain))
        EXPECT_EQ(level, -1);
    EXPECT_EQ(terrain->getIndicesToRender(), 0u);

    // No active camera: no registration and no work.
    fixture.registerer.calls.clear();
    terrain->setPatchLODs(0);
    fixture.scene->setActiveCamera(nullptr);
    EXPECT_TRUE(terrain->onRegisterSceneNode(0));
    EXPECT_TRUE(fixture.registerer.calls.empty());
    EXPECT_EQ(levels(*terrain)[0], 0);
}

// Within 10 units, 1 degree and 0.1 of field of view the previous levels are
// kept (the indices are rebuilt all the same); a setter forces a new choice.
TEST(TerrainPatches, SmallCameraChangesKeepTheLevels)
{
    TerrainScene fixture;
    const boost::intrusive_ptr<CTerrainSceneNode> terrain = loaded(fixture, 65);
    fixture.placeCamera(core::vector3df(8, 0, -1), core::vector3df(8, 0, 100));
    terrain->onRegisterSceneNode(0);
    terrain->setPatchLODs(0);
    fixture.moveCamera(core::vector3df(9, 9, 9), 0.9f);
    terrain->onRegisterSceneNode(0);
    EXPECT_EQ(levels(*terrain), std::vector<std::int32_t>(16, 0));
    // The hand-set levels were drawn: every patch at level 0.
    EXPECT_EQ(terrain->getIndicesToRender(), 16u * 16u * 6u * 16u);

    // A setter in between forces a new selection.
    terrain->setPosition(core::vector3df(0, 0, 0));
    terrain->setPatchLODs(0);
    terrain->onRegisterSceneNode(0);
    EXPECT_NE(levels(*terrain), std::vector<std::int32_t>(16, 0));

    // A move of more than 10 units on one axis selects again.
    terrain->setPatchLODs(0);
    fixture.moveCamera(core::vector3df(0, 0, 10.5f), 0.0f);
    terrain->onRegisterSceneNode(0);
    EXPECT_NE(levels(*terrain), std::vector<std::int32_t>(16, 0));
}

// Six indices a quad with step 2^L; along an edge shared with a coarser
// neighbour the finer patch's vertices fall onto the coarser grid.
TEST(TerrainPatches, IndicesOfOnePatchAndCrackSnapping)
{
    TerrainScene fixture;
    const boost::intrusive_ptr<CTerrainSceneNode> terrain = loaded(fixture, 33);
    std::vector<std::uint32_t> indices(5, 99);

    EXPECT_EQ(terrain->getPatchIndices(indices, 0, 0, 1), 384);
    EXPECT_EQ(indices.size(), 1734u);
    // The first quad of level 1: v(0, 2), v(0, 0), v(2, 2), v(2, 2), v(0, 0), v(2, 0)
    // with v(i, j) = j × 33 + i.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6),
              (std::vector<std::uint32_t>{66, 0, 68, 68, 0, 2}));
    // An inner quad, (i, j) = (2, 2).
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin() + 54, indices.begin() + 60),
              (std::vector<std::uint32_t>{134, 68, 136, 136, 68, 70}));
    EXPECT_EQ(indices[384], 0u);

    struct SCase
    {
        std::int32_t px, pz, level, expected;
    };
    const SCase refused[] = {{2, 0, 0, -1}, {0, -1, 0, -1}, {0, 0, 4, -1}, {0, 0, -2, -1}};
    for (const SCase& c : refused)
        EXPECT_EQ(terrain->getPatchIndices(indices, c.px, c.pz, c.level), c.expected) << c.px << c.pz << c.level;

    // Current levels: patch (0, 0) at 0 beside (1, 0) at 2 and (0, 1) at 1.
    ASSERT_TRUE(terrain->setPatchLODs(std::vector<std::int32_t>{0, 1, 2, -1}));
    EXPECT_EQ(terrain->getPatchIndices(indices, 0, 0, -1), 16 * 16 * 6);
    std::set<std::uint32_t> used(indices.begin(), indices.begin() + 16 * 16 * 6);
    for (std::uint32_t index : used) {
        const auto xz = cell(index, 33);
        ASSERT_LE(xz.first, 16u);
        ASSERT_LE(xz.second, 16u);
        if (xz.first == 16) { // along the edge with (1, 0): every fourth vertex
            EXPECT_EQ(xz.second % 4, 0u) << index;
        }
        if (xz.second == 16) { // along the edge with (0, 1): every second vertex
            EXPECT_EQ(xz.first % 2, 0u) << index;
        }
    }
    EXPECT_EQ(used.count(16 * 33 + 1), 0u);
    EXPECT_EQ(used.count(16 * 33 + 4), 1u);
    // A patch not drawn, and levels restored after an explicit level.
    EXPECT_EQ(terrain->getPatchIndices(indices, 1, 1, -1), -2);
    EXPECT_EQ(terrain->getPatchIndices(indices, 1, 1, 3), 6 * 2 * 2);
    EXPECT_EQ(levels(*terrain), (std::vector<std::int32_t>{0, 1, 2, -1}));

    // Hand-set levels: short vectors and patches outside the grid are refused;
    // levels too high to step by are drawn as the highest step.
    EXPECT_FALSE(terrain->setPatchLODs(std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_FALSE(terrain->setPatchLOD(2, 0, 1));
    EXPECT_FALSE(terrain->setPatchLOD(0, -1, 1));
    EXPECT_TRUE(terrain->setPatchLOD(1, 1, 2));
    EXPECT_EQ(levels(*terrain), (std::vector<std::int32_t>{0, 1, 2, 2}));
    terrain->setPatchLODs(100);
    EXPECT_EQ(terrain->getPatchIndices(indices, 0, 0, -1), 6);
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6),
              (std::vector<std::uint32_t>{16 * 33, 0, 16 * 33 + 16, 16 * 33 + 16, 0, 16}));
}

// The frame's rebuild writes every drawn patch into the render copy's index
// buffer, 32-bit when the grid needs it, and draws with the identity world
// transformation.
TEST(TerrainPatches, RebuildAndDrawing)
{
    TerrainScene fixture;
    const boost::intrusive_ptr<CTerrainSceneNode> terrain = loaded(fixture, 257);
    ASSERT_EQ(terrain->getRenderBuffer()->PrimitiveStream.IndexType, video::EIT_32BIT);
    // From the middle along +z: the near half lies behind the frustum's box.
    fixture.placeCamera(core::vector3df(128, 0, 128), core::vector3df(128, 0, 300));
    terrain->onRegisterSceneNode(0);
    const std::vector<std::int32_t> chosen = levels(*terrain);
    std::uint32_t expected = 0;
    for (std::int32_t level : chosen)
        if (level >= 0)
            expected += (16u >> level) * (16u >> level) * 6u;
    EXPECT_EQ(terrain->getIndicesToRender(), expected);
    EXPECT_LT(std::count(chosen.begin(), chosen.end(), -1), 256);
    EXPECT_GT(std::count(chosen.begin(), chosen.end(), -1), 0);
    EXPECT_GT(std::count(chosen.begin(), chosen.end(), 3), 0);

    // Every index written lies in the grid and belongs to a drawn patch.
    const video::IBuffer& indexBuffer = *terrain->getRenderBuffer()->PrimitiveStream.IndexBuffer;
    const auto* written = static_cast<const std::uint32_t*>(indexBuffer.getClientData());
    for (std::uint32_t k = 0; k < expected; ++k) {
        ASSERT_LT(written[k], 257u * 257u);
        const auto xz = cell(written[k], 257);
        const std::int32_t px = std::min<std::int32_t>(std::int32_t(xz.first) / 16, 15);
        const std::int32_t pz = std::min<std::int32_t>(std::int32_t(xz.second) / 16, 15);
        const bool onEdge = xz.first % 16 == 0 || xz.second % 16 == 0;
        if (!onEdge) {
            ASSERT_GE(chosen[std::size_t(px * 16 + pz)], 0) << k;
        }
    }

    fixture.driver->transforms.clear();
    terrain->render(0);
    ASSERT_EQ(fixture.driver->transforms.size(), 1u);
    EXPECT_EQ(fixture.driver->transforms[0].state, video::ETS_WORLD);
    EXPECT_TRUE(fixture.driver->drawnIndexCounts.empty());
    terrain->render(1);
    EXPECT_EQ(fixture.driver->drawnIndexCounts, (std::vector<std::uint32_t>{expected}));

    // Hidden, or without an active camera: nothing at all.
    fixture.driver->transforms.clear();
    terrain->setVisible(false);
    terrain->render(1);
    terrain->setVisible(true);
    fixture.scene->setActiveCamera(nullptr);
    terrain->render(1);
    EXPECT_TRUE(fixture.driver->transforms.empty());
    EXPECT_EQ(fixture.driver->drawnIndexCounts.size(), 1u);

    // The culler's consumer gets the node's only part.
    struct Consumer : scene::ICullingDataConsumer
    {
        void process(scene::ISceneNode* node, std::uint32_t part) override { got.emplace_back(node, part); }
        std::vector<std::pair<scene::ISceneNode*, std::uint32_t>> got;
    } consumer;
    terrain->registerNode(consumer);
    ASSERT_EQ(consumer.got.size(), 1u);
    EXPECT_EQ(consumer.got[0].first, terrain.get());
    EXPECT_EQ(consumer.got[0].second, 0u);
    EXPECT_FALSE(terrain->getUpdateSelector());
}

} // namespace
