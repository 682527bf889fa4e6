/*
 * Follows an animator from its defaults through binding to a scene root, then checks the buffers
 * that hold samples for blending. Adding the animator to a root builds a cookie, which maps each
 * target record to an address, and a root motion whose handlers refer weakly to that cookie.
 * Animating then reaches the targets, while advancing reaches only the timeline controller. The
 * buffer tests compute sample addresses by hand and check that memory comes and goes with the
 * sample count, on the ordinary heap and on the process buffer heap.
 */
#include "AnimationBindingFixtures.h"
#include "SceneTestNodes.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/CBlendingBuffer.h"
#include "zanith/collada/animation/CRootMotion.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/memory/allocate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

// Writes each update into the same log that its base class gets, so one list shows the updates and
// the release of the controller in order. The time is cut to whole milliseconds to keep the
// expected text simple.
class StepController : public FakeTimelineController
{
public:
    explicit StepController(EventLog* log) : FakeTimelineController(log), log(log) {}
    void update(float frameTimeMs) override { log->push_back("update " + std::to_string(int(frameTimeMs))); }
    EventLog* log;
};

// The database is given a null file, so the root has no file content and the tests supply its name
// and children themselves.
boost::intrusive_ptr<CRootSceneNode> makeRoot(const char* name)
{
    boost::intrusive_ptr<CRootSceneNode> root(new CRootSceneNode(CColladaDatabase(boost::intrusive_ptr<CResFile>())));
    root->setName(name);
    return root;
}

} // namespace

TEST(SceneNodeAnimatorBase, FieldsAndNameTables)
{
    TargetRecordSet records({{"a", 1}});
    boost::intrusive_ptr<BindingAnimator> animator(new BindingAnimator(records.set));
    EXPECT_EQ(animator->getModeWord(), static_cast<std::uint32_t>(EIM_DEFAULT));
    EXPECT_EQ(animator->getDuration(), 0.0f);
    EXPECT_FALSE(animator->getTargets());
    EXPECT_FALSE(animator->getEventsManager());
    EXPECT_FALSE(animator->getEventsCallback());
    EXPECT_FALSE(animator->getEventsCallbackUserData());
    EXPECT_FALSE(animator->clone());
    animator->setDuration(1500.0f);
    EXPECT_EQ(animator->getDuration(), 1500.0f);

    const std::vector<std::string> interpolation(InterpolationModeNames, InterpolationModeNames + EIM_COUNT);
    EXPECT_EQ(interpolation, (std::vector<std::string>{"Default", "Step", "Linear", "Keysnap"}));
    // The tables hold one entry more than the count: a null that ends them for callers that walk
    // without knowing the length.
    EXPECT_EQ(InterpolationModeNames[EIM_COUNT], nullptr);
    const std::vector<std::string> blending(BlendingModeNames, BlendingModeNames + EBM_COUNT);
    EXPECT_EQ(blending, (std::vector<std::string>{"default", "additive"}));
    EXPECT_EQ(BlendingModeNames[EBM_COUNT], nullptr);

    // The base's hooks do nothing; a blended pass reports that it wrote nothing.
    struct Bare : ISceneNodeAnimator
    {
    };
    // Creating a struct that overrides nothing compiles only while the interface has no pure
    // virtual method left.
    boost::intrusive_ptr<Bare> bare(new Bare());
    EXPECT_FALSE(bare->getAnimationSet());
    EXPECT_EQ(bare->animateBlended(16.f, nullptr, SBlendingBufferSlot()), 1);
}

