// Making materials current in the driver, batching of small draws through the
// batch handler of a shader, the driver's answer to global parameter lookups
// and its irradiance.

#include "MaterialBuilders.h"
#include "RecordingVideoDriver.h"

#include "zanith/irradiance/CIrradianceManager.h"
#include "zanith/scene/CAppendMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/IBatchBaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using materialtest::FakeShader;
using materialtest::param;

namespace {

// A batch handler with switches for its answers that counts its calls.
class RecordingBaker : public IBatchBaker
{
public:
    // Keeps copies of both arguments and writes no vertices, so the batches in these tests hold
    // byte counts but no real geometry. A false answer makes the driver draw directly instead.
    bool append(const SBatchAppendRequest& request, SBatchAppendDestination& destination, IVideoDriver*) override
    {
        ++appends;
        lastRequest = request;
        lastDestination = destination;
        return appendSucceeds;
    }
    // The returned material is the one the driver makes current in place of the one passed to
    // setMaterial. startBatching has to fill batchMaterial first.
    boost::intrusive_ptr<CMaterial> beginBatch(CMaterial*, std::uint8_t) override
    {
        ++begins;
        return batchMaterial;
    }
    void prepareAppend(const SBatchAppendRequest&, SBatchAppendDestination&) override { ++prepares; }
    void onBatchChanged(scene::CAppendMeshBuffer* batch) override
    {
        ++changes;
        lastBatch = batch;
    }
    // The driver asks this when another material arrives while a batch is open; false makes it
    // flush and begin a new batch.
    bool canBatch(CMaterial*, std::uint8_t) override
    {
        ++accepts;
        return accepting;
    }
    std::uint64_t getIgnoredParameterKinds() const override { return 0x22008u; }

    bool accepting = true;
    bool appendSucceeds = true;
    int appends = 0, begins = 0, prepares = 0, changes = 0, accepts = 0;
    SBatchAppendRequest lastRequest;
    SBatchAppendDestination lastDestination;
    scene::CAppendMeshBuffer* lastBatch = nullptr;
    boost::intrusive_ptr<CMaterial> batchMaterial;
};

// Hands out one and the same handler whatever shader asks, so a test can set its answers and read
// its counters from outside.
class BakerShaderManager : public CNullShaderManager
{
public:
    boost::intrusive_ptr<IBatchBaker> createBatchBaker(IShader*) override { return baker; }
    boost::intrusive_ptr<RecordingBaker> baker{new RecordingBaker};
};

// A concrete driver that records what reaches its material and draw slots.
class MaterialBindingDriver : public IVideoDriver
{
public:
    explicit MaterialBindingDriver(BakerShaderManager* shaders) : IVideoDriver(nullptr, shaders) {}
    // Releases the resources while this class is still whole. By the time the base destructor
    // runs, virtual calls no longer reach the overrides here.
    ~MaterialBindingDriver() override { releaseDriverResources(); }

    void setViewPortImpl(const core::recti&) override {}
    void clearBuffersImpl(std::uint32_t) override {}
    // Borrows the null driver's buffer class, so batches and immediate draws get a buffer object
    // without a graphics device.
    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& p) override
    {
        return new CNullDriver::CBuffer(this, p);
    }
    // Held in a field so that the irradiance test can change the type of a living driver.
    std::uint32_t getDriverTypeCode() const override { return typeCode; }
    void restoreStates() override { ++restores; }
    // Records the pass for a null material and 0 for any other, so an entry of 255 proves both
    // that the material was null and that the pass was 255.
    void onNoMaterialRequested(CMaterial* material, std::uint8_t pass) override
    {
        noMaterial.push_back(material ? 0 : pass);
    }
    void commitRequestedPass() override { ++commits; }

    // streams and material are kept as plain pointers, meant for comparing identity. The map is
    // held by reference count, because an immediate draw uses a temporary one that might otherwise
    // be gone when the test looks at it.
    struct SDraw
    {
        const CVertexStreams* streams;
        std::uint32_t count;
        std::uint16_t type;
        bool worldIdentity;
        CMaterial* material;
        boost::intrusive_ptr<CMaterialVertexAttributeMap> map;
    };

    using IVideoDriver::createBatchRing;
    using IVideoDriver::m_batchRing;
    using IVideoDriver::m_flags;

