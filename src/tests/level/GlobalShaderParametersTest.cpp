#include <gtest/gtest.h>

#include <string>

#include "level/CustomSceneManager.h"
#include "RecordingLogger.h"
#include "graphics/PostEffectsFixture.h"
#include "level/LevelSceneDriver.h"
#include "shell/Application.h"
#include "graphics/PostEffects.h"
#include "world/World.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector4d.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using zanith::core::vector2df;
using zanith::core::vector3df;
using zanith::core::vector4df;

class GlobalShaderParameters : public ::testing::Test
{
protected:
    void TearDown() override
    {
        PostEffects::s_instance = nullptr;
        Application::s_sunOff = false;
        Application::s_lensDirt = false;
        genericAlphaTexture = nullptr;
    }
    zanith::video::CGlobalMaterialParameterManager& Parameters()
    {
        return *level.driver->getGlobalMaterialParameterManager();
    }
    std::uint16_t Id(std::size_t index) const
    {
        return static_cast<std::uint16_t>(level.scene->m_globalParameterRaw[index] & 0xFFFF);
    }
    template <class V>
    V Value(std::size_t index)
    {
        V value{};
        EXPECT_TRUE(Parameters().getParameter(Id(index), 0, value)) << index;
        return value;
    }

    gametest::LevelScene level;
    CustomSceneManager& scene = *level.scene;
};

// The sixteen parameters in their order, kinds and value types, each handle
// holding one reference of its entry; registering again keeps one each.
TEST_F(GlobalShaderParameters, RegistrationTable)
{
    struct Row
    {
        const char* name;
        std::uint8_t kind;
        std::uint8_t valueType;
    };
    const Row rows[CustomSceneManager::k_globalParameterCount] = {
        {"gameTime", 0, 5},          {"lightmapFactor", 0, 8},        {"toneOffset", 0, 7},
        {"toneGain", 0, 7},          {"toneNearGain", 0, 7},          {"toneNearOffset", 0, 7},
        {"toneFarGain", 0, 7},       {"toneFarOffset", 0, 7},         {"screenMatrixCol0", 0, 6},
        {"screenMatrixCol1", 0, 6},  {"depthInfo", 0, 8},             {"NormalCubeSampler", 2, 15},
        {"ShadowMapSampler", 2, 13}, {"PlaneReflectionSampler", 2, 13}, {"LensDirtSampler", 2, 13},
        {"DepthSampler", 2, 13},
    };
    scene.RegisterGlobalShaderParameters();
    scene.RegisterGlobalShaderParameters();
    for (std::size_t i = 0; i < CustomSceneManager::k_globalParameterCount; ++i) {
        SCOPED_TRACE(rows[i].name);
        const GlobalParameterHandle& handle = scene.m_globalParameters[i];
        ASSERT_EQ(handle.GetManager(), &Parameters());
        EXPECT_EQ(handle.GetId(), Id(i));
        const zanith::video::SShaderParameterDef* definition = Parameters().getDefinition(handle.GetId());
        ASSERT_NE(definition, nullptr);
        EXPECT_STREQ(definition->getName(), rows[i].name);
        EXPECT_EQ(definition->Type, rows[i].kind);
        EXPECT_EQ(definition->ValueType, rows[i].valueType);
        EXPECT_EQ(definition->ArraySize, 1u);
        // The registry's reference and the handle's.
        EXPECT_EQ(Parameters().getUseCount(handle.GetId()), 2u);
    }
    // Copies count, resets drop.
    GlobalParameterHandle copy = scene.m_globalParameters[0];
    EXPECT_EQ(Parameters().getUseCount(copy.GetId()), 3u);
    copy.Reset();
    EXPECT_EQ(copy.GetManager(), nullptr);
    EXPECT_EQ(copy.GetId(), 65535);
    EXPECT_EQ(Parameters().getUseCount(Id(0)), 2u);
    // An id the collection does not hold gives an empty handle.
    const GlobalParameterHandle none(&Parameters(), 60000);
    EXPECT_EQ(none.GetManager(), nullptr);
}

