/*
 * Checks how a root motion takes tracks away from an animator's cookie and turns their values into
 * movement of its listener nodes. The fixture ties five tracks to two nodes and gives the cookie
 * to an animator. One test follows the handler table that the cookie and the root motion share,
 * through enabling, disabling and the cookie's end. The other calls the two static callbacks
 * directly, with the root motion as user data, and reads the outcome from a listener node.
 */
#include "AnimationBindingFixtures.h"
#include "BlendingChildAnimators.h"
#include "SceneTestNodes.h"
#include "zanith/collada/animation/CMotionListener.h"
#include "zanith/collada/animation/CRootMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

// Tracks 0 to 2 drive the root's position and its two quaternion rotations,
// track 3 another node's position, track 4 a float of the root.
struct RootMotionTest : ::testing::Test
{
    RootMotionTest()
    {
        cookie = new CAnimationTreeCookie(records.set);
        for (std::uint32_t t : {0u, 1u, 2u, 4u})
            cookie->Targets[t] = root.get();
        cookie->Targets[3] = other.get();
        animator->setTargets(cookie);
    }

    // Declared first and so destroyed last: the cookie is built from this set.
    TargetRecordSet records{{{"", 1}, {"", 5, 0, "", 16}, {"", 9, 0, "", 16}, {"", 1}, {"", 32, 0, "", 4}}};
    boost::intrusive_ptr<TestNode> root{new TestNode("root")};
    boost::intrusive_ptr<TestNode> other{new TestNode("other")};
    boost::intrusive_ptr<CAnimationTreeCookie> cookie;
    boost::intrusive_ptr<BlendingChild> animator{new BlendingChild(0.f)};
};

} // namespace

TEST_F(RootMotionTest, TheRootsPositionAndRotationTracksGoToTheMotionHandlers)
{
    boost::intrusive_ptr<CRootMotion> motion(new CRootMotion(root.get(), animator.get()));
    const CAnimationTrackHandlers& handlers = *motion->getTrackHandlers();
    // Track 3 is left out because its target is another node, track 4 although it targets the
    // root, because it is neither position nor rotation.
    EXPECT_EQ(handlers.handlingTypes, (std::vector<SAnimationTrackHandlingType>{0x55, 0x55, 0x55, 0, 0}));
    EXPECT_EQ(handlers.handlers[0], &CRootMotion::moveCallback);
    EXPECT_EQ(handlers.handlers[1], &CRootMotion::rotateCallback);
    EXPECT_EQ(handlers.handlers[2], &CRootMotion::rotateCallback);
    EXPECT_EQ(handlers.handlers[3], nullptr);
    EXPECT_EQ(handlers.userData, motion.get());
    EXPECT_EQ(cookie->TrackHandlers, motion->getTrackHandlers());
    // The two-argument constructor brings one listener along; passing false, as the next test
    // does, starts with none.
    ASSERT_EQ(motion->getListeners().size(), 1u);

    motion->setEnabled(false);
    EXPECT_FALSE(cookie->TrackHandlers);
    motion->setEnabled(true);
    EXPECT_EQ(cookie->TrackHandlers, motion->getTrackHandlers());

    // Taking out handlers that are no longer the cookie's changes nothing.
    boost::intrusive_ptr<CAnimationTrackHandlers> others(new CAnimationTrackHandlers(cookie.get()));
    cookie->TrackHandlers = others;
    motion->setEnabled(false);
    EXPECT_EQ(cookie->TrackHandlers, others);

    // With the cookie gone the root motion touches nothing.
    animator->setTargets(nullptr);
    // The animator's reference went first, the fixture's goes here; enabling and destroying the
    // root motion must then both cope without a cookie.
    cookie.reset();
    others.reset();
    motion->setEnabled(true);
    motion.reset();
}

TEST_F(RootMotionTest, TheCallbacksMoveEveryListenerInItsOwnFrame)
{
    boost::intrusive_ptr<CRootMotion> motion(new CRootMotion(root.get(), animator.get(), false));
    EXPECT_TRUE(motion->getListeners().empty());
    motion->addNodeListener(other.get());
    // Turned 90 degrees about its up axis.
    const float half = std::sqrt(0.5f);
    other->setRotation(core::quaternion(0.f, half, 0.f, half));
    other->setPosition(core::vector3df(2, 0, 0));
    // A copy, since the move below changes the node. Elements 0 to 2 are the node's x axis as its
    // parent sees it.
    const core::CMatrix4 before = other->getRelativeTransformation();

    const float move[3] = {1.f, 0.f, 0.f};
    CRootMotion::moveCallback(nullptr, nullptr, nullptr, 0x55, move, motion.get());
    // Along its own turned x axis, not along world x.
    const core::vector3df moved = other->getPosition();
    // The x axis of the turned node is (0, 0, 1) or (0, 0, -1), so one unit along it leads from
    // (2, 0, 0) to (2, 0, ±1).
    EXPECT_NEAR(moved.X, 2.f + before[0], 1e-5f);
    EXPECT_NEAR(moved.Y, before[1], 1e-5f);
    EXPECT_NEAR(moved.Z, before[2], 1e-5f);
    EXPECT_NEAR(std::fabs(moved.Z), 1.f, 1e-5f);

    // A quarter turn about y on top of the quarter turn: a half turn.
    const float turn[4] = {0.f, half, 0.f, half};
    CRootMotion::rotateCallback(nullptr, nullptr, nullptr, 0x55, turn, motion.get());
    const core::CMatrix4& after = other->getRelativeTransformation();
    EXPECT_NEAR(after[0], -1.f, 1e-5f);
    EXPECT_NEAR(after[10], -1.f, 1e-5f);
    EXPECT_NEAR(other->getPosition().X, moved.X, 1e-5f);
    EXPECT_NEAR(other->getPosition().Z, moved.Z, 1e-5f);

    // No change, no motion.
    const float still[4] = {0.f, 0.f, 0.f, 1.f};
    // The array serves both callbacks: its first three values are a zero offset, all four the
    // identity quaternion.
    const core::vector3df at = other->getPosition();
    CRootMotion::moveCallback(nullptr, nullptr, nullptr, 0x55, still, motion.get());
    CRootMotion::rotateCallback(nullptr, nullptr, nullptr, 0x55, still, motion.get());
    EXPECT_NEAR(other->getPosition().X, at.X, 1e-5f);
    EXPECT_NEAR(other->getPosition().Z, at.Z, 1e-5f);
    EXPECT_NEAR(other->getRelativeTransformation()[0], -1.f, 1e-5f);
}
