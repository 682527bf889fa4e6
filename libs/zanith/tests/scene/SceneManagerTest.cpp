/*
 * Checks the scene manager's own bookkeeping: its defaults, node searches, factory lookup, active
 * camera, removal queue, clearing, and the filing of render entries into lists by pass. A small
 * helper builds the manager, and test nodes are hung under its root by hand or made through
 * factories. Ownership is checked through reference counts and a log of node events, so an extra
 * or missing reference fails a test even when the tree looks right. The last test registers
 * entries directly, with no culler or camera, to pin down which list receives each entry and with
 * what distance.
 */
#include "SceneManagerFixtures.h"

#include "zanith/scene/CDefaultSceneNodeFactory.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CSceneManagerRootNode.h"
#include "zanith/scene/ISceneNodeFactory.h"

#include <gtest/gtest.h>

#include <pthread.h>

using namespace zanith;
using test::EventLog;
using test::ListedNode;

namespace {

// The default culler is created anew at each call, so two scenes never share one unless a test
// passes it in. The file system is null, so scenes made here are not for loading or saving.
boost::intrusive_ptr<scene::CSceneManager> makeScene(video::IVideoDriver* driver = nullptr,
                                                     scene::ICuller* culler = new scene::CSceneGraphCuller)
{
    return new scene::CSceneManager(driver, nullptr, culler);
}

// A factory of test nodes under one type name and code.
class NamedFactory : public scene::ISceneNodeFactory
{
public:
    NamedFactory(const char* name, std::uint32_t type, const char* tag) : m_name(name), m_type(type), m_tag(tag) {}

    scene::ISceneNode::Ptr createSceneNode(std::uint32_t type, scene::ISceneNode* parent) override
    {
        // Null tells the scene manager that this factory does not know the type, and the search
        // goes on to a factory registered earlier.
        if (type != m_type)
            return nullptr;
        scene::ISceneNode::Ptr node(new test::TestNode(m_tag));
        // Without a parent the returned pointer holds the only reference, and the node is
        // destroyed when the caller drops it.
        if (parent)
            parent->addChild(node);
        return node;
    }
    scene::ISceneNode::Ptr createSceneNodeByName(const char* name, scene::ISceneNode* parent) override
    {
        // The comparison is exact, including case. A match creates by the factory's own code, so
        // the type check in createSceneNode() passes. The name must not be null, as std::string
        // cannot be built from it.
        return std::string(name) == m_name ? createSceneNode(m_type, parent) : nullptr;
    }
    std::uint32_t getCreatableTypeCount() const override { return 1; }
    std::uint32_t getCreatableType(std::uint32_t index) const override { return index == 0 ? m_type : 0; }
    const char* getCreatableTypeName(std::uint32_t index) const override { return index == 0 ? m_name : nullptr; }
    const char* getCreatableTypeNameOfType(std::uint32_t type) const override
    {
        // Gives the tag and not the registered name. Two factories can then share the name "thing"
        // and the answer still shows which of them was asked.
        return type == m_type ? m_tag : nullptr;
    }

private:
    // The strings are kept as pointers, not copied, so they must outlive the factory; the tests
    // pass literals.
    const char* m_name;
    std::uint32_t m_type;
    const char* m_tag;
};

// Queues another node for removal when it is removed itself.
class ChainRemovalNode : public test::TestNode
{
public:
    using TestNode::TestNode;
    // The next node is queued before the base call because it goes through getSceneManager(),
    // which needs this node to be still in the tree. This runs while the manager is working
    // through its queue, so the queue grows during the walk.
    void remove() override
    {
        if (next)
            getSceneManager()->queueNodeForRemoval(next);
        // Drops this node's reference to the next one; otherwise the reference counts checked at
        // the end of the chain test would be 2 and not 1.
        next = nullptr;
        TestNode::remove();
    }
    scene::ISceneNode::Ptr next;
};

} // namespace

