#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/RecordReader.h"
#include "records/RoomDescriptor.h"
#include "render/IrradianceSample.h"
#include "render/IrradianceSimulator.h"
#include "resources/AKLogger.h"
#include "render/FlareBillboardSceneNode.h"
#include "level/SceneObject.h"
#include "weapons/Weapon.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/IrradianceFileWriter.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitRendering.h"
#include "support/LogFilterScope.h"
#include "support/RayCastServices.h"
#include "world/World.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/SColor.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"

namespace {

using gametest::LitLevel;
using zanith::core::vector3df;
using LitSettings = Structs::RoomDescriptor;

std::int32_t LitField(const LitSettings& r, std::int32_t n) { return r.GetField(n); }

// Gives the scene's irradiance simulator a field that is the same at every
// point: the ambient level, and along the direction the view level (grey).
void LoadGreyProbes(CustomSceneManager& scene, const vector3df& direction, float view, float ambient)
{
    IrradianceSample sample;
    IrradianceSample::MakeConstant(sample, vector3df(ambient, ambient, ambient));
    // The first-band term that answers the direction the most, scaled to
    // lift the direction from the ambient level to the view level.
    std::int32_t best = 1;
    float response = 0.0f;
    for (std::int32_t term = 1; term <= 3; ++term) {
        IrradianceSample probe = sample;
        probe.values[term] = 1.0f;
        vector3df lit;
        IrradianceSample::Evaluate(probe, direction, lit, nullptr);
        if (std::fabs(lit.X - ambient) > std::fabs(response)) {
            best = term;
            response = lit.X - ambient;
        }
    }
    ASSERT_NE(response, 0.0f);
    for (std::int32_t channel = 0; channel < 3; ++channel)
        sample.values[channel * 9 + best] = (view - ambient) / response;
    IrradianceSimulator* simulator = scene.GetIrradianceSimulator();
    ASSERT_NE(simulator, nullptr);
    simulator->Reset();
    const std::vector<std::uint8_t> bytes = gametest::IrradianceFileBytes(5, sample, {});
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(simulator->GetField().Read(in, "test"));
}

// ---- Room settings in force.

TEST(WorldRendering, RoomSettingsBlendNearAPortalIntoARoomWithOtherSettings)
{
    gametest::StandinScope standins;
    LitLevel level;
    World& world = level.world;
    // Room A's field n holds n, room B's 100 + n.
    struct Case
    {
        float x;             // camera; the doorway is at 1000
        std::int32_t shift;  // towards room B: s × 100, truncated
        std::int32_t texture;
    };
    // w = 0.5 + d × 0.0025; s = smoothstep(1 - w).
    const Case cases[] = {
        {1000.0f, 50, 9}, // in the doorway: half each, the other room's texture
        {900.0f, 15, 7},  // d 100: w 0.75, s(0.25) = 0.15625
        {800.0f, 0, 7},   // 200 units: the own room only
        {500.0f, 0, 7},
    };
    for (const Case& c : cases) {
        level.rooms.SetCamera({c.x, 0, 0}, level.roomA);
        world.UpdateRoomSettings();
        const LitSettings& now = *world.m_currentRoomSettings;
        for (std::int32_t n : {1, 4, 14, 17, 22, 24, 30})
            EXPECT_EQ(LitField(now, n), n + c.shift) << "x " << c.x << " field " << n;
        // Fields outside the blend keep what the scratch record holds.
        if (&now == &level.blend) {
            EXPECT_EQ(LitField(now, 10), 0);
        }
        EXPECT_EQ(world.m_currentRoomTexture, c.texture) << "x " << c.x;
    }

    // A neighbour with the very same record is never blended.
    level.roomB->SetUserProperties(level.settingsA.get());
    level.rooms.SetCamera({1000, 0, 0}, level.roomA);
    world.UpdateRoomSettings();
    EXPECT_EQ(world.m_currentRoomSettings, level.settingsA.get());

    // Without a current room nothing changes.
    level.rooms.scene.m_currentRoom = nullptr;
    world.m_currentRoomSettings = nullptr;
    world.UpdateRoomSettings();
    EXPECT_EQ(world.m_currentRoomSettings, nullptr);
}

TEST(WorldRendering, ApplyingSettingsSetsFogToneAmbientAndTheDecorationHeight)
{
    gametest::StandinScope standins;
    LitLevel level;
    World& world = level.world;
    LitSettings r;
    r.fields[0] = 0x1FF; // alpha: low byte only
    r.fields[1] = 51;    // blue
    r.fields[2] = 102;   // green
    r.fields[3] = 204;   // red
    r.fields[4] = 42;    // texture
    r.fields[13] = 255;  // fog blue
    r.fields[14] = 0;    // fog green
    r.fields[15] = 51;   // fog red
    r.fields[16] = 9000; // fog far
    r.fields[17] = 102;  // level B
    r.fields[18] = 250;  // fog near
    r.fields[19] = 51;   // level A
    r.fields[21] = 300;  // decoration height
    r.fields[23] = 255;  // offset blue
    r.fields[26] = 0;    // blend time
    r.fields[27] = 204;  // gain blue
    r.fields[29] = 51;   // gain red
    world.m_lightmapFactor[0] = 0.5f;
    world.m_lightmapFactor[1] = 0.25f;
    world.m_lightmapFactor[2] = 2.0f;
    world.CreateLevelDecoration(77, 0);

    world.ApplyRoomSettings(&r);
    EXPECT_FLOAT_EQ(world.m_fogColour[0], 0.2f);
    EXPECT_FLOAT_EQ(world.m_fogColour[1], 0.0f);
    EXPECT_FLOAT_EQ(world.m_fogColour[2], 1.0f);
    EXPECT_FLOAT_EQ(world.m_roomLevelA, 0.2f);
    EXPECT_FLOAT_EQ(world.m_roomLevelB, 0.4f);
    EXPECT_EQ(world.m_fogNear, 250.0f);
    EXPECT_EQ(world.m_fogFar, 9000.0f);
    EXPECT_FLOAT_EQ(world.m_toneOffsetBase[2], 1.0f);
    EXPECT_FLOAT_EQ(world.m_toneGainBase[0], 0.2f);
    EXPECT_FLOAT_EQ(world.m_toneGainBase[2], 0.8f);
    EXPECT_EQ(world.m_fogBlendTime, 0);
    const zanith::video::SColorf& ambient = level.rooms.scene.getAmbientLight();
    EXPECT_FLOAT_EQ(ambient.r, 0.8f);
    EXPECT_FLOAT_EQ(ambient.g, 0.4f);
    EXPECT_FLOAT_EQ(ambient.b, 0.2f);
    EXPECT_FLOAT_EQ(ambient.a, 1.0f);
    EXPECT_EQ(SceneObject::c_lightmapFactor[2], 2.0f);
    EXPECT_EQ(world.m_currentRoomTexture, 42);

    // The decoration then sits field 22 units straight above the camera.
    level.rooms.SetCamera({10, 20, 30}, level.roomA);
    world.UpdateLevelDecoration(16);
    EXPECT_EQ(world.m_levelDecoration->GetRootNode()->getPosition(), vector3df(10, 320, 30));
}

TEST(WorldRendering, RenderAimsTheHeldWeaponAndPutsTheRoomsSettingsInForce)
{
    gametest::StandinScope standins;
    LitLevel level;
    World& world = level.world;
    auto player = gametest::MakeCharacter("Player", 1);
    // The weapon counts the aims it is asked for.
    struct AimedWeapon : Weapon
    {
        using Weapon::Weapon;
        void AimLaser() override { ++aims; }
        std::int32_t aims = 0;
    } weapon(GameObject::kTypeWeapon, nullptr, nullptr, &world);
    gametest::HandWeapon(player, &weapon);
    world.m_mainCharacter = player.get();
    world.Render();
    EXPECT_EQ(weapon.aims, 1);
    EXPECT_EQ(world.m_currentRoomSettings, level.settingsA.get());
    EXPECT_EQ(world.m_currentRoomTexture, 7);
    EXPECT_EQ(SceneObject::c_highlightColour[3], 255);
    world.m_mainCharacter = nullptr;
}

// ---- Tone and fog.

TEST(WorldRendering, ToneSmoothingFollowsTheBlendTime)
{
    gametest::StandinScope standins;
    LitLevel level;
    World& world = level.world;
    world.m_toneGainBase[0] = 2.0f;
    struct Case
    {
        std::int32_t blendTime;
        std::int32_t dt;
        std::int32_t frames;
        float gain; // of the red channel, from 1 towards 2
    };
    const Case cases[] = {
        {0, 16, 1, 2.0f},         // jumps
        {50, 100, 1, 2.0f},       // q ≈ 1.39 lands exactly
        {1000, 16, 62, 1.5f},     // about half in a second
        {1000, 0, 5, 1.0f},       // no time, no change
    };
    for (const Case& c : cases) {
        for (float& g : world.m_toneGainState)
            g = 1.0f;
        world.m_fogBlendTime = c.blendTime;
        for (std::int32_t i = 0; i < c.frames; ++i)
            world.UpdateToneAndFog(c.dt);
        EXPECT_NEAR(world.m_toneGain[0], c.gain, 0.01f) << "blend " << c.blendTime;
    }

    // Runaway values fall back to neutral.
    world.m_fogBlendTime = 0;
    world.m_toneGainBase[0] = 9.0f;
    world.UpdateToneAndFog(16);
    EXPECT_EQ(world.m_toneGain[0], 1.0f);
    EXPECT_EQ(world.m_toneGainTarget[0], 1.0f);
}

TEST(WorldRendering, LightAdaptationTintsAndSunShiftTheTone)
{
    gametest::StandinScope standins;
    LitLevel level;
    World& world = level.world;
    world.m_fogBlendTime = 0;
    CustomSceneManager& scene = level.rooms.scene;
    struct Case
    {
        float view;    // grey irradiance along the view
        float ambient; // grey ambient irradiance
        float red;
        float green;
        float sun;
        float gain[3];
        float offset[3];
    };
    const Case cases[] = {
        {0.8f, 0.5f, 0, 0, 0, {1, 1, 1}, {0, 0, 0}},                      // no change
        {1.5f, 0.5f, 0, 0, 0, {0.7f, 0.7f, 0.7f}, {0, 0, 0}},             // bright: half of (-0.6)
        {0.2f, 0.5f, 0, 0, 0, {1.5f, 1.5f, 1.5f}, {0.035f, 0.035f, 0.035f}}, // dark: half of the dark shift
        {0.8f, 0.5f, 1, 0, 0, {1.5f, 0, 0}, {-0.5f, -1, -1}},             // full red tint
        {0.8f, 0.5f, 0, 3, 0, {1.25f, 1.4f, 0.9f}, {-0.1f, 0.2f, -0.1f}}, // green, clamped to 1
        {0.8f, 0.5f, 0, 0, 0.5f, {1.5f, 1.5f, 1.5f}, {0, 0, 0}},          // half the sun gain (1, 1, 1)
    };
    // The probes are the scene's light field at the camera, the view's along
    // its view direction.
    scene.InitRendering();
    for (const Case& c : cases) {
        LoadGreyProbes(scene, scene.GetViewDirection(), c.view, c.ambient);
        world.m_redTint = c.red;
        world.m_greenTint = c.green;
        world.m_sunFactor = c.sun;
        world.UpdateToneAndFog(16);
        if (c.green > 1.0f) {
            EXPECT_EQ(world.m_greenTint, 1.0f); // written back clamped
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(world.m_toneGain[i], c.gain[i], 1e-4f) << "view " << c.view << " channel " << i;
            EXPECT_NEAR(world.m_toneOffset[i], c.offset[i], 1e-4f) << "view " << c.view << " channel " << i;
        }
    }
}

TEST(WorldRendering, AFadeToBlackRunsOverItsDurationAndTurnsBackFromTheValueReached)
{
    gametest::StandinScope standins;
    LitLevel level;
    World& world = level.world;
    world.m_fogBlendTime = 0;
    world.m_time = 1000;
    world.StartBlend(1.0f, 2000);
    EXPECT_EQ(world.m_toneGain[0], 1.0f);
    world.m_time = 2000;
    EXPECT_FLOAT_EQ(world.GetBlendValue(), 0.5f);
    world.UpdateToneAndFog(16);
    EXPECT_FLOAT_EQ(world.m_toneGain[0], 0.5f); // smoothstep(0.5)
    // Turning back half-way starts from the value reached.
    world.StartBlend(0.0f, 2000);
    EXPECT_FLOAT_EQ(world.GetBlendValue(), 0.5f);
    world.m_time = 3000;
    EXPECT_FLOAT_EQ(world.GetBlendValue(), 0.25f);
    world.m_time = 9000;
    EXPECT_FLOAT_EQ(world.GetBlendValue(), 0.0f);
    // A fade of no duration jumps, and black stays black.
    world.StartBlend(1.0f, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(world.m_toneGain[i], 0.0f);
        EXPECT_EQ(world.m_toneOffset[i], 0.0f);
    }
}

TEST(WorldRendering, FogGoesToTheDriversFogParametersAndARisingFlashWhitensIt)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    ASSERT_TRUE(app.Init(boost::intrusive_ptr<zanith::IDevice>(app.device)));
    zanith::video::IVideoDriver& driver = *app.GetVideoDriver();
    zanith::video::CGlobalMaterialParameterManager& globals = *driver.getGlobalMaterialParameterManager();
    const std::uint16_t fog = driver.getFirstFogParameterId();
    ASSERT_NE(fog, 0xFFFF);

