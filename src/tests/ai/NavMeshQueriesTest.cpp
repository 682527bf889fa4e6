#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ai/NavMesh.h"
#include "ai/NavMeshEdge.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "ai/PathFindingQuadTreeNode.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/ConsoleCapture.h"
#include "support/DebugLineRecorder.h"
#include "support/LogFilterScope.h"
#include "support/NavMeshFileBuilder.h"
#include "support/NavMeshSoup.h"
#include "world/World.h"

namespace {

using gametest::NavMeshSoup;
using zanith::core::vector3df;

void LoadSoup(NavMesh& mesh, const NavMeshSoup& soup)
{
    const std::vector<std::uint8_t> bytes = soup.Build().Build();
    ASSERT_TRUE(mesh.Load(bytes.data(), bytes.size(), "soup"));
}

TEST(NavMeshNodeDrawing, ColoursByMarkNeighboursAndOccupancy)
{
    NavMeshSoup soup;
    soup.AddSquare(0, 0, 100, 100, 0);
    NavMesh mesh;
    LoadSoup(mesh, soup);
    NavMeshPathFindingNode* node = mesh.GetNode(0);
    gametest::DebugLineRecorder recorder;
    node->DebugDraw(true, false, recorder);
    // Its three edges raised 40, then its neighbour's plainly.
    ASSERT_EQ(recorder.lines.size(), 6u);
    EXPECT_EQ(recorder.lines[0].colour, NavMeshPathFindingNode::k_colourWithNeighbours);
    EXPECT_EQ(recorder.lines[0].from, vector3df(0, 40, 0));
    EXPECT_EQ(recorder.lines[0].to, vector3df(0, 40, 100));
    EXPECT_EQ(recorder.lines[3].colour, NavMeshPathFindingNode::k_colourPlain);

    recorder.lines.clear();
    node->DebugDraw(false, true, recorder);
    EXPECT_TRUE(recorder.lines.empty());
    node->ChangeOccupancy(true);
    node->DebugDraw(false, false, recorder);
    EXPECT_EQ(recorder.lines.back().colour, NavMeshPathFindingNode::k_colourOccupied);
    node->SetMark(true);
    node->DebugDraw(false, true, recorder);
    EXPECT_EQ(recorder.lines.back().colour, NavMeshPathFindingNode::k_colourMarked);

    NavMeshPathFinding search;
    search.BuildGraph(&mesh);
    search.ClearMarks();
    EXPECT_FALSE(node->IsMarked());
}

TEST(NavMeshNodeCosts, EntryPointsStepCostsAndHeuristic)
{
    NavMeshSoup soup;
    soup.AddSquare(0, 0, 100, 100, 0);
    NavMesh mesh;
    LoadSoup(mesh, soup);
    NavMeshPathFinding search;
    search.BuildGraph(&mesh);
    NavMeshPathFindingNode::m_pathFinding = &search;
    NavMeshPathFindingNode* a = mesh.GetNode(0);
    NavMeshPathFindingNode* b = mesh.GetNode(1);

    search.SetTarget({300, 77, 400});
    a->SetEntryPoint({0, -500, 0});
    EXPECT_FLOAT_EQ(a->GetHeuristic(), NavMeshPathFindingNode::ApproximateSqrt(300 * 300 + 400 * 400));

    // The shared edge runs from (0, 0, 100) to (100, 0, 0): from (0, 0, 0)
    // towards (100, 0, 100) its midpoint scores best.
    search.SetTarget({100, 0, 100});
    a->SetEntryPoint({0, 0, 0});
    const float cost = a->GetStepCost(0, 3.0f, 0);
    EXPECT_EQ(b->GetEntryPoint(), vector3df(50, 0, 50));
    EXPECT_FLOAT_EQ(cost, NavMeshPathFindingNode::ApproximateSqrt(50 * 50 + 50 * 50));
    // Coincident entry points cost (next to) 0: the cheap root of 0 is
    // 8e-20. A link that is not there costs 1e8.
    a->SetEntryPoint({50, 0, 50});
    EXPECT_LT(a->GetStepCost(0, 1.0f, 0), 1e-19f);
    EXPECT_FLOAT_EQ(a->GetStepCost(5, 1.0f, 0), 1e8f);

    // Equal scores keep the edge's first end.
    NavMeshEdge edge;
    edge.vertexLo = a->GetVertexIndex(0);
    edge.vertexHi = a->GetVertexIndex(0);
    edge.midpoint = a->GetCorner(0);
    vector3df out;
    a->ChooseEntryPoint(out, a, edge);
    EXPECT_EQ(out, a->GetCorner(0));
    NavMeshPathFindingNode::m_pathFinding = nullptr;
}

TEST(NavMeshPathFindingGrid, DumpsOneCellPer100Units)
{
    NavMeshSoup soup;
    soup.AddGrid(2, 1, 100, -500, 0, 0, {{1, 0}});
    NavMesh mesh;
    LoadSoup(mesh, soup);
    NavMeshPathFinding search;
    search.BuildGraph(&mesh);
    // A name of its own: a second copy of this program may run beside it.
    const std::string path = ::testing::TempDir() + "navgrid_" + std::to_string(getpid()) + ".txt";
    ASSERT_TRUE(search.DumpGrid(path.c_str()));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The box (-1, -1) to (101, 101): two rows of two cells.
    EXPECT_EQ(text.str(), "[   ][   ]\n[   ][xxx]\n");
    std::remove(path.c_str());
    EXPECT_FALSE(search.DumpGrid("/nonexistent-folder/grid.txt"));
}

TEST(NavMeshPathFindingWorld, EveryNodeReadsItsOwnMesh)
{
    NavMeshSoup far;
    far.AddGrid(2, 2, 100, 0, 1000, 1000);
    NavMeshSoup near;
    near.AddSquare(0, 0, 100, 100, 0);
    auto first = std::make_unique<NavMesh>();
    LoadSoup(*first, far);
    auto second = std::make_unique<NavMesh>();
    LoadSoup(*second, near);
    ASSERT_EQ(NavMesh::s_instance, second.get());

    World world;
    NavMesh* meshes[2] = {first.get(), second.get()};
    world.m_navMeshes = meshes;
    world.m_navMeshCount = 2;
    NavMeshPathFinding search;
    search.Init(&world);
    EXPECT_EQ(search.GetMesh(), first.get());
    EXPECT_EQ(search.GetNodeListSize(), 8);
    NavMeshPathFindingNode* node = search.FindNodeBelow({1020, 10, 1020});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetMesh(), first.get());
    EXPECT_FLOAT_EQ(node->GetCorner(0).X, 1000.0f);
    EXPECT_NE(node->GetNeighbour(0), nullptr);
    EXPECT_EQ(node->GetNeighbour(0)->GetMesh(), first.get());
    EXPECT_EQ(search.FindNodeBelow({20, 10, 20}), nullptr);
    world.m_navMeshes = nullptr;
    world.m_navMeshCount = 0;