    std::uint32_t typeCode = 0;
    int restores = 0;
    int commits = 0;
    std::vector<std::uint8_t> noMaterial;
    std::vector<SDraw> draws;

protected:
    void setTransformImpl(E_TRANSFORMATION_STATE, const core::CMatrix4&, const core::aabbox3df&,
                          std::uint32_t) override
    {
    }
    // Reads World, material and map at the moment of the draw. A flush puts the caller's World
    // matrix back afterwards, so a later look would miss the identity it drew with.
    void drawPrimitivesImpl(CVertexStreams& streams, const CPrimitiveStream& ps, std::uint32_t) override
    {
        draws.push_back({&streams, ps.IndexCount, ps.PrimitiveType, getTransform(ETS_WORLD).isIdentity(),
                         m_requestedMaterial.get(), m_requestedAttributeMap});
    }
};

// Sets up one renderer with two techniques, three materials on its first technique, and a driver
// whose batch handler the tests can steer.
class DriverMaterialTest : public ::testing::Test
{
protected:
    // The order follows the dependencies: the driver needs the shader manager, the program needs
    // the driver, the renderer needs the program, and the materials and the map need the renderer.
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        shaders = new BakerShaderManager();
        driver = new MaterialBindingDriver(shaders);
        baker = shaders->baker;
        program = new FakeShader(shaders->getNextId(), driver.get(), {param("u", ESPT_CONSTANT, ESPVT_FLOAT4)}, 0);
        ASSERT_TRUE(shaders->addShader("program", program));
        // Blending is switched on for the pass of "main" alone, so a test can tell that states
        // were really copied from that pass and are not just defaults.
        detail::renderpass::SRenderState blended;
        blended.set(detail::renderpass::SRenderState::BlendEnable, 1);
        // Technique 0, "main", has a single pass; technique 1, "twoPass", runs the same program
        // twice. The two differ in when setMaterial has to commit.
        renderer = materialtest::buildRenderer(
            driver.get(), "r", {param("color", ESPT_CONSTANT, ESPVT_FLOAT4)},
            {{"main", {{program, {0}, true, blended}}}, {"twoPass", {{program, {0}}, {program, {0}}}}});
        ASSERT_TRUE(renderer);
        CMaterialRendererManager* manager = driver->getMaterialRendererManager();
        // Listing the renderer with the manager gives it an id and lets the driver use a shared
        // copy of its materials. A renderer left out behaves differently, as the test with the
        // unlisted material shows.
        renderer->setID(manager->insert("r", renderer, false));
        material = CMaterial::allocate(renderer, "m", 0);
        other = CMaterial::allocate(renderer, "other", 0);
        batchMaterial = CMaterial::allocate(renderer, "batch", 0);
        map = CMaterialVertexAttributeMap::allocate(renderer);
    }
    // The materials, the map and the handler are let go first and the driver last, so nothing
    // released here outlives the driver it was made for.
    void TearDown() override
    {
        material.reset();
        other.reset();
        batchMaterial.reset();
        map.reset();
        baker.reset();
        driver.reset();
    }

    // Batching on over a ring of small buffers (stride 12: 1200 vertex
    // bytes, 600 index bytes), with the handler's batch material set.
    void startBatching(std::uint32_t vertexBytes = 1200, std::uint32_t indexBytes = 600)
    {
        // With a stride of 12 and 16-bit indices the default sizes hold 1200 / 12 = 100 vertices
        // and 600 / 2 = 300 indices, which is 100 triangles.
        driver->createBatchRing(vertexBytes, indexBytes);
        // The stride is set by hand on each batch of the ring, since the fake handler does not lay
        // them out.
        for (auto& batch : driver->m_batchRing)
            batch->stride = 12;
        baker->batchMaterial = batchMaterial;
        // Batching has to be on, and the batch material in place, before setMaterial, because that
        // call is where the driver fetches the handler and begins a batch.
        driver->setFeatureEnabled(IVideoDriver::EVDF_BATCHING, true);
        driver->setMaterial(material, map);
    }

    // Describes a draw without an index buffer, starting at vertex 0. In spite of the name it
    // takes any primitive type, and the fallback tests also use it for lines.
    static CPrimitiveStream triangles(std::uint16_t type, std::uint32_t count, std::uint32_t vertices)
    {
        CPrimitiveStream ps;
        ps.PrimitiveType = type;
        ps.IndexCount = count;
        ps.VertexStart = 0;
        ps.VertexEnd = vertices;
        return ps;
    }

    BakerShaderManager* shaders = nullptr;
    boost::intrusive_ptr<MaterialBindingDriver> driver;
    boost::intrusive_ptr<RecordingBaker> baker;
    boost::intrusive_ptr<IShader> program;
    boost::intrusive_ptr<CMaterialRenderer> renderer;
    boost::intrusive_ptr<CMaterial> material;
    boost::intrusive_ptr<CMaterial> other;
    boost::intrusive_ptr<CMaterial> batchMaterial;
    boost::intrusive_ptr<CMaterialVertexAttributeMap> map;
    // Declares a position and binds no buffer here, which is enough as long as neither the handler
    // nor the draw hook reads vertices.
    boost::intrusive_ptr<CVertexStreams> streams{CVertexStreams::allocate(1u << EVA_POSITION)};
};

