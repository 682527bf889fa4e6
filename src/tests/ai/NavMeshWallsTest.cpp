#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "support/LevelKitNavigation.h"
#include "support/LogFilterScope.h"
#include "support/NavMeshSoup.h"

namespace {

using gametest::NavMeshKit;
using zanith::core::vector3df;

float DistanceXZ(const vector3df& a, const vector3df& b)
{
    return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Z - b.Z) * (a.Z - b.Z));
}

class NavMeshWalls : public ::testing::Test
{
protected:
    void Finish()
    {
        kit.Finish();
        NavMeshPathFindingNode::m_pathFinding = &kit.search;
    }
    // An L of five square cells: three along x from the origin, two more up
    // along z from the first. Its inner corner is (cell, cell).
    void AddL(float cell)
    {
        for (const auto& at : {std::make_pair(0, 0), {1, 0}, {2, 0}, {0, 1}, {0, 2}})
            kit.AddSquare(at.first * cell, at.second * cell, (at.first + 1) * cell, (at.second + 1) * cell, 0);
        Finish();
    }

    gametest::LogFilterScope quiet{false};
    NavMeshKit kit;
};

TEST_F(NavMeshWalls, AFarPointStaysAndANearOneMovesStraightOut)
{
    kit.soup.Add({-1000, 0, 0}, {0, 0, 1000}, {1000, 0, 0});
    Finish();
    vector3df centre(0, 0, 300);
    EXPECT_FALSE(kit.search.PushOutOfWalls(centre, 50, nullptr, 0));
    EXPECT_EQ(centre, vector3df(0, 0, 300));

    // 30 from the long edge (z = 0), inside it: out 20 to 50.
    vector3df near(100, 7, 30);
    EXPECT_TRUE(kit.search.PushOutOfWalls(near, 50, nullptr, 0));
    EXPECT_FLOAT_EQ(near.X, 100.0f);
    EXPECT_FLOAT_EQ(near.Z, 50.0f);
    EXPECT_EQ(near.Y, 7.0f);

    // y is not read: far above with the node given, the same move.
    vector3df high(100, 12345, 30);
    EXPECT_TRUE(kit.search.PushOutOfWalls(high, 50, kit.mesh.GetNode(0), 0));
    EXPECT_EQ(high, vector3df(100, 12345, 50));

    // Over no node, or not a finite point: false and left alone.
    vector3df off(5000, 0, 5000);
    EXPECT_FALSE(kit.search.PushOutOfWalls(off, 50, nullptr, 0));
    EXPECT_EQ(off, vector3df(5000, 0, 5000));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    vector3df bad(nan, 0, 30);
    EXPECT_FALSE(kit.search.PushOutOfWalls(bad, 50, kit.mesh.GetNode(0), 0));
    EXPECT_TRUE(std::isnan(bad.X));
    EXPECT_EQ(bad.Z, 30.0f);
}

TEST_F(NavMeshWalls, AnInnerCornerPushesOutOfBothWallEnds)
{
    AddL(100);
    // 14.1 from the corner, where both walls end: each pushes 35.9 away.
    vector3df p(90, 0, 90);
    EXPECT_TRUE(kit.search.PushOutOfWalls(p, 50, nullptr, 0));
    const float out = 2.0f * (50.0f - std::sqrt(200.0f)) / std::sqrt(2.0f);
    EXPECT_NEAR(p.X, 90.0f - out, 1e-3f);
    EXPECT_NEAR(p.Z, 90.0f - out, 1e-3f);
    EXPECT_GT(DistanceXZ(p, {100, 0, 100}), 50.0f);
}

TEST_F(NavMeshWalls, OnAWallEndTheFullRadiusAlongTheWall)
{
    // A thin triangle whose short side (0.5 long) is crossed, not tested:
    // at its corner (0, 0) only the side from (0, 100) ends there.
    kit.soup.Add({0, 0, 0}, {0.5f, 0, 0}, {0, 0, 100});
    Finish();
    vector3df p(0, 3, 0);
    EXPECT_TRUE(kit.search.PushOutOfWalls(p, 50, kit.mesh.GetNode(0), 0));
    EXPECT_NEAR(p.X, 0.0f, 1e-4f);
    EXPECT_NEAR(p.Z, -50.0f, 1e-4f);
    EXPECT_EQ(p.Y, 3.0f);
}

