#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/CustomSceneManager.h"
#include "level/RoomGeometry.h"
#include "level/ScenePortal.h"
#include "level/ScenePortalBypass.h"
#include "level/SceneRoom.h"
#include "level/SceneRoomMap.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "render/CollisionMaterialTexture.h"
#include "support/LevelKitPhysics.h"
#include "support/LevelKitRoomMap.h"
#include "support/LevelKitRooms.h"
#include "world/World.h"

namespace portaltest {

using zanith::core::aabbox3df;
using zanith::core::vector3df;
using NodePtr = zanith::scene::ISceneNode::Ptr;

// The doorway node of the pairing cases: x 990 to 1010 (a portal in the
// plane x = 1000, facing along x), y 0 to 200, z 400 to 600.
NodePtr Doorway(float x = 1000.0f)
{
    NodePtr node(new gametest::BoxNode("portal_a_b", {x - 10, 0, 400, x + 10, 200, 600}));
    node->refreshAbsolutePosition(false);
    return node;
}

TEST(ScenePortalTest, PairsPointIntoTheirFarRoomsAndShareThePaddedDoorway)
{
    struct Case
    {
        const char* what;
        float aMin, aMax, bMin, bMax;
        // The box's x range after linking.
        float boxMinX, boxMaxX;
    };
    const Case cases[] = {
        // Both rooms at the doorway: the probes decide.
        {"adjacent", 0, 1000, 1000, 2000, 925, 1075},
        // A's side is open for 400 units: that portal walks out to x 600.
        {"free side", 0, 500, 1000, 2000, 525, 1075},
        // Out of the probes' reach: the box centres decide, and the side
        // toward A walks out as far as the probe went.
        {"far rooms", -3000, -2000, 3000, 4000, 525, 1075},
    };
    for (const Case& c : cases) {
        for (bool firstIntoB : {true, false}) {
            gametest::LevelRooms rooms;
            SceneRoom* a = rooms.AddRoom({c.aMin, 0, 0}, {c.aMax, 300, 1000});
            SceneRoom* b = rooms.AddRoom({c.bMin, 0, 0}, {c.bMax, 300, 1000});
            const NodePtr node = Doorway();
            auto intoB = std::make_unique<ScenePortal>(node, b, &rooms.scene);
            auto intoA = std::make_unique<ScenePortal>(node, a, &rooms.scene);
            if (firstIntoB)
                ScenePortal::LinkTwins(intoB.get(), intoA.get());
            else
                ScenePortal::LinkTwins(intoA.get(), intoB.get());
            const std::string what = std::string(c.what) + (firstIntoB ? " first into B" : " first into A");
            EXPECT_EQ(intoB->m_normal, vector3df(1, 0, 0)) << what;
            EXPECT_EQ(intoA->m_normal, vector3df(-1, 0, 0)) << what;
            EXPECT_EQ(intoB->m_twin, intoA.get()) << what;
            EXPECT_EQ(intoA->m_twin, intoB.get()) << what;
            // Padded 75 along x, 25 across in z; y as the doorway.
            const aabbox3df box(c.boxMinX, 0, 375, c.boxMaxX, 200, 625);
            EXPECT_EQ(intoB->m_box, box) << what;
            EXPECT_EQ(intoA->m_box, box) << what;
            // Both rectangles are back at the doorway.
            EXPECT_EQ(intoB->GetCenter(), vector3df(1000, 100, 500)) << what;
            EXPECT_EQ(intoA->GetCenter(), vector3df(1000, 100, 500)) << what;
        }
    }
}

TEST(ScenePortalTest, AnUnorientablePairStaysAsConstructed)
{
    gametest::LevelRooms rooms;
    // Both rooms lie ahead along +x, beyond the probes.
    SceneRoom* a = rooms.AddRoom({3000, 0, 0}, {4000, 300, 1000});
    SceneRoom* b = rooms.AddRoom({5000, 0, 0}, {6000, 300, 1000});
    const NodePtr node = Doorway();
    ScenePortal intoB(node, b, &rooms.scene);
    ScenePortal intoA(node, a, &rooms.scene);
    ScenePortal::LinkTwins(&intoB, &intoA);
    for (const ScenePortal* portal : {&intoB, &intoA}) {
        EXPECT_EQ(portal->m_twin, nullptr);
        EXPECT_EQ(portal->m_normal, vector3df(1, 0, 0));
        EXPECT_EQ(portal->m_box, aabbox3df(990, 0, 400, 1010, 200, 600));
        EXPECT_EQ(portal->GetCenter(), vector3df(1000, 100, 500));
    }
}

TEST(ScenePortalTest, PairingSnapsToTheRoomMapGridAndRestoresTheCentre)
{
    gametest::LevelRooms rooms;
    SceneRoom* a = rooms.AddRoom({0, 0, 0}, {1000, 300, 1000});
    SceneRoom* b = rooms.AddRoom({1000, 0, 0}, {2000, 300, 1000});
    // Cells of 100 from x = 0: rooms 0 and 1 left and right of x = 1000.
    gametest::RoomMapLayout layout = gametest::EmptyRoomMap(20, 10);
    layout.origin[0] = layout.origin[2] = 50;
    layout.columns = {{{0, 0}}, {{1, 0}}};
    for (std::int32_t z = 0; z < 10; ++z)
        for (std::int32_t x = 0; x < 20; ++x)
            layout.Cell(x, z) = static_cast<std::uint8_t>(x / 10);
    rooms.scene.m_roomMap = std::make_unique<SceneRoomMap>(&rooms.scene);
    gametest::FillRoomMap(*rooms.scene.m_roomMap, layout);
    // The doorway stands 20 units into B: it links on the cell edge at 1000.
    const NodePtr node = Doorway(1020.0f);
    ScenePortal intoB(node, b, &rooms.scene);
    ScenePortal intoA(node, a, &rooms.scene);
    ScenePortal::LinkTwins(&intoB, &intoA);
    EXPECT_EQ(intoB.m_normal, vector3df(1, 0, 0));
    EXPECT_EQ(intoA.m_normal, vector3df(-1, 0, 0));
    EXPECT_EQ(intoB.m_box, aabbox3df(925, 0, 375, 1075, 200, 625));
    EXPECT_EQ(intoA.GetCenter(), vector3df(1020, 100, 500));
    // The snap moves along the normal's axis only, and not without a map.
    vector3df p(1020, 7, 1020);
    rooms.scene.SnapToRoomMapGrid(p, {0, 0, 1});
    EXPECT_EQ(p, vector3df(1020, 7, 1000));
    rooms.scene.m_roomMap.reset();
    rooms.scene.SnapToRoomMapGrid(p, {1, 0, 0});
    EXPECT_EQ(p, vector3df(1020, 7, 1000));
}

TEST(ScenePortalTest, DistanceCentreAndCameraSide)
{
    gametest::LevelRooms rooms;
    // The plane x = 100, z from 0 to 40.
    NodePtr node(new gametest::BoxNode("portal_a", {99, 0, 0, 101, 10, 40}));
    node->refreshAbsolutePosition(false);
    ScenePortal portal(node, nullptr, &rooms.scene);
    EXPECT_FLOAT_EQ(portal.GetDistanceSq({90, 5, 60}), 500.0f);
    EXPECT_FLOAT_EQ(portal.GetDistanceSq({90, 500, 20}), 100.0f);
    EXPECT_FLOAT_EQ(portal.GetDistanceSq({100, 0, -3}), 9.0f);
    // Moving the rectangle leaves the box.
    portal.MoveCenterTo({200, 5, 20});
    EXPECT_EQ(portal.GetCenter(), vector3df(200, 5, 20));
    EXPECT_EQ(portal.m_corners[0], vector3df(200, 0, 0));
    EXPECT_EQ(portal.m_box, aabbox3df(99, 0, 0, 101, 10, 40));
    // The camera's side of the horizontal normal (+x): on the plane is near.
    struct Case
    {
        vector3df eye;
        bool near;
    };
    for (const Case& c : {Case{{150, 0, 0}, true}, Case{{200, 900, 20}, true}, Case{{201, -5, 0}, false}}) {
        rooms.SetCamera(c.eye);
        EXPECT_EQ(portal.IsCameraOnNearSide(), c.near) << c.eye.X;
    }
}

TEST(ScenePortalTest, SegmentsCrossOnlyThroughTheBoxToTheFarSide)
{
    // The doorway at x = 1000 facing +x, its box as the node's.
    ScenePortal portal(Doorway(), nullptr, nullptr);
    struct Case
    {
        const char* what;
        vector3df p0, p1;
        bool crossed;
    };
    const Case cases[] = {
        {"into the far side", {950, 100, 500}, {1005, 100, 500}, true},
        {"long way through", {0, 100, 500}, {2000, 100, 500}, true},
        {"back to the near side", {1005, 100, 500}, {950, 100, 500}, false},
        {"into the box, ending near", {950, 100, 500}, {995, 100, 500}, false},
        {"ending on the plane", {950, 100, 500}, {1000, 100, 500}, false},
        {"above the box", {950, 300, 500}, {1050, 300, 500}, false},
        {"beside the box", {950, 100, 700}, {1050, 100, 700}, false},
        {"diagonal into the box", {950, 250, 500}, {1005, 150, 500}, true},
        {"standing still beyond", {1005, 100, 500}, {1005, 100, 500}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portal.IsCrossedBySegment(c.p0, c.p1), c.crossed) << c.what;
}

TEST(ScenePortalTest, SegmentMeetsTheRectanglesTriangles)
{
    for (float nx : {1.0f, -1.0f}) {
        ScenePortal portal(Doorway(), nullptr, nullptr);
        portal.m_normal = {nx, 0, 0};
        vector3df hit;
        float distanceSq = -1.0f;
        float triangle[9] = {};
        ASSERT_TRUE(portal.IntersectSegment({900, 50, 450}, {1100, 50, 450}, hit, distanceSq, triangle)) << nx;
        EXPECT_EQ(hit, vector3df(1000, 50, 450));
        EXPECT_FLOAT_EQ(distanceSq, 10000.0f);
        // The first triangle: (c0, c1, c2) facing +x, else (c1, c0, c2).
        const vector3df first = nx > 0 ? portal.m_corners[0] : portal.m_corners[1];
        EXPECT_EQ(vector3df(triangle[0], triangle[1], triangle[2]), first);
        // The second triangle holds the other half.
        ASSERT_TRUE(portal.IntersectSegment({900, 150, 590}, {1100, 150, 590}, hit, distanceSq, triangle));
        EXPECT_EQ(vector3df(triangle[0], triangle[1], triangle[2]), nx > 0 ? portal.m_corners[2] : portal.m_corners[3]);
        // A segment that stops short of the plane, or misses the box.
        EXPECT_FALSE(portal.IntersectSegment({900, 50, 450}, {995, 50, 450}, hit, distanceSq, triangle));
        EXPECT_FALSE(portal.IntersectSegment({900, 250, 450}, {1100, 250, 450}, hit, distanceSq, triangle));
    }
}

TEST(RoomGeometryTest, SlabClipNarrowsTheRangeAndNeverDividesByZero)
{
    struct Case
    {
        float a, b, t0, t1;
        bool inside;
        float out0, out1;
    };
    const Case cases[] = {
        {-5, 5, 0, 1, true, 0.5f, 1},           // enters half way
        {12, -2, 0, 1, true, 2.0f / 14, 12.0f / 14}, // enters and leaves
        {5, 5, 0.25f, 0.5f, true, 0.25f, 0.5f}, // parallel inside: unchanged
        {15, 15, 0, 1, false, 0, 1},            // parallel outside
        {-5, -1, 0, 1, false, 0, 1},            // both below
        {11, 20, 0, 1, false, 0, 1},            // both above
        {-5, 5, 0.9f, 1, true, 0.9f, 1},        // an earlier clip holds
        {-5, 5, 0, 0.4f, false, 0.5f, 0.4f},    // empty after the clip
        {0, 10, 0, 1, true, 0, 1},              // on the bounds
    };
    for (const Case& c : cases) {
        float t0 = c.t0;
        float t1 = c.t1;
        EXPECT_EQ(ClipSegmentToSlab(0, 10, c.a, c.b, t0, t1), c.inside) << c.a << " " << c.b;
        if (c.inside) {
            EXPECT_FLOAT_EQ(t0, c.out0) << c.a << " " << c.b;
            EXPECT_FLOAT_EQ(t1, c.out1) << c.a << " " << c.b;
        }
    }
}

TEST(RoomGeometryTest, RayTriangleIsAWholeLineWithEdgesInside)
{
    const vector3df triangle[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    struct Case
    {
        const char* what;
        vector3df origin, direction;
        bool hits;
        vector3df hit;
    };
    const Case cases[] = {
        {"straight down", {2, 2, 5}, {0, 0, -1}, true, {2, 2, 0}},
        {"behind the origin", {2, 2, 5}, {0, 0, 1}, true, {2, 2, 0}},
        {"on the long edge", {5, 5, 5}, {0, 0, -2}, true, {5, 5, 0}},
        {"on a corner", {0, 0, 3}, {0, 0, -1}, true, {0, 0, 0}},
        {"outside", {8, 8, 5}, {0, 0, -1}, false, {8, 8, 0}},
        {"parallel", {2, 2, 5}, {1, 0, 0}, false, {-1, -1, -1}},
        {"within 1e-6 of parallel", {2, 2, 5}, {1, 0, 1e-7f}, false, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        vector3df hit(-1, -1, -1);
        EXPECT_EQ(IntersectRayTriangle(triangle, c.origin, c.direction, hit), c.hits) << c.what;
        EXPECT_EQ(hit, c.hit) << c.what;
    }
    // A triangle without area never hits.
    const vector3df flat[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    vector3df hit;
    EXPECT_FALSE(IntersectRayTriangle(flat, {0, 0, 0}, {1, 1, 1}, hit));

    zanith::core::plane3df plane;
    MakePlaneFromPoints(plane, {0, 0, 5}, {2, 0, 5}, {0, 3, 5});
    EXPECT_EQ(plane.Normal, vector3df(0, 0, 1));
    EXPECT_FLOAT_EQ(plane.D, -5.0f);
    MakePlaneFromPoints(plane, {1, 2, 3}, {1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(plane.Normal, vector3df(0, 0, 0));
    EXPECT_FLOAT_EQ(plane.D, 0.0f);
}

TEST(ScenePortalTest, OcclusionTestsOnEveryEighthSharedCallAndEasesByAFifth)
{
    gametest::LevelRooms rooms;
    rooms.scene.clear(); // the shared counter starts again
    ScenePortal portal(Doorway(), nullptr, &rooms.scene);
    ScenePortal other(Doorway(), nullptr, &rooms.scene);
    const vector3df eye(500, 100, 500);
    // Seven calls of either portal only ease toward the first target, 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(portal.UpdateOcclusion(eye, nullptr), 0.0f);
        if (i < 3) {
            EXPECT_FLOAT_EQ(other.UpdateOcclusion(eye, nullptr), 0.0f);
        }
    }
    // The eighth: nothing in the way (no world to cast through).
    EXPECT_FLOAT_EQ(portal.UpdateOcclusion(eye, nullptr), 0.2f);
    EXPECT_FLOAT_EQ(portal.m_occlusionTarget, 1.0f);
    for (int i = 9; i < 16; ++i)
        portal.UpdateOcclusion(eye, nullptr);
    // A remembered occluder across the line blocks the next test.
    const float wall[9] = {700, -1000, -1000, 700, 1000, -1000, 700, 0, 3000};
    std::copy(wall, wall + 9, portal.m_occluder);
    const float before = portal.m_occlusion;
    const float after = portal.UpdateOcclusion(eye, nullptr);
    EXPECT_FLOAT_EQ(portal.m_occlusionTarget, 0.0f);
    EXPECT_FLOAT_EQ(after, before * 0.8f);
    // An occluder beyond the portal's centre does not.
    const float behind[9] = {1200, -1000, -1000, 1200, 1000, -1000, 1200, 0, 3000};
    std::copy(behind, behind + 9, portal.m_occluder);
    for (int i = 0; i < 8; ++i)
        portal.UpdateOcclusion(eye, nullptr);
    EXPECT_FLOAT_EQ(portal.m_occlusionTarget, 1.0f);
    // The scene's clear restarts the count: the eighth call after it tests.
    rooms.scene.clear();
    portal.m_occlusionTarget = 0.0f;
    for (int i = 0; i < 7; ++i)
        portal.UpdateOcclusion(eye, nullptr);
    EXPECT_FLOAT_EQ(portal.m_occlusionTarget, 0.0f);
    portal.UpdateOcclusion(eye, nullptr);
    EXPECT_FLOAT_EQ(portal.m_occlusionTarget, 1.0f);
}

TEST(SceneRoomQueriesTest, PortalLookupsSkipBypassesAndKeepTheEarlierOnTies)
{
    gametest::LevelRooms rooms;
    SceneRoom* room = rooms.AddRowRoom(0);
    SceneRoom* far = rooms.AddRowRoom(1);
    rooms.ConnectOneWay(room, far, true)->m_box = aabbox3df(0, 0, 0, 1000, 1000, 1000);
    float distanceSq = -7.0f;
    EXPECT_EQ(room->FindPortalAt({50, 50, 50}), nullptr);
    EXPECT_EQ(room->FindNearestPortal({50, 50, 50}, &distanceSq), nullptr);
    EXPECT_FLOAT_EQ(distanceSq, -7.0f);
    // Two doorways in the plane x = 100 over z -50..0 and 0..50.
    ScenePortal* first = rooms.Connect(room, far, aabbox3df(95, -50, -50, 105, 50, 0));
    ScenePortal* second = rooms.Connect(room, far, aabbox3df(95, -50, 0, 105, 50, 50));
    for (ScenePortal* p : {first, second}) {
        const aabbox3df box = p->m_box;
        p->m_corners[0] = {100, -50, box.MinEdge.Z};
        p->m_corners[2] = {100, 50, box.MaxEdge.Z};
        p->m_corners[3] = {100, -50, box.MaxEdge.Z};
    }
    EXPECT_EQ(room->FindPortalAt({100, 0, 0}), first);
    EXPECT_EQ(room->FindPortalAt({100, 0, 20}), second);
    EXPECT_EQ(room->FindPortalAt({100, 60, 20}), nullptr);
    // Equal distances (the shared edge at z = 0): the earlier one.
    EXPECT_EQ(room->FindNearestPortal({50, 0, 0}, &distanceSq), first);
    EXPECT_FLOAT_EQ(distanceSq, 2500.0f);
    EXPECT_EQ(room->FindNearestPortal({90, 0, 30}, &distanceSq), second);
    EXPECT_FLOAT_EQ(distanceSq, 100.0f);
}

TEST(SceneRoomQueriesTest, RoomsWithinADepthOfPortals)
{
    gametest::LevelRooms rooms;
    std::vector<SceneRoom*> room;
    for (int i = 0; i < 5; ++i)
        room.push_back(rooms.AddRowRoom(i));
    rooms.ConnectOneWay(room[0], room[1]);
    rooms.ConnectOneWay(room[1], room[2]);
    rooms.ConnectOneWay(room[0], room[3], true);
    EXPECT_TRUE(room[0]->IsRoomWithin(room[1], 0));
    EXPECT_FALSE(room[0]->IsRoomWithin(room[2], 0));
    EXPECT_TRUE(room[0]->IsRoomWithin(room[2], 1));
    EXPECT_TRUE(room[0]->IsRoomWithin(room[3], 0)); // through the bypass
    EXPECT_FALSE(room[0]->IsRoomWithin(room[4], 5));
    EXPECT_FALSE(room[4]->IsRoomWithin(room[0], 5)); // no portals
}

} // namespace portaltest

namespace portaltest {

// A level floor at height 0 over [-10, 10] m (game units x 100): an eye above
// it looking at a portal below it is blocked by the world's ray cast, and the
// floor triangle hit becomes the portal's occluder.
TEST(ScenePortalTest, OcclusionCastsThroughTheWorldAndKeepsTheTriangleHit)
{
    gametest::LevelResources resources;
    resources.Set(2, gametest::BuildLevelMesh({gametest::FloorPart(-10, 10, -10, 10, 0)}));
    resources.Mount();
    auto physics = std::make_unique<PhysicsManager>(gametest::kPhysicsBounds);
    physics->GetEnvironmentMesh()->LoadMeshes(2);
    physics->GetEnvironmentMesh()->Compile(-1, false);
    World world;
    world.m_physicsManager = physics.get();

    gametest::LevelRooms rooms;
    rooms.scene.clear();
    NodePtr node(new gametest::BoxNode("portal_a", {-20, -300, -100, 20, -100, 100}));
    node->refreshAbsolutePosition(false);
    ScenePortal below(node, nullptr, &rooms.scene);
    const vector3df eye(0, 200, 0);
    for (int i = 0; i < 8; ++i)
        below.UpdateOcclusion(eye, &world);
    EXPECT_FLOAT_EQ(below.m_occlusionTarget, 0.0f);
    // The occluder is the floor's triangle (at height 0).
    EXPECT_FLOAT_EQ(below.m_occluder[1], 0.0f);
    EXPECT_FLOAT_EQ(below.m_occluder[4], 0.0f);
    EXPECT_FLOAT_EQ(below.m_occluder[7], 0.0f);
    // With the physics gone the cached triangle still blocks the next test.
    world.m_physicsManager = nullptr;
    for (int i = 0; i < 8; ++i)
        below.UpdateOcclusion(eye, &world);
    EXPECT_FLOAT_EQ(below.m_occlusionTarget, 0.0f);
    // A portal above the floor is seen.
    world.m_physicsManager = physics.get();
    NodePtr high(new gametest::BoxNode("portal_b", {-20, 100, -100, 20, 150, 100}));
    high->refreshAbsolutePosition(false);
    ScenePortal above(high, nullptr, &rooms.scene);
    for (int i = 0; i < 8; ++i)
        above.UpdateOcclusion(eye, &world);
    EXPECT_FLOAT_EQ(above.m_occlusionTarget, 1.0f);
    world.m_physicsManager = nullptr;
    CollisionMaterialTexture::ClearAll();
}

} // namespace portaltest
