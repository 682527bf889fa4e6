#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "level/CustomSceneManager.h"
#include "level/RegistrationProbe.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneObject.h"
#include "level/SPortalViewFrustumList.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "records/RoomDescriptor.h"
#include "render/CurtainManager.h"
#include "shell/Application.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CLightSceneNode.h"

namespace portalvisibilitytest {

using zanith::core::aabbox3df;
using zanith::core::plane3df;
using zanith::core::vector3df;
using zanith::scene::ISceneNode;

// Rooms along +z, each 100 deep and 100 wide about x = 0, with doorways in
// the planes z = 100 i between them; the camera stands in room 0 at z = 50
// looking along +z.
class PortalVisibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CallLog::Clear();
        SPortalViewFrustum::s_farCulling = -1.0f;
    }
    void TearDown() override
    {
        Application::s_portalDebug = false;
        Application::s_portalCurtains = false;
        SPortalViewFrustumList::Reset();
    }

    SceneRoom* Room(int i)
    {
        const float z = 100.0f * static_cast<float>(i);
        return kit.AddRoom({-50, -50, z}, {50, 50, z + 100});
    }
    // A doorway in the plane z from x0 to x1 (full height), both ways; its
    // box spans 10 on either side. Answers the portal in a.
    ScenePortal* Door(SceneRoom* a, SceneRoom* b, float z, float x0, float x1)
    {
        const aabbox3df box(x0, -50, z - 10, x1, 50, z + 10);
        ScenePortal* there = kit.Connect(a, b, box);
        for (ScenePortal* p : {there, there->m_twin}) {
            p->m_corners[0] = {x0, -50, z};
            p->m_corners[1] = {x0, 50, z};
            p->m_corners[2] = {x1, 50, z};
            p->m_corners[3] = {x1, -50, z};
        }
        there->m_normal = {0, 0, 1};
        there->m_twin->m_normal = {0, 0, -1};
        return there;
    }
    void Camera(const vector3df& at, SceneRoom* room)
    {
        gametest::PlaceCamera(scene, at);
        scene.m_previousCameraPosition = at;
        scene.SetCurrentRoom(room);
    }
    std::vector<SceneRoom*> Visible() const
    {
        std::vector<SceneRoom*> rooms;
        for (const VisibleRoom& record : scene.m_visibleRooms)
            rooms.push_back(record.room);
        return rooms;
    }
    static float Distance(const plane3df& plane, const vector3df& p) { return plane.Normal.dotProduct(p) + plane.D; }

    gametest::LevelRooms kit;
    CustomSceneManager& scene = kit.scene;
};

