#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "level/BatchSegmentCache.h"
#include "level/CustomSceneManager.h"
#include "level/RegistrationProbe.h"
#include "level/SPortalViewFrustumList.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "records/RoomDescriptor.h"
#include "render/CurtainManager.h"
#include "shell/Application.h"
#include "level/BatchMeshFill.h"
#include "render/BatchSegmentGroup.h"
#include "support/CallLog.h"
#include "render/ManualBatchSceneNode.h"
#include "support/LevelKitRooms.h"
#include "world/World.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CLightSceneNode.h"

namespace visiblesettest {

using zanith::core::aabbox3df;
using zanith::core::vector3df;
using zanith::scene::ISceneNode;
using Order = std::vector<std::string>;

using Probe = gametest::RegistrationProbe;

// A box about (0, 0, z) with extents 10: its far-test depth from a camera
// at the origin looking along +z is z - 12.
aabbox3df At(float z) { return aabbox3df(-5, -5, z - 5, 5, 5, z + 5); }

class VisibleSetTest : public ::testing::Test
{
protected:
    VisibleSetTest()
    {
        // A camera at the origin looking along +z: the near plane's normal
        // points back.
        front.planes[SPortalViewFrustum::k_near] = zanith::core::plane3df({0, 0, -1}, 0);
        scene.m_world = nullptr;
    }
    void SetUp() override { CallLog::Clear(); }
    void TearDown() override
    {
        SPortalViewFrustum::s_farCulling = -1.0f;
        Application::s_shadowMaps = false;
        Application::s_hideGameObjects = false;
        Application::s_segmentCacheInterval = 0;
        Application::s_portalCurtains = false;
    }