    // Without meshes the path finder has no tree and finds nothing.
    NavMeshPathFinding none;
    none.Init(&world);
    EXPECT_EQ(none.GetRoot(), nullptr);
    EXPECT_EQ(none.FindNodeNear(nullptr, {0, 0, 0}, true), nullptr);
}

TEST(NavMeshPathFindingTree, EveryPointOverTheMeshIsFoundAcrossChildBoxes)
{
    // 4 x 3 cells: the root splits, and its children's boxes meet (and
    // overlap) inside the mesh; a point on a boundary searches both sides.
    NavMeshSoup soup;
    soup.AddGrid(4, 3, 100);
    NavMesh mesh;
    LoadSoup(mesh, soup);
    NavMeshPathFinding search;
    search.BuildGraph(&mesh);
    const auto* root = search.GetRoot();
    ASSERT_TRUE(root->HasChildren());
    EXPECT_EQ(root->GetChild(0)->GetDepth(), 1);
    for (float x = 0.5f; x < 400.0f; x += 0.5f)
        for (float z : {1.0f, 100.0f, 150.0f, 200.0f, 299.0f}) {
            const NavMeshPathFindingNode* node = search.FindNodeBelow({x, 0, z});
            ASSERT_NE(node, nullptr) << x << " " << z;
            vector3df hit;
            EXPECT_TRUE(node->IntersectRay({x, 0, z}, {0, -1, 0}, hit)) << x << " " << z;
        }
    EXPECT_EQ(search.FindNodeBelow({401, 0, 50}), nullptr);
}