// Compares a newly built manager with its expected defaults, then builds a second one on the same
// driver to see that an unchanged stencil value leaves the output state alone.
TEST(SceneManager, FreshSceneManagerHoldsItsDefaults)
{
    boost::intrusive_ptr<videotest::RecordingDriver> driver = videotest::makeInitialisedDriver();
    // Cleared so that a dirty state found later must come from building the scene manager and not
    // from setting up the driver.
    driver->clearOutputStateDirty();
    boost::intrusive_ptr<scene::CSceneManager> scene = makeScene(driver.get());

    ASSERT_EQ(scene->getCullers().size(), 1u);
    EXPECT_NE(dynamic_cast<scene::CSceneGraphCuller*>(scene->getCuller()), nullptr);
    ASSERT_EQ(scene->getRegisteredSceneNodeFactoryCount(), 1u);
    EXPECT_NE(dynamic_cast<scene::CDefaultSceneNodeFactory*>(scene->getDefaultSceneNodeFactory().get()), nullptr);
    // Only index 0, the default factory, is filled; an index past the end gives null.
    EXPECT_EQ(scene->getSceneNodeFactory(1), nullptr);

    scene::ISceneNode* root = scene->getRootSceneNode();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getName(), "Scene Manager Root");
    EXPECT_EQ(root->getID(), 0);
    EXPECT_EQ(root->getType(), scene::makeTypeCode('s', 'm', 'g', 'r'));
    EXPECT_EQ(root->getSceneManager(), scene.get());
    EXPECT_EQ(root->getParent(), nullptr);

    const video::SColorf ambient = scene->getAmbientLight();
    EXPECT_EQ(ambient.r, 0.0f);
    EXPECT_EQ(ambient.g, 0.0f);
    EXPECT_EQ(ambient.b, 0.0f);
    EXPECT_EQ(ambient.a, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene->getShadowColors()[i].color, 0x96000000u);
    EXPECT_EQ(scene->getActiveCamera(), nullptr);
    EXPECT_EQ(scene->getCurrentRenderPass(), scene::ERP_NONE);
    EXPECT_EQ(scene->getCurrentVideoDriver(), driver.get());
    EXPECT_NE(scene->getSceneCollisionManager(), nullptr);
    // The manager files render entries itself unless another registerer takes its place.
    EXPECT_EQ(scene->getNodeRegisterer(), scene.get());
    // The owner is the thread that built the manager. Thread handles are compared with
    // pthread_equal() because their type is not portable to compare with ==.
    EXPECT_TRUE(pthread_equal(scene->getOwnerThread(), pthread_self()));

    // The stencil clear value becomes 127, and the output state is marked
    // changed only when it was another value.
    EXPECT_EQ(driver->getOutputState().getClearStencil(), 127u);
    EXPECT_TRUE(driver->isOutputStateDirty());
    driver->clearOutputStateDirty();
    // The driver already holds 127 from the first manager, so nothing changes and the flag must
    // stay clear.
    boost::intrusive_ptr<scene::CSceneManager> second = makeScene(driver.get());
    EXPECT_FALSE(driver->isOutputStateDirty());
}

// Lets a manager go out of scope with one node queued for removal and two still referenced from
// outside, and checks what becomes of each.
TEST(SceneManager, DestructionRemovesQueuedNodesAndLeavesSurvivorsWithoutSceneManager)
{
    EventLog log;
    boost::intrusive_ptr<test::TestNode> survivor(new test::TestNode("survivor"));
    boost::intrusive_ptr<test::TestNode> child(new test::TestNode("child"));
    {
        boost::intrusive_ptr<scene::CSceneManager> scene = makeScene();
        boost::intrusive_ptr<test::TestNode> queued(new test::TestNode("queued"));
        queued->log = &log;
        scene->getRootSceneNode()->addChild(queued);
        // Discards whatever attaching the node has logged, so the final comparison sees only its
        // destruction.
        log.clear();
        scene->getRootSceneNode()->addChild(survivor);
        survivor->addChild(child);
        scene->queueNodeForRemoval(queued);
        // From here only the scene keeps the node alive, through the root's child list and the
        // queue. The empty log shows that queueing does not remove at once; destruction happens
        // when the scope ends.
        queued = nullptr;
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (EventLog{"destroy queued"}));
    // The outer pointers keep both nodes alive. The child hangs below the survivor and not below
    // the root, so the link to the manager must be cleared through the whole subtree.
    EXPECT_EQ(survivor->getSceneManager(), nullptr);
    EXPECT_EQ(child->getSceneManager(), nullptr);
    // Changes after the scene manager is gone reach no culler of it.
    child->addAnimator(new test::RecordingAnimator("a", &log));
    child->remove();
    EXPECT_TRUE(survivor->getChildren().empty());
}