// Follows one driver through a chain of setMaterial calls, so the expected commit counts build on
// each other: 1 after the first, 2 for new values, 3 for another material, 5 after two calls with
// two passes.
TEST_F(DriverMaterialTest, SetMaterialCommitsOnlyWhatChanged)
{
    driver->setMaterial(material, map);
    EXPECT_EQ(driver->commits, 1);
    EXPECT_EQ(driver->getRequestedMaterial(), material);
    EXPECT_EQ(driver->getRequestedTechnique(), 0);
    EXPECT_EQ(driver->getRequestedAttributeMap(), map);
    EXPECT_EQ(driver->getAppliedMaterial(), material);
    EXPECT_EQ(driver->getAppliedPass(), 0);
    EXPECT_TRUE(driver->isMaterialRenderStateDirty());
    EXPECT_EQ(driver->getMaterialRenderStates(), renderer->getTechnique(0)->Passes[0].RenderStates);
    EXPECT_EQ(driver->getMaterialRenderStates().get(detail::renderpass::SRenderState::BlendEnable), 1u);
    // Bit 0 of both masks belongs to technique 0. Applying it clears the mark for changed values
    // and, with a single pass, the one for a stale hash.
    EXPECT_EQ(material->getChangedMask() & 1u, 0u);
    EXPECT_EQ(material->getStaleMask() & 1u, 0u) << "a stale single-pass technique gets its hash refreshed";
    EXPECT_TRUE(driver->getFlags() & IVideoDriver::EF_MATERIAL_APPLIED);

    // Nothing changed: no commit, no state copy.
    driver->clearMaterialRenderStateDirty();
    // The dirty mark was cleared just before, so a needless copy of the states would set it again
    // and be caught.
    driver->setMaterial(material, map);
    EXPECT_EQ(driver->commits, 1);
    EXPECT_FALSE(driver->isMaterialRenderStateDirty());

    // Changed pass states are copied in without a commit.
    detail::renderpass::SRenderState states = renderer->getTechnique(0)->Passes[0].RenderStates;
    states.set(detail::renderpass::SRenderState::BlendEnable, 0);
    // The two zeros are technique and pass. New states alone call for a copy, not a commit, so the
    // count stays at 1 while the dirty mark returns and BlendEnable reads 0.
    renderer->setRenderState(0, 0, states);
    driver->setMaterial(material, map);
    EXPECT_EQ(driver->commits, 1);
    EXPECT_TRUE(driver->isMaterialRenderStateDirty());
    EXPECT_EQ(driver->getMaterialRenderStates().get(detail::renderpass::SRenderState::BlendEnable), 0u);
    EXPECT_EQ(renderer->getTechnique(0)->Passes[0].FirstMark, 0);

    // Changed values and another material commit again.
    ASSERT_TRUE(material->setParameter(0, 0u, core::vector4df(1, 2, 3, 4)));
    // Still the same material, but its parameter has changed since the last commit, and that alone
    // is enough for another one.
    driver->setMaterial(material, map);
    EXPECT_EQ(driver->commits, 2);
    driver->setMaterial(other, map);
    EXPECT_EQ(driver->commits, 3);
    EXPECT_EQ(driver->getAppliedMaterial(), other);

    // A multi-pass technique commits every time.
    auto twoPass = CMaterial::allocate(renderer, "twoPass", 1);
    // Two calls with the same unchanged material take the count from 3 to 5. With a single pass
    // the second one would have been skipped.
    driver->setMaterial(twoPass, map);
    driver->setMaterial(twoPass, map);
    EXPECT_EQ(driver->commits, 5);
    // Mask 2 is bit 1, the bit of technique 1.
    EXPECT_EQ(twoPass->getStaleMask() & 2u, 2u) << "multi-pass techniques keep their hash stale";

    // States used behind the driver's back are restored once.
    driver->m_flags |= IVideoDriver::EF_RESTORE_STATES;
    // The first call restores and clears the flag, so the second finds nothing to do and the count
    // stays at 1.
    driver->setMaterial(twoPass, map);
    driver->setMaterial(twoPass, map);
    EXPECT_EQ(driver->restores, 1);
    EXPECT_FALSE(driver->getFlags() & IVideoDriver::EF_RESTORE_STATES);
}

