// The post-effect manager on the engine's recording driver: the targets and
// textures it builds for each setting and GPU, the screen quad, the chain's
// control and sorting, the two phases of a frame with their pushes, pops and
// passes, the decimated bypass, the distortion and in-game-menu upkeep, and
// the named targets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/PostEffectsFixture.h"
#include "render/InfraEffect.h"
#include "render/NukeEffect.h"
#include "render/SelectiveBlurEffect.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using zanith::core::recti;
using zanith::video::IMultipleRenderTarget;
using zanith::video::ITexture;
using Entry = PostEffects::Entry;

// The profile flag that keeps Null current, and the technique level.
constexpr int kAlwaysPostProcess = 33;
constexpr int kTechniqueLevel = 7;

class PostEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        generation = iDeviceGeneration;
        g_nvidiaGPU = g_adrenoGPU = g_powerVR540GPU = false;
        Application::s_shadowMaps = false;
        app.m_postEffectsLevel = 2;
        app.m_activeProfile.SetValue(Structs::PerformanceProfile::kRenderScaleValue, 1.0f);
    }
    void TearDown() override
    {
        g_nvidiaGPU = g_adrenoGPU = g_powerVR540GPU = false;
        iDeviceGeneration = generation;
        Application::s_shadowMaps = false;
    }
    PostEffects Make() { return PostEffects(rig.device.get()); }
    std::vector<std::string> Binds() const
    {
        std::vector<std::string> binds;
        for (const std::string& call : rig.driver->calls)
            if (call.rfind("bind ", 0) == 0)
                binds.push_back(call.substr(5));
        return binds;
    }
    static std::string Name(const ITexture* texture) { return texture ? texture->getName() : "(none)"; }

    float generation = 0.0f;
    gametest::StandinScope standins;
    gametest::TestApplication app;
    gametest::LogFilterScope filters{true, 0};
    gametest::PostEffectsRig rig;
};