// Uses a chain of root, a, b in which a and b share a type, so results show both the order of the
// search and where it starts.
TEST(SceneManager, SearchesStartAtTheRootAndFindNothingAsNull)
{
    boost::intrusive_ptr<scene::CSceneManager> scene = makeScene();
    boost::intrusive_ptr<test::TestNode> a(new test::TestNode("a", 7));
    boost::intrusive_ptr<test::TestNode> b(new test::TestNode("b", 8));
    a->type = scene::makeTypeCode('t', 'e', 's', 't');
    b->type = a->type;
    b->uid = "uid-b";
    scene->getRootSceneNode()->addChild(a);
    a->addChild(b);

    EXPECT_EQ(scene->getSceneNodeFromId(8), b);
    // The root has ID 0 and is found itself, so a search includes its starting node.
    EXPECT_EQ(scene->getSceneNodeFromId(0), scene->getRootSceneNode());
    EXPECT_EQ(scene->getSceneNodeFromName("b"), b);
    EXPECT_EQ(scene->getSceneNodeFromUID("uid-b"), b);
    EXPECT_EQ(scene->getSceneNodeFromType(a->type), a);
    // Starting at b finds b, although a has the same type and comes first when searching from the
    // root.
    EXPECT_EQ(scene->getSceneNodeFromType(a->type, b), b);

    EXPECT_EQ(scene->getSceneNodeFromId(99), nullptr);
    EXPECT_EQ(scene->getSceneNodeFromName("missing"), nullptr);
    EXPECT_EQ(scene->getSceneNodeFromUID("missing"), nullptr);
    EXPECT_EQ(scene->getSceneNodeFromType(scene::makeTypeCode('n', 'o', 'n', 'e')), nullptr);
    // A search goes down from its start and never up, so b's parent is not found.
    EXPECT_EQ(scene->getSceneNodeFromName("a", b), nullptr);

    std::vector<scene::ISceneNode::Ptr> found;
    scene->getSceneNodesFromType(a->type, found);
    // Both matches are collected, parent before child.
    EXPECT_EQ(found, (std::vector<scene::ISceneNode::Ptr>{a, b}));
    EXPECT_EQ(scene->getNullResult(), nullptr);
}

TEST(SceneManager, FactoriesAreAskedFromTheLastRegistered)
{
    boost::intrusive_ptr<scene::CSceneManager> scene = makeScene();
    const std::uint32_t code = scene::makeTypeCode('t', 'e', 's', 't');
    scene->registerSceneNodeFactory(new NamedFactory("thing", code, "first"));
    // A null factory is ignored: the default one plus the two named ones make the count 3.
    scene->registerSceneNodeFactory(nullptr);
    scene->registerSceneNodeFactory(new NamedFactory("thing", code, "second"));
    EXPECT_EQ(scene->getRegisteredSceneNodeFactoryCount(), 3u);
    EXPECT_EQ(scene->getSceneNodeFactory(3), nullptr);

    scene::ISceneNode::Ptr made = scene->addSceneNode("thing");
    ASSERT_NE(made, nullptr);
    // Both factories answer to "thing"; the tag shows that the later one won, so a new factory can
    // override an earlier one.
    EXPECT_STREQ(made->getName(), "second");
    EXPECT_EQ(made->getParent(), scene->getRootSceneNode());
    EXPECT_STREQ(scene->getSceneNodeTypeName(code), "second");
    // The named factories do not know this type, so the question falls through to the default
    // factory.
    EXPECT_STREQ(scene->getSceneNodeTypeName(scene::ESNT_EMPTY), "empty");
    EXPECT_EQ(scene->getSceneNodeTypeName(scene::makeTypeCode('n', 'o', 'n', 'e')), nullptr);

    EXPECT_EQ(scene->addSceneNode("nothing"), nullptr);
    EXPECT_EQ(scene->addSceneNode("Empty"), nullptr); // names match case-sensitively
    // The one child is "second"; the two failed calls attached nothing.
    EXPECT_EQ(scene->getRootSceneNode()->getChildren().size(), 1u);

    // The default factory makes empty nodes and cameras; a camera becomes active.
    scene::ISceneNode::Ptr empty = scene->addSceneNode("empty", made.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getType(), scene::ESNT_EMPTY);
    EXPECT_EQ(empty->getParent(), made.get());
    scene::ISceneNode::Ptr camera = scene->addSceneNode("camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(scene->getActiveCamera(), camera.get());
    EXPECT_EQ(scene->addSceneNode("billBoard"), nullptr);
}

TEST(SceneManager, ActiveCameraChangesAreToldToTheCullers)
{
    boost::intrusive_ptr<test::CameraChangeCuller> culler(new test::CameraChangeCuller);
    boost::intrusive_ptr<scene::CSceneManager> scene = makeScene(nullptr, culler.get());
    // Kept out of the tree on purpose: the test's pointer is then the only reference until the
    // camera becomes active, which raises the count from 1 to 2.
    boost::intrusive_ptr<scene::CCameraSceneNode> camera(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), false));

    scene->setActiveCamera(camera);
    EXPECT_EQ(culler->cameraChanges, 1);
    EXPECT_EQ(camera->getReferenceCount(), 2);
    scene->setActiveCamera(camera);
    // Setting the same camera again is no change and is not reported, while going from a camera to
    // null is. Setting null twice is again reported once.
    EXPECT_EQ(culler->cameraChanges, 1);
    scene->setActiveCamera(nullptr);
    EXPECT_EQ(culler->cameraChanges, 2);
    EXPECT_EQ(camera->getReferenceCount(), 1);
    scene->setActiveCamera(nullptr);
    EXPECT_EQ(culler->cameraChanges, 2);
}

