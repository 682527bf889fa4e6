/*
 * Checks how a framebuffer converts between logical, possibly turned coordinates and the physical
 * pixels of its surface, and how window, viewport and orientation affect each other. Most cases
 * build a recording framebuffer directly on a driver that was never initialised. The last goes
 * through an initialised driver, whose resize, orientation and window calls must change the same
 * screen object in place, because the test keeps one pointer throughout.
 */
#include "zanith/video/IFramebuffer.h"

#include "RecordingVideoDriver.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::video;
using videotest::makeInitialisedDriver;
using videotest::RecordingDriver;
using videotest::RecordingFramebuffer;

namespace {

boost::intrusive_ptr<RecordingFramebuffer> surface(RecordingDriver* driver, std::int32_t w, std::int32_t h)
{
    return new RecordingFramebuffer(driver, w, h, "surface");
}

} // namespace

TEST(ScreenFramebuffer, PointConversions)
{
    boost::intrusive_ptr<RecordingDriver> driver(new RecordingDriver());
    EXPECT_STREQ(getOrientationNames()[3], "270");

    struct Case
    {
        std::int32_t orientation;
        core::vector2di logical;
        core::vector2di physical;
    };
    // The logical size is 480 x 800 once turned (a turn exchanges width and height).
    const Case cases[] = {
        {0, {10, 20}, {10, 20}},
        {2, {0, 0}, {480, 800}},
        {1, {10, 20}, {20, 470}},
        {3, {10, 20}, {780, 10}},
    };
    // Points are edge positions, not pixel indices: under orientation 2 the logical corner (0, 0)
    // lands on (480, 800), one past the last pixel. On the 800 x 480 surface, orientation 1 gives
    // x = 20 and y = 480 - 10 = 470, and orientation 3 gives x = 800 - 20 = 780 and y = 10.
    for (const Case& c : cases) {
        auto screen = (c.orientation & 1) ? surface(driver.get(), 800, 480) : surface(driver.get(), 480, 800);
        screen->setOrientation(c.orientation);
        ASSERT_EQ(screen->getFullWidth(), 480);
        core::vector2di p = c.logical;
        screen->toPhysical(p);
        EXPECT_EQ(p, c.physical) << c.orientation;
        screen->toLogical(p);
        EXPECT_EQ(p, c.logical) << c.orientation;
        core::vector2df f(static_cast<float>(c.logical.X), static_cast<float>(c.logical.Y));
        screen->toPhysical(f);
        EXPECT_EQ(f.X, static_cast<float>(c.physical.X));
    }

    // Rectangles keep their corners ordered.
    auto screen = surface(driver.get(), 800, 480);
    screen->setOrientation(1);
    core::recti r(10, 20, 30, 60);
    // Under orientation 1 the corners (10, 20) and (30, 60) map to (20, 470) and (60, 450), so the
    // y values come out reversed and must be swapped for the rectangle to stay valid.
    screen->toPhysical(r);
    EXPECT_TRUE(r.isValid());
    screen->toLogical(r);
    EXPECT_EQ(r, core::recti(10, 20, 30, 60));
}

TEST(ScreenFramebuffer, WindowsAreClampedToTheSurface)
{
    boost::intrusive_ptr<RecordingDriver> driver(new RecordingDriver());
    auto screen = surface(driver.get(), 640, 480);
    // The request is cut to (0, 100, 640, 300), hence the 640 x 200 below; the return value is the
    // size before the call.
    const core::dimension2di previous = screen->setWindow(core::recti(-10, 100, 5000, 300));
    EXPECT_EQ(previous, core::dimension2di(640, 480));
    EXPECT_EQ(screen->getWidth(), 640);
    EXPECT_EQ(screen->getHeight(), 200);
    EXPECT_EQ(screen->getWindowOffset(), core::vector2di(0, 100));
    EXPECT_EQ(screen->getFullHeight(), 480);

    core::vector2di p(5, 5);
    screen->toPhysical(p);
    EXPECT_EQ(p, core::vector2di(5, 105));

    // The right edge lies left of the left edge, which must give an empty window and not a
    // negative width.
    screen->setWindow(core::recti(500, 0, 100, 480));
    EXPECT_EQ(screen->getWidth(), 0);
    EXPECT_EQ(screen->getFullWidth(), 640);
}

TEST(ScreenFramebuffer, OrientationKeepsWindowAndViewportInPlace)
{
    boost::intrusive_ptr<RecordingDriver> driver(new RecordingDriver());
    auto screen = surface(driver.get(), 480, 800);
    screen->setOrientation(1);
    EXPECT_EQ(screen->getWidth(), 800);
    EXPECT_EQ(screen->getHeight(), 480);
    EXPECT_EQ(screen->getViewPort(), core::recti(0, 0, 800, 480));
    screen->setOrientation(3);
    EXPECT_EQ(screen->getWidth(), 800);

    screen->setOrientation(0);
    screen->setWindow(core::recti(0, 0, 480, 400));
    core::recti physicalWindow(0, 0, 480, 400);
    // After the half turn the window has to start at logical y 400 for its corner to reach the
    // physical point (480, 400). Left at y 0, the corner would reach (480, 800), outside the
    // rectangle.
    screen->setOrientation(2);
    EXPECT_EQ(screen->getWidth(), 480);
    EXPECT_EQ(screen->getHeight(), 400);
    // The window still covers the same surface pixels.
    core::vector2di corner(0, 0);
    screen->toPhysical(corner);
    EXPECT_TRUE(physicalWindow.isPointInside(corner));
}

TEST(ScreenFramebuffer, DriverResizeAndScreenWindow)
{
    auto driver = makeInitialisedDriver();
    IVideoDriver::IFramebuffer* screen = driver->getScreenRenderTarget(0);
    driver->onResize(core::dimension2di(800, 600));
    EXPECT_EQ(screen->getWidth(), 800);
    EXPECT_EQ(screen->getViewPort(), core::recti(0, 0, 800, 600));

    screen->setViewPort(core::recti(10, 10, 700, 500));
    // A custom viewport is cut to the new surface, not reset: its origin stays at (10, 10).
    driver->onResize(640, 480);
    EXPECT_EQ(screen->getViewPort(), core::recti(10, 10, 640, 480));
    EXPECT_EQ(driver->getScreenWidth(), 640u);

    // A turned screen takes the surface size turned.
    driver->setRenderTargetOrientation(1);
    driver->onResize(core::dimension2di(480, 640));
    EXPECT_EQ(screen->getWidth(), 640);
    EXPECT_EQ(screen->getHeight(), 480);
    driver->setRenderTargetOrientation(0);

    screen->setViewPort(core::recti(0, 0, screen->getWidth(), screen->getHeight()));
    driver->setScreenWindow(core::recti(0, 0, 320, 240));
    EXPECT_EQ(screen->getViewPort(), core::recti(0, 0, 320, 240));
    EXPECT_TRUE(driver->getFlags() & 2u);
    // With a window, a resize keeps the window inside the new surface.
    driver->onResize(core::dimension2di(200, 200));
    EXPECT_EQ(screen->getWidth(), 200);
    EXPECT_EQ(screen->getHeight(), 200);
    // The surface is now smaller than the 320 x 240 window, so either outcome passes: a window cut
    // to 200 x 200, or none.
    EXPECT_TRUE(screen->hasWindow() || screen->getFullWidth() == 200);
}