// 255 stands for no pass and no technique. The map handed in along with the null material is
// dropped too.
TEST_F(DriverMaterialTest, NullMaterialDropsTheAppliedOneAndTheMap)
{
    driver->setMaterial(material, map);
    driver->setMaterial(nullptr, map);
    EXPECT_EQ(driver->noMaterial, std::vector<std::uint8_t>{255});
    EXPECT_FALSE(driver->getAppliedMaterial());
    EXPECT_EQ(driver->getAppliedPass(), 255);
    EXPECT_FALSE(driver->getRequestedMaterial());
    EXPECT_EQ(driver->getRequestedTechnique(), 255);
    EXPECT_FALSE(driver->getRequestedAttributeMap());
    EXPECT_FALSE(driver->getCurrentShader());
    // The fixture's own reference is the only one left, so the driver keeps no hidden hold on the
    // map.
    EXPECT_EQ(map->getReferenceCount(), 1u);

    // The same material again is a new application.
    driver->setMaterial(material, map);
    // Neither the material nor its values changed, yet it commits again, because the null material
    // in between had dropped the applied one.
    EXPECT_EQ(driver->commits, 2);
}

// The line has a vertex layout of its own, so the draw runs with another map made for the same
// renderer, and the map the caller set is back afterwards. The immediate resources must exist
// before the draw.
TEST_F(DriverMaterialTest, ImmediateDrawsUseATemporaryMapOfTheRequestedRenderer)
{
    driver->createImmediateResources();
    driver->setMaterial(material, map);
    driver->draw3DLine({0, 0, 0}, {1, 1, 1}, SColor(0xFFFFFFFFu), SColor(0xFF000000u));
    ASSERT_EQ(driver->draws.size(), 1u);
    ASSERT_TRUE(driver->draws[0].map);
    EXPECT_NE(driver->draws[0].map, map);
    EXPECT_EQ(driver->draws[0].map->getMaterialRenderer(), renderer);
    EXPECT_EQ(driver->getRequestedAttributeMap(), map);
}