// The targets of each combination of settings: formats, depth as a texture
// or a render buffer, the optional maps, the shadow map only with depth
// textures; names carry the build's suffix; every texture resident.
TEST_F(PostEffectsTest, TheTargetsFollowTheSettings)
{
    struct Case
    {
        std::int32_t colourDepth;
        bool depthTexture, distortion, reflection, shadow, depthTextureSupport;
    };
    for (const Case c : {Case{32, true, true, true, true, true}, Case{16, false, false, false, true, false},
                         Case{32, false, true, false, false, true}}) {
        app.m_graphicsSettings.colourDepth = c.colourDepth;
        app.m_graphicsSettings.depthTexture = c.depthTexture;
        app.m_graphicsSettings.distortionMap = c.distortion;
        app.m_graphicsSettings.planeReflection = c.reflection;
        Application::s_shadowMaps = c.shadow;
        gametest::PostEffectsRig own;
        if (!c.depthTextureSupport)
            own.driver->withoutDepthTextures();
        PostEffects effects(own.device.get());
        SCOPED_TRACE(c.colourDepth + c.depthTexture * 100 + c.distortion * 1000);
        EXPECT_EQ(&effects, PostEffects::s_instance);
        EXPECT_EQ(640, PostEffects::k_screenSize[0]);
        EXPECT_EQ(360, PostEffects::k_screenSize[1]);
        ASSERT_EQ(2, effects.GetTargetCount());

        const std::string name0 = Name(effects.GetTargetTexture(0));
        ASSERT_EQ(0u, name0.rfind("PostEffectRenderTarget0-", 0)) << name0;
        const std::string suffix = name0.substr(name0.find('-'));
        EXPECT_EQ("PostEffectRenderTarget1" + suffix, Name(effects.GetTargetTexture(1)));
        const std::uint32_t colour = c.colourDepth == 32 ? zanith::video::EPF_R8G8B8A8 : zanith::video::EPF_R5G6B5;
        for (std::uint32_t i = 0; i < 2; ++i) {
            const ITexture& t = *effects.GetTargetTexture(i);
            EXPECT_EQ(colour, t.getPixelFormat());
            EXPECT_EQ(640u, t.getWidth());
            EXPECT_EQ(zanith::video::ETF_LINEAR, t.getMinFilter());
            EXPECT_EQ(zanith::video::ETF_LINEAR, t.getMagFilter());
            for (std::uint32_t axis = 0; axis < 3; ++axis)
                EXPECT_EQ(zanith::video::ETC_CLAMP_TO_EDGE, t.getWrap(axis));
            EXPECT_NE(0u, t.getState().Flags & ITexture::ETF_RESIDENT);
            const auto& target = static_cast<const IMultipleRenderTarget&>(*effects.GetRenderTarget(i));
            EXPECT_EQ(1u, target.getColorAttachmentCount());
            // Depth and stencil together on this GPU (attachment type 3).
            EXPECT_EQ(1u, target.getAttachmentCount(zanith::video::EAT_DEPTH_STENCIL));
        }
        if (c.depthTexture) {
            EXPECT_EQ("PostEffectDepthTexture" + suffix, Name(effects.GetDepthTexture()));
            EXPECT_EQ(zanith::video::ETF_NEAREST, effects.GetDepthTexture()->getMinFilter());
            EXPECT_TRUE(own.driver->renderBuffers.empty());
        } else {
            EXPECT_EQ(nullptr, effects.GetDepthTexture());
            ASSERT_EQ(1u, own.driver->renderBuffers.size());
            EXPECT_EQ(640, own.driver->renderBuffers[0].width);
            EXPECT_EQ(static_cast<std::uint32_t>(zanith::video::EPF_DEPTH24_STENCIL8),
                      own.driver->renderBuffers[0].format);
        }
        EXPECT_EQ(c.distortion ? "PostEffectDistortionMap" + suffix : "(none)", Name(effects.GetDistortionTexture()));
        EXPECT_EQ(c.reflection ? "PlaneReflection" + suffix : "(none)", Name(effects.GetPlaneReflectionTexture()));
        const bool shadow = c.shadow && c.depthTextureSupport;
        EXPECT_EQ(shadow, Application::s_shadowMaps) << "cleared without depth textures";
        EXPECT_EQ(shadow ? "ShadowMap" + suffix : "(none)", Name(effects.GetShadowTexture()));
        if (shadow) {
            EXPECT_EQ(1024u, effects.GetShadowTexture()->getWidth());
            EXPECT_EQ(static_cast<std::uint32_t>(zanith::video::EPF_R5G6B5),
                      effects.GetShadowTexture()->getPixelFormat());
            EXPECT_EQ("ShadowMapDepthTexture" + suffix, Name(effects.GetShadowDepthTexture()));
            EXPECT_EQ(static_cast<std::uint32_t>(zanith::video::EPF_DEPTH24),
                      effects.GetShadowDepthTexture()->getPixelFormat());
        }
    }
}

// The depth formats by GPU; NVIDIA also lowers the technique level and
// clears the two gameplay blur options.
TEST_F(PostEffectsTest, TheDepthFormatsFollowTheGpu)
{
    struct Case
    {
        bool nvidia, adreno, sgx;
        float generation;
        std::uint32_t depth;
        zanith::video::E_ATTACHMENT_TYPE attachment;
        std::uint32_t shadowDepth;
    };
    using namespace zanith::video;
    for (const Case c : {Case{true, false, false, 5.0f, EPF_DEPTH16, EAT_DEPTH, EPF_DEPTH16},
                         Case{false, true, false, 2.5f, EPF_DEPTH24, EAT_DEPTH, EPF_DEPTH24},
                         Case{false, false, true, 2.9f, EPF_DEPTH24, EAT_DEPTH, EPF_DEPTH24},
                         Case{false, true, false, 3.0f, EPF_DEPTH24_STENCIL8, EAT_DEPTH_STENCIL, EPF_DEPTH24},
                         Case{false, false, false, 1.0f, EPF_DEPTH24_STENCIL8, EAT_DEPTH_STENCIL, EPF_DEPTH24}}) {
        g_nvidiaGPU = c.nvidia;
        g_adrenoGPU = c.adreno;
        g_powerVR540GPU = c.sgx;
        iDeviceGeneration = c.generation;
        Application::s_shadowMaps = true;
        app.m_activeProfile.SetInteger(kTechniqueLevel, 0);
        app.m_activeProfile.SetFlag(24, true);
        app.m_activeProfile.SetFlag(38, true);
        gametest::PostEffectsRig own;
        PostEffects effects(own.device.get());
        SCOPED_TRACE(c.generation);
        EXPECT_EQ(c.depth, effects.GetDepthTexture()->getPixelFormat());
        const auto& target = static_cast<const IMultipleRenderTarget&>(*effects.GetRenderTarget(0));
        EXPECT_EQ(1u, target.getAttachmentCount(c.attachment));
        EXPECT_EQ(c.shadowDepth, effects.GetShadowDepthTexture()->getPixelFormat());
        EXPECT_EQ(c.nvidia ? 1 : 0, app.m_activeProfile.Integer(kTechniqueLevel));
        EXPECT_EQ(!c.nvidia, app.m_activeProfile.Flag(24));
        EXPECT_EQ(!c.nvidia, app.m_activeProfile.Flag(38));
    }
}

