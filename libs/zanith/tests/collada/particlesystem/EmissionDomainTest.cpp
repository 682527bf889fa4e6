// Where newborns appear: the emitter model's batches, shapes and placement,
// and the mesh domain over mesh buffers built in code.

#include "ParticleSystemFixture.h"
#include "CpuBuffer.h"
#include "RecordingLogger.h"

#include "zanith/collada/particlesystem/CConeDomain.h"
#include "zanith/collada/particlesystem/CCylinderDomain.h"
#include "zanith/collada/particlesystem/CBlobDomain.h"
#include "zanith/collada/particlesystem/CSphereDomain.h"
#include "zanith/scene/CMesh.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;
using core::vector3df;
using test::ParticleSystemFixture;

namespace {

const char* const NotOwnedText =
    "a mesh used as an emitter's shape doesn't own its geometry. This emitter will not work. Override "
    "CColladaFactory::isSharingProcessBuffer for controllers to correct this.";

using buffertest::bytesOf;
using buffertest::CpuBuffer;

// A mesh of one triangle-list mesh buffer over float3 positions; indexType
// other than 16-bit stores the indices as 32-bit values. Without a vertex
// buffer the positions live elsewhere (a shared process buffer). The
// primitive stream starts indexOffset bytes into the indices and draws the
// ones after them.
struct MeshContent
{
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::uint16_t indexType = video::EIT_16BIT;
    bool ownBuffer = true;
    std::uint32_t indexOffset = 0;
};

boost::intrusive_ptr<scene::IMesh> makeMesh(const MeshContent& content)
{
    boost::intrusive_ptr<scene::CMeshBuffer> buffer(new scene::CMeshBuffer());
    const std::uint32_t vertexCount = static_cast<std::uint32_t>(content.positions.size() / 3);
    buffer->VertexStreams = new video::CVertexStreams(vertexCount, 1);
    video::SVertexStream& stream = buffer->VertexStreams->streams[0];
    if (content.ownBuffer)
        stream.buffer = new CpuBuffer(video::EBT_VERTEX, bytesOf(content.positions));
    stream.valueType = video::EVAVT_FLOAT;
    stream.componentCount = 3;
    stream.stride = 12;
    video::CPrimitiveStream& primitives = buffer->PrimitiveStream;
    const std::uint32_t count = static_cast<std::uint32_t>(content.indices.size());
    const std::uint32_t skipped = content.indexOffset / (content.indexType == video::EIT_16BIT ? 2 : 4);
    primitives.IndexCount = count - std::min(skipped, count);
    primitives.IndexOffset = content.indexOffset;
    primitives.IndexType = content.indexType;
    if (content.indexType == video::EIT_16BIT)
        primitives.IndexBuffer =
            new CpuBuffer(video::EBT_INDEX, bytesOf(std::vector<std::uint16_t>(content.indices.begin(), content.indices.end())));
    else
        primitives.IndexBuffer = new CpuBuffer(video::EBT_INDEX, bytesOf(content.indices));
    boost::intrusive_ptr<scene::CMesh> mesh(new scene::CMesh());
    mesh->addMeshBuffer(buffer, nullptr, nullptr);
    return mesh;
}

core::CMatrix4 translation(float x, float y, float z)
{
    core::CMatrix4 m;
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}

struct EmissionDomainTest : ParticleSystemFixture
{
    // n newborns of the emitter model at the origin.
    std::vector<vector3df> emit(CParticleSystem* s, std::size_t n)
    {
        std::vector<SParticle> particles(n);
        s->CParticleSystemEmitterModel::initParticles(particles.data(), particles.data() + n);
        std::vector<vector3df> out;
        for (const SParticle& p : particles)
            out.push_back(p.position);
        return out;
    }

    CParticleSystem* emitter(std::uint32_t shape, const core::CMatrix4* world)
    {
        CParticleSystem* s = make();
        s->m_Shape = shape;
        s->m_WorldMatrix = world;
        s->reset();
        return s;
    }
};

} // namespace