TEST_F(PortalVisibilityTest, DoorwaysNarrowTheViewRoomByRoom)
{
    std::vector<SceneRoom*> room;
    for (int i = 0; i < 4; ++i)
        room.push_back(Room(i));
    Door(room[0], room[1], 100, -20, 20);
    Door(room[1], room[2], 200, -5, 5);
    // Wide of what the two doorways before it leave open.
    Door(room[2], room[3], 300, 30, 45);
    const vector3df eye(0, 0, 50);
    Camera(eye, room[0]);

    for (int pass = 0; pass < 2; ++pass) {
        scene.UpdatePortalVisibility(nullptr);
        ASSERT_EQ(Visible(), (std::vector<SceneRoom*>{room[0], room[1], room[2]})) << pass;
        // Records and pool are rebuilt on each pass.
        EXPECT_EQ(SPortalViewFrustumList::s_frustumPool.size(), 2u);
        const std::int32_t stamp = static_cast<std::int32_t>(scene.m_visitStamp);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(room[i]->m_lastVisit, stamp);
            EXPECT_EQ(room[i]->m_visibleIndex, i);
            EXPECT_TRUE(room[i]->IsActive());
            EXPECT_EQ(scene.m_visibleRooms[i].list.count, 1);
        }
        EXPECT_FALSE(room[3]->IsActive());
        EXPECT_EQ(scene.m_visibleRooms[0].list.frustums[0], &scene.m_cameraPortalFrustum);

        // Room 1 is seen between the planes through the eye and the first
        // doorway's edges (the view looking along +z has its left at +x);
        // the near plane is the camera's.
        const SPortalViewFrustum* one = scene.m_visibleRooms[1].list.frustums[0];
        EXPECT_NE(one, &scene.m_cameraPortalFrustum);
        EXPECT_EQ(one->planes[0], scene.m_cameraPortalFrustum.planes[0]);
        const plane3df& left = one->planes[SPortalViewFrustum::k_left];
        const plane3df& right = one->planes[SPortalViewFrustum::k_right];
        EXPECT_NEAR(Distance(left, eye), 0.0f, 1e-3f);
        EXPECT_NEAR(Distance(right, eye), 0.0f, 1e-3f);
        EXPECT_NEAR(Distance(left, {20, 0, 100}), 0.0f, 1e-3f);
        EXPECT_NEAR(Distance(right, {-20, 0, 100}), 0.0f, 1e-3f);
        // Normals point out: the doorway's middle is inside, its outside out.
        EXPECT_LT(Distance(left, {0, 0, 100}), 0.0f);
        EXPECT_LT(Distance(right, {0, 0, 100}), 0.0f);
        EXPECT_GT(Distance(left, {30, 0, 100}), 0.0f);
        EXPECT_GT(Distance(right, {-30, 0, 100}), 0.0f);
        for (SceneRoom* r : room)
            r->SetInactive();
    }
}

TEST_F(PortalVisibilityTest, LeavingTheLevelResetsThePassState)
{
    SceneRoom* a = Room(0);
    Door(a, Room(1), 100, -20, 20);
    Camera({0, 0, 50}, a);
    SPortalViewFrustum::s_farCulling = 900;
    scene.UpdatePortalVisibility(nullptr);
    ASSERT_EQ(SPortalViewFrustumList::s_frustumPool.size(), 1u);
    scene.clear();
    EXPECT_TRUE(scene.m_visibleRooms.empty());
    EXPECT_TRUE(SPortalViewFrustumList::s_frustumPool.empty());
    EXPECT_EQ(SPortalViewFrustumList::s_cameraFrustum, nullptr);
    EXPECT_EQ(SPortalViewFrustum::s_farCulling, -1.0f);
    for (const plane3df& plane : ScenePortal::s_intersectedViewFrustum.planes)
        EXPECT_EQ(plane, plane3df());
}

TEST_F(PortalVisibilityTest, PortalRangeFollowsTheCurrentFarDistance)
{
    // A short-range level after a long-range one, and back: rooms beyond
    // the current range are not entered, nearer ones are.
    std::vector<SceneRoom*> room;
    for (int i = 0; i < 3; ++i)
        room.push_back(Room(i));
    Door(room[0], room[1], 100, -20, 20);
    Door(room[1], room[2], 200, -20, 20);
    Camera({0, 0, 50}, room[0]);
    const struct
    {
        float farDistance;
        std::size_t rooms;
    } cases[] = {{28000, 3}, {120, 2}, {40, 1}, {28000, 3}};
    for (const auto& c : cases) {
        scene.m_farDistance = c.farDistance;
        scene.UpdatePortalVisibility(nullptr);
        EXPECT_EQ(scene.m_visibleRooms.size(), c.rooms) << c.farDistance;
    }
}