// The settings read at the build: the strip-buffers switch without
// high-detail materials (announced on standard output), the render scale,
// the target count clamped to the two slots, feature bit 1 off while the
// targets are made.
TEST_F(PostEffectsTest, TheBuildReadsTheApplicationSettings)
{
    app.m_graphicsSettings.highDetailMaterials = false;
    app.m_activeProfile.SetValue(Structs::PerformanceProfile::kRenderScaleValue, 0.5f);
    app.m_postEffectsLevel = 3;
    rig.driver->setFeatureEnabled(1, true);
    rig.driver->calls.clear();
    testing::internal::CaptureStdout();
    PostEffects effects = Make();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("***Optim*** MaterialHD == false, activating stripBuffersOnLowDevice\n"))
        << out;
    EXPECT_EQ(1, rig.driver->TangentStripping);
    EXPECT_EQ(2, effects.GetTargetCount()) << "three asked, two slots";
    EXPECT_EQ(320u, effects.GetTargetTexture(0)->getWidth());
    EXPECT_EQ(180u, effects.GetTargetTexture(0)->getHeight());
    EXPECT_EQ(640, PostEffects::k_screenSize[0]) << "the screen, not the scaled size";
    EXPECT_TRUE(rig.driver->isFeatureEnabled(1)) << "restored";
    EXPECT_NE(rig.driver->calls.end(), std::find(rig.driver->calls.begin(), rig.driver->calls.end(), "feature 1 off"));

    // A count of 1 makes one target; every push binds it.
    app.m_postEffectsLevel = 1;
    app.m_graphicsSettings.highDetailMaterials = true;
    gametest::PostEffectsRig own;
    PostEffects single(own.device.get());
    EXPECT_EQ(1, single.GetTargetCount());
    EXPECT_EQ(nullptr, single.GetTargetTexture(1));
}

// A scaled render: the scene phase inside the chain (current target smaller
// than the screen) keeps the targets; each pop maps the quad from the
// popped viewport onto the restored one and moves the two centres with it.
TEST_F(PostEffectsTest, AScaledRenderRewritesTheQuadOnEachPop)
{
    app.m_activeProfile.SetValue(Structs::PerformanceProfile::kRenderScaleValue, 0.5f);
    PostEffects effects = Make();
    const std::string name = Name(effects.GetTargetTexture(0));
    effects.SetCurrentEffect(PostEffects::k_null);
    effects.PreRender(false);
    EXPECT_EQ(recti(0, 0, 320, 180), rig.driver->getCurrentRenderTarget()->getViewPort());
    effects.PreRender(true);
    EXPECT_EQ(name, Name(effects.GetTargetTexture(0))) << "not rebuilt inside the chain";
    effects.PostRender(true);
    effects.PostRender(false);
    const zanith::core::vector2df centre((0.5f / 320 + 320.5f / 320) / 2, (0.5f / 180 + 180.5f / 180) / 2);
    EXPECT_EQ(centre, effects.GetParam<PostEffects::EffectParamRadialBlur>(PostEffects::k_radialBlur)->center);
    EXPECT_EQ(centre,
              effects.GetParam<PostEffects::EffectParamRadialCircleBlur>(PostEffects::k_radialCircleBlur)->center);
    std::vector<float> v(20);
    std::memcpy(v.data(), effects.GetQuadBuffer()->map(zanith::video::EBU_READ, 0, 80), 80);
    effects.GetQuadBuffer()->unmap();
    EXPECT_EQ(640.0f, v[0]) << "onto the screen";
    EXPECT_EQ(320.5f / 320, v[3]) << "from the scaled target";
}

