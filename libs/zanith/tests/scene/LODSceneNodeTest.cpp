#include "SceneTestNodes.h"

#include "zanith/os/Timer.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CLODSceneNode.h"
#include "zanith/scene/CProjectionBasedLODSelector.h"
#include "zanith/scene/CSceneGraphCuller.h"

#include <gtest/gtest.h>

#include <set>

using namespace zanith;
using scene::CLODSceneNode;
using scene::SLodNode;

namespace {

// Answers a level set by the test and remembers what it was asked.
class FixedSelector : public scene::ILODSelector
{
public:
    explicit FixedSelector(std::uint32_t levelCount) : levelCount(levelCount) {}

    std::uint32_t selectLevel(const boost::intrusive_ptr<scene::ICameraSceneNode>& camera, const core::aabbox3df& box,
                              std::uint32_t current, float maxDistance) override
    {
        ++calls;
        seenCamera = camera.get();
        seenBox = box;
        seenCurrent = current;
        seenMaxDistance = maxDistance;
        return level;
    }
    std::uint32_t getLevelCount() const override { return levelCount; }
    std::uint32_t getType() const override { return 0; }
    bool writeData(io::IWriteFile*) const override { return false; }
    bool writeRecord(io::IWriteFile*) const override { return false; }
    bool readRecord(io::IReadFile*) override { return false; }

    std::uint32_t levelCount;
    std::uint32_t level = 0;
    int calls = 0;
    scene::ICameraSceneNode* seenCamera = nullptr;
    core::aabbox3df seenBox;
    std::uint32_t seenCurrent = 0;
    float seenMaxDistance = 0;
};

// A three-level model under a LOD node in a scene:
//
//   root record: node "coarse", further nodes "base"          (level 2)
//     record A: node "a", further nodes "a.detail"             (level 1)
//       record A1: node "a1"                                   (level 0)
//       record A2: node "a2", further nodes "a2.extra" (never shown)
//     record B: node "b"                                       (level 1)
//       record B1: node "b1"                                   (level 0)
//
// Each node has a unit box at its own position x = 10 × its order.
struct LodScene
{
    explicit LodScene(scene::ILODSelector* lodSelector = new FixedSelector(3))
        : scene(new scene::CSceneManager(nullptr, nullptr, new scene::CSceneGraphCuller)),
          selector(lodSelector), lod(new CLODSceneNode(selector, 0))
    {
        scene->getRootSceneNode()->addChild(lod);
        SLodNode& root = lod->getRoot();
        root.node = make("coarse");
        root.nodes.push_back(make("base"));
        SLodNode* a = lod->addLodNode(root);
        a->node = make("a");
        a->nodes.push_back(make("a.detail"));
        lod->addLodNode(*a)->node = make("a1");
        SLodNode* a2 = lod->addLodNode(*a);
        a2->node = make("a2");
        a2->nodes.push_back(make("a2.extra"));
        SLodNode* b = lod->addLodNode(root);
        b->node = make("b");
        lod->addLodNode(*b)->node = make("b1");
        lod->rebuildChildren();
    }

    scene::ISceneNode::Ptr make(const char* name)
    {
        boost::intrusive_ptr<test::TestNode> node(new test::TestNode(name));
        node->box = core::aabbox3df(0, 0, 0, 1, 1, 1);
        node->setPosition(core::vector3df(10.0f * float(order++), 0, 0));
        node->refreshAbsolutePosition(false);
        return node;
    }

    std::vector<std::string> childNames() const
    {
        std::vector<std::string> names;
        for (const scene::ISceneNode& child : lod->getChildren())
            names.push_back(child.getName());
        return names;
    }
    std::set<std::string> visibleNames() const
    {
        std::set<std::string> names;
        for (const scene::ISceneNode& child : lod->getChildren())
            if (child.getFlags() & scene::ESNF_VISIBLE)
                names.insert(child.getName());
        return names;
    }
    core::aabbox3df boxOf(const char* name) const
    {
        for (scene::ISceneNode& child : lod->getChildren())
            if (std::string(child.getName()) == name)
                return child.getTransformedBoundingBox(0);
        ADD_FAILURE() << "no child " << name;
        return core::aabbox3df();
    }
    void step()
    {
        ++os::Timer::TickCount;
        lod->onAnimate(0);
    }

    boost::intrusive_ptr<scene::CSceneManager> scene;
    boost::intrusive_ptr<scene::ILODSelector> selector;
    boost::intrusive_ptr<CLODSceneNode> lod;
    int order = 0;
};

FixedSelector& fixed(LodScene& s) { return static_cast<FixedSelector&>(*s.selector); }

} // namespace