TEST_F(PortalVisibilityTest, ClipCases)
{
    SceneRoom* a = Room(0);
    SceneRoom* b = Room(1);
    ScenePortal* door = Door(a, b, 100, -20, 20);
    const SPortalViewFrustum* whole = &scene.m_cameraPortalFrustum;
    auto clipFrom = [&](const vector3df& eye, const vector3df& target, ScenePortal* portal) {
        gametest::RemoveCamera(scene);
        Camera(eye, a);
        if (target != vector3df(0, 0, 0)) {
            scene.getActiveCamera()->setTarget(target);
            scene.getActiveCamera()->onRegisterSceneNode(0);
        }
        scene.UpdateCamera();
        return portal->ClipFrustum(whole);
    };
    const vector3df ahead(0, 0, 0);
    // Inside the doorway's box: unchanged.
    EXPECT_EQ(clipFrom({0, 0, 95}, ahead, door), whole);
    // A doorway in view narrows into the shared buffer.
    EXPECT_EQ(clipFrom({0, 0, 50}, ahead, door), &ScenePortal::s_intersectedViewFrustum);
    // Behind the camera: nothing.
    EXPECT_EQ(clipFrom({0, 0, 150}, {0, 0, 300}, door), nullptr);
    // Seen from the far room's side, facing it: not passed.
    EXPECT_EQ(clipFrom({0, 0, 150}, {0, 0, 0}, door), nullptr);
    // Wholly left or right of the view, in front of the camera: nothing.
    EXPECT_EQ(clipFrom({300, 0, 50}, {300, 0, 200}, door), nullptr);
    EXPECT_EQ(clipFrom({-300, 0, 50}, {-300, 0, 200}, door), nullptr);
    // Spanning the view on both sides: unchanged.
    ScenePortal* wide = Door(a, b, 100, -400, 400);
    EXPECT_EQ(clipFrom({0, 0, 50}, ahead, wide), whole);
    // Looking almost straight up: unchanged.
    EXPECT_EQ(clipFrom({0, 0, 50}, {0, 1000, 150}, door), whole);
    // A doorway wrapping round the eye from the front of one side to behind
    // the other passes unchanged; one wholly to one side in front does not.
    // (The view along +z has its left at +x.)
    ScenePortal* wrap = Door(a, b, 100, -20, 20);
    wrap->m_normal = {0, 0, 1}; // the eye on its own side
    const struct
    {
        vector3df first;
        vector3df second;
        bool passes;
    } sides[] = {
        {{50, 0, 10}, {-50, 0, -10}, true},
        {{-50, 0, 10}, {50, 0, -10}, true},
        {{50, 0, 10}, {60, 0, 20}, false},
        {{-50, 0, 10}, {-60, 0, 20}, false},
    };
    for (const auto& c : sides) {
        wrap->m_corners[0] = c.first - vector3df(0, 50, 0);
        wrap->m_corners[1] = c.first + vector3df(0, 50, 0);
        wrap->m_corners[2] = c.second + vector3df(0, 50, 0);
        wrap->m_corners[3] = c.second - vector3df(0, 50, 0);
        EXPECT_EQ(clipFrom({0, 0, 0}, ahead, wrap), c.passes ? whole : nullptr) << c.first.X << " " << c.second.X;
    }

    // Partly behind the near plane: two corners just behind the camera on
    // one side and two in view; only the other side moves to the doorway's
    // edge.
    ScenePortal* side = Door(a, b, 100, -20, 110);
    const SPortalViewFrustum* clipped = clipFrom({100, 0, 85}, {-100, 0, 185}, side);
    ASSERT_EQ(clipped, &ScenePortal::s_intersectedViewFrustum);
    const plane3df& left = clipped->planes[SPortalViewFrustum::k_left];
    const plane3df& right = clipped->planes[SPortalViewFrustum::k_right];
    const bool leftKept = left == whole->planes[SPortalViewFrustum::k_left];
    const bool rightKept = right == whole->planes[SPortalViewFrustum::k_right];
    EXPECT_NE(leftKept, rightKept);
    EXPECT_NEAR(Distance(leftKept ? right : left, {-20, 0, 100}), 0.0f, 1e-3f);
}

