// Video frames handed to a video handler, drawn through the engine render
// handler and read back from the pbuffer.
#include "render/engine/EngineHandlerFixture.h"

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

// A 4:2:0 frame whose planes each hold one value, rows wider than the
// planes.
struct SolidFrame
{
    SolidFrame(int width, int height, std::uint8_t y, std::uint8_t cb, std::uint8_t cr)
    {
        const std::uint8_t values[3] = {y, cb, cr};
        frame.format = vantle::VideoFrame::FORMAT_420;
        frame.width = width;
        frame.height = height;
        for (int p = 0; p < 3; ++p) {
            const int w = p ? width / 2 : width;
            const int h = p ? height / 2 : height;
            bytes[p].assign(std::size_t(w + 16) * std::size_t(h), values[p]);
            frame.planes[p] = {w + 16, w, h, bytes[p].data()};
        }
        frame.xMax = float(width);
        frame.yMax = float(height);
    }
    vantle::VideoFrame frame;
    std::vector<std::uint8_t> bytes[3];
};

class EngineVideoTest : public EngineHandlerTest
{
protected:
    void SetUp() override
    {
        EngineHandlerTest::SetUp();
        if (HasFatalFailure())
            return;
        makeHandler();
        // Plane bitmaps come from the installed renderer.
        previous = vantle::s_render_handler;
        vantle::s_render_handler = handler.get();
    }
    void TearDown() override
    {
        video = nullptr;
        vantle::s_render_handler = previous;
        EngineHandlerTest::TearDown();
    }

    void show()
    {
        clear(0xFF000000u);
        begin();
        video->display(vantle::Matrix(), vantle::Rect{0, 32, 0, 32}, vantle::RGBA{255, 255, 255, 255});
        handler->endDisplay();
    }

    vantle::RenderHandler* previous = nullptr;
    vantle::SmartPtr<vantle::VideoHandler> video{new vantle::VideoHandler()};
};

TEST_F(EngineVideoTest, ASolidFrameShowsItsColourFromTheSecondFrameOn)
{
    // Y 81, Cb 90, Cr 240: red.
    SolidFrame red(64, 48, 81, 90, 240);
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
    SolidFrame grey(64, 48, 126, 128, 128);
    video->setFrame(grey.frame);
    show();
    const Pixel g = probe(16, 16);
    EXPECT_TRUE(near(g, 128, 128, 128, 12)) << g.r << " " << g.g << " " << g.b;
}

} // namespace
} // namespace vantle_test
