// The level's room batching on the recording driver: rooms drawing known
// triangles, dynamic objects of the three drawing kinds and placed objects
// of the batch table compiled into the "RoomBatch" node, then bound to it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "level/BatchMeshFixture.h"
#include "level/CustomSceneManager.h"
#include "level/CustomSceneManagerBatching.h"
#include "level/SceneNodeKinds.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "render/BatchSegmentGroup.h"
#include "render/ManualBatchSceneNode.h"
#include "render/SetupSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace roombatchingtest {

using zanith::scene::ISceneNode;
using MaterialPtr = boost::intrusive_ptr<zanith::video::CMaterial>;

// A drawing node of a chosen scene-database kind.
class KindSource : public gametest::BatchSourceNode
{
public:
    KindSource(const char* name, boost::intrusive_ptr<zanith::scene::CMeshBuffer> buffer, const MaterialPtr& material,
               std::uint32_t type)
        : BatchSourceNode(name, std::move(buffer), material, zanith::core::vector3df(0, 0, 0)), m_type(type)
    {
    }
    std::uint32_t getType() const override { return m_type; }
    MaterialPtr getMaterial(std::uint32_t index) const override { return index == 0 ? material : nullptr; }

private:
    std::uint32_t m_type;
};

// A room that notes the index and batch node it was bound with.
class NotedRoom : public SceneRoom
{
public:
    NotedRoom(const ISceneNode::Ptr& node, CustomSceneManager* owner, std::vector<std::string>& notes)
        : SceneRoom(node, owner), m_notes(notes)
    {
    }
    void Init(ManualBatchSceneNode* registry, PhysicsEnvironmentMesh* physics, std::int32_t roomIndex) override
    {
        const bool added = registry && registry->getParent() == m_owner->getRootSceneNode();
        m_notes.push_back(std::string(GetName()) + " " + std::to_string(roomIndex) + (added ? " added" : ""));
        SceneRoom::Init(registry, physics, roomIndex);
    }

private:
    std::vector<std::string>& m_notes;
};

class RoomBatchingTest : public ::testing::Test
{
protected:
    RoomBatchingTest() : scene(new CustomSceneManager(s.driver, nullptr)) { material = s.Material("plain", "p"); }
    ~RoomBatchingTest() override
    {
        for (SceneRoom* room : scene->m_rooms)
            delete room;
        scene->m_rooms.clear();
    }

    ISceneNode* Empty(const char* name, ISceneNode* parent = nullptr)
    {
        ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
        node->setName(name);
        (parent ? parent : scene->getRootSceneNode())->addChild(node);
        SetupSceneNode(node.get());
        return node.get();
    }
    // A quad at x of the given kind under parent.
    ISceneNode* Draw(const char* name, ISceneNode* parent, std::uint32_t type = scenenodekinds::kTypeMesh)
    {
        const float x = static_cast<float>(m_nextX++) * 2;
        boost::intrusive_ptr<KindSource> node(new KindSource(
            name, gametest::TriangleBuffer(s.driver.get(), {x, 0, 0, x + 1, 0, 0, x + 1, 1, 0, x, 1, 0}, {0, 1, 2, 0, 2, 3}),
            material, type));
        parent->addChild(node);
        node->updateAbsolutePosition();
        SetupSceneNode(node.get());
        return node.get();
    }
    NotedRoom* Room(const char* name)
    {
        auto* room = new NotedRoom(Empty(name), scene.get(), notes);
        scene->m_rooms.push_back(room);
        return room;
    }
    ManualBatchSceneNode* Batch() const { return dynamic_cast<ManualBatchSceneNode*>(scene->m_batchNode.get()); }
    std::uint32_t GameData(const ISceneNode* node) const { return SceneObject::UserData::Of(node)->m_flags; }
    std::uint32_t SegmentCount() const
    {
        std::uint32_t count = 0;
        const auto* mesh = Batch()->GetBatchMesh();
        for (std::uint32_t b = 0; b < mesh->getMeshBufferCount(); ++b)
            count += mesh->getSegmentCount(b);
        return count;
    }

    gametest::BatchScene s;
    boost::intrusive_ptr<CustomSceneManager> scene;
    MaterialPtr material;
    std::vector<std::string> notes;

private:
    int m_nextX = 0;
};