    LitLevel level;
    World& world = level.world;
    world.m_fogColour[0] = 0.2f;
    world.m_fogColour[1] = 0.4f;
    world.m_fogColour[2] = 1.0f;
    world.m_fogNear = 500.0f;
    world.m_fogFar = 2500.0f;
    struct Case
    {
        float flashLevel;
        float flashRate;
        std::uint32_t colour;
        vector3df range;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0xFFFF6633u, {500, 2500, 1.0f / 2000}},
        {1.0f, World::kFlashRise, 0xFFFFFFFFu, {300, 10000, 1.0f / 9700}}, // rising: white and pulled in
        {1.0f, -0.25f, 0xFFFF6633u, {500, 2500, 1.0f / 2000}},              // falling: left alone
    };
    for (const Case& c : cases) {
        world.m_flashLevel = c.flashLevel;
        world.m_flashRate = c.flashRate;
        world.UpdateToneAndFog(16);
        zanith::video::SColor colour;
        vector3df range;
        ASSERT_TRUE(globals.getParameter(fog, 0, colour));
        ASSERT_TRUE(globals.getParameter(static_cast<std::uint16_t>(fog + 2), 0, range));
        EXPECT_EQ(colour.color, c.colour) << "rate " << c.flashRate;
        EXPECT_NEAR(range.X, c.range.X, 1e-3f);
        EXPECT_NEAR(range.Y, c.range.Y, 1e-3f);
        EXPECT_NEAR(range.Z, c.range.Z, 1e-7f);
    }

    // Equal distances from a record: far is taken as near + 1, logged once.
    gametest::LogFilterScope filters(true, 0);
    gametest::ConsoleCapture console;
    world.m_flashRate = 0.0f;
    world.m_fogFar = world.m_fogNear;
    world.UpdateToneAndFog(16);
    world.UpdateToneAndFog(16);
    vector3df range;
    ASSERT_TRUE(globals.getParameter(static_cast<std::uint16_t>(fog + 2), 0, range));
    EXPECT_EQ(range, vector3df(500, 501, 1));
    const std::string out = console.Take();
    const std::string line = "WARNING: fog near and far are both 500.000000, far taken as near + 1\n";
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_EQ(out.find(line, out.find(line) + 1), std::string::npos);
    driver.endFrame(0);
}

