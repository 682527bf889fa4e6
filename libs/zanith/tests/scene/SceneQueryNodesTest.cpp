// The small scene interfaces around the collision manager: the camera that
// tracks a node, the text node, the timeline defaults and the block cookie of
// the track handlers.

#include "VectorExpectations.h"
#include "SceneQueryFixtures.h"

#include "zanith/collada/animation/CAnimationTrackHandlersCookie.h"
#include "zanith/core/zmath.h"
#include "zanith/gui/IGUIFont.h"
#include "zanith/scene/CCameraTargetTrackerSceneNode.h"
#include "zanith/scene/CTextSceneNode.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/ISceneNodeFactory.h"

#include <gtest/gtest.h>

#include <set>

using namespace zanith;
using core::vector3df;

using zanith::test::expectNear;
namespace {

// The node's -Z axis in world space.
vector3df lookDirection(const scene::ISceneNode& node)
{
    // Elements 8 to 10 hold the image of the +Z axis, so the negated triple is -Z: an identity
    // matrix gives (0, 0, -1). The result is not normalized, so a scaled node would yield a vector
    // that is not of unit length.
    const core::CMatrix4& m = node.getAbsoluteTransformation();
    return vector3df(-m[8], -m[9], -m[10]);
}

// Stands in for a real font and keeps the arguments of each draw call, so a test can check
// placement and colour without any glyphs.
class RecordingFont : public gui::IGUIFont
{
public:
    void draw(const std::wstring& text, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
              const core::recti* clip) override
    {
        // The clip rectangle is reduced to whether one was given, because the pointer may not
        // outlive the call.
        draws.push_back({text, position, color.color, hcenter, vcenter, clip != nullptr});
    }
    struct Draw
    {
        std::wstring text;
        core::recti position;
        std::uint32_t color;
        bool hcenter, vcenter, clipped;
    };
    std::vector<Draw> draws;
};

// A driver that also records the 2D brackets.
class TwoDimensionalDriver : public videotest::RecordingDriver
{
public:
    // Reports success without calling the base class, so the bracket leaves nothing behind but its
    // entry in the call list.
    bool begin2D() override
    {
        calls.push_back("begin2D");
        return true;
    }
    bool end2D() override
    {
        calls.push_back("end2D");
        return true;
    }
};

// Accepts every registration and keeps its arguments unchanged. The entries hold plain pointers,
// so they are only good while the registered nodes live.
class QueryNodeRegisterer : public scene::INodeRegisterer
{
public:
    bool registerNodeForRendering(scene::ISceneNode* node, std::uint32_t context, video::CMaterial* material,
                                  std::uint32_t renderData, std::uint32_t pass, const vector3df* position,
                                  std::int32_t layer) override
    {
        entries.push_back({node, context, material, renderData, pass, position, layer});
        return true;
    }
    struct Entry
    {
        scene::ISceneNode* node;
        std::uint32_t context;
        video::CMaterial* material;
        std::uint32_t renderData, pass;
        const vector3df* position;
        std::int32_t layer;
    };
    std::vector<Entry> entries;
};

// Collects the (node, part) pairs that a node hands over when it registers for culling, in the
// order of the calls.
class PartConsumer : public scene::ICullingDataConsumer
{
public:
    void process(scene::ISceneNode* node, std::uint32_t part) override { parts.push_back({node, part}); }
    std::vector<std::pair<scene::ISceneNode*, std::uint32_t>> parts;
};

} // namespace

