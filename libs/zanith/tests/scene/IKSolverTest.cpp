#include "VectorExpectations.h"
#include "SceneTestNodes.h"

#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/CIKTarget.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zanith;
using scene::CIKSolver;
using scene::SIKAxisConstraint;
using scene::SIKChain;

using zanith::test::expectNear;
namespace {

constexpr float Pi = 3.1415927f;

// A limb hanging from a frame: frame → root joint → middle joint → end
// effector ("Hand"), bones of length 1 along x, so the straight limb reaches
// from the root at the frame's origin to x = 2. The hinge turns about y.
struct Limb
{
    Limb()
        : frame(new test::TestNode("frame")), root(new test::TestNode("root")), middle(new test::TestNode("middle")),
          end(new test::TestNode("end"))
    {
        middle->setPosition(core::vector3df(1, 0, 0));
        end->setPosition(core::vector3df(1, 0, 0));
        end->uid = "Hand";
        frame->addChild(root);
        root->addChild(middle);
        middle->addChild(end);
        frame->refreshAbsolutePosition(true);
    }

    core::vector3df endPosition() const { return end->getAbsolutePosition(); }
    core::vector3df middlePosition() const { return middle->getAbsolutePosition(); }

    boost::intrusive_ptr<test::TestNode> frame;
    boost::intrusive_ptr<test::TestNode> root;
    boost::intrusive_ptr<test::TestNode> middle;
    boost::intrusive_ptr<test::TestNode> end;
};

// Equal rotations, whichever sign the quaternions carry.
void expectSameRotation(const core::quaternion& actual, const core::quaternion& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(std::fabs(actual.dotProduct(expected)), 1.0f, tolerance)
        << actual.X << " " << actual.Y << " " << actual.Z << " " << actual.W;
}

core::quaternion rotationOf(const core::CMatrix4& m)
{
    core::quaternion q;
    q = m;
    return q;
}

boost::intrusive_ptr<CIKSolver> solverFor(const char* uid) { return new CIKSolver(uid, 1); }

} // namespace

TEST(IKSolver, DefaultConstraintsAndSettingThem)
{
    // A joint with nothing set: the three unit axes, none enabled, the full range.
    const CIKSolver::SJoint joint;
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(joint.axes[a].axis, core::vector3df(a == 0, a == 1, a == 2));
        EXPECT_FALSE(joint.axes[a].enabled);
        EXPECT_FALSE(joint.axes[a].locked);
        EXPECT_EQ(joint.axes[a].rangeMin, -3.1415927f);
        EXPECT_EQ(joint.axes[a].limitMax, 3.1415927f);
    }

    CIKSolver limb("hand", 1);
    EXPECT_EQ(limb.getJointCount(), 3u);
    EXPECT_EQ(CIKSolver("hand", 0).getJointCount(), 0u);
    EXPECT_EQ(CIKSolver("hand", 2).getJointCount(), 0u);
    for (std::uint32_t a = 0; a < 3; ++a) {
        EXPECT_TRUE(limb.getJointConstraint(0, a).enabled);
        EXPECT_TRUE(limb.getJointConstraint(2, a).enabled);
        EXPECT_EQ(limb.getJointConstraint(1, a).enabled, a == 0);
    }
    const SIKAxisConstraint& hinge = limb.getJointAxis(1, 0);
    EXPECT_EQ(hinge.axis, core::vector3df(0, 1, 0));
    EXPECT_EQ(hinge.rangeMin, 0.0f);
    EXPECT_EQ(hinge.limitMin, 0.0f);
    EXPECT_EQ(hinge.rangeMax, 3.1415927f);

    // Limits are clamped into the hard range; the axis is normalised.
    limb.setJointConstraint(1, 0, core::vector3df(0, 0, 2), true, -1, 4);
    EXPECT_EQ(hinge.axis, core::vector3df(0, 0, 1));
    EXPECT_TRUE(hinge.locked);
    EXPECT_EQ(hinge.limitMin, 0.0f);
    EXPECT_EQ(hinge.limitMax, 3.1415927f);
    limb.setJointConstraint(2, 1, core::vector3df(0, 0, 0), false, -0.5f, 0.25f);
    EXPECT_EQ(limb.getJointConstraint(2, 1).axis, core::vector3df(0, 0, 0));
    EXPECT_EQ(limb.getJointConstraint(2, 1).limitMin, -0.5f);
    EXPECT_EQ(limb.getJointConstraint(2, 1).limitMax, 0.25f);

    // Disabled axes, and joints or axes the limb does not have, are left alone.
    limb.setJointConstraint(1, 1, core::vector3df(1, 0, 0), true, 0.1f, 0.2f);
    EXPECT_EQ(limb.getJointConstraint(1, 1).axis, core::vector3df(0, 1, 0));
    EXPECT_FALSE(limb.getJointConstraint(1, 1).locked);
    limb.setJointConstraint(3, 0, core::vector3df(1, 0, 0), true, 0.1f, 0.2f);
    limb.setJointConstraint(0, 3, core::vector3df(1, 0, 0), true, 0.1f, 0.2f);
    CIKSolver none("hand", 0);
    none.setJointConstraint(0, 0, core::vector3df(1, 0, 0), true, 0.1f, 0.2f);
    EXPECT_DEBUG_DEATH(limb.getJointConstraint(3, 0), "out of range");
    EXPECT_DEBUG_DEATH(limb.getJointConstraint(0, 3), "out of range");
}