TEST_F(PortalVisibilityTest, RoomsKeepTheWholeViewOrUpToFourNarrowedOnes)
{
    SceneRoom* room = Room(0);
    SceneRoom* other = Room(1);
    scene.NextVisitStamp();
    SPortalViewFrustumList::s_cameraFrustum = &scene.m_cameraPortalFrustum;
    SPortalViewFrustum narrowed[5];
    for (int i = 0; i < 5; ++i) {
        narrowed[i].planes[1].D = static_cast<float>(i + 1);
        scene.VisitRoom(room, &narrowed[i], 0xFFFFFFFFu, false);
    }
    ASSERT_EQ(scene.m_visibleRooms.size(), 1u);
    const FrustumList& list = scene.m_visibleRooms[0].list;
    ASSERT_EQ(list.count, 4);
    for (int i = 0; i < 4; ++i) {
        // Copies in the pool, not the caller's frustums.
        EXPECT_NE(list.frustums[i], &narrowed[i]);
        EXPECT_EQ(list.frustums[i]->planes[1].D, static_cast<float>(i + 1));
    }
    // Seen through the whole view, a room keeps only that, whatever comes
    // after; a full room takes nothing more, not even the whole view.
    scene.VisitRoom(other, &narrowed[0], 0xFFFFFFFFu, false);
    scene.VisitRoom(other, &scene.m_cameraPortalFrustum, 0xFFFFFFFFu, false);
    scene.VisitRoom(other, &narrowed[1], 0xFFFFFFFFu, false);
    scene.VisitRoom(room, &scene.m_cameraPortalFrustum, 0xFFFFFFFFu, false);
    ASSERT_EQ(scene.m_visibleRooms.size(), 2u);
    EXPECT_EQ(scene.m_visibleRooms[1].list.count, 1);
    EXPECT_EQ(scene.m_visibleRooms[1].list.frustums[0], &scene.m_cameraPortalFrustum);
    EXPECT_EQ(scene.m_visibleRooms[0].list.count, 4);
}

TEST_F(PortalVisibilityTest, MasksChooseTheOrdinaryPortalsFollowed)
{
    // A hub with 34 ordinary portals, the eye inside every doorway's box so
    // that no clip narrows anything; portal i leads to room i.
    SceneRoom* hub = Room(0);
    std::vector<SceneRoom*> leaf;
    {
        gametest::LogFilterScope quiet(false);
        for (int i = 0; i < 34; ++i) {
            leaf.push_back(Room(i + 1));
            ScenePortal* portal = Door(hub, leaf.back(), 50, -40, 40);
            portal->m_box = aabbox3df(-60, -60, -60, 60, 60, 160);
            // Back into the hub, which then follows nothing.
            portal->m_twin->m_visibleMask = 0;
        }
    }
    Camera({0, 0, 50}, hub);
    // A pass sets the camera frustum and the walk's portal budget.
    scene.UpdatePortalVisibility(nullptr);
    EXPECT_EQ(scene.m_visibleRooms.size(), 35u);
    const struct
    {
        std::uint32_t mask;
        std::set<int> followed;
    } cases[] = {
        {0u, {}},
        {0x8u, {3}},
        {0x80000000u, {31, 32, 33}},
        {0x7FFFFFFFu, {}},
    };
    for (const auto& c : cases) {
        std::set<int> expected = c.followed;
        if (c.mask == 0x7FFFFFFFu)
            for (int i = 0; i < 31; ++i)
                expected.insert(i);
        scene.NextVisitStamp();
        scene.m_visibleRooms.clear();
        SPortalViewFrustumList::s_cameraFrustum = &scene.m_cameraPortalFrustum;
        scene.VisitRoom(hub, &scene.m_cameraPortalFrustum, c.mask, true);
        std::set<int> reached;
        for (const VisibleRoom& record : scene.m_visibleRooms)
            for (int i = 0; i < 34; ++i)
                if (record.room == leaf[i])
                    reached.insert(i);
        EXPECT_EQ(reached, expected) << std::hex << c.mask;
    }
}