// The tree over a mesh's nodes as the path finder builds it.
using Tree = PathFindingQuadTreeNode<NavMeshPathFindingNode*>;

std::unique_ptr<Tree> TreeOver(const NavMesh& mesh)
{
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    for (std::int32_t i = 0; i < mesh.GetNodeCount(); ++i) {
        const vector3df& c = mesh.GetNode(i)->GetPosition();
        minX = std::min(minX, c.X);
        minZ = std::min(minZ, c.Z);
        maxX = std::max(maxX, c.X);
        maxZ = std::max(maxZ, c.Z);
    }
    auto tree = std::make_unique<Tree>(0, minX - 1.0f, minZ - 1.0f, maxX + 1.0f, maxZ + 1.0f);
    for (std::int32_t i = 0; i < mesh.GetNodeCount(); ++i)
        tree->Add(mesh.GetNode(i));
    tree->Split();
    return tree;
}

TEST(NavMeshPathFindingTree, TheLeafIndexFindsWhatTheWalkDownTheTreeFinds)
{
    struct Case
    {
        const char* name;
        NavMeshSoup soup;
        bool indexed;
    };
    std::vector<Case> cases(3);
    // Two storeys of squares (the probe line meets both; points on their
    // shared edges and corners have two right answers, and the walk's order
    // picks one) and a ramp between them, some triangles flagged.
    cases[0].name = "storeys";
    cases[0].indexed = true;
    cases[0].soup.AddGrid(12, 8, 100, 0.0f);
    cases[0].soup.AddGrid(12, 8, 100, 300.0f);
    cases[0].soup.Add({1200, 0, 0}, {1200, 0, 800}, {1500, 300, 0}, 1);
    cases[0].soup.Add({1500, 300, 0}, {1200, 0, 800}, {1500, 300, 800}, 1);
    // Triangles of every size and slope strewn over an area, overlapping.
    cases[1].name = "strewn";
    cases[1].indexed = true;
    std::uint32_t seed = 7;
    const auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * range;
    };
    for (int i = 0; i < 400; ++i) {
        const float x = next(2000.0f), z = next(2000.0f), size = i % 50 == 0 ? 1500.0f : 10.0f + next(150.0f);
        cases[1].soup.Add({x, next(400.0f), z}, {x + next(size), next(400.0f), z + size},
                          {x + size, next(400.0f), z - next(size)}, static_cast<std::int8_t>(i % 3 == 0));
    }
    // A fan of thin triangles round one point: every leaf's box holds it,
    // too many for the index, and the tree keeps its walk.
    cases[2].name = "fan";
    cases[2].indexed = false;
    for (int i = 0; i < 300; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 300.0f, b = a + 0.01f;
        cases[2].soup.Add({500, 0, 500}, {500 + 500 * std::cos(a), 0, 500 + 500 * std::sin(a)},
                          {500 + 500 * std::cos(b), 0, 500 + 500 * std::sin(b)});
    }
    for (const Case& c : cases) {
        NavMesh mesh;
        LoadSoup(mesh, c.soup);
        const std::unique_ptr<Tree> walked = TreeOver(mesh);
        const std::unique_ptr<Tree> indexed = TreeOver(mesh);
        indexed->Pack();
        EXPECT_EQ(indexed->IsPacked(), c.indexed) << c.name;
        std::int32_t found = 0;
        for (float x = -50.0f; x <= 2100.0f; x += 25.0f)
            for (float z = -50.0f; z <= 2100.0f; z += 25.0f)
                for (float y : {-100.0f, 20.0f, 320.0f})
                    for (std::int32_t mask : {0, 1}) {
                        NavMeshPathFindingNode* expected = nullptr;
                        NavMeshPathFindingNode* got = nullptr;
                        float expectedDistance = 0.0f, gotDistance = 0.0f;
                        walked->FindNodeBelow({x, y, z}, expected, expectedDistance, mask, mask);
                        indexed->FindNodeBelow({x, y, z}, got, gotDistance, mask, mask);
                        ASSERT_EQ(got, expected) << c.name << " at " << x << " " << y << " " << z << " mask " << mask;
                        EXPECT_EQ(gotDistance, expectedDistance) << c.name;
                        found += got != nullptr;
                    }
        EXPECT_GT(found, 1000) << c.name;
        // A node added afterwards drops the index: the walk finds it.
        indexed->Add(mesh.GetNode(0));
        EXPECT_FALSE(indexed->IsPacked()) << c.name;
    }
}

