/*
 * Builds navigation meshes from small hand-made floors and checks the resulting nodes, edges,
 * links, flags and warnings. A floor collects loose triangles and passes them to the mesh as plain
 * vertex and index arrays, so joining neighbours is left entirely to the build. The fixture
 * returns what the build printed and keeps the mesh for inspection. Node numbers follow the order
 * in which triangles were added, leaving out dropped ones, and pieces made by a split come after
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFindingNode.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"

namespace {

using zanith::core::vector3df;

// Triangles given by their corners, one index per corner.
struct Floor
{
    std::vector<vector3df> positions;
    std::vector<std::uint16_t> indices;

    // Corners are never shared, even when two triangles touch. A link between them therefore
    // depends on the mesh matching corners by position.
    void Add(const vector3df& a, const vector3df& b, const vector3df& c)
    {
        for (const vector3df& p : {a, b, c}) {
            // Taken before the push, so the size is the index the new corner will have. Indices
            // are 16 bits wide, which limits a floor to 65536 corners.
            indices.push_back(static_cast<std::uint16_t>(positions.size()));
            positions.push_back(p);
        }
    }
    void Build(NavMesh& mesh) const
    {
        mesh.BuildFromGeometry(positions.data(), static_cast<std::int32_t>(positions.size()), indices.data(),
                               static_cast<std::int32_t>(indices.size()));
    }
};

class NavMeshBuild : public ::testing::Test
{
protected:
    // Builds into the fixture's one mesh, so calling it again in a test also checks that nothing
    // of the earlier floor remains.
    std::string Build(const Floor& floor)
    {
        gametest::LogFilterScope filters;
        gametest::ConsoleCapture console;
        floor.Build(mesh);
        return console.Take();
    }
    NavMesh mesh;
};

TEST_F(NavMeshBuild, TwoTrianglesSharingAnEdgeLinkAtTheirCentreDistance)
{
    Floor floor;
    floor.Add({0, 0, 0}, {0, 0, 100}, {100, 0, 0});
    floor.Add({100, 0, 0}, {0, 0, 100}, {100, 0, 100});
    Build(floor);
    ASSERT_EQ(mesh.GetNodeCount(), 2);
    // Two triangles have six sides, and the shared one is stored once: 6 - 1 = 5. The vertices
    // below stay at six, as matching corners does not shorten the vertex table.
    EXPECT_EQ(mesh.GetEdgeCount(), 5);
    EXPECT_EQ(mesh.GetVertexCount(), 6);
    const NavMeshPathFindingNode* a = mesh.GetNode(0);
    const NavMeshPathFindingNode* b = mesh.GetNode(1);
    ASSERT_EQ(a->GetNeighbourCount(), 1);
    ASSERT_EQ(b->GetDirectNeighbourCount(), 1);
    EXPECT_EQ(a->GetNeighbour(0), b);
    // The centres lie at about (33.3, 0, 33.3) and (66.7, 0, 66.7), so the cost is about 47.1.
    EXPECT_FLOAT_EQ(a->GetNeighbourCost(0), a->GetPosition().getDistanceFrom(b->GetPosition()));
    // The two boundary sides have an edge as well, although no neighbour lies beyond them.
    for (std::int32_t slot = 0; slot < 3; ++slot)
        EXPECT_GE(a->GetEdgeIndex(slot), 0);
}

TEST_F(NavMeshBuild, WeldsCloseVerticesAndDropsSmallTriangles)
{
    struct Case
    {
        float gap;
        std::int32_t links;
    };
    // The tolerance for joining corners lies between the two gaps. At 0.02 both triangles are
    // still kept, but the side no longer has the same two ends, so no link is made.
    for (const Case& c : {Case{0.005f, 1}, Case{0.02f, 0}}) {
        Floor floor;
        floor.Add({0, 0, 0}, {0, 0, 100}, {100, 0, 0});
        floor.Add({100 + c.gap, 0, 0}, {0, 0, 100}, {100, 0, 100});
        Build(floor);
        ASSERT_EQ(mesh.GetNodeCount(), 2) << c.gap;
        EXPECT_EQ(mesh.GetNode(0)->GetNeighbourCount(), c.links) << c.gap;
    }
    // Half the cross length 0.9: dropped, and its number goes to the next.
    Floor floor;
    floor.Add({0, 0, 0}, {0, 0, 1.8f}, {1, 0, 0});
    floor.Add({10, 0, 0}, {10, 0, 100}, {110, 0, 0});
    Build(floor);
    ASSERT_EQ(mesh.GetNodeCount(), 1);
    // The second triangle's centre is at X = (10 + 10 + 110) / 3, so node 0 is that one and
    // numbering leaves no hole.
    EXPECT_FLOAT_EQ(mesh.GetNode(0)->GetPosition().X, 130.0f / 3);
}

TEST_F(NavMeshBuild, SteepTrianglesAreFlaggedByHeight)
{
    struct Case
    {
        float height;
        float run;
        std::int8_t flags;
    };
    // With a run of 0 the triangle stands upright, and its height picks the flag: 120 gives 1, 60
    // gives 2, 50 gives 4 and 30 gives 8. The last case is higher than three of these but slopes
    // at 45 degrees, so slope decides first whether there is a flag at all.
    for (const Case& c : {Case{120, 0, 1}, Case{60, 0, 2}, Case{50, 0, 4}, Case{30, 0, 8}, Case{100, 100, 0}}) {
        Floor floor;
        floor.Add({0, 0, 0}, {0, c.height, c.run}, {100, 0, 0});
        Build(floor);
        ASSERT_EQ(mesh.GetNodeCount(), 1) << c.height;
        EXPECT_EQ(mesh.GetNode(0)->GetFlags(), c.flags) << c.height;
        // A flag of any of these heights takes the node out of use.
        EXPECT_EQ(mesh.GetNode(0)->IsDisabled(), c.flags != 0) << c.height;
    }
}

TEST_F(NavMeshBuild, TJunctionSplitsTheLargeTriangleAndLinksBothHalves)
{
    // The large triangle's edge (0,0,0)-(200,0,0); a small one along its
    // first half meets it at (100, 0, 0).
    Floor floor;
    floor.Add({0, 0, 0}, {0, 0, 200}, {200, 0, 0});
    floor.Add({0, 0, 0}, {100, 0, 0}, {50, 0, -100});
    // An ordinary split is silent.
    EXPECT_EQ(Build(floor), "");
    ASSERT_EQ(mesh.GetNodeCount(), 3);
    const NavMeshPathFindingNode* large = mesh.GetNode(0);
    const NavMeshPathFindingNode* small = mesh.GetNode(1);
    const NavMeshPathFindingNode* half = mesh.GetNode(2);
    // The large triangle is cut from (100, 0, 0) to its opposite corner (0, 0, 200). Node 0 keeps
    // the piece at the origin, and the other piece is appended as node 2, after the input
    // triangles.
    EXPECT_EQ(large->GetPosition(), vector3df(100.0f / 3, 0, 200.0f / 3));
    EXPECT_EQ(half->GetPosition(), vector3df(100, 0, 200.0f / 3));
    EXPECT_TRUE(large->HasNeighbour(half));
    EXPECT_TRUE(half->HasNeighbour(large));
    EXPECT_TRUE(large->HasNeighbour(small));
    EXPECT_TRUE(small->HasNeighbour(large));
    // These two meet only at the point (100, 0, 0), and a link needs a common side.
    EXPECT_FALSE(half->HasNeighbour(small));

    // A second small triangle along the other half already joins the split
    // point to the far end: the floor is refused there.
    floor.Add({100, 0, 0}, {200, 0, 0}, {150, 0, -100});
    const std::string printed = Build(floor);
    // Positions are printed as X, -Z, Y, each divided by 100: the corner (0, 0, 200) appears as
    // (0, -2, 0).
    EXPECT_NE(printed.find("Warning:: Invalid triangle in the floor. Will cause problems with PF.\nposition:\t[(0.000000, "
                           "0.000000, 0.000000),\n\t\t(0.000000, -2.000000, 0.000000),\n\t\t(2.000000, 0.000000, "
                           "0.000000)]\nWarning:: Failed trying to split an invalid node. Check the floor."),
              std::string::npos)
        << printed;
}

TEST_F(NavMeshBuild, LogsTheNodesThatLostAnEdgeAndNotTheBoundary)
{
    Floor floor;
    floor.Add({0, 0, 0}, {0, 0, 100}, {100, 0, 0});
    // All three sides lack a neighbour here, which is normal at the rim of a floor and must not be
    // reported.
    EXPECT_EQ(Build(floor).find("Invalid Node"), std::string::npos);

    // Three triangles on one edge: the last to claim it takes its second
    // side, so the middle one loses that edge slot.
    Floor shared;
    shared.Add({0, 0, 0}, {0, 0, 100}, {100, 0, 0});
    shared.Add({0, 0, 0}, {0, 0, 100}, {-100, 0, 50});
    shared.Add({0, 0, 0}, {0, 0, 100}, {50, 10, 50});
    // The middle triangle's centre is (-33.3, 0, 50), printed in the swapped and scaled form, so
    // the warning names the right node.
    EXPECT_EQ(Build(shared), "WARNING:: Invalid Node near: -0.333333, -0.500000, 0.000000\n");

    // A corner beyond the vertex table drops its triangle.
    Floor bad;
    // Filled in directly, because Add cannot produce an index without a corner.
    bad.positions = {{0, 0, 0}, {0, 0, 100}, {100, 0, 0}};
    bad.indices = {0, 1, 2, 0, 1, 7};
    EXPECT_EQ(Build(bad), "WARNING: floor triangle 1 refers to a vertex beyond 3: dropped\n");
    EXPECT_EQ(mesh.GetNodeCount(), 1);
}

TEST(NavMeshNodeLinks, SecondaryLinksCrossDisabledNodes)
{
    // A flat triangle, a disabled ramp beyond it, and a flat one beyond that.
    Floor floor;
    floor.Add({0, 0, 0}, {0, 0, 100}, {100, 0, 0});
    floor.Add({100, 0, 0}, {0, 0, 100}, {100, 0, 100});
    floor.Add({100, 0, 0}, {100, 0, 100}, {200, 0, 0});
    NavMesh mesh;
    {
        gametest::LogFilterScope filters;
        gametest::ConsoleCapture console;
        floor.Build(mesh);
        console.Take();
    }
    NavMeshPathFindingNode* first = mesh.GetNode(0);
    NavMeshPathFindingNode* middle = mesh.GetNode(1);
    NavMeshPathFindingNode* last = mesh.GetNode(2);
    // The ramp is flat in the geometry; setting the flag by hand is enough to disable it.
    middle->SetFlagByte(8);
    first->BuildSecondaryLinks(0);
    // The count covers both kinds of link, direct ones first: the middle node is at 0 and the
    // secondary link at 1. The disabled node stays a direct neighbour.
    ASSERT_EQ(first->GetNeighbourCount(), 2);
    EXPECT_EQ(first->GetDirectNeighbourCount(), 1);
    EXPECT_EQ(first->GetNeighbour(1), last);
    EXPECT_TRUE(first->HasSecondaryNeighbour(last));
    const float dx = first->GetPosition().X - last->GetPosition().X;
    const float dz = first->GetPosition().Z - last->GetPosition().Z;
    // The cost runs straight from centre to centre, here 133.3 - 33.3 = 100, and not by way of the
    // middle node.
    EXPECT_FLOAT_EQ(first->GetNeighbourCost(1), std::sqrt(dx * dx + dz * dz));
    // Built again: the secondary links are rebuilt, not added twice.
    first->BuildSecondaryLinks(0);
    EXPECT_EQ(first->GetNeighbourCount(), 2);

    // The whole floor lies at height 0, which is above -1 but not above 1.
    EXPECT_TRUE(first->HasNeighbourAbove(-1.0f, 0));
    EXPECT_FALSE(first->HasNeighbourAbove(1.0f, 1));
}

} // namespace
