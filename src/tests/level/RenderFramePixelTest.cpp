// One frame of a one-room level drawn on the OpenGL ES 2.0 driver over
// Mesa's pbuffer (the frame's own visibility and registration from the
// camera's room) and read back: a sky quad nearest the camera, two opaque
// quads at different depths, a half-transparent quad between them and a
// first-person quad farthest of all, each a flat colour. The depth ranges and
// the depth clear decide what shows, not the quads' places in the world.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GLTestDriver.h"
#include "PixelProbe.h"
#include "level/BatchMeshFixture.h"
#include "level/LevelSceneDriver.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "shell/Application.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelKitRooms.h"
#include "support/LevelSceneFixture.h"
#include "zanith/scene/ICameraSceneNode.h"

namespace {

using namespace zanith;
using RenderState = video::detail::renderpass::SRenderState;

// Probe colours, 0xAABBGGRR.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFFFF0000u;
constexpr std::uint32_t kYellow = 0xFF00FFFFu;

class RenderFramePixelTest : public test::GLDriverFixture
{
protected:
    void SetUp() override
    {
        GLDriverFixture::SetUp();
        if (HasFatalFailure())
            return;
        gametest::LoadFrameTechniqueMaps(*driver);
        shader = gametest::AddPixelTestProgram(driver.get(), "flat", gametest::kTintedVertex,
                                               gametest::kTintedFragment);
        ASSERT_TRUE(shader);

        // One room around the camera; its node holds the quads.
        kit = std::make_unique<gametest::LevelRooms>(driver);
        room = kit->AddRoom({-1000, -1000, -100}, {1000, 1000, 1000});
        room->m_node = new gametest::KitMeshNode("room", collada::ESNT_DAE_NODE);
        scene().getRootSceneNode()->addChild(room->m_node);
        camera = gametest::PlaceCamera(scene(), {0, 0, 0});
        scene().m_previousCameraPosition = {0, 0, 0};
        scene().SetCurrentRoom(room);
        camera->setNearValue(10.0f);
        camera->setFarValue(1000.0f);
        // A quarter turn: at depth z the view spans -z to z on both axes.
        camera->setFOV(1.5707964f);

        // In view units at depth z: screen x / z (right positive) and y / z
        // (up positive).
        AddQuad("sky", 20, -1, 1, -1, 1, {0, 0, 1, 1}, 0x800, scene::ERP_SOLID);
        AddQuad("far", 200, -1, 1, -1, 0, {0, 1, 0, 1}, 0, scene::ERP_SOLID);
        AddQuad("near", 100, -1, 0, -1, 0, {1, 0, 0, 1}, 0, scene::ERP_SOLID);
        AddQuad("glass", 150, -0.5f, 0.5f, -0.5f, -0.25f, {1, 1, 1, 0.5f}, 0, scene::ERP_TRANSPARENT, true);
        AddQuad("arms", 500, -0.3f, 0.3f, -0.7f, -0.4f, {1, 1, 0, 1}, SceneObject::kGameDataFirstPersonOverlay,
                scene::ERP_SOLID);
    }
    void TearDown() override
    {
        gametest::StandinScope::ResetRenderSettings();
        kit.reset();
        shader.reset();
        GLDriverFixture::TearDown();
    }

    void AddQuad(const char* name, float z, float left, float right, float bottom, float top,
                 const core::vector4df& colour, std::uint32_t flags, std::uint32_t pass, bool blend = false)
    {
        // Looking down +z with y up, screen right is world -x.
        const std::vector<float> corners{-left * z, bottom * z, z, -right * z, bottom * z, z,
                                         -right * z, top * z,   z, -left * z,  top * z,    z};
        boost::intrusive_ptr<gametest::BatchSourceNode> node(new gametest::BatchSourceNode(
            name, gametest::TriangleBuffer(driver.get(), corners, {0, 1, 2, 0, 2, 3}), Material(name, colour, blend),
            {0, 0, 0}));
        ASSERT_TRUE(node->material);
        node->pass = pass;
        auto* data = new SceneObject::UserData(static_cast<std::uint32_t>(room->m_node->getChildren().size()));
        data->m_flags = flags;
        node->setUserData(data);
        room->m_node->addChild(node);
        node->updateAbsolutePosition();
    }

