#include "SceneManagerFixtures.h"

#include <gtest/gtest.h>

using namespace zanith;
using test::EventLog;
using test::ListedNode;

namespace {

// A scene whose active camera sits at the origin and looks along +z with the
// default projection (near 1, far 3000, 72 degrees, 4/3).
struct CullScene
{
    CullScene()
        : scene(new scene::CSceneManager(nullptr, nullptr, culler)),
          camera(new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), false))
    {
        scene->getRootSceneNode()->addChild(camera);
        scene->setActiveCamera(camera);
        scene->updateActiveCamera();
    }

    boost::intrusive_ptr<ListedNode> add(const char* name, std::uint32_t mode, const core::aabbox3df& box,
                                         scene::ISceneNode* parent = nullptr)
    {
        boost::intrusive_ptr<ListedNode> node(new ListedNode(name, &events));
        node->setAutomaticCulling(0, mode);
        node->box = box;
        (parent ? parent : scene->getRootSceneNode())->addChild(node);
        node->updateAbsolutePosition();
        return node;
    }

    void cull(scene::ISceneNode::Ptr root = nullptr)
    {
        events.clear();
        culler->cull(scene.get(), root);
    }

    boost::intrusive_ptr<scene::CSceneGraphCuller> culler{new scene::CSceneGraphCuller};
    boost::intrusive_ptr<scene::CSceneManager> scene;
    boost::intrusive_ptr<scene::CCameraSceneNode> camera;
    EventLog events;
};

const core::aabbox3df Inside(-1, -1, 49, 1, 1, 51);
const core::aabbox3df Behind(-1, -1, -60, 1, 1, -50);
// Across the left plane (x = +0.9686 z at this distance).
const core::aabbox3df AcrossLeft(40, -1, 45, 60, 1, 55);
// Above the top plane near the camera but inside the frustum's box and inside
// its far, left and right planes.
const core::aabbox3df AboveTop(-1, 100, 9, 1, 110, 11);

} // namespace

