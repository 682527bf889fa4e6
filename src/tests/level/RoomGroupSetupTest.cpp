// A room's set-up over the level batch's registry: a level model of mesh
// nodes whose segments are told to the batch node as the batch compile tells
// them, then the room claims its groups, builds its level-of-detail and fade
// groups, finds its collision meshes and keeps never-drawn meshes out.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "level/MultiRoomObject.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "render/BatchSegmentGroup.h"
#include "render/BatchSegmentGroupLOD.h"
#include "render/ManualBatchCompileCallback.h"
#include "render/ManualBatchSceneNode.h"
#include "render/SetupSceneNode.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitMeshes.h"
#include "support/LogFilterScope.h"
#include "zanith/Initialization.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/material/CMaterialRenderer.h"

namespace roomgroupsetuptest {

using zanith::scene::ISceneNode;
using Names = std::vector<std::string>;

// The room's collision look-ups, opened for the test.
class ProbedRoom : public SceneRoom
{
public:
    using SceneRoom::SceneRoom;
    using SceneRoom::CollectCollisionMeshes;
    using SceneRoom::FindCollisionMesh;
};

class ProbedMultiRoom : public MultiRoomObject
{
public:
    using MultiRoomObject::MultiRoomObject;
    using SceneRoom::CollectCollisionMeshes;
    using SceneRoom::FindCollisionMesh;
};

class RoomGroupSetupTest : public ::testing::Test
{
protected:
    RoomGroupSetupTest() { level->setName("level"); }

    ISceneNode* Empty(const char* name, ISceneNode* parent)
    {
        ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
        node->setName(name);
        parent->addChild(node);
        return node.get();
    }
    // A mesh node of one buffer with a material of the renderer, technique
    // and float parameters given; it contributes one segment to the batch
    // unless told otherwise.
    gametest::KitMeshNode* Mesh(const char* name, ISceneNode* parent, const char* renderer = "Plain",
                                const char* technique = "default",
                                const std::vector<std::pair<const char*, float>>& parameters = {},
                                bool geometry = true)
    {
        using namespace zanith::video;
        std::vector<SShaderParameterDef> defs;
        for (const auto& p : parameters)
            defs.push_back(materialtest::param(p.first, ESPT_CONSTANT, ESPVT_FLOAT));
        const auto built = materialtest::buildRenderer(driver.get(), renderer, std::move(defs),
                                                       {{technique, {{shader, {}, false}}}});
        auto material = CMaterial::allocate(built, name, 0);
        for (const auto& p : parameters)
            material->setParameter(built->getParameterID(p.first), 0, p.second);
        auto* node = new gametest::KitMeshNode(name);
        node->Add(gametest::KitMeshBuffer(driver.get(), {}), material);
        parent->addChild(ISceneNode::Ptr(node));
        if (geometry)
            Compiled(node);
        return node;
    }
    // Tells the batch node a segment of node as the batch compile does.
    void Compiled(ISceneNode* node)
    {
        zanith::scene::SSegmentCompileInfo info;
        info.node = node;
        info.bufferIndex = 1;
        info.segmentId = m_nextSegment++;
        callback.onSegmentCompiled(info);
    }
    BatchSegmentGroup* Group(const ISceneNode* node) const { return registry->FindGroup(node); }
    std::vector<const BatchSegmentGroup*> Children(const BatchSegmentGroup* group) const
    {
        std::vector<const BatchSegmentGroup*> out;
        for (std::uint32_t i = 0; i < group->GetChildCount(); ++i)
            out.push_back(group->GetChild(i));
        return out;
    }

