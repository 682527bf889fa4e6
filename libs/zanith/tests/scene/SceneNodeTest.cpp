/*
 * Tests the scene node base through TestNode and the empty node: transforms, boxes, visibility,
 * tree edits, searches, attributes and cloning. Setters mark flag bits, getRelativeTransformation
 * rebuilds the relative matrix from the marked parts, and refreshAbsolutePosition combines it with
 * the parent's absolute matrix, so many checks look at the flags before and after such a call.
 * Nodes write what happens to them into an EventLog, while the scene's culler keeps its own log.
 * Tests that use a scene declare it before the nodes, since a dying node still reports to the
 * cullers through its scene manager.
 */
#include "SceneTestNodes.h"

#include "RecordingLogger.h"

#include "zanith/io/CAttributes.h"
#include "zanith/scene/CEmptySceneNode.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zanith;
using scene::ISceneNode;
using test::EventLog;
using test::TestNode;
using test::makeNode;

namespace {

// Compares element by element, so a failure names the index that is off. The tests use plain
// equality instead where a matrix must have been copied or kept without any arithmetic.
void expectMatrixNear(const core::CMatrix4& actual, const core::CMatrix4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// A default-constructed matrix is the identity, so setting the translation is enough.
core::CMatrix4 translation(float x, float y, float z)
{
    core::CMatrix4 m;
    m.setTranslation(core::vector3df(x, y, z));
    return m;
}

} // namespace

TEST(SceneNode, ConstructionFlagsAndTypeCodes)
{
    boost::intrusive_ptr<TestNode> identity(new TestNode("a"));
    // The value is 0x3518 plus the five identity shortcut bits 0x1F0000. The node below, built
    // with a position, lacks three of them (0x130000), which leaves 0xC0000 for rotation and
    // scale.
    EXPECT_EQ(identity->getFlags(), 0x1F3518u);
    EXPECT_TRUE(identity->getAbsoluteTransformation().isIdentity());
    EXPECT_FALSE(identity->isAbsoluteNotIdentity());
    EXPECT_FALSE(identity->isRelativeNotIdentity());

    // Non-identity parts: no shortcut bits, a real matrix, absolute not identity.
    boost::intrusive_ptr<TestNode> moved(new TestNode("b", 7, core::vector3df(1, 2, 3)));
    EXPECT_EQ(moved->getFlags(), 0x3518u | 0xC0000u); // rotation and scale still identity
    EXPECT_EQ(moved->getAbsolutePosition(), core::vector3df(1, 2, 3));
    EXPECT_TRUE(moved->isAbsoluteNotIdentity());
    EXPECT_EQ(moved->getID(), 7);

    EXPECT_EQ(scene::ESNT_UNKNOWN, 0x6e6b6e75u);
    EXPECT_EQ(scene::ESNT_ANY, 0x5f796e61u);
    EXPECT_EQ(identity->getType(), scene::ESNT_UNKNOWN);
    EXPECT_EQ(boost::intrusive_ptr<scene::CEmptySceneNode>(new scene::CEmptySceneNode(1))->getType(),
              scene::makeTypeCode('e', 'm', 't', 'y'));
}

TEST(SceneNode, RelativeMatrixFromRotationScaleAndPosition)
{
    // The axis has unit length (0.36 + 0.64 = 1), so the matrix is a pure rotation and the scale
    // factors below are the sole source of stretching.
    const core::quaternion rotation = core::quaternion().fromAngleAxis(0.7f, core::vector3df(0.f, 0.6f, 0.8f));
    boost::intrusive_ptr<TestNode> node(new TestNode("n", -1, core::vector3df(4, 5, 6), rotation,
                                                     core::vector3df(2, 3, 4)));
    core::CMatrix4 expected = rotation.getMatrix();
    // Each of the three axes, stored at elements 0 to 2, 4 to 6 and 8 to 10, is stretched by its
    // own factor. This means that a point is scaled first and rotated afterwards; with three
    // different factors the opposite order would give another matrix.
    for (int r = 0; r < 3; ++r) {
        expected[r] *= 2;
        expected[4 + r] *= 3;
        expected[8 + r] *= 4;
    }
    expected.setTranslation(core::vector3df(4, 5, 6));
    expectMatrixNear(node->getRelativeTransformation(), expected);
    expectMatrixNear(node->getAbsoluteTransformation(), expected);

    // Only the translation is rewritten when only the position changed.
    node->setPosition(7, 8, 9);
    // ESNF_RELATIVE_CHANGED is a mask over the change bits of the parts. The earlier rebuild left
    // it empty, so the position bit stands alone here. Reading the relative matrix does the
    // pending work and clears the mask again.
    EXPECT_EQ(node->getFlags() & scene::ESNF_RELATIVE_CHANGED, scene::ESNF_POSITION_CHANGED);
    expected.setTranslation(core::vector3df(7, 8, 9));
    expectMatrixNear(node->getRelativeTransformation(), expected);
    EXPECT_EQ(node->getFlags() & scene::ESNF_RELATIVE_CHANGED, 0u);

    // A unit scale after a non-unit one: the next rebuild restores the identity bit.
    boost::intrusive_ptr<TestNode> plain(new TestNode("p"));
    plain->setScale(core::vector3df(2, 2, 2));
    // A non-unit scale drops both bits at once, without waiting for a rebuild.
    EXPECT_EQ(plain->getFlags() & (scene::ESNF_SCALE_ONE | scene::ESNF_RELATIVE_IDENTITY), 0u);
    plain->setScale(core::vector3df(1, 1, 1));
    // Setting the unit scale brings back its own bit immediately, but the matrix still holds the
    // old factor of 2, so the relative identity bit has to wait. The getter on the next line
    // rebuilds the matrix and then sets it.
    EXPECT_EQ(plain->getFlags() & (scene::ESNF_SCALE_ONE | scene::ESNF_RELATIVE_IDENTITY), scene::ESNF_SCALE_ONE);
    EXPECT_TRUE(plain->getRelativeTransformation().isIdentity());
    EXPECT_NE(plain->getFlags() & scene::ESNF_RELATIVE_IDENTITY, 0u);
}

// With true, refreshAbsolutePosition goes down the tree, parents before children, and here returns
// 3 for the three nodes of the chain. The order matters because a child's absolute matrix is
// derived from its parent's.
TEST(SceneNode, AbsoluteMatrixCopiesOrMultipliesTheParent)
{
    boost::intrusive_ptr<TestNode> root = makeNode("root");
    boost::intrusive_ptr<TestNode> child = makeNode("child");
    boost::intrusive_ptr<TestNode> grandchild(new TestNode("grandchild", -1, core::vector3df(0, 0, 1)));
    root->addChild(child);
    child->addChild(grandchild);

    // Identity all the way: the shortcut bit, and the child copies its relative matrix.
    EXPECT_EQ(root->refreshAbsolutePosition(true), 3u);
    EXPECT_NE(child->getFlags() & scene::ESNF_ABSOLUTE_IDENTITY, 0u);
    EXPECT_EQ(grandchild->getAbsolutePosition(), core::vector3df(0, 0, 1));
    for (ISceneNode* node : {static_cast<ISceneNode*>(root.get()), static_cast<ISceneNode*>(child.get()),
                             static_cast<ISceneNode*>(grandchild.get())})
        EXPECT_EQ(node->getFlags() & scene::ESNF_ABSOLUTE_DIRTY, 0u);

    // A rotated, scaled and moved root: the child with an identity relative
    // matrix copies it; the grandchild gets root × relative.
    const core::quaternion quarterTurn = core::quaternion().fromAngleAxis(1.5707964f, core::vector3df(0, 1, 0));
    root->setRotation(quarterTurn);
    root->setScale(core::vector3df(2, 2, 2));
    root->setPosition(10, 0, 0);
    root->refreshAbsolutePosition(true);
    // Exact equality is justified because the child's matrix is a copy; no multiplication takes
    // place that could round.
    EXPECT_EQ(child->getAbsoluteTransformation(), root->getAbsoluteTransformation());
    EXPECT_TRUE(child->isAbsoluteNotIdentity());
    const core::vector3df p = grandchild->getAbsolutePosition();
    EXPECT_NEAR(p.X, 12.0f, 1e-5f); // (0, 0, 1) turned to (1, 0, 0), doubled, moved
    EXPECT_NEAR(p.Y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.Z, 0.0f, 1e-5f);
    // The parent's matrix stands on the left. The child between the two drops out of the product
    // because its relative matrix is the identity.
    const core::CMatrix4 full = root->getAbsoluteTransformation() * grandchild->getRelativeTransformation();
    expectMatrixNear(grandchild->getAbsoluteTransformation(), full);

    // Nothing marked: nothing recomputed.
    EXPECT_FALSE(grandchild->updateAbsolutePosition());
}

TEST(SceneNode, TransformedBoxIsTightAndCached)
{
    boost::intrusive_ptr<TestNode> node = makeNode("n");
    // The box is longer along x than along y, so a quarter turn that failed to swap the two
    // extents would show.
    node->box = core::aabbox3df(0, 0, 0, 2, 1, 1);
    node->setRotation(core::quaternion().fromAngleAxis(1.5707964f, core::vector3df(0, 0, 1)));
    node->setPosition(5, 5, 5);
    node->refreshAbsolutePosition(false);
    // The refresh just marks the box as outdated. The transformed box is computed when it is first
    // asked for, which clears the bit, as checked after the edges.
    EXPECT_NE(node->getFlags() & scene::ESNF_BOX_DIRTY, 0u);
    core::aabbox3df box;
    node->getTransformedBoundingBoxTo(0, box);
    // x' = -y, y' = x under a quarter turn about z.
    EXPECT_NEAR(box.MinEdge.X, 4.0f, 1e-5f);
    // The y extent 0 to 1 becomes x' from -1 to 0, and adding the position 5 gives 4 to 5. The x
    // extent 0 to 2 becomes y' from 5 to 7.
    EXPECT_NEAR(box.MaxEdge.X, 5.0f, 1e-5f);
    EXPECT_NEAR(box.MinEdge.Y, 5.0f, 1e-5f);
    EXPECT_NEAR(box.MaxEdge.Y, 7.0f, 1e-5f);
    EXPECT_NEAR(box.MinEdge.Z, 5.0f, 1e-5f);
    EXPECT_NEAR(box.MaxEdge.Z, 6.0f, 1e-5f);
    EXPECT_EQ(node->getFlags() & scene::ESNF_BOX_DIRTY, 0u);

    // The cache holds until the absolute matrix changes.
    node->box = core::aabbox3df(0, 0, 0, 100, 100, 100);
    // Writing the local box directly does not mark the cached one, so the old result comes back. A
    // node whose local box changes while its matrix stays the same keeps returning the earlier
    // box.
    EXPECT_EQ(node->getTransformedBoundingBox(0), box);
    // Setting the absolute matrix marks the box as dirty, so the new extent is picked up now: 0 to
    // 100 moved by (1, 2, 3).
    node->setAbsoluteTransformation(translation(1, 2, 3));
    EXPECT_EQ(node->getTransformedBoundingBox(0), core::aabbox3df(1, 2, 3, 101, 102, 103));

    // The empty node's box is the unit cube about its position.
    boost::intrusive_ptr<scene::CEmptySceneNode> empty(new scene::CEmptySceneNode(0));
    empty->setScale(core::vector3df(2, 2, 2));
    empty->setPosition(1, 0, 0);
    empty->refreshAbsolutePosition(false);
    // The cube reaches from -0.5 to 0.5 on each axis; doubled it spans -1 to 1, and the position
    // moves x to 0 to 2.
    EXPECT_EQ(empty->getTransformedBoundingBox(0), core::aabbox3df(0, -1, -1, 2, 1, 1));
}

TEST(SceneNode, SetRelativeTransformationDecomposes)
{
    const core::quaternion rotation = core::quaternion().fromAngleAxis(0.5f, core::vector3df(1, 0, 0));
    core::CMatrix4 m = rotation.getMatrix();
    // Stretches the first axis by 3 and the third by 0.5 and leaves the second alone, so the
    // lengths to be recovered as the scale are 3, 1 and 0.5.
    for (int r = 0; r < 3; ++r) {
        m[r] *= 3;
        m[8 + r] *= 0.5f;
    }
    m.setTranslation(core::vector3df(1, 2, 3));

    boost::intrusive_ptr<TestNode> node = makeNode("n");
    node->setRelativeTransformation(m);
    EXPECT_EQ(node->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_NEAR(node->getScale().X, 3.0f, 1e-5f);
    EXPECT_NEAR(node->getScale().Y, 1.0f, 1e-5f);
    EXPECT_NEAR(node->getScale().Z, 0.5f, 1e-5f);
    // No part may be marked as changed, or the next getter would rebuild the matrix from the
    // decomposed parts and rounding could break the exact equality below.
    EXPECT_EQ(node->getFlags() & scene::ESNF_RELATIVE_CHANGED, 0u);
    EXPECT_EQ(node->getRelativeTransformation(), m); // kept as given, not rebuilt
    node->refreshAbsolutePosition(false);
    EXPECT_EQ(node->getAbsoluteTransformation(), m);
}

TEST(SceneNode, SetAbsoluteTransformationUnderAParent)
{
    boost::intrusive_ptr<TestNode> parent = makeNode("parent");
    boost::intrusive_ptr<TestNode> node = makeNode("node");
    boost::intrusive_ptr<TestNode> child = makeNode("child");
    parent->addChild(node);
    node->addChild(child);
    parent->setPosition(10, 0, 0);
    parent->setScale(core::vector3df(2, 2, 2));
    // Brings the parent's absolute matrix up to date with its new position and scale before the
    // node is placed against it.
    parent->refreshAbsolutePosition(true);

    const core::quaternion rotation = core::quaternion().fromAngleAxis(0.3f, core::vector3df(0, 1, 0));
    core::CMatrix4 wanted = rotation.getMatrix();
    wanted.setTranslation(core::vector3df(14, 2, 0));
    // Clears the mark by hand, so that finding it set further down proves that
    // setAbsoluteTransformation passed it on to the child.
    child->clearFlagBits(scene::ESNF_ABSOLUTE_DIRTY);
    node->setAbsoluteTransformation(wanted);

    EXPECT_EQ(node->getAbsoluteTransformation(), wanted);
    // The parent sits at x = 10 with scale 2, so the local position is (14 - 10) / 2 = 2 in x and
    // 2 / 2 = 1 in y, and the unit scale becomes 1 / 2. The uniform parent scale leaves the
    // rotation as it was.
    EXPECT_NEAR(node->getPosition().X, 2.0f, 1e-5f);
    EXPECT_NEAR(node->getPosition().Y, 1.0f, 1e-5f);
    EXPECT_NEAR(node->getScale().X, 0.5f, 1e-5f);
    EXPECT_NEAR(node->getScale().Z, 0.5f, 1e-5f);
    EXPECT_TRUE(node->getRotation().equals(rotation, 1e-5f));
    EXPECT_NE(child->getFlags() & scene::ESNF_ABSOLUTE_DIRTY, 0u);
    EXPECT_NE(node->getFlags() & scene::ESNF_BOX_DIRTY, 0u);
    EXPECT_EQ(node->getFlags() & (scene::ESNF_RELATIVE_IDENTITY | scene::ESNF_ABSOLUTE_IDENTITY), 0u);

    // Rebuilding from the parts gives the same matrix back.
    node->setPosition(node->getPosition());
    node->setRotation(node->getRotation());
    node->setScale(node->getScale());
    node->refreshAbsolutePosition(false);
    // A tolerance is needed because the matrix has now been taken apart into position, rotation
    // and scale, put together again and multiplied by the parent's.
    expectMatrixNear(node->getAbsoluteTransformation(), wanted);

    // The identity under an identity parent sets every shortcut bit.
    boost::intrusive_ptr<TestNode> lone(new TestNode("lone", -1, core::vector3df(1, 1, 1)));
    lone->setAbsoluteTransformation(core::CMatrix4());
    // The node was built at (1, 1, 1), so the position and matrix bits were off before. Setting
    // the identity has to turn them on again along with the two that were already set.
    EXPECT_EQ(lone->getFlags() & 0x1F0000u, 0x1F0000u);
}

TEST(SceneNode, SetAbsoluteTransformationStaysDefinedOnDegenerateInput)
{
    // The logger is not handed to anything: while it exists, it collects the lines logged by the
    // calls below.
    test::RecordingLogger logger;
    // A parent with a zero scale has no inverse: the matrix itself becomes the
    // relative one and the node's parts stay finite.
    boost::intrusive_ptr<TestNode> parent = makeNode("parent");
    boost::intrusive_ptr<TestNode> node = makeNode("node");
    parent->addChild(node);
    parent->setScale(core::vector3df(0, 1, 1));
    parent->setPosition(1, 0, 0);
    parent->refreshAbsolutePosition(true);

    const core::CMatrix4 wanted = translation(3, 4, 5);
    node->setAbsoluteTransformation(wanted);
    EXPECT_EQ(node->getAbsoluteTransformation(), wanted);
    // The parent's transform is not taken out here. Multiplying by the parent would give x = 0 * 3
    // + 1 = 1 rather than 3, so the two matrices of this node are not linked through the parent as
    // they usually are.
    EXPECT_EQ(node->getRelativeTransformation(), wanted);
    EXPECT_EQ(node->getPosition(), core::vector3df(3, 4, 5));
    EXPECT_EQ(logger.lines.size(), 1u);

    // A zero column keeps the identity column: no NaN in the rotation.
    core::CMatrix4 flat = core::quaternion().fromAngleAxis(0.4f, core::vector3df(0, 0, 1)).getMatrix();
    // Zeroes the third axis, whose length is then 0 and cannot be divided out when the scale is
    // separated from the rotation.
    for (int r = 0; r < 3; ++r)
        flat[8 + r] = 0.0f;
    boost::intrusive_ptr<TestNode> lone = makeNode("lone");
    lone->setAbsoluteTransformation(flat);
    const core::quaternion q = lone->getRotation();
    for (float v : {q.X, q.Y, q.Z, q.W})
        EXPECT_TRUE(std::isfinite(v));
    // A turn about z leaves the third axis at (0, 0, 1), so the identity column that replaces the
    // zero one is the right one and the full angle is recovered. The lost length survives as a z
    // scale of 0.
    EXPECT_TRUE(q.equals(core::quaternion().fromAngleAxis(0.4f, core::vector3df(0, 0, 1)), 1e-5f));
    EXPECT_EQ(lone->getScale().Z, 0.0f);
}

// The tree is root with the children a and hiddenChild, a holding b and hiddenChild holding below.
// A node counts as truly visible when both its own bit and the bit that mirrors its parent's state
// are set.
TEST(SceneNode, VisibilityPropagatesAndNotifies)
{
    EventLog log;
    test::TestScene scene;
    boost::intrusive_ptr<TestNode> root = makeNode("root", &log);
    boost::intrusive_ptr<TestNode> a = makeNode("a", &log);
    boost::intrusive_ptr<TestNode> b = makeNode("b", &log);
    boost::intrusive_ptr<TestNode> hiddenChild = makeNode("hiddenChild", &log);
    boost::intrusive_ptr<TestNode> below = makeNode("below", &log);
    root->addChild(a);
    a->addChild(b);
    root->addChild(hiddenChild);
    hiddenChild->addChild(below);
    hiddenChild->setVisible(false); // no scene manager yet: only its own bit
    EXPECT_NE(below->getFlags() & scene::ESNF_PARENT_VISIBLE, 0u);
    below->clearFlagBits(scene::ESNF_PARENT_VISIBLE); // as it would be inside a scene
    // Handing over the scene manager is itself logged, so both logs are cleared before the first
    // visibility change.
    root->setSceneManager(scene.sceneManager.get());
    log.clear();
    scene.culler->log.clear();

    root->setVisible(true); // unchanged: nothing happens
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(scene.culler->log.empty());

    root->setVisible(false);
    // a and b change and hear of it; hiddenChild's own state does not change,
    // so nothing below it is touched.
    EXPECT_EQ(log, (EventLog{"hidden a", "hidden b"}));
    // The cullers get a single event for the node that was switched, not one for each node whose
    // state changed beneath it.
    EXPECT_EQ(scene.culler->log, (EventLog{"visibility root"}));
    EXPECT_FALSE(b->isTrulyVisible());
    // Hiding an ancestor leaves the node's own bit alone. That is how b comes back by itself when
    // root is shown again, without anyone remembering its earlier state.
    EXPECT_EQ(b->getFlags() & scene::ESNF_VISIBLE, scene::ESNF_VISIBLE);
    // The parent bit is updated even on a node that is hidden by itself, although that node is not
    // notified. Without this it would appear under a hidden root once its own bit was set.
    EXPECT_EQ(hiddenChild->getFlags() & scene::ESNF_PARENT_VISIBLE, 0u);

    log.clear();
    root->setVisible(true);
    EXPECT_EQ(log, (EventLog{"shown a", "shown b"}));
    EXPECT_TRUE(b->isTrulyVisible());
    // Showing root sets hiddenChild's parent bit, but its own bit is still off, so its subtree
    // stays hidden.
    EXPECT_FALSE(below->isTrulyVisible());
}

TEST(SceneNode, AddChildMovesNotifiesAndRefusesCycles)
{
    test::RecordingLogger logger;
    test::TestScene scene;
    EventLog log;
    boost::intrusive_ptr<TestNode> root = makeNode("root", &log);
    root->setSceneManager(scene.sceneManager.get());
    boost::intrusive_ptr<TestNode> first = makeNode("first", &log);
    boost::intrusive_ptr<TestNode> second = makeNode("second", &log);
    boost::intrusive_ptr<TestNode> inner = makeNode("inner", &log);
    // The subtree is built before it joins the scene, so adding first has to carry the scene
    // manager down to inner as well.
    first->addChild(inner);
    log.clear();
    scene.culler->log.clear();

    root->addChild(first);
    EXPECT_EQ(first->getReferenceCount(), 2);
    EXPECT_EQ(first->getParent(), root.get());
    EXPECT_EQ(inner->getSceneManager(), scene.sceneManager.get());
    EXPECT_EQ(log, (EventLog{"scene manager first", "scene manager inner"}));
    // Every node of the subtree hears of its new manager, whereas the cullers are told about the
    // top node alone. A "changed" entry names the parent first and then the child.
    EXPECT_EQ(scene.culler->log, (EventLog{"scene manager first", "changed root first"}));

    // Null, self, an ancestor: nothing changes (the ancestor with a warning).
    scene.culler->log.clear();
    root->addChild(nullptr);
    root->addChild(root);
    // Accepting this would close the ring root, first, inner, root. Parents hold references to
    // their children, so such a ring would keep itself alive, and a walk down the tree would not
    // end.
    inner->addChild(root);
    inner->addChildFront(first);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(first->getParent(), root.get());
    EXPECT_TRUE(inner->getChildren().empty());
    EXPECT_TRUE(scene.culler->log.empty());
    // One line for each of the two ancestor attempts; null and self are turned away silently.
    EXPECT_EQ(logger.lines.size(), 2u);

    // Re-adding a child moves it to the end; the cullers hear the removal and the addition.
    root->addChild(second);
    scene.culler->log.clear();
    // Go by the result and not the name: the list was first, second and becomes second, first, so
    // the child ends up last.
    root->addChildFront(first);
    std::vector<std::string> order;
    for (ISceneNode& child : root->getChildren())
        order.push_back(child.getName());
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(scene.culler->log, (EventLog{"changed root first", "changed root first"}));

    // Moving under another parent leaves the old one.
    second->addChild(first);
    EXPECT_EQ(first->getParent(), second.get());
    EXPECT_EQ(root->getChildren().size(), 1u);
    // The count is still the local pointer plus one parent, which shows that the old parent gave
    // up its reference.
    EXPECT_EQ(first->getReferenceCount(), 2);

    // A hidden parent hides the new child and tells the cullers about itself.
    boost::intrusive_ptr<TestNode> late = makeNode("late", &log);
    root->setVisible(false);
    scene.culler->log.clear();
    log.clear();
    root->addChild(late);
    EXPECT_FALSE(late->isTrulyVisible());
    EXPECT_EQ(log, (EventLog{"scene manager late", "hidden late"}));
    // The last entry names root, the hidden parent, and not the node that was added.
    EXPECT_EQ(scene.culler->log, (EventLog{"scene manager late", "changed root late", "visibility root"}));
}

TEST(SceneNode, RemovalsAndDestructionOrder)
{
    // Declared before the nodes so that it is destroyed after them; their destructors still report
    // to the culler and the log.
    test::TestScene scene;
    EventLog log;
    boost::intrusive_ptr<TestNode> root = makeNode("root", &log);
    root->setSceneManager(scene.sceneManager.get());
    boost::intrusive_ptr<TestNode> stranger = makeNode("stranger", &log);
    scene.culler->log.clear();
    EXPECT_FALSE(root->removeChild(stranger));
    EXPECT_FALSE(root->removeChild(nullptr));
    EXPECT_TRUE(scene.culler->log.empty());

    {
        // The inner block ends the local references, leaving root as the sole owner of a and b.
        boost::intrusive_ptr<TestNode> a = makeNode("a", &log);
        boost::intrusive_ptr<TestNode> b = makeNode("b", &log);
        root->addChild(a);
        root->addChild(b);
    }
    scene.culler->log.clear();
    // The children go one at a time in list order: a is unlinked and destroyed before b is
    // touched, as the culler log below shows. The destruction entries name a null parent because
    // the link is already cut.
    root->removeAll();
    EXPECT_EQ(log.back(), "destroy b"); // the parent held the last references
    EXPECT_TRUE(root->getChildren().empty());
    // A destroyed node detaches its (no) animators first, which its cullers hear.
    EXPECT_EQ(scene.culler->log, (EventLog{"changed root a", "changed null a", "changed root b", "changed null b"}));

    // remove and removeFromParentNow detach but keep the scene manager and flags.
    boost::intrusive_ptr<TestNode> c = makeNode("c", &log);
    root->addChild(c);
    c->remove();
    EXPECT_EQ(c->getParent(), nullptr);
    // A detached node still points at the scene manager, so the manager must outlive it even when
    // it is no longer in the tree.
    EXPECT_EQ(c->getSceneManager(), scene.sceneManager.get());
    root->addChild(c);
    c->removeFromParentNow();
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(c->getReferenceCount(), 1);
    c->remove(); // no parent: nothing

    // Destruction: animators detached first (the cullers still hear of it),
    // then the children let go.
    boost::intrusive_ptr<TestNode> child = makeNode("child", &log);
    c->addChild(child);
    // Leaves c as the child's sole owner, so destroying c must destroy the child too.
    child.reset();
    c->addAnimator(new test::RecordingAnimator("anim", &log));
    log.clear();
    scene.culler->log.clear();
    c.reset();
    EXPECT_EQ(log, (EventLog{"detach anim c", "release anim", "destroy c", "destroy child"}));
    // c has no parent but still reaches the cullers through the scene manager it kept. First comes
    // its animators' removal, then the unlinking of the child, then the child's own end.
    EXPECT_EQ(scene.culler->log, (EventLog{"changed null c", "changed c child", "changed null child"}));
}

// The tree in pre-order is Root, Gun, deep, gun, db, insideDb. Names and UIDs are compared without
// regard to case, and these searches include the node they start from.
TEST(SceneNode, Searches)
{
    boost::intrusive_ptr<TestNode> root = makeNode("Root");
    boost::intrusive_ptr<TestNode> a = makeNode("Gun");
    boost::intrusive_ptr<TestNode> b = makeNode("gun");
    boost::intrusive_ptr<TestNode> deep = makeNode("deep");
    boost::intrusive_ptr<TestNode> database = makeNode("db");
    boost::intrusive_ptr<TestNode> insideDatabase = makeNode("insideDb");
    root->addChild(a);
    a->addChild(deep);
    root->addChild(b);
    root->addChild(database);
    database->addChild(insideDatabase);
    a->uid = "UID-1";
    deep->type = scene::ESNT_EMPTY;
    deep->setID(42);
    database->type = scene::ESNT_DATABASE_ROOT;
    deep->scope = "muzzle";
    insideDatabase->scope = "hidden";
    root->scope = "self";

    EXPECT_EQ(root->getSceneNodeFromName("root"), root);
    EXPECT_EQ(root->getSceneNodeFromName("GUN"), a); // the first in pre-order
    EXPECT_EQ(root->getSceneNodeFromName("missing"), nullptr);
    EXPECT_EQ(root->getSceneNodeFromUID("uid-1"), a);
    EXPECT_EQ(root->getSceneNodeFromType(scene::ESNT_ANY), root);
    EXPECT_EQ(root->getSceneNodeFromType(scene::ESNT_EMPTY), deep);
    EXPECT_EQ(ISceneNode::getSceneNodeFromId(root.get(), 42), deep);

    std::vector<ISceneNode::Ptr> all;
    root->getSceneNodesFromType(scene::ESNT_ANY, all);
    // All six nodes, so the search by type does enter the database root, unlike the search by
    // scope id. A fatal check, since the entries are indexed next.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[1], a);
    EXPECT_EQ(all[2], deep);
    EXPECT_EQ(all[3], b);

    // Scope ids: children only, case-sensitive, never inside a database root.
    EXPECT_EQ(root->getSceneNodeFromScopeID("muzzle"), deep);
    EXPECT_EQ(root->getSceneNodeFromScopeID("MUZZLE"), nullptr);
    EXPECT_EQ(root->getSceneNodeFromScopeID("self"), nullptr);
    EXPECT_EQ(root->getSceneNodeFromScopeID("hidden"), nullptr);
    // The barrier applies to a database root met on the way down. A search that starts at one does
    // look at its children.
    EXPECT_EQ(database->getSceneNodeFromScopeID("hidden"), insideDatabase);
}

TEST(SceneNode, AttributesWriteInOrderAndReadBack)
{
    test::TestScene scene; // outlives the nodes
    boost::intrusive_ptr<io::CAttributes> out(new io::CAttributes(nullptr));
    boost::intrusive_ptr<TestNode> parent = makeNode("parent");
    boost::intrusive_ptr<TestNode> node(new TestNode("node", 9, core::vector3df(1, 2, 3),
                                                     core::quaternion(0, 0, 0.6f, 0.8f), core::vector3df(2, 2, 2)));
    node->type = scene::ESNT_EMPTY;
    node->uid = "u";
    parent->setSceneManager(scene.sceneManager.get());
    parent->addChild(node);
    // Hides the parent and not the node, so that the node's own visible bit and its truly visible
    // state differ when it is written.
    parent->setVisible(false);
    node->setAutomaticCulling(0, scene::EAC_FRUSTUM_SPHERE);
    node->setIsDebugObject(true);
    node->setCameraOffset(1.5f);
    node->setRenderingLayer(4);

    node->serializeAttributes(out.get(), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < out->getAttributeCount(); ++i)
        names.push_back(out->getAttributeName(i));
    // The order is part of the check. Camera offset and rendering layer were set above but are
    // missing, because no options were passed.
    EXPECT_EQ(names, (std::vector<std::string>{"Type", "Name", "UID", "ScopeID", "Id", "Position", "Rotation", "Scale",
                                               "Visible", "AutomaticCulling", "IsDebugObject"}));
    EXPECT_EQ(out->getString("Type"), "emty");
    EXPECT_FALSE(out->getBool("Visible")); // the truly-visible state
    EXPECT_STREQ(out->getEnum("AutomaticCulling"), "frustum_sphere");

    io::SAttributeReadWriteOptions drawing;
    // This flag adds the two drawing settings to the eleven attributes above, which gives the 13
    // checked below.
    drawing.Flags = 2;
    boost::intrusive_ptr<io::CAttributes> full(new io::CAttributes(nullptr));
    node->serializeAttributes(full.get(), &drawing);
    EXPECT_EQ(full->getAttributeCount(), 13);
    EXPECT_EQ(full->getFloat("Camera Offset"), 1.5f);
    EXPECT_EQ(full->getInt("Rendering Layer"), 4);

    // Read back: the node itself becomes hidden; drawing settings only with the flag.
    boost::intrusive_ptr<TestNode> copy = makeNode("");
    copy->deserializeAttributes(full.get(), nullptr);
    EXPECT_STREQ(copy->getName(), "node");
    EXPECT_EQ(copy->getID(), 9);
    EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(copy->getRotation(), core::quaternion(0, 0, 0.6f, 0.8f));
    // The node was hidden only through its parent, yet the copy is hidden by its own bit: writing
    // and reading back turns an inherited state into one that showing a parent will not undo.
    EXPECT_EQ(copy->getFlags() & scene::ESNF_VISIBLE, 0u);
    EXPECT_EQ(copy->getAutomaticCulling(0), scene::EAC_FRUSTUM_SPHERE);
    EXPECT_TRUE(copy->isDebugObject());
    // The value is in the set but is skipped without the options, so the default remains. The
    // second read, with the flag, applies it.
    EXPECT_EQ(copy->getCameraOffset(), 0.0f);
    EXPECT_EQ(copy->getAbsolutePosition(), core::vector3df(1, 2, 3)); // refreshed
    copy->deserializeAttributes(full.get(), &drawing);
    EXPECT_EQ(copy->getCameraOffset(), 1.5f);
    EXPECT_EQ(copy->getRenderingLayer(), 4);

    // A rotation stored as Euler degrees.
    boost::intrusive_ptr<io::CAttributes> euler(new io::CAttributes(nullptr));
    euler->addVector3D("Rotation", core::vector3df(90, 0, 0), false);
    copy->deserializeAttributes(euler.get(), nullptr);
    // 90 degrees about x gives the half angle 45 degrees, whose sine and cosine are both
    // 0.7071068; they become the X and W parts.
    EXPECT_TRUE(copy->getRotation().equals(core::quaternion(0.7071068f, 0, 0, 0.7071068f), 1e-6f));

    node->serializeAttributes(nullptr, nullptr); // no set: nothing
    copy->deserializeAttributes(nullptr, nullptr);
}

TEST(SceneNode, CloneCopiesChildrenAndAnimatorsThatCanBeCopied)
{
    EventLog log;
    test::TestScene scene;
    boost::intrusive_ptr<scene::CEmptySceneNode> source(new scene::CEmptySceneNode(5));
    source->setName("group");
    source->setPosition(1, 2, 3);
    source->setAutomaticCulling(0, scene::EAC_BOX);
    // Makes the source's absolute matrix current, since the copy's is compared with it without
    // being refreshed first.
    source->refreshAbsolutePosition(false);
    source->setSceneManager(scene.sceneManager.get());
    boost::intrusive_ptr<TestNode> copyable = makeNode("copyable");
    boost::intrusive_ptr<TestNode> camera = makeNode("camera");
    // A child that yields no copy is left out, and cloning goes on with the rest. The same holds
    // for the second animator below, created with false.
    camera->cloneable = false;
    source->addChild(copyable);
    source->addChild(camera);
    source->addAnimator(new test::RecordingAnimator("spin", &log));
    source->addAnimator(new test::RecordingAnimator("ik", &log, false));

    ISceneNode::Ptr copy = source->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getType(), scene::ESNT_EMPTY);
    EXPECT_STREQ(copy->getName(), "group");
    EXPECT_EQ(copy->getID(), 5);
    EXPECT_EQ(copy->getParent(), nullptr);
    // The source belongs to a scene, but the copy starts outside of it; adding the copy to a tree
    // is left to the caller.
    EXPECT_EQ(copy->getSceneManager(), nullptr);
    EXPECT_EQ(copy->getAbsoluteTransformation(), source->getAbsoluteTransformation());
    EXPECT_EQ(copy->getAutomaticCulling(0), scene::EAC_BOX);
    EXPECT_EQ(copy->getBoundingBox(0), source->getBoundingBox(0));
    ASSERT_EQ(copy->getChildren().size(), 1u);
    EXPECT_STREQ(copy->getChildren().front().getName(), "copyable");
    ASSERT_EQ(copy->getAnimators().size(), 1u);
    // The animator is copied too, not shared between both nodes, as its name shows. It is also the
    // last entry, so nothing was attached for the animator that cannot be copied.
    EXPECT_EQ(log.back(), "attach spin copy group");
}
