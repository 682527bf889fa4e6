#include "support/RecordingRenderHandler.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/VideoHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using vantle::VideoFrame;
using vantle::VideoHandler;

// A 4:2:0 frame over planes of its own, every byte of plane p the value
// given for it; rows wider than the planes.
struct SolidFrame
{
    SolidFrame(int width, int height, const std::uint8_t values[3])
    {
        frame.format = VideoFrame::FORMAT_420;
        frame.width = width;
        frame.height = height;
        for (int p = 0; p < 3; ++p) {
            const int w = p ? width / 2 : width;
            const int h = p ? height / 2 : height;
            bytes[p].assign(std::size_t(w + 8) * std::size_t(h), values[p]);
            frame.planes[p] = {w + 8, w, h, bytes[p].data()};
        }
        frame.xMax = float(width);
        frame.yMax = float(height);
    }
    VideoFrame frame;
    std::vector<std::uint8_t> bytes[3];
};

// A decode thread handing over frames (two sizes in turn, so that bitmaps
// are remade while it runs) while the drawing thread displays: every
// uploaded luma plane holds one frame's bytes whole, never a mix.
TEST(VantleVideoHandlerThreads, FramesHandedOverWhileDisplayingStayWhole)
{
    vantle_test::CallLog log;
    vantle_test::RecordingRenderHandler renderer(log);
    vantle::SmartPtr<VideoHandler> handler(new VideoHandler());
    const std::uint8_t dark[3] = {20, 100, 110};
    const std::uint8_t light[3] = {220, 140, 150};
    SolidFrame frames[] = {SolidFrame(64, 32, dark), SolidFrame(64, 32, light), SolidFrame(48, 48, dark)};

    std::atomic<bool> stop{false};
    std::atomic<int> handed{0};
    std::thread decoder([&] {
        for (int i = 0; !stop.load(); ++i) {
            handler->setFrame(frames[(i / 50) % 2 ? 2 : i % 2].frame);
            handed.store(i + 1);
        }
    });
    int mixed = 0;
    for (int i = 0; i < 400 || handed.load() < 2000; ++i) {
        handler->display(vantle::Matrix(), vantle::Rect{0, 64, 0, 32}, vantle::RGBA());
        const auto* y = static_cast<const vantle_test::CountingBitmapInfo*>(handler->getPlaneBitmap(0));
        if (!y || y->pixels.empty())
            continue;
        const std::uint8_t first = y->pixels[0];
        for (std::size_t row = 0; row < 32; ++row)
            if (y->pixels[row * std::size_t(y->imageWidth)] != first)
                ++mixed;
    }
    stop = true;
    decoder.join();
    EXPECT_EQ(mixed, 0);
    handler->display(vantle::Matrix(), vantle::Rect{0, 64, 0, 32}, vantle::RGBA());
    bool drew = false;
    for (const std::string& call : log)
        drew = drew || call.rfind("video ", 0) == 0;
    EXPECT_TRUE(drew);
}

} // namespace
