// Video frames handed to a video handler, drawn through the engine render
// handler and read back from the pbuffer.
#include "render/engine/EngineHandlerFixture.h"
#include "support/VideoFrames.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/VideoHandler.h"

#include <cstdint>
#include <vector>

namespace vantle_test {
namespace {

using SolidFrame = TestVideoFrame;

// Plane bitmaps come from the installed renderer.
class EngineVideoTest : public InstalledHandlerTest
{
protected:
    void TearDown() override
    {
        video = nullptr;
        InstalledHandlerTest::TearDown();
    }

    void show()
    {
        clear(0xFF000000u);
        begin();
        video->display(vantle::Matrix(), vantle::Rect{0, 32, 0, 32}, vantle::RGBA{255, 255, 255, 255});
        handler->endDisplay();
    }

    vantle::SmartPtr<vantle::VideoHandler> video{new vantle::VideoHandler()};
};

TEST_F(EngineVideoTest, ASolidFrameShowsItsColourFromTheSecondFrameOn)
{
    // Y 81, Cb 90, Cr 240: red.
    const SolidFrame red = SolidFrame::solid(64, 48, 16, 81, 90, 240);
    video->setFrame(red.frame);
    show();
    // The first frame only made the grey planes: nothing drawn.
    EXPECT_TRUE(near(probe(16, 16), 0, 0, 0)) << probe(16, 16).r;
    video->setFrame(red.frame);
    show();
    const Pixel p = probe(16, 16);
    EXPECT_TRUE(near(p, 255, 0, 0, 12)) << p.r << " " << p.g << " " << p.b;
    EXPECT_TRUE(near(probe(48, 48), 0, 0, 0));

    // A new frame replaces the picture on the next display.
    const SolidFrame grey = SolidFrame::solid(64, 48, 16, 126, 128, 128);
    video->setFrame(grey.frame);
    show();
    const Pixel g = probe(16, 16);
    EXPECT_TRUE(near(g, 128, 128, 128, 12)) << g.r << " " << g.g << " " << g.b;
}

} // namespace
} // namespace vantle_test