TEST_F(DriverMaterialTest, BatchingAppendsSmallTriangleDrawsAndFlushesThemAsOne)
{
    // Three materials are in play from here on: the one passed to setMaterial, the renderer's
    // shared copy that append requests carry, and the handler's batch material, which is the
    // current one.
    startBatching();
    EXPECT_EQ(baker->begins, 1);
    EXPECT_EQ(driver->getBatchHandler(), baker.get());
    EXPECT_EQ(driver->getRequestedMaterial(), batchMaterial);
    EXPECT_EQ(driver->getRequestedTechnique(), 0);
    ASSERT_TRUE(driver->getSharedMaterial());
    EXPECT_EQ(driver->getSharedMaterial()->getMaterialRenderer(), renderer);
    EXPECT_NE(driver->getSharedMaterial(), material.get()) << "the renderer's shared copy";

    // Six indices over four vertices are two triangles. They go to the handler, and the concrete
    // driver sees no draw yet.
    driver->drawPrimitives(*streams, triangles(EPT_TRIANGLES, 6, 4));
    ASSERT_EQ(baker->appends, 1);
    EXPECT_EQ(baker->prepares, 1);
    EXPECT_TRUE(driver->draws.empty());
    EXPECT_EQ(baker->lastRequest.Material, driver->getSharedMaterial());
    EXPECT_EQ(baker->lastRequest.AttributeMap, map.get());
    EXPECT_EQ(baker->lastDestination.Material, batchMaterial.get());
    // First and end form half-open ranges: vertices 0 up to 4 and triangles 0 up to 2. The next
    // append starts at these ends.
    EXPECT_EQ(baker->lastDestination.FirstVertex, 0u);
    EXPECT_EQ(baker->lastDestination.EndVertex, 4u);
    EXPECT_EQ(baker->lastDestination.EndTriangle, 2u);

    // A strip of two quads takes four triangles after the first two.
    driver->drawPrimitives(*streams, triangles(EPT_QUAD_STRIP, 6, 6));
    // Six vertices of a quad strip are (6 - 2) / 2 = 2 quads, so four triangles. Vertices continue
    // from 4 to 10 and triangles from 2 to 6.
    EXPECT_EQ(baker->lastDestination.FirstVertex, 4u);
    EXPECT_EQ(baker->lastDestination.EndVertex, 10u);
    EXPECT_EQ(baker->lastDestination.FirstTriangle, 2u);
    EXPECT_EQ(baker->lastDestination.EndTriangle, 6u);
    scene::CAppendMeshBuffer* batch = driver->getCurrentBatch();
    // 10 vertices of 12 bytes make 120, and 6 triangles of three 2-byte indices make 36.
    EXPECT_EQ(batch->vertexBytesUsed, 120u);
    EXPECT_EQ(batch->indexBytesUsed, 36u);

    // The flush draws the batch under an identity World matrix, then moves on.
    core::CMatrix4 world;
    // Any matrix other than identity will do: the flush must set it aside for its own draw and
    // bring it back.
    world.setTranslation(core::vector3df(5, 0, 0));
    driver->setTransform(ETS_WORLD, world);
    EXPECT_TRUE(driver->flushBatchImpl());
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->draws[0].streams, batch->VertexStreams.get());
    // All 36 index bytes are drawn at once: 36 / 2 = 18 indices.
    EXPECT_EQ(driver->draws[0].count, 18u);
    EXPECT_TRUE(driver->draws[0].worldIdentity);
    EXPECT_EQ(driver->draws[0].material, batchMaterial.get());
    EXPECT_EQ(driver->getTransform(ETS_WORLD), world);
    // The drawn batch is emptied and the ring moves from 0 to 1. The pointer was fetched before
    // the flush because getCurrentBatch now returns the next one.
    EXPECT_EQ(batch->vertexBytesUsed, 0u);
    EXPECT_EQ(driver->getCurrentBatchIndex(), 1u);
    EXPECT_NE(driver->getCurrentBatch(), batch);

    // An empty batch draws nothing and keeps its place.
    EXPECT_TRUE(driver->flushBatchImpl());
    // Without pending bytes a flush still reports success, but it adds no draw and does not
    // advance the ring.
    EXPECT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->getCurrentBatchIndex(), 1u);
}

TEST_F(DriverMaterialTest, DrawsThatCannotBeBatchedFallBackToADirectDraw)
{
    struct Case
    {
        const char* what;
        CPrimitiveStream draw;
        bool batched;
    };
    CPrimitiveStream indexed32 = triangles(EPT_TRIANGLES, 3, 3);
    // Three vertices of plain triangles would be batched, so the 32-bit index type is the one
    // thing that can turn this draw away.
    indexed32.IndexBuffer = driver->createBuffer(IBuffer::SCreationParameters());
    indexed32.IndexType = EIT_32BIT;
    // 4000 / 12 leaves room for 333 vertices and 2000 / 2 for 1000 indices. A strip of 256
    // vertices needs 254 * 3 = 762 indices and fits, and so would 257 with 765, so it is the
    // vertex limit that refuses it. 1002 indices exceed the buffer even when it is empty.
    const Case cases[] = {
        {"line list", triangles(EPT_LINES, 4, 4), false},
        {"256 vertices", triangles(EPT_TRIANGLE_STRIP, 256, 256), true},
        {"257 vertices", triangles(EPT_TRIANGLE_STRIP, 257, 257), false},
        {"32-bit indices", indexed32, false},
        {"more triangles than the index buffer holds", triangles(EPT_TRIANGLES, 1002, 90), false},
    };
    startBatching(4000, 2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Draw whatever the previous case left in the batch, then clear the record, so each case
        // counts from zero.
        driver->flushBatchImpl();
        driver->draws.clear();
        baker->appends = 0;
        driver->setMaterial(material, map);
        // Leaves a small batch pending, so that the fallback has something to draw first.
        driver->drawPrimitives(*streams, triangles(EPT_TRIANGLES, 3, 3));
        ASSERT_EQ(baker->appends, 1);
        driver->drawPrimitives(*streams, c.draw);
        if (c.batched) {
            EXPECT_EQ(baker->appends, 2);
            EXPECT_TRUE(driver->draws.empty());
            continue;
        }
        // The pending batch is drawn first, then the draw itself under the
        // shared material.
        ASSERT_EQ(driver->draws.size(), 2u);
        EXPECT_EQ(driver->draws[0].material, batchMaterial.get());
        EXPECT_EQ(driver->draws[1].count, c.draw.IndexCount);
        EXPECT_EQ(driver->draws[1].material, driver->getSharedMaterial());
    }
}

