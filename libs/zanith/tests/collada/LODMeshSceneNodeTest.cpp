/*
 * Tests a scene node that holds several meshes per level of detail and shows one level at a time.
 * A scripted selector decides the level and scripted meshes record the calls they receive, so each
 * step can be checked without real geometry. The tests follow the node through a frame: onAnimate
 * picks the level, onRegisterSceneNode hands out render data packed from level, mesh and buffer,
 * and render unpacks it to draw. Selection depends on the global tick count, which the tests
 * advance by hand. Bounding boxes, append limits and cloning are covered at the end.
 */
#include "DatabaseMeshFixtures.h"
#include "SceneTestNodes.h"

#include "zanith/collada/CLODMeshSceneNode.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/ILODSelector.h"
#include "zanith/video/material/CMaterialRenderer.h"

#include <deque>

namespace {

using namespace zanith;
using meshtest::DatabaseMeshFixture;
using meshtest::ScriptedMesh;

// A selector whose answers are scripted; without one it keeps the level.
class ScriptedSelector : public scene::ILODSelector
{
public:
    // The level count is fixed here, and the node under test takes its own number of levels from
    // it.
    explicit ScriptedSelector(std::uint32_t levels) : levels(levels) {}
    std::uint32_t selectLevel(const boost::intrusive_ptr<scene::ICameraSceneNode>& camera, const core::aabbox3df& box,
                              std::uint32_t currentLevel, float maxDistance) override
    {
        ++calls;
        lastCamera = camera.get();
        lastBox = box;
        lastCurrent = currentLevel;
        lastLimit = maxDistance;
        // With no answer queued the current level is returned, so a test has to script only the
        // changes. Answers are used up in order, one per call, and may lie outside the level range
        // to test the node's clamping.
        if (answers.empty())
            return currentLevel;
        const std::uint32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::uint32_t getLevelCount() const override { return levels; }
    std::uint32_t getType() const override { return 99; }
    bool writeData(io::IWriteFile*) const override { return false; }
    bool writeRecord(io::IWriteFile*) const override { return false; }
    bool readRecord(io::IReadFile*) override { return false; }

    std::uint32_t levels;
    std::deque<std::uint32_t> answers;
    int calls = 0;
    scene::ICameraSceneNode* lastCamera = nullptr;
    core::aabbox3df lastBox;
    std::uint32_t lastCurrent = 0;
    float lastLimit = 0;
};

// Keeps the parent and node of each notification in order, so a test can check both who was
// reported and how often.
struct RecordingObserver : scene::ISceneNodeObserver
{
    void onNodeNotification(scene::ISceneNode* parent, scene::ISceneNode* node) override
    {
        calls.emplace_back(parent, node);
    }
    std::vector<std::pair<scene::ISceneNode*, scene::ISceneNode*>> calls;
};

struct LODMeshSceneNodeTest : DatabaseMeshFixture
{
    LODMeshSceneNodeTest()
    {
        // Starts each test from a known tick. The node selects at most once per tick, so a test
        // that wants another selection must change this value first.
        os::Timer::TickCount = 100;
        scene->addNodeObserver(&observer);
    }
    // The observer is a member of this class and is destroyed before the base fixture's scene, so
    // it has to be unregistered here or the scene would keep a dangling pointer.
    ~LODMeshSceneNodeTest() override { scene->removeNodeObserver(&observer); }

    // Adds a node with the given number of empty levels under the scene root. The selector is kept
    // in the fixture so that the test can script it; a second call would replace it there.
    boost::intrusive_ptr<collada::CLODMeshSceneNode> addLOD(std::uint32_t levels)
    {
        selector = new ScriptedSelector(levels);
        boost::intrusive_ptr<collada::CLODMeshSceneNode> node(new collada::CLODMeshSceneNode(
            selector, res::SRecord(), 0, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1)));
        scene->getRootSceneNode()->addChild(node);
        return node;
    }
    void useCamera()
    {
        // Placed 10 units back on Z and looking at the origin. Making it active is what lets the
        // node consult its selector.
        camera = new scene::CCameraSceneNode(-1, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0), false);
        scene->setActiveCamera(camera);
    }

