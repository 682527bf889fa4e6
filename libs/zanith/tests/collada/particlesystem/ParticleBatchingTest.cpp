// Batched billboard systems: registration and the shared buffers, segments
// closed by material changes and by the close flag, and frames that end
// without a close.

#include "ParticleDrawingFixture.h"
#include "RecordingLogger.h"

#include "zanith/collada/particlesystem/CParticleSystemBatchingManager.h"
#include "zanith/collada/particlesystem/CParticleSystemBillboardBatcher.h"
#include "zanith/video/texture/CVirtualTexture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;
using core::vector3df;
using test::ParticleDrawingFixture;

namespace {

struct ParticleBatchingTest : ParticleDrawingFixture
{
    // The scene's pre-render pass: each system appends, the flag says whether
    // its list entry ends the run.
    static void append(const std::vector<std::pair<CParticleSystem*, bool>>& run)
    {
        for (const auto& [system, close] : run) {
            system->bake();
            system->addToBatch(close);
        }
    }
    // The render pass over the same systems.
    static void render(const std::vector<CParticleSystem*>& systems)
    {
        for (CParticleSystem* s : systems) {
            ASSERT_EQ(s->prepareStreams(), 4u);
            s->flushBatch();
            s->releaseProcessBuffers();
        }
    }

    struct SRange
    {
        std::uint32_t indexOffset, indexCount, vertexStart, vertexEnd;
        const video::CMaterial* material;
        bool operator==(const SRange& o) const
        {
            return indexOffset == o.indexOffset && indexCount == o.indexCount && vertexStart == o.vertexStart &&
                   vertexEnd == o.vertexEnd && material == o.material;
        }
    };
    std::vector<SRange> drawn() const
    {
        std::vector<SRange> out;
        for (const auto& d : driver->draws)
            out.push_back({d.primitives.IndexOffset, d.primitives.IndexCount, d.primitives.VertexStart,
                           d.primitives.VertexEnd, d.material});
        return out;
    }

    CParticleSystemBatchingManager& batching = CParticleSystemBatchingManager::getInstance();
};

} // namespace

TEST_F(ParticleBatchingTest, SystemsOfOneMaterialShareOneDraw)
{
    const auto m = material();
    const auto same = material(); // another material of equal state
    CParticleSystem* a = drawable(10, m, true);
    CParticleSystem* b = drawable(10, same, true);
    CParticleSystem* c = drawable(10, m, true);
    for (CParticleSystem* s : {a, b, c}) {
        ASSERT_TRUE(s->isDrawnBatched());
        EXPECT_EQ(s->m_BatchKind, 0u);
        EXPECT_FALSE(s->m_VertexStreams);
    }
    place(a, 1);
    place(b, 2);
    place(c, 3);
    append({{a, false}, {b, false}, {c, true}});
    const boost::intrusive_ptr<video::CVertexStreams> streams = batching.getVertexStreams(0);
    ASSERT_TRUE(streams);
    EXPECT_EQ(streams->vertexCount, 24u);
    EXPECT_EQ(batching.getBatch(0)->m_LastFirstVertex, 12u);
    // The second system starts where the first ended.
    EXPECT_EQ(read<vector3df>(*streams, video::EVA_POSITION, 4), vector3df(-0.5f, 0.5f, -1.f));

    render({a, b});
    EXPECT_TRUE(driver->draws.empty());
    render({c});
    ASSERT_EQ(drawn(), (std::vector<SRange>{{0, 36, 0, 24, m.get()}}));
    EXPECT_EQ(driver->draws[0].world, core::IdentityMatrix);
    EXPECT_FALSE(driver->isFeatureEnabled(video::IVideoDriver::EVDF_BATCHING));
    // Cleared for the next frame.
    EXPECT_EQ(streams->vertexCount, 0u);
    EXPECT_TRUE(batching.getBatch(0)->m_SegmentEnds.empty());
    EXPECT_TRUE(batching.getBatch(0)->m_SegmentMaterials.empty());
}

TEST_F(ParticleBatchingTest, MaterialChangeClosesTheSegment)
{
    const auto first = material(1.f);
    const auto second = material(0.5f);
    CParticleSystem* a = drawable(10, first, true);
    CParticleSystem* b = drawable(10, second, true);
    place(a, 2);
    place(b, 1);
    append({{a, false}, {b, true}});
    EXPECT_EQ(a->m_PendingFlushKind, CParticleSystemRenderDataModel::NoBatch);
    EXPECT_EQ(b->m_PendingFlushKind, 0u);
    render({a});
    EXPECT_TRUE(driver->draws.empty());
    // The second system draws the first one's segment, then its own.
    render({b});
    EXPECT_EQ(drawn(), (std::vector<SRange>{{0, 12, 0, 8, first.get()}, {24, 6, 8, 12, second.get()}}));
    EXPECT_EQ(batching.getVertexStreams(0)->vertexCount, 0u);
}