TEST_F(EmissionDomainTest, BatchesSpreadAlongTheBoxMovement)
{
    core::CMatrix4 world;
    CParticleSystem* s = make();
    s->m_Radius = s->m_Width = s->m_Height = 0.f; // a box of no size: only the spread remains
    s->m_WorldMatrix = &world;
    s->reset();
    emit(s, 1);
    world = translation(4.f, 0.f, 0.f);
    const std::vector<vector3df> positions = emit(s, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(positions[i], vector3df(static_cast<float>(i + 1), 0.f, 0.f)) << i;

    // A sized box stays inside its placement.
    s->m_Width = 2.f, s->m_Height = 4.f, s->m_Radius = 6.f;
    s->reset();
    emit(s, 1);
    for (const vector3df& p : emit(s, 50)) {
        EXPECT_LE(std::fabs(p.X - 4.f), 1.f);
        EXPECT_LE(std::fabs(p.Y), 2.f);
        EXPECT_LE(std::fabs(p.Z), 3.f);
    }
}

TEST_F(EmissionDomainTest, UnknownShapesAndLocalSpaceUseThePointAtTheOrigin)
{
    test::RecordingLogger log;
    const core::CMatrix4 world = translation(3.f, 4.f, 5.f);
    CParticleSystem* s = emitter(8, &world);
    EXPECT_EQ(s->getDomain()->getType(), 3u);
    for (const vector3df& p : emit(s, 3))
        EXPECT_EQ(p, vector3df(3.f, 4.f, 5.f));
    s->reset();
    std::size_t warnings = 0;
    for (const auto& line : log.lines)
        if (line.first == "unknown emitter shape, using point emitter.") {
            EXPECT_EQ(line.second, 2);
            ++warnings;
        }
    EXPECT_EQ(warnings, 2u); // once per reset

    // In local space every batch stands at the identity.
    s->m_Shape = 3;
    s->m_LocalSpace = true;
    s->reset();
    for (const vector3df& p : emit(s, 2))
        EXPECT_EQ(p, vector3df(0.f, 0.f, 0.f));
    // Without a world matrix the domain keeps its last placement.
    s->m_LocalSpace = false;
    s->updateDomainTransform();
    s->m_WorldMatrix = nullptr;
    EXPECT_EQ(emit(s, 1)[0], vector3df(3.f, 4.f, 5.f));
}

TEST_F(EmissionDomainTest, ShapesKeepTheirPositionsOnTheirGeometry)
{
    std::int32_t state = 12345;
    float two = 2.f, zero = 0.f, one = 1.f;
    core::CMatrix4 stretched;
    stretched[0] = 2.f;
    CSphereDomain sphere(vector3df(0.f, 0.f, 0.f), &two);
    sphere.setTransform(stretched);
    CConeDomain cone(&two, &one, &one); // height 2, both radii 1
    CCylinderDomain cylinder(&zero, &two);
    CBlobDomain blob(vector3df(1.f, 2.f, 3.f), &zero);
    for (int i = 0; i < 200; ++i) {
        EXPECT_NEAR(sphere.generatePosition(state, 1.f).getLength(), 2.6666667f, 1e-5f);
        const vector3df c = cone.generatePosition(state, 1.f);
        EXPECT_NEAR(std::sqrt(c.X * c.X + c.Z * c.Z), (2.f - c.Y) / 2.f, 1e-5f) << c.Y;
        const vector3df y = cylinder.generatePosition(state, 1.f);
        EXPECT_EQ(y.X, 0.f);
        EXPECT_EQ(y.Z, 0.f);
        EXPECT_LE(std::fabs(y.Y), 1.f);
        EXPECT_EQ(blob.generatePosition(state, 1.f), vector3df(1.f, 2.f, 3.f));
    }
}

TEST_F(EmissionDomainTest, AxialShapesArePlacedByTheMatrixFromTheirCurrentSettings)
{
    // A quarter turn about Z (x to y, y to -x) and a move of 10 along X; the
    // height changes after construction and is read at the placement.
    std::int32_t state = 12345;
    float height = 2.f, radius = 1.f, noRadius = 0.f;
    core::CMatrix4 placed;
    placed[0] = 0.f, placed[1] = 1.f, placed[4] = -1.f, placed[5] = 0.f;
    placed[12] = 10.f;
    CConeDomain cone(&height, &radius, &radius);
    CCylinderDomain cylinder(&noRadius, &height);
    height = 4.f;
    cone.setTransform(placed);
    cylinder.setTransform(placed);
    for (int i = 0; i < 200; ++i) {
        // Back in the emitter's space: local (x, y, z) = (wy, 10 - wx, wz).
        const vector3df c = cone.generatePosition(state, 1.f);
        const float coneY = 10.f - c.X;
        EXPECT_NEAR(std::sqrt(c.Y * c.Y + c.Z * c.Z), (4.f - coneY) / 4.f, 1e-5f) << coneY;
        EXPECT_GE(coneY, -1e-5f);
        EXPECT_LE(coneY, 4.f + 1e-5f);
        const vector3df y = cylinder.generatePosition(state, 1.f);
        EXPECT_NEAR(y.Y, 0.f, 1e-6f);
        EXPECT_EQ(y.Z, 0.f);
        EXPECT_LE(std::fabs(y.X - 10.f), 2.f + 1e-5f);
    }
}

TEST_F(EmissionDomainTest, MeshPointsFillTheTriangleTowardsItsCentre)
{
    core::CMatrix4 world;
    CParticleSystem* s = emitter(7, &world);
    // A fourth index (out of range) makes no triangle and is never read.
    s->setShapeMesh(makeMesh({{0.f, 0.f, 0.f, 3.f, 0.f, 0.f, 0.f, 3.f, 0.f}, {0, 1, 2, 99}}));
    int nearCentre = 0, nearCorner = 0;
    for (const vector3df& p : emit(s, 3000)) {
        ASSERT_GE(p.X, 0.f);
        ASSERT_GE(p.Y, 0.f);
        ASSERT_LE(p.X + p.Y, 3.0001f);
        ASSERT_EQ(p.Z, 0.f);
        if (p.getDistanceFrom(vector3df(1.f, 1.f, 0.f)) < 0.3f)
            ++nearCentre;
        if (p.getDistanceFrom(vector3df(0.f, 0.f, 0.f)) < 0.3f)
            ++nearCorner;
    }
    EXPECT_GT(nearCentre, 4 * (nearCorner + 1));
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = s->m_ShapeMesh->getMeshBuffer(0);
    EXPECT_EQ(buffer->PrimitiveStream.IndexBuffer->getMapNesting(), 0u);
    EXPECT_EQ(buffer->VertexStreams->streams[0].buffer->getMapNesting(), 0u);
}

// The buffer's first triangle lies at z = 5, the one the primitive stream
// draws (after an index offset of one triangle) at z = 0: only that one emits.
TEST_F(EmissionDomainTest, MeshPointsComeFromTheTrianglesAfterTheIndexOffset)
{
    core::CMatrix4 world;
    CParticleSystem* s = emitter(7, &world);
    MeshContent mesh{{0.f, 0.f, 0.f, 3.f, 0.f, 0.f, 0.f, 3.f, 0.f, 0.f, 0.f, 5.f, 3.f, 0.f, 5.f, 0.f, 3.f, 5.f},
                     {3, 4, 5, 0, 1, 2}};
    mesh.indexOffset = 3 * sizeof(std::uint16_t);
    s->setShapeMesh(makeMesh(mesh));
    for (const vector3df& p : emit(s, 200)) {
        ASSERT_EQ(p.Z, 0.f);
        ASSERT_LE(p.X + p.Y, 3.0001f);
    }
}

TEST_F(EmissionDomainTest, UnusableMeshesPlaceNewbornsAtTheOrigin)
{
    const core::CMatrix4 world = translation(5.f, 5.f, 5.f);
    const std::vector<float> triangle = {1.f, 1.f, 1.f, 2.f, 1.f, 1.f, 1.f, 2.f, 1.f};
    struct
    {
        const char* what;
        MeshContent mesh;
    } cases[] = {
        {"32-bit indices", {triangle, {0, 1, 2}, video::EIT_32BIT}},
        {"an index past the vertices", {triangle, {0, 1, 3}}},
        {"no whole triangle", {triangle, {0, 1}}},
        {"positions in a shared buffer", {triangle, {0, 1, 2}, video::EIT_16BIT, false}},
        {"an index offset past the indices", {triangle, {0, 1, 2}, video::EIT_16BIT, true, 8}},
        {"an index offset inside an index", {triangle, {0, 1, 2, 0, 1, 2}, video::EIT_16BIT, true, 1}},
    };
    for (const auto& c : cases) {
        test::RecordingLogger log;
        CParticleSystem* s = emitter(7, &world);
        s->setShapeMesh(makeMesh(c.mesh));
        for (const vector3df& p : emit(s, 4))
            EXPECT_EQ(p, vector3df(0.f, 0.f, 0.f)) << c.what;
        const bool logged = !log.lines.empty() && log.lines.back().first == NotOwnedText && log.lines.back().second == 3;
        EXPECT_EQ(logged, !c.mesh.ownBuffer) << c.what;
    }
    // No mesh at all.
    CParticleSystem* s = emitter(7, &world);
    EXPECT_EQ(emit(s, 2)[1], vector3df(0.f, 0.f, 0.f));
}