// Rebuilds within one millisecond never reuse a name; a resize gives every
// texture back before the new ones are made (the count stays) and returns
// the parameter values to their defaults.
TEST_F(PostEffectsTest, ARebuildMakesNewNamesAndLeavesNoTextureBehind)
{
    Application::s_shadowMaps = true;
    PostEffects effects = Make();
    const std::string first = Name(effects.GetTargetTexture(0));
    zanith::video::CTextureManager& textures = *rig.driver->getTextureManager();
    const std::uint16_t count = textures.getTextureCount();
    auto* blur = effects.GetParam<PostEffects::EffectParamBlur>(PostEffects::k_blur);
    blur->scale = 9.0f;
    for (int resize = 0; resize < 3; ++resize) {
        PostEffects::k_screenSize[0] = 1; // as if the screen had changed
        effects.PreRender(false);
        EXPECT_EQ(count, textures.getTextureCount()) << resize;
    }
    EXPECT_NE(first, Name(effects.GetTargetTexture(0)));
    EXPECT_EQ(640, PostEffects::k_screenSize[0]);
    EXPECT_EQ(1.0f, effects.GetParam<PostEffects::EffectParamBlur>(PostEffects::k_blur)->scale);

    {
        gametest::PostEffectsRig own;
        PostEffects other(own.device.get());
        EXPECT_NE(Name(effects.GetTargetTexture(0)), Name(other.GetTargetTexture(0)));
    }
    EXPECT_EQ(0, PostEffects::k_screenSize[0]) << "forgotten with the manager";
}

// The construction's decimated effects, in order and disabled, and the
// infra and nuke switches.
TEST_F(PostEffectsTest, TheDecimatedEffectsAndTheirSwitches)
{
    PostEffects effects = Make();
    InfraEffect& infra = *effects.GetInfraEffect();
    NukeEffect& nuke = *effects.GetNukeEffect();
    EXPECT_FALSE(infra.m_enabled);
    EXPECT_FALSE(nuke.m_enabled);
    EXPECT_FALSE(effects.GetSelectiveBlurEffect()->m_enabled);
    EXPECT_EQ(0.0f, nuke.m_effectFactor);

    infra.m_inverted = true;
    effects.SetInfraEnabled(true);
    EXPECT_TRUE(infra.m_enabled);
    EXPECT_FALSE(infra.m_inverted) << "cleared before enabling";
    effects.SetInfraInverted(true);
    effects.ToggleInfraInverted();
    EXPECT_FALSE(infra.m_inverted);
    effects.ToggleInfraInverted();
    EXPECT_TRUE(infra.m_inverted);

    // (stored, new) → enabled afterwards.
    struct Step
    {
        float f;
        bool enabled;
    };
    for (const Step s : {Step{0.0f, false}, Step{0.5f, true}, Step{0.7f, true}, Step{0.0f, false}, Step{0.0f, false}}) {
        effects.SetNukeIntensity(s.f);
        EXPECT_EQ(s.enabled, nuke.m_enabled) << s.f;
        EXPECT_EQ(s.f, nuke.m_effectFactor);
    }
    // Enabled by hand at 0 it stays on until the intensity rises and falls.
    nuke.m_enabled = true;
    effects.SetNukeIntensity(0.0f);
    EXPECT_TRUE(nuke.m_enabled);
}

