#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "ai/NavMesh.h"
#include "ai/NavMeshEdge.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "support/LevelKitNavigation.h"
#include "support/LogFilterScope.h"
#include "support/NavMeshFileBuilder.h"
#include "support/NavMeshSoup.h"

namespace {

using gametest::NavMeshFileBuilder;
using gametest::NavMeshKit;
using gametest::NavMeshSoup;
using zanith::core::vector3df;
using Chain = std::vector<NavMeshPathFindingNode*>;

// The kit's mesh made the one whose search target the node costs read.
class NavMeshPathSearch : public ::testing::Test
{
protected:
    void Finish()
    {
        kit.Finish();
        NavMeshPathFindingNode::m_pathFinding = &kit.search;
    }
    std::vector<std::int32_t> Numbers(const Chain& chain) const
    {
        std::vector<std::int32_t> numbers;
        for (const NavMeshPathFindingNode* node : chain)
            numbers.push_back(node->GetNumber());
        return numbers;
    }
    bool Find(const vector3df& from, const vector3df& to, bool exactGoal = true)
    {
        chain.clear();
        wayPoints.clear();
        return kit.search.FindPath(nullptr, from, to, chain, wayPoints, cost, 1.0f, exactGoal, 0, 0);
    }

    gametest::LogFilterScope quiet{false};
    NavMeshKit kit;
    Chain chain;
    std::vector<vector3df> wayPoints;
    float cost = -1.0f;
};

TEST_F(NavMeshPathSearch, WithoutAMeshNothingIsWritten)
{
    NavMeshPathFinding search;
    Chain chain{nullptr};
    std::vector<vector3df> wayPoints{{1, 2, 3}};
    float cost = 7.0f;
    EXPECT_FALSE(search.FindPath(nullptr, {0, 0, 0}, {10, 0, 10}, chain, wayPoints, cost, 1.0f, true, 0, 0));
    EXPECT_EQ(chain.size(), 1u);
    EXPECT_EQ(wayPoints.size(), 1u);
    EXPECT_EQ(cost, 7.0f);
    EXPECT_EQ(search.GetSearchCount(), 0);
}

TEST_F(NavMeshPathSearch, SameAndAdjacentTrianglesGiveStartAndTarget)
{
    kit.AddSquare(0, 0, 100, 100, 0);
    Finish();
    const vector3df start(10, 0, 10), inSame(30, 0, 20), inOther(90, 0, 90);

    wayPoints.push_back({-1, -1, -1});
    chain.push_back(nullptr);
    ASSERT_TRUE(kit.search.FindPath(nullptr, start, inSame, chain, wayPoints, cost, 1.0f, true, 0, 0));
    EXPECT_EQ(Numbers(chain), (std::vector<std::int32_t>{0}));
    // The way points are appended to what the caller left there.
    EXPECT_EQ(wayPoints, (std::vector<vector3df>{{-1, -1, -1}, start, inSame}));
    EXPECT_EQ(cost, 0.0f);
    EXPECT_EQ(kit.search.GetTarget(), inSame);
    EXPECT_EQ(kit.mesh.GetNode(0)->GetEntryPoint(), start);

    // The one portal between the two is not used.
    ASSERT_TRUE(Find(start, inOther));
    EXPECT_EQ(Numbers(chain), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(wayPoints, (std::vector<vector3df>{start, inOther}));
    EXPECT_GT(cost, 0.0f);
}

TEST_F(NavMeshPathSearch, FailuresLeaveCostZeroAnEmptyChainAndTheWayPoints)
{
    kit.AddGrid(3, 3, 100);
    Finish();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        vector3df from, to;
    } cases[] = {
        {{50, 0, 50}, {5000, 0, 5000}},  // the target over no node
        {{-900, 0, 50}, {250, 0, 250}},  // the start over no node
        {{50, 0, 50}, {nan, 0, 250}},    // a point that is not finite
        {{50, nan, 50}, {250, 0, 250}},
    };
    for (const Case& c : cases) {
        chain.assign(1, nullptr);
        wayPoints.assign(1, {4, 4, 4});
        cost = 9.0f;
        EXPECT_FALSE(kit.search.FindPath(nullptr, c.from, c.to, chain, wayPoints, cost, 1.0f, true, 0, 0));
        EXPECT_TRUE(chain.empty());
        EXPECT_EQ(wayPoints.size(), 1u);
        EXPECT_EQ(cost, 0.0f);
    }
    // A start node with a point that is not finite finds nothing either.
    EXPECT_FALSE(kit.search.FindPath(kit.mesh.GetNode(0), {nan, 0, 0}, {250, 0, 250}, chain, wayPoints, cost, 1.0f,
                                     true, 0, 0));
}

// A square cut along both diagonals: bottom, right, top and left triangles
// in the given order. From the bottom to the top the two ways round are
// mirror images and cost exactly the same.
void AddDiamond(NavMeshSoup& soup, const char* order)
{
    const NavMeshSoup::Point c{100, 0, 100}, a{0, 0, 0}, b{200, 0, 0}, d{200, 0, 200}, e{0, 0, 200};
    for (const char* p = order; *p; ++p) {
        if (*p == 'B')
            soup.Add(a, b, c);
        if (*p == 'R')
            soup.Add(b, d, c);
        if (*p == 'T')
            soup.Add(d, e, c);
        if (*p == 'L')
            soup.Add(e, a, c);
    }
}

TEST_F(NavMeshPathSearch, EqualCostsBreakByNodeNumberWhateverTheAddresses)
{
    // The way round goes by the side with the lower number.
    for (const char* order : {"BRTL", "BLTR"}) {
        NavMeshKit diamond;
        AddDiamond(diamond.soup, order);
        diamond.Finish();
        NavMeshPathFindingNode::m_pathFinding = &diamond.search;
        Chain found;
        std::vector<vector3df> points;
        float c = 0;
        ASSERT_TRUE(diamond.search.FindPath(nullptr, {100, 0, 20}, {100, 0, 180}, found, points, c, 1.0f, true, 0, 0));
        ASSERT_EQ(found.size(), 3u) << order;
        EXPECT_EQ(found[1]->GetNumber(), 1) << order;
    }

    // Two copies of one mesh built apart (their nodes at unrelated
    // addresses) give the same chains over a grid full of ties.
    std::unique_ptr<NavMeshKit> copies[2];
    std::vector<std::unique_ptr<int[]>> spacers;
    for (auto& copy : copies) {
        spacers.emplace_back(new int[977]);
        copy = std::make_unique<NavMeshKit>();
        copy->AddGrid(8, 8, 100);
    }
    const vector3df ends[][2] = {{{50, 0, 50}, {750, 0, 750}}, {{750, 0, 50}, {50, 0, 750}}, {{450, 0, 30}, {430, 0, 790}}};
    for (const auto& end : ends) {
        std::vector<std::int32_t> numbers[2];
        for (int k = 0; k < 2; ++k) {
            NavMeshPathFindingNode::m_pathFinding = &copies[k]->search;
            Chain found;
            std::vector<vector3df> points;
            float c = 0;
            ASSERT_TRUE(copies[k]->search.FindPath(nullptr, end[0], end[1], found, points, c, 1.0f, true, 0, 0));
            numbers[k] = Numbers(found);
        }
        EXPECT_EQ(numbers[0], numbers[1]);
    }
}

TEST_F(NavMeshPathSearch, CountsExpansionsAndStopsAtTwoThousand)
{
    // A corridor of 2,100 triangles: each opens only the next one, so the
    // node numbered k is met after k expansions.
    kit.AddGrid(1050, 1, 100);
    Finish();
    ASSERT_EQ(kit.mesh.GetNodeCount(), 2100);
    NavMeshPathFindingNode* start = kit.mesh.GetNode(0);
    kit.search.SetTarget(kit.mesh.GetNode(2099)->GetPosition());
    start->SetEntryPoint(start->GetPosition());

    ASSERT_TRUE(kit.search.Search(start, kit.mesh.GetNode(1999), chain, cost, true, 1.0f, 0));
    EXPECT_EQ(chain.size(), 2000u);
    EXPECT_EQ(kit.search.GetSearchExpansions(), 1999);
    // The 2,000th expansion fails before it looks at its links, so the goal
    // right behind it is not even seen.
    EXPECT_FALSE(kit.search.Search(start, kit.mesh.GetNode(2000), chain, cost, false, 1.0f, 0));
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(kit.search.GetSearchExpansions(), 2000);
    EXPECT_EQ(kit.search.GetTotalExpansions(), 3999);
    EXPECT_EQ(kit.search.GetSearchCount(), 2);
    EXPECT_EQ(kit.search.GetFrameSearchCount(), 2);

    // The frame's count starts again with each update; the others do not.
    kit.search.Update(16);
    EXPECT_EQ(kit.search.GetFrameSearchCount(), 0);
    EXPECT_EQ(kit.search.GetSearchCount(), 2);
    EXPECT_EQ(kit.search.GetTotalExpansions(), 3999);
    ASSERT_TRUE(kit.search.Search(start, start, chain, cost, true, 1.0f, 0));
    EXPECT_EQ(kit.search.GetFrameSearchCount(), 1);
    EXPECT_EQ(kit.search.GetSearchCount(), 3);
}

TEST_F(NavMeshPathSearch, AGoalRingedByDisabledOrOccupiedTrianglesIsUnreachable)
{
    kit.AddGrid(5, 5, 100);
    Finish();
    NavMeshPathFindingNode* goal = kit.At(250, 240);
    ASSERT_NE(goal, nullptr);
    const vector3df from(20, 0, 20), to = goal->GetPosition();
    for (int ring = 0; ring < 2; ++ring) {
        for (std::int32_t i = 0; i < goal->GetNeighbourCount(); ++i) {
            if (ring == 0)
                goal->GetNeighbour(i)->SetFlagByte(8);
            else
                goal->GetNeighbour(i)->ChangeOccupancy(true);
        }
        EXPECT_FALSE(Find(from, to)) << ring;
        EXPECT_FALSE(Find(from, to, false)) << ring;
        EXPECT_TRUE(chain.empty());
        for (std::int32_t i = 0; i < goal->GetNeighbourCount(); ++i) {
            goal->GetNeighbour(i)->SetFlagByte(0);
            goal->GetNeighbour(i)->ChangeOccupancy(false);
        }
    }
    // Freed again, the same search succeeds.
    EXPECT_TRUE(Find(from, to));
}

TEST_F(NavMeshPathSearch, AFailedSearchLeavesItsNodesForTheNextOneToReset)
{
    kit.AddGrid(6, 6, 100);
    Finish();
    NavMeshPathFindingNode* goal = kit.At(550, 540);
    for (std::int32_t i = 0; i < goal->GetNeighbourCount(); ++i)
        goal->GetNeighbour(i)->SetFlagByte(1);
    ASSERT_FALSE(Find({20, 0, 20}, goal->GetPosition()));
    // The failed search left every reachable node with its costs.
    NavMeshPathFindingNode* far = kit.At(520, 20);
    EXPECT_GE(far->m_g, 0.0f);

    // A short search over the other corner resets them first.
    ASSERT_TRUE(Find({20, 0, 20}, {120, 0, 120}));
    const std::vector<std::int32_t> after = Numbers(chain);
    const float afterCost = cost;
    EXPECT_EQ(far->m_g, -1.0f);
    EXPECT_EQ(far->m_f, -1.0f);

    NavMeshKit fresh;
    fresh.AddGrid(6, 6, 100);
    NavMeshPathFindingNode::m_pathFinding = &fresh.search;
    Chain freshChain;
    std::vector<vector3df> points;
    float freshCost = 0;
    ASSERT_TRUE(fresh.search.FindPath(nullptr, {20, 0, 20}, {120, 0, 120}, freshChain, points, freshCost, 1.0f, true,
                                      0, 0));
    EXPECT_EQ(after, Numbers(freshChain));
    EXPECT_EQ(afterCost, freshCost);
}

TEST_F(NavMeshPathSearch, WithoutExactGoalTheFirstSightOfTheGoalEndsTheSearch)
{
    kit.AddGrid(4, 4, 100);
    Finish();
    NavMeshPathFindingNode* start = kit.At(150, 140);
    NavMeshPathFindingNode* goal = kit.At(80, 150);
    ASSERT_TRUE(start->HasNeighbour(goal));
    // The target far away on the other side: exact, the search runs past the
    // goal's neighbour before it takes the goal.
    kit.search.SetTarget({390, 0, 30});
    start->SetEntryPoint(start->GetPosition());
    ASSERT_TRUE(kit.search.Search(start, goal, chain, cost, true, 1.0f, 0));
    EXPECT_GT(kit.search.GetSearchExpansions(), 1);

    start->SetEntryPoint(start->GetPosition());
    ASSERT_TRUE(kit.search.Search(start, goal, chain, cost, false, 1.0f, 0));
    EXPECT_EQ(kit.search.GetSearchExpansions(), 1);
    EXPECT_EQ(Numbers(chain), (std::vector<std::int32_t>{start->GetNumber(), goal->GetNumber()}));
    EXPECT_EQ(goal->m_parent, start);
    // current.G (0) plus that one step, whose entry point the goal now holds.
    EXPECT_EQ(cost, NavMeshPathFindingNode::ApproximateSqrt(start->GetEntryPoint().getDistanceFromSQ(goal->GetEntryPoint())));
}

TEST_F(NavMeshPathSearch, AStepThatIsNotKeptStillMovesTheEntryPoint)
{
    // The top is reached from the left first, and its G stays from there;
    // the look from the right that follows costs more and is not kept, but
    // leaves the top its entry point.
    AddDiamond(kit.soup, "BRTL");
    Finish();
    ASSERT_TRUE(Find({5, 0, 3}, {155, 0, 165}));
    NavMeshPathFindingNode* right = kit.mesh.GetNode(1);
    NavMeshPathFindingNode* top = kit.mesh.GetNode(2);
    NavMeshPathFindingNode* left = kit.mesh.GetNode(3);
    ASSERT_EQ(top->m_parent, left);
    vector3df fromLeft, fromRight;
    top->ChooseEntryPoint(fromLeft, left, *left->GetEdge(left->GetEdgeSlotTo(top)));
    top->ChooseEntryPoint(fromRight, right, *right->GetEdge(right->GetEdgeSlotTo(top)));
    EXPECT_NE(fromLeft, fromRight);
    EXPECT_EQ(top->GetEntryPoint(), fromRight);
}

// A step up from the floor at y 0 to one at the height, across a band of
// steep (disabled) triangles: the only way is the secondary link over it.
void AddStep(NavMeshKit& kit, float height)
{
    kit.AddSquare(0, 0, 100, 100, 0);
    kit.soup.Add({0, 0, 100}, {0, height, 110}, {100, 0, 100}, 1);
    kit.soup.Add({100, 0, 100}, {0, height, 110}, {100, height, 110}, 1);
    kit.AddSquare(0, 110, 100, 210, height);
    kit.Finish();
    for (std::int32_t i = 0; i < kit.mesh.GetNodeCount(); ++i)
        kit.mesh.GetNode(i)->BuildSecondaryLinks(0);
}

TEST_F(NavMeshPathSearch, ASecondaryLinkClimbsAtMost115)
{
    struct Case
    {
        float height;
        bool found;
    } cases[] = {{115.0f, true}, {116.0f, false}, {-140.0f, true}};
    for (const Case& c : cases) {
        NavMeshKit step;
        AddStep(step, c.height);
        NavMeshPathFindingNode::m_pathFinding = &step.search;
        NavMeshPathFindingNode* low = step.mesh.GetNode(1);
        NavMeshPathFindingNode* high = step.mesh.GetNode(4);
        ASSERT_EQ(low->GetNeighbourCount(), 3) << c.height;
        ASSERT_EQ(low->GetNeighbour(2), high);
        step.search.SetTarget(step.mesh.GetNode(5)->GetPosition());
        EXPECT_EQ(step.search.Search(step.mesh.GetNode(0), step.mesh.GetNode(5), chain, cost, true, 1000.0f, 0), c.found)
            << c.height;
        if (c.found) {
            EXPECT_EQ(Numbers(chain), (std::vector<std::int32_t>{0, 1, 4, 5}));
        }
    }
}

// Lone triangles (no shared edges) joined only by secondary links, for the
// turn rule. Each edge runs lo to hi as given: the middle one M has its south
// edge along +x, its east edge along +z and its long edge along (100, 30);
// N lies beyond the long edge, E beyond the east edge, S (a sliver whose
// three edges all run within 5 degrees of +x) below the south edge.
struct TurnMesh
{
    enum : std::int16_t { M, N, E, S };