// Room nodes and the dynamic objects that draw skinned meshes only go into
// the batch; the rooms are bound in array order once the node is in the
// scene, and keep the groups of their geometry.
TEST_F(RoomBatchingTest, RoomsAndSkinnedOnlyDynamicObjectsAreBatched)
{
    NotedRoom* a = Room("room_a");
    NotedRoom* b = Room("room_b");
    ISceneNode* wallA = Draw("wallA", a->GetNode());
    Draw("wallB", b->GetNode());
    ISceneNode* dynamics = Empty("dynamics");
    ISceneNode* flag = Empty("dynamic_flag", dynamics);
    ISceneNode* cloth = Draw("cloth", flag, scenenodekinds::kTypeSkinned);
    ISceneNode* robot = Empty("dynamic_robot", dynamics);
    Draw("arm", robot, scenenodekinds::kTypeSkinned);
    ISceneNode* body = Draw("body", robot);
    a->AddDynamicNode(flag);
    a->AddDynamicNode(robot);

    scene->CompileBatches(nullptr, nullptr, true);

    ManualBatchSceneNode* batch = Batch();
    ASSERT_NE(batch, nullptr);
    EXPECT_STREQ(batch->getName(), "RoomBatch");
    EXPECT_EQ(batch->getID(), -1);
    EXPECT_EQ(batch->getParent(), scene->getRootSceneNode());
    EXPECT_TRUE(batch->IsCompiled());
    EXPECT_EQ(notes, (std::vector<std::string>{"room_a 0 added", "room_b 1 added"}));
    // wallA, wallB and the cloth; the robot draws a plain mesh too.
    EXPECT_EQ(SegmentCount(), 3u);
    EXPECT_TRUE(GameData(flag) & SceneRoom::k_batchedDynamicGameData);
    EXPECT_TRUE(GameData(cloth) & SceneRoom::k_batchedDynamicGameData);
    EXPECT_FALSE(GameData(robot) & SceneRoom::k_batchedDynamicGameData);
    EXPECT_FALSE(GameData(body) & SceneRoom::k_batchedDynamicGameData);
    EXPECT_EQ(batch->FindGroup(body), nullptr);

    ASSERT_NE(a->m_group, nullptr);
    EXPECT_EQ(a->m_group, batch->FindGroup(a->GetNode()));
    EXPECT_EQ(batch->FindGroup(flag)->GetParent(), a->m_group);
    // Unclaimed groups are gone once the batch is finished; the room draws
    // the wall's segment itself.
    EXPECT_EQ(batch->FindGroup(wallA), nullptr);
    EXPECT_EQ(a->m_group->GetSegments().size(), 1u);
    ASSERT_NE(b->m_group, nullptr);
    EXPECT_EQ(scene->m_batchObjectTable, nullptr);
}

// Only flagged entries of the table are bound, in the table's order; their
// "muzzle_" nodes are hidden and they hold their own segment group.
TEST_F(RoomBatchingTest, FlaggedPlacedObjectsJoinTheBatch)
{
    Draw("wall", Room("room_a")->GetNode());
    SceneObject crate, barrel, loose;
    Draw("crate_mesh", crate.GetRootNode());
    ISceneNode* crateMuzzle = Empty("muzzle_crate", crate.GetRootNode());
    Draw("barrel_mesh", barrel.GetRootNode());
    Draw("loose_mesh", loose.GetRootNode());
    ISceneNode* looseMuzzle = Empty("muzzle_loose", loose.GetRootNode());
    for (SceneObject* object : {&crate, &barrel, &loose})
        scene->getRootSceneNode()->addChild(object->m_rootNode);
    const BatchObjectTable table{{2, {{&barrel, 1}}}, {1, {{&loose, 0}, {&crate, 1}}}};

    scene->CompileBatches(&table, nullptr, false);

    ManualBatchSceneNode* batch = Batch();
    EXPECT_EQ(notes, (std::vector<std::string>{"room_a -1 added"}));
    EXPECT_EQ(SegmentCount(), 3u);
    for (SceneObject* object : {&crate, &barrel}) {
        EXPECT_EQ(object->m_batchNode, batch);
        EXPECT_EQ(object->m_videoDriver, s.driver.get());
        ASSERT_NE(object->m_batchSegment, nullptr);
        EXPECT_EQ(object->m_batchSegment, batch->FindGroup(object->GetRootNode()));
        EXPECT_EQ(object->m_batchSegment->GetSegments().size(), 1u);
    }
    EXPECT_FALSE(crateMuzzle->isTrulyVisible());
    EXPECT_EQ(loose.m_batchNode, nullptr);
    EXPECT_EQ(loose.m_batchSegment, nullptr);
    EXPECT_TRUE(looseMuzzle->isTrulyVisible());
    EXPECT_EQ(batch->FindGroup(loose.GetRootNode()), nullptr);
    for (SceneObject* object : {&crate, &barrel, &loose})
        object->m_rootNode->remove();
}

// A level without rooms still gets its (empty) batch in the scene, and a
// second compile replaces the first node.
TEST_F(RoomBatchingTest, AnEmptyLevelIsBatchedAndARecompileReplacesTheNode)
{
    scene->CompileBatches(nullptr, nullptr, false);
    boost::intrusive_ptr<ManualBatchSceneNode> first = Batch();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), scene->getRootSceneNode());
    EXPECT_EQ(first->GetBatchMesh()->getMeshBufferCount(), 0u);
    EXPECT_TRUE(first->GetFirstBufferMarks().empty());

    Draw("wall", Room("room_a")->GetNode());
    scene->CompileBatches(nullptr, nullptr, false);
    ASSERT_NE(Batch(), first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(Batch()->getParent(), scene->getRootSceneNode());
    EXPECT_EQ(SegmentCount(), 1u);
    EXPECT_EQ(Batch()->GetFirstBufferMarks().size(), Batch()->GetBatchMesh()->getOrdinaryBufferCount());
}

} // namespace roombatchingtest