// Starting, stopping and the current effect; the sorted chain; the three
// questions over it; ids outside the table refused.
TEST_F(PostEffectsTest, ChainControlAndSorting)
{
    PostEffects effects = Make();
    EXPECT_FALSE(effects.HasEffects());
    EXPECT_EQ(-1, effects.GetCurrentEffect());

    effects.SetCurrentEffect(PostEffects::k_blur);
    EXPECT_TRUE(effects.HasEffects());
    EXPECT_FALSE(effects.IsEffectRunning(PostEffects::k_blur)) << "the current effect is not running";
    // Starting the current effect moves it into the running list.
    effects.AddEffect(PostEffects::k_blur, 0);
    EXPECT_EQ(-1, effects.GetCurrentEffect());
    EXPECT_EQ((std::vector<Entry>{{0, PostEffects::k_blur}}), effects.GetRunningEffects());
    // Starting again replaces the entry (one per id), at the end.
    effects.AddEffect(PostEffects::k_bloom, 2);
    effects.AddEffect(PostEffects::k_photo, 0);
    effects.AddEffect(PostEffects::k_blur, 5);
    EXPECT_EQ((std::vector<Entry>{{2, PostEffects::k_bloom}, {0, PostEffects::k_photo}, {5, PostEffects::k_blur}}),
              effects.GetRunningEffects());
    effects.SetCurrentEffect(PostEffects::k_desaturate);
    effects.AddEffect(PostEffects::k_filter, 0);
    // Stable by descending priority; the current effect (priority 0) after
    // the running ones of priority 0.
    EXPECT_EQ((std::vector<Entry>{{5, PostEffects::k_blur},
                                  {2, PostEffects::k_bloom},
                                  {0, PostEffects::k_photo},
                                  {0, PostEffects::k_filter},
                                  {0, PostEffects::k_desaturate}}),
              effects.GetSortedEffects());
    EXPECT_TRUE(effects.HasSelfSufficientEffect());
    EXPECT_FALSE(effects.HasEffectNeedingBasePass());
    EXPECT_FALSE(effects.HasScenePhaseEffect());

    // Removing keeps the others' order; removing the current one resets it.
    effects.RemoveEffect(PostEffects::k_bloom);
    effects.RemoveEffect(PostEffects::k_desaturate);
    EXPECT_EQ(-1, effects.GetCurrentEffect());
    EXPECT_EQ((std::vector<Entry>{{0, PostEffects::k_photo}, {5, PostEffects::k_blur}, {0, PostEffects::k_filter}}),
              effects.GetRunningEffects());

    effects.ClearEffects();
    EXPECT_FALSE(effects.HasEffects());
    effects.AddEffect(PostEffects::k_distortion, -1);
    EXPECT_FALSE(effects.HasSelfSufficientEffect());
    EXPECT_TRUE(effects.HasEffectNeedingBasePass());
    EXPECT_TRUE(effects.HasScenePhaseEffect());

    // With the always-post-process flag the reset effect is Null.
    app.m_activeProfile.SetFlag(kAlwaysPostProcess, true);
    effects.ClearEffects();
    EXPECT_EQ(0, effects.GetCurrentEffect());
    app.m_activeProfile.SetFlag(kAlwaysPostProcess, false);

    // Ids from menus, natives and scripts past the table: refused, logged.
    effects.ClearEffects();
    gametest::ConsoleCapture console;
    effects.AddEffect(17, 0);
    effects.SetCurrentEffect(400);
    effects.RemoveEffect(0xFFFFFFFFu);
    EXPECT_FALSE(effects.HasEffects());
    const std::string out = console.Take();
    EXPECT_NE(std::string::npos, out.find("ERROR: PostEffects::AddEffect: effect id 17 is not an effect")) << out;
    EXPECT_NE(std::string::npos, out.find("PostEffects::SetCurrentEffect: effect id 400")) << out;
    EXPECT_NE(std::string::npos, out.find("PostEffects::RemoveEffect: effect id 4294967295")) << out;
}

// The player's switch hides the current effect only, and its choice stays
// with that effect when another one becomes current in between.
TEST_F(PostEffectsTest, TheSwitchHidesTheCurrentEffectOnly)
{
    PostEffects effects = Make();
    effects.ToggleCurrentEffect();
    for (std::uint32_t id = 0; id < PostEffects::k_effectCount; ++id)
        EXPECT_FALSE(effects.IsEffectSwitchedOff(id)) << "nothing current, nothing switched: " << id;

    effects.AddEffect(PostEffects::k_bloom, 2);
    effects.SetCurrentEffect(PostEffects::k_desaturate);
    effects.ToggleCurrentEffect();
    EXPECT_EQ((std::vector<Entry>{{2, PostEffects::k_bloom}}), effects.GetSortedEffects());
    EXPECT_EQ(static_cast<std::int32_t>(PostEffects::k_desaturate), effects.GetCurrentEffect());
    effects.SetCurrentEffect(PostEffects::k_photo);
    EXPECT_EQ((std::vector<Entry>{{2, PostEffects::k_bloom}, {0, PostEffects::k_photo}}), effects.GetSortedEffects());
    effects.SetCurrentEffect(PostEffects::k_desaturate);
    effects.RemoveEffect(PostEffects::k_bloom);
    EXPECT_FALSE(effects.HasEffects()) << "a switched-off current effect alone draws nothing";
    effects.ToggleCurrentEffect();
    EXPECT_EQ((std::vector<Entry>{{0, PostEffects::k_desaturate}}), effects.GetSortedEffects());
}

