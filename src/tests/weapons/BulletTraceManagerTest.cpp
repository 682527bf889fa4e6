// The bullet-tracer node on the engine's draw-recording driver: its records,
// their advance per pass, its registration and its one draw.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DrawRecordingDriver.h"
#include "RecordingRegisterer.h"
#include "graphics/ColouredQuadStreams.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "weapons/BulletTraceManager.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/CVertexStreams.h"

namespace bullettracetest {

using zanith::core::vector3df;

// Maps the node's first stream for reading and copies the vertices out before the unmap, since the
// mapped pointer must not be used after it. A failed map gives an empty vector, so callers assert
// the size before they index.
std::vector<ColouredQuadVertex> Vertices(const BulletTraceManager& traces, std::uint32_t count)
{
    zanith::video::IBuffer& buffer = *traces.GetStreams()->streams[0].buffer;
    const auto* v =
        static_cast<const ColouredQuadVertex*>(buffer.map(zanith::video::EBU_READ, 0, count * sizeof(ColouredQuadVertex)));
    std::vector<ColouredQuadVertex> out;
    if (v)
        out.assign(v, v + count);
    buffer.unmap();
    return out;
}

// Builds an engine vector from the raw float triple, so that tests can compare and subtract
// positions.
vector3df Position(const ColouredQuadVertex& v)
{
    return vector3df(v.position[0], v.position[1], v.position[2]);
}

// Each test gets its own scene with the tracer node and a muzzle node as siblings under the root.
// The muzzle starts at the origin, so in tests that leave it there a shot's end Z is also its
// distance.
class BulletTraces : public ::testing::Test
{
protected:
    BulletTraces()
    {
        traces = new BulletTraceManager(scene.get());
        scene->getRootSceneNode()->addChild(traces);
        muzzle = new zanith::scene::CEmptySceneNode(-1);
        scene->getRootSceneNode()->addChild(muzzle);
    }
    ~BulletTraces() override
    {
        // The records go first, then both nodes leave the scene graph; the fixture's pointers
        // still hold the nodes until the members are destroyed.
        traces->Clear();
        traces->remove();
        muzzle->remove();
    }

    // The muzzle node at p, its absolute position brought up to date.
    void MoveMuzzle(const vector3df& p)
    {
        // The position set here is relative to the parent; the absolute one, which the drawn
        // streak is checked against, needs the explicit update because no test animates the whole
        // scene.
        muzzle->setPosition(p);
        muzzle->updateAbsolutePosition();
    }

    // Declared first, so it is built before the driver and scene and destroyed after them, and
    // covers their log output too.
    gametest::LogFilterScope quiet{false};
    boost::intrusive_ptr<videotest::DrawRecordingDriver> driver = videotest::makeDrawRecordingDriver();
    // Needs the driver, so it must stay declared below it.
    boost::intrusive_ptr<CustomSceneManager> scene{new CustomSceneManager(driver.get(), nullptr)};
    boost::intrusive_ptr<BulletTraceManager> traces;
    zanith::scene::ISceneNode::Ptr muzzle;
};

TEST_F(BulletTraces, IsAGameNodeWithOnePreparedBufferOfNinetySixVertices)
{
    EXPECT_STREQ(traces->getName(), "BulletTraceManager");
    const SceneObject::UserData* data = SceneObject::UserData::Of(traces.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_flags & 0x40u, 0x40u);
    const zanith::core::aabbox3df& box = traces->getBoundingBox(0);
    EXPECT_EQ(box.MinEdge, vector3df(0, 0, 0));
    EXPECT_EQ(box.MaxEdge, vector3df(0, 0, 0));

    ASSERT_NE(traces->GetStreams(), nullptr);
    // Room for 32 tracers of three vertices each, the same limit of 32 that the dropping test
    // reaches.
    EXPECT_EQ(traces->GetStreams()->vertexCount, 96u);
    const std::vector<ColouredQuadVertex> v = Vertices(*traces, 96);
    ASSERT_EQ(v.size(), 96u);
    // One triangle's texture corners in the order in which a tracer's vertices are written: head,
    // side point, tail.
    const float uv[3][2] = {{0, 0}, {1, 0}, {0.5f, 1}};
    for (std::uint32_t i = 0; i < 96; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Position(v[i]), vector3df(0, 0, 0));
        EXPECT_EQ(v[i].uv[0], uv[i % 3][0]);
        EXPECT_EQ(v[i].uv[1], uv[i % 3][1]);
        for (std::uint8_t c : v[i].colour)
            EXPECT_EQ(c, 0xFF);
    }
}