    boost::intrusive_ptr<ScriptedSelector> selector;
    boost::intrusive_ptr<scene::ICameraSceneNode> camera;
    RecordingObserver observer;
};

TEST_F(LODMeshSceneNodeTest, SelectsOncePerTickAndAnimatesTheLevelsMeshes)
{
    auto node = addLOD(3);
    ASSERT_EQ(node->getLevelCount(), 3u);
    auto near = makeScriptedMesh(1, "near");
    auto farA = makeScriptedMesh(1, "farA");
    auto farB = makeScriptedMesh(1, "farB");
    // Level 1 is left empty and level 2 gets two meshes, so the test can tell a level index from a
    // mesh index.
    ASSERT_TRUE(node->appendMesh(0, near));
    ASSERT_TRUE(node->appendMesh(2, farA));
    ASSERT_TRUE(node->appendMesh(2, farB));
    test::EventLog events;
    node->addAnimator(new test::RecordingAnimator("a", &events));

    // Without a camera the level stays, the selector is not asked; the
    // observers still hear of the selection.
    node->onAnimate(5);
    // The tick counts as used for selection even though the selector was not called: the observer
    // was told once.
    EXPECT_EQ(selector->calls, 0);
    EXPECT_EQ(node->getCurrentLevel(), 0u);
    EXPECT_EQ(near->calls.back(), "animate 5");
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].first, scene->getRootSceneNode());
    EXPECT_EQ(observer.calls[0].second, node.get());

    useCamera();
    selector->answers = {2};
    os::Timer::TickCount = 101;
    events.clear();
    node->onAnimate(7);
    node->onAnimate(8); // same tick: no second selection
    EXPECT_EQ(selector->calls, 1);
    EXPECT_EQ(selector->lastCamera, camera.get());
    // The selector is given the level in force before its answer applies, here 0, with -1 as the
    // distance limit.
    EXPECT_EQ(selector->lastCurrent, 0u);
    EXPECT_FLOAT_EQ(selector->lastLimit, -1.0f);
    EXPECT_EQ(node->getCurrentLevel(), 2u);
    EXPECT_TRUE(node->hasLevelChanged());
    // Two steps in tick 101 add one notification to the one from tick 100.
    EXPECT_EQ(observer.calls.size(), 2u);
    // The node's animators run once per step, not once per mesh.
    EXPECT_EQ(std::count(events.begin(), events.end(), "animate a 7"), 1);
    // Both meshes of the level animate on each step, including the second step in the same tick,
    // which skips just the selection.
    EXPECT_EQ(farA->calls, (std::vector<std::string>{"animate 7", "animate 8"}));
    EXPECT_EQ(farB->calls, (std::vector<std::string>{"animate 7", "animate 8"}));
    // The current mesh is the one appended last to the level, and the node's UID follows it.
    EXPECT_EQ(node->getCurrentMesh(), farB.get());
    EXPECT_STREQ(node->getUID(), "farB");

    // An answer past the levels is held at the last one.
    selector->answers = {9};
    os::Timer::TickCount = 102;
    node->onAnimate(9);
    // With three levels the answer 9 becomes 2. That is already the current level, so no change is
    // reported.
    EXPECT_EQ(node->getCurrentLevel(), 2u);
    EXPECT_FALSE(node->hasLevelChanged());
    node->removeAnimators(); // while the log is alive
}