TEST(WorldRendering, TheHighlightColourPulses)
{
    gametest::StandinScope standins;
    LitLevel level;
    level.world.m_time = 0;
    level.world.UpdateHighlightColour();
    const std::uint8_t* c = SceneObject::c_highlightColour;
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{102, 76, 25, 255}));
    // A quarter pulse later (sin = 1) it is black.
    level.world.m_time = 393;
    level.world.UpdateHighlightColour();
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{0, 0, 0, 255}));
}

// ---- Sun glow.

TEST(WorldRendering, TheSunGlowFollowsItsFadeLevel)
{
    gametest::StandinScope standins;
    struct Case
    {
        float fade;
        bool shown;
        float scale;
        std::uint32_t grey;
    };
    const Case cases[] = {
        {0.05f, false, 1.0f, 0}, {0.2f, true, 3.0f, 170}, {0.5f, true, 5.0f, 255}, {1.0f, true, 10.0f, 255}};
    for (const Case& c : cases) {
        LitLevel level;
        World& world = level.world;
        level.SunGlowModel();
        world.CreateSunGlow(LitLevel::kSunGlowModel, 90);
        level.HoldSunGlow(c.fade);
        ASSERT_NE(world.m_sunGlowPivot, nullptr);
        ASSERT_NE(world.m_sunGlowNode, nullptr);
        ASSERT_NE(world.m_lensFlare, nullptr);
        world.m_sunColour[0] = 1.0f;
        world.m_sunColour[1] = 0.5f;
        world.m_sunColour[2] = 0.0f;
        world.m_currentRoomSettings = nullptr;
        world.UpdateSunGlow(16);
        zanith::scene::ISceneNode* root = world.m_sunGlow->GetRootNode();
        EXPECT_EQ(root->isTrulyVisible(), c.shown) << "fade " << c.fade;
        EXPECT_EQ(root->getPosition(), vector3df(500, 0, 0));
        EXPECT_EQ(world.m_sunGlowNode->getScale().X, c.scale) << "fade " << c.fade;
        const std::uint32_t colour =
            gametest::VertexColour(*static_cast<gametest::KitMeshNode*>(world.m_sunGlowNode)->mesh->getMeshBuffer(0), 0);
        // Hidden, the glow keeps the colour it was built with.
        EXPECT_EQ(colour, c.shown ? zanith::video::SColor(c.grey, c.grey, c.grey, 255).color : 0u) << "fade " << c.fade;
        EXPECT_FLOAT_EQ(world.m_sunFactor, c.fade);
        EXPECT_FLOAT_EQ(SceneObject::c_sunFactor[1], 0.5f * c.fade);

        // Switched off, it adds nothing.
        world.m_sunGlowEnabled = false;
        world.UpdateSunGlow(16);
        EXPECT_FALSE(root->isTrulyVisible());
        EXPECT_EQ(world.m_sunFactor, 0.0f);
    }

    // Without a sun glow model the sun factor is 0.
    LitLevel bare;
    bare.world.m_sunFactor = 0.7f;
    bare.world.UpdateSunGlow(16);
    EXPECT_EQ(bare.world.m_sunFactor, 0.0f);
}