// Blend time 100 at 10 per frame: the weight ramps in and is exactly 1 at the
// tenth solve; with blend time 0 the first solve has weight 1. Without a
// target the solver does nothing, and its chain stays unbound.
TEST(IKSolver, WeightRamp)
{
    CIKSolver solver("hand", 1);
    SIKChain chain;
    solver.solve(10, chain);
    EXPECT_EQ(solver.getWeight(), 0.0f);
    EXPECT_FALSE(chain.built);

    solver.setTarget(core::vector3df(1, 2, 3), 100);
    const float expected[] = {0.1f, 0.28f, 0.496f, 0.6976f, 0.8488f};
    for (float weight : expected) {
        solver.solve(10, chain);
        EXPECT_NEAR(solver.getWeight(), weight, 1e-5f);
    }
    EXPECT_TRUE(chain.built);
    for (int i = 5; i < 10; ++i)
        solver.solve(10, chain);
    EXPECT_EQ(solver.getWeight(), 1.0f);
    solver.solve(10, chain);
    EXPECT_EQ(solver.getWeight(), 1.0f);

    solver.setTarget(core::vector3df(1, 2, 3), 0);
    EXPECT_EQ(solver.getWeight(), 0.0f);
    solver.solve(0, chain);
    EXPECT_EQ(solver.getWeight(), 1.0f);
}

// Targets in reach are reached exactly; the hinge stays a rotation about its
// axis within its range.
TEST(IKSolver, TwoBoneLimbReachesTargetsInReach)
{
    const core::vector3df targets[] = {{1.5f, 0, 0}, {0, 0, 1.2f}, {1, 0, 1}, {0.5f, 0.8f, 0.3f}, {-0.4f, -1.1f, 0.9f},
                                       {0.05f, 0, 0}};
    for (const core::vector3df& target : targets) {
        Limb limb;
        boost::intrusive_ptr<CIKSolver> solver = solverFor("hand");
        solver->setTarget(target, 0);
        SIKChain chain(limb.frame);
        solver->solve(16, chain);
        ASSERT_EQ(chain.links.size(), 4u);
        expectNear(limb.endPosition(), target);
        // The upper bone keeps its length; the middle joint only turns about y.
        EXPECT_NEAR(limb.middlePosition().getLength(), 1.0f, 1e-5f);
        const core::quaternion& bend = limb.middle->getRotation();
        EXPECT_NEAR(bend.X, 0.0f, 1e-6f);
        EXPECT_NEAR(bend.Z, 0.0f, 1e-6f);
    }
}

