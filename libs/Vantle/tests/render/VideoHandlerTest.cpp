#include "support/CapturingHost.h"

#include "vantle/core/Mutex.h"
#include "vantle/render/DummyBitmapInfo.h"
#include "vantle/render/VideoHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace video_handler_test {

using vantle::VideoFrame;
using vantle::VideoHandler;

// A frame over planes of its own, each byte (row * 7 + column) & 0xFF plus
// 50 per plane.
struct OwnedFrame
{
    OwnedFrame(int format, int width, int height)
    {
        frame.format = format;
        frame.width = width;
        frame.height = height;
        const int xShift = format == VideoFrame::FORMAT_444 ? 0 : 1;
        const int yShift = format == VideoFrame::FORMAT_420 ? 1 : 0;
        for (int p = 0; p < 3; ++p) {
            const int w = p ? width >> xShift : width;
            const int h = p ? height >> yShift : height;
            bytes[p].resize(std::size_t(w) * std::size_t(h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    bytes[p][std::size_t(y * w + x)] = std::uint8_t(((y * 7 + x) & 0xFF) + 50 * p);
            frame.planes[p] = {w, w, h, bytes[p].data()};
        }
        frame.xMax = float(width);
        frame.yMax = float(height);
    }
    VideoFrame frame;
    std::vector<std::uint8_t> bytes[3];
};

// The display side's part: plane bitmaps of the handler's current sizes.
struct Planes
{
    void give(VideoHandler& handler)
    {
        std::lock_guard<vantle::Mutex> lock(handler.getLock());
        for (int p = 0; p < 3; ++p) {
            const int w = handler.getPlaneWidth(p);
            const int h = handler.getPlaneHeight(p);
            buffers[p].assign(std::size_t(w) * std::size_t(h), 0x80);
            handler.setPlaneBitmap(p, new vantle::render::DummyBitmapInfo(w, h), buffers[p].data());
        }
    }
    std::vector<std::uint8_t> buffers[3];
};

class VantleVideoHandler : public ::testing::Test
{
protected:
    vantle_test::PlayerSession session;
};

TEST_F(VantleVideoHandler, AFrameIsCopiedOnlyIntoPlanesOfTheSizesItNeeds)
{
    vantle::SmartPtr<VideoHandler> handler(new VideoHandler());
    EXPECT_EQ(handler->getState(), VideoHandler::STATE_EMPTY);
    OwnedFrame first(VideoFrame::FORMAT_420, 320, 240);
    EXPECT_TRUE(handler->setFrame(first.frame));
    EXPECT_EQ(handler->getState(), VideoHandler::STATE_EMPTY);
    EXPECT_EQ(handler->getFrameWidth(), 320);
    EXPECT_EQ(handler->getPlaneWidth(0), 512);
    EXPECT_EQ(handler->getPlaneHeight(0), 256);
    EXPECT_EQ(handler->getPlaneWidth(2), 256);
    EXPECT_EQ(handler->getPlaneHeight(2), 128);

    Planes planes;
    planes.give(*handler);
    handler->setFrame(first.frame);
    EXPECT_EQ(handler->getState(), VideoHandler::STATE_NEW_FRAME);
    EXPECT_EQ(planes.buffers[0][std::size_t(239 * 512 + 319)], first.bytes[0][std::size_t(239 * 320 + 319)]);
    EXPECT_EQ(planes.buffers[2][std::size_t(119 * 256 + 159)], first.bytes[2][std::size_t(119 * 160 + 159)]);
    handler->clear();
    EXPECT_EQ(handler->getState(), VideoHandler::STATE_EMPTY);

    // Another size is dropped (its sizes kept) until the planes follow it;
    // sizes of 0 and 1 need textures of 1.
    OwnedFrame small(VideoFrame::FORMAT_444, 17, 1);
    handler->setFrame(small.frame);
    EXPECT_EQ(handler->getState(), VideoHandler::STATE_EMPTY);
    EXPECT_EQ(handler->getPlaneWidth(1), 32);
    EXPECT_EQ(handler->getPlaneHeight(1), 1);
    small.frame.planes[1].height = 0;
    handler->setFrame(small.frame);
    EXPECT_EQ(handler->getPlaneHeight(1), 1);
}

TEST_F(VantleVideoHandler, PlanesAreCopiedByFormatAndNeverPastEitherSide)
{
    const struct
    {
        int format;
        int chromaWidth, chromaHeight;
    } cases[] = {
        {VideoFrame::FORMAT_420, 8, 6},
        {VideoFrame::FORMAT_422, 8, 12},
        {VideoFrame::FORMAT_444, 16, 12},
    };
    for (const auto& c : cases) {
        OwnedFrame source(c.format, 16, 12);
        const std::int32_t sizes[3][2] = {{16, 16}, {16, 16}, {16, 16}};
        std::vector<std::uint8_t> buffers[3];
        std::uint8_t* pointers[3];
        for (int p = 0; p < 3; ++p) {
            buffers[p].assign(256, 0x80);
            pointers[p] = buffers[p].data();
        }
        VideoHandler::copyPlanes(source.frame, pointers, sizes);
        EXPECT_EQ(buffers[0][11 * 16 + 15], source.bytes[0][11 * 16 + 15]) << c.format;
        EXPECT_EQ(buffers[0][12 * 16], 0x80);
        const int last = (c.chromaHeight - 1) * 16 + c.chromaWidth - 1;
        const int lastSource = (c.chromaHeight - 1) * c.chromaWidth + c.chromaWidth - 1;
        EXPECT_EQ(buffers[1][std::size_t(last)], source.bytes[1][std::size_t(lastSource)]) << c.format;
        EXPECT_EQ(buffers[2][std::size_t(last)], source.bytes[2][std::size_t(lastSource)]) << c.format;
        if (c.chromaWidth < 16) {
            EXPECT_EQ(buffers[1][std::size_t(c.chromaWidth)], 0x80) << c.format;
        }
        if (c.chromaHeight < 16) {
            EXPECT_EQ(buffers[2][std::size_t(c.chromaHeight * 16)], 0x80) << c.format;
        }
    }

    // A frame larger than the buffers, and one that claims more than its
    // planes hold: only what both sides have is copied.
    OwnedFrame big(VideoFrame::FORMAT_444, 40, 40);
    std::vector<std::uint8_t> small[3];
    std::uint8_t* pointers[3];
    for (int p = 0; p < 3; ++p) {
        small[p].assign(16 * 8, 0x80);
        pointers[p] = small[p].data();
    }
    const std::int32_t sizes[3][2] = {{16, 8}, {16, 8}, {16, 8}};
    VideoHandler::copyPlanes(big.frame, pointers, sizes);
    EXPECT_EQ(small[0][7 * 16 + 15], big.bytes[0][7 * 40 + 15]);
    OwnedFrame claims(VideoFrame::FORMAT_420, 8, 8);
    claims.frame.width = 64;
    claims.frame.height = 64;
    VideoHandler::copyPlanes(claims.frame, pointers, sizes);
    EXPECT_EQ(small[0][7 * 16 + 7], claims.bytes[0][7 * 8 + 7]);
    EXPECT_EQ(small[0][7 * 16 + 8], big.bytes[0][7 * 40 + 8]);
}

} // namespace video_handler_test
