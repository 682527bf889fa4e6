// The billboard baker: the shared index buffers and their registry, the quad
// of each orientation mode, and what a bake writes and skips.

#include "CpuBuffer.h"
#include "ParticleDrawingFixture.h"
#include "RecordingLogger.h"

#include "zanith/collada/particlesystem/bakers/CParticleSystemBillboardBaker.h"
#include "zanith/video/texture/CVirtualTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;
using core::vector2df;
using core::vector3df;
using test::ParticleDrawingFixture;

namespace {

struct BillboardBakerTest : ParticleDrawingFixture
{
    static std::vector<std::uint16_t> indices(const video::IBuffer& buffer)
    {
        std::vector<std::uint16_t> out(buffer.getSize() / 2);
        std::memcpy(out.data(), buffer.getClientData(), out.size() * 2);
        return out;
    }

    // One unbatched frame's bake; the positions of the vertices it wrote.
    std::vector<vector3df> bakeFrame(CParticleSystem* s)
    {
        std::vector<vector3df> out;
        if (s->prepareStreams() != 4)
            return out;
        s->bake();
        for (std::uint32_t v = 0; v < s->m_VertexStreams->vertexCount; ++v)
            out.push_back(read<vector3df>(*s->m_VertexStreams, video::EVA_POSITION, v));
        return out;
    }

    // The system holds one particle of size (2, 2) at the origin.
    static SParticle& single(CParticleSystem* s)
    {
        s->m_Particles.assign(1, SParticle());
        SParticle& p = s->m_Particles[0];
        p.size = vector3df(2.f, 2.f, 0.f);
        return p;
    }

    static void expectCorners(const std::vector<vector3df>& got, const std::vector<vector3df>& want, int line)
    {
        ASSERT_EQ(got.size(), want.size()) << "case at line " << line;
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(got[i].equals(want[i], 1e-5f))
                << "case at line " << line << ", vertex " << i << ": " << got[i].X << " " << got[i].Y << " " << got[i].Z;
    }
};

} // namespace

TEST_F(BillboardBakerTest, SharedIndexBuffersFollowTheLargestCount)
{
    const auto m = material();
    CParticleSystem* small = drawable(100, m);
    CParticleSystem* large = drawable(300, m);
    const boost::intrusive_ptr<video::IBuffer> quads = IParticleSystemBaker::getStaticIndexBuffer(1);
    ASSERT_TRUE(quads);
    EXPECT_EQ(quads->getSize(), 3600u);
    EXPECT_EQ(small->m_PrimitiveStream.IndexBuffer, quads);
    EXPECT_EQ(large->m_PrimitiveStream.IndexBuffer, quads);
    std::vector<std::uint16_t> written = indices(*quads);
    EXPECT_EQ(std::vector<std::uint16_t>(written.end() - 6, written.end()),
              (std::vector<std::uint16_t>{1196, 1197, 1198, 1196, 1198, 1199}));

    // The largest system goes: the buffer shrinks to the next count, refilled.
    destroy(large);
    ASSERT_EQ(quads->getSize(), 1200u);
    written = indices(*quads);
    EXPECT_EQ(std::vector<std::uint16_t>(written.end() - 6, written.end()),
              (std::vector<std::uint16_t>{396, 397, 398, 396, 398, 399}));

    // Registering a system again keeps its one entry, with the new count.
    small->m_MaxParticles = 50;
    small->m_Baker->createIndexBuffer(small, nullptr, small->m_PrimitiveStream);
    EXPECT_EQ(IParticleSystemBaker::getRegisteredCount(1, small), 50u);
    EXPECT_EQ(IParticleSystemBaker::getLargestRegisteredCount(1), 50u);
    EXPECT_EQ(quads->getSize(), 1200u);

    // The last holder lets it go.
    const video::IBuffer* raw = quads.get();
    destroy(small);
    EXPECT_FALSE(IParticleSystemBaker::getStaticIndexBuffer(1));
    EXPECT_EQ(raw->getReferenceCount(), 1);
}