TEST(IKSolver, TargetOutOfReachStraightensTheLimbTowardsIt)
{
    Limb limb;
    // Start bent, so that straightening shows.
    limb.middle->setRotation(core::quaternion(0, 1, 0, 1).normalize());
    limb.frame->refreshAbsolutePosition(true);
    CIKSolver solver("HAND", 1); // UIDs compare without case
    solver.setTarget(core::vector3df(6, 0, 8), 0);
    SIKChain chain(limb.frame);
    solver.solve(16, chain);
    EXPECT_TRUE(limb.middle->getRotation().isIdentity());
    expectNear(limb.endPosition(), core::vector3df(1.2f, 0, 1.6f));
    expectNear(limb.middlePosition(), core::vector3df(0.6f, 0, 0.8f));
}

// A target exactly at the end effector turns nothing; a node target still
// turns the end effector to the node's rotation. A point target never turns it.
TEST(IKSolver, OrientationFollowsNodeTargetsOnly)
{
    {
        Limb limb;
        limb.end->setRotation(core::quaternion(0.1f, 0.2f, 0.3f, 0.9f).normalize());
        limb.frame->refreshAbsolutePosition(true);
        const core::quaternion animated = limb.end->getRotation();
        CIKSolver solver("hand", 1);
        solver.setTarget(core::vector3df(2, 0, 0), 0);
        SIKChain chain(limb.frame);
        solver.solve(16, chain);
        EXPECT_TRUE(limb.root->getRotation().isIdentity());
        EXPECT_TRUE(limb.middle->getRotation().isIdentity());
        EXPECT_EQ(limb.end->getRotation(), animated);
    }
    for (const core::vector3df& place : {core::vector3df(2, 0, 0), core::vector3df(0.3f, 1.2f, -0.5f)}) {
        Limb limb;
        boost::intrusive_ptr<test::TestNode> target(new test::TestNode("target"));
        target->setPosition(place);
        target->setRotation(core::quaternion(0.4f, -0.3f, 0.2f, 0.8f).normalize());
        target->refreshAbsolutePosition(false);
        CIKSolver solver("hand", 1);
        solver.setTarget(boost::intrusive_ptr<scene::ISceneNode>(target), 0);
        SIKChain chain(limb.frame);
        solver.solve(16, chain);
        expectNear(limb.endPosition(), place);
        expectSameRotation(rotationOf(limb.end->getAbsoluteTransformation()), target->getRotation());
    }
}

TEST(IKSolver, LockedHingeKeepsItsRotationAndTheRootStillSwings)
{
    Limb limb;
    const core::quaternion animated = core::quaternion(0, 0.5f, 0, 1).normalize();
    limb.middle->setRotation(animated);
    limb.frame->refreshAbsolutePosition(true);
    CIKSolver solver("hand", 1);
    solver.setJointConstraint(1, 0, core::vector3df(0, 1, 0), true, 0, Pi);
    const core::vector3df target(0, 1.5f, 0);
    solver.setTarget(target, 0);
    SIKChain chain(limb.frame);
    solver.solve(16, chain);
    EXPECT_EQ(limb.middle->getRotation(), animated);
    // The end effector lies on the line from the root to the target.
    core::vector3df direction = limb.endPosition();
    direction.normalize();
    expectNear(direction, core::vector3df(0, 1, 0));
}