    Probe* Node(const char* name, std::uint32_t type = scenenodekinds::kTypeMesh, const aabbox3df& box = At(100),
                ISceneNode* parent = nullptr, std::uint32_t flags = 0)
    {
        auto* node = new Probe(&order, &scene, name, type, box);
        if (flags) {
            auto* data = new SceneObject::UserData(0);
            data->m_flags = flags;
            node->setUserData(data);
        }
        (parent ? parent : scene.getRootSceneNode())->addChild(ISceneNode::Ptr(node));
        node->updateAbsolutePosition();
        return node;
    }
    // Only the registrations, without the animations.
    Order Registered() const
    {
        Order out;
        for (const std::string& entry : order)
            if (entry.rfind("animate ", 0) != 0)
                out.push_back(entry);
        return out;
    }
    std::vector<std::string> Logged(const std::string& prefix) const
    {
        std::vector<std::string> calls;
        for (const std::string& call : CallLog::Calls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }

    gametest::LevelRooms kit;
    CustomSceneManager& scene = kit.scene;
    SPortalViewFrustum front;
    Order order;
};

TEST_F(VisibleSetTest, FarTestOfOneFrustumAndOfAList)
{
    SPortalViewFrustum other = front;
    other.planes[SPortalViewFrustum::k_near].D = 500; // 500 further on
    FrustumList both;
    both.frustums[0] = &front;
    both.frustums[1] = &other;
    both.count = 2;
    const struct
    {
        float farCulling;
        bool beyondFront;
        bool beyondBoth;
    } cases[] = {{900, true, false}, {1000, false, false}, {400, true, true}};
    for (const auto& c : cases) {
        SPortalViewFrustum::s_farCulling = c.farCulling;
        EXPECT_EQ(front.IsBeyondFar(At(1000)), c.beyondFront) << c.farCulling;
        EXPECT_EQ(both.IsBeyondFar(At(1000)), c.beyondBoth) << c.farCulling;
    }
    // Far culling off: every leaf offered registers.
    for (float off : {0.0f, -1.0f}) {
        SPortalViewFrustum::s_farCulling = off;
        order.clear();
        EXPECT_TRUE(scene.RegisterIfNear(Node("far", scenenodekinds::kTypeMesh, At(1e6f)), &front));
        EXPECT_EQ(order, (Order{"animate far", "far"}));
    }
}

TEST_F(VisibleSetTest, GroupsRecurseWithTheirChildRules)
{
    SPortalViewFrustum::s_farCulling = 900;
    ISceneNode* group = Node("group", scenenodekinds::kTypeNode);
    Node("near", scenenodekinds::kTypeMesh, At(100), group);
    Node("far", scenenodekinds::kTypeMesh, At(5000), group);
    Node("skipped", scenenodekinds::kTypeMesh, At(100), group, 0x80);
    Node("hidden", scenenodekinds::kTypeMesh, At(100), group)->setVisible(false);
    ISceneNode* board = Node("board", scenenodekinds::kTypeBillboard, At(100), group);
    Node("sprite", scenenodekinds::kTypeMesh, At(100), board);
    ISceneNode* whole = Node("whole", scenenodekinds::kTypeNode, At(100), group, 0x40);
    Node("distant", scenenodekinds::kTypeMesh, At(5000), whole);

    // Below a group, a group child is recursed into with the same far test,
    // whatever its own flags.
    EXPECT_TRUE(scene.RegisterNodeInFrustum(group, &front, 6));
    EXPECT_EQ(Registered(), (Order{"near", "sprite"}));
    // The billboard is animated before its children are visited.
    const auto at = [this](const std::string& entry) { return std::find(order.begin(), order.end(), entry); };
    EXPECT_LT(at("animate board"), at("animate sprite"));

    // A group or leaf flagged 0x40 is registered whole whatever the
    // distance; a group with nothing to draw refuses.
    order.clear();
    EXPECT_TRUE(scene.RegisterNodeInFrustum(whole, &front, 6));
    EXPECT_EQ(Registered(), Order{"distant"});
    order.clear();
    EXPECT_TRUE(scene.RegisterNodeInFrustum(Node("flagged", scenenodekinds::kTypeMesh, At(5000), nullptr, 0x40),
                                            &front, 6));
    EXPECT_EQ(Registered(), Order{"flagged"});
    EXPECT_FALSE(scene.RegisterNodeInFrustum(Node("empty", scenenodekinds::kTypeNode), &front, 7));
}

TEST_F(VisibleSetTest, LightsRegisterOnlyInModesWithBitZero)
{
    ISceneNode* light = Node("light", zanith::scene::ESNT_LIGHT);
    Node("lit", scenenodekinds::kTypeMesh, At(5000), light);
    SPortalViewFrustum::s_farCulling = 900;
    FrustumList list;
    list.frustums[0] = &front;
    list.count = 1;
    EXPECT_FALSE(scene.RegisterNodeInFrustum(light, &front, 6));
    EXPECT_FALSE(scene.RegisterNodeInFrustums(light, list));
    EXPECT_TRUE(Registered().empty());
    EXPECT_TRUE(scene.RegisterNodeInFrustum(light, &front, 7));
    EXPECT_EQ(Registered(), Order{"lit"});
}

TEST_F(VisibleSetTest, ShadowCastersRegisterTwiceWithTheShadowInTheFarTest)
{
    Application::s_shadowMaps = true;
    SPortalViewFrustum::s_farCulling = 900;
    // Without a world the box stays: near casters register for both passes,
    // far ones for neither.
    Node("near", scenenodekinds::kTypeMesh, At(100), nullptr, 0x10000);
    Node("far", scenenodekinds::kTypeMesh, At(1000), nullptr, 0x10000);
    for (ISceneNode& node : scene.getRootSceneNode()->getChildren())
        scene.RegisterNodeInFrustum(&node, &front, 6);
    EXPECT_EQ(Registered(), (Order{"near shadow", "near"}));

    // The sun far behind: the shadow reaches 1.2 x 200 towards the camera,
    // so the far caster's shadow is near enough while the caster is not.
    World world;
    world.m_sceneManager = &scene;
    gametest::PlaceCamera(scene, {0, 0, 0});
    boost::intrusive_ptr<ISceneNode> sun(new zanith::scene::CEmptySceneNode(-1));
    sun->setPosition({0, 0, 50000});
    sun->updateAbsolutePosition();
    world.m_sunGlowNode = sun.get();
    scene.m_world = &world;
    order.clear();
    ISceneNode* far = Node("far2", scenenodekinds::kTypeMesh, At(1000), nullptr, 0x10000);
    EXPECT_FALSE(scene.RegisterIfNear(far, &front));
    EXPECT_EQ(Registered(), Order{"far2 shadow"});
    EXPECT_FALSE(scene.m_shadowRegistration);
    // Registered always: both passes without a far test.
    order.clear();
    EXPECT_TRUE(scene.RegisterNodeAlways(far));
    EXPECT_EQ(order, (Order{"animate far2", "far2 shadow", "far2"}));
    scene.m_world = nullptr;
    world.m_sceneManager = nullptr;
    world.m_sunGlowNode = nullptr;
}

TEST_F(VisibleSetTest, BatchSegmentCacheKeepsIdsInOrderUntilCleared)
{
    BatchSegmentCache cache;
    for (std::uint32_t id : {7u, 3u, 9u})
        cache.Append(id);
    EXPECT_EQ(std::vector<std::uint32_t>(cache.begin(), cache.end()), (std::vector<std::uint32_t>{7, 3, 9}));
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(cache.GetCapacity(), 0u);
}

// A batch group whose level choice is recorded with its number.
struct LevelLoggingGroup : BatchSegmentGroup
{
    explicit LevelLoggingGroup(int number) : number(number) {}
    void UpdateLevel(const vector3df&, const zanith::core::plane3df*) override
    {
        CallLog::Record("BatchSegmentGroup::UpdateLevel " + std::to_string(number));
    }
    int number;
};

// A room with two objects, a dynamic node and a batch group tree: a group
// near with segments 1 (near) and 2 (far), and a child group far away.
class VisibleRoomTest : public VisibleSetTest
{
protected:
    void SetUp() override
    {
        VisibleSetTest::SetUp();
        room = kit.AddRoom({-50, -50, 0}, {50, 50, 100});
        batch = new gametest::RecordingBatchNode();
        scene.m_batchNode = batch;
        boxes[0] = At(100);
        boxes[1] = At(5000);
        gametest::FillBatchMesh(*batch->GetBatchMesh(), {{1, 0, &boxes[0]}, {2, 0, &boxes[1]}, {3, 0, &boxes[0]}});
        group.SetBox(At(100));
        group.AddSegment(1);
        group.AddSegment(2);
        child.SetBox(At(100));
        child.AddSegment(3);
        group.AddChild(&child);
        room->m_group = &group;
        room->m_node = Node("roomnode");
        room->AddDynamicNode(Node("dynamic"));
        record.room = room;
        record.list.frustums[0] = &front;
        record.list.count = 1;
    }
    void TearDown() override
    {
        room->m_group = nullptr;
        scene.m_batchNode = nullptr;
        VisibleSetTest::TearDown();
    }
    Order Segments() const
    {
        return Logged("ManualBatchSceneNode::onRegisterSceneNode");
    }

