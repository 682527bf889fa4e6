// The render data model: distances, fades, sorting and the box of each step;
// the baker and streams chosen at reset; the unbatched frame.

#include "ParticleDrawingFixture.h"

#include "zanith/collada/particlesystem/bakers/CParticleSystemBillboardBaker.h"
#include "zanith/video/CDriverBinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;
using core::vector3df;
using test::ParticleDrawingFixture;

namespace {

struct RenderDataModelTest : ParticleDrawingFixture
{
    // Particles at these distances in front of the camera at the origin, opaque.
    void atDistances(CParticleSystem* s, const std::vector<float>& distances)
    {
        s->m_Particles.clear();
        for (const float d : distances) {
            SParticle p;
            p.position = vector3df(0.f, 0.f, -d);
            s->m_Particles.push_back(p);
        }
    }
    static void stepModel(CParticleSystem* s)
    {
        s->CParticleSystemRenderDataModel::updateParticles(s->m_Particles.data(),
                                                           s->m_Particles.data() + s->m_Particles.size());
    }
};

} // namespace

TEST_F(RenderDataModelTest, FadesNearAndFarAndSortsFarthestFirst)
{
    CParticleSystem* s = make();
    s->m_CameraMatrix = &view;
    // A view that moved the camera to z = 2 measures from there.
    core::CMatrix4 moved;
    moved[14] = -2.f;

    struct
    {
        float nearStart, nearEnd, farStart, farEnd;
        const core::CMatrix4* camera;
        std::vector<float> distances;
        std::vector<std::uint32_t> alphas; // farthest first
    } cases[] = {
        // No fade at all by default.
        {0.f, 0.f, s->m_MaxFadeDistance, s->m_MaxFadeDistance, &view, {1.f, 5.f, 3.f}, {255, 255, 255}},
        // 255 × (9 − 4) / (16 − 4) = 106.25 at distance 3.
        {2.f, 4.f, s->m_MaxFadeDistance, s->m_MaxFadeDistance, &view, {3.f, 1.f, 5.f}, {255, 106, 0}},
        // 255 × (225 − 400) / (100 − 400) = 148.75 at distance 15; nothing past 20.
        {0.f, 0.f, 10.f, 20.f, &view, {15.f, 21.f, 5.f}, {0, 148, 255}},
        // Equal start and end: a hard cut, never a division by zero.
        {3.f, 3.f, 8.f, 8.f, &view, {2.f, 4.f, 9.f}, {0, 255, 0}},
        {2.f, 4.f, s->m_MaxFadeDistance, s->m_MaxFadeDistance, &moved, {1.f}, {106}},
    };
    for (const auto& c : cases) {
        s->m_NearFadeStart = c.nearStart;
        s->m_NearFadeEnd = c.nearEnd;
        s->m_FarFadeStart = c.farStart;
        s->m_FarFadeEnd = c.farEnd;
        s->m_CameraMatrix = c.camera;
        atDistances(s, c.distances);
        stepModel(s);
        ASSERT_EQ(s->m_Particles.size(), c.alphas.size());
        for (std::size_t i = 0; i < c.alphas.size(); ++i) {
            EXPECT_EQ(s->m_Particles[i].color.getAlpha(), c.alphas[i]) << c.nearStart << " " << c.farStart << " " << i;
            if (i > 0) {
                EXPECT_GE(s->m_Particles[i - 1].cameraDistanceSq, s->m_Particles[i].cameraDistanceSq);
            }
        }
    }

    // Oldest first measures nothing without a fade; a distance that is not a
    // number still sorts.
    s->m_FarFadeStart = s->m_FarFadeEnd = s->m_MaxFadeDistance;
    s->m_NearFadeEnd = 0.f;
    s->m_CameraMatrix = &view;
    atDistances(s, {1.f, 2.f, 3.f});
    const float ages[] = {0.2f, 0.7f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        s->m_Particles[i].age = ages[i];
        s->m_Particles[i].cameraDistanceSq = -7.f;
    }
    s->m_SortMode = 2;
    stepModel(s);
    EXPECT_EQ(s->m_Particles[0].age, 0.7f);
    EXPECT_EQ(s->m_Particles[1].age, 0.5f);
    EXPECT_EQ(s->m_Particles[2].age, 0.2f);
    EXPECT_EQ(s->m_Particles[0].cameraDistanceSq, -7.f);

    s->m_SortMode = 1;
    atDistances(s, {1.f, 2.f, 3.f, 4.f});
    s->m_Particles[1].position.X = std::numeric_limits<float>::quiet_NaN();
    stepModel(s);
    EXPECT_EQ(s->m_Particles[0].position.Z, -4.f);
    EXPECT_TRUE(std::isnan(s->m_Particles[3].position.X));
}