TEST(SceneGraphCuller, FrustumTestByModeAndBox)
{
    CullScene s;
    const scene::SViewFrustum& frustum = s.camera->getViewFrustum();
    struct SCase
    {
        std::uint32_t mode;
        core::aabbox3df box;
        scene::E_FRUSTUM_TEST_RESULT result;
    } cases[] = {
        {1, frustum.boundingBox, scene::EFTR_INSIDE},
        {1, Inside, scene::EFTR_INSIDE},
        {1, AboveTop, scene::EFTR_INSIDE},
        {1, core::aabbox3df(-1, -1, -1, 1, 1, 1), scene::EFTR_INTERSECTING},
        {1, Behind, scene::EFTR_OUTSIDE},
        {2, Inside, scene::EFTR_INSIDE},
        {2, AcrossLeft, scene::EFTR_INTERSECTING},
        {2, AboveTop, scene::EFTR_OUTSIDE},
        {2, Behind, scene::EFTR_OUTSIDE},
        {4, AboveTop, scene::EFTR_INSIDE},
        {4, AcrossLeft, scene::EFTR_INTERSECTING},
        {4, Behind, scene::EFTR_OUTSIDE},
        {0, Behind, scene::EFTR_INTERSECTING},
        {3, Behind, scene::EFTR_INTERSECTING},
        {5, Inside, scene::EFTR_OUTSIDE},
        {6, Behind, scene::EFTR_INTERSECTING},
        {7, Behind, scene::EFTR_INTERSECTING},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(scene::testFrustum(frustum, c.mode, c.box), c.result) << "mode " << c.mode;
}

TEST(SceneGraphCuller, BoxTouchingAPlaneFromInsideIsInside)
{
    // One plane x <= 5 that matters; the others far away.
    scene::SViewFrustum frustum;
    frustum.planes[0] = core::plane3df(core::vector3df(1, 0, 0), -5.0f);
    for (int i = 1; i < 6; ++i)
        frustum.planes[i] = core::plane3df(core::vector3df(0, 0, -1), -1000.0f);
    frustum.boundingBox = core::aabbox3df(-100, -100, -100, 100, 100, 100);
    EXPECT_EQ(scene::testFrustum(frustum, 2, core::aabbox3df(0, 0, 0, 5, 1, 1)), scene::EFTR_INSIDE);
    EXPECT_EQ(scene::testFrustum(frustum, 2, core::aabbox3df(5, 0, 0, 6, 1, 1)), scene::EFTR_INTERSECTING);
    EXPECT_EQ(scene::testFrustum(frustum, 2, core::aabbox3df(5.5f, 0, 0, 6, 1, 1)), scene::EFTR_OUTSIDE);
}

TEST(SceneGraphCuller, HiddenOrSkippedRootsCountOneVisit)
{
    for (const bool hidden : {true, false}) {
        CullScene s;
        boost::intrusive_ptr<ListedNode> root = s.add("root", hidden ? 2 : 5, Inside);
        s.add("child", 0, Inside, root.get());
        root->setVisible(!hidden);
        s.cull(root);
        EXPECT_EQ(s.culler->getVisitedNodeCount(), 1u);
        EXPECT_EQ(s.culler->getTestedNodeCount(), 0u);
        EXPECT_EQ(s.culler->getCulledNodeCount(), 0u);
        EXPECT_TRUE(s.events.empty());
    }
}

TEST(SceneGraphCuller, WalksTestsAndRegistersTheVisibleTree)
{
    CullScene s;
    // inside (2) -> everything below registers without tests, even outside boxes.
    boost::intrusive_ptr<ListedNode> inside = s.add("inside", 2, Inside);
    s.add("inside/behind", 2, Behind, inside.get());
    boost::intrusive_ptr<ListedNode> hiddenBelow = s.add("inside/hidden", 0, Inside, inside.get());
    s.add("inside/hidden/child", 0, Inside, hiddenBelow.get());
    hiddenBelow->setVisible(false);
    // culled (2) -> its subtree is gone whatever the modes below.
    boost::intrusive_ptr<ListedNode> culled = s.add("culled", 2, Behind);
    s.add("culled/child", 0, Inside, culled.get());
    // crossing (2): tested by the walk and again by the consumer; its children in their own modes.
    boost::intrusive_ptr<ListedNode> crossing = s.add("crossing", 2, AcrossLeft);
    s.add("crossing/behind", 2, Behind, crossing.get());
    s.add("crossing/off", 0, Behind, crossing.get());
    // mode 3 and 5.
    s.add("sphere", 3, Behind);
    s.add("never", 5, Inside);

    s.cull();
    EXPECT_EQ(s.events, (EventLog{"register inside", "register inside/behind", "register crossing",
                                  "register crossing/off", "register sphere"}));
    // root, camera, inside, culled, crossing, crossing/behind, crossing/off, sphere, never
    EXPECT_EQ(s.culler->getVisitedNodeCount(), 9u);
    // inside, culled, crossing (twice), crossing/behind, sphere (twice: mode 3
    // is tested, always intersecting)
    EXPECT_EQ(s.culler->getTestedNodeCount(), 7u);
    EXPECT_EQ(s.culler->getCulledNodeCount(), 2u);
    // The camera, already listed by the camera step, is not listed twice.
    EXPECT_EQ(s.scene->getNodeList(scene::ERP_CAMERA).size(), 1u);
}

TEST(SceneGraphCuller, ListsOfRootsSumTheCounts)
{
    CullScene s;
    boost::intrusive_ptr<ListedNode> a = s.add("a", 2, AcrossLeft);
    boost::intrusive_ptr<ListedNode> b = s.add("b", 2, Behind);
    std::vector<scene::ISceneNode::Ptr> roots{a, b};
    s.culler->cull(s.scene.get(), roots);
    EXPECT_EQ(s.culler->getVisitedNodeCount(), 2u);
    EXPECT_EQ(s.culler->getTestedNodeCount(), 3u);
    EXPECT_EQ(s.culler->getCulledNodeCount(), 1u);

    std::vector<scene::ISceneNode::Ptr> none;
    s.culler->cull(s.scene.get(), none);
    EXPECT_EQ(s.culler->getVisitedNodeCount(), 0u);
    EXPECT_EQ(s.culler->getTestedNodeCount(), 0u);
    EXPECT_EQ(s.culler->getCulledNodeCount(), 0u);
}

TEST(SceneGraphCuller, NoActiveCameraCullsNothing)
{
    CullScene s;
    s.add("a", 0, Inside);
    s.cull();
    EXPECT_GT(s.culler->getVisitedNodeCount(), 0u);
    s.scene->setActiveCamera(nullptr);
    s.cull();
    EXPECT_EQ(s.culler->getVisitedNodeCount(), 0u);
    EXPECT_TRUE(s.events.empty());

    // The scene manager does not call its cullers without a camera.
    scene::ISceneNode::Ptr start;
    s.scene->setCurrentVideoDriver(nullptr);
    s.scene->cullFromNode(start);
    EXPECT_EQ(s.scene->getVisitedNodeCount(), 0u);
    s.scene->setActiveCamera(s.camera);
    s.scene->cullFromNode(start);
    EXPECT_EQ(s.scene->getVisitedNodeCount(), 3u);
    EXPECT_EQ(s.events, (EventLog{"register a"}));
}