TEST(SceneManager, RemovingQueuedNodesAlsoRemovesNodesQueuedMeanwhile)
{
    boost::intrusive_ptr<scene::CSceneManager> scene = makeScene();
    std::vector<boost::intrusive_ptr<ChainRemovalNode>> chain;
    for (int i = 0; i < 6; ++i) {
        chain.emplace_back(new ChainRemovalNode(("n" + std::to_string(i)).c_str()));
        scene->getRootSceneNode()->addChild(chain.back());
    }
    // Links n0 to n1 and so on up to n5, which has no successor.
    for (int i = 0; i + 1 < 6; ++i)
        chain[i]->next = chain[i + 1];

    scene->queueNodeForRemoval(nullptr);
    scene->queueNodeForRemoval(chain[0]);
    // The null was ignored and only n0 is queued. The other five enter the queue one at a time,
    // each from the remove() of the node before it.
    EXPECT_EQ(scene->getQueuedNodeCount(), 1u);
    scene->removeQueuedNodes();
    EXPECT_EQ(scene->getQueuedNodeCount(), 0u);
    EXPECT_TRUE(scene->getRootSceneNode()->getChildren().empty());
    // The vector's own reference is the only one left: root, queue and chain have all let go.
    for (const auto& node : chain)
        EXPECT_EQ(node->getReferenceCount(), 1);
}

TEST(SceneManager, ClearEmptiesTheRoot)
{
    boost::intrusive_ptr<scene::CSceneManager> scene = makeScene();
    boost::intrusive_ptr<test::TestNode> a(new test::TestNode("a"));
    scene->getRootSceneNode()->addChild(a);
    a->addChild(new test::TestNode("b"));
    scene->clear();
    EXPECT_TRUE(scene->getRootSceneNode()->getChildren().empty());
    // Clearing detaches the node but does not destroy it here, because the test still holds it.
    // The root stays attached to its manager and can be filled again.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(scene->getRootSceneNode()->getSceneManager(), scene.get());
}

