/*
 * Checks the driver's own bookkeeping against a recording driver that logs binds, clears, presents
 * and flushes instead of drawing. Clears are stored with the render state of the moment they are
 * requested and run later, when the target is applied, popped or presented, so many checks concern
 * the order of the logged calls. The other tests cover manager ownership, scenes on two screens,
 * statistics, transforms, and capabilities with the features that depend on them.
 */
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/texture/CTextureManager.h"

#include "RecordingLogger.h"
#include "RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zanith;
using namespace zanith::video;
using videotest::makeInitialisedDriver;
using videotest::RecordingDriver;
using videotest::RecordingFramebuffer;

TEST(VideoDriver, ConstructionDefaultsAndOwnership)
{
    boost::intrusive_ptr<RecordingDriver> driver(new RecordingDriver());
    EXPECT_EQ(driver->getOutputState().Word, 0x1F00FFu);
    EXPECT_EQ(driver->getOutputState().ClearDepth, 1.0f);
    EXPECT_EQ(driver->getFeatures(), 1u);
    EXPECT_EQ(driver->getAllowedFeatures(), 0xFFFFFFFFu);
    EXPECT_EQ(driver->getDirtyRangeMergeDistance(), 32u);
    EXPECT_TRUE(driver->hasCapability(4));
    EXPECT_FALSE(driver->hasCapability(3));
    EXPECT_EQ(driver->getFlags(), 32u | 64u | 128u | 256u);
    EXPECT_NE(driver->getDefaultLight(), nullptr);
    EXPECT_NE(driver->getMaterialRendererManager(), nullptr);
    EXPECT_NE(driver->getLookupTableManager(), nullptr);
    EXPECT_EQ(driver->getGlobalMaterialParameterManager()->getVideoDriver(), driver.get());
    EXPECT_EQ(driver->getShaderManager()->getVideoDriver(), driver.get());
    EXPECT_EQ(driver->getCurrentRenderTarget(), nullptr);
    EXPECT_EQ(driver->getTransform(ETS_VIEW), core::IdentityMatrix);
    EXPECT_EQ(driver->getLimits().TextureUnits, 8u);
    EXPECT_EQ(driver->getLimits().DrawBuffers, 1u);

    // Managers given by the creator stay theirs.
    CTextureManager textures;
    CGlobalMaterialParameterManager globals;
    {
        // The inner block destroys the driver while both managers on the stack are still alive; a
        // driver that deleted managers it was given would try to free stack memory here.
        boost::intrusive_ptr<RecordingDriver> adopted(new RecordingDriver(&textures, &globals));
        // Compared with the flags above, 64 and 256 are missing: they are set when the driver
        // makes the managers itself.
        EXPECT_EQ(adopted->getFlags(), 32u | 128u);
        EXPECT_EQ(adopted->getTextureManager(), &textures);
    }
    EXPECT_EQ(globals.getSize(), 0); // still alive: ASan would report otherwise
}

TEST(VideoDriver, InitializeTakesLimitsAndTheScreen)
{
    boost::intrusive_ptr<RecordingDriver> driver(new RecordingDriver());
    // Enabled ahead of initialize, which has to leave feature 64 on; construction alone leaves
    // only feature bit 1 set.
    driver->enableCapability(34);
    SDriverLimits limits;
    limits.TextureUnits = 16;
    boost::intrusive_ptr<RecordingFramebuffer> screen(new RecordingFramebuffer(driver.get(), 640, 480, "screen"));
    driver->initialize(screen, limits);
    EXPECT_EQ(driver->getLimits().TextureUnits, 16u);
    EXPECT_TRUE(driver->isFeatureEnabled(64));
    EXPECT_EQ(driver->getCurrentRenderTarget(), screen.get());
    EXPECT_EQ(driver->getScreenRenderTarget(0), screen.get());
    EXPECT_TRUE(driver->isBaseOnTop());
    EXPECT_TRUE(driver->getFlags() & 1u);
    EXPECT_EQ(driver->getScreenWidth(), 640u);
}