// Moves both the tracked node and the camera through several placements. In each one registration
// sets the target and marks the rotation, and the next refresh turns that into a matrix.
TEST(CameraTargetTracker, FollowsItsNodeAndTurnsTowardIt)
{
    test::QueryScene fixture;
    boost::intrusive_ptr<test::TestNode> tracked(new test::TestNode("tracked", -1, vector3df(10, 0, 0)));
    fixture.scene->getRootSceneNode()->addChild(tracked);
    // The tracker aims at the absolute position, which only follows setPosition or a new parent
    // after a refresh.
    tracked->refreshAbsolutePosition(false);
    boost::intrusive_ptr<scene::CCameraTargetTrackerSceneNode> tracker(
        new scene::CCameraTargetTrackerSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 100), false, tracked));
    fixture.scene->getRootSceneNode()->addChild(tracker);
    EXPECT_EQ(tracker->getType(), scene::makeTypeCode('c', 'a', 'm', 'T'));
    EXPECT_EQ(tracker->getTargetNode(), tracked);

    struct Step {
        vector3df trackedAt;
        vector3df cameraAt;
    };
    // The last step has a simple length: (-3, 4, 12) is 13 long, so the expected direction is
    // (-3/13, 4/13, 12/13). The second one looks from (1, 2, 3) to (0, 5, -20), along (-1, 3,
    // -23).
    const Step steps[] = {{{10, 0, 0}, {0, 0, 0}}, {{0, 5, -20}, {1, 2, 3}}, {{-3, 4, 12}, {0, 0, 0}}};
    for (const Step& step : steps) {
        tracked->setPosition(step.trackedAt);
        tracked->refreshAbsolutePosition(false);
        tracker->setPosition(step.cameraAt);
        // Whatever was set in between, registration aims at the node.
        tracker->setTarget(vector3df(99, 99, 99));
        // Uses up the rotation mark left by earlier calls. Without this the mark checked after
        // registration could be an old one.
        tracker->refreshAbsolutePosition(false);
        ASSERT_FALSE(tracker->getFlags() & scene::ESNF_ROTATION_CHANGED);
        EXPECT_TRUE(tracker->onRegisterSceneNode(0));
        EXPECT_EQ(tracker->getTarget(), step.trackedAt);
        // The relative transformation is marked changed and, once rebuilt,
        // points the camera's -Z axis at the node.
        EXPECT_TRUE(tracker->getFlags() & scene::ESNF_ROTATION_CHANGED);
        // Registration only marks the rotation, so the absolute matrix has to be rebuilt before
        // the look direction is read from it.
        tracker->refreshAbsolutePosition(false);
        const vector3df expected = (step.trackedAt - step.cameraAt).normalize();
        expectNear(lookDirection(*tracker), expected);
        // The view follows the target point.
        expectNear(tracker->getViewMatrix().rotateVect(expected), vector3df(0, 0, -1));
    }
}

// The camera hangs below a turned parent, so the world direction to the node has to be converted
// into the parent's space. Used directly as the local rotation, it would be turned once more by
// the parent.
TEST(CameraTargetTracker, TurnsInItsParentsSpace)
{
    test::QueryScene fixture;
    boost::intrusive_ptr<test::TestNode> tracked(new test::TestNode("tracked", -1, vector3df(0, 10, 50)));
    boost::intrusive_ptr<test::TestNode> parent(
        new test::TestNode("parent", -1, vector3df(0, 0, 0), core::quaternion(0.3f, 1.1f, -0.4f)));
    fixture.scene->getRootSceneNode()->addChild(tracked);
    fixture.scene->getRootSceneNode()->addChild(parent);
    boost::intrusive_ptr<scene::CCameraTargetTrackerSceneNode> tracker(
        new scene::CCameraTargetTrackerSceneNode(-1, vector3df(2, 0, 0), vector3df(0, 0, 1), false, tracked));
    parent->addChild(tracker);
    // Brings all absolute positions up to date first, because registration computes the direction
    // from them. The camera's own offset (2, 0, 0) is turned by the parent too.
    fixture.scene->getRootSceneNode()->refreshAbsolutePosition(true);
    tracker->onRegisterSceneNode(0);
    tracker->refreshAbsolutePosition(false);
    expectNear(lookDirection(*tracker), (tracked->getAbsolutePosition() - tracker->getAbsolutePosition()).normalize());
}