// A hinge limited to [0, π/2] cannot fold further: the end effector falls
// short of a target close to the root.
TEST(IKSolver, HingeLimitsClampTheBend)
{
    Limb limb;
    CIKSolver solver("hand", 1);
    solver.setJointConstraint(1, 0, core::vector3df(0, 1, 0), false, Pi / 2, Pi);
    solver.setTarget(core::vector3df(0.5f, 0, 0), 0);
    SIKChain chain(limb.frame);
    solver.solve(16, chain);
    // An interior angle of π/2 leaves the end effector sqrt(2) from the root.
    EXPECT_NEAR(limb.endPosition().getLength(), std::sqrt(2.0f), 1e-5f);
}

// At weight 0.5 every written rotation is halfway between the animated one
// and the IK one: here the root's quarter turn towards a target along z.
TEST(IKSolver, PartialWeightBlendsHalfway)
{
    Limb limb;
    CIKSolver solver("hand", 1);
    solver.setTarget(core::vector3df(0, 0, 5), 100);
    SIKChain chain(limb.frame);
    solver.solve(50, chain);
    ASSERT_NEAR(solver.getWeight(), 0.5f, 1e-6f);
    core::quaternion eighth;
    eighth.fromAngleAxis(Pi / 4, core::vector3df(0, -1, 0));
    expectSameRotation(limb.root->getRotation(), eighth);
    EXPECT_TRUE(limb.middle->getRotation().isIdentity());
}

// A chain is found once: the end effector by UID below the chain's root, then
// its parents. One that is missing then is not picked up later, and a chain
// with too few ancestors is left alone.
TEST(IKSolver, BindingFindsTheChainOnce)
{
    Limb limb;
    CIKSolver solver("wrist", 1);
    solver.setTarget(core::vector3df(1, 0, 1), 0);
    SIKChain chain(limb.frame);
    solver.solve(16, chain);
    EXPECT_TRUE(chain.built);
    EXPECT_TRUE(chain.links.empty());
    limb.end->uid = "wrist";
    solver.solve(16, chain);
    EXPECT_TRUE(chain.links.empty());
    expectNear(limb.endPosition(), core::vector3df(2, 0, 0));

    // Bound below the root joint: three links, no frame; nothing is written.
    SIKChain shortChain(limb.root);
    limb.root->removeFromParentNow();
    solver.solve(16, shortChain);
    EXPECT_EQ(shortChain.links.size(), 3u);
    EXPECT_TRUE(limb.middle->getRotation().isIdentity());

    // Another chain type has no joints: the chain holds the end effector alone.
    Limb other;
    CIKSolver plain("hand", 0);
    plain.setTarget(core::vector3df(1, 0, 1), 0);
    SIKChain single(other.frame);
    plain.solve(16, single);
    ASSERT_EQ(single.links.size(), 1u);
    EXPECT_EQ(single.links[0].node, other.end);
    expectNear(other.endPosition(), core::vector3df(2, 0, 0));
}

// Without refresh, every solve starts from the pose read at binding, so a
// frame that moved afterwards carries the limb off the target; with refresh
// the limb follows.
TEST(IKSolver, RefreshFromNodes)
{
    for (bool refresh : {false, true}) {
        Limb limb;
        CIKSolver solver("hand", 1);
        solver.setRefreshFromNodes(refresh);
        const core::vector3df target(1, 0, 1);
        solver.setTarget(target, 0);
        SIKChain chain(limb.frame);
        solver.solve(16, chain);
        expectNear(limb.endPosition(), target);

        limb.frame->setPosition(core::vector3df(0, 0.5f, 0));
        limb.frame->refreshAbsolutePosition(true);
        solver.solve(16, chain);
        expectNear(limb.endPosition(), refresh ? target : target + core::vector3df(0, 0.5f, 0));
    }

    // Reading copies what the nodes hold, the stored absolute matrix included.
    Limb limb;
    CIKSolver solver("hand", 1);
    solver.setTarget(core::vector3df(1, 0, 1), 0);
    SIKChain chain(limb.frame);
    solver.solve(16, chain);
    limb.middle->setPosition(core::vector3df(3, 0, 0));
    chain.links[1].workingRotation.set(0, 0, 1, 0);
    solver.readNodeTransforms(chain);
    EXPECT_EQ(chain.links[1].position, core::vector3df(3, 0, 0));
    EXPECT_EQ(chain.links[1].absoluteTransformation, limb.middle->getAbsoluteTransformation());
    EXPECT_EQ(chain.links[1].workingRotation, core::quaternion(0, 0, 1, 0));
}

