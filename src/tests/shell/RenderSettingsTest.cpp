#include <gtest/gtest.h>

#include "shell/Application.h"
#include "support/ApplicationFixture.h"

namespace {

struct Ranges
{
    bool overlay;
    float normal[2], overlayPair[2], sky[2], flash[2];
};

Ranges Current()
{
    return {RANGE_OVERLAY_ENABLED,
            {RANGE_NORMAL_NEAR, RANGE_NORMAL_FAR},
            {RANGE_OVERLAY_NEAR, RANGE_OVERLAY_FAR},
            {RANGE_SKYBOX_NEAR, RANGE_SKYBOX_FAR},
            {RANGE_FLASH_NEAR, RANGE_FLASH_FAR}};
}

// Only a graphics processor named "Generation3" takes the overlay range
// (the world behind the front tenth); every other keeps the ranges the
// program starts with (Mesa's software renderer among them).
TEST(RenderSettings, TheOverlayRangeFollowsTheGraphicsProcessor)
{
    gametest::StandinScope standins;
    struct Case
    {
        const char* renderer;
        Ranges ranges;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", {false, {0, 0.97f}, {0, 1}, {0.97f, 0.99f}, {0.99f, 1}}},
        {nullptr, {false, {0, 0.97f}, {0, 1}, {0.97f, 0.99f}, {0.99f, 1}}},
        {"PowerVR Generation3 GE8320", {true, {0.1f, 0.8f}, {0, 0.1f}, {0.97f, 0.99f}, {0.99f, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer ? c.renderer : "(none)");
        Application::ApplyRenderSettings(c.renderer, GraphicsSettings());
        const Ranges r = Current();
        EXPECT_EQ(r.overlay, c.ranges.overlay);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(r.normal[i], c.ranges.normal[i]);
            EXPECT_EQ(r.overlayPair[i], c.ranges.overlayPair[i]);
            EXPECT_EQ(r.sky[i], c.ranges.sky[i]);
            EXPECT_EQ(r.flash[i], c.ranges.flash[i]);
        }
    }
}

// Shadows are off on every device; the other four render settings are the
// graphics settings', so that the frame's reflection and distortion stages
// run exactly when the post effects have made their targets.
TEST(RenderSettings, TheFramesSettingsComeFromTheGraphicsSettings)
{
    gametest::StandinScope standins;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        Application::s_shadowMaps = true;
        GraphicsSettings graphics;
        graphics.shadowFitting = on;
        graphics.planeReflection = !on;
        graphics.distortionMap = on;
        graphics.outline = !on;
        Application::ApplyRenderSettings("", graphics);
        EXPECT_FALSE(Application::s_shadowMaps);
        EXPECT_EQ(Application::s_shadowFitting, on);
        EXPECT_EQ(Application::s_planeReflection, !on);
        EXPECT_EQ(Application::s_distortionMap, on);
        EXPECT_EQ(Application::s_outline, !on);
    }
}

} // namespace