TEST_F(NavMeshWalls, WhichNeighboursAreWalls)
{
    struct Case
    {
        std::uint8_t flags;
        float height;
        std::int32_t allow;
        bool occupied;
        bool wall;
    } cases[] = {
        {0, 0, 0, false, false},
        {2, 0, 0, false, true},    // value 2 is a wall ...
        {2, 0, 2, false, false},   // ... unless allowed
        {1, 40, 0, false, true},   // value 1 higher up: a wall
        {1, -40, 0, false, false}, // value 1 lower down: passable
        {1, 40, 1, false, false},
        {4, 40, 0, false, false},  // other flags do not matter here
        {0, 0, 2, true, true},     // occupied: always a wall
    };
    for (const Case& c : cases) {
        NavMeshKit pair;
        pair.AddSquare(0, 0, 100, 100, 0);
        pair.AddSquare(100, 0, 200, 100, c.height, c.flags);
        pair.Finish();
        NavMeshPathFindingNode::m_pathFinding = &pair.search;
        for (std::int32_t i = 2; i < 4; ++i)
            if (c.occupied)
                pair.mesh.GetNode(i)->ChangeOccupancy(true);
        // 30 from the shared side x = 100, away from every other side.
        vector3df p(70, 0, 50);
        const bool moved = pair.search.PushOutOfWalls(p, 50, pair.mesh.GetNode(1), c.allow);
        EXPECT_EQ(moved, c.wall) << int(c.flags) << " " << c.height << " " << c.allow;
        EXPECT_FLOAT_EQ(p.X, c.wall ? 50.0f : 70.0f) << int(c.flags) << " " << c.height << " " << c.allow;
        EXPECT_FLOAT_EQ(p.Z, 50.0f);
    }
}

TEST_F(NavMeshWalls, AFanOfSixtyTinyTrianglesStopsAtTheBuffers)
{
    // 60 triangles round the point, their outer corners 5 and 20 away in
    // turn: every outer side is touched at its near end.
    const float pi = 3.14159265f;
    for (int k = 0; k < 60; ++k) {
        const float r0 = k % 2 ? 20.0f : 5.0f, r1 = k % 2 ? 5.0f : 20.0f;
        const float a0 = 2 * pi * k / 60, a1 = 2 * pi * (k + 1) / 60;
        kit.soup.Add({0, 0, 0}, {r0 * std::cos(a0), 0, r0 * std::sin(a0)}, {r1 * std::cos(a1), 0, r1 * std::sin(a1)});
    }
    Finish();
    ASSERT_EQ(kit.mesh.GetNodeCount(), 60);
    for (float radius : {50.0f, 75.0f}) {
        vector3df p(0.5f, 0, 0.5f);
        EXPECT_TRUE(kit.search.PushOutOfWalls(p, radius, kit.mesh.GetNode(0), 0));
        EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Z));
    }
}

TEST_F(NavMeshWalls, SmoothingRoundAnInnerCornerPushesTheCornerOut)
{
    AddL(300);
    std::vector<NavMeshPathFindingNode*> chain;
    std::vector<vector3df> wayPoints;
    float cost = 0;
    const vector3df start(810, 0, 150), target(150, 0, 810);
    ASSERT_TRUE(kit.search.FindPath(nullptr, start, target, chain, wayPoints, cost, 1.0f, true, 0, 0));
    ASSERT_EQ(wayPoints.size(), 3u);
    EXPECT_EQ(wayPoints.front(), start);
    EXPECT_EQ(wayPoints.back(), target);
    // The corner is the end of the portal x = 300 shrunk 15 short of the
    // inner corner, (300, 285), then pushed 75 - 15 away from each of the
    // two walls that end there.
    const vector3df& corner = wayPoints[1];
    EXPECT_NEAR(corner.X, 300.0f, 1e-3f);
    EXPECT_NEAR(corner.Z, 285.0f - 2 * 60.0f, 1e-3f);
    EXPECT_EQ(corner.Y, 0.0f);
    EXPECT_NE(kit.search.FindNodeBelow(corner), nullptr);
}

TEST_F(NavMeshWalls, SmoothingTakesAtMostAThousandFunnelSteps)
{
    // A staircase corridor, two cells along x, two along z, over and over:
    // a corner at every bend.
    std::int32_t cx = 0, cz = 0;
    for (int leg = 0; leg < 300; ++leg)
        for (int step = 0; step < 2; ++step) {
            kit.AddSquare(cx * 100.0f, cz * 100.0f, cx * 100.0f + 100, cz * 100.0f + 100, 0);
            (leg % 2 ? cz : cx) += 1;
        }
    Finish();
    std::vector<NavMeshPathFindingNode*> chain;
    for (std::int32_t i = 0; i < kit.mesh.GetNodeCount(); ++i)
        chain.push_back(kit.mesh.GetNode(i));
    std::vector<vector3df> wayPoints;
    const vector3df start(50, 0, 50), target = chain.back()->GetPosition();
    EXPECT_TRUE(kit.search.SmoothPath(start, target, chain, 0, wayPoints));
    ASSERT_GT(wayPoints.size(), 2u);
    EXPECT_EQ(wayPoints.back(), target);
    // The corners stop where the thousand steps ran out, well before the
    // corridor's end (its 600 cells reach 60,000 in x + z).
    const vector3df& lastCorner = wayPoints[wayPoints.size() - 2];
    EXPECT_LT(lastCorner.X + lastCorner.Z, 100.0f * 1000.0f / 2.0f + 400.0f);
    EXPECT_GT(lastCorner.X + lastCorner.Z, 1000.0f);
}

} // namespace