TEST_F(ParticleBatchingTest, AtlasTexturesDrawAsTheirBackingTexture)
{
    const boost::intrusive_ptr<video::ITexture> atlas(new video::ITexture("atlas", video::ETT_2D, 52, 256, 256));
    const std::int32_t origin[3] = {0, 0, 0};
    const boost::intrusive_ptr<video::ITexture> window = video::CVirtualTexture::create("spark", atlas, origin, 32, 32, 1);
    ASSERT_TRUE(window);
    const auto m = texturedMaterial(window);
    CParticleSystem* a = drawable(4, m, true);
    place(a, 1);
    append({{a, true}});
    render({a});
    ASSERT_EQ(driver->textures, (std::vector<video::ITexture*>{atlas.get()}));
    boost::intrusive_ptr<video::ITexture> after;
    ASSERT_TRUE(m->getParameter(1, 0, after));
    EXPECT_EQ(after, window);
}

TEST_F(ParticleBatchingTest, RegistrationSizesTheSharedBuffers)
{
    const auto m = material();
    CParticleSystem* a = drawable(100, m, true);
    CParticleSystem* b = drawable(50, m, true);
    auto* batcher = static_cast<CParticleSystemBillboardBatcher*>(batching.getBatcher(0));
    ASSERT_NE(batcher, nullptr);
    EXPECT_EQ(batching.getBatch(0)->m_TotalParticles, 150u);
    EXPECT_EQ(batcher->getIndexBuffer()->getSize(), 1800u);
    EXPECT_EQ(batcher->getVertexStreams()->streams[0].buffer->getSize(), 150u * 4 * 24);
    // A reset counts the system once, whatever it counted before.
    a->reset();
    a->reset();
    EXPECT_EQ(batching.getBatch(0)->m_TotalParticles, 150u);
    EXPECT_EQ(batcher->getIndexBuffer()->getSize(), 1800u);
    destroy(b);
    EXPECT_EQ(batching.getBatch(0)->m_TotalParticles, 100u);
    // The last system takes the batch and the driver with it.
    destroy(a);
    EXPECT_EQ(batching.getBatch(0), nullptr);
    EXPECT_EQ(batching.getBatcher(0), nullptr);
    EXPECT_EQ(batching.getDriver(), nullptr);

    // Refused: other baker kinds, the centre-vertex layout, and a batch that
    // would pass the reach of its indices; such systems are drawn on their own.
    CParticleSystem* other = make(10);
    other->m_Driver = driver.get();
    std::uint32_t kind = 77;
    for (const std::int32_t bakerKind : {1, 2, 3}) {
        other->m_BakerKind = bakerKind;
        EXPECT_FALSE(batching.registerParticleSystem(other, kind)) << bakerKind;
    }
    EXPECT_EQ(kind, 77u);
    test::RecordingLogger log;
    CParticleSystem* centred = drawable(10, m, true, test::CenterVertexMask);
    EXPECT_FALSE(centred->isDrawnBatched());
    EXPECT_TRUE(centred->m_PrimitiveStream.IndexBuffer);
    CParticleSystem* big = drawable(16000, m, true);
    EXPECT_TRUE(big->isDrawnBatched());
    log.lines.clear();
    CParticleSystem* more = drawable(400, m, true);
    EXPECT_FALSE(more->isDrawnBatched());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].second, 3);
    place(more, 1);
    ASSERT_EQ(more->prepareStreams(), 4u);
    more->bake();
    EXPECT_EQ(more->m_PrimitiveStream.IndexCount, 6u);
    more->releaseProcessBuffers();
}

TEST_F(ParticleBatchingTest, EveryFrameIsDrawnAndCleared)
{
    const auto m = material();
    CParticleSystem* a = drawable(10, m, true);
    CParticleSystem* b = drawable(10, m, true);

    // No particles: the segments still close, draw no index, and clear.
    append({{a, false}, {b, true}});
    render({a, b});
    EXPECT_TRUE(driver->draws.empty());
    EXPECT_TRUE(batching.getBatch(0)->m_SegmentEnds.empty());

    // No system closes the run: the segment is closed and drawn when the
    // last system that appended renders.
    place(a, 1);
    place(b, 1);
    append({{a, false}, {b, false}});
    render({a});
    EXPECT_TRUE(driver->draws.empty());
    render({b});
    EXPECT_EQ(drawn(), (std::vector<SRange>{{0, 12, 0, 8, m.get()}}));
    EXPECT_EQ(batching.getVertexStreams(0)->vertexCount, 0u);
    EXPECT_EQ(batching.getOpenKind(), CParticleSystemBatchingManager::NoKind);

    // A frame left unfinished (the second system never rendered) is dropped
    // before the next one appends: the append cursor starts again at 0.
    driver->draws.clear();
    append({{a, false}, {b, true}});
    render({a});
    append({{a, false}});
    EXPECT_EQ(batching.getVertexStreams(0)->vertexCount, 4u);
    EXPECT_EQ(batching.getBatch(0)->m_LastFirstVertex, 0u);
    append({{b, true}});
    render({a, b});
    EXPECT_EQ(drawn(), (std::vector<SRange>{{0, 12, 0, 8, m.get()}}));

    // Frames appended and never rendered fill the batch's 80 vertices, and
    // no more.
    for (int frame = 0; frame < 15; ++frame)
        append({{a, false}, {b, false}});
    EXPECT_EQ(batching.getVertexStreams(0)->vertexCount, 80u);
}