TEST_F(PortalVisibilityTest, BypassClosedAndDebugPortals)
{
    // 0 -> 1 ordinary, 0 => 2 bypass (2 -> 3 not followed through it),
    // 1 => 4 bypass (not the camera's room), 0 -> 5 closed.
    std::vector<SceneRoom*> room;
    for (int i = 0; i < 6; ++i)
        room.push_back(Room(i));
    ScenePortal* open = Door(room[0], room[1], 100, -20, 20);
    kit.Connect(room[0], room[2], aabbox3df(), true);
    Door(room[2], room[3], 300, -400, 400);
    kit.Connect(room[1], room[4], aabbox3df(), true);
    ScenePortal* closed = Door(room[0], room[5], 100, -45, -30);
    closed->Close();
    EXPECT_FALSE(closed->m_twin->m_open);
    Camera({0, 0, 50}, room[0]);
    Application::s_portalDebug = true;
    scene.UpdatePortalVisibility(nullptr);
    EXPECT_EQ(Visible(), (std::vector<SceneRoom*>{room[0], room[1], room[2]}));
    for (const SceneRoom* r : room)
        for (int i = 0; i < r->GetPortalCount(); ++i)
            EXPECT_FALSE(r->GetPortals()[i]->m_inTraversal);

    // Debug shapes for each portal passed, the bypass portal's too.
    const auto lines = gametest::DebugLines(scene);
    ASSERT_EQ(lines.size(), 8u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(lines[k].from, open->m_corners[k]);
        EXPECT_EQ(lines[k].to, open->m_corners[(k + 1) % 4]);
        EXPECT_EQ(lines[k].colour, 0xFF00FF00u);
    }
    ASSERT_EQ(gametest::DebugBoxes(scene).size(), 2u);
    EXPECT_EQ(gametest::DebugBoxes(scene)[0], open->m_box);
    EXPECT_EQ(scene.m_debugShapes[4].colour, 0xFF007F00u);

    // Reopened, the side room is seen through its own doorway.
    closed->Open();
    scene.m_debugShapes.clear();
    scene.UpdatePortalVisibility(nullptr);
    EXPECT_EQ(scene.m_visibleRooms.size(), 4u);
}

TEST_F(PortalVisibilityTest, AllOnesMasksOnAConnectedLevelStopAtTheBudget)
{
    // Every room joined to every other, the eye inside every doorway's box:
    // without a bound the walk follows every path through the level.
    std::vector<SceneRoom*> room;
    for (int i = 0; i < 10; ++i)
        room.push_back(Room(0));
    for (int i = 0; i < 10; ++i)
        for (int j = i + 1; j < 10; ++j)
            kit.Connect(room[i], room[j], aabbox3df(-60, -60, -60, 60, 60, 160));
    Camera({0, 0, 50}, room[0]);
    std::string printed;
    {
        gametest::LogFilterScope filters(true, 0);
        gametest::ConsoleCapture console;
        scene.UpdatePortalVisibility(nullptr);
        scene.UpdatePortalVisibility(nullptr);
        printed = console.Take();
    }
    EXPECT_EQ(scene.m_visibleRooms.size(), 10u);
    const std::string line = "WARNING: portal visibility stopped after 1440 portals in one frame";
    ASSERT_NE(printed.find(line), std::string::npos) << printed;
    EXPECT_EQ(printed.find(line), printed.rfind(line)); // once per level
}

TEST_F(PortalVisibilityTest, TheArmsSpineTakesItsBasePoseAroundTheCameraUpdate)
{
    SceneRoom* room = Room(0);
    Camera({0, 0, 50}, room);
    World world;
    Character player(GameObject::kTypeCharacter, nullptr, nullptr, &world);
    FPArms arms(nullptr, nullptr, &world);
    player.fpArms = &arms;
    world.m_mainCharacter = &player;
    scene.m_world = &world;
    // The spine is put at its base pose for the camera update and back: the
    // pose it had is what the arms saved, and it has it again afterwards.
    zanith::scene::ISceneNode::Ptr spine(new zanith::scene::CEmptySceneNode(-1));
    arms.spineNode = spine.get();
    arms.spineBasePosition = vector3df(0, 0, 0);
    const vector3df swaying(3, -2, 1);
    const vector3df untouched(-99, -99, -99);
    for (bool noArms : {false, true}) {
        player.m_noArmsPose = noArms;
        spine->setPosition(swaying);
        arms.savedSpinePosition = untouched;
        scene.UpdatePortalVisibility(nullptr);
        EXPECT_EQ(arms.savedSpinePosition, noArms ? untouched : swaying) << noArms;
        EXPECT_EQ(spine->getPosition(), swaying) << noArms;
        EXPECT_EQ(Visible(), std::vector<SceneRoom*>{room});
    }
    arms.spineNode = nullptr;
    scene.m_world = nullptr;
    world.m_mainCharacter = nullptr;
    player.fpArms = nullptr;
}