    SceneRoom* room = nullptr;
    gametest::RecordingBatchNode* batch = nullptr;
    aabbox3df boxes[2];
    // The child is declared first so that it outlives its parent's unlinking.
    LevelLoggingGroup child{11};
    LevelLoggingGroup group{10};
    VisibleRoom record;
};

TEST_F(VisibleRoomTest, GeometryByNodeOrSegmentsWithFarFadeAndLod)
{
    SPortalViewFrustum::s_farCulling = 900;
    scene.m_useSegmentGroups = false;
    scene.RegisterVisibleRoom(record);
    EXPECT_EQ(Registered(), (Order{"dynamic", "roomnode"}));
    EXPECT_TRUE(Segments().empty());

    scene.m_useSegmentGroups = true;
    order.clear();
    scene.RegisterVisibleRoom(record);
    EXPECT_EQ(Registered(), Order{"dynamic"});
    EXPECT_EQ(Segments(), (Order{"ManualBatchSceneNode::onRegisterSceneNode 1", "ManualBatchSceneNode::onRegisterSceneNode 3"}));
    EXPECT_EQ(Logged("BatchSegmentGroup::UpdateLevel"),
              (Order{"BatchSegmentGroup::UpdateLevel 10", "BatchSegmentGroup::UpdateLevel 11"}));

    // A faded child group and a group beyond the far distance end their
    // branch before choosing a level of detail.
    const struct
    {
        float childFade;
        aabbox3df groupBox;
        Order segments;
    } cases[] = {
        {1.0f, At(100), {"ManualBatchSceneNode::onRegisterSceneNode 1"}},
        {-1.0f, At(5000), {}},
    };
    for (const auto& c : cases) {
        CallLog::Clear();
        group.GetChild(0)->SetCullDistanceSq(c.childFade);
        group.SetBox(c.groupBox);
        scene.RegisterVisibleRoom(record);
        EXPECT_EQ(Segments(), c.segments);
    }
    // The list form against an empty list does nothing.
    CallLog::Clear();
    scene.RegisterGroupSegmentsInFrustums(&group, FrustumList(), batch);
    EXPECT_TRUE(CallLog::Calls().empty());
}

TEST_F(VisibleRoomTest, SegmentCacheRefillsEveryNthPass)
{
    Application::s_segmentCacheInterval = 3;
    SPortalViewFrustum::s_farCulling = 900;
    room->Init(batch, nullptr, 0);
    ASSERT_NE(room->m_segmentCache, nullptr);
    // The room's node drew nothing into this batch: its group is the test's.
    room->m_group = &group;
    // Everything beyond the far distance at the refill: nothing is
    // submitted until the next refill, even when it comes nearer.
    group.SetBox(At(5000));
    std::vector<std::size_t> submitted;
    for (std::uint32_t frame = 0; frame < 7; ++frame) {
        if (frame == 1)
            group.SetBox(At(100));
        scene.m_frameCounter = frame;
        CallLog::Clear();
        scene.RegisterVisibleRoom(record);
        submitted.push_back(Segments().size());
    }
    EXPECT_EQ(submitted, (std::vector<std::size_t>{0, 0, 0, 2, 2, 2, 2}));
}

TEST_F(VisibleRoomTest, ObjectsOfTheRoomAndFreeObjects)
{
    gametest::RoomsWorld fixture;
    World& world = fixture.world;
    scene.m_world = &world;
    scene.m_useSegmentGroups = true;
    // Plain, attached, attached with a batch group, inactive, and waiting
    // for a visibility change.
    const char* names[] = {"plain", "attached", "batched", "inactive", "pending"};
    std::vector<std::unique_ptr<SceneObject>> models;
    std::vector<GameObject*> objects;
    for (const char* name : names) {
        GameObject* object = fixture.Add(name, room);
        object->m_runtimeFlags = 0;
        models.push_back(std::make_unique<SceneObject>());
        models.back()->m_rootNode = Node(name);
        object->m_sceneObject = models.back().get();
        objects.push_back(object);
    }
    zanith::scene::CEmptySceneNode anchor(-1);
    objects[1]->m_attachNode = &anchor;
    objects[2]->m_attachNode = &anchor;
    LevelLoggingGroup objectGroup{20};
    objectGroup.AddSegment(5);
    objectGroup.AddSegment(6);
    models[2]->m_batchSegment = &objectGroup;
    objects[3]->m_runtimeFlags = GameObject::kRuntimeInactive;
    objects[4]->m_runtimeFlags = GameObject::kRuntimeToBeDrawn;
    room->m_group = nullptr;
    room->m_node = nullptr;
    room->m_dynamicNodes.clear();

    scene.RegisterVisibleRoom(record);
    EXPECT_EQ(Registered(), (Order{"plain", "batched"}));
    EXPECT_EQ(Segments(), (Order{"ManualBatchSceneNode::onRegisterSceneNode 5", "ManualBatchSceneNode::onRegisterSceneNode 6"}));
    EXPECT_EQ(Logged("BatchSegmentGroup::UpdateLevel"), Order{"BatchSegmentGroup::UpdateLevel 20"});
    EXPECT_TRUE(objects[0]->m_runtimeFlags & GameObject::kRuntimeSeen);
    EXPECT_FALSE(objects[1]->m_runtimeFlags & GameObject::kRuntimeSeen);

    // Hidden game objects register nothing.
    Application::s_hideGameObjects = true;
    order.clear();
    scene.RegisterVisibleRoom(record);
    EXPECT_TRUE(Registered().empty());
    Application::s_hideGameObjects = false;

    // Free objects: the manager's objects outside the room lists, with the
    // camera frustum.
    GameObject* free = fixture.Add("free", nullptr, 0, GameObject::kFlagEnabled | GameObject::kFlagAlwaysUpdated);
    free->m_runtimeFlags = 0;
    SceneObject freeModel;
    freeModel.m_rootNode = Node("free");
    free->m_sceneObject = &freeModel;
    fixture.manager().RebuildUpdateList();
    order.clear();
    scene.RegisterFreeObjects(&front);
    EXPECT_EQ(Registered(), Order{"free"});
    // The room's run ends at the first object of the list outside the room.
    order.clear();
    scene.RegisterVisibleRoom(record);
    EXPECT_EQ(Registered(), (Order{"plain", "batched"}));

    free->m_sceneObject = nullptr;
    for (GameObject* object : objects) {
        object->m_sceneObject = nullptr;
        object->m_attachNode = nullptr;
    }
    scene.m_world = nullptr;
}

TEST_F(VisibleSetTest, EmittersAreShownRegisteredWithoutBirthsAndDroppedWhenEmpty)
{
    const zanith::collada::CColladaDatabase database{boost::intrusive_ptr<zanith::collada::CResFile>()};
    boost::intrusive_ptr<ISceneNode> root(new Probe(&order, &scene, "root", scenenodekinds::kTypeRoot, At(100)));
    scene.getRootSceneNode()->addChild(root);
    boost::intrusive_ptr<zanith::collada::CParticleSystemEmitterSceneNode> emitter(
        new zanith::collada::CParticleSystemEmitterSceneNode(database, {}, {}, nullptr));
    auto* system = zanith::collada::ps::CParticleSystemManager::getInstance().createParticleSystem();
    emitter->setParticleSystem(system);
    root->addChild(emitter);
    scene.RegisterEmitterNode(emitter.get());
    root->setVisible(false);
    emitter->setVisible(false);

    auto* rate = static_cast<float*>(system->getParameterAddress(8));
    ASSERT_NE(rate, nullptr);
    *rate = 4.0f;
    system->resizeParticles(2);
    scene.RegisterEmitterNodes(&front);
    EXPECT_TRUE(root->isTrulyVisible());
    EXPECT_TRUE(emitter->isTrulyVisible());
    EXPECT_EQ(*rate, 4.0f);
    EXPECT_EQ(scene.m_emitterNodes.size(), 1u);

    system->resizeParticles(0);
    scene.RegisterEmitterNodes(&front);
    EXPECT_TRUE(scene.m_emitterNodes.empty());
    emitter->remove();
}

// Portal curtains between a dark room A and a lit room R.
class CurtainTest : public VisibleSetTest
{
protected:
    void SetUp() override
    {
        VisibleSetTest::SetUp();
        a = kit.AddRoom({-50, -50, 0}, {50, 50, 100});
        r = kit.AddRoom({-50, -50, 100}, {50, 50, 200});
        portal = kit.Connect(a, r, aabbox3df(-20, -50, 90, 20, 50, 110));
        ua.fields[20] = 0;
        ur.fields[20] = 100;
        for (int f = 7; f <= 13; ++f)
            ur.fields[f - 1] = 10 * f;
        a->SetUserProperties(&ua);
        r->SetUserProperties(&ur);
        curtains = new CurtainManager(nullptr);
        world.m_curtainManager = curtains;
        scene.m_world = &world;
    }
    void TearDown() override
    {
        scene.m_world = nullptr;
        world.m_curtainManager = nullptr;
        a->SetUserProperties(nullptr);
        r->SetUserProperties(nullptr);
        VisibleSetTest::TearDown();
    }
    // The curtains of the portal seen from the distance, into a fresh
    // curtain manager; the portal's centre fully visible.
    const CurtainManager& AddAt(float distance)
    {
        curtains = new CurtainManager(nullptr);
        world.m_curtainManager = curtains;
        gametest::RemoveCamera(scene);
        gametest::PlaceCamera(scene, {0, 0, 0});
        scene.UpdateCamera();
        portal->m_position = {0, 0, distance};
        ScenePortal::ResetOcclusionCounter();
        portal->m_occlusion = portal->m_occlusionTarget = 1.0f;
        scene.AddPortalCurtains(portal);
        return *curtains;
    }
    static std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
    {
        return r | (g << 8) | (b << 16) | (a << 24);
    }