TEST(VideoDriver, ScenesOfTwoScreens)
{
    auto driver = makeInitialisedDriver();
    EXPECT_FALSE(driver->beginScene(-1));
    EXPECT_FALSE(driver->beginScene(2));
    EXPECT_FALSE(driver->beginScene(1)); // not sized yet
    EXPECT_FALSE(driver->setScreenSize(1, core::dimension2di(0, 5)));
    // Screen 0 got its framebuffer at initialisation and cannot be sized here. Screen 1 accepts a
    // non-empty size once and refuses another until it is released.
    EXPECT_FALSE(driver->setScreenSize(0, core::dimension2di(5, 5)));
    EXPECT_TRUE(driver->setScreenSize(1, core::dimension2di(320, 240)));
    EXPECT_FALSE(driver->setScreenSize(1, core::dimension2di(100, 100)));

    // A leftover value, to show that beginScene zeroes the counters.
    driver->FrameCounters[0] = 9;
    ASSERT_TRUE(driver->beginScene(1));
    EXPECT_EQ(driver->FrameCounters[0], 0u);
    EXPECT_EQ(driver->screenHandles, std::vector<std::int32_t>{-1});
    IRenderTarget* screen1 = driver->getCurrentRenderTarget();
    EXPECT_EQ(screen1, driver->getScreenRenderTarget(1));
    EXPECT_EQ(screen1->getWidth(), 320);
    EXPECT_EQ(driver->getCurrentScreen(), 1);
    EXPECT_TRUE(driver->getFlags() & 4u);
    EXPECT_TRUE(driver->endScene());
    EXPECT_FALSE(driver->getFlags() & 4u);
    // Presents the screen that was drawn, then goes back to screen 0 as both current screen and
    // current target.
    driver->endFrame(0);
    EXPECT_EQ(driver->presentedScreens, std::vector<std::int32_t>{1});
    EXPECT_EQ(driver->getCurrentScreen(), 0);
    EXPECT_EQ(driver->getCurrentRenderTarget(), driver->getScreenRenderTarget(0));

    // False is the expected answer even though the screen is gone afterwards and can be sized
    // afresh.
    EXPECT_FALSE(driver->releaseScreen(1));
    EXPECT_EQ(driver->getScreenRenderTarget(1), nullptr);
    EXPECT_FALSE(driver->beginScene(1));
    EXPECT_TRUE(driver->setScreenSize(1, core::dimension2di(100, 100)));
}

TEST(VideoDriver, StatisticsMeasureWholePeriods)
{
    auto driver = makeInitialisedDriver();
    for (int frame = 0; frame < 90; ++frame) {
        // The ninetieth frame falls exactly on 1500 ms, which closes the period; integer division
        // puts frame 88 at 89 * 1500 / 90 = 1483, just inside it.
        driver->now = static_cast<std::uint64_t>(frame + 1) * 1500 / 90;
        ASSERT_TRUE(driver->beginScene(0));
        // Set after beginScene, which clears the counters, and before endScene, which adds them to
        // the statistics.
        driver->FrameCounters[0] = 10;
        driver->FrameCounters[1] = 3;
        driver->endScene();
        if (frame == 88) {
            EXPECT_EQ(driver->getFPS(0), 60u); // initial value, the period is still open at 1483 ms
        }
    }
    EXPECT_EQ(driver->getFPS(0), 60u);
    // The first argument picks the figure: 0 gives a single frame's 10 primitives, 1 the rate of
    // 10 * 60 = 600 per second, and 2 the period's total of 90 * 10 = 900.
    EXPECT_EQ(driver->getPrimitiveCountDrawn(0, 0), 10u);
    EXPECT_EQ(driver->getPrimitiveCountDrawn(1, 0), 600u);
    EXPECT_EQ(driver->getPrimitiveCountDrawn(2, 0), 900u);
    EXPECT_EQ(driver->getDrawCallCount3D(0), 3u);

    // 30 frames in the next 1500 ms: 20 per second.
    for (int frame = 0; frame < 30; ++frame) {
        driver->now = 1500 + static_cast<std::uint64_t>(frame + 1) * 50;
        driver->beginScene(0);
        driver->endScene();
    }
    EXPECT_EQ(driver->getFPS(0), 20u);

    // Screens beyond 1 have no statistics.
    EXPECT_EQ(driver->getFPS(2), 0u);
    EXPECT_EQ(driver->getPrimitiveCountDrawn(0, 5), 0u);
    EXPECT_EQ(driver->getDrawCallCount2D(-1), 0u);
    EXPECT_EQ(driver->getTextureActivationCount(7), 0u);
}