    // The engine started for the fixture's life: material parameter names
    // live in its shared string pool, which a device would otherwise start.
    struct EngineStarted
    {
        EngineStarted() { zanith::initialize(); }
        ~EngineStarted() { zanith::uninitialize(); }
    } engine;
    gametest::LogFilterScope filters{true, 0};
    boost::intrusive_ptr<gametest::KitDriver> driver{new gametest::KitDriver()};
    boost::intrusive_ptr<zanith::video::IShader> shader{new materialtest::FakeShader(1, driver.get(), {}, 0)};
    boost::intrusive_ptr<ManualBatchSceneNode> registry{
        new ManualBatchSceneNode(-1, driver, new ManualBatchSceneNode::Mesh())};
    ManualBatchCompileCallback callback{nullptr, registry.get()};
    ISceneNode::Ptr level{new zanith::scene::CEmptySceneNode(-1)};

private:
    std::uint32_t m_nextSegment = 0;
};

// Levels relative to the lowest digit, one level shared by children of the
// same digit, and nothing searched below the first node with level children.
TEST_F(RoomGroupSetupTest, LevelChildrenBecomeALevelOfDetailGroup)
{
    ISceneNode* roomNode = Empty("room_a", level.get());
    Mesh("wall", roomNode);
    ISceneNode* crate = Empty("crate", roomNode);
    auto* a = Mesh("l1_a", crate);
    auto* b = Mesh("l1_b", crate);
    auto* c = Mesh("l2_c", crate);
    ISceneNode* inner = Empty("inner", a);
    Mesh("l0_inner", inner);
    ProbedRoom room(roomNode, nullptr);
    room.Init(registry.get(), nullptr, 0);

    ASSERT_NE(room.m_group, nullptr);
    EXPECT_EQ(room.m_group, Group(roomNode));
    auto* lod = dynamic_cast<BatchSegmentGroupLOD*>(Group(crate));
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->GetParent(), room.m_group);
    ASSERT_EQ(lod->GetChildCount(), 2u);
    EXPECT_EQ(lod->GetChild(0), Group(a));
    EXPECT_EQ(lod->GetChild(1), Group(c));
    EXPECT_EQ(Children(Group(a)), std::vector<const BatchSegmentGroup*>({Group(b)}));
    EXPECT_EQ(dynamic_cast<BatchSegmentGroupLOD*>(Group(inner)), nullptr) << "not searched below crate";
    // The room draws the wall itself; the crate's segments are its levels'.
    EXPECT_EQ(room.m_group->GetSegments().size(), 1u);
}

// A node with level children but no geometry of its own gets no group: the
// level group made for it is dropped, not leaked, and the room is unchanged.
TEST_F(RoomGroupSetupTest, ALevelNodeWithoutGeometryIsLoggedAndLeftOut)
{
    ISceneNode* roomNode = Empty("room_a", level.get());
    Mesh("wall", roomNode);
    ISceneNode* bare = Empty("bare", roomNode);
    Mesh("l1_ghost", bare, "Plain", "default", {}, false);
    ProbedRoom room(roomNode, nullptr);
    gametest::ConsoleCapture console;
    room.Init(registry.get(), nullptr, 0);
    EXPECT_EQ(console.Take(), "ERROR: bare does not contain geometry\n");
    ASSERT_NE(room.m_group, nullptr);
    EXPECT_EQ(room.m_group->GetChildCount(), 0u);
    EXPECT_EQ(Group(bare), nullptr);
}

TEST_F(RoomGroupSetupTest, ARoomWithoutGeometryKeepsANullGroup)
{
    ProbedRoom room(Empty("room_void", level.get()), nullptr);
    gametest::ConsoleCapture console;
    room.Init(registry.get(), nullptr, -1);
    EXPECT_EQ(room.m_group, nullptr);
    EXPECT_NE(console.Take().find("ERROR: room_void does not contain geometry\n"), std::string::npos);
}

// Which meshes fade, by which parameter, inverted or not; absent parameters
// leave the distance at -1 (never faded).
TEST_F(RoomGroupSetupTest, FadeMeshesTakeTheirDistanceFromTheMaterial)
{
    struct Case
    {
        const char* renderer;
        const char* technique;
        std::vector<std::pair<const char*, float>> parameters;
        bool fades;
        float distanceSq;
        bool invert;
    };
    const Case cases[] = {
        {"DetailGrass", "default", {{"maxDetailDistance", 20}, {"maxFadeDistance", 50}}, true, 400, false},
        {"Plain", "DistanceFadeLow", {{"maxFadeDistance", 50}}, true, 2500, false},
        {"Detail", "InvertFade", {{"minFadeDistance", 30}, {"maxFadeDistance", 50}}, true, 900, true},
        {"Detail", "InvertFade", {{"minDetailDistance", 5}, {"minFadeDistance", 30}}, true, 25, true},
        {"Detail", "default", {}, true, -1, false},
        {"MyDetail", "default", {{"maxFadeDistance", 50}}, false, -1, false},
        {"Plain", "default", {{"maxFadeDistance", 50}}, false, -1, false},
    };
    ISceneNode* roomNode = Empty("room_a", level.get());
    Mesh("wall", roomNode);
    std::vector<ISceneNode*> meshes;
    for (const Case& c : cases)
        meshes.push_back(Mesh(("m" + std::to_string(meshes.size())).c_str(), roomNode, c.renderer, c.technique,
                              c.parameters));
    // A hidden fade mesh is not set up, nor is a fade mesh below it.
    ISceneNode* hidden = Mesh("hidden", roomNode, "Detail");
    hidden->setVisible(false);
    ProbedRoom room(roomNode, nullptr);
    room.Init(registry.get(), nullptr, 0);

    for (std::size_t i = 0; i < meshes.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const BatchSegmentGroup* group = Group(meshes[i]);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(BoxedNode::IsFadeMesh(meshes[i]), c.fades);
        EXPECT_EQ(group->GetParent() == room.m_group, c.fades);
        EXPECT_FLOAT_EQ(group->GetCullDistanceSq(), c.distanceSq);
        EXPECT_EQ(group->IsInvertCulling(), c.invert);
    }
    EXPECT_EQ(Group(hidden)->GetParent(), nullptr);
}