TEST(SceneNodeAnimatorBase, BindingBuildsTheCookieAndRootMotion)
{
    TargetRecordSet records({{"child", 1}, {"child", 14}});
    boost::intrusive_ptr<CRootSceneNode> root = makeRoot("root");
    boost::intrusive_ptr<TestNode> child(new TestNode("child"));
    child->uid = "child";
    root->addChild(child);
    boost::intrusive_ptr<BindingAnimator> animator(new BindingAnimator(records.set));

    root->addAnimator(animator);
    boost::intrusive_ptr<CAnimationTreeCookie> first = animator->getTargets();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getAnimationSet(), records.set);
    // Both records name the child, but only the first gets an address. The other keeps a null
    // entry, so positions in the table still match the records.
    EXPECT_EQ(first->Targets, (std::vector<void*>{child.get(), nullptr}));
    ASSERT_TRUE(root->getRootMotion());
    EXPECT_EQ(root->getRootMotion()->getRootNode(), root.get());
    ASSERT_TRUE(root->getRootMotion()->getTrackHandlers());
    EXPECT_EQ(root->getRootMotion()->getTrackHandlers()->treeCookie, first->getWeakReference());
    // One entry per record, including the one without a target.
    EXPECT_EQ(root->getRootMotion()->getTrackHandlers()->handlingTypes.size(), 2u);

    // Unbinding tells the animator and keeps the cookie and the root motion.
    const boost::intrusive_ptr<CRootMotion> motion = root->getRootMotion();
    root->removeAnimator(animator);
    EXPECT_EQ(animator->getTargets(), first);
    EXPECT_EQ(root->getRootMotion(), motion);

    // Binding again builds a new cookie and a new root motion; the old cookie
    // goes once nothing holds it.
    const boost::intrusive_ptr<IWeakReference> weak = first->getWeakReference();
    const CAnimationTreeCookie* firstAddress = first.get();
    root->addAnimator(animator);
    // The variable first still holds the old cookie here, so the new one cannot have been placed
    // at the same address and the comparison means something.
    EXPECT_NE(animator->getTargets().get(), firstAddress);
    EXPECT_NE(root->getRootMotion(), motion);
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"set root", "unset root", "set root"}));
    EXPECT_TRUE(weak->getTarget()); // still held by the test
    // The old root motion is still held by the test at this point, yet the cookie goes: its
    // handlers have only the weak reference.
    first.reset();
    EXPECT_FALSE(weak->getTarget());
    root->removeAnimator(animator);
}

TEST(SceneNodeAnimatorBase, AnimateAndAdvanceReachTheCookieAndTheController)
{
    EventLog log;
    // No child is added for this id; the value computed for it is expected to arrive at the root
    // itself, as its position.
    TargetRecordSet records({{ZanithMotionNodeUID, 1}});
    boost::intrusive_ptr<CRootSceneNode> root = makeRoot("root");
    boost::intrusive_ptr<BindingAnimator> animator(new BindingAnimator(records.set));
    animator->setTimelineController(new StepController(&log));
    root->addAnimator(animator);

    animator->animateNode(root.get(), 33);
    animator->advance(20);
    // The two calls stay apart: animating computes with time 33 and leaves the controller alone,
    // advancing updates the controller and computes nothing.
    EXPECT_EQ(animator->calls, (std::vector<std::string>{"set root", "compute 33"}));
    EXPECT_EQ(log, (EventLog{"update 20"}));
    EXPECT_EQ(root->getPosition(), core::vector3df(1, 0, 0));
    // The root must let go of the animator first; only then does the reset below drop the last
    // reference and with it the controller, which the animator owns.
    root->removeAnimator(animator);
    animator.reset();
    EXPECT_EQ(log, (EventLog{"update 20", "controller released"}));

    // Without a controller, advancing does nothing.
    boost::intrusive_ptr<BindingAnimator> bare(new BindingAnimator(records.set));
    bare->advance(20);
}