// The glow's pivot counts one frame per world frame, so that its occlusion
// ray is cast on every fourth frame and no more often.
TEST(WorldRendering, TheSunGlowPivotStepsOnceAFrame)
{
    gametest::StandinScope standins;
    LitLevel level;
    World& world = level.world;
    level.SunGlowModel();
    world.CreateSunGlow(LitLevel::kSunGlowModel, 90);
    level.HoldSunGlow(1.0f);
    ASSERT_NE(world.m_sunGlowPivot, nullptr);
    world.m_currentRoomSettings = nullptr;
    // The pivot 500 units ahead of a camera at the origin whose view is the
    // identity and whose projection keeps x and y (the model unturned): in
    // the middle of the screen.
    gametest::RemoveCamera(*world.m_sceneManager);
    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera(new gametest::KnownCamera);
    world.m_sceneManager->getRootSceneNode()->addChild(camera);
    camera->updateAbsolutePosition();
    world.m_sceneManager->SetActiveCamera(camera);
    world.m_sunGlow->GetRootNode()->setRotation(zanith::core::quaternion());
    world.m_sunGlowPivot->setPosition(vector3df(0, 0, 500));
    std::int32_t casts = 0;
    std::optional<gametest::RayCastServices> caster(std::in_place, [&casts](const float*, const float*, std::int32_t) {
        ++casts;
        return RayCastResult();
    });
    // The root goes to the camera on the first frame; the pivot's place
    // below it is then known.
    world.UpdateSunGlow(16);
    world.m_sunGlowPivot->updateAbsolutePosition();
    ASSERT_GT(world.m_sunGlowPivot->ComputeEdgeFade(), 0.0f);
    casts = 0;
    const std::uint32_t before = world.m_sunGlowPivot->m_frameCount;
    for (int frame = 0; frame < 8; ++frame)
        world.UpdateSunGlow(16);
    caster.reset();
    EXPECT_EQ(world.m_sunGlowPivot->m_frameCount - before, 8u);
    EXPECT_EQ(casts, 2);
    gametest::RemoveCamera(*world.m_sceneManager);
}