// A (priority 2), B (priority 0) and a current C (Null): the pushes in that
// order alternate the two targets, the scene lands in C's; the pops and
// passes run C, B, A, and the index and the viewport stack come back.
TEST_F(PostEffectsTest, AFrameNestsTheChainAroundTheScene)
{
    PostEffects effects = Make();
    rig.driver->calls.clear();
    effects.PreRender(false);
    effects.PostRender(false);
    EXPECT_TRUE(Binds().empty()) << "nothing runs: nothing pushed";
    EXPECT_EQ(0, effects.m_passCount);

    effects.AddEffect(PostEffects::k_bloom, 2);
    effects.AddEffect(PostEffects::k_photo, 0);
    effects.SetCurrentEffect(PostEffects::k_null);
    rig.driver->calls.clear();
    effects.PreRender(false);
    EXPECT_EQ(3, effects.GetTargetIndex());
    EXPECT_EQ(3u, effects.GetSavedViewportCount());
    EXPECT_EQ(effects.GetRenderTarget(0), rig.driver->getCurrentRenderTarget()) << "index 2 of two targets";
    EXPECT_EQ(recti(0, 0, 640, 360), rig.driver->getCurrentRenderTarget()->getViewPort());
    rig.driver->calls.clear();
    effects.PostRender(false);
    EXPECT_EQ(0, effects.GetTargetIndex());
    EXPECT_EQ(0u, effects.GetSavedViewportCount());
    EXPECT_EQ(3, effects.m_passCount);
    EXPECT_EQ(1, std::count(rig.driver->calls.begin(), rig.driver->calls.end(), "clear 6"))
        << "depth and stencil of the scene's target";
    // Each pass: 2D state, batching off, and back.
    std::vector<std::string> passes;
    for (const std::string& call : rig.driver->calls)
        if (call == "begin2D" || call == "end2D" || call == "feature 2 off")
            passes.push_back(call);
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), {"begin2D", "feature 2 off", "end2D"});
    EXPECT_EQ(expected, passes);
    // Null's pass drew with nearest filters and gave the linear ones back.
    EXPECT_EQ(zanith::video::ETF_LINEAR, effects.GetTargetTexture(0)->getMinFilter());
    EXPECT_TRUE(effects.GetParam(PostEffects::k_bloom)->IsApplied());
    EXPECT_EQ(rig.driver->getBaseRenderTarget(), rig.driver->getCurrentRenderTarget());

    // The scene phase has none of these effects: nothing moves.
    effects.PreRender(true);
    EXPECT_EQ(0, effects.GetTargetIndex());
}

// Freeze captures once: it pushes in its first frame only, and later frames
// redraw the captured image.
TEST_F(PostEffectsTest, ACaptureOnceEffectPushesOnlyUntilApplied)
{
    PostEffects effects = Make();
    effects.SetCurrentEffect(PostEffects::k_freeze);
    for (int frame = 0; frame < 3; ++frame) {
        effects.PreRender(false);
        EXPECT_EQ(frame == 0 ? 1u : 0u, effects.GetSavedViewportCount()) << frame;
        effects.PostRender(false);
        EXPECT_EQ(0, effects.GetTargetIndex());
        EXPECT_EQ(rig.driver->getBaseRenderTarget(), rig.driver->getCurrentRenderTarget());
    }
    EXPECT_EQ(3, effects.m_passCount) << "drawn every frame";
    // A reset captures again.
    effects.GetParam(PostEffects::k_freeze)->Reset();
    effects.PreRender(false);
    EXPECT_EQ(1u, effects.GetSavedViewportCount());
    effects.PostRender(false);
}