TEST(LODSceneNode, RebuildAddsTreeInPreOrderAndTakesRootBox)
{
    LodScene s;
    EXPECT_EQ(s.childNames(), std::vector<std::string>({"coarse", "base", "a", "a.detail", "a1", "a2", "a2.extra",
                                                        "b", "b1"}));
    EXPECT_EQ(s.lod->getBoundingBox(0), s.boxOf("coarse"));
    EXPECT_EQ(s.lod->getType(), scene::makeTypeCode('l', 'o', 'd', '_'));
    EXPECT_EQ(s.lod->getType(), 0x5F646F6Cu);
    EXPECT_EQ(s.lod->clone(), nullptr);
    EXPECT_EQ(s.lod->getCurrentLevel(), 0xFFFFFFFFu);

    // Rebuilding replaces the children; a tree without a root node leaves an empty box.
    s.lod->getRoot().node = nullptr;
    s.lod->rebuildChildren();
    EXPECT_EQ(s.childNames().size(), 8u);
    EXPECT_TRUE(s.lod->getBoundingBox(0).isEmpty());
}

// Each level shows its own records' nodes and the further nodes of every
// record above them; the box is the union of what is shown.
TEST(LODSceneNode, ShowsTheChosenLevel)
{
    LodScene s;
    boost::intrusive_ptr<scene::CCameraSceneNode> camera(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0), false));
    s.scene->getRootSceneNode()->addChild(camera);
    s.scene->setActiveCamera(camera);
    FixedSelector& selector = fixed(s);

    struct Case
    {
        std::uint32_t level;
        std::set<std::string> shown;
        float boxMinX;
        float boxMaxX;
    };
    const Case cases[] = {
        {2, {"coarse"}, 0, 1},
        {1, {"base", "a", "b"}, 10, 71},
        {0, {"base", "a.detail", "a1", "a2", "b1"}, 10, 81},
        {2, {"coarse"}, 0, 1},
    };
    std::uint32_t previous = 0xFFFFFFFF;
    for (const Case& c : cases) {
        selector.level = c.level;
        const core::aabbox3df before = s.lod->getBoundingBox(0);
        s.step();
        EXPECT_EQ(s.visibleNames(), c.shown) << "level " << c.level;
        EXPECT_EQ(s.lod->getCurrentLevel(), c.level);
        EXPECT_EQ(s.lod->getBoundingBox(0), core::aabbox3df(c.boxMinX, 0, 0, c.boxMaxX, 1, 1)) << c.level;
        // The selector sees the box and level of the previous choice, and no maximum distance.
        EXPECT_EQ(selector.seenCamera, camera.get());
        EXPECT_EQ(selector.seenBox, before);
        EXPECT_EQ(selector.seenCurrent, previous);
        EXPECT_EQ(selector.seenMaxDistance, -1.0f);
        previous = c.level;
    }
}

TEST(LODSceneNode, UpdatesOncePerTickAndOnlyOnChange)
{
    LodScene s;
    boost::intrusive_ptr<scene::CCameraSceneNode> camera(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0), false));
    s.scene->setActiveCamera(camera);
    FixedSelector& selector = fixed(s);
    selector.level = 1;

    s.step();
    s.lod->onAnimate(0);
    EXPECT_EQ(selector.calls, 1);

    // Showing every level at once lasts until the level changes.
    EXPECT_TRUE(s.lod->callRenderableSlot4(0));
    EXPECT_EQ(s.visibleNames().size(), 9u);
    s.step();
    EXPECT_EQ(selector.calls, 2);
    EXPECT_EQ(s.visibleNames().size(), 9u);
    selector.level = 2;
    s.step();
    EXPECT_EQ(s.visibleNames(), std::set<std::string>({"coarse"}));

    // Without an active camera the finest level is shown and the selector is not asked.
    s.scene->setActiveCamera(nullptr);
    s.step();
    EXPECT_EQ(selector.calls, 3);
    EXPECT_EQ(s.lod->getCurrentLevel(), 0u);
    EXPECT_EQ(s.visibleNames(), std::set<std::string>({"base", "a.detail", "a1", "a2", "b1"}));
}

// A selector without thresholds has one level: the root record's own node.
TEST(LODSceneNode, OneLevelSelectorShowsTheRootNode)
{
    LodScene s(new scene::CProjectionBasedLODSelector());
    s.step();
    EXPECT_EQ(s.lod->getCurrentLevel(), 0u);
    EXPECT_EQ(s.visibleNames(), std::set<std::string>({"coarse"}));
}

TEST(LODSceneNode, RecordsGoBackToThePool)
{
    const std::size_t before = CLODSceneNode::getLodNodesInUse();
    {
        LodScene s;
        EXPECT_EQ(CLODSceneNode::getLodNodesInUse(), before + 5);
        s.scene->getRootSceneNode()->removeAll();
        s.lod->removeAll();
        // The tree still holds its nodes.
        EXPECT_EQ(s.lod->getRoot().children[0]->node->getReferenceCount(), 1);
    }
    EXPECT_EQ(CLODSceneNode::getLodNodesInUse(), before);
}
