/*
 * Creates navigation meshes from a floor model looked up through the scene, and checks which part
 * of the model is used, what is printed when it cannot be, and where the floor ends up. A model
 * scope supplies the nodes and buffers and has to exist while the mesh is constructed; the
 * constructor does the loading and building. The expected messages are compared whole, so an
 * additional line of output fails a test as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/NavMesh.h"
#include "ai/NavMeshEdge.h"
#include "ai/NavMeshPathFindingNode.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/FloorModelBuilder.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"

namespace {

using zanith::core::vector3df;
using Buffers = std::vector<boost::intrusive_ptr<zanith::scene::CMeshBuffer>>;

constexpr std::int32_t kFloorModel = gametest::FloorModelScope::kFloorModel;

// Two triangles sharing the edge from (100, 0, 0) to (0, 0, 100).
boost::intrusive_ptr<zanith::scene::CMeshBuffer> Square()
{
    // Here the triangles share their vertices through the index list, so four vertices serve six
    // indices.
    return gametest::FloorBuffer({{0, 0, 0}, {0, 0, 100}, {100, 0, 0}, {100, 0, 100}}, {0, 1, 2, 2, 1, 3});
}

boost::intrusive_ptr<zanith::scene::CMeshBuffer> OneTriangle()
{
    return gametest::FloorBuffer({{0, 0, 0}, {0, 0, 100}, {100, 0, 0}}, {0, 1, 2});
}

class NavMeshFloorModel : public ::testing::Test
{
protected:
    // The call log is shared between tests, so it is emptied on both sides of each one.
    NavMeshFloorModel() { CallLog::Clear(); }
    ~NavMeshFloorModel() override { CallLog::Clear(); }

    // The console output of building the model's mesh with every category on.
    std::string Build(std::unique_ptr<NavMesh>& mesh)
    {
        gametest::LogFilterScope filters;
        gametest::ConsoleCapture console;
        // When a mesh is passed in again, the new one is complete before the old one is destroyed,
        // so both exist for a moment.
        mesh = std::make_unique<NavMesh>(kFloorModel, scene.get());
        return console.Take();
    }

    boost::intrusive_ptr<CustomSceneManager> scene = gametest::MakeSceneManager();
};

TEST_F(NavMeshFloorModel, ReportsWhatItCannotUseAndBuildsFromTheFirstBuffer)
{
    // A buffer whose index list claims more than its buffer holds.
    boost::intrusive_ptr<zanith::scene::CMeshBuffer> cut = Square();
    // The buffer holds 6 indices. The whole floor is refused, and the two sound triangles at its
    // start are not used either.
    cut->PrimitiveStream.IndexCount = 600;
    // A 32-bit index list whose second triangle reaches past 16 bits.
    boost::intrusive_ptr<zanith::scene::CMeshBuffer> wide = OneTriangle();
    // Cut to 16 bits, 0x10002 would become 2, a valid vertex, and the bad triangle would pass
    // unnoticed. The warning expected below shows that the full value is checked.
    wide->PrimitiveStream.IndexBuffer = new buffertest::CpuBuffer(
        zanith::video::EBT_INDEX, buffertest::bytesOf(std::vector<std::uint32_t>{0, 1, 2, 0, 1, 0x10002}));
    wide->PrimitiveStream.IndexType = zanith::video::EIT_32BIT;
    // Raised from 3, or the second triangle would not be read.
    wide->PrimitiveStream.IndexCount = 6;
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, Buffers>> nodes;
        std::string messages;
        std::int32_t nodeCount;
    };
    // The node counts tell which buffer was used: the square gives 2 and the single triangle 1.
    // Two mesh nodes giving 2 means floor_a was taken, and two buffers giving 1 means the first
    // buffer was.
    const Case cases[] = {
        {"no mesh node", {}, "ERROR: no floor mesh found\n", 0},
        {"two mesh nodes", {{"floor_a", {Square()}}, {"floor_b", {OneTriangle()}}},
         "WARNING: floor contains more than one mesh\n", 2},
        {"two buffers", {{"floor_a", {OneTriangle(), Square()}}},
         "ERROR: floor_a has more than one material: not supported\n", 1},
        {"an empty mesh", {{"floor_a", {}}}, "ERROR: floor mesh floor_a cannot be read: no mesh buffer\n", 0},
        {"a wide index list", {{"floor_a", {wide}}},
         "WARNING: floor triangle 1 refers to a vertex beyond 3: dropped\n", 1},
        {"a cut index list", {{"floor_a", {cut}}}, "ERROR: floor mesh floor_a cannot be read: indices cannot be read\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<gametest::FloorModelScope::Node> nodes;
        for (const auto& [name, buffers] : c.nodes)
            nodes.push_back({name, {}, buffers});
        gametest::FloorModelScope model(nodes);
        CallLog::Clear();
        std::unique_ptr<NavMesh> mesh;
        EXPECT_EQ(Build(mesh), c.messages);
        // The mesh registers itself even when nothing could be built and it has no nodes.
        EXPECT_EQ(NavMesh::s_instance, mesh.get());
        EXPECT_EQ(mesh->GetNodeCount(), c.nodeCount);
        // The floor model is built once (the leak check sees that it is gone
        // once the mesh is built).
        EXPECT_EQ(model.Built(), 1);
    }
}

TEST_F(NavMeshFloorModel, MessagesAreGeneralAtLevelZero)
{
    struct Case
    {
        bool general;
        bool others;
        int level;
        bool printed;
    };
    // The message appears with the general category alone, disappears when just that category is
    // off, and disappears at level 1 with everything on. Together this fixes both its category and
    // its level.
    for (const Case& c : {Case{true, false, 0, true}, Case{false, true, 0, false}, Case{true, true, 1, false}}) {
        // A model without nodes is the simplest way to get exactly one message.
        gametest::FloorModelScope floor({});
        gametest::LogFilterScope filters(c.others, c.level);
        // Has to follow the scope above, which sets all the categories alike and would overwrite
        // this one.
        AKLogger::SetCategoryEnabled(AKLP_GENERAL, c.general);
        gametest::ConsoleCapture console;
        NavMesh mesh(kFloorModel, scene.get());
        EXPECT_EQ(console.Take(), c.printed ? "ERROR: no floor mesh found\n" : "")
            << c.general << c.others << c.level;
    }
}

TEST_F(NavMeshFloorModel, BuildsTheFloorAtItsNodesPlaceAndPrintsEditorUnits)
{
    const vector3df offset(1000, 50, -200);
    std::unique_ptr<NavMesh> mesh;
    {
        // The model is gone at the end of this block, so the checks after it show that the mesh
        // keeps its own copy of the floor.
        gametest::FloorModelScope floor({{"floor", offset, {Square()}}});
        EXPECT_EQ(Build(mesh), "");
    }
    ASSERT_EQ(mesh->GetVertexCount(), 4);
    // The buffer's last vertex (100, 0, 100) moved by the node's offset: 100 + 1000, 0 + 50 and
    // 100 - 200.
    EXPECT_EQ(mesh->GetVertex(3), vector3df(1100, 50, -100));
    ASSERT_EQ(mesh->GetNodeCount(), 2);
    // Four outer sides and the shared diagonal.
    EXPECT_EQ(mesh->GetEdgeCount(), 5);
    const NavMeshPathFindingNode* a = mesh->GetNode(0);
    const NavMeshPathFindingNode* b = mesh->GetNode(1);
    ASSERT_EQ(a->GetNeighbourCount(), 1);
    EXPECT_EQ(a->GetNeighbour(0), b);
    EXPECT_FLOAT_EQ(a->GetNeighbourCost(0), a->GetPosition().getDistanceFrom(b->GetPosition()));

    // Three triangles on one edge: the middle one loses it, and its centre
    // (100, 0, -100) moved by the node prints as the editor shows it.
    gametest::FloorModelScope fan(
        {{"floor", offset,
          {gametest::FloorBuffer({{0, 0, 0}, {300, 0, 0}, {0, 0, 300}, {0, 0, -300}, {150, 0, 600}},
                                 {0, 1, 2, 0, 1, 3, 0, 1, 4})}}});
    // The moved centre is (1100, 50, -300). Printing gives X / 100 = 11, -Z / 100 = 3 and Y / 100
    // = 0.5.
    EXPECT_EQ(Build(mesh), "WARNING:: Invalid Node near: 11.000000, 3.000000, 0.500000\n");
    // Losing a side is only reported; the node itself stays in the mesh.
    EXPECT_EQ(mesh->GetNodeCount(), 3);
}

} // namespace