// Registers one node again and again with different passes, layers, positions and materials, and
// reads back the lists it lands in.
TEST(SceneManager, RegistrationFilesEntriesByPass)
{
    test::SceneMaterials materials;
    boost::intrusive_ptr<test::TestSceneManager> scene(new test::TestSceneManager(nullptr, nullptr, nullptr));
    boost::intrusive_ptr<test::TestNode> node(new test::TestNode("n", -1, core::vector3df(3, 4, 0)));
    scene->getRootSceneNode()->addChild(node);
    // The distances below use the absolute position, which must be brought up to date after the
    // node is placed.
    node->updateAbsolutePosition();
    node->setRenderingLayer(5);
    node->setCameraOffset(0.5f);
    scene::INodeRegisterer* registerer = scene->getNodeRegisterer();

    // Passes above 9 are refused; a camera is listed once.
    EXPECT_FALSE(registerer->registerNodeForRendering(node.get(), 0, nullptr, 0, 10, nullptr, 0));
    EXPECT_FALSE(registerer->registerNodeForRendering(node.get(), 0, nullptr, 0, 0xFFFFFFFFu, nullptr, 0));
    EXPECT_TRUE(registerer->registerNodeForRendering(node.get(), 0, nullptr, 1, scene::ERP_CAMERA, nullptr, 0));
    // The refusal depends on the node alone: the render data differs (2 after 1) and the entry is
    // still a duplicate.
    EXPECT_FALSE(registerer->registerNodeForRendering(node.get(), 0, nullptr, 2, scene::ERP_CAMERA, nullptr, 0));
    EXPECT_EQ(scene->getNodeList(scene::ERP_CAMERA).size(), 1u);

    for (std::uint32_t pass : {scene::ERP_SKY_BOX, scene::ERP_SHADOW_VOLUME, scene::ERP_ORDERED, scene::ERP_RENDER_TARGET}) {
        EXPECT_TRUE(registerer->registerNodeForRendering(node.get(), 0, nullptr, 9, pass, nullptr, 0));
        ASSERT_EQ(scene->getNodeList(static_cast<scene::E_RENDER_PASS>(pass)).size(), 1u);
        EXPECT_EQ(scene->getNodeList(static_cast<scene::E_RENDER_PASS>(pass))[0].renderData, 9u);
    }

    // Light key: squared distance (25) minus half the squared box diagonal (12 / 2).
    EXPECT_TRUE(registerer->registerNodeForRendering(node.get(), 0, nullptr, 0, scene::ERP_LIGHT, nullptr, 0));
    ASSERT_EQ(scene->getLightList().size(), 1u);
    // The node lies at (3, 4, 0), so 9 + 16 = 25 and the key is 19. The camera offset of 0.5 is
    // not part of it.
    EXPECT_DOUBLE_EQ(scene->getLightList()[0].distance, 25.0 - 6.0);

    // Material entries: the node's layer for 0x7FFFFFFF, other layers as given;
    // distance to the position given or the node's, plus the camera offset.
    const core::vector3df given(0, 0, 2);
    EXPECT_TRUE(registerer->registerNodeForRendering(node.get(), 0, nullptr, 3, scene::ERP_SOLID, nullptr,
                                                     scene::INodeRegisterer::NodeRenderingLayer));
    EXPECT_TRUE(registerer->registerNodeForRendering(node.get(), 0, nullptr, 4, scene::ERP_SOLID, &given, -3));
    const std::vector<scene::SMaterialEntry>& solid = scene->getMaterialList(scene::ERP_SOLID);
    ASSERT_EQ(solid.size(), 2u);
    EXPECT_EQ(solid[0].layer, 5);
    // Distances are squared, and the offset is added after squaring: 25 + 0.5 for the node's own
    // position, and 2 * 2 + 0.5 = 4.5 for the given one.
    EXPECT_FLOAT_EQ(solid[0].distance, 25.5f);
    EXPECT_EQ(solid[1].layer, -3);
    EXPECT_FLOAT_EQ(solid[1].distance, 4.5f);

    // Pass 3 chooses the list from the material; pass 9 goes to the solid list while compiling.
    const boost::intrusive_ptr<video::CMaterial> opaque = materials.make(false, false);
    const boost::intrusive_ptr<video::CMaterial> blended = materials.make(true, false);
    const boost::intrusive_ptr<video::CMaterial> discarding = materials.make(false, true);
    const boost::intrusive_ptr<video::CMaterial> both = materials.make(true, true);
    struct SCase
    {
        video::CMaterial* material;
        std::uint32_t pass;
        bool compiling;
        scene::E_RENDER_PASS list;
    } cases[] = {
        {nullptr, scene::ERP_AUTOMATIC, false, scene::ERP_SOLID},
        {opaque.get(), scene::ERP_AUTOMATIC, false, scene::ERP_SOLID},
        {blended.get(), scene::ERP_AUTOMATIC, false, scene::ERP_TRANSPARENT},
        {discarding.get(), scene::ERP_AUTOMATIC, false, scene::ERP_SOLID_DISCARD},
        {both.get(), scene::ERP_AUTOMATIC, false, scene::ERP_TRANSPARENT},
        {blended.get(), scene::ERP_AUTOMATIC, true, scene::ERP_SOLID},
        {both.get(), scene::ERP_AUTOMATIC, true, scene::ERP_SOLID_DISCARD},
        {nullptr, scene::ERP_SOLID_DISCARD, false, scene::ERP_SOLID_DISCARD},
        {nullptr, scene::ERP_TRANSPARENT, false, scene::ERP_TRANSPARENT},
        {nullptr, scene::ERP_TRANSPARENT, true, scene::ERP_SOLID},
    };
    for (const SCase& c : cases) {
        scene->m_compiling = c.compiling ? 1 : 0;
        // The lists keep their entries from case to case, and the solid list already holds two
        // from above, so each case checks growth by one instead of a fixed size.
        const std::size_t before = scene->getMaterialList(c.list).size();
        EXPECT_TRUE(registerer->registerNodeForRendering(node.get(), 0, c.material, 7, c.pass, nullptr, 0));
        // Must stop on failure, since back() on an empty list is undefined.
        ASSERT_EQ(scene->getMaterialList(c.list).size(), before + 1);
        EXPECT_EQ(scene->getMaterialList(c.list).back().material, c.material);
    }
}