TEST_F(PortalVisibilityTest, PassRegistersRoomsAlwaysRenderChildrenAndFreeObjects)
{
    gametest::RoomsWorld fixture;
    CustomSceneManager& level = fixture.rooms.scene;
    std::vector<std::string> order;
    ISceneNode* root = level.getRootSceneNode();
    auto probe = [&](const char* name, ISceneNode* parent, std::uint32_t type = scenenodekinds::kTypeMesh) {
        ISceneNode::Ptr node(
            new gametest::RegistrationProbe(&order, &level, name, type, aabbox3df(-5, -5, 95, 5, 5, 105)));
        parent->addChild(node);
        return node.get();
    };
    SceneRoom* room = fixture.rooms.AddRoom({-50, -50, 0}, {50, 50, 100});
    room->m_node = probe("room", root);
    level.m_alwaysRenderNode = new zanith::scene::CEmptySceneNode(-1);
    probe("sky", level.m_alwaysRenderNode.get());
    probe("glow", probe("sun", level.m_alwaysRenderNode.get(), zanith::scene::ESNT_LIGHT));
    GameObject* free = fixture.Add("free", nullptr, 0, GameObject::kFlagEnabled | GameObject::kFlagAlwaysUpdated);
    free->m_runtimeFlags = 0;
    SceneObject model;
    model.m_rootNode = probe("free", root);
    free->m_sceneObject = &model;
    fixture.manager().RebuildUpdateList();
    auto registered = [&order] {
        std::vector<std::string> out;
        for (const std::string& entry : order)
            if (entry.rfind("animate ", 0) != 0)
                out.push_back(entry);
        order.clear();
        return out;
    };

    level.m_world = &fixture.world;
    gametest::PlaceCamera(level, {0, 0, 50});
    level.m_previousCameraPosition = {0, 0, 50};
    level.SetCurrentRoom(room);
    level.UpdatePortalVisibility(nullptr);
    // The room's geometry, the always-render node's children (lights with
    // theirs), then the free objects.
    EXPECT_EQ(registered(), (std::vector<std::string>{"room", "sky", "glow", "free"}));
    EXPECT_TRUE(free->m_runtimeFlags & GameObject::kRuntimeSeen);

    // Outside every room: with a world nothing registers; without one, the
    // root's children do, with the whole view.
    gametest::RemoveCamera(level);
    gametest::PlaceCamera(level, {0, 0, 500});
    level.m_previousCameraPosition = {0, 0, 500};
    level.m_currentRoom = level.m_lastRoom = nullptr;
    level.UpdatePortalVisibility(nullptr);
    EXPECT_TRUE(scene.m_visibleRooms.empty());
    EXPECT_TRUE(registered().empty());
    level.m_world = nullptr;
    level.UpdatePortalVisibility(nullptr);
    EXPECT_EQ(registered(), (std::vector<std::string>{"room", "free"}));
    free->m_sceneObject = nullptr;
}