TEST(VideoDriver, ClearsAreRecordedAndRunWhenTheTargetIsApplied)
{
    auto driver = makeInitialisedDriver();
    const int flushes = driver->flushes;
    // Even an empty request flushes once, though it records no clear.
    driver->clearBuffers(0);
    EXPECT_EQ(driver->flushes, flushes + 1);

    driver->setClearColor(0xFF0000FFu);
    driver->clearBuffers(ECF_COLOR);
    driver->setClearColor(0x00FF00FFu);
    driver->setClearStencil(7);
    // Component 1 is masked while the second clear is recorded and unmasked before the replay, so
    // the replay must use the stored mask.
    driver->setColorMask(true, false, true, true);
    driver->clearBuffers(ECF_DEPTH | ECF_STENCIL);
    driver->setClearColor(0x12345678u);
    driver->setColorMask(true, true, true, true);
    // Taken after the last state change: the replayed clears run with their stored states, and the
    // current one has to be back byte for byte afterwards.
    const detail::driver::SRenderState before = driver->getOutputState();
    EXPECT_TRUE(driver->calls.empty());

    driver->applyRenderTarget(0);
    // The numbers are the clear flags: 1 for colour, 6 for depth (2) and stencil (4) together. The
    // two clears stay separate and in call order, each with its own state.
    const std::vector<std::string> expected = {"bind screen", "clear 1", "clear 6"};
    EXPECT_EQ(driver->calls, expected);
    ASSERT_EQ(driver->clearStates.size(), 2u);
    EXPECT_EQ(driver->clearStates[0].ClearColor, 0xFF0000FFu);
    EXPECT_EQ(driver->clearStates[1].ClearColor, 0x00FF00FFu);
    EXPECT_EQ(driver->clearStates[1].getClearStencil(), 7u);
    EXPECT_FALSE(driver->clearStates[1].getColorMask(1));
    EXPECT_EQ(std::memcmp(&driver->getOutputState(), &before, sizeof before), 0);

    // Nothing pending: a second apply binds nothing and clears nothing.
    driver->calls.clear();
    driver->applyRenderTarget(0);
    EXPECT_TRUE(driver->calls.empty());
}

TEST(VideoDriver, EndFrameRunsPendingClearsPresentsThenRecords)
{
    auto driver = makeInitialisedDriver();
    // Binds the screen beforehand, so that only the clear and the present show up in the calls
    // compared below.
    driver->applyRenderTarget(0);
    driver->clearBuffers(ECF_COLOR);
    driver->calls.clear();
    // The pending colour clear belongs to this frame and must run before the present. The depth
    // clear passed in is meant for the next frame, so it is only recorded.
    driver->endFrame(ECF_DEPTH);
    const std::vector<std::string> expected = {"clear 1", "present 0"};
    EXPECT_EQ(driver->calls, expected);
    EXPECT_FALSE(driver->getFlags() & 8u);
    // The new clear runs at the next apply.
    driver->calls.clear();
    driver->applyRenderTarget(0);
    EXPECT_EQ(driver->calls, std::vector<std::string>{"clear 2"});
}

