// The strip baker: one ribbon through the particles, its side vectors, and
// trail mode, which draws nothing.

#include "ParticleDrawingFixture.h"

#include "zanith/collada/particlesystem/bakers/CParticleSystemStripBaker.h"
#include "zanith/video/CPrimitiveStream.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;
using core::vector3df;

namespace {

// Each test builds a system with strip(), passes positions and widths through ribbon(), and
// compares the vertices read back from the stream with expectVertices().
struct StripBakerTest : test::ParticleDrawingFixture
{
    // The baker kind, material and vertex mask are set before reset(), because reset() picks the
    // baker and its streams from them. The camera is kept as a pointer to the fixture's view, so
    // later changes to view reach the system.
    CParticleSystem* strip(bool fromParticles, std::uint32_t capacity = 16)
    {
        CParticleSystem* s = make(capacity);
        s->m_BakerKind = 2;
        s->m_StripFromParticles = fromParticles;
        s->m_Material = material();
        s->m_VertexAttributeMask = test::BillboardMask;
        s->m_CameraMatrix = &view;
        s->reset();
        return s;
    }

    // Particles at the positions, each of size.x given; the ribbon's vertices.
    std::vector<vector3df> ribbon(CParticleSystem* s, const std::vector<vector3df>& positions,
                                  const std::vector<float>& widths)
    {
        // Clearing first lets one system bake several ribbons in turn.
        s->m_Particles.clear();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            SParticle p;
            p.position = positions[i];
            p.size = vector3df(widths[i], 1.f, 1.f);
            s->m_Particles.push_back(p);
        }
        std::vector<vector3df> out;
        // 4 is the status of streams ready to bake; with any other, the result stays empty.
        if (s->prepareStreams() != 4)
            return out;
        s->bake();
        for (std::uint32_t v = 0; v < s->m_VertexStreams->vertexCount; ++v)
            out.push_back(read<vector3df>(*s->m_VertexStreams, video::EVA_POSITION, v));
        return out;
    }

    // A failed size check leaves only this function, before want's indices can run past the end of
    // got; the calling test goes on.
    static void expectVertices(const std::vector<vector3df>& got, const std::vector<vector3df>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(got[i].equals(want[i], 1e-5f)) << "vertex " << i << ": " << got[i].X << " " << got[i].Y << " "
                                                       << got[i].Z;
    }
};

} // namespace

TEST_F(StripBakerTest, RibbonFacesTheCameraAcrossTheJointTangents)
{
    CParticleSystem* s = strip(true);
    EXPECT_EQ(s->m_PrimitiveStream.PrimitiveType, video::EPT_TRIANGLE_STRIP);
    EXPECT_EQ(s->m_PrimitiveStream.IndexBuffer, IParticleSystemBaker::getStaticIndexBuffer(IParticleSystemBaker::EIK_STRIPS));

    // The view looks along z: a strip along x gets sides along y.
    expectVertices(ribbon(s, {{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}}, {1.f, 1.f}),
                   {{0.f, 0.5f, 0.f}, {0.f, -0.5f, 0.f}, {2.f, 0.5f, 0.f}, {2.f, -0.5f, 0.f}});
    // One strip over two vertex pairs: 4 indices, where separate triangles would take 6.
    EXPECT_EQ(s->m_PrimitiveStream.IndexCount, 4u);
    // Collinear and evenly spaced: flat, as wide as each particle's size.x.
    expectVertices(ribbon(s, {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {2.f, 0.f, 0.f}}, {1.f, 2.f, 3.f}),
                   {{0.f, 0.5f, 0.f}, {0.f, -0.5f, 0.f}, {1.f, 1.f, 0.f}, {1.f, -1.f, 0.f}, {2.f, 1.5f, 0.f},
                    {2.f, -1.5f, 0.f}});
    // A bend: the joint's side is across the sum of both segments.
    const std::vector<vector3df> bent = ribbon(s, {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}}, {2.f, 2.f, 2.f});
    ASSERT_EQ(bent.size(), 6u);
    // The segments (1, 0, 0) and (0, 1, 0) add up to (1, 1, 0), whose unit perpendicular is (-d,
    // d, 0). Half the width of 2 is 1, so vertex 2 lies at (1 - d, d, 0).
    const float d = 0.70710678f;
    EXPECT_TRUE(bent[2].equals(vector3df(1.f - d, d, 0.f), 1e-5f));

    // Looking straight along the strip: the pairs collapse.
    view[2] = 1.f;
    // The viewing direction now runs along x like the strip, which leaves no direction across
    // both. This changes the shared view, so the cases that look along z have to come first.
    view[10] = 0.f;
    expectVertices(ribbon(s, {{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}}, {1.f, 1.f}),
                   {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {2.f, 0.f, 0.f}});

    // Fewer than two particles: nothing.
    EXPECT_TRUE(ribbon(s, {{0.f, 0.f, 0.f}}, {1.f}).empty());
    // The earlier ribbons left a count above zero in this same stream, so it has to be cleared.
    EXPECT_EQ(s->m_PrimitiveStream.IndexCount, 0u);
}

TEST_F(StripBakerTest, FixedAxisLaysTheRibbonAlongTheRightAxis)
{
    for (const std::int32_t mode : {1, 3}) {
        SCOPED_TRACE(mode);
        CParticleSystem* s = strip(true);
        s->m_OrientationMode = mode;
        // The length of 4 must not matter: a width of 1 still gives offsets of 0.5 along z.
        s->m_RightAxis = vector3df(0.f, 0.f, 4.f);
        expectVertices(ribbon(s, {{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}}, {1.f, 1.f}),
                       {{0.f, 0.f, 0.5f}, {0.f, 0.f, -0.5f}, {2.f, 0.f, 0.5f}, {2.f, 0.f, -0.5f}});
        // An axis of no length has no direction; both vertices of a pair fall on their particle
        // instead of becoming NaN.
        s->m_RightAxis = vector3df(0.f, 0.f, 0.f);
        expectVertices(ribbon(s, {{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}}, {1.f, 1.f}),
                       {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {2.f, 0.f, 0.f}});
    }
}

TEST_F(StripBakerTest, TrailModeDrawsNothingAndNewbornsJoinTrailZero)
{
    CParticleSystem* trails = strip(false, 8);
    EXPECT_TRUE(ribbon(trails, {{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}}, {1.f, 1.f}).empty());
    EXPECT_EQ(trails->m_PrimitiveStream.IndexCount, 0u);
    EXPECT_TRUE(CParticleSystemStripBaker::wasTrailModeReported());
    EXPECT_EQ(trails->getFreeStripIndex(), 0u);
    EXPECT_EQ(strip(true)->getFreeStripIndex(), 0xFFFFu);

    // Newborns take the strip index the baker answers.
    for (const bool fromParticles : {false, true}) {
        CParticleSystem* s = strip(fromParticles);
        s->m_BirthRate = 100.f;
        s->reset();
        // 100 births a second over 0.1 s make about ten newborns, within the default capacity of
        // 16.
        step(s, 0.1f);
        ASSERT_FALSE(s->m_Particles.empty());
        EXPECT_EQ(s->m_Particles[0].stripIndex, fromParticles ? 0xFFFF : 0);
    }
}
