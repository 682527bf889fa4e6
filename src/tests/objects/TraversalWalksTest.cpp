#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "settings/GameSettings.h"
#include "support/CallLog.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitPlacement.h"

namespace {

using gametest::ExpectNear;
using gametest::NavBand;
using V = zanith::core::vector3df;


// Floor at 0 from z 0 to 500, then the bands past the edge at z 500.
std::vector<NavBand> PastEdge(const std::vector<NavBand>& beyond)
{
    std::vector<NavBand> bands{{0, 250, 0}, {250, 500, 0}};
    bands.insert(bands.end(), beyond.begin(), beyond.end());
    return bands;
}

class Traversal : public ::testing::Test
{
protected:
    Traversal()
    {
        CallLog::Clear();
        Gameplay::s_instance = &gameplay;
        gameplay.m_hud = &hud;
    }
    ~Traversal() override { Gameplay::s_instance = nullptr; }

    // A walker at (200, z) with the mesh of the bands.
    Character* Walker(const std::vector<NavBand>& bands, float z, bool player = false)
    {
        level.mesh.AddStrip(bands);
        return level.AddWalker(200, z, player);
    }

    // The move of the length at degreesOff from square towards +z.
    static V Towards(float length, float degreesOff)
    {
        const float r = degreesOff * 0.017453292f;
        return {length * std::sin(r), 0, length * std::cos(r)};
    }

