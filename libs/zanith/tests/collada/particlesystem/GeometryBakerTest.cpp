// The geometry baker: copies of a small mesh per particle, its index buffer,
// and the meshes from content it refuses.

#include "CpuBuffer.h"
#include "ParticleDrawingFixture.h"
#include "RecordingLogger.h"

#include "zanith/collada/particlesystem/bakers/CParticleSystemGeometryBaker.h"
#include "zanith/scene/CMeshBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;
using buffertest::bytesOf;
using buffertest::CpuBuffer;
using core::vector3df;

namespace {

constexpr std::uint32_t GeometryMask = test::CenterVertexMask; // position, texture coordinate, normal, colour

struct GeometryBakerTest : test::ParticleDrawingFixture
{
    // A mesh of 24 vertices (six faces of four) and 36 indices, with positions
    // and normals in buffers of their own; vertex i sits at (i, 0, 0) with the
    // normal (0, 1, 0).
    static boost::intrusive_ptr<scene::CMeshBuffer> mesh(std::vector<std::uint16_t> indices = {},
                                                         std::uint16_t indexType = video::EIT_16BIT)
    {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer(new scene::CMeshBuffer());
        const std::uint32_t mask = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);
        buffer->VertexStreams = new video::CVertexStreams(24, mask);
        std::vector<float> positions, normals;
        for (int i = 0; i < 24; ++i) {
            positions.insert(positions.end(), {static_cast<float>(i), 0.f, 0.f});
            normals.insert(normals.end(), {0.f, 1.f, 0.f});
        }
        const std::vector<float>* data[2] = {&positions, &normals};
        for (int k = 0; k < 2; ++k) {
            video::SVertexStream& stream = buffer->VertexStreams->streams[static_cast<std::size_t>(k)];
            stream.buffer = new CpuBuffer(video::EBT_VERTEX, bytesOf(*data[k]));
            stream.valueType = video::EVAVT_FLOAT;
            stream.componentCount = 3;
            stream.stride = 12;
        }
        if (indices.empty())
            for (std::uint16_t face = 0; face < 6; ++face)
                for (const std::uint16_t corner : {0, 1, 2, 0, 2, 3})
                    indices.push_back(static_cast<std::uint16_t>(4 * face + corner));
        video::CPrimitiveStream& primitives = buffer->PrimitiveStream;
        primitives.IndexCount = static_cast<std::uint32_t>(indices.size());
        primitives.IndexType = indexType;
        primitives.IndexBuffer = new CpuBuffer(video::EBT_INDEX, bytesOf(indices));
        return buffer;
    }

    CParticleSystem* geometrySystem(std::uint32_t capacity, const boost::intrusive_ptr<scene::CMeshBuffer>& geometry)
    {
        CParticleSystem* s = make(capacity);
        s->m_BakerKind = 1;
        s->m_ParticleGeometry = geometry;
        s->m_Material = material();
        s->m_VertexAttributeMask = GeometryMask;
        s->m_WorldMatrix = &world;
        s->reset();
        return s;
    }

    // One unbatched bake; false when the streams were not ready.
    static bool bakeFrame(CParticleSystem* s)
    {
        if (s->prepareStreams() != 4)
            return false;
        s->bake();
        return true;
    }

    static std::vector<std::uint16_t> indices(const video::IBuffer& buffer)
    {
        std::vector<std::uint16_t> out(buffer.getSize() / 2);
        std::memcpy(out.data(), buffer.getClientData(), out.size() * 2);
        return out;
    }

    core::CMatrix4 world;
};

} // namespace

TEST_F(GeometryBakerTest, IndexBufferHoldsOneOffsetCopyOfTheMeshPerParticle)
{
    CParticleSystem* s = geometrySystem(10, mesh());
    ASSERT_TRUE(s->m_PrimitiveStream.IndexBuffer);
    EXPECT_EQ(s->m_PrimitiveStream.IndexBuffer->getSize(), 720u);
    EXPECT_EQ(s->m_PrimitiveStream.IndexType, video::EIT_16BIT);
    const std::vector<std::uint16_t> written = indices(*s->m_PrimitiveStream.IndexBuffer);
    EXPECT_EQ(std::vector<std::uint16_t>(written.begin() + 324, written.begin() + 330),
              (std::vector<std::uint16_t>{216, 217, 218, 216, 218, 219}));
    EXPECT_EQ(written.back(), 216 + 23);

    // More particles than 16-bit indices reach get no copy of their own.
    CParticleSystem* large = geometrySystem(5000, mesh());
    ASSERT_TRUE(large->m_PrimitiveStream.IndexBuffer);
    EXPECT_EQ(large->m_PrimitiveStream.IndexBuffer->getSize(), (65536u / 24) * 36 * 2);
    EXPECT_EQ(indices(*large->m_PrimitiveStream.IndexBuffer).back(), (65536 / 24 - 1) * 24 + 23);
}