TEST(NavMeshFileSave, WritesTheWholeFileAndAMissingFileLeavesAnEmptyMesh)
{
    NavMeshSoup soup;
    soup.AddGrid(2, 2, 100);
    NavMesh mesh;
    LoadSoup(mesh, soup);
    const std::string path = ::testing::TempDir() + "navmesh.bin";
    ASSERT_TRUE(mesh.Save(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BufferStream buffer(BufferStream::kReadWrite, 0, nullptr);
    DataStream data(&buffer, 0);
    mesh.Save(data);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(buffer.GetBuffer(), buffer.GetBuffer() + buffer.Tell()));
    NavMesh again;
    ASSERT_TRUE(again.Load(bytes.data(), bytes.size(), "saved"));
    EXPECT_EQ(again.GetNodeCount(), 8);
    EXPECT_EQ(again.GetNode(7)->GetNeighbourCount(), mesh.GetNode(7)->GetNeighbourCount());
    std::remove(path.c_str());
    EXPECT_FALSE(mesh.Save("/nonexistent-folder/navmesh.bin"));

    NavMesh missing(4321);
    EXPECT_EQ(missing.GetNodeCount(), 0);
    EXPECT_EQ(NavMesh::s_instance, &missing);
}

TEST(NavMeshNodeLinks, SecondaryLinksStopAtSixteenWithAWarning)
{
    // Node 0 reaches two disabled hubs (1 and 2), each linked back to it and
    // to 15 open nodes of its own: 14 of the 30 fit beside its 2 direct links.
    gametest::NavMeshFileBuilder b;
    b.AddVertex(0, 0, 0);
    b.AddVertex(0, 0, 100);
    b.AddVertex(100, 0, 0);
    b.nodes.resize(33);
    for (auto& node : b.nodes) {
        node.corners[0] = 0;
        node.corners[1] = 1;
        node.corners[2] = 2;
    }
    b.nodes[0].links = {{1, 1}, {1, 2}};
    for (int hub = 1; hub <= 2; ++hub) {
        b.nodes[hub].flags = 8;
        b.nodes[hub].links.push_back({1, 0});
        for (int k = 0; k < 15; ++k)
            b.nodes[hub].links.push_back({1, static_cast<std::int16_t>(3 + (hub - 1) * 15 + k)});
    }
    const std::vector<std::uint8_t> bytes = b.Build();
    NavMesh mesh;
    ASSERT_TRUE(mesh.Load(bytes.data(), bytes.size(), "hubs"));
    NavMeshPathFindingNode* node = mesh.GetNode(0);
    std::string printed;
    {
        gametest::LogFilterScope filters;
        gametest::ConsoleCapture console;
        node->BuildSecondaryLinks(0);
        printed = console.Take();
    }
    EXPECT_EQ(node->GetDirectNeighbourCount(), 2);
    EXPECT_EQ(node->GetNeighbourCount(), 16);
    EXPECT_EQ(node->GetNeighbourIndex(15), 16);
    std::string warnings;
    for (int i = 0; i < 16; ++i)
        warnings += "WARNING:: too many neighbors for a node.\n";
    EXPECT_EQ(printed, warnings);
    // A disabled node builds none.
    mesh.GetNode(1)->BuildSecondaryLinks(1);
    EXPECT_EQ(mesh.GetNode(1)->GetNeighbourCount(), mesh.GetNode(1)->GetDirectNeighbourCount());
}

TEST(NavMeshNodeEdges, SlotsByNeighbourAndByCoincidentMidpoints)
{
    NavMeshSoup soup;
    soup.matchHeights = true;
    soup.AddSquare(0, 0, 100, 100, 0);
    soup.AddSquare(0, 0, 100, 100, 300);
    NavMesh mesh;
    LoadSoup(mesh, soup);
    const NavMeshPathFindingNode* low = mesh.GetNode(0);
    const NavMeshPathFindingNode* lowHalf = mesh.GetNode(1);
    const NavMeshPathFindingNode* high = mesh.GetNode(2);
    // The shared side is the first triangle's second: corners 1 and 2.
    EXPECT_EQ(low->GetEdgeSlotTo(lowHalf), 1);
    EXPECT_EQ(low->GetEdgeSlotTo(high), -1);
    // The storey above has its edges straight over these: slot 0 matches.
    EXPECT_EQ(low->GetCoincidentEdgeSlot(high), 0);
    NavMeshSoup apart;
    apart.AddSquare(0, 0, 100, 100, 0);
    apart.AddSquare(1000, 0, 1100, 100, 0);
    NavMesh far;
    LoadSoup(far, apart);
    EXPECT_EQ(far.GetNode(0)->GetCoincidentEdgeSlot(far.GetNode(2)), -1);
}

TEST(NavMeshPathFindingGrid, AHugeBoxIsCappedAt4096Cells)
{
    NavMeshSoup soup;
    soup.Add({0, 0, 0}, {0, 0, 50}, {1e7f, 0, 0});
    NavMesh mesh;
    LoadSoup(mesh, soup);
    NavMeshPathFinding search;
    search.BuildGraph(&mesh);
    // A name of this process's own: a second copy of the tests may run beside.
    const std::string path = ::testing::TempDir() + "navgrid-huge-" + std::to_string(getpid()) + ".txt";
    ASSERT_TRUE(search.DumpGrid(path.c_str()));
    std::ifstream in(path);
    std::string row;
    std::getline(in, row);
    EXPECT_EQ(row.size(), 4096u * 5);
    std::remove(path.c_str());
}

TEST(NavMeshPathFindingHint, FindNodeAmongNeighboursTriesTheDirectLinks)
{
    NavMeshSoup soup;
    soup.AddGrid(3, 1, 100);
    NavMesh mesh;
    LoadSoup(mesh, soup);
    NavMeshPathFinding search;
    NavMeshPathFindingNode* first = mesh.GetNode(0);
    // (90, 0, 90) lies over the first square's second half, a direct link.
    EXPECT_EQ(search.FindNodeAmongNeighbours(first, {90, 0, 90}), mesh.GetNode(1));
    EXPECT_EQ(search.FindNodeAmongNeighbours(first, {250, 0, 50}), nullptr);
    EXPECT_EQ(search.FindNodeAmongNeighbours(nullptr, {10, 0, 10}), nullptr);
    // Without a tree only the hint and its links answer.
    EXPECT_EQ(search.FindNodeNear(first, {250, 0, 50}), nullptr);
    EXPECT_EQ(search.FindNodeNear(first, {10, 99, 10}), first);
    EXPECT_EQ(search.FindNodeNear(first, {10, 100, 10}, false), nullptr);
}

} // namespace