// With no node to follow, the target is placed 100 units ahead of the camera along its own -Z
// axis, and the target passed to the constructor is replaced.
TEST(CameraTargetTracker, WithoutANodeLooksAheadAlongMinusZ)
{
    test::QueryScene fixture;
    boost::intrusive_ptr<scene::CCameraTargetTrackerSceneNode> tracker(
        new scene::CCameraTargetTrackerSceneNode(-1, vector3df(0, 0, 0), vector3df(5, 5, 5), false, nullptr));
    fixture.scene->getRootSceneNode()->addChild(tracker);
    tracker->refreshAbsolutePosition(false);
    EXPECT_EQ(tracker->getTargetNode(), nullptr);
    tracker->onRegisterSceneNode(0);
    EXPECT_EQ(tracker->getTarget(), vector3df(0, 0, -100));
    // The current absolute transformation counts, moved and turned.
    tracker->setPosition(vector3df(1, 2, 3));
    // A quarter turn about Y swings the view from the Z axis onto the X axis, so a target computed
    // from a fixed world axis would fail here.
    tracker->setRotation(core::quaternion().fromAngleAxis(core::PI / 2.0f, vector3df(0, 1, 0)));
    // Without this refresh, registration would still work from the unturned matrix at the origin.
    tracker->refreshAbsolutePosition(false);
    tracker->onRegisterSceneNode(0);
    expectNear(tracker->getTarget(), vector3df(1, 2, 3) + lookDirection(*tracker) * 100.0f);
    // A plain camera tracks nothing.
    EXPECT_EQ(fixture.camera->getTargetNode(), nullptr);
}