TEST_F(PortalVisibilityTest, CurtainsAreQueuedForOrdinaryPortalsPassed)
{
    SceneRoom* a = Room(0);
    SceneRoom* b = Room(1);
    SceneRoom* c = Room(2);
    ScenePortal* door = Door(a, b, 100, -20, 20);
    kit.Connect(a, c, aabbox3df(), true)->m_position = {0, 0, 20000};
    door->m_position = {0, 0, 20000};
    Structs::RoomDescriptor dark;
    Structs::RoomDescriptor lit;
    lit.fields[Structs::RoomDescriptor::kSunLevel - 1] = 100;
    a->SetUserProperties(&dark);
    b->SetUserProperties(&lit);
    c->SetUserProperties(&lit);
    World world;
    auto* curtains = new CurtainManager(nullptr);
    world.m_curtainManager = curtains;
    scene.m_world = &world;
    Camera({0, 0, 50}, a);
    ScenePortal::ResetOcclusionCounter();
    for (bool on : {false, true}) {
        Application::s_portalCurtains = on;
        scene.UpdatePortalVisibility(nullptr);
        ASSERT_EQ(scene.m_visibleRooms.size(), 3u);
        EXPECT_EQ(curtains->GetPendingCount(), on ? 1u : 0u);
    }
    EXPECT_EQ(curtains->GetCurtain(0).kind, 1);
    scene.m_world = nullptr;
    for (SceneRoom* r : {a, b, c})
        r->SetUserProperties(nullptr);
}

// With portal culling off every room is registered through the camera's
// whole view: those behind a narrow doorway, a closed one or no portal at
// all, and with the camera outside every room; switched back on, the walk
// through the portals decides again.
TEST_F(PortalVisibilityTest, RegisteringAllRoomsTakesEveryRoomWithTheWholeView)
{
    std::vector<std::string> order;
    std::vector<SceneRoom*> room;
    for (int i = 0; i < 4; ++i) {
        room.push_back(Room(i));
        const std::string name = "room " + std::to_string(i);
        ISceneNode::Ptr node(new gametest::RegistrationProbe(&order, &scene, name.c_str(),
                                                              scenenodekinds::kTypeMesh, room.back()->m_box));
        scene.getRootSceneNode()->addChild(node);
        room.back()->m_node = node.get();
    }
    Door(room[0], room[1], 100, -20, 20);
    Door(room[1], room[2], 200, -5, 5)->Close();
    // Room 3 has no portal.
    Camera({0, 0, 50}, room[0]);
    EXPECT_FALSE(scene.GetRegisterAllRooms());
    scene.UpdatePortalVisibility(nullptr);
    EXPECT_EQ(Visible(), (std::vector<SceneRoom*>{room[0], room[1]}));

    scene.SetRegisterAllRooms(true);
    for (const bool inRoom : {true, false}) {
        SCOPED_TRACE(inRoom ? "camera in a room" : "camera outside every room");
        if (!inRoom) {
            gametest::RemoveCamera(scene);
            Camera({0, 0, -500}, nullptr);
            scene.m_lastRoom = nullptr;
        }
        order.clear();
        scene.UpdatePortalVisibility(nullptr);
        EXPECT_EQ(Visible(), room);
        for (const VisibleRoom& record : scene.m_visibleRooms) {
            ASSERT_EQ(1, record.list.count);
            EXPECT_EQ(&scene.m_cameraPortalFrustum, record.list.frustums[0]);
            EXPECT_TRUE(record.room->IsActive());
        }
        EXPECT_TRUE(SPortalViewFrustumList::s_frustumPool.empty());
        order.erase(std::remove_if(order.begin(), order.end(),
                                   [](const std::string& entry) { return entry.rfind("animate ", 0) == 0; }),
                    order.end());
        EXPECT_EQ(order, (std::vector<std::string>{"room 0", "room 1", "room 2", "room 3"}));
    }

    scene.SetRegisterAllRooms(false);
    gametest::RemoveCamera(scene);
    Camera({0, 0, 50}, room[0]);
    scene.UpdatePortalVisibility(nullptr);
    EXPECT_EQ(Visible(), (std::vector<SceneRoom*>{room[0], room[1]}));
}

} // namespace portalvisibilitytest