// With this feature on, a draw that cannot be batched goes out alone and the open batch waits. One
// draw is recorded here where the test above sees two.
TEST_F(DriverMaterialTest, WithPendingBatchesSurvivingAnUnbatchedDrawKeepsTheBatchMaterial)
{
    startBatching();
    driver->setFeatureEnabled(IVideoDriver::EVDF_BATCH_SURVIVES, true);
    driver->drawPrimitives(*streams, triangles(EPT_TRIANGLES, 3, 3));
    driver->drawPrimitives(*streams, triangles(EPT_LINES, 2, 2));
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->draws[0].material, driver->getSharedMaterial());
    // The direct draw ran under the shared material, so the batch material has to be made current
    // again for later appends.
    EXPECT_EQ(driver->getRequestedMaterial(), batchMaterial);
    // The three pending vertices are still there: 3 * 12 = 36 bytes.
    EXPECT_EQ(driver->getCurrentBatch()->vertexBytesUsed, 36u);

    // A refused append also falls back.
    baker->appendSucceeds = false;
    // The refused triangle is drawn directly. The count grows by one and not two, so the pending
    // batch was again left alone.
    driver->drawPrimitives(*streams, triangles(EPT_TRIANGLES, 3, 3));
    EXPECT_EQ(driver->draws.size(), 2u);
}

TEST_F(DriverMaterialTest, AFullBatchIsFlushedBeforeTheNextAppend)
{
    // A 16-bit batch cannot index beyond 65535 vertices.
    startBatching(65600 * 12, 600);
    scene::CAppendMeshBuffer* full = driver->getCurrentBatch();
    // Pretends that 65500 vertices are in use. The 100 new ones would still fit by bytes, 65600 *
    // 12 exactly, and their 98 triangles need 588 index bytes on top of 6, below 600. Only the
    // range of the 16-bit indices forces the flush.
    full->vertexBytesUsed = 65500 * 12;
    full->indexBytesUsed = 6;
    // Setting up may already have reported a batch, so the check below counts from here.
    const int changesBefore = baker->changes;
    driver->drawPrimitives(*streams, triangles(EPT_TRIANGLE_STRIP, 100, 100));
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->draws[0].streams, full->VertexStreams.get());
    EXPECT_EQ(driver->getCurrentBatchIndex(), 1u);
    EXPECT_EQ(baker->appends, 1);
    // The draw that did not fit was appended to the next batch, from its first vertex.
    EXPECT_EQ(baker->lastDestination.FirstVertex, 0u);

    // A next batch laid out otherwise is handed to the handler.
    driver->getCurrentBatch()->declaredAttributes = {0, 3};
    // This flush leaves a batch with changed attributes for one without that change. It just
    // raises the flag; the handler hears of the new layout at the next setMaterial, which clears
    // the flag again.
    driver->flushBatchImpl();
    EXPECT_TRUE(driver->getFlags() & IVideoDriver::EF_BATCH_FORMAT_CHANGED);
    driver->setMaterial(material, map);
    EXPECT_EQ(baker->changes, changesBefore + 1);
    EXPECT_EQ(baker->lastBatch, driver->getCurrentBatch());
    EXPECT_FALSE(driver->getFlags() & IVideoDriver::EF_BATCH_FORMAT_CHANGED);
}