    Gameplay gameplay;
    Hud hud;
    gametest::NavLevel level;
};

// A kind-1 edge into a lower node makes a player jump (velocity turned to
// the edge, the last move added, 500 up); into a higher node it is a wall.
TEST_F(Traversal, LedgeDownJumpsAndLedgeUpIsAWall)
{
    Character* player = Walker(PastEdge({{500, 1000, -200, 0x01}}), 450, true);
    player->m_lastMove = {0.3f, 0, 0.6f};
    EXPECT_TRUE(player->MoveAlongNavMesh({0, 0, 60}));
    EXPECT_EQ(player->m_stance, 0x01u);
    EXPECT_EQ(player->m_frameFlags, 0x01u);
    // The jump's (10, 500, 120) leaves the ground with a player's least air
    // speed of 300 across it.
    EXPECT_TRUE(player->IsAirborne());
    EXPECT_EQ(player->m_flags & GameObject::kFlagKeepOnGround, 0u);
    const float across = 300.0f / std::sqrt(10.0f * 10.0f + 120.0f * 120.0f);
    EXPECT_NEAR(player->airVelocity.X, 10.0f * across, 1e-3f);
    EXPECT_NEAR(player->airVelocity.Y, 500.0f, 1e-3f);
    EXPECT_NEAR(player->airVelocity.Z, 120.0f * across, 1e-3f);

    gametest::NavLevel up;
    up.mesh.AddStrip(PastEdge({{500, 1000, 200, 0x01}}));
    Character* climber = up.AddWalker(200, 450, true);
    CallLog::Clear();
    EXPECT_TRUE(climber->MoveAlongNavMesh({0, 0, 60}));
    EXPECT_EQ(climber->m_stance, 0u);
    EXPECT_TRUE(CallLog::Calls().empty());

    // A move that crosses no edge.
    player->m_stance = 0;
    EXPECT_FALSE(player->MoveAlongNavMesh({0, 0, 40}));
    EXPECT_EQ(player->m_stance, 0u);
}

// A kind-2 edge up: what lies 75, 150 and 275 beyond it chooses a climb, a
// low or a high vault, or nothing; a non-player turns to the edge.
TEST_F(Traversal, ClimbWallChoosesByTheFloorsBeyond)
{
    struct Case
    {
        const char* name;
        std::vector<NavBand> beyond;
        std::uint32_t stance;
    };
    const std::vector<Case> cases = {
        {"no floor 150 beyond", {{500, 540, 100, 0x02}}, 0},
        {"high floor, nothing at 275", {{500, 540, 100, 0x02}, {540, 700, 100}}, 0x02},
        {"high floors at 150 and 275", {{500, 540, 100, 0x02}, {540, 1000, 100}}, 0x02},
        {"low floor at 150, nothing at 275", {{500, 540, 40, 0x02}, {540, 700, 0}}, 0x20},
        {"low floor 75 beyond", {{500, 540, 40, 0x02}, {540, 1000, 0}}, 0x20},
        {"high at 75, low beyond", {{500, 600, 60, 0x02}, {600, 1000, 0}}, 0x40},
        {"a tall neighbour beside 275", {{500, 600, 60, 0x02}, {600, 800, 0}, {800, 850, 200}}, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::NavLevel local;
        local.mesh.AddStrip(PastEdge(c.beyond));
        Character* walker = local.AddWalker(200, 450);
        walker->m_rotation.Y = 1.0f;
        EXPECT_TRUE(walker->MoveAlongNavMesh({0, 0, 60}));
        EXPECT_EQ(walker->m_stance, c.stance);
        if (c.stance) {
            EXPECT_NEAR(walker->m_rotation.Y, 0.0f, 1e-6f);
            EXPECT_NEAR(walker->m_traversalYaw, 0.0f, 1e-6f);
        }
    }
}

// With aim assist off a player keeps a climb only sprinting and within 40
// degrees of square; a kept climb shows the HUD's traversal hint.
TEST_F(Traversal, AimAssistOffNeedsSprintAndSquareApproach)
{
    GameSettings settings;
    settings.aimAssist = false;
    struct Case
    {
        bool sprinting;
        float degreesOff;
        std::uint32_t stance;
    };
    for (const Case& c : {Case{false, 0, 0}, Case{true, 0, 0x02}, Case{true, 40, 0x02}, Case{true, 50, 0}}) {
        SCOPED_TRACE(std::to_string(c.sprinting) + " at " + std::to_string(c.degreesOff));
        gametest::NavLevel local;
        local.mesh.AddStrip(PastEdge({{500, 540, 100, 0x02}, {540, 1000, 100}}));
        Character* player = local.AddWalker(200, 480, true);
        player->sprinting = c.sprinting;
        CallLog::Clear();
        Hud* hud = Gameplay::CurrentHud();
        ASSERT_NE(hud, nullptr);
        hud->m_turnTargetAngle = -1.0f;
        EXPECT_TRUE(player->MoveAlongNavMesh(Towards(40, c.degreesOff)));
        EXPECT_EQ(player->m_stance, c.stance);
        // A vault turns the view with the HUD's automatic turn.
        EXPECT_EQ(hud->m_turnTargetAngle != -1.0f, c.stance != 0);
    }
    settings.aimAssist = true;
    gametest::NavLevel local;
    local.mesh.AddStrip(PastEdge({{500, 540, 100, 0x02}, {540, 1000, 100}}));
    Character* player = local.AddWalker(200, 480, true);
    CallLog::Clear();
    player->MoveAlongNavMesh(Towards(40, 60));
    EXPECT_EQ(player->m_stance, 0x02u);
    // A quarter turn from the traversal's heading.
    const Hud& hud = *Gameplay::CurrentHud();
    EXPECT_NEAR(hud.m_turnStartAngle, player->m_traversalYaw * 57.29578f, 1e-3f);
    EXPECT_NEAR(hud.m_turnSpan, 90.0f, 1e-3f);
    EXPECT_NEAR(hud.m_turnTargetAngle, hud.m_turnStartAngle + 90.0f, 1e-3f);
}

// A drop only in single player without a pending action; an edge of kind 8
// sets the climb distance; a networked human player drops a turning stance
// when the edge lies π/4 or more off its yaw.
TEST_F(Traversal, DropsEdgesAndNetworkedPlayers)
{
    struct DropCase
    {
        bool multiplayer;
        std::int32_t pendingAction;
        std::uint32_t stance;
    };
    for (const DropCase& c : {DropCase{false, 0, 0x04}, DropCase{true, 0, 0}, DropCase{false, 20, 0}}) {
        gametest::NavLevel local;
        local.mesh.AddStrip(PastEdge({{500, 1000, -300, 0x04}}));
        local.world.m_isMultiplayer = c.multiplayer;
        Character* walker = local.AddWalker(200, 450);
        walker->pendingAction = c.pendingAction;
        walker->m_rotation.Y = 1.0f;
        // Without a drop the walk goes on into the low floor, where it ends.
        EXPECT_EQ(walker->MoveAlongNavMesh({0, 0, 60}), c.stance != 0);
        EXPECT_EQ(walker->m_stance, c.stance);
        // A drop leaves the yaw alone.
        EXPECT_EQ(walker->m_rotation.Y, 1.0f);
    }

    Character* walker = Walker(PastEdge({{500, 1000, 0, 0x08}}), 380);
    EXPECT_TRUE(walker->MoveAlongNavMesh({0, 0, 130}));
    EXPECT_EQ(walker->m_stance, 0x08u);
    EXPECT_FLOAT_EQ(walker->m_climbDistance, 120.0f);

    std::uint8_t networkState[4] = {};
    for (float yaw : {-gametest::kPi / 2, -0.1f}) {
        SCOPED_TRACE(yaw);
        gametest::NavLevel local;
        local.mesh.AddStrip(PastEdge({{500, 1000, 0, 0x08}}));
        Character* human = local.AddWalker(200, 450);
        human->m_flags |= GameObject::kFlagHumanControlled;
        human->m_networkState = networkState;
        human->m_rotation.Y = yaw;
        human->MoveAlongNavMesh({0, 0, 60});
        EXPECT_EQ(human->m_stance, yaw < -1.0f ? 0u : 0x08u);
        EXPECT_EQ(human->m_rotation.Y, yaw);
        human->m_networkState = nullptr;
    }
}

// The probe looks 175 units ahead with a reach of 65 (plus the move); a
// player jumps with 250; the climbing and vault-permission marks and the
// 40-degree rule of non-players; the characters that never probe.
TEST_F(Traversal, ProbeAhead)
{
    Character* player = Walker(PastEdge({{500, 1000, -200, 0x01}}), 440, true);
    EXPECT_TRUE(player->ProbeAhead({0, 0, 1}));
    EXPECT_EQ(player->m_stance, 0x01u);
    // (0, 500, 250) at the player's least air speed.
    EXPECT_TRUE(player->IsAirborne());
    EXPECT_NEAR(player->airVelocity.X, 0.0f, 1e-3f);
    EXPECT_NEAR(player->airVelocity.Y, 500.0f, 1e-3f);
    EXPECT_NEAR(player->airVelocity.Z, 300.0f, 1e-3f);

    // 150 from the edge: the probe reaches it, the reach does not.
    player->m_stance = 0;
    player->m_position.Z = 350;
    player->m_navNode = level.mesh.At(200, 350);
    EXPECT_FALSE(player->ProbeAhead({0, 0, 1}));
    EXPECT_EQ(player->m_stance, 0u);

    struct Case
    {
        const char* name;
        bool climbing;
        bool vaultPermitted;
        float degreesOff;
        std::uint32_t flags;
        bool result;
        std::uint32_t stance;
    };
    const std::vector<Case> cases = {
        {"square", false, true, 0, 0, true, 0x02},
        {"39 off", false, true, 39, 0, true, 0x02},
        {"50 off goes on into the wall top", false, true, 50, 0, false, 0},
        {"climbing", true, true, 0, 0, true, 0},
        {"no vault permission", false, false, 0, 0, true, 0},
        {"no probing flag", false, true, 0, 0x100000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::NavLevel local;
        local.mesh.AddStrip(PastEdge({{500, 540, 100, 0x02}, {540, 1000, 100}}));
        Character* walker = local.AddWalker(200, 460);
        walker->m_climbing = c.climbing;
        walker->m_vaultPermitted = c.vaultPermitted;
        walker->characterFlags |= c.flags;
        EXPECT_EQ(walker->ProbeAhead(Towards(1, c.degreesOff)), c.result);
        EXPECT_EQ(walker->m_stance, c.stance);
    }

    player->m_pendingPath = true;
    player->m_position.Z = 440;
    player->m_navNode = level.mesh.At(200, 440);
    EXPECT_FALSE(player->ProbeAhead({0, 0, 1}));
}

// A move probes 175 units ahead first, except for a living human player in
// a multiplayer match, who moves freely while vaulting.
TEST_F(Traversal, MoveByProbesAheadExceptMultiplayerHumans)
{
    Character* walker = Walker(PastEdge({{500, 1000, -200, 0x01}}), 440);
    EXPECT_TRUE(walker->MoveBy({0, 0, 10}));
    EXPECT_EQ(walker->m_stance, 0x01u);
    EXPECT_FLOAT_EQ(walker->m_position.Z, 450.0f);

    level.world.m_isMultiplayer = true;
    Character* human = level.AddWalker(200, 440, false, "Human");
    human->m_flags |= GameObject::kFlagHumanControlled;
    EXPECT_TRUE(human->MoveBy({0, 0, 10}));
    EXPECT_EQ(human->m_stance, 0u);
    // Vaulting, it passes even the strip's end wall.
    human->m_stance = 0x20;
    EXPECT_TRUE(human->MoveBy({0, 0, 1000}));
    EXPECT_FLOAT_EQ(human->m_position.Z, 1450.0f);
}

// The wall hit: the crossing of a wall or of any edge into a node with
// kinds; false inside the mesh; the position without a node.
TEST_F(Traversal, WallHitStopsAtWallsAndKinds)
{
    Character* walker = Walker(PastEdge({{500, 700, 0}, {700, 1000, 0, 0x10}}), 450);
    float point[2];
    EXPECT_TRUE(walker->FindNavMeshWallHit({100, 0, 400}, point));
    EXPECT_NEAR(point[0], 262.5f, 1e-3f);
    EXPECT_NEAR(point[1], 700.0f, 1e-3f);

    EXPECT_TRUE(walker->FindNavMeshWallHit({300, 0, 0}, point));
    EXPECT_NEAR(point[0], 400.0f, 1e-3f);
    EXPECT_NEAR(point[1], 450.0f, 1e-3f);

    EXPECT_FALSE(walker->FindNavMeshWallHit({0, 0, 100}, point));

    level.mesh.At(200, 600)->ChangeOccupancy(true);
    EXPECT_TRUE(walker->FindNavMeshWallHit({0, 0, 100}, point));
    EXPECT_NEAR(point[1], 500.0f, 1e-3f);

    walker->m_navNode = nullptr;
    EXPECT_TRUE(walker->FindNavMeshWallHit({0, 0, 100}, point));
    EXPECT_EQ(point[0], 200.0f);
    EXPECT_EQ(point[1], 450.0f);
}

// Walks that would cross more than 48 nodes stop descending: the wall at
// the far end of 80 nodes is never reached (and no list overflows).
TEST_F(Traversal, LongWalksStopAt48Nodes)
{
    level.mesh.AddGrid(40, 1, 100.0f);
    Character* walker = level.AddWalker(50, 50);
    const V across{4100, 0, 0};
    float point[2];
    EXPECT_FALSE(walker->FindNavMeshWallHit(across, point));
    EXPECT_FALSE(walker->MoveAlongNavMesh(across));
    const float segment[4] = {50, 50, 4150, 50};
    NavMeshPathFindingNode* visited[GameObject::kMaxVisitedNodes];
    float best = -1.0f;
    V slide;
    EXPECT_FALSE(walker->TraceOnNavMesh(walker->m_navNode, visited, 0, segment, best, slide));

    // Within 48 nodes the end wall stops them.
    walker->m_position.X = 3050;
    walker->m_navNode = level.mesh.At(3050, 50);
    EXPECT_TRUE(walker->FindNavMeshWallHit({1100, 0, 0}, point));
    EXPECT_NEAR(point[0], 4000.0f, 1e-3f);
}

class Footprint : public Traversal
{
protected:
    // The footprint quad [x0, x1] x [z0, z1] as its sides A->D, B->C, A->B,
    // D->C with A (x0, z0), B (x1, z0), C (x1, z1), D (x0, z1).
    void Mark(GameObject& object, NavMeshPathFindingNode* from, float x0, float z0, float x1, float z1, float base,
              bool add)
    {
        const float e0[4] = {x0, z0, x0, z1};
        const float e1[4] = {x1, z0, x1, z1};
        const float e2[4] = {x0, z0, x1, z0};
        const float e3[4] = {x0, z1, x1, z1};
        NavMeshPathFindingNode* visited[GameObject::kMaxMarkedNodes + 1];
        count = 0;
        object.m_moveFlag = add ? 1 : 0;
        object.MarkNavigationNodes(from, visited, count, e0, e1, e2, e3, base);
    }

    std::vector<std::int32_t> Counts() const
    {
        std::vector<std::int32_t> counts;
        for (const auto& square : level.mesh.squares)
            counts.insert(counts.end(), {square.first->GetOccupancy(), square.second->GetOccupancy()});
        return counts;
    }

    std::int32_t count = 0;
};

// One blocker per touching edge; a node 151 above the base is marked but not
// spread from.
TEST_F(Footprint, MarksOncePerTouchingEdgeAndStopsAtHeights)
{
    level.mesh.AddStrip({{0, 100, 0}, {100, 200, 0}, {200, 300, 151}, {300, 400, 0}}, 100.0f);
    auto crate = gametest::MakePooledObject("Crate", 0);
    Mark(*crate, level.mesh.squares[0].first, -10, -10, 110, 410, 0, true);
    EXPECT_EQ(Counts(), (std::vector<std::int32_t>{1, 2, 2, 1, 1, 0, 0, 0}));
}

// The flood never spreads over more than 47 nodes, and taking the blocker
// back after the obstacle moved restores every count.
TEST_F(Footprint, FloodIsBoundedAndRemovalUndoesExactly)
{
    level.mesh.AddGrid(20, 20, 100.0f);
    auto crate = gametest::MakePooledObject("Crate", 0);
    level.mesh.At(1950, 1950)->ChangeOccupancy(true);
    level.mesh.At(1950, 1950)->ChangeOccupancy(true);
    const std::vector<std::int32_t> start = Counts();

    // The footprint covers all 800 nodes; 47 spread, each over at most
    // three edges, and the far corner is never reached.
    Mark(*crate, level.mesh.At(50, 50), -1, -1, 2001, 2001, 0, true);
    std::int32_t added = -2;
    for (std::int32_t blockers : Counts())
        added += blockers;
    EXPECT_GT(count, GameObject::kMaxMarkedNodes);
    EXPECT_GE(added, GameObject::kMaxMarkedNodes);
    EXPECT_LE(added, 3 * GameObject::kMaxMarkedNodes);
    EXPECT_EQ(level.mesh.At(1950, 1950)->GetOccupancy(), 2);

    // Moved meanwhile: the removal floods nowhere and takes back the marks.
    Mark(*crate, level.mesh.At(1550, 1550), 1500, 1500, 1900, 1900, 0, false);
    EXPECT_EQ(Counts(), start);
    Mark(*crate, level.mesh.At(1550, 1550), 1500, 1500, 1900, 1900, 0, false);
    EXPECT_EQ(Counts(), start);
}

} // namespace