TEST(VideoDriver, RenderTargetStack)
{
    auto driver = makeInitialisedDriver();
    driver->applyRenderTarget(0);
    boost::intrusive_ptr<RecordingFramebuffer> offscreen(new RecordingFramebuffer(driver.get(), 64, 64, "off"));
    // The screen stays below as the base entry, hence a depth of 2.
    ASSERT_TRUE(driver->pushRenderTarget(offscreen));
    EXPECT_EQ(driver->getRenderTargetStackDepth(), 2u);
    driver->clearBuffers(ECF_COLOR);
    driver->calls.clear();

    // Popping runs the clears recorded for the target on that target.
    boost::intrusive_ptr<IRenderTarget> popped = driver->popRenderTarget();
    EXPECT_EQ(popped, offscreen);
    const std::vector<std::string> expected = {"bind off", "clear 1"};
    EXPECT_EQ(driver->calls, expected);

    // Back on the screen: the off-screen target is unbound, the screen bound.
    driver->calls.clear();
    driver->applyRenderTarget(3);
    // The two numbers after the name are the argument given to applyRenderTarget and the target's
    // dirty value; after setDirty(2) below they read 0 2.
    const std::vector<std::string> back = {"unbind off 3 0", "bind screen"};
    EXPECT_EQ(driver->calls, back);

    // A dirty target on top is rebound.
    driver->pushRenderTarget(offscreen);
    driver->applyRenderTarget(0);
    offscreen->setDirty(2);
    driver->calls.clear();
    driver->applyRenderTarget(0);
    const std::vector<std::string> rebound = {"unbind off 0 2", "bind off"};
    EXPECT_EQ(driver->calls, rebound);
    driver->popRenderTarget();

    // Eight entries at most: the ninth push is refused and changes nothing.
    test::RecordingLogger logger;
    // Starts at 1 because the screen already takes one entry. The same target may sit on the stack
    // more than once.
    for (int i = 1; i < 8; ++i)
        ASSERT_TRUE(driver->pushRenderTarget(offscreen));
    EXPECT_FALSE(driver->pushRenderTarget(new RecordingFramebuffer(driver.get(), 8, 8, "ninth")));
    EXPECT_EQ(driver->getRenderTargetStackDepth(), 8u);
    EXPECT_EQ(logger.lines.size(), 1u);
    // Eight pops take the screen off as well, which leaves the stack empty for the two calls that
    // follow.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(driver->popRenderTarget());
    EXPECT_EQ(driver->popRenderTarget(), nullptr);
    driver->clearBuffers(ECF_COLOR); // empty stack: ignored, no crash
}

TEST(VideoDriver, ClearBeforeInitializeIsIgnored)
{
    boost::intrusive_ptr<RecordingDriver> driver(new RecordingDriver());
    test::RecordingLogger logger;
    driver->clearBuffers(ECF_COLOR);
    // Both clear requests find no target and account for the two log lines; the present takes
    // place all the same.
    driver->endFrame(ECF_COLOR);
    EXPECT_EQ(driver->presents, 1);
    EXPECT_EQ(logger.lines.size(), 2u);
}

TEST(VideoDriver, TransformsFlushAndCarryTheirBounds)
{
    auto driver = makeInitialisedDriver();
    core::CMatrix4 m;
    m[12] = 1.0f;
    m[13] = 2.0f;
    m[14] = 3.0f;
    int flushes = driver->flushes;
    // Setting the world matrix does not flush, setting the view matrix does. Without explicit
    // bounds the driver passes on a box shrunk to the matrix's translation, the point (1, 2, 3).
    driver->setTransform(ETS_WORLD, m);
    EXPECT_EQ(driver->flushes, flushes);
    driver->setTransform(ETS_VIEW, m);
    EXPECT_EQ(driver->flushes, flushes + 1);
    ASSERT_EQ(driver->transforms.size(), 2u);
    EXPECT_EQ(driver->transforms[0].bounds, core::aabbox3df(core::vector3df(1, 2, 3)));
    EXPECT_EQ(driver->getTransform(ETS_VIEW), m);

    flushes = driver->flushes;
    const core::aabbox3df box(0, 0, 0, 5, 5, 5);
    driver->setTransformWithBounds(ETS_PROJECTION, m, box);
    EXPECT_EQ(driver->flushes, flushes);
    EXPECT_EQ(driver->transforms.back().bounds, box);
}