// Creates the node through the factory by its name, then checks the defaults, the setters and what
// the node hands to the renderer and to the culling consumer.
TEST(TextSceneNode, FactoryDefaultsAndTextInterface)
{
    test::QueryScene fixture;
    scene::ISceneNode::Ptr made =
        fixture.scene->getDefaultSceneNodeFactory()->createSceneNodeByName("text", fixture.scene->getRootSceneNode());
    ASSERT_NE(made, nullptr);
    auto* text = dynamic_cast<scene::CTextSceneNode*>(made.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getType(), scene::makeTypeCode('t', 'e', 'x', 't'));
    EXPECT_EQ(text->getID(), -1);
    EXPECT_EQ(text->getText(), L"example");
    EXPECT_EQ(text->getTextColor().color, 0x64FFFFFFu);
    EXPECT_EQ(text->getAbsolutePosition(), vector3df(0, 0, 0));
    // A text node cannot be duplicated this way; callers that clone a subtree have to expect null.
    EXPECT_EQ(text->clone(), nullptr);

    // The narrow form sign-extends every byte.
    scene::IText& asText = *text;
    // The byte 0x80 becomes 0xFFFFFF80 and not 0x80, while 'a' keeps its value because its top bit
    // is clear.
    asText.setText("a\x80\xff");
    EXPECT_EQ(text->getText(), (std::wstring{L'a', wchar_t(0xFFFFFF80), wchar_t(0xFFFFFFFF)}));
    // The cast picks the wide overload, since a bare nullptr would fit the narrow one as well.
    // Null clears the text.
    asText.setText(static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(text->getText().empty());
    asText.setTextColor(video::SColor(0x11223344));
    EXPECT_EQ(text->getTextColor().color, 0x11223344u);
    // The node claims no extent in the scene, so code that works with bounds must cope with an
    // empty box.
    EXPECT_TRUE(text->getBoundingBox(0).isEmpty());

    // Registration: pass 9, render data 0, no material, no reference point, no layer given.
    QueryNodeRegisterer registerer;
    // The scene is given the address of a local object that is destroyed before the fixture, which
    // is why it is detached again below.
    fixture.scene->setNodeRegisterer(&registerer);
    EXPECT_TRUE(text->onRegisterSceneNode(7));
    ASSERT_EQ(registerer.entries.size(), 1u);
    const QueryNodeRegisterer::Entry& entry = registerer.entries[0];
    EXPECT_EQ(entry.node, text);
    EXPECT_EQ(entry.context, 7u);
    EXPECT_EQ(entry.material, nullptr);
    EXPECT_EQ(entry.renderData, 0u);
    EXPECT_EQ(entry.pass, 9u);
    EXPECT_EQ(entry.position, nullptr);
    EXPECT_EQ(entry.layer, 0x7FFFFFFF);
    fixture.scene->setNodeRegisterer(nullptr);
    PartConsumer consumer;
    text->registerNode(consumer);
    ASSERT_EQ(consumer.parts.size(), 1u);
    // The cast makes the pair's first member the base pointer, so that both pairs have the same
    // type.
    EXPECT_EQ(consumer.parts[0], std::make_pair(static_cast<scene::ISceneNode*>(text), 0u));
}

// Renders labels through a real scene and collision manager, with only the driver and the font
// replaced by recorders. The expected pixel comes from the same projection function that is public
// on the collision manager.
TEST(TextSceneNode, DrawsCentredOnTheProjectedPoint)
{
    boost::intrusive_ptr<TwoDimensionalDriver> driver(new TwoDimensionalDriver());
    video::SDriverLimits limits;
    // Fills in the limits before they are passed to the driver.
    video::IVideoDriver::resetLimits(limits);
    // The 640 by 480 framebuffer gives the driver a size, which the projection to pixels depends
    // on.
    driver->initialize(new videotest::RecordingFramebuffer(driver.get(), 640, 480, "screen"), limits);
    boost::intrusive_ptr<scene::CSceneManager> scene(new scene::CSceneManager(driver, nullptr, nullptr));
    boost::intrusive_ptr<scene::CCameraSceneNode> camera(
        new scene::CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 100), false));
    scene->getRootSceneNode()->addChild(camera);
    scene->setActiveCamera(camera);
    // Nothing registers the camera in this test, so its matrices are computed by hand before any
    // point is projected.
    camera->updateViewAndFrustum();
    boost::intrusive_ptr<RecordingFont> font(new RecordingFont());
    scene::CSceneCollisionManager* collisions = scene->getSceneCollisionManager();

    // Without a font nothing is drawn.
    boost::intrusive_ptr<scene::CTextSceneNode> silent(
        new scene::CTextSceneNode(-1, nullptr, collisions, vector3df(0, 0, 50), L"hi", video::SColor(1)));
    scene->getRootSceneNode()->addChild(silent);
    // Drops what the setup recorded, so that an empty list speaks for this render alone. Without a
    // font not even the 2D bracket is opened.
    driver->calls.clear();
    silent->render(0);
    EXPECT_TRUE(driver->calls.empty());

    boost::intrusive_ptr<scene::CTextSceneNode> label(
        new scene::CTextSceneNode(-1, font, collisions, vector3df(0, 0, 50), L"hi", video::SColor(0xFF00FF00)));
    scene->getRootSceneNode()->addChild(label);
    for (const vector3df& at : {vector3df(0, 0, 50), vector3df(10, -5, 40)}) {
        label->setPosition(at);
        // The label is projected from its absolute position, so the move has to be carried over
        // first.
        label->refreshAbsolutePosition(false);
        driver->calls.clear();
        font->draws.clear();
        label->render(0);
        const core::vector2di s = collisions->worldPointToScreen(at, camera);
        EXPECT_EQ(driver->calls, (std::vector<std::string>{"begin2D", "end2D"}));
        ASSERT_EQ(font->draws.size(), 1u);
        const RecordingFont::Draw& draw = font->draws[0];
        EXPECT_EQ(draw.text, L"hi");
        // The rectangle is one pixel in size, and the two centring flags put the middle of the
        // text on it. A point projected to (320, 240) gives the corners (320, 240) and (321, 241).
        EXPECT_EQ(draw.position, core::recti(s.X, s.Y, s.X + 1, s.Y + 1));
        EXPECT_EQ(draw.color, 0xFF00FF00u);
        EXPECT_TRUE(draw.hcenter && draw.vcenter);
        EXPECT_FALSE(draw.clipped);
    }
    // The list is cleared in each pass, so its first entry belongs to the second position.
    EXPECT_EQ(font->draws[0].position.UpperLeftCorner, collisions->worldPointToScreen(vector3df(10, -5, 40), camera));

    // Held past its scene, the node keeps its collision manager and draws nothing.
    camera = nullptr;
    // The raw collisions pointer is not used by the test from here on, since its scene is being
    // released.
    scene = nullptr;
    font->draws.clear();
    label->render(0);
    EXPECT_TRUE(font->draws.empty());
}