// The distortion map drawn in a frame runs Distortion (priority -1, scene
// phase) in the next frame only; the in-game-menu background lives until
// the next PreRender, and keeps its picture at the screen's size.
TEST_F(PostEffectsTest, DistortionAndTheMenuBackgroundFollowTheirFrames)
{
    PostEffects effects = Make();
    effects.BeginDistortionMap();
    EXPECT_TRUE(effects.IsDistortionMapDrawn());
    EXPECT_EQ(effects.GetDistortionTexture(),
              static_cast<IMultipleRenderTarget*>(rig.driver->getCurrentRenderTarget())
                  ->getAttachment(zanith::video::EAT_COLOR)
                  ->Texture.get());
    effects.EndDistortionMap();
    EXPECT_EQ(zanith::video::SColor(127, 127, 255, 255).color, rig.driver->clearStates.back().ClearColor);
    EXPECT_EQ("clear 1", rig.driver->calls.back());

    effects.PreRender(false);
    EXPECT_EQ((std::vector<Entry>{{-1, PostEffects::k_distortion}}), effects.GetRunningEffects());
    EXPECT_FALSE(effects.IsDistortionMapDrawn());
    EXPECT_EQ(0u, effects.GetSavedViewportCount()) << "Distortion belongs to the scene phase";
    effects.PreRender(true);
    EXPECT_EQ(1u, effects.GetSavedViewportCount());
    effects.PostRender(true);
    EXPECT_EQ(1, effects.m_passCount);
    effects.PostRender(false);
    effects.PreRender(false);
    EXPECT_FALSE(effects.IsEffectRunning(PostEffects::k_distortion)) << "no map drawn in the last frame";

    // The menu background: a capture first, then only the pass; at another
    // screen size the targets are made again and the scene captured anew,
    // at that size, then only the pass again.
    EXPECT_FALSE(effects.HoldsInGameMenuPicture());
    EXPECT_TRUE(effects.BeginInGameMenu());
    EXPECT_TRUE(effects.IsEffectRunning(PostEffects::k_igm));
    effects.EndInGameMenu();
    EXPECT_TRUE(effects.HoldsInGameMenuPicture());
    EXPECT_FALSE(effects.BeginInGameMenu());
    EXPECT_EQ(0u, effects.GetSavedViewportCount());
    effects.EndInGameMenu();
    EXPECT_EQ(0, effects.GetTargetIndex());
    const std::string captured = Name(effects.GetTargetTexture(0));
    PostEffects::k_screenSize[0] = 1; // as if the screen had changed
    EXPECT_FALSE(effects.HoldsInGameMenuPicture()) << "a picture of another size";
    EXPECT_TRUE(effects.BeginInGameMenu()) << "captured again at the new size";
    EXPECT_EQ(640, PostEffects::k_screenSize[0]);
    EXPECT_NE(captured, Name(effects.GetTargetTexture(0)));
    effects.EndInGameMenu();
    EXPECT_TRUE(effects.HoldsInGameMenuPicture());
    EXPECT_FALSE(effects.BeginInGameMenu());
    effects.EndInGameMenu();
    effects.PreRender(false);
    EXPECT_FALSE(effects.IsEffectRunning(PostEffects::k_igm));
}

// While the infra effect is enabled it replaces the chain: the screen phase
// captures through it, the scene phase does nothing, and the running
// effects come back when it is disabled.
TEST_F(PostEffectsTest, AnEnabledDecimatedEffectBypassesTheChain)
{
    PostEffects effects = Make();
    effects.AddEffect(PostEffects::k_blur, 0);
    effects.SetInfraEnabled(true);
    rig.driver->calls.clear();
    effects.PreRender(true);
    EXPECT_EQ(0, effects.GetTargetIndex());
    effects.PreRender(false);
    EXPECT_EQ(1, effects.GetTargetIndex());
    EXPECT_EQ(effects.GetRenderTarget(0), rig.driver->getCurrentRenderTarget());
    effects.PostRender(true);
    effects.PostRender(false);
    EXPECT_EQ(0, effects.GetTargetIndex());
    EXPECT_EQ(0, effects.m_passCount) << "the chain drew nothing";
    EXPECT_TRUE(effects.IsEffectRunning(PostEffects::k_blur));
    effects.SetInfraEnabled(false);
    effects.PreRender(false);
    effects.PostRender(false);
    EXPECT_EQ(1, effects.m_passCount);
}

// A pop without its push leaves the stack alone (logged once).
TEST_F(PostEffectsTest, APopWithoutAPushIsIgnored)
{
    PostEffects effects = Make();
    effects.SetCurrentEffect(PostEffects::k_photo);
    gametest::ConsoleCapture console;
    effects.PostRender(false);
    effects.PostRender(false);
    EXPECT_EQ(rig.driver->getBaseRenderTarget(), rig.driver->getCurrentRenderTarget());
    const std::string out = console.Take();
    const std::string line = "ERROR: PostEffects: a target pop without its push is ignored";
    ASSERT_NE(std::string::npos, out.find(line)) << out;
    EXPECT_EQ(std::string::npos, out.find(line, out.find(line) + 1)) << "once";
    // The next screen phase starts the index again from 0.
    EXPECT_EQ(-2, effects.GetTargetIndex());
    effects.PreRender(false);
    EXPECT_EQ(1, effects.GetTargetIndex());
    effects.PostRender(false);
    EXPECT_EQ(0, effects.GetTargetIndex());
}