TEST_F(GeometryBakerTest, MeshesThatCannotBeDrawnAreRefused)
{
    test::RecordingLogger log;
    struct
    {
        const char* what;
        boost::intrusive_ptr<scene::CMeshBuffer> geometry;
    } cases[] = {
        {"an index past the vertices", mesh({0, 1, 24})},
        {"32-bit indices", mesh({0, 1, 2, 0}, video::EIT_32BIT)},
        {"no geometry", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CParticleSystem* s = geometrySystem(10, c.geometry);
        test::ParticleDrawingFixture::place(s, 2);
        bakeFrame(s);
        EXPECT_FALSE(s->m_PrimitiveStream.IndexBuffer);
        EXPECT_EQ(s->m_Baker->getIndexCount(), 0u);
    }
}

TEST_F(GeometryBakerTest, VerticesFollowSizeSpinAndTheEmittersRotationOnly)
{
    // The emitter turned a quarter about z, scaled by 3 and moved: only its
    // turn reaches the vertices.
    world.setRotationDegrees(vector3df(0.f, 0.f, 90.f));
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned c = 0; c < 3; ++c)
            world[4 * c + i] *= 3.f;
    world.setTranslation(vector3df(100.f, 200.f, 300.f));
    CParticleSystem* s = geometrySystem(4, mesh());
    s->m_Size = vector3df(2.f, 2.f, 2.f);
    s->m_Particles.assign(3, SParticle());
    // Its own size: the mesh as modelled, shifted by minus the pivot.
    s->m_Particles[0].position = vector3df(5.f, 0.f, 0.f);
    s->m_Particles[0].size = vector3df(2.f, 2.f, 2.f);
    s->m_Particles[0].pivot = vector3df(0.f, 1.f, 0.f);
    // Twice the size, spun a quarter about z (a turn about the negated axis).
    s->m_Particles[1].size = vector3df(4.f, 4.f, 4.f);
    s->m_Particles[1].spinAngle = 3.14159265f / 2.f;
    s->m_Particles[1].spinAxis = vector3df(0.f, 0.f, 1.f);
    s->m_Particles[1].color = video::SColor(0x80112233u);
    // Transparent: skipped.
    s->m_Particles[2].color = video::SColor(0x00FFFFFFu);
    ASSERT_TRUE(bakeFrame(s));
    ASSERT_EQ(s->m_VertexStreams->vertexCount, 48u);
    EXPECT_EQ(s->m_PrimitiveStream.IndexCount, 72u);

    const auto position = [&](std::uint32_t v) { return read<vector3df>(*s->m_VertexStreams, video::EVA_POSITION, v); };
    const auto normal = [&](std::uint32_t v) { return read<vector3df>(*s->m_VertexStreams, video::EVA_NORMAL, v); };
    // Vertex 3 of the mesh is (3, 0, 0); the emitter's quarter turn takes x to y.
    EXPECT_TRUE(position(3).equals(vector3df(5.f + 1.f, 3.f, 0.f), 1e-4f));
    EXPECT_TRUE(normal(3).equals(vector3df(-1.f, 0.f, 0.f), 1e-4f));
    // The spin turns x to -y first, the emitter then takes -y to x.
    EXPECT_TRUE(position(24 + 3).equals(vector3df(6.f, 0.f, 0.f), 1e-4f));
    EXPECT_TRUE(normal(24 + 3).equals(vector3df(0.f, 1.f, 0.f), 1e-4f));
    EXPECT_EQ(read<std::uint32_t>(*s->m_VertexStreams, video::EVA_COLOR0, 24), 0x80112233u);

    // All transparent: nothing to draw.
    s->m_Particles.assign(2, s->m_Particles[2]);
    ASSERT_TRUE(bakeFrame(s));
    EXPECT_EQ(s->m_VertexStreams->vertexCount, 0u);
    EXPECT_EQ(s->m_PrimitiveStream.IndexCount, 0u);
}

TEST_F(GeometryBakerTest, ZeroReferenceSizeKeepsTheMeshSizeOnThatAxis)
{
    test::RecordingLogger log;
    CParticleSystem* s = geometrySystem(2, mesh());
    s->m_Size = vector3df(0.f, 1.f, 1.f);
    s->m_Particles.assign(1, SParticle());
    s->m_Particles[0].size = vector3df(5.f, 5.f, 5.f);
    ASSERT_TRUE(bakeFrame(s));
    ASSERT_TRUE(bakeFrame(s));
    const vector3df v = read<vector3df>(*s->m_VertexStreams, video::EVA_POSITION, 3);
    EXPECT_TRUE(std::isfinite(v.X));
    EXPECT_FLOAT_EQ(v.X, 3.f);
    const auto lines = std::count_if(log.lines.begin(), log.lines.end(), [](const auto& line) {
        return line.first.find("reference size of 0") != std::string::npos;
    });
    EXPECT_EQ(lines, 1);
}
