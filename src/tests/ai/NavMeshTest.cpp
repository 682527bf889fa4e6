/*
 * Builds small navigation meshes as bytes in memory, loads them, and checks what the mesh, its
 * nodes and the quad tree search report back. File and node cases fill a file builder by hand, so
 * one field can be set to an odd value; search cases derive the builder from a triangle soup. Both
 * routes pass through NavMesh::Load, and searches run after BuildGraph has been given the mesh.
 * Constructing a mesh also sets the static NavMesh::s_instance, which is state shared between
 * meshes that are alive together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "ai/PathFindingQuadTreeNode.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/NavMeshFileBuilder.h"
#include "support/NavMeshSoup.h"

namespace {

using gametest::NavMeshFileBuilder;
using gametest::NavMeshSoup;
using zanith::core::vector3df;

// Returns Load's result instead of asserting, because files that must be refused go through here
// as well.
bool LoadInto(NavMesh& mesh, const NavMeshFileBuilder& builder)
{
    const std::vector<std::uint8_t> bytes = builder.Build();
    return mesh.Load(bytes.data(), bytes.size(), "test");
}

// One triangle with the given edge numbers and links.
NavMeshFileBuilder OneNode(std::vector<NavMeshFileBuilder::Link> links, std::int32_t direct)
{
    NavMeshFileBuilder b;
    // A right angle at the origin in the plane y = 0, with the long side on x + z = 100. The ray
    // tests rely on that side: (10, 10) is inside and (90, 90) is outside.
    b.AddVertex(0, 0, 0);
    b.AddVertex(0, 0, 100);
    b.AddVertex(100, 0, 0);
    NavMeshFileBuilder::Node n;
    n.corners[0] = 0;
    n.corners[1] = 1;
    n.corners[2] = 2;
    // The file has a single node, so links passed as index 0 make the triangle its own neighbour.
    n.links = std::move(links);
    n.direct = direct;
    b.nodes.push_back(n);
    return b;
}

TEST(NavMeshFile, ReadsTheLayoutAndSavesItBack)
{
    NavMeshFileBuilder b = OneNode({}, 0);
    b.vertices.push_back({1, 1, 6});
    b.vertices.push_back({2, 2, 5});
    // 3 before 4 in x and y but not in z: stored swapped, on every load;
    // 0 before 4 in all three stays.
    b.edges.push_back({0, -1, 3, 4});
    b.edges.push_back({0, -1, 4, 0});
    // The unused slot is stored first on purpose: after loading, 5 and 7 come first and -1 is
    // last.
    b.nodes[0].edges[0] = -1;
    b.nodes[0].edges[1] = 5;
    b.nodes[0].edges[2] = 7;
    b.nodes[0].flags = -3;
    b.nodes[0].links = {{1.5f, 0}, {2.5f, 0}, {3.5f, 0}};
    b.nodes[0].direct = 2;

    NavMesh mesh;
    ASSERT_TRUE(LoadInto(mesh, b));
    EXPECT_EQ(NavMesh::s_instance, &mesh);
    ASSERT_EQ(mesh.GetEdgeCount(), 2);
    EXPECT_EQ(mesh.GetEdge(0)->vertexLo, 4);
    EXPECT_EQ(mesh.GetEdge(0)->vertexHi, 3);
    EXPECT_EQ(mesh.GetEdge(1)->vertexLo, 0);
    // Halfway between vertices 3 and 4: (1, 1, 6) and (2, 2, 5) give (1.5, 1.5, 5.5).
    EXPECT_EQ(mesh.GetEdge(0)->midpoint, vector3df(1.5f, 1.5f, 5.5f));
    const NavMeshPathFindingNode* node = mesh.GetNode(0);
    EXPECT_EQ(node->GetEdgeIndex(0), 5);
    EXPECT_EQ(node->GetEdgeIndex(1), 7);
    EXPECT_EQ(node->GetEdgeIndex(2), -1);
    EXPECT_EQ(node->GetFlags(), -3);
    EXPECT_EQ(node->GetNeighbourCount(), 3);
    EXPECT_EQ(node->GetDirectNeighbourCount(), 2);
    // The position is the mean of the corners: x and z each add up to 100 over three corners.
    EXPECT_EQ(node->GetPosition(), vector3df(100.0f / 3, 0, 100.0f / 3));

    BufferStream buffer(BufferStream::kReadWrite, 0, nullptr);
    DataStream data(&buffer, 0);
    mesh.Save(data);
    NavMesh again;
    // After Save the stream position is the number of bytes written, so it serves as the file
    // length here.
    ASSERT_TRUE(again.Load(buffer.GetBuffer(), static_cast<std::size_t>(buffer.Tell()), "again"));
    EXPECT_EQ(again.GetVertexCount(), 5);
    EXPECT_EQ(again.GetVertex(4), vector3df(2, 2, 5));
    // Saved as (4, 3), read back as (3, 4): the pair swaps on every load.
    EXPECT_EQ(again.GetEdge(0)->vertexLo, 3);
    const NavMeshPathFindingNode* back = again.GetNode(0);
    EXPECT_EQ(back->GetEdgeIndex(1), 7);
    EXPECT_EQ(back->GetFlags(), -3);
    EXPECT_EQ(back->GetDirectNeighbourCount(), 2);
    EXPECT_FLOAT_EQ(back->GetNeighbourCost(2), 3.5f);
}

TEST(NavMeshFile, KeepsSixteenLinksAndClampsTheDirectCount)
{
    // Four links more than a node keeps. The load still succeeds and the surplus is dropped; the
    // direct count is then held between 0 and the 16 kept, so 40 becomes 16 and -2 becomes 0.
    std::vector<NavMeshFileBuilder::Link> links(20, {1.0f, 0});
    struct Case
    {
        std::int32_t direct;
        std::int32_t expected;
    };
    for (const Case& c : {Case{10, 10}, Case{40, 16}, Case{-2, 0}}) {
        NavMesh mesh;
        ASSERT_TRUE(LoadInto(mesh, OneNode(links, c.direct)));
        EXPECT_EQ(mesh.GetNode(0)->GetNeighbourCount(), 16);
        EXPECT_EQ(mesh.GetNode(0)->GetDirectNeighbourCount(), c.expected) << c.direct;
    }
}

TEST(NavMeshFile, RefusesFilesWhoseCountsDoNotFit)
{
    NavMesh empty;
    // A file with no nodes at all is valid, unlike the ones below.
    EXPECT_TRUE(LoadInto(empty, NavMeshFileBuilder()));
    EXPECT_EQ(empty.GetNodeCount(), 0);

    // Each copy gets one wrong value, so a refusal can be traced to that field by the index
    // printed on failure.
    std::vector<NavMeshFileBuilder> bad(6, OneNode({{1.0f, 0}}, 1));
    bad[0].nodeCount = 2;
    bad[1].vertexCount = 40000;
    bad[2].edgeCount = -1;
    bad[3].nodes[0].storedCount = 1000;
    bad[4].vertices[0].x = NAN;
    bad[5].nodes[0].storedCount = -1;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        NavMesh mesh;
        EXPECT_FALSE(LoadInto(mesh, bad[i])) << i;
        // A refused load must leave the mesh empty, with nothing kept from the parts read before
        // the bad value.
        EXPECT_EQ(mesh.GetNodeCount() + mesh.GetVertexCount() + mesh.GetEdgeCount(), 0) << i;
    }
}

TEST(NavMeshFile, TheLastMeshGoneClearsTheInstance)
{
    auto first = std::make_unique<NavMesh>();
    {
        NavMesh second;
        EXPECT_EQ(NavMesh::s_instance, &second);
    }
    // The pointer goes to null and not back to the first mesh, although that one is still alive.
    // Destroying the first afterwards has to work with the pointer already null.
    EXPECT_EQ(NavMesh::s_instance, nullptr);
    first.reset();
}

TEST(NavMeshNode, LinksFlagsAndOccupancy)
{
    NavMesh mesh;
    ASSERT_TRUE(LoadInto(mesh, OneNode({}, 0)));
    // A separate node, not the one stored in the mesh; its links are given as indices into that
    // mesh.
    NavMeshPathFindingNode node(&mesh, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(node.AddNeighbour(0, 1.0f));
    EXPECT_FALSE(node.AddNeighbour(0, 1.0f));
    node.SetDirectNeighbourCount(2);
    EXPECT_EQ(node.GetNeighbourCount(), 16);
    EXPECT_EQ(node.GetDirectNeighbourCount(), 2);
    // All sixteen links name node 0, so both lookups find it.
    EXPECT_TRUE(node.HasNeighbour(mesh.GetNode(0)));
    EXPECT_TRUE(node.HasSecondaryNeighbour(mesh.GetNode(0)));
    EXPECT_EQ(node.GetNeighbour(16), nullptr);

    node.SetFlagByte(0x30);
    EXPECT_FALSE(node.IsDisabled());
    // The 0x30 already set survives and the 4 is added, but bit 0x100 does not fit the flag byte:
    // the result is 0x34, not 0x134. The added 4 is what turns the node disabled.
    node.SetFlagBits(0x10F, 0x104);
    EXPECT_EQ(node.GetFlags(), 0x34);
    EXPECT_TRUE(node.IsDisabled());

    // Leaving an unoccupied node keeps the count at 0 instead of going negative.
    node.ChangeOccupancy(false);
    EXPECT_EQ(node.GetOccupancy(), 0);
    // 128 is one more than a signed byte can hold, so this catches a count that wraps to a
    // negative value.
    for (int i = 0; i < 128; ++i)
        node.ChangeOccupancy(true);
    EXPECT_EQ(node.GetOccupancy(), 128);
    EXPECT_TRUE(node.IsOccupied());
}

TEST(NavMeshNode, ApproximateSquareRootBits)
{
    struct Case
    {
        float in;
        std::uint32_t bits;
    };
    // Compared bit by bit because the approximation itself is expected: the root of 2 must come
    // out as 0x3FC00000, which is 1.5, not 1.414. Powers of four such as 4 and 1 are exact.
    for (const Case& c : {Case{4.0f, 0x40000000u}, Case{1.0f, 0x3F800000u}, Case{2.0f, 0x3FC00000u}}) {
        const float out = NavMeshPathFindingNode::ApproximateSqrt(c.in);
        std::uint32_t bits;
        std::memcpy(&bits, &out, sizeof bits);
        EXPECT_EQ(bits, c.bits) << c.in;
    }
}

TEST(NavMeshNode, IntersectRayIsALineTest)
{
    NavMesh mesh;
    ASSERT_TRUE(LoadInto(mesh, OneNode({}, 0)));
    const NavMeshPathFindingNode* node = mesh.GetNode(0);
    vector3df hit;
    EXPECT_TRUE(node->IntersectRay({10, 50, 10}, {0, -1, 0}, hit));
    EXPECT_EQ(hit, vector3df(10, 0, 10));
    // The start is below the triangle and the direction points further down, yet it hits: points
    // behind the start count too.
    EXPECT_TRUE(node->IntersectRay({10, -50, 10}, {0, -1, 0}, hit));
    // x = 0 lies exactly on a side, which counts as inside.
    EXPECT_TRUE(node->IntersectRay({0, 5, 50}, {0, -1, 0}, hit));
    EXPECT_FALSE(node->IntersectRay({90, 5, 90}, {0, -1, 0}, hit));
    // The hit point is written even on a miss, as long as the line meets the plane.
    EXPECT_EQ(hit, vector3df(90, 0, 90));
    // Parallel to the plane, so there is no crossing point.
    EXPECT_FALSE(node->IntersectRay({10, 5, 10}, {1, 0, 0}, hit));
}

// Two floors 300 apart over the same ground.
class StackedFloors : public ::testing::Test
{
protected:
    StackedFloors()
    {
        soup.matchHeights = true;
        soup.AddGrid(2, 2, 100.0f, 0.0f);
        // Added second, so node 0 belongs to the lower floor; the tests below use it as such.
        soup.AddGrid(2, 2, 100.0f, 300.0f);
        const std::vector<std::uint8_t> bytes = soup.Build().Build();
        mesh.Load(bytes.data(), bytes.size(), "stacked");
        search.BuildGraph(&mesh);
    }
    NavMeshSoup soup;
    // Declared before the search, so it is destroyed after it.
    NavMesh mesh;
    NavMeshPathFinding search;
};

TEST_F(StackedFloors, FindNodeBelowPrefersTheHighestAtOrBelowTheProbe)
{
    ASSERT_NE(search.GetRoot(), nullptr);
    EXPECT_TRUE(search.GetRoot()->HasChildren());
    const NavMeshPathFindingNode* upper = search.FindNodeBelow({20, 330, 20});
    ASSERT_NE(upper, nullptr);
    EXPECT_FLOAT_EQ(upper->GetPosition().Y, 300.0f);
    // The probe is at -60 + 50 = -10, under both floors, and the lower floor is still returned.
    const NavMeshPathFindingNode* lower = search.FindNodeBelow({20, -60, 20});
    ASSERT_NE(lower, nullptr);
    EXPECT_FLOAT_EQ(lower->GetPosition().Y, 0.0f);
    // 30 below the upper floor the probe (50 up) still meets it.
    EXPECT_FLOAT_EQ(search.FindNodeBelow({20, 270, 20})->GetPosition().Y, 300.0f);
    EXPECT_EQ(search.FindNodeBelow({500, 0, 500}), nullptr);

    mesh.GetNode(0)->SetFlagByte(1);
    // The last two arguments are a mask and the value wanted under it: with bit 1 set on node 0,
    // asking for 1 finds it and asking for 0 passes it over.
    EXPECT_EQ(search.FindNodeBelow({20, -60, 20}, 1, 1), mesh.GetNode(0));
    EXPECT_NE(search.FindNodeBelow({20, -60, 20}, 1, 0), mesh.GetNode(0));
}

TEST_F(StackedFloors, FindNodeNearTriesTheHintFirst)
{
    NavMeshPathFindingNode* lower = mesh.GetNode(0);
    EXPECT_EQ(search.FindNodeNear(lower, {20, 10, 20}), lower);
    // 120 above its hint: the tree answers, with the upper floor.
    EXPECT_FLOAT_EQ(search.FindNodeNear(lower, {20, 320, 20})->GetPosition().Y, 300.0f);
    // Off the mesh, the last argument decides between returning the hint and returning null.
    EXPECT_EQ(search.FindNodeNear(lower, {900, 0, 900}, true), lower);
    EXPECT_EQ(search.FindNodeNear(lower, {900, 0, 900}, false), nullptr);

    // Starts at a value that is no layer, so the 0 checked below must have been written by the
    // call.
    std::int32_t flag = -1;
    search.GetFloorLayer({20, 400, 20}, lower, flag);
    EXPECT_EQ(flag, 0);
    vector3df out;
    // The same point above both floors is used for layers 0 and 1, so the layer number alone picks
    // the floor, and out receives the point on it.
    NavMeshPathFindingNode* low = search.FindFloor({20, 400, 20}, 0, out);
    ASSERT_NE(low, nullptr);
    EXPECT_FLOAT_EQ(out.Y, 0.0f);
    EXPECT_FLOAT_EQ(search.FindFloor({20, 400, 20}, 1, out)->GetPosition().Y, 300.0f);
    EXPECT_FLOAT_EQ(out.Y, 300.0f);
}

TEST(NavMeshPathFindingSetUp, SplitsAboveFourAndStopsOnInseparableItems)
{
    struct Case
    {
        std::int32_t triangles;
        bool coincident;
        bool split;
    };
    // Four items stay in the root and a fifth splits it, unless all five triangles are identical:
    // no split could separate them, so the root stays a leaf.
    for (const Case& c : {Case{4, false, false}, Case{5, false, true}, Case{5, true, false}}) {
        NavMeshSoup soup;
        for (std::int32_t i = 0; i < c.triangles; ++i) {
            const float x = c.coincident ? 0.0f : 200.0f * static_cast<float>(i);
            soup.Add({x, 0, 0}, {x, 0, 100}, {x + 100, 0, 0});
        }
        const std::vector<std::uint8_t> bytes = soup.Build().Build();
        NavMesh mesh;
        mesh.Load(bytes.data(), bytes.size(), "soup");
        NavMeshPathFinding search;
        search.BuildGraph(&mesh);
        ASSERT_NE(search.GetRoot(), nullptr);
        EXPECT_EQ(search.GetRoot()->HasChildren(), c.split) << c.triangles << c.coincident;
        EXPECT_EQ(search.GetNodeListSize(), c.triangles);
    }
    NavMesh empty;
    NavMeshPathFinding search;
    search.BuildGraph(&empty);
    // With no nodes to measure, the root still exists and spans -1 to 1, so a search has a tree to
    // walk and returns null.
    EXPECT_FLOAT_EQ(search.GetRoot()->m_minX, -1.0f);
    EXPECT_FLOAT_EQ(search.GetRoot()->m_maxZ, 1.0f);
    EXPECT_EQ(search.FindNodeBelow({0, 0, 0}), nullptr);
}

} // namespace