TEST_F(DriverMaterialTest, TheHandlerDecidesWhetherANewMaterialJoinsTheBatch)
{
    startBatching();
    // A pending triangle, so that a flush on a refused material shows up as a draw.
    driver->drawPrimitives(*streams, triangles(EPT_TRIANGLES, 3, 3));

    // Accepted: no flush, the batch material stays.
    driver->setMaterial(other, map);
    EXPECT_EQ(baker->accepts, 1);
    EXPECT_TRUE(driver->draws.empty());
    // Joining keeps the open batch, so beginBatch is not called a second time.
    EXPECT_EQ(baker->begins, 1);
    EXPECT_EQ(driver->getRequestedMaterial(), batchMaterial);
    EXPECT_EQ(driver->getSharedTechnique(), 0);

    // The same material again is not asked about.
    driver->setMaterial(other, map);
    EXPECT_EQ(baker->accepts, 1);

    // Refused: the batch is drawn and a new batch material taken.
    baker->accepting = false;
    // The refusal draws the pending triangle and begins a second batch.
    driver->setMaterial(material, map);
    EXPECT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(baker->begins, 2);

    // Batching off drops the handler.
    driver->setFeatureEnabled(IVideoDriver::EVDF_BATCHING, false);
    // The handler is checked after another setMaterial, since that is the call that picks or drops
    // it.
    driver->setMaterial(material, map);
    EXPECT_FALSE(driver->getBatchHandler());
}

// A material whose renderer the manager does not list is its own shared
// copy; moving on to another material must not wipe its values.
TEST_F(DriverMaterialTest, AnUnlistedMaterialKeepsItsValuesWhenTheDriverMovesOn)
{
    // Built like the fixture's renderer but not inserted into the manager, and that is the whole
    // difference this test depends on.
    auto unlisted = materialtest::buildRenderer(driver.get(), "unlisted",
                                                {param("color", ESPT_CONSTANT, ESPVT_FLOAT4)},
                                                {{"main", {{program, {0}}}}});
    ASSERT_TRUE(unlisted);
    auto own = CMaterial::allocate(unlisted, "own", 0);
    ASSERT_TRUE(own->setParameter(0, 0u, core::vector4df(1, 2, 3, 4)));
    // Copies the entire parameter block, getDefaultsSize() bytes, to compare it after the driver
    // has moved on.
    const std::vector<std::uint8_t> before(own->getParameterBlock(),
                                           own->getParameterBlock() + unlisted->getDefaultsSize());

    startBatching();
    driver->setMaterial(own, map);
    // With no shared copy to write to, the driver works on the caller's own material. Clearing the
    // shared material on a change would therefore destroy the caller's values.
    EXPECT_EQ(driver->getSharedMaterial(), own.get());
    driver->setMaterial(other, map);
    EXPECT_NE(driver->getSharedMaterial(), own.get());
    const std::vector<std::uint8_t> after(own->getParameterBlock(),
                                          own->getParameterBlock() + unlisted->getDefaultsSize());
    EXPECT_EQ(after, before);
}