TEST_F(BillboardBakerTest, IndexPatternsAndTheirReach)
{
    struct
    {
        std::uint32_t kind;
        std::vector<std::uint16_t> pattern; // of two particles
    } patterns[] = {
        {0, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 6, 7, 5, 7, 8, 5, 8, 9, 5, 9, 6}},
        {1, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {2, {0, 1, 2, 3}},
    };
    for (const auto& c : patterns) {
        std::vector<std::uint16_t> out(c.pattern.size());
        IParticleSystemBaker::writeIndexPattern(c.kind, out.data(), 2);
        EXPECT_EQ(out, c.pattern) << c.kind;
    }

    // Counts past the reach of 16-bit indices are refused and draw nothing.
    const auto m = material();
    struct
    {
        std::uint32_t mask, count;
        bool accepted;
    } limits[] = {{test::BillboardMask, 16384, true},
                  {test::BillboardMask, 16385, false},
                  {test::CenterVertexMask, 13107, true},
                  {test::CenterVertexMask, 13108, false}};
    for (const auto& c : limits) {
        test::RecordingLogger log;
        CParticleSystem* s = drawable(c.count, m, false, c.mask);
        EXPECT_EQ(static_cast<bool>(s->m_PrimitiveStream.IndexBuffer), c.accepted) << c.count;
        EXPECT_EQ(log.lines.size(), c.accepted ? 0u : 1u) << c.count;
        if (!c.accepted) {
            EXPECT_EQ(log.lines[0].second, 3);
        }
        place(s, 2);
        ASSERT_EQ(s->prepareStreams(), 4u);
        s->bake();
        EXPECT_EQ(s->m_PrimitiveStream.IndexCount, c.accepted ? 2u * s->m_Baker->getIndexCountPerParticle() : 0u)
            << c.count;
        s->releaseProcessBuffers();
        destroy(s);
    }
}

