// Billboards drawn by the OpenGL ES driver on Mesa's pbuffer: each quad shows
// its particle's colour where it was placed, the near fade scales the alpha
// written, and a batched frame draws the same image as an unbatched one.

#include "ParticleDrawingFixture.h"
#include "ParticlePixelFixture.h"
#include "PixelProbe.h"

#include "zanith/collada/particlesystem/CParticleSystemBatchingManager.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/material/CMaterial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using namespace zanith::collada::ps;

namespace {

const SColor Colors[4] = {SColor(255, 0, 0, 255), SColor(0, 255, 0, 255), SColor(0, 0, 255, 255),
                          SColor(255, 255, 255, 255)};
// World positions of the four particles, and the pixels (top-left origin)
// where their quads' centres land under the projection below.
const core::vector3df Places[4] = {{-1.f, 1.f, 0.f}, {1.f, 1.f, 0.f}, {-1.f, -1.f, 0.f}, {1.f, -1.f, 0.f}};
const std::int32_t Pixels[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
constexpr std::uint32_t Clear = 0xFF000000u;

class ParticlePixelTest : public test::ParticlePixelFixture
{
protected:
    void SetUp() override
    {
        ParticlePixelFixture::SetUp();
        systems.reset(new test::ParticleSystems());
    }
    void TearDown() override
    {
        systems.reset();
        ParticlePixelFixture::TearDown();
    }

    // Two systems of two particles each, sized (0.5, 0.5).
    std::vector<CParticleSystem*> makeSystems(bool batched)
    {
        std::vector<CParticleSystem*> out;
        for (int k = 0; k < 2; ++k) {
            CParticleSystem* s = systems->make(4);
            s->m_Material = white;
            s->m_VertexAttributeMask = test::BillboardMask;
            s->m_Batched = batched;
            s->m_CameraMatrix = &view;
            s->reset();
            EXPECT_EQ(s->isDrawnBatched(), batched);
            for (int i = 0; i < 2; ++i) {
                SParticle p;
                p.position = Places[2 * k + i];
                p.size = core::vector3df(0.5f, 0.5f, 0.5f);
                p.color = Colors[2 * k + i];
                s->m_Particles.push_back(p);
            }
            out.push_back(s);
        }
        return out;
    }

    // One frame as the scene draws it: the step's last hook, then the
    // pre-render pass and the render pass over the systems in list order.
    void drawFrame(const std::vector<CParticleSystem*>& list)
    {
        driver->setTransform(ETS_PROJECTION, projection);
        driver->setTransform(ETS_VIEW, view);
        driver->setClearColor(Clear);
        driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
        for (CParticleSystem* s : list)
            s->CParticleSystemRenderDataModel::updateParticles(s->m_Particles.data(),
                                                               s->m_Particles.data() + s->m_Particles.size());
        for (CParticleSystem* s : list)
            if (s->isDrawnBatched()) {
                s->bake();
                s->addToBatch(s == list.back());
            }
        for (CParticleSystem* s : list) {
            ASSERT_EQ(s->prepareStreams(), 4u);
            if (s->isDrawnBatched()) {
                s->flushBatch();
            } else {
                s->bake();
                driver->setTransform(ETS_WORLD, core::IdentityMatrix);
                driver->setMaterial(s->m_Material, nullptr);
                driver->drawPrimitives(*s->m_VertexStreams, s->m_PrimitiveStream);
            }
            s->releaseProcessBuffers();
        }
    }

    std::vector<std::uint8_t> image()
    {
        const boost::intrusive_ptr<CImage> shot = driver->readPixels(core::recti(0, 0, 0, 0));
        if (!shot)
            return {};
        const auto* data = static_cast<const std::uint8_t*>(shot->getData());
        return std::vector<std::uint8_t>(data, data + 64 * 64 * 4);
    }

    core::CMatrix4 view;
    std::unique_ptr<test::ParticleSystems> systems;
};

} // namespace

TEST_F(ParticlePixelTest, QuadsShowTheirParticlesColours)
{
    const std::vector<CParticleSystem*> list = makeSystems(false);
    drawFrame(list);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(test::probePixel(*driver, Pixels[i][0], Pixels[i][1]), Colors[i].color) << i;
    EXPECT_EQ(test::probePixel(*driver, 32, 32), Clear);
    EXPECT_EQ(test::probePixel(*driver, 32, 16), Clear);

    // Every particle lies at squared distance 2 from the camera: a near fade
    // from 0 to 2 scales its alpha by 2 / 4, 255 to 127.
    for (CParticleSystem* s : list)
        s->m_NearFadeEnd = 2.f;
    drawFrame(list);
    for (int i = 0; i < 4; ++i) {
        SColor faded = Colors[i];
        faded.setAlpha(127);
        EXPECT_EQ(test::probePixel(*driver, Pixels[i][0], Pixels[i][1]), faded.color) << i;
    }
}

TEST_F(ParticlePixelTest, BatchedFrameMatchesTheUnbatchedOne)
{
    const std::vector<CParticleSystem*> single = makeSystems(false);
    drawFrame(single);
    const std::vector<std::uint8_t> unbatched = image();
    ASSERT_FALSE(unbatched.empty());
    for (CParticleSystem* s : single)
        s->m_Particles.clear();

    const std::vector<CParticleSystem*> batched = makeSystems(true);
    drawFrame(batched);
    EXPECT_EQ(image(), unbatched);
    EXPECT_EQ(test::probePixel(*driver, Pixels[3][0], Pixels[3][1]), Colors[3].color);
    EXPECT_EQ(CParticleSystemBatchingManager::getInstance().getVertexStreams(0)->vertexCount, 0u);
}