    void AddTriangle(const float (*corners)[2], const int (*edges)[2])
    {
        NavMeshFileBuilder::Node node;
        const auto first = static_cast<std::int16_t>(file.vertices.size());
        for (int k = 0; k < 3; ++k)
            node.corners[k] = file.AddVertex(corners[k][0], 0, corners[k][1]);
        for (int k = 0; k < 3; ++k) {
            // The reader stores a level edge's second vertex as its lo.
            node.edges[k] = static_cast<std::int16_t>(file.edges.size());
            file.edges.push_back({static_cast<std::int16_t>(file.nodes.size()), -1,
                                  static_cast<std::int16_t>(first + edges[k][1]),
                                  static_cast<std::int16_t>(first + edges[k][0])});
        }
        node.direct = 0;
        file.nodes.push_back(node);
    }

    explicit TurnMesh(const std::vector<std::pair<std::int16_t, std::int16_t>>& links)
    {
        const float m[3][2] = {{0, 0}, {100, 0}, {100, 30}};
        const int mEdges[3][2] = {{0, 1}, {1, 2}, {0, 2}};
        AddTriangle(m, mEdges);
        const float n[3][2] = {{20, 50}, {60, 50}, {40, 80}};
        const int plain[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        AddTriangle(n, plain);
        const float e[3][2] = {{150, 0}, {200, 0}, {200, 30}};
        AddTriangle(e, plain);
        const float s[3][2] = {{0, -50}, {100, -50}, {50, -48}};
        const int aligned[3][2] = {{0, 1}, {2, 1}, {0, 2}};
        AddTriangle(s, aligned);
        for (const auto& link : links)
            file.nodes[static_cast<std::size_t>(link.first)].links.push_back({1.0f, link.second});
        const std::vector<std::uint8_t> bytes = file.Build();
        EXPECT_TRUE(mesh.Load(bytes.data(), bytes.size(), "turns"));
        search.BuildGraph(&mesh);
        NavMeshPathFindingNode::m_pathFinding = &search;
    }

    bool Search(std::int16_t from, std::int16_t to)
    {
        std::vector<NavMeshPathFindingNode*> chain;
        float cost = 0;
        search.SetTarget(mesh.GetNode(to)->GetPosition());
        return search.Search(mesh.GetNode(from), mesh.GetNode(to), chain, cost, true, 1.0f, 0);
    }

    NavMeshFileBuilder file;
    NavMesh mesh;
    NavMeshPathFinding search;
};

TEST_F(NavMeshPathSearch, ConsecutiveSecondaryLinksTurnAtMostSixtyDegrees)
{
    // The portals of the turn are M's edges nearest to each node.
    {
        TurnMesh turns({});
        const NavMeshPathFindingNode* m = turns.mesh.GetNode(TurnMesh::M);
        EXPECT_EQ(turns.search.ClosestEdge(m, turns.mesh.GetNode(TurnMesh::N)), m->GetEdge(2));
        EXPECT_EQ(turns.search.ClosestEdge(m, turns.mesh.GetNode(TurnMesh::E)), m->GetEdge(1));
        EXPECT_EQ(turns.search.ClosestEdge(m, turns.mesh.GetNode(TurnMesh::S)), m->GetEdge(0));
    }
    struct Case
    {
        std::vector<std::pair<std::int16_t, std::int16_t>> links;
        std::int16_t from;
        bool found;
    } cases[] = {
        // From S: the south edge against the long one, 16.7 degrees.
        {{{TurnMesh::S, TurnMesh::M}, {TurnMesh::M, TurnMesh::N}}, TurnMesh::S, true},
        // From E: the east edge against the long one, 73.3 degrees.
        {{{TurnMesh::E, TurnMesh::M}, {TurnMesh::M, TurnMesh::N}}, TurnMesh::E, false},
        // From E by way of S: the parent's turn passes, the grandparent's
        // does not.
        {{{TurnMesh::E, TurnMesh::S}, {TurnMesh::S, TurnMesh::M}, {TurnMesh::M, TurnMesh::N}}, TurnMesh::E, false},
        // The first secondary step of a search has no turn to check.
        {{{TurnMesh::E, TurnMesh::M}}, TurnMesh::E, true},
    };
    for (const Case& c : cases) {
        TurnMesh turns(c.links);
        const std::int16_t to = c.links.back().second;
        EXPECT_EQ(turns.Search(c.from, to), c.found) << c.from << " to " << to;
    }
}

TEST_F(NavMeshPathSearch, APortalWithoutASharedEdgeIsTheClosestEdgeShrunk)
{
    // S to M to N share no edge: the portal of M is its edge nearest N, its
    // long edge (0, 0) to (100, 30), shrunk 15 at both ends. A target far
    // to the left bends the path at one of its ends, pushed out of M's walls.
    TurnMesh turns({});
    std::vector<NavMeshPathFindingNode*> chain{turns.mesh.GetNode(TurnMesh::S), turns.mesh.GetNode(TurnMesh::M),
                                               turns.mesh.GetNode(TurnMesh::N)};
    std::vector<vector3df> points;
    const vector3df start(50, 0, -49), target(-300, 0, 100);
    turns.search.SetTarget(target);
    ASSERT_TRUE(turns.search.SmoothPath(start, target, chain, 0, points));
    ASSERT_EQ(points.size(), 3u);
    vector3df towards(100, 0, 30);
    towards.normalize();
    std::vector<vector3df> ends{towards * 15.0f, vector3df(100, 0, 30) - towards * 15.0f};
    for (vector3df& end : ends)
        if (NavMeshPathFindingNode* under = turns.search.FindNodeNear(nullptr, end, false, 0, 0))
            turns.search.PushOutOfWalls(end, 75, under, 0);
    EXPECT_TRUE(points[1] == ends[0] || points[1] == ends[1]) << points[1].X << " " << points[1].Z;
}

// An L of squares: a path from the foot of its column to the end of its arm
// turns at the inner corner (100, 200); with platform, a square at height 30
// lies over that corner, apart from the floor, so that the node below the
// corner is the platform's and the corner is pushed out of its walls.
void AddTurnL(NavMeshKit& kit, bool platform)
{
    for (float z0 : {0.0f, 100.0f, 200.0f})
        kit.AddSquare(0, z0, 100, z0 + 100, 0);
    kit.AddSquare(100, 200, 200, 300, 0);
    kit.AddSquare(200, 200, 300, 300, 0);
    if (platform)
        kit.AddSquare(60, 160, 140, 240, 30);
    kit.Finish();
}

TEST_F(NavMeshPathSearch, TheCornersOfAGraphBuiltAgainAreLocatedOnItsMesh)
{
    // The path finder remembers the node below each corner it has located:
    // built again over another mesh, it must locate them there, as a path
    // finder that never saw the first mesh does.
    const vector3df from(50, 0, 20), to(280, 0, 250);
    AddTurnL(kit, false);
    NavMeshKit other;
    AddTurnL(other, true);
    struct Path
    {
        std::vector<std::int32_t> numbers;
        std::vector<vector3df> points;
        float cost = 0;
    };
    const auto find = [&](NavMeshPathFinding& search) {
        NavMeshPathFindingNode::m_pathFinding = &search;
        Path path;
        Chain found;
        EXPECT_TRUE(search.FindPath(nullptr, from, to, found, path.points, path.cost, 1.0f, true, 0, 0));
        path.numbers = Numbers(found);
        return path;
    };
    const Path first = find(kit.search);
    ASSERT_GT(first.points.size(), 2u);
    const Path expected = find(other.search);
    // The platform changes the corner, not the chain.
    ASSERT_EQ(expected.numbers, first.numbers);
    ASSERT_NE(expected.points, first.points);

    kit.search.BuildGraph(&other.mesh);
    const Path again = find(kit.search);
    EXPECT_EQ(again.numbers, expected.numbers);
    EXPECT_EQ(again.points, expected.points);
    EXPECT_EQ(again.cost, expected.cost);
}

TEST(NavMeshFunnel, SideOfAPointAgainstTheFunnel)
{
    struct Case
    {
        vector3df a, b, c;
        std::int32_t side;
    } cases[] = {
        // The funnel's sides b at +x and c at -x, both ahead in z.
        {{0, 0, 10}, {10, 0, 10}, {-10, 0, 10}, 0},
        {{-20, 0, 10}, {10, 0, 10}, {-10, 0, 10}, 1},
        {{20, 0, 10}, {10, 0, 10}, {-10, 0, 10}, -1},
        // A funnel not opened yet takes any point.
        {{5, 0, 10}, {0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavMeshPathFinding::FunnelSide(c.a, c.b, c.c), c.side) << c.a.X;
}

} // namespace

// Paths over a walled grid with a band of climb triangles (crossed by
// secondary links) and occupied triangles, for pairs spread over it: the
// chains, way points and costs the search gives, pinned by one found path
// spelled out and a digest of them all (FNV-1a over the node numbers and the
// bits of every point and cost), so that a faster search that changed any
// answer fails here.
class NavMeshKnownPaths : public NavMeshPathSearch
{
protected:
    static constexpr std::int32_t kColumns = 24, kRows = 14;
    static constexpr float kCell = 100.0f;

    void SetUp() override
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> holes;
        for (std::int32_t r = 0; r < 10; ++r)
            holes.push_back({8, r});
        for (std::int32_t r = 4; r < kRows; ++r)
            holes.push_back({16, r});
        for (const auto& hole : {std::pair{3, 3}, {4, 11}, {12, 2}, {12, 8}, {20, 6}, {21, 6}})
            holes.push_back(hole);
        kit.soup.AddGrid(kColumns, kRows, kCell, 0.0f, 0.0f, 0.0f, holes);
        Finish();
        // A band of climb triangles across the left part and a few occupied
        // ones; the secondary links cross the band.
        for (float x = 150.0f; x < 700.0f; x += 100.0f)
            for (float dz : {20.0f, 80.0f})
                kit.At(x, 700.0f + dz)->SetFlag(1, true);
        for (const auto& at : {std::pair{1050.0f, 520.0f}, {1120.0f, 580.0f}, {1850.0f, 250.0f}})
            kit.At(at.first, at.second)->ChangeOccupancy(true);
        for (std::int32_t i = 0; i < kit.mesh.GetNodeCount(); ++i)
            kit.mesh.GetNode(i)->BuildSecondaryLinks(0);
    }

    struct Digest
    {
        std::uint64_t hash = 14695981039346656037ull;
        void Add(std::uint32_t word)
        {
            for (int k = 0; k < 4; ++k, word >>= 8) {
                hash ^= word & 0xFFu;
                hash *= 1099511628211ull;
            }
        }
        void Add(float value)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            Add(bits);
        }
    };
};

TEST_F(NavMeshKnownPaths, TheSearchGivesTheKnownChainsWayPointsAndCosts)
{
    std::uint32_t seed = 2024;
    const auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * range;
    };
    Digest digest;
    std::int32_t found = 0, expansions = 0;
    for (std::int32_t pair = 0; pair < 60; ++pair) {
        // One draw a statement: the order of a call's arguments is the
        // compiler's.
        const float fromX = 5.0f + next(kColumns * kCell - 10.0f);
        const float fromZ = 5.0f + next(kRows * kCell - 10.0f);
        const float toX = 5.0f + next(kColumns * kCell - 10.0f);
        const float toZ = 5.0f + next(kRows * kCell - 10.0f);
        const vector3df from(fromX, 20.0f, fromZ), to(toX, 20.0f, toZ);
        // Every third pair ends at the first sight of the goal and makes
        // secondary links dear.
        const bool exactGoal = pair % 3 != 0;
        const float factor = exactGoal ? 1.0f : 1000.0f;
        chain.clear();
        wayPoints.clear();
        cost = -1.0f;
        const bool ok = kit.search.FindPath(nullptr, from, to, chain, wayPoints, cost, factor, exactGoal, 0, 0);
        found += ok;
        expansions += kit.search.GetSearchExpansions();
        digest.Add(static_cast<std::uint32_t>(ok));
        digest.Add(cost);
        for (const NavMeshPathFindingNode* node : chain)
            digest.Add(static_cast<std::uint32_t>(node->GetNumber()));
        for (const vector3df& p : wayPoints) {
            digest.Add(p.X);
            digest.Add(p.Y);
            digest.Add(p.Z);
        }
        if (pair == 7) {
            // Round the end of the wall at column 16: two corners pushed 75
            // units clear of it.
            EXPECT_EQ(Numbers(chain),
                      (std::vector<std::int32_t>{376, 377, 420, 421, 466, 467, 468, 469, 512, 513, 558, 559, 604, 605}));
            EXPECT_EQ(wayPoints, (std::vector<vector3df>{{1428.5575f, 20.0f, 802.141052f},
                                                         {1485.0f, 0.0f, 1000.0f},
                                                         {1515.0f, 0.0f, 1100.0f},
                                                         {1565.94556f, 20.0f, 1380.69336f}}));
            EXPECT_EQ(cost, 610.986389f);
        }
    }
    // Seven pairs find no path (an end over a hole, or a goal no way reaches).
    EXPECT_EQ(found, 53);
    EXPECT_EQ(expansions, 5992);
    EXPECT_EQ(digest.hash, 13683663307289940861ull);
}