TEST_F(BillboardBakerTest, OrientationModesPlaceTheCorners)
{
    const auto m = material();
    CParticleSystem* s = drawable(4, m);
    const std::vector<vector3df> screen = {{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
    struct
    {
        int line;
        std::int32_t mode;
        vector3df velocity, rightAxis;
        std::uint32_t relative;
        std::vector<vector3df> corners;
    } cases[] = {
        // Parallel to the screen of an identity view.
        {__LINE__, 0, {0, 0, 0}, {0.5f, 0, 0}, 0, screen},
        // A fixed plane: right along z, up along y.
        {__LINE__, 3, {0, 0, 0}, {0, 0, 0.5f}, 0, {{0, 1, -1}, {0, -1, -1}, {0, -1, 1}, {0, 1, 1}}},
        // Along the motion; a particle at rest stands up.
        {__LINE__, 4, {0, 0, 0}, {0.5f, 0, 0}, 0, screen},
        {__LINE__, 4, {3, 0, 0}, {0.5f, 0, 0}, 0, {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}},
        // The right axis read in the particle's frame; a vertical motion
        // takes x as the frame's first axis.
        {__LINE__, 5, {0, 5, 0}, {0.5f, 0, 0}, 1, screen},
        {__LINE__, 5, {2, 0, 0}, {0.5f, 0, 0}, 1, {{1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}},
        // An unknown mode collapses the quad.
        {__LINE__, 9, {0, 0, 0}, {0.5f, 0, 0}, 0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const auto& c : cases) {
        s->m_OrientationMode = c.mode;
        s->m_RightAxis = c.rightAxis;
        s->m_AxesRelative = c.relative;
        single(s).velocity = c.velocity;
        expectCorners(bakeFrame(s), c.corners, c.line);
        s->releaseProcessBuffers();
    }
}

TEST_F(BillboardBakerTest, TransparencySpinPivotAndTextureCoordinates)
{
    const auto m = material();
    CParticleSystem* s = drawable(4, m);
    // A particle faded out is dropped, unless transparent ones are kept.
    place(s, 2);
    s->m_Particles[1].color.setAlpha(0);
    EXPECT_EQ(bakeFrame(s).size(), 4u);
    s->releaseProcessBuffers();
    s->m_SkipTransparent = false;
    EXPECT_EQ(bakeFrame(s).size(), 8u);
    s->releaseProcessBuffers();

    // A quarter turn one way or the other, by the sign of the spin axis; the
    // pivot moves the quad along its turned axes.
    struct
    {
        int line;
        float angle, axis;
        vector2df pivot;
        std::vector<vector3df> corners;
    } spins[] = {
        {__LINE__, 1.5707964f, 1.f, {0, 0}, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}},
        {__LINE__, 1.5707964f, -1.f, {0, 0}, {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}},
        {__LINE__, 0.f, -1.f, {0.5f, 0}, {{-0.5f, 1, 0}, {-0.5f, -1, 0}, {1.5f, -1, 0}, {1.5f, 1, 0}}},
        {__LINE__, 1.5707964f, 1.f, {0.5f, 0}, {{-1, -0.5f, 0}, {1, -0.5f, 0}, {1, 1.5f, 0}, {-1, 1.5f, 0}}},
    };
    for (const auto& c : spins) {
        SParticle& p = single(s);
        p.spinAngle = c.angle;
        p.spinAxis.X = c.axis;
        p.pivot = vector3df(c.pivot.X, c.pivot.Y, 0.f);
        expectCorners(bakeFrame(s), c.corners, c.line);
        s->releaseProcessBuffers();
    }

    // The texture rectangle's corners; the centre vertex gets its middle and
    // the normals face the camera.
    CParticleSystem* centred = drawable(4, m, false, test::CenterVertexMask);
    SParticle& p = single(centred);
    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.f};
    std::copy(rect, rect + 4, p.textureRect);
    p.textureMatrix[2] = 0.125f; // u shifted
    ASSERT_EQ(bakeFrame(centred).size(), 5u);
    const vector2df uv[5] = {{0.625f, 0.75f}, {0.375f, 0.5f}, {0.375f, 1.f}, {0.875f, 1.f}, {0.875f, 0.5f}};
    for (std::uint32_t v = 0; v < 5; ++v)
        EXPECT_EQ(read<vector2df>(*centred->m_VertexStreams, video::EVA_TEXCOORD0, v), uv[v]) << v;
    EXPECT_EQ(read<vector3df>(*centred->m_VertexStreams, video::EVA_POSITION, 0), vector3df(0, 0, 0));
    EXPECT_EQ(read<vector3df>(*centred->m_VertexStreams, video::EVA_NORMAL, 0), vector3df(0, 0, 1));
    EXPECT_TRUE(read<vector3df>(*centred->m_VertexStreams, video::EVA_NORMAL, 1)
                    .equals(vector3df(-std::sqrt(0.5f), std::sqrt(0.5f), 0), 1e-6f));
    EXPECT_EQ(centred->m_PrimitiveStream.IndexCount, 12u);
    centred->releaseProcessBuffers();
}

TEST_F(BillboardBakerTest, BakeWritesOnlyWhatFits)
{
    const auto m = material();
    CParticleSystem* s = drawable(8, m);
    place(s, 3);
    // Streams over a buffer of 6 vertices of 24 bytes.
    struct
    {
        std::uint32_t mask, firstVertex, particles;
    } cases[] = {
        {test::BillboardMask, 0, 1},
        {test::BillboardMask, 2, 1},
        {test::BillboardMask, 3, 0},
        // Without colours the stream layout cannot take a billboard.
        {test::BillboardMask & ~(1u << video::EVA_COLOR0), 0, 0},
    };
    for (const auto& c : cases) {
        const boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(c.mask);
        boost::intrusive_ptr<buffertest::CpuBuffer> buffer(
            new buffertest::CpuBuffer(video::EBT_VERTEX, std::vector<std::uint8_t>(6 * 24)));
        streams->setStreams(buffer, c.mask, false, false);
        CParticleSystemBillboardBaker baker(s, false);
        baker.bake(s, nullptr, streams.get(), m, c.firstVertex);
        EXPECT_EQ(baker.getVertexCount(), 4 * c.particles) << c.mask << " " << c.firstVertex;
        EXPECT_EQ(buffer->getMapNesting(), 0u);
    }
}

TEST_F(BillboardBakerTest, AtlasTexturesMoveTheCoordinates)
{
    // A window of 64 x 32 texels at (128, 64) in a 256 x 256 atlas.
    const boost::intrusive_ptr<video::ITexture> atlas(new video::ITexture("atlas", video::ETT_2D, 52, 256, 256));
    const std::int32_t origin[3] = {128, 64, 0};
    const boost::intrusive_ptr<video::ITexture> window = video::CVirtualTexture::create("flame", atlas, origin, 64, 32, 1);
    ASSERT_TRUE(window);
    for (const auto& texture : {atlas, window}) {
        CParticleSystem* s = drawable(4, texturedMaterial(texture));
        single(s);
        ASSERT_EQ(bakeFrame(s).size(), 4u);
        const bool moved = texture == window;
        EXPECT_EQ(s->m_Baker->m_HasTextureTransform, moved);
        EXPECT_EQ(read<vector2df>(*s->m_VertexStreams, video::EVA_TEXCOORD0, 0),
                  moved ? vector2df(0.5f, 0.25f) : vector2df(0.f, 0.f));
        EXPECT_EQ(read<vector2df>(*s->m_VertexStreams, video::EVA_TEXCOORD0, 2),
                  moved ? vector2df(0.75f, 0.375f) : vector2df(1.f, 1.f));
        s->releaseProcessBuffers();
    }
}
