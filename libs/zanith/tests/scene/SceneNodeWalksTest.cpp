/*
 * Runs the subtree walks over a small six-node tree and checks which nodes each walk reaches, in
 * which order and with what count. Every test builds its own tree, and the animators on its nodes
 * write into one log, so the log shows the order of the visits. A returned count can exceed the
 * number of log lines, because a node that is stepped onto and then skipped is still counted.
 * Flags and positions set by one step of a test carry over into the next, so the steps cannot be
 * reordered freely.
 */
#include "SceneTestNodes.h"

#include "RecordingLogger.h"

#include "zanith/scene/sceneNodeWalks.h"

#include <gtest/gtest.h>

using namespace zanith;
using scene::ISceneNode;
using test::EventLog;
using test::TestNode;

namespace {

// root ─ a ─ a1
//      │   └ a2
//      └ b ─ b1
struct SmallTree
{
    SmallTree()
    {
        root->addChild(a);
        a->addChild(a1);
        a->addChild(a2);
        root->addChild(b);
        b->addChild(b1);
        for (TestNode* node : all())
            node->addAnimator(new test::RecordingAnimator(node->getName(), &log));
        log.clear();
    }
    // Lists the nodes in pre-order as plain pointers. The members below keep the ownership, so the
    // list must not outlive the tree.
    std::vector<TestNode*> all() { return {root.get(), a.get(), a1.get(), a2.get(), b.get(), b1.get()}; }

    // Declared before the nodes so that it is destroyed after them, since their animators hold its
    // address.
    EventLog log;
    boost::intrusive_ptr<TestNode> root{new TestNode("root")};
    boost::intrusive_ptr<TestNode> a{new TestNode("a")};
    // a1 and a2 share id 7, which gives the id searches a duplicate to deal with.
    boost::intrusive_ptr<TestNode> a1{new TestNode("a1", 7)};
    boost::intrusive_ptr<TestNode> a2{new TestNode("a2", 7)};
    boost::intrusive_ptr<TestNode> b{new TestNode("b")};
    boost::intrusive_ptr<TestNode> b1{new TestNode("b1")};
};

} // namespace

TEST(SceneNodeWalks, AnimateVisitsInPreOrderAndSkipsHiddenSubtrees)
{
    SmallTree tree;
    tree.b->setVisible(false); // no scene manager: b alone is hidden, b1 not
    EXPECT_EQ(scene::animateSubtree(5, tree.root.get()), 5u); // b is stepped onto, then skipped
    EXPECT_EQ(tree.log, (EventLog{"animate root 5", "animate a 5", "animate a1 5", "animate a2 5"}));
    for (TestNode* node : tree.all())
        if (node != tree.b.get() && node != tree.b1.get()) {
            EXPECT_EQ(node->getFlags() & scene::ESNF_ABSOLUTE_DIRTY, 0u) << node->getName();
        }
    // The skipped subtree keeps its marks and its old matrices.
    EXPECT_NE(tree.b1->getFlags() & scene::ESNF_ABSOLUTE_DIRTY, 0u);

    // A hidden node that does not skip while hidden is animated with its subtree.
    tree.log.clear();
    tree.b->clearFlagBits(scene::ESNF_SKIP_WHILE_HIDDEN);
    // Only the root moves, so b1 can reach (0, 1, 0) only if the walk rebuilds the matrices from
    // parent to child, through the hidden b.
    tree.root->setPosition(0, 1, 0);
    scene::animateSubtree(6, tree.root.get());
    EXPECT_EQ(tree.log.size(), 6u);
    EXPECT_EQ(tree.b1->getAbsolutePosition(), core::vector3df(0, 1, 0));
    for (TestNode* node : tree.all())
        EXPECT_EQ(node->getFlags() & scene::ESNF_ABSOLUTE_DIRTY, 0u) << node->getName();

    // Advancing animators skips every node that is not truly visible.
    tree.log.clear();
    // b is still hidden. It is counted but not advanced, even though its skip flag was cleared
    // above: five counted, four logged.
    EXPECT_EQ(scene::advanceSubtreeAnimators(3, tree.root.get()), 5u);
    EXPECT_EQ(tree.log, (EventLog{"advance root 3", "advance a 3", "advance a1 3", "advance a2 3"}));
    tree.log.clear();
    EXPECT_EQ(scene::advanceSubtreeAnimators(3, tree.b.get()), 1u);
    EXPECT_TRUE(tree.log.empty());

    // The recursive refresh also skips nodes whose animation is disabled.
    tree.a->clearFlagBits(scene::ESNF_ANIMATION_ENABLED);
    // A refresh would take a2 to (9, 10, 9) under the moved root. The old value checked below
    // shows that it was not reached.
    tree.a2->setPosition(9, 9, 9);
    // The four are root, a, b and b1: a itself is counted, its children are not.
    EXPECT_EQ(tree.root->refreshAbsolutePosition(true), 4u);
    EXPECT_EQ(tree.a2->getAbsolutePosition(), core::vector3df(0, 1, 0));
}