TEST(WorldRendering, TheRoomSunLevelEasesAndOverBrightensWhileRising)
{
    gametest::StandinScope standins;
    LitLevel level;
    World& world = level.world;
    level.SunGlowModel();
    world.CreateSunGlow(LitLevel::kSunGlowModel, 0);
    level.HoldSunGlow(1.0f);
    world.m_sunColour[0] = world.m_sunColour[1] = world.m_sunColour[2] = 0.0f;
    LitSettings sunny;
    sunny.fields[LitSettings::kSunLevel - 1] = 50; // target 1.0
    world.m_currentRoomSettings = &sunny;
    world.m_sunGlowLevel = 0.0f;
    world.UpdateSunGlow(1000); // rises 0.15
    EXPECT_FLOAT_EQ(world.m_sunGlowLevel, 0.15f);
    EXPECT_NEAR(SceneObject::c_sunFactor[0], 0.4f * 0.85f, 1e-5f);
    EXPECT_NEAR(SceneObject::c_sunFactor[2], 0.29803923f * 0.85f, 1e-5f);
    world.UpdateSunGlow(10000); // would pass the target: stops there
    EXPECT_EQ(world.m_sunGlowLevel, 1.0f);
    sunny.fields[LitSettings::kSunLevel - 1] = 10; // target 0.2: falling adds nothing
    world.UpdateSunGlow(1000);
    EXPECT_FLOAT_EQ(world.m_sunGlowLevel, 0.85f);
    EXPECT_EQ(SceneObject::c_sunFactor[0], 0.0f);
    world.m_currentRoomSettings = nullptr;
}