TEST(DriverGlobalLookup, ProgramParametersResolveToTheDriverGlobals)
{
    auto driver = videotest::makeInitialisedDriver();
    const std::uint16_t fog = driver->getFirstFogParameterId();
    const std::uint16_t lights = driver->getFirstDynamicLightId();
    // A program whose lights start at index 0.
    struct LightShader : FakeShader
    {
        using FakeShader::FakeShader;
        // Lowers the index from which the program's lights are counted, so that light 1 resolves
        // to 1 - 0 = 1 past the first dynamic light.
        void startLightsAtZero() { m_lowestLightIndex = 0; }
    };
    boost::intrusive_ptr<LightShader> shader = new LightShader(
        0, driver.get(),
        {param("fogDensity", ESPT_FOG_DENSITY, ESPVT_FLOAT, 1, 2), param("u", ESPT_CONSTANT, ESPVT_FLOAT4),
         param("global_wind", ESPT_CONSTANT, ESPVT_FLOAT4)},
        0, {param("ambient", ESPT_SCENE_AMBIENT_LIGHT, ESPVT_COLORF), param("light", ESPT_LIGHT, ESPVT_LIGHT, 1, 1)});
    shader->startLightsAtZero();
    // The arguments after the shader are parameter, stage and number of instance lights. Density
    // is component 1 of fog set 2, so 1 + 3 * 2 = 7 past the base.
    EXPECT_EQ(driver->getShaderParameterGlobalID(shader.get(), 0, 0, 0), fog + 1 + 6);
    // An ordinary parameter has no global behind it and gives 0xFFFF.
    EXPECT_EQ(driver->getShaderParameterGlobalID(shader.get(), 1, 0, 0), 0xFFFF);
    const std::uint16_t wind = driver->getShaderParameterGlobalID(shader.get(), 2, 0, 0);
    EXPECT_NE(wind, 0xFFFF);
    // Adding "wind" by hand finds the entry the lookup made: the same id comes back, and false
    // says that nothing new was added.
    EXPECT_EQ(driver->getGlobalMaterialParameterManager()->addParameter("wind", ESPT_CONSTANT, ESPVT_FLOAT4, 1, 0xFF),
              std::make_pair(wind, false));
    EXPECT_EQ(driver->getShaderParameterGlobalID(shader.get(), 0, 1, 0), driver->getSceneAmbientLightId());
    EXPECT_EQ(driver->getShaderParameterGlobalID(shader.get(), 1, 1, 0), lights + 1);
    // A light the material instance's own lights cover binds to the first
    // dynamic light.
    EXPECT_EQ(driver->getShaderParameterGlobalID(shader.get(), 1, 1, 2), lights);
    // Stage 0 has parameters 0 to 2 and there are two stages, so index 3 and stage 2 are each the
    // first value out of range. Like a null shader, they give 0xFFFF.
    EXPECT_EQ(driver->getShaderParameterGlobalID(shader.get(), 3, 0, 0), 0xFFFF);
    EXPECT_EQ(driver->getShaderParameterGlobalID(shader.get(), 0, 2, 0), 0xFFFF);
    EXPECT_EQ(driver->getShaderParameterGlobalID(nullptr, 0, 0, 0), 0xFFFF);

    // The renderer form counts passes over all techniques and parameters
    // over both stages.
    const boost::intrusive_ptr<IShader> program = shader;
    auto renderer = materialtest::buildRenderer(driver.get(), "r", {},
                                                {{"a", {{program, {}, false}}}, {"b", {{program, {}, false}}}});
    ASSERT_TRUE(renderer);
    EXPECT_EQ(driver->resolveGlobalParameterID(*renderer, 0, 1, 0), fog + 1 + 6);
    // Parameter 3 comes right after the three of stage 0 and is therefore the first of stage 1.
    // Pass 1 is the only pass of technique "b", because "a" has one as well; pass 2 is past the
    // end.
    EXPECT_EQ(driver->resolveGlobalParameterID(*renderer, 3, 1, 0), driver->getSceneAmbientLightId());
    EXPECT_EQ(driver->resolveGlobalParameterID(*renderer, 0, 2, 0), 0xFFFF);
}

TEST(DriverIrradiance, ManagerOnlyForDriversWithoutTheLowTypeBits)
{
    core::SSharedString::poolHook(true);
    auto* shaders = new BakerShaderManager();
    boost::intrusive_ptr<MaterialBindingDriver> driver(new MaterialBindingDriver(shaders));
    // 1 has a low bit set, so no manager is made; 8, used further down, has none of the low three
    // bits and gets one.
    driver->typeCode = 1;
    driver->createIrradianceManager();
    EXPECT_FALSE(driver->getIrradianceManager());
    core::vector4df six[6];
    core::vector3df three[3];
    // A value other than zero, so that the clearing can be seen: without a manager getIrradiance
    // has to overwrite its output and not leave it as it came.
    six[0] = core::vector4df(1, 1, 1, 1);
    driver->getIrradiance(six, three);
    EXPECT_EQ(six[0], core::vector4df());

    driver->typeCode = 8;
    driver->createIrradianceManager();
    ASSERT_TRUE(driver->getIrradianceManager());

    // The manager is asked at the centre of the scene bounds.
    struct Probe : irradiance::CIrradianceManager
    {
        Probe() : CIrradianceManager(nullptr) {}
        // Notes the point it is asked about and fills just the sixth output, which lets the test
        // check that it arrives in the last entry of six.
        void getIrradianceConstants(const core::vector3df& point, float*, float*, float*, float*, float*,
                                    float* bb, float*, float*, float*) override
        {
            asked = point;
            bb[0] = 1;
            bb[1] = 2;
            bb[2] = 3;
            bb[3] = 4;
        }
        core::vector3df asked;
    };
    boost::intrusive_ptr<Probe> probe(new Probe);
    driver->setIrradianceManager(probe);
    // The centre of (0, 0, 0) to (2, 4, 6) is (1, 2, 3). The three axes differ, so a mix-up
    // between them would be noticed.
    driver->setSceneBounds(core::aabbox3df(0, 0, 0, 2, 4, 6));
    driver->getIrradiance(six, three);
    EXPECT_EQ(probe->asked, core::vector3df(1, 2, 3));
    EXPECT_EQ(six[5], core::vector4df(1, 2, 3, 4));
}

} // namespace