// The frame's values: tones, game time (0 without a world), light-map
// factor, depth information only with a camera, lens dirt and screen
// matrix only while the sun-off flag is clear, and no plane reflection
// without post effects.
TEST_F(GlobalShaderParameters, FrameValues)
{
    scene.InitRendering();
    const float a[3] = {0, 0, 0};
    const float b[3] = {1, 1, 1};
    const float f[3] = {0.5f, 0.5f, 0.5f};
    scene.ComputeToneValues(a, b, f, 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(scene.m_toneNearOffset[c], 0.0f);
        EXPECT_EQ(scene.m_toneNearGain[c], 1.0f);
        EXPECT_EQ(scene.m_toneFarOffset[c], 0.5f);
        EXPECT_EQ(scene.m_toneFarGain[c], 0.0f);
    }
    Parameters().setParameter(Id(10), 0, vector4df(9, 9, 9, 9));
    scene.UpdateGlobalShaderParameters();
    EXPECT_EQ(Value<float>(0), 0.0f);
    EXPECT_EQ(Value<vector4df>(1), vector4df(1, 1, 1, 1));
    EXPECT_EQ(Value<vector3df>(2), vector3df(0, 0, 0));
    EXPECT_EQ(Value<vector3df>(3), vector3df(1, 1, 1));
    EXPECT_EQ(Value<vector3df>(6), vector3df(0, 0, 0));
    EXPECT_EQ(Value<vector3df>(7), vector3df(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Value<vector4df>(10), vector4df(9, 9, 9, 9)); // no camera: kept
    EXPECT_EQ(Value<vector2df>(8), vector2df(1, 0));
    EXPECT_EQ(Value<vector2df>(9), vector2df(0, -1));
    zanith::video::ITexture* cube = nullptr;
    EXPECT_TRUE(Parameters().getParameter(Id(11), 0, cube));
    EXPECT_EQ(cube, scene.m_normalCubeTexture.get());

    World world;
    world.m_time = 2500;
    scene.m_world = &world;
    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera(
        new zanith::scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 1}, false));
    camera->setNearValue(5);
    camera->setFarValue(500);
    scene.SetActiveCamera(camera);
    level.driver->setDepthRange(0.1f, 0.8f);
    // Without post effects the plane reflection is not written.
    zanith::video::ITexture* reflection = nullptr;
    EXPECT_TRUE(Parameters().getParameter(Id(13), 0, reflection));
    EXPECT_EQ(reflection, nullptr);
    const boost::intrusive_ptr<gametest::DriverDevice> device(new gametest::DriverDevice(level.driver.get()));
    PostEffects effects(device.get());
    ASSERT_NE(effects.GetPlaneReflectionTexture(), nullptr);
    // A current effect turns the screen matrix over.
    effects.SetCurrentEffect(PostEffects::k_null);
    Application::s_sunOff = true;
    Parameters().setParameter(Id(9), 0, vector2df(7, 7));
    scene.UpdateGlobalShaderParameters();
    EXPECT_FLOAT_EQ(Value<float>(0), 2.5f);
    EXPECT_EQ(Value<vector4df>(10), vector4df(5, 500, 0.1f, 0.8f));
    EXPECT_EQ(Value<vector2df>(9), vector2df(7, 7)); // sun off: left alone
    EXPECT_TRUE(Parameters().getParameter(Id(13), 0, reflection));
    EXPECT_EQ(reflection, effects.GetPlaneReflectionTexture());
    Application::s_sunOff = false;
    scene.UpdateGlobalShaderParameters();
    EXPECT_EQ(Value<vector2df>(9), vector2df(0, 1));

    Parameters().setParameter(Id(13), 0, static_cast<zanith::video::ITexture*>(nullptr));
    scene.SetActiveCamera(nullptr);
    scene.m_world = nullptr;
}

