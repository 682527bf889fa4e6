#include "support/RecordingRenderHandler.h"
#include "support/VideoFrames.h"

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

using vantle::VideoHandler;

// A decode thread handing over frames (two sizes in turn, so that bitmaps
// are remade while it runs) while the drawing thread displays: every
// uploaded luma plane holds one frame's bytes whole, never a mix.
TEST(VantleVideoHandlerThreads, FramesHandedOverWhileDisplayingStayWhole)
{
    vantle_test::CallLog log;
    vantle_test::RecordingRenderHandler renderer(log);
    vantle::SmartPtr<VideoHandler> handler(new VideoHandler());
    using Frame = vantle_test::TestVideoFrame;
    const Frame frames[] = {Frame::solid(64, 32, 8, 20, 100, 110), Frame::solid(64, 32, 8, 220, 140, 150),
        Frame::solid(48, 48, 8, 20, 100, 110)};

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
    // Whatever the race left, the next frame of one size is shown.
    for (int i = 0; i < 2; ++i) {
        handler->setFrame(frames[0].frame);
        handler->display(vantle::Matrix(), vantle::Rect{0, 64, 0, 32}, vantle::RGBA());
    }
    bool drew = false;
    for (const std::string& call : log)
        drew = drew || call.rfind("video ", 0) == 0;
    EXPECT_TRUE(drew);
}

} // namespace