TEST_F(RenderDataModelTest, BoxHoldsEveryLiveParticle)
{
    CParticleSystem* s = make();
    s->m_CameraMatrix = &view;
    s->m_NearFadeStart = 10.f;
    s->m_NearFadeEnd = 20.f;
    s->m_Particles.resize(2);
    s->m_Particles[0].position = vector3df(1.f, 2.f, -3.f);
    s->m_Particles[0].size = vector3df(0.5f, 0.5f, 0.5f);
    s->m_Particles[1].position = vector3df(-1.f, 0.f, -1.f);
    s->m_Particles[1].size = vector3df(1.f, 2.f, 0.f);
    stepModel(s);
    // Faded out completely, and still inside the box.
    EXPECT_EQ(s->m_Particles[0].color.getAlpha(), 0u);
    const core::aabbox3df box(-2.f, -2.f, -3.5f, 1.5f, 2.5f, -1.f);
    EXPECT_EQ(s->m_BoundingBox, box);

    // An empty range keeps the last box.
    s->CParticleSystemRenderDataModel::updateParticles(nullptr, nullptr);
    EXPECT_EQ(s->m_BoundingBox, box);

    // In local space the stored positions are shifted by the translation only:
    // the emitter's quarter turn does not turn the box.
    core::CMatrix4 world;
    world[0] = 0.f, world[1] = 1.f, world[4] = -1.f, world[5] = 0.f;
    world[12] = 10.f;
    s->m_WorldMatrix = &world;
    s->m_LocalSpace = true;
    stepModel(s);
    EXPECT_EQ(s->m_BoundingBox, core::aabbox3df(8.f, -2.f, -3.5f, 11.5f, 2.5f, -1.f));
}

TEST_F(RenderDataModelTest, ResetPicksTheBakerAndRepairsFarFades)
{
    const auto m = material();
    CParticleSystem* s = make();
    // Without a material there is nothing to draw with.
    s->m_FarFadeStart = -1.f;
    s->reset();
    EXPECT_FALSE(s->m_Baker);
    EXPECT_EQ(s->m_Driver, nullptr);

    struct
    {
        std::int32_t bakerKind;
        std::uint32_t mask;
        float farStart, farEnd;
        std::int32_t verticesPerParticle; // 0: no baker
    } cases[] = {
        {0, test::BillboardMask, -1.f, 2e19f, 4},
        {0, test::CenterVertexMask, 5.f, 6.f, 5},
        {3, test::BillboardMask, 5.f, 6.f, 0},
    };
    for (const auto& c : cases) {
        s->m_Material = m;
        s->m_BakerKind = c.bakerKind;
        s->m_VertexAttributeMask = c.mask;
        s->m_FarFadeStart = c.farStart;
        s->m_FarFadeEnd = c.farEnd;
        s->reset();
        EXPECT_EQ(s->m_Driver, driver.get());
        EXPECT_EQ(s->getVertexCountPerParticle(), static_cast<std::uint32_t>(c.verticesPerParticle));
        EXPECT_EQ(s->m_FarFadeStart, c.farStart < 0.f ? s->m_MaxFadeDistance : c.farStart);
        EXPECT_EQ(s->m_FarFadeEnd, c.farEnd > s->m_MaxFadeDistance ? s->m_MaxFadeDistance : c.farEnd);
        if (c.verticesPerParticle) {
            EXPECT_TRUE(s->m_VertexStreams);
        }
        EXPECT_EQ(s->getFreeStripIndex(), c.verticesPerParticle ? 0 : 0xFFFF);
    }
    EXPECT_EQ(s->m_MaxFadeDistance, 1.8446743e19f);

    // Every parameter id of the model reaches its field, also through the
    // system's offset table.
    struct
    {
        std::uint32_t id;
        const void* field;
    } ids[] = {{2, &s->m_SortMode},           {4, &s->m_SkipTransparent},    {80, &s->m_ParticleGeometry},
               {81, &s->m_Material},          {82, &s->m_BoundingBox},       {83, &s->m_ShareProcessBuffer},
               {84, &s->m_Batched},           {85, &s->m_BufferSettings},    {86, &s->m_VertexAttributeMask},
               {87, &s->m_Baker},             {88, &s->m_NearFadeStart},     {89, &s->m_NearFadeEnd},
               {90, &s->m_FarFadeStart},      {91, &s->m_FarFadeEnd},        {100, &s->m_StripFromParticles},
               {101, &s->m_StripLength}};
    for (const auto& c : ids) {
        EXPECT_EQ(s->CParticleSystemRenderDataModel::getParameterAddress(c.id), c.field) << c.id;
        EXPECT_EQ(s->getParameterAddress(c.id), c.field) << c.id;
    }
    EXPECT_EQ(s->CParticleSystemRenderDataModel::getParameterAddress(14), nullptr);
}