    boost::intrusive_ptr<video::CMaterial> Material(const char* name, const core::vector4df& colour, bool blend)
    {
        using namespace video;
        const std::vector<SShaderParameterDef> defs{materialtest::param("Tint", ESPT_CONSTANT, ESPVT_FLOAT4)};
        std::vector<std::uint16_t> map;
        for (std::uint32_t stage = 0; stage < 2; ++stage)
            for (std::uint16_t i = shader->getAutomaticParameterCount(stage); i < shader->getParameterCount(stage);
                 ++i)
                map.push_back(std::string(shader->getParameters(stage)[i].getName()) == "Tint" ? 0 : 0xFFFF);
        RenderState states;
        states.set(RenderState::CullFaceEnable, 0);
        if (blend) {
            states.set(RenderState::BlendEnable, 1);
            states.set(RenderState::BlendFactorSrc, 4);  // source alpha
            states.set(RenderState::BlendFactorDest, 5); // one minus source alpha
        }
        const auto renderer =
            materialtest::buildRenderer(driver.get(), name, defs, {{"main", {{shader, map, true, states}}}});
        if (!renderer)
            return nullptr;
        boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(renderer, name, 0);
        material->setParameter(0, 0u, colour);
        return material;
    }

    // Clears the screen as the application does before the scene, draws one
    // frame and reads the probe at (x, y), top-left origin.
    void DrawFrame()
    {
        driver->setClearColor(kBlack);
        driver->setClearDepth(1.0f);
        driver->clearBuffers(video::ECF_COLOR | video::ECF_DEPTH);
        scene().RenderFrame(nullptr);
    }
    std::uint32_t At(std::int32_t x, std::int32_t y)
    {
        // A frame that drew nothing still has its clear pending.
        driver->applyRenderTarget(0);
        return test::probePixel(*driver, x, y);
    }

    CustomSceneManager& scene() { return kit->scene; }

    boost::intrusive_ptr<video::IShader> shader;
    std::unique_ptr<gametest::LevelRooms> kit;
    SceneRoom* room = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
};

// With and without the overlay range: the sky, nearest in the world, stays
// behind the world; the nearer opaque quad covers the farther one and the
// glass behind it; the glass tints the far quad; the first-person quad,
// farthest in the world, covers both opaque quads.
TEST_F(RenderFramePixelTest, DepthRangesDecideWhatShows)
{
    for (const bool overlayRange : {false, true}) {
        SCOPED_TRACE(overlayRange);
        RANGE_OVERLAY_ENABLED = overlayRange;
        RANGE_NORMAL_NEAR = overlayRange ? 0.1f : 0.0f;
        RANGE_NORMAL_FAR = overlayRange ? 0.8f : 0.97f;
        RANGE_OVERLAY_FAR = overlayRange ? 0.1f : 1.0f;
        DrawFrame();
        EXPECT_EQ(At(32, 16), kBlue) << "sky above the world";
        EXPECT_EQ(At(8, 40), kRed) << "near quad";
        EXPECT_EQ(At(56, 40), kGreen) << "far quad";
        EXPECT_EQ(At(24, 42), kRed) << "glass behind the near quad";
        const std::uint32_t glass = At(40, 42);
        EXPECT_NEAR(static_cast<int>(glass & 0xFF), 128, 2) << "glass over the far quad: red";
        EXPECT_EQ((glass >> 8) & 0xFF, 0xFFu) << "green";
        EXPECT_NEAR(static_cast<int>((glass >> 16) & 0xFF), 128, 2) << "blue";
        EXPECT_EQ(At(26, 50), kYellow) << "first-person quad over the near quad";
        EXPECT_EQ(At(38, 50), kYellow) << "first-person quad over the far quad";
    }
}

TEST_F(RenderFramePixelTest, DrawMaskZeroLeavesTheClearColour)
{
    Application::s_drawMask = 0;
    DrawFrame();
    for (const auto& probe : std::vector<std::pair<int, int>>{{32, 16}, {8, 40}, {56, 40}, {40, 42}, {26, 50}})
        EXPECT_EQ(At(probe.first, probe.second), kBlack) << probe.first << ", " << probe.second;
}

} // namespace