TEST(BlendingBuffer, LayoutAndReshape)
{
    std::vector<STargetSpec> specs(3);
    specs[0].size = 12;
    specs[1].size = 16;
    specs[2].size = 4;
    TargetRecordSet records(specs);
    boost::intrusive_ptr<CAnimationTreeCookie> cookie(new CAnimationTreeCookie(records.set));
    using HeapBuffer = detail::CBlendingBuffer<core::SAllocator<unsigned char>>;
    HeapBuffer buffer(cookie, 2);
    ASSERT_TRUE(buffer.getData());
    EXPECT_EQ(buffer.getTargets(), cookie);
    // n x offset(t) + s x size(t), with n = 2 samples.
    EXPECT_EQ(buffer.getSample(0, 0), buffer.getData());
    // The offsets are 0, 12 and 28, so with two samples the targets start at bytes 0, 24 and 56.
    // Sample 1 lies one value size further on, at 12, 40 and 60, and the whole buffer takes 64
    // bytes.
    EXPECT_EQ(buffer.getSample(0, 1), buffer.getData() + 12);
    EXPECT_EQ(buffer.getSample(1, 0), buffer.getData() + 24);
    EXPECT_EQ(buffer.getSample(1, 1), buffer.getData() + 40);
    EXPECT_EQ(buffer.getSample(2, 1), buffer.getData() + 2 * 28 + 4);
    EXPECT_FALSE(buffer.getSample(3, 0));
    EXPECT_FALSE(buffer.getSample(0, 2));
    // The last byte of the last sample is the buffer's last byte (ASan checks the bound).
    buffer.getSample(2, 1)[3] = 0xAB;

    std::uint8_t* memory = buffer.getData();
    // An unchanged count must keep the memory, and so the addresses handed out before.
    buffer.setSampleCount(2);
    EXPECT_EQ(buffer.getData(), memory);
    buffer.setSampleCount(4);
    EXPECT_EQ(buffer.getSampleCount(), 4u);
    ASSERT_TRUE(buffer.getData());
    // Four samples take 4 x 28 = 112 bytes before target 2, whose sample 3 starts at 124; its byte
    // 3 is number 127, the last of 128.
    buffer.getSample(2, 3)[3] = 0xCD;
    buffer.setSampleCount(0);
    EXPECT_FALSE(buffer.getData());
    EXPECT_FALSE(buffer.getSample(0, 0));

    // A set whose values take no bytes gets no memory.
    TargetRecordSet empty({});
    HeapBuffer none(boost::intrusive_ptr<CAnimationTreeCookie>(new CAnimationTreeCookie(empty.set)), 3);
    EXPECT_FALSE(none.getData());
}

TEST(BlendingBuffer, ProcessBufferKindIsReleasedInReverseOrder)
{
    TargetRecordSet records({{"a", 1, 0, "", 12}, {"b", 1, 0, "", 16}});
    boost::intrusive_ptr<CAnimationTreeCookie> cookie(new CAnimationTreeCookie(records.set));
    ASSERT_EQ(core::resizeProcessBufferHeap(4096), 0);
    // Taken after the heap got its size, as the level to which both buffers must return it.
    const std::uint32_t freeBefore = core::getProcessBufferFreeSize();
    {
        using LocalBuffer = detail::CBlendingBuffer<core::SProcessBufferAllocator<unsigned char>>;
        LocalBuffer outer(cookie, 4);
        LocalBuffer inner(cookie, 2);
        // Four and two samples of 28 bytes need at least 168 bytes; the comparison leaves room for
        // what the heap adds per block.
        EXPECT_LE(core::getProcessBufferFreeSize(), freeBefore - 6 * 28);
        EXPECT_EQ(core::reportProcessBufferBlocks(nullptr, 0), 2u);
        EXPECT_EQ(inner.getSample(1, 1), inner.getData() + 2 * 12 + 16);
        // Destroyed inner first, then outer: the heap's stack order.
    }
    EXPECT_EQ(core::getProcessBufferFreeSize(), freeBefore);
    EXPECT_EQ(core::reportProcessBufferBlocks(nullptr, 0), 0u);
    // Sized to nothing only after the block count has reached zero, so that no buffer still lies
    // in the heap.
    core::resizeProcessBufferHeap(0);
    // The buffers held the cookie; it is the test's alone again.
    EXPECT_EQ(cookie->getReferenceCount(), 1);
}
