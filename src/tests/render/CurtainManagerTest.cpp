// The curtain node on the OpenGL ES driver over Mesa, with the engine's
// built-in materials: its set-up, the eight quads of a frame and their
// registration for the transparent pass, the one write of the frame's
// vertices, and additive and blended quads read back as pixels, back faces
// included.

#include "render/CurtainManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "RecordingRegisterer.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "render/EffectPixelFixture.h"
#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/SRenderState.h"

namespace {

using zanith::core::vector3df;
using RS = zanith::video::detail::renderpass::SRenderState;

struct Vertex
{
    float position[3];
    float uv[2];
    std::uint32_t colour;
};

class CurtainManagerTest : public rendertest::EffectPixelTest
{
protected:
    void SetUp() override
    {
        EffectPixelTest::SetUp();
        ASSERT_NE(driver, nullptr);
        scene = new CustomSceneManager(driver, nullptr);
        curtains = new CurtainManager(scene.get());
    }
    void TearDown() override
    {
        curtains.reset();
        scene.reset();
        EffectPixelTest::TearDown();
    }
    // A quad of the square from (x0, y0) to (x1, y1) at depth z, corners
    // counter-clockwise, or clockwise when back is set.
    void Add(std::int32_t kind, float x0, float y0, float x1, float y1, std::uint32_t colour, bool back = false,
             float z = 0.0f)
    {
        vector3df corners[4] = {{x1, y1, z}, {x0, y1, z}, {x0, y0, z}, {x1, y0, z}};
        if (back)
            std::swap(corners[1], corners[3]);
        curtains->AddCurtain(kind, corners, colour);
    }
    std::vector<Vertex> Vertices(std::uint32_t count)
    {
        zanith::video::IBuffer& buffer = *curtains->GetStreams()->streams[0].buffer;
        const auto* v = static_cast<const Vertex*>(buffer.map(zanith::video::EBU_READ, 0, count * sizeof(Vertex)));
        std::vector<Vertex> out;
        out.reserve(count);
        for (std::uint32_t i = 0; v != nullptr && i < count; ++i)
            out.push_back(v[i]);
        buffer.unmap();
        return out;
    }
    static bool Near(std::uint32_t pixel, int r, int g, int b)
    {
        const int p[3] = {int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    }

    boost::intrusive_ptr<CustomSceneManager> scene;
    boost::intrusive_ptr<CurtainManager> curtains;
};

struct RecordingConsumer : zanith::scene::ICullingDataConsumer
{
    void process(zanith::scene::ISceneNode* node, std::uint32_t part) override { calls.push_back({node, part}); }
    std::vector<std::pair<zanith::scene::ISceneNode*, std::uint32_t>> calls;
};

TEST_F(CurtainManagerTest, IsTheLevelsCurtainNodeWithItsThreeMaterialsAndItsBuffer)
{
    EXPECT_STREQ(curtains->getName(), "CurtainManager");
    EXPECT_EQ(curtains->getID(), -1);
    EXPECT_EQ(curtains->getPosition(), vector3df(0, 0, 0));
    EXPECT_EQ(curtains->getScale(), vector3df(1, 1, 1));
    const SceneObject::UserData* data = SceneObject::UserData::Of(curtains.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_flags & CurtainManager::kGameDataBit, CurtainManager::kGameDataBit);

    const zanith::core::aabbox3df& box = curtains->getBoundingBox(0);
    EXPECT_EQ(box.MinEdge, vector3df(0, 0, 0));
    EXPECT_EQ(box.MaxEdge, vector3df(0, 0, 0));
    EXPECT_EQ(curtains->clone(), nullptr);
    RecordingConsumer consumer;
    curtains->registerNode(consumer);
    ASSERT_EQ(consumer.calls.size(), 1u);
    EXPECT_EQ(consumer.calls[0].first, curtains.get());
    EXPECT_EQ(consumer.calls[0].second, 0u);

    zanith::video::CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
    const std::uint16_t blend = manager.getDefaultRendererID(driver.get(), 1, nullptr);
    const std::uint16_t glow = manager.getDefaultRendererID(driver.get(), 8, nullptr);
    ASSERT_NE(curtains->GetMaterial(0), nullptr);
    ASSERT_NE(curtains->GetMaterial(1), nullptr);
    ASSERT_NE(curtains->GetMaterial(2), nullptr);
    EXPECT_NE(curtains->GetMaterial(0), curtains->GetMaterial(1));
    EXPECT_EQ(curtains->GetMaterial(0)->getMaterialRenderer()->getID(), blend);
    EXPECT_EQ(curtains->GetMaterial(1)->getMaterialRenderer()->getID(), blend);
    EXPECT_EQ(curtains->GetMaterial(2)->getMaterialRenderer()->getID(), glow);

    const zanith::video::CVertexStreams& streams = *curtains->GetStreams();
    EXPECT_EQ(streams.streams[0].buffer->getSize(), 1152u);
    const std::uint32_t offsets[3] = {0, 12, 20};
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(streams.streams[i].stride, CurtainManager::kVertexSize) << i;
        EXPECT_EQ(streams.streams[i].offset, offsets[i]) << i;
    }
}

TEST_F(CurtainManagerTest, KeepsEightQuadsAFrameAndQueuesEachForTheTransparentPass)
{
    zanith::test::RecordingRegisterer registerer;
    scene->setNodeRegisterer(&registerer);
    EXPECT_TRUE(curtains->onRegisterSceneNode(0));
    EXPECT_TRUE(registerer.calls.empty()) << "a frame without quads queues nothing";

    for (std::int32_t i = 0; i < 9; ++i)
        Add(i % 3, float(i), 0.0f, float(i) + 2.0f, 4.0f, 0xFF102030u, false, float(i));
    EXPECT_EQ(curtains->GetPendingCount(), 8u) << "the ninth is dropped";
    EXPECT_EQ(curtains->GetCurtain(7).kind, 1);
    EXPECT_EQ(curtains->GetCurtain(7).centre, vector3df(8.0f, 2.0f, 7.0f));
    EXPECT_EQ(curtains->GetCurtain(7).colour, 0xFF102030u);

    EXPECT_TRUE(curtains->onRegisterSceneNode(3));
    ASSERT_EQ(registerer.calls.size(), 8u);
    for (std::uint32_t i = 0; i < 8; ++i) {
        const auto& call = registerer.calls[i];
        EXPECT_EQ(call.node, curtains.get());
        EXPECT_EQ(call.context, 3u);
        EXPECT_EQ(call.renderData, i);
        EXPECT_EQ(call.pass, CurtainManager::kRenderPass);
        ASSERT_NE(call.position, nullptr);
        EXPECT_EQ(*call.position, vector3df(float(i) + 1.0f, 2.0f, float(i))) << i;
        EXPECT_EQ(call.layer, i % 3 == 2 ? std::int32_t(0xFFFFFF00u) : 0x7FFFFFFF) << i;
    }
    scene->setNodeRegisterer(nullptr);
}

TEST_F(CurtainManagerTest, TheFirstDrawWritesTheFramesQuadsAndTheOthersReuseThem)
{
    ASSERT_TRUE(driver->beginScene(0));
    Add(0, 0, 0, 1, 1, 0x11223344u);
    Add(1, 2, 2, 4, 4, 0x55667788u);
    curtains->render(1);
    EXPECT_EQ(curtains->GetPendingCount(), 0u);
    EXPECT_EQ(curtains->GetVertexCount(), 12u);

    const std::vector<Vertex> v = Vertices(12);
    ASSERT_EQ(v.size(), 12u);
    const float uvs[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    const int corners[6] = {0, 1, 2, 3, 0, 2};
    for (std::uint32_t r = 0; r < 2; ++r) {
        const CurtainManager::Curtain& c = curtains->GetCurtain(r);
        for (std::uint32_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(r * 6 + k);
            const Vertex& out = v[r * 6 + k];
            const vector3df& corner = c.corners[corners[k]];
            EXPECT_EQ(vector3df(out.position[0], out.position[1], out.position[2]), corner);
            EXPECT_EQ(out.uv[0], uvs[corners[k]][0]);
            EXPECT_EQ(out.uv[1], uvs[corners[k]][1]);
            EXPECT_EQ(out.colour, c.colour);
        }
    }

    // Later draws of the frame take what was written; an index beyond it is
    // ignored before anything is drawn.
    curtains->render(0);
    EXPECT_EQ(driver->getRequestedMaterial().get(), curtains->GetMaterial(0));
    driver->setMaterial(curtains->GetMaterial(2), nullptr);
    curtains->render(2);
    curtains->render(8);
    EXPECT_EQ(driver->getRequestedMaterial().get(), curtains->GetMaterial(2));
    EXPECT_EQ(curtains->GetVertexCount(), 12u);

    // The next frame writes its own quads over them.
    Add(2, 5, 5, 6, 6, 0xFFFFFFFFu);
    curtains->render(0);
    EXPECT_EQ(curtains->GetVertexCount(), 6u);
    EXPECT_EQ(Vertices(1)[0].position[0], 6.0f);
    curtains->render(1);
    EXPECT_EQ(driver->getRequestedMaterial().get(), curtains->GetMaterial(2));
    ASSERT_TRUE(driver->endScene());
}

// Over a grey screen: a dark grey kind-1 quad on the left, wound to face
// away, adds to the grey; a half-transparent white kind-0 quad on the right
// blends over it. Culling and blending are as they were afterwards.
TEST_F(CurtainManagerTest, AdditiveAndBlendedQuadsDrawWhicheverWayTheyFace)
{
    for (std::uint32_t t = zanith::video::ETS_VIEW; t <= zanith::video::ETS_PROJECTION; ++t)
        driver->setTransform(static_cast<zanith::video::E_TRANSFORMATION_STATE>(t), zanith::core::CMatrix4());
    ASSERT_TRUE(driver->beginScene(0));
    driver->setClearColor(0xFF808080u);
    driver->clearBuffers(zanith::video::ECF_COLOR | zanith::video::ECF_DEPTH);
    // The corners are in world space whatever world transformation was set.
    zanith::core::CMatrix4 moved;
    moved.setTranslation(vector3df(1.0f, 0.0f, 0.0f));
    driver->setTransform(zanith::video::ETS_WORLD, moved);
    Add(1, -1.0f, -1.0f, 0.0f, 1.0f, 0xFF404040u, true);
    Add(0, 0.0f, -1.0f, 1.0f, 1.0f, 0x80FFFFFFu, false);
    curtains->render(0);
    // The additive factors and the culling were for that draw only: the
    // material's own (source alpha, one minus source alpha, back faces
    // culled) are back.
    const RS& after = driver->getMaterialRenderStates();
    EXPECT_EQ(after.get(RS::BlendFactorSrc), 4u);
    EXPECT_EQ(after.get(RS::BlendFactorDest), 5u);
    EXPECT_EQ(after.get(RS::CullFaceEnable), 1u);
    curtains->render(1);
    ASSERT_TRUE(driver->endScene());
    EXPECT_TRUE(Near(Probe(16, 32), 0xC0, 0xC0, 0xC0)) << std::hex << Probe(16, 32);
    EXPECT_TRUE(Near(Probe(48, 32), 0xBF, 0xBF, 0xBF)) << std::hex << Probe(48, 32);
}

} // namespace