TEST_F(LODMeshSceneNodeTest, RegistersTheCurrentLevelWithPackedRenderDataAndPasses)
{
    auto node = addLOD(2);
    auto first = makeScriptedMesh(3, "first");
    auto second = makeScriptedMesh(3, "second");
    // One answer per buffer: 4 registers the buffer, 5 leads to a box query, and 8 registers
    // nothing in this pass.
    second->registerAnswers = {4, 5, 8};
    // A blending technique registers in pass 9.
    video::detail::renderpass::SRenderState blending;
    // Only buffer 1 of the first mesh gets the blending material, so its pass must differ from its
    // neighbours'.
    blending.set(video::detail::renderpass::SRenderState::BlendEnable, 1);
    auto blended = materialtest::buildRenderer(driver.get(), "blended", {}, {{"main", {{nullptr, {}, false, blending}}}});
    first->materials[1] = video::CMaterial::allocate(blended, "b", 0);
    node->appendMesh(0, first);
    node->appendMesh(0, second);
    auto other = makeScriptedMesh(1, "other");
    node->appendMesh(1, other);

    node->onRegisterSceneNode(7);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    for (const auto& r : registerer.registrations) {
        EXPECT_EQ(r.context, 7u);
        EXPECT_EQ(r.layer, scene::INodeRegisterer::NodeRenderingLayer);
        got.emplace_back(r.renderData, r.pass);
    }
    // The low part is the buffer index plus one and the mesh index starts at bit 16. Thus 0x00002
    // is mesh 0, buffer 1, the blended one, and 0x10001 is mesh 1, buffer 0. The level, 0 here,
    // sits from bit 24.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted = {
        {0x00001, 4}, {0x00002, 9}, {0x00003, 4}, {0x10001, 4}};
    EXPECT_EQ(got, wanted);
    // Answer 5 asks the mesh for its box instead.
    EXPECT_EQ(second->boxQueries, 1);
    // Each mesh of the level registers itself before its buffers are prepared;
    // the other level's meshes do not.
    EXPECT_EQ(second->calls[0], "register 7");
    EXPECT_EQ(second->calls[1], "prepare 0 0");
    EXPECT_EQ(first->calls[0], "register 7");
    EXPECT_TRUE(other->calls.empty());

    // With the second-pass flag each registration is repeated in pass 8.
    registerer.registrations.clear();
    node->setMeshNodeFlag(true);
    node->onRegisterSceneNode(7);
    // The four registrations from before, each followed directly by its repeat with the same
    // render data.
    ASSERT_EQ(registerer.registrations.size(), 8u);
    EXPECT_EQ(registerer.registrations[1].pass, 8u);
    EXPECT_EQ(registerer.registrations[1].renderData, 0x00001u);
    node->setMeshNodeFlag(false);

    // The renderable form registers every buffer of every level, unprepared.
    registerer.registrations.clear();
    second->calls.clear();
    node->registerAllLevels(3);
    // Three buffers each from the two meshes of level 0 and one from level 1. The scripted answers
    // are not consulted, so buffers skipped above are included.
    EXPECT_EQ(registerer.registrations.size(), 7u);
    // Level 1, mesh 0, buffer 0: 1 shifted left by 24, plus the buffer index plus one.
    EXPECT_EQ(registerer.registrations.back().renderData, 0x01000001u);
    EXPECT_TRUE(second->calls.empty());
}

TEST_F(LODMeshSceneNodeTest, DrawsTheMeshTheRenderDataNames)
{
    auto node = addLOD(2);
    auto a = makeScriptedMesh(2, "a");
    auto b = makeScriptedMesh(2, "b");
    b->drawAnswers = {16, 4};
    node->appendMesh(0, a);
    node->appendMesh(1, b);

    // The current level is still 0, yet level 1 is drawn: the render data alone decides which mesh
    // is used.
    node->render(collada::CLODMeshSceneNode::packRenderData(1, 0, 1));
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->draws[0].streams, b->buffers[1]->VertexStreams.get());
    EXPECT_EQ(b->calls, (std::vector<std::string>{"transform", "prepare 1 1", "drawn 1"}));
    EXPECT_TRUE(a->calls.empty());
    // For valid render data the answer here is the vertex count of the named buffer; below, -1
    // marks data that names no mesh.
    EXPECT_EQ(node->queryPartValue(collada::CLODMeshSceneNode::packRenderData(1, 0, 1)),
              static_cast<std::int32_t>(b->buffers[1]->VertexStreams->vertexCount));

    // Render data naming no mesh draws nothing.
    for (std::uint32_t data : {collada::CLODMeshSceneNode::packRenderData(0, 5, 0),
                               collada::CLODMeshSceneNode::packRenderData(7, 0, 0)}) {
        // One value has a mesh index past the end of its level, the other a level past the end of
        // the node. Both must be refused without touching a mesh.
        node->render(data);
        EXPECT_EQ(node->queryPartValue(data), -1);
    }
    EXPECT_EQ(driver->draws.size(), 1u);
}