// A bone of length 0 has no direction to bend in: the bend is skipped instead
// of producing NaN rotations, and the root still swings.
TEST(IKSolver, ZeroLengthBoneSkipsTheBend)
{
    Limb limb;
    limb.middle->setPosition(core::vector3df(0, 0, 0));
    limb.frame->refreshAbsolutePosition(true);
    CIKSolver solver("hand", 1);
    solver.setTarget(core::vector3df(0, 0, 0.5f), 0);
    SIKChain chain(limb.frame);
    solver.solve(16, chain);
    for (const scene::ISceneNode* node : {limb.root.get(), limb.middle.get(), limb.end.get()}) {
        const core::quaternion& q = node->getRotation();
        EXPECT_TRUE(std::isfinite(q.X) && std::isfinite(q.Y) && std::isfinite(q.Z) && std::isfinite(q.W));
    }
    EXPECT_TRUE(limb.middle->getRotation().isIdentity());
    expectNear(limb.endPosition(), core::vector3df(0, 0, 1));
}

// A solve after an empty target writes the animated pose back unchanged.
TEST(IKSolver, EmptyTargetSolvesNothing)
{
    Limb limb;
    const core::quaternion animated = core::quaternion(0, 0.3f, 0, 1).normalize();
    limb.middle->setRotation(animated);
    limb.frame->refreshAbsolutePosition(true);
    CIKSolver solver("hand", 1);
    solver.setTarget(boost::intrusive_ptr<scene::IIKTarget>(), 0);
    SIKChain chain(limb.frame);
    solver.solve(16, chain);
    EXPECT_EQ(solver.getWeight(), 1.0f);
    EXPECT_EQ(chain.links.size(), 4u);
    EXPECT_EQ(limb.middle->getRotation(), animated);
    EXPECT_TRUE(limb.root->getRotation().isIdentity());
}

TEST(IKSolver, TargetKinds)
{
    const scene::IIKTarget none;
    EXPECT_FALSE(none.hasPosition());
    EXPECT_FALSE(none.hasRotation());
    EXPECT_EQ(none.getPosition(), core::vector3df(0, 0, 0));
    EXPECT_TRUE(none.getRotation().isIdentity());

    const scene::CIKTarget<core::vector3df> point(core::vector3df(1, 2, 3));
    EXPECT_TRUE(point.hasPosition());
    EXPECT_FALSE(point.hasRotation());
    EXPECT_EQ(point.getPosition(), core::vector3df(1, 2, 3));

    boost::intrusive_ptr<test::TestNode> parent(new test::TestNode("parent"));
    boost::intrusive_ptr<test::TestNode> child(new test::TestNode("child"));
    parent->setPosition(core::vector3df(1, 0, 0));
    parent->setRotation(core::quaternion(0, 0, 1, 1).normalize());
    child->setPosition(core::vector3df(2, 0, 0));
    parent->addChild(child);
    parent->refreshAbsolutePosition(true);
    {
        const scene::CIKTarget<boost::intrusive_ptr<scene::ISceneNode>> follow(child);
        EXPECT_EQ(child->getReferenceCount(), 3);
        EXPECT_TRUE(follow.hasPosition());
        EXPECT_TRUE(follow.hasRotation());
        expectNear(follow.getPosition(), core::vector3df(1, 2, 0));
        expectSameRotation(follow.getRotation(), parent->getRotation());
    }
    EXPECT_EQ(child->getReferenceCount(), 2);
}