// Start-up: shadow shade, the generic alpha texture and lens dirt by the
// setting; the built-in textures' texels.
TEST_F(GlobalShaderParameters, InitRenderingMakesTheBuiltInTextures)
{
    // Without data files the start-up still runs through: the technique
    // maps and the named textures are asked for and missed.
    Application::s_lensDirt = true;
    {
        zanith::test::RecordingLogger logger;
        scene.InitRendering();
        std::string lines;
        for (const auto& line : logger.lines)
            lines += line.first + "\n";
        EXPECT_NE(lines.find("TechniqueMaps.xml"), std::string::npos) << lines;
        EXPECT_NE(lines.find("white.tga"), std::string::npos) << lines;
        EXPECT_NE(lines.find("lensDirt_default_tga"), std::string::npos) << lines;
    }
    EXPECT_EQ(genericAlphaTexture, nullptr);
    for (float shade : scene.m_shadowShade)
        EXPECT_EQ(shade, 0.7f);
    EXPECT_EQ(scene.m_lensDirtTexture, nullptr);
    ASSERT_NE(scene.m_irradianceSimulator, nullptr);

    zanith::video::ITexture* cube = scene.m_normalCubeTexture.get();
    ASSERT_NE(cube, nullptr);
    EXPECT_STREQ(cube->getName(), "normal_cube");
    EXPECT_EQ(cube->getType(), zanith::video::ETT_CUBE_MAP);
    EXPECT_EQ(cube->getWidth(), 64u);
    EXPECT_EQ(cube->getMagFilter(), 1u);
    for (std::uint32_t axis = 0; axis < 3; ++axis)
        EXPECT_EQ(cube->getWrap(axis), 2u);
    // Face 0, row 0, column 0: (1, 1, 1) / sqrt(3), 201 in each channel.
    const auto* face0 = static_cast<const std::uint32_t*>(cube->getFaceLevelData(0, 0));
    ASSERT_NE(face0, nullptr);
    EXPECT_EQ(face0[0], 0xFFC9C9C9u);
    // The centre of face 4 looks along +z.
    const auto* face4 = static_cast<const std::uint32_t*>(cube->getFaceLevelData(4, 0));
    const std::uint32_t stride = cube->getPitch() / 4;
    const std::uint32_t centre = face4[32 * stride + 32];
    EXPECT_GT(centre >> 16 & 0xFF, 250u);

    zanith::video::ITexture* black = scene.m_blackTexture.get();
    ASSERT_NE(black, nullptr);
    EXPECT_STREQ(black->getName(), "black_texture");
    EXPECT_EQ(black->getPixelFormat(), zanith::video::EPF_R8G8B8A8) << "a format OpenGL ES takes as it is";
    EXPECT_EQ(black->getMagFilter(), 1u);
    EXPECT_EQ(*static_cast<const std::uint32_t*>(black->getFaceLevelData(0, 0)), 0u);
}

TEST(NormalCubeFace, TexelsFollowTheFaceVectors)
{
    std::vector<std::uint32_t> pixels(70 * 64, 0xDEADBEEF);
    FillNormalCubeFace(pixels.data(), 70, {0, 0, -1}, {0, -1, 0}, {1, 0, 0});
    EXPECT_EQ(pixels[0], 0xFFC9C9C9u);
    // The row stride is honoured: the padding stays as it was.
    EXPECT_EQ(pixels[64], 0xDEADBEEFu);
    // The last texel: direction (1, -1, -1) / sqrt(3).
    EXPECT_EQ(pixels[63 * 70 + 63], 0xFF3535C9u);
}

// The level texture follows the world's id each frame; an id never
// preloaded gives an empty texture and a new empty cache entry.
TEST_F(GlobalShaderParameters, LevelTextureComesFromTheCache)
{
    World world;
    scene.m_world = &world;
    world.m_levelRoomTexture = 77;
    scene.animate(16.0f, false);
    EXPECT_EQ(scene.m_environmentTexture, nullptr);
    EXPECT_EQ(scene.m_textureCache.count(77), 1u);
    boost::intrusive_ptr<zanith::video::ITexture> texture(new zanith::video::ITexture("level_cube"));
    scene.m_textureCache[77] = texture;
    scene.animate(16.0f, false);
    EXPECT_EQ(scene.m_environmentTexture, texture);
    world.m_levelRoomTexture = -1;
    scene.animate(16.0f, false);
    EXPECT_EQ(scene.m_environmentTexture, nullptr);
    scene.m_world = nullptr;
}

} // namespace