TEST_F(RenderDataModelTest, UnbatchedFrameDrawsWhatTheBakerWrote)
{
    const auto m = material();
    CParticleSystem* s = drawable(10, m);
    place(s, 3);
    ASSERT_EQ(s->prepareStreams(), 4u);
    ASSERT_EQ(driver->getLentStreamBufferCount(), 1u);
    s->bake();
    EXPECT_EQ(s->m_VertexStreams->vertexCount, 12u);
    EXPECT_EQ(s->m_PrimitiveStream.IndexCount, 18u);
    EXPECT_EQ(s->m_PrimitiveStream.IndexOffset, 0u);
    EXPECT_EQ(s->m_PrimitiveStream.VertexStart, 0u);
    EXPECT_EQ(s->m_PrimitiveStream.VertexEnd, 12u);
    EXPECT_EQ(s->m_PrimitiveStream.IndexType, video::EIT_16BIT);
    EXPECT_EQ(s->m_PrimitiveStream.PrimitiveType, video::EPT_TRIANGLES);
    driver->setMaterial(s->m_Material, nullptr);
    driver->drawPrimitives(*s->m_VertexStreams, s->m_PrimitiveStream);
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->draws[0].primitives.IndexCount, 18u);
    // The bake takes the particles in the order the last step left them.
    EXPECT_EQ(read<vector3df>(*s->m_VertexStreams, video::EVA_POSITION, 8), vector3df(1.5f, 0.5f, -1.f));
    s->releaseProcessBuffers();
    EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);

    // No pooled buffer to be had: the driver's status, and nothing to draw.
    driver->scriptedStreamAnswers.push_back(8);
    EXPECT_EQ(s->prepareStreams(), 8u);
    driver->scriptedStreamAnswers.clear();
    place(s, 0);
    EXPECT_EQ(s->prepareStreams(), 8u);

    // A persistent binding sized for the capacity answers at once.
    CParticleSystem* own = drawable(10, m);
    own->m_ShareProcessBuffer = false;
    own->m_BufferSettings = {video::EBU_NONE, 1, true};
    manager.allocateParticles(own, own->m_MaxParticles);
    ASSERT_TRUE(own->m_DriverBinding);
    EXPECT_EQ(own->m_DriverBinding->getVertexCount(), 40u);
    EXPECT_EQ(own->prepareStreams(), 4u);
    place(own, 2);
    own->bake();
    EXPECT_EQ(own->m_PrimitiveStream.IndexCount, 12u);
    own->releaseProcessBuffers();
    EXPECT_TRUE(own->m_VertexStreams->streams[0].buffer);
    // Sharing again drops it; so does freeing the storage.
    own->m_ShareProcessBuffer = true;
    own->updateDriverBinding();
    EXPECT_FALSE(own->m_DriverBinding);
}