// The room's own collision mesh comes from its pivot; "col_" meshes are
// collected unless an "HD" part (outside an "l0_" child) is below them.
TEST_F(RoomGroupSetupTest, CollisionMeshesFromThePivotAndColNodes)
{
    ISceneNode* roomNode = Empty("room_a", level.get());
    Mesh("wall", roomNode);
    ISceneNode* pivot = Empty("room_a_PIVOT", roomNode);
    Empty("marker", pivot);
    auto* own = Mesh("floor", pivot);
    auto* colFloor = Mesh("col_floor", roomNode);
    auto* colWall = Mesh("col_wall", roomNode);
    Empty("trim_HD", Empty("part", colWall));
    auto* colDoor = Mesh("col_door", roomNode);
    Empty("HD_frame", Empty("l0_door", colDoor));
    Mesh("col_hidden", Empty("statue_HD", roomNode));
    Mesh("col_empty", roomNode, "Plain", "default", {}, false);

    ProbedRoom room(roomNode, nullptr);
    EXPECT_EQ(room.FindCollisionMesh(), own);
    std::vector<const BatchSegmentGroup*> collision;
    gametest::ConsoleCapture console;
    room.CollectCollisionMeshes(roomNode, registry.get(), collision);
    EXPECT_EQ(console.Take(), "WARNING: col_wall has child with \"HD\" tag, collision will be ignored\n"
                              "ERROR: A collision mesh has no mesh: col_empty\n");
    EXPECT_EQ(collision, (std::vector<const BatchSegmentGroup*>{Group(colFloor), Group(colDoor)}));

    EXPECT_TRUE(SceneRoom::HasHDDescendant(colWall));
    EXPECT_FALSE(SceneRoom::HasHDDescendant(colDoor));
}

TEST_F(RoomGroupSetupTest, WithoutAPivotTheRoomsFirstMeshChildCollides)
{
    ISceneNode* roomNode = Empty("room_b", level.get());
    Empty("lamp", roomNode);
    auto* first = Mesh("floor", roomNode);
    Mesh("ceiling", roomNode);
    ProbedRoom room(roomNode, nullptr);
    EXPECT_EQ(room.FindCollisionMesh(), first);

    ProbedRoom bare(Empty("room_c", level.get()), nullptr);
    // A multi-room object has no collision mesh of its own, and says nothing.
    ProbedMultiRoom multi(Empty("multi_a_b", level.get()), nullptr);
    Mesh("floor", multi.GetNode());
    gametest::ConsoleCapture console;
    EXPECT_EQ(bare.FindCollisionMesh(), nullptr);
    EXPECT_EQ(multi.FindCollisionMesh(), nullptr);
    EXPECT_EQ(console.Take(), "ERROR: Can't find a collision mesh for room_c\n");
}

// Batched dynamic objects join the room's group; never-drawn meshes leave
// it (their segments are not drawn with the room).
TEST_F(RoomGroupSetupTest, BatchedDynamicNodesJoinAndNoRenderMeshesLeave)
{
    ISceneNode* roomNode = Empty("room_a", level.get());
    Mesh("wall", roomNode);
    auto* hidden = Mesh("blocker", Empty("props", roomNode), "norender_solid");
    ISceneNode* dynamicRoot = Empty("dynamics", level.get());
    auto* batched = Mesh("door", dynamicRoot);
    auto* loose = Mesh("lift", dynamicRoot);
    SetupSceneNode(batched);
    SetupSceneNode(loose);
    SceneObject::SetGameData(batched, SceneRoom::k_batchedDynamicGameData, true);
    ProbedRoom room(roomNode, nullptr);
    room.AddDynamicNode(batched);
    room.AddDynamicNode(loose);
    room.Init(registry.get(), nullptr, 0);

    ASSERT_NE(room.m_group, nullptr);
    EXPECT_EQ(Group(batched)->GetParent(), room.m_group);
    EXPECT_EQ(Group(loose)->GetParent(), nullptr);
    EXPECT_TRUE(BoxedNode::IsNoRenderMesh(hidden));
    const std::vector<std::uint32_t>& own = room.m_group->GetSegments();
    EXPECT_EQ(own, Group(roomNode->getSceneNodeFromName("wall").get())->GetSegments());
}

} // namespace roomgroupsetuptest