    SceneRoom* a = nullptr;
    SceneRoom* r = nullptr;
    ScenePortal* portal = nullptr;
    Structs::RoomDescriptor ua;
    Structs::RoomDescriptor ur;
    World world;
    CurtainManager* curtains = nullptr;
};

TEST_F(CurtainTest, DarkerSideFadesAndGlows)
{
    EXPECT_EQ(AddAt(500).GetPendingCount(), 0u);

    // At 6500, t1 = 0.5 (just under): the colour fields scaled, truncated.
    const CurtainManager& half = AddAt(6500);
    ASSERT_EQ(half.GetPendingCount(), 2u);
    EXPECT_EQ(half.GetCurtain(0).kind, 1);
    EXPECT_EQ(half.GetCurtain(0).colour, Rgba(44, 39, 34, 255));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(half.GetCurtain(0).corners[k], portal->m_corners[k]);

    // The glow over the doorway pushed out 4.5 times from its centre.
    const CurtainManager::Curtain& glow = half.GetCurtain(1);
    EXPECT_EQ(glow.kind, 2);
    EXPECT_EQ(glow.colour, Rgba(90, 80, 70, 255));
    const vector3df centre = portal->GetCenter();
    for (int k = 0; k < 4; ++k) {
        const vector3df expected = centre + (portal->m_corners[k] - centre) * 4.5f;
        EXPECT_NEAR(glow.corners[k].X, expected.X, 1e-3f);
        EXPECT_NEAR(glow.corners[k].Y, expected.Y, 1e-3f);
        EXPECT_NEAR(glow.corners[k].Z, expected.Z, 1e-3f);
    }

    // An occluded doorway does not glow.
    curtains = new CurtainManager(nullptr);
    world.m_curtainManager = curtains;
    ScenePortal::ResetOcclusionCounter();
    portal->m_occlusion = portal->m_occlusionTarget = 0.0f;
    scene.AddPortalCurtains(portal);
    ASSERT_EQ(curtains->GetPendingCount(), 1u);
    EXPECT_EQ(curtains->GetCurtain(0).kind, 1);
}

TEST_F(CurtainTest, LighterSideEqualLevelsAndMissingRecords)
{
    // Looking from the lit room into the dark one: kind 0 with the record's
    // colour and alpha t1 x field 10, and no glow.
    std::swap(ua.fields[20], ur.fields[20]);
    const CurtainManager& lit = AddAt(20000);
    ASSERT_EQ(lit.GetPendingCount(), 1u);
    EXPECT_EQ(lit.GetCurtain(0).kind, 0);
    EXPECT_EQ(lit.GetCurtain(0).colour, Rgba(130, 120, 110, 100));

    ua.fields[20] = ur.fields[20];
    EXPECT_EQ(AddAt(20000).GetPendingCount(), 0u);
    ua.fields[20] = 100;
    r->SetUserProperties(nullptr);
    EXPECT_EQ(AddAt(20000).GetPendingCount(), 0u);
}

} // namespace visiblesettest