TEST(WorldRendering, SceneryModelsAreMarkedTurnedAndHungUnderTheSceneRoot)
{
    gametest::StandinScope standins;
    LitLevel level;
    World& world = level.world;
    level.SunGlowModel();
    world.CreateSunGlow(LitLevel::kSunGlowModel, 90);
    level.HoldSunGlow(0.5f);
    world.CreateLevelDecoration(66, 180);
    zanith::scene::ISceneNode* sceneRoot = level.rooms.scene.GetRootSceneNode();
    EXPECT_EQ(world.m_sunGlow->GetRootNode()->getParent(), sceneRoot);
    EXPECT_EQ(world.m_levelDecoration->GetRootNode()->getParent(), sceneRoot);
    // The sun glow carries mark 64 and the decoration mark 2048 on their trees.
    EXPECT_TRUE(world.m_sunGlow->GetGameData() & 64u);
    EXPECT_TRUE(world.m_levelDecoration->GetGameData() & 2048u);
    // The decoration plays its own animation, looping; the glow stands still.
    EXPECT_EQ(world.m_levelDecoration->GetCurrentAnimation(), 0);
    EXPECT_TRUE(world.m_levelDecoration->m_loop);
    EXPECT_EQ(world.m_sunGlow->GetCurrentAnimation(), -1);
    // The decal meshes draw on their own layer.
    zanith::scene::ISceneNode* decal = &*world.m_lensFlare->getChildren().begin();
    EXPECT_EQ(decal->getRenderingLayer(), -256);
    EXPECT_NE(world.m_lensFlare->getRenderingLayer(), -256);

    // The sun light falls from the glow's side at the fixed steepness.
    world.m_sunGlowNode->setPosition(vector3df(0, 0, 0));
    world.m_sunGlow->GetRootNode()->setPosition(vector3df(500 + 300, 900, 400));
    world.m_sunGlow->GetRootNode()->updateAbsolutePosition();
    world.m_sunGlowPivot->updateAbsolutePosition();
    world.m_sunGlowNode->updateAbsolutePosition();
    const vector3df direction = world.GetSunLightDirection();
    const float norm = std::sqrt(0.36f + 0.64f + 1.44f);
    EXPECT_NEAR(direction.X, -0.6f / norm, 1e-5f);
    EXPECT_NEAR(direction.Y, -1.2f / norm, 1e-5f);
    EXPECT_NEAR(direction.Z, -0.8f / norm, 1e-5f);
    gametest::RemoveCamera(level.rooms.scene);
    EXPECT_EQ(world.GetSunLightDirection(), vector3df(0, -1, 0));
}

} // namespace