TEST_F(LODMeshSceneNodeTest, BoxesFollowTheCurrentLevel)
{
    auto node = addLOD(2);
    auto a = makeScriptedMesh(1, "a");
    a->box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
    auto b = makeScriptedMesh(1, "b");
    b->box = core::aabbox3df(0, 0, 0, 5, 2, 2);
    auto c = makeScriptedMesh(1, "c");
    c->box = core::aabbox3df(-3, -3, -3, 0, 0, 0);
    node->appendMesh(0, a);
    node->appendMesh(0, b);
    node->appendMesh(1, c);
    node->setPosition(core::vector3df(10, 0, 0));
    // The world box uses the absolute transform, which setPosition alone has not brought up to
    // date.
    node->updateAbsolutePosition();
    node->setFlagBits(scene::ESNF_BOX_DIRTY);

    // The union of both meshes of level 0: x from -1 to 5, y and z from -1 to 2. Moving the node
    // by 10 on X makes it 9 to 15.
    EXPECT_EQ(node->getBoundingBox(0), core::aabbox3df(-1, -1, -1, 5, 2, 2));
    EXPECT_EQ(node->getTransformedBoundingBox(0), core::aabbox3df(9, -1, -1, 15, 2, 2));

    useCamera();
    selector->answers = {1};
    // Any tick other than the last one used would do; without a new one, onAnimate could skip the
    // selection and the level would stay 0.
    os::Timer::TickCount = 200;
    node->onAnimate(0);
    // The level change alone makes the world box follow the new level.
    EXPECT_EQ(node->getTransformedBoundingBox(0), core::aabbox3df(7, -3, -3, 10, 0, 0));
    // Only the mesh of level 1 counts now. Its box from -3 to 0, moved by 10, gives the world
    // range 7 to 10 on X.
    EXPECT_EQ(node->getBoundingBox(0), core::aabbox3df(-3, -3, -3, 0, 0, 0));
    // Asking for the boxes has used up the change mark that the selection set, so the boxes are
    // not rebuilt for it again.
    EXPECT_FALSE(node->hasLevelChanged());

    // So does a mesh appended to the current level.
    auto d = makeScriptedMesh(1, "d");
    d->box = core::aabbox3df(0, 0, 0, 1, 4, 1);
    node->appendMesh(1, d);
    // The new mesh extends the level's box to (1, 4, 1), so the world maximum moves from (10, 0,
    // 0) to (11, 4, 1) while the minimum stays.
    EXPECT_EQ(node->getTransformedBoundingBox(0), core::aabbox3df(7, -3, -3, 11, 4, 1));
}

TEST_F(LODMeshSceneNodeTest, RefusesAppendsThePackingCannotTellApartAndClonesEmpty)
{
    auto node = addLOD(2);
    // Levels run from 0 to 1 here, so index 2 is refused; appending does not create levels.
    EXPECT_FALSE(node->appendMesh(2, makeScriptedMesh(1)));
    // One mesh is appended over and over, since duplicates are accepted. The refusal after the
    // loop therefore comes from the count and not from the repetition.
    auto mesh = makeScriptedMesh(1);
    for (std::uint32_t k = 0; k < collada::CLODMeshSceneNode::MaxMeshesPerLevel; ++k)
        ASSERT_TRUE(node->appendMesh(0, mesh));
    EXPECT_FALSE(node->appendMesh(0, mesh));

    auto copy = boost::dynamic_pointer_cast<collada::CLODMeshSceneNode>(node->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getType(), collada::ESNT_DAE_LOD_MESH);
    EXPECT_EQ(copy->getType(), scene::makeTypeCode('d', 'a', 'e', 'l'));
    // The clone shares the selector, and so has the same number of levels, but takes none of the
    // meshes.
    EXPECT_EQ(copy->getSelector(), node->getSelector());
    EXPECT_EQ(copy->getLevelCount(), 2u);
    EXPECT_TRUE(copy->getLevel(0).empty());
    EXPECT_STREQ(copy->getUID(), "");
    scene->getRootSceneNode()->addChild(copy);
    copy->onRegisterSceneNode(0);
    // This value names level 0, mesh 0, buffer 0. The clone has no mesh there, so registering and
    // rendering must cope with empty levels and draw nothing.
    copy->render(0x1);
    EXPECT_TRUE(driver->draws.empty());
}

} // namespace