// The shadow map leaves a border of one texel low and two high at clear
// colour 0; the plane reflection clears all and its end clears depth.
TEST_F(PostEffectsTest, TheNamedTargets)
{
    Application::s_shadowMaps = true;
    PostEffects effects = Make();
    rig.driver->setClearColor(0xFFFFFFFFu);
    effects.BeginShadowMap();
    EXPECT_EQ(recti(1, 1, 1022, 1022), rig.driver->getCurrentRenderTarget()->getViewPort());
    effects.EndShadowMap();
    EXPECT_EQ("clear 7", rig.driver->calls.back());
    EXPECT_EQ(0u, rig.driver->clearStates.back().ClearColor);
    EXPECT_EQ(rig.driver->getBaseRenderTarget(), rig.driver->getCurrentRenderTarget());

    rig.driver->getCurrentRenderTarget()->setViewPort(recti(0, 0, 320, 200));
    effects.BeginPlaneReflection();
    EXPECT_EQ(recti(0, 0, 640, 360), rig.driver->getCurrentRenderTarget()->getViewPort());
    effects.EndPlaneReflection();
    EXPECT_EQ("clear 2", rig.driver->calls.back());
    EXPECT_EQ(recti(0, 0, 320, 200), rig.driver->getCurrentRenderTarget()->getViewPort()) << "restored";
    EXPECT_EQ(0u, effects.GetSavedViewportCount());

    // Without a shadow map its begin and end inside the chain leave the
    // chain's target where it is.
    Application::s_shadowMaps = false;
    gametest::PostEffectsRig own;
    PostEffects without(own.device.get());
    without.SetCurrentEffect(PostEffects::k_photo);
    without.PreRender(false);
    zanith::video::IRenderTarget* chain = own.driver->getCurrentRenderTarget();
    without.BeginShadowMap();
    without.EndShadowMap();
    EXPECT_EQ(chain, own.driver->getCurrentRenderTarget());
    without.PostRender(false);
    EXPECT_EQ(own.driver->getBaseRenderTarget(), own.driver->getCurrentRenderTarget());
}

// The quad's four vertices over the destination, the half-texel shifted
// coordinates of the source and their centre; a source without size leaves
// it as it was.
TEST_F(PostEffectsTest, TheScreenQuad)
{
    PostEffects effects = Make();
    ASSERT_NE(effects.GetQuad(), nullptr);
    EXPECT_EQ(4u, effects.GetQuad()->vertexCount);
    const auto vertices = [&effects] {
        std::vector<float> v(20);
        zanith::video::IBuffer& buffer = *effects.GetQuadBuffer();
        EXPECT_EQ(80u, buffer.getSize());
        std::memcpy(v.data(), buffer.map(zanith::video::EBU_READ, 0, 80), 80);
        buffer.unmap();
        return v;
    };
    const float u0 = 0.5f / 640, u1 = 640.5f / 640, v0 = 0.5f / 360, v1 = 360.5f / 360;
    EXPECT_EQ((std::vector<float>{640, 360, 0, u1, v1, 640, 0, 0, u1, v0, 0, 360, 0, u0, v1, 0, 0, 0, u0, v0}),
              vertices());
    EXPECT_EQ(zanith::core::vector2df((u0 + u1) / 2, (v0 + v1) / 2),
              effects.GetParam<PostEffects::EffectParamRadialBlur>(PostEffects::k_radialBlur)->center);

    const zanith::core::vector2df centre = effects.UpdateQuad(recti(10, 20, 30, 60), recti(1, 2, 3, 4));
    EXPECT_EQ(zanith::core::vector2df((10.5f / 20 + 30.5f / 20) / 2, (20.5f / 40 + 60.5f / 40) / 2), centre);
    const std::vector<float> before = vertices();
    EXPECT_EQ(3.0f, before[0]);
    effects.UpdateQuad(recti(5, 5, 5, 9), recti(0, 0, 8, 8));
    EXPECT_EQ(before, vertices()) << "no width: unchanged";
}

} // namespace