TEST(VideoDriver, ScreenOrientationAdaptsTheProjectionOnTheScreenOnly)
{
    auto driver = makeInitialisedDriver();
    core::CMatrix4 m;
    for (unsigned i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i + 1);

    struct Case
    {
        std::uint32_t orientation;
        float first[4]; // elements 0, 1, 4, 5
    };
    // The pairs (0, 1) and (4, 5) are turned alike. One quarter turn maps (a, b) to (-b, a), so 1,
    // 2 becomes -2, 1; a half turn negates both values; three quarter turns give (b, -a).
    const Case cases[] = {
        {0, {1, 2, 5, 6}}, {1, {-2, 1, -6, 5}}, {2, {-1, -2, -5, -6}}, {3, {2, -1, 6, -5}},
    };
    for (const Case& c : cases) {
        driver->setRenderTargetOrientation(c.orientation);
        core::CMatrix4 adapted = m;
        driver->applyScreenOrientation(adapted);
        EXPECT_EQ(adapted[0], c.first[0]) << c.orientation;
        EXPECT_EQ(adapted[1], c.first[1]) << c.orientation;
        EXPECT_EQ(adapted[4], c.first[2]) << c.orientation;
        EXPECT_EQ(adapted[5], c.first[3]) << c.orientation;
        EXPECT_EQ(adapted[2], 3.0f);
    }
    // Orientation 3 is still set from the last case, so it is the off-screen target on top that
    // keeps the matrix unchanged.
    driver->pushRenderTarget(new RecordingFramebuffer(driver.get(), 8, 8, "off"));
    core::CMatrix4 untouched = m;
    driver->applyScreenOrientation(untouched);
    EXPECT_EQ(untouched, m);
}

TEST(VideoDriver, CapabilityDependantsAndFeatures)
{
    struct Case
    {
        std::uint32_t bit;
        std::vector<std::uint32_t> cleared;
    };
    // The cleared lists include the bit itself, and bits outside the list must survive. Dependants
    // do not simply run to the end of a group: 40 takes 41 to 43 with it, while 41 takes only 42.
    const Case cases[] = {
        {12, {12, 13}},         {24, {24, 25}},         {21, {21, 22}},     {35, {35, 36, 37, 38}},
        {40, {40, 41, 42, 43}}, {41, {41, 42}},         {44, {44, 45, 46, 47}},
    };
    for (const Case& c : cases) {
        auto driver = makeInitialisedDriver();
        for (std::uint32_t bit = 0; bit < 48; ++bit)
            driver->enableCapability(bit);
        driver->disableCapability(c.bit);
        for (std::uint32_t bit = 0; bit < 48; ++bit) {
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), bit) != c.cleared.end();
            EXPECT_EQ(driver->hasCapability(bit), !cleared) << c.bit << " -> " << bit;
        }
        if (c.bit == 24) {
            EXPECT_FALSE(driver->isFeatureEnabled(1));
            // Without capability 24 feature 1 has gone off, and asking for it again must have no
            // effect.
            driver->setFeatureEnabled(1, true);
            EXPECT_FALSE(driver->isFeatureEnabled(1));
        }
    }

    auto driver = makeInitialisedDriver();
    EXPECT_FALSE(driver->hasCapability(48));
    EXPECT_FALSE(driver->hasCapability(1000));
    // Bits from 48 up read as absent, and changing them must not disturb a valid bit such as 4.
    driver->disableCapability(48); // ignored
    driver->enableCapability(1000);
    EXPECT_TRUE(driver->hasCapability(4));

    driver->setFeatureEnabled(2, true);
    int flushes = driver->flushes;
    driver->setFeatureEnabled(2, false);
    EXPECT_EQ(driver->flushes, flushes + 1);
    flushes = driver->flushes;
    driver->setFeatureEnabled(2, false); // already off: no flush
    EXPECT_EQ(driver->flushes, flushes);

    {
        // On leaving its block the guard puts back the earlier value: feature 2 was off and goes
        // off again, while feature 4 below was on and stays on.
        SScopedDriverFeature batching(driver.get(), 2, true);
        EXPECT_TRUE(driver->isFeatureEnabled(2));
    }
    EXPECT_FALSE(driver->isFeatureEnabled(2));
    driver->setFeatureEnabled(4, true);
    {
        SScopedDriverFeature keep(driver.get(), 4, true);
    }
    EXPECT_TRUE(driver->isFeatureEnabled(4));

    driver->setMaxTextureSize(core::dimension2di(2048, 1024));
    EXPECT_EQ(driver->getLimits().MaxTextureWidth, 2048u);
    EXPECT_EQ(driver->getLimits().MaxTextureHeight, 1024u);
}