TEST_F(BulletTraces, ShortShotsAreLengthenedAndLongOnesLiveUntilTheirHeadArrives)
{
    const struct
    {
        // Each pass moves the head 400 units, so the step is 400 over the streak's full length. At
        // 6000 units the head starts at 0.1 and has 5400 units left: 5400 / 400 = 13.5, hence 14
        // passes.
        float distance;
        float endZ;
        float step;
        float length;
        std::int32_t passes;
    } cases[] = {
        // 100 units, 600 at least: the streak runs past the hit point.
        {100, 600, 400.0f / 600.0f, 1.0f, 2},
        // 6000 units: a tenth visible, about fourteen passes.
        {6000, 6000, 400.0f / 6000.0f, 0.1f, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        traces->Clear();
        gametest::ScriptedDraws draws({0});
        traces->AddTrace(muzzle.get(), {0, 0, c.distance}, 20, 600);
        ASSERT_EQ(traces->GetTraceCount(), 1);
        const BulletTraceManager::Trace& t = traces->GetTrace(0);
        EXPECT_FLOAT_EQ(t.end.Z, c.endZ);
        EXPECT_FLOAT_EQ(t.step, c.step);
        EXPECT_FLOAT_EQ(t.length, c.length);
        std::int32_t passes = 0;
        // The cap of 100 ends the loop even if a tracer never dies; the pass count below then
        // fails.
        while (traces->GetTraceCount() > 0 && passes < 100) {
            traces->onAnimate(16);
            ++passes;
        }
        EXPECT_EQ(passes, c.passes);
    }
}

TEST_F(BulletTraces, TheThirtyThirdTracerAndShotsWithoutLengthAreDropped)
{
    gametest::ScriptedDraws draws; // every draw 0
    // Neither a shot that ends at its source nor one without a source node takes up a record.
    traces->AddTrace(muzzle.get(), {0, 0, 0}, 20, 600);
    traces->AddTrace(nullptr, {0, 0, 1000}, 20, 600);
    EXPECT_EQ(traces->GetTraceCount(), 0);
    for (std::int32_t i = 0; i < 33; ++i)
        traces->AddTrace(muzzle.get(), {0, 0, 1000.0f + static_cast<float>(i)}, 20, 0);
    // Ends run from 1000 to 1032, so a last record at 1031 shows that the newcomer was refused and
    // no older tracer overwritten.
    ASSERT_EQ(traces->GetTraceCount(), 32);
    EXPECT_EQ(traces->GetTrace(31).end.Z, 1031.0f);
    // No minimum: no visible length, the head starts where it is drawn from.
    EXPECT_EQ(traces->GetTrace(0).length, 0.0f);
}

TEST_F(BulletTraces, DeadRecordsAreReplacedByTheLast)
{
    // The short shot lives two passes, the others longer.
    gametest::ScriptedDraws draws({0, 0, 0});
    traces->AddTrace(muzzle.get(), {0, 0, 100}, 20, 600);
    traces->AddTrace(muzzle.get(), {0, 0, 4000}, 20, 600);
    traces->AddTrace(muzzle.get(), {0, 0, 8000}, 20, 600);
    // A time of 0 still advances the records: movement goes by passes, not by milliseconds.
    traces->onAnimate(0);
    EXPECT_EQ(traces->GetTraceCount(), 3);
    traces->onAnimate(0);
    ASSERT_EQ(traces->GetTraceCount(), 2);
    // The 8000 shot, last in the list, has moved into the dead record's place, so order is not
    // kept and an index does not identify a tracer across passes.
    EXPECT_EQ(traces->GetTrace(0).end.Z, 8000.0f);
    EXPECT_EQ(traces->GetTrace(1).end.Z, 4000.0f);
}

TEST_F(BulletTraces, RegistersForTheTransparentPassOnlyWithALiveTracer)
{
    zanith::test::RecordingRegisterer registerer;
    scene->setNodeRegisterer(&registerer);
    // The call returns true with or without a tracer; only the registerer's list tells the two
    // apart.
    EXPECT_TRUE(traces->onRegisterSceneNode(3));
    EXPECT_TRUE(registerer.calls.empty());
    gametest::ScriptedDraws draws({0});
    traces->AddTrace(muzzle.get(), {0, 0, 1000}, 20, 600);
    EXPECT_TRUE(traces->onRegisterSceneNode(3));
    // Detached before the assertion, which may leave the test early: the registerer is a local and
    // the scene outlives it.
    scene->setNodeRegisterer(nullptr);
    ASSERT_EQ(registerer.calls.size(), 1u);
    EXPECT_EQ(registerer.calls[0].node, traces.get());
    EXPECT_EQ(registerer.calls[0].pass, 9u);
}

// The draw follows the moving muzzle, writes head, side point and tail of
// each tracer, and draws them all in one call.
TEST_F(BulletTraces, OneDrawFollowsTheSourceNode)
{
    ASSERT_NE(traces->GetMaterial(), nullptr);
    ASSERT_TRUE(driver->beginScene(0));
    // With no tracer alive, render must issue no draw at all, not an empty one.
    traces->render(0);
    EXPECT_TRUE(driver->draws.empty());

    gametest::ScriptedDraws draws({0, 0});
    traces->AddTrace(muzzle.get(), {0, 0, 6000}, 20, 600);
    traces->AddTrace(muzzle.get(), {0, 0, -6000}, 10, 600);
    // Moved after both shots were added, so the new start can only come from the node's position
    // at render time.
    MoveMuzzle({100, 0, 0});
    traces->render(0);

    ASSERT_EQ(driver->draws.size(), 1u);
    const auto& draw = driver->draws[0];
    EXPECT_EQ(draw.streams, traces->GetStreams());
    EXPECT_EQ(draw.material, traces->GetMaterial());
    // An identity world matrix: the vertices are already in world coordinates.
    EXPECT_EQ(draw.world, zanith::core::CMatrix4());
    EXPECT_EQ(draw.primitives.PrimitiveType, zanith::video::EPT_TRIANGLES);
    EXPECT_EQ(draw.primitives.IndexType, zanith::video::EIT_NONE);
    // Two tracers of three vertices; without an index buffer the count is of vertices.
    EXPECT_EQ(draw.primitives.IndexCount, 6u);

    const BulletTraceManager::Trace& t = traces->GetTrace(0);
    EXPECT_EQ(t.start, vector3df(100, 0, 0));
    // The end shifts by the same 100 units as the start, so the streak keeps its direction and
    // length.
    EXPECT_EQ(t.end, vector3df(100, 0, 6000));
    const std::vector<ColouredQuadVertex> v = Vertices(*traces, 6);
    ASSERT_EQ(v.size(), 6u);
    // Head at progress 0.1 of 6000, tail 600 behind it; the side point lies
    // 20 units across the streak, square to it and to the eye.
    EXPECT_FLOAT_EQ(v[0].position[2], 600.0f);
    EXPECT_FLOAT_EQ(v[2].position[2], 0.0f);
    const vector3df side = Position(v[1]) - Position(v[0]);
    EXPECT_NEAR(side.getLength(), 20.0f, 1e-3f);
    EXPECT_NEAR(side.Z, 0.0f, 1e-3f);
    // Vertex 3 is the second tracer's head, 600 units along its own direction, -Z.
    EXPECT_FLOAT_EQ(v[3].position[2], -600.0f);
}

} // namespace bullettracetest