TEST(SceneNodeWalks, SearchesAndCollections)
{
    SmallTree tree;
    TestNode leaf("leaf");
    EXPECT_EQ(scene::findSceneNodeFromType(&leaf, scene::ESNT_ANY), &leaf);
    // Both a1 and a2 match, and the first in pre-order wins.
    EXPECT_EQ(scene::findSceneNodeFromId(tree.root.get(), 7), tree.a1.get());
    // The lookup ignores case, as does the one by scope below.
    EXPECT_EQ(scene::findSceneNodeFromName(tree.root.get(), "B1"), tree.b1.get());
    tree.b->scope = "Scope";
    EXPECT_EQ(scene::findSceneNodeFromScopeID(tree.root.get(), "scope"), tree.b.get());
    EXPECT_EQ(scene::findSceneNodeFromUID(tree.root.get(), "nothing"), nullptr);

    std::vector<ISceneNode::Ptr> found;
    scene::collectSceneNodesFromId(tree.root.get(), 7, found);
    tree.a->setID(7);
    scene::collectSceneNodesFromId(tree.root.get(), 7, found); // a match does not stop the descent
    // The walk appends and does not clear the list: a1 and a2 from the first call, then a, a1 and
    // a2 from the second.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[2], tree.a);
    EXPECT_EQ(found[3], tree.a1);
    EXPECT_EQ(tree.a1->getReferenceCount(), 4); // the tree, its parent and two matches
}

TEST(SceneNodeWalks, FlagWalksBoundsAndPrint)
{
    SmallTree tree;
    // Switching animation off leaves only the skip bit of the mask 0x3000, and switching it on
    // leaves only the enabled bit. b lies outside this subtree and keeps both.
    scene::setSubtreeAnimationFlags(tree.a.get(), false);
    for (TestNode* node : {tree.a.get(), tree.a1.get(), tree.a2.get()})
        EXPECT_EQ(node->getFlags() & 0x3000u, scene::ESNF_SKIP_WHILE_HIDDEN);
    EXPECT_EQ(tree.b->getFlags() & 0x3000u, 0x3000u);
    scene::setSubtreeAnimationFlags(tree.root.get(), true);
    EXPECT_EQ(tree.a1->getFlags() & 0x3000u, scene::ESNF_ANIMATION_ENABLED);

    // The base keeps no mesh flag, so no box is added.
    scene::setSubtreeMeshNodeFlag(tree.root.get(), true);
    core::aabbox3df box;
    scene::addSubtreeMeshBoxes(tree.root.get(), box);
    EXPECT_TRUE(box.isEmpty());

    // Has to exist before the print: the walk is not handed the logger, yet its lines arrive here.
    test::RecordingLogger logger;
    tree.a1->uid = "u1";
    tree.a1->type = scene::ESNT_EMPTY;
    // The second argument is the starting depth, shown as one leading space per level, and the
    // third limits the levels printed: 3 covers the whole tree, 1 only the root.
    scene::printSubtree(tree.root.get(), 0, 3);
    using Line = std::pair<std::string, std::int32_t>;
    EXPECT_EQ(logger.lines, (std::vector<Line>{{"uid= name=root scope= type=unkn", 1},
                                               {" uid= name=a scope= type=unkn", 1},
                                               {"  uid=u1 name=a1 scope= type=emty", 1},
                                               {"  uid= name=a2 scope= type=unkn", 1},
                                               {" uid= name=b scope= type=unkn", 1},
                                               {"  uid= name=b1 scope= type=unkn", 1}}));
    logger.lines.clear();
    scene::printSubtree(tree.root.get(), 0, 1);
    EXPECT_EQ(logger.lines.size(), 1u);
}