// Calls the optional operations through the interface and checks that they change nothing: the
// setters are accepted, but no state, callback or log entry results.
TEST(TimelineController, OptionalOperationsKeepNeutralDefaults)
{
    test::EventLog log;
    boost::intrusive_ptr<test::FakeTimelineController> controller(new test::FakeTimelineController(&log));
    scene::ITimelineController& timeline = *controller;
    EXPECT_EQ(timeline.getStart(), 0.0f);
    EXPECT_EQ(timeline.getEnd(), 0.0f);
    EXPECT_FALSE(controller->hasEndCallback());
    EXPECT_FALSE(timeline.isLooping());
    timeline.setSpeed(3.0f);
    // The speed of 3 set above is ignored.
    EXPECT_EQ(timeline.getSpeed(), 1.0f);
    // Even a huge step does not count as passing the end, although start and end are both 0.
    EXPECT_FALSE(timeline.willPassEnd(1e9f));
    timeline.setClipTable(nullptr);
    timeline.setEventsManager(nullptr);
    timeline.setEventCallback([](scene::ITimelineController*, void*) {}, &log);
    timeline.setCurrentTime(125.5f);
    EXPECT_EQ(timeline.getCurrentTime(), 125.5f);
    timeline.update(40.0f);
    // The time changes only when it is set: an update by 40 does not move it to 165.5.
    EXPECT_EQ(timeline.getCurrentTime(), 125.5f);
    EXPECT_TRUE(log.empty());
}

// Follows the blocks through two retirements. Ids keep counting up while the memory behind them is
// recycled, and a block outlives the first retirement after its allocation but not the second.
TEST(TrackHandlersCookie, BlocksByIdAndGenerations)
{
    collada::CAnimationTrackHandlersCookie cookie;
    // The block size is set before the first allocation. Ids that were never handed out yield
    // null, up to the largest value.
    cookie.setBlockSize(16);
    for (std::uint32_t id : {0u, 1u, 2u, 0xFFFFFFFFu})
        EXPECT_EQ(cookie.getBlock(id), nullptr) << id;

    std::uint8_t* blocks[3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        // A value that is never a valid result here, so the check below proves that allocateBlock
        // wrote the id.
        std::uint32_t id = 99;
        blocks[i] = cookie.allocateBlock(id);
        ASSERT_NE(blocks[i], nullptr);
        EXPECT_EQ(id, i);
        // The whole block is the user's.
        std::fill(blocks[i], blocks[i] + 16, std::uint8_t(i));
    }
    // The addresses survive both the later allocations and the filling of all 16 bytes of the
    // neighbouring blocks.
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(cookie.getBlock(i), blocks[i]);
    EXPECT_EQ(cookie.getBlock(3), nullptr);

    // The first retirement starts a generation at the next id and frees nothing;
    // the second retires ids 0 to 2, whose blocks are handed out again first.
    cookie.retireGeneration();
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(cookie.getBlock(i), blocks[i]);
    std::uint32_t id = 0;
    std::uint8_t* fourth = cookie.allocateBlock(id);
    EXPECT_EQ(id, 3u);
    // Ids 0 to 2 are still alive, so the new block must not share memory with them.
    EXPECT_TRUE(std::set<std::uint8_t*>(blocks, blocks + 3).count(fourth) == 0);
    cookie.retireGeneration();
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(cookie.getBlock(i), nullptr) << i;
    // Id 3 was allocated after the first retirement, so this one is the first it goes through and
    // it stays valid.
    EXPECT_EQ(cookie.getBlock(3), fourth);
    // A set, because the order in which the freed blocks come back is not part of the check.
    std::set<std::uint8_t*> reused;
    for (std::uint32_t i = 0; i < 3; ++i) {
        std::uint8_t* block = cookie.allocateBlock(id);
        reused.insert(block);
        // The ids go on with 4, 5 and 6 and are not reused, so a stale id cannot reach a block
        // that now has a new user.
        EXPECT_EQ(id, 4u + i);
        EXPECT_EQ(cookie.getBlock(id), block);
    }
    EXPECT_EQ(reused, std::set<std::uint8_t*>(blocks, blocks + 3));
    EXPECT_EQ(cookie.getBlock(7), nullptr);
}
