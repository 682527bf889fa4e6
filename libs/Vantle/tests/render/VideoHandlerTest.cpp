/*
 * Drives a video handler through a renderer that records its calls, then checks what was logged
 * and what bytes ended up in the planes. A frame given to setFrame waits in the handler's plane
 * buffers; the next display makes missing bitmaps or uploads the frame, and draws once there is a
 * picture. The fixture owns the log and the renderer, and take() hands out the calls logged since
 * the previous look, so a test must drain the log before it can state what one step did. The last
 * test goes past displaying and calls the static plane copy directly on plain byte buffers.
 */
#include "support/CapturingHost.h"
#include "support/RecordingRenderHandler.h"
#include "support/VideoFrames.h"

#include "vantle/core/Mutex.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/VideoHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace video_handler_test {

using vantle::VideoFrame;
using vantle::VideoHandler;
using vantle_test::CountingBitmapInfo;

using OwnedFrame = vantle_test::TestVideoFrame;

// Members are destroyed in reverse order, so the log outlives the renderer that holds a reference
// to it, and the session outlives both.
class VantleVideoHandler : public ::testing::Test
{
protected:
    // The rectangle is given as left, right, top, bottom. Alpha 128 makes it visible in the log
    // that the colour is passed through.
    void show(VideoHandler& handler)
    {
        handler.display(vantle::Matrix(), vantle::Rect{0, 320, 0, 240}, vantle::RGBA{255, 255, 255, 128});
    }
    // The renderer calls logged since the last look.
    std::vector<std::string> take()
    {
        std::vector<std::string> calls(log.begin() + std::ptrdiff_t(seen), log.end());
        seen = log.size();
        return calls;
    }
    // The cast is unchecked: it holds because the recording renderer made the bitmap. Use it after
    // a display that created the planes, since the plane pointer is null before that.
    static CountingBitmapInfo* counting(VideoHandler& handler, int plane)
    {
        return static_cast<CountingBitmapInfo*>(handler.getPlaneBitmap(plane));
    }

    vantle_test::PlayerSession session;
    vantle_test::CallLog log;
    vantle_test::RecordingRenderHandler renderer{log};
    // Index of the first log entry not yet handed out; take() moves it to the log's end, so no
    // entry is returned twice.
    std::size_t seen = 0;
};

TEST_F(VantleVideoHandler, TheFirstFrameMakesGreyPlanesAndTheNextIsUploadedAndDrawn)
{
    vantle::SmartPtr<VideoHandler> handler(new VideoHandler());
    OwnedFrame first(VideoFrame::FORMAT_420, 320, 240, 13);
    EXPECT_TRUE(handler->setFrame(first.frame));
    // The frame is accepted but not staged, because there are no bitmaps yet to take it.
    EXPECT_EQ(handler->getState(), VideoHandler::STATE_EMPTY);
    // Each side is rounded up to a power of two: luma 320 x 240 becomes 512 x 256, and 4:2:0
    // chroma 160 x 120 becomes 256 x 128.
    EXPECT_EQ(handler->getPlaneWidth(0), 512);
    EXPECT_EQ(handler->getPlaneHeight(0), 256);
    EXPECT_EQ(handler->getPlaneWidth(1), 256);
    EXPECT_EQ(handler->getPlaneHeight(2), 128);

    // The first display only makes the bitmaps, grey, and draws nothing.
    show(*handler);
    EXPECT_EQ(take(), (std::vector<std::string>{"createBitmap 1 512x256 VideoY", "createBitmap 1 256x128 VideoCb",
                          "createBitmap 1 256x128 VideoCr"}));
    for (int p = 0; p < 3; ++p) {
        CountingBitmapInfo* bitmap = counting(*handler, p);
        EXPECT_TRUE(bitmap->mipmaps);
        // One unlock is the grey fill. The count is used again below to tell an upload from a
        // plain redraw.
        EXPECT_EQ(bitmap->unlocks, 1);
        EXPECT_TRUE(std::all_of(bitmap->pixels.begin(), bitmap->pixels.end(), [](std::uint8_t b) { return b == 0x80; }));
    }

    // The second frame is staged and reaches the bitmaps only at the next
    // display, which draws it one texel inside the picture.
    OwnedFrame second(VideoFrame::FORMAT_420, 320, 240, 13);
    // Any value but 0x80 would do: it tells the uploaded picture from the grey fill.
    second.bytes[0][0] = 7;
    handler->setFrame(second.frame);
    EXPECT_EQ(handler->getState(), VideoHandler::STATE_NEW_FRAME);
    EXPECT_EQ(counting(*handler, 0)->pixels[0], 0x80);
    show(*handler);
    EXPECT_EQ(handler->getState(), VideoHandler::STATE_SHOWN);
    const std::vector<std::string> drawn = take();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "flush");
    // The picture takes 320 of 512 columns and 240 of 256 rows. One texel in from each edge gives
    // u from 1/512 to 319/512 and v from 1/256 to 239/256, so filtering does not pull in the grey
    // around the picture.
    EXPECT_EQ(drawn[1], "video 1,0,0,0,1,0 512x256 256x128 256x128 0 320 0 240 "
                        + vantle_test::RecordingRenderHandler::number(1.0f / 512) + " "
                        + vantle_test::RecordingRenderHandler::number(319.0f / 512) + " "
                        + vantle_test::RecordingRenderHandler::number(1.0f / 256) + " "
                        + vantle_test::RecordingRenderHandler::number(239.0f / 256) + " 255,255,255,128");
    const CountingBitmapInfo* y = counting(*handler, 0);
    const CountingBitmapInfo* cr = counting(*handler, 2);
    EXPECT_EQ(y->pixels[0], 7);
    // Row 239, column 319 is the picture's last texel. Column 320 and row 240 are the first ones
    // outside it and must still be grey.
    EXPECT_EQ(y->pixels[239 * 512 + 319], second.at(0, 319, 239));
    EXPECT_EQ(y->pixels[320], 0x80);
    EXPECT_EQ(y->pixels[240 * 512], 0x80);
    EXPECT_EQ(cr->pixels[119 * 256 + 159], second.at(2, 159, 119));
    EXPECT_EQ(cr->pixels[160], 0x80);

    // Shown again without a new frame: drawn, not uploaded again.
    show(*handler);
    EXPECT_EQ(take().size(), 2u);
    // One unlock from the grey fill and one from the second frame; the redraw added none.
    EXPECT_EQ(y->unlocks, 2);

    // Cleared: nothing is drawn until a frame comes, and that frame goes
    // into the same bitmaps.
    handler->clear();
    show(*handler);
    EXPECT_TRUE(take().empty());
    // The bitmaps still exist and fit, so unlike the very first frame this one is not lost.
    handler->setFrame(first.frame);
    show(*handler);
    EXPECT_EQ(take().size(), 2u);
    EXPECT_EQ(counting(*handler, 0), y);
    EXPECT_EQ(y->pixels[0], first.at(0, 0, 0));

    // Another size drops its first frame: that display makes new grey
    // bitmaps of the new sizes (the old picture's state stays).
    OwnedFrame small(VideoFrame::FORMAT_444, 17, 3);
    handler->setFrame(small.frame);
    EXPECT_EQ(handler->getPlaneWidth(1), 32);
    EXPECT_EQ(handler->getPlaneHeight(1), 4);
    show(*handler);
    EXPECT_NE(counting(*handler, 0), y);
    EXPECT_EQ(counting(*handler, 1)->pixels[0], 0x80);
    handler->setFrame(small.frame);
    show(*handler);
    // Row 2, column 16 is the last texel of a 17 x 3 plane in rows of 32.
    EXPECT_EQ(counting(*handler, 1)->pixels[2 * 32 + 16], small.at(1, 16, 2));

    // The handler's end drops the renderer's texture bindings first.
    take();
    // Dropping the one reference runs the destructor, whose renderer calls are then alone in the
    // log.
    handler = nullptr;
    EXPECT_EQ(take(), std::vector<std::string>{"resetTextures"});
}

TEST_F(VantleVideoHandler, AFrameOfSizeZeroShowsNothingAndMakesNoBitmap)
{
    vantle::SmartPtr<VideoHandler> handler(new VideoHandler());
    VideoFrame empty;
    EXPECT_TRUE(handler->setFrame(empty));
    show(*handler);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(handler->getPlaneBitmap(0), nullptr);

    // A shown picture goes too when a frame of size 0 follows.
    OwnedFrame frame(VideoFrame::FORMAT_420, 16, 16);
    // The frame goes in twice because the first display just makes the bitmaps; the second one
    // really draws.
    handler->setFrame(frame.frame);
    show(*handler);
    handler->setFrame(frame.frame);
    show(*handler);
    take();
    handler->setFrame(empty);
    show(*handler);
    EXPECT_TRUE(take().empty());
}

TEST_F(VantleVideoHandler, FramesWhosePlanesDoNotDescribeThemAreDroppedAndCounted)
{
    // Each entry breaks one property of a good 32 x 16 4:2:0 frame. The lambdas capture nothing,
    // so they convert to a plain function pointer.
    const struct
    {
        const char* name;
        void (*spoil)(VideoFrame&);
    } cases[] = {
        {"stride below width", [](VideoFrame& f) { f.planes[1].stride = f.planes[1].width - 1; }},
        {"no luma data", [](VideoFrame& f) { f.planes[0].data = nullptr; }},
        {"chroma of 4:4:4 size", [](VideoFrame& f) { f.planes[2].width = f.width; }},
        {"luma shorter than the frame", [](VideoFrame& f) { f.planes[0].height = f.height - 2; }},
        {"negative chroma height", [](VideoFrame& f) { f.planes[1].height = -8; }},
        {"unknown format", [](VideoFrame& f) { f.format = 3; }},
        {"side beyond the limit", [](VideoFrame& f) {
             // The planes are widened along with the frame, so it still describes itself correctly
             // as 4:2:0 and the size limit alone can reject it.
             f.width = VideoHandler::kMaxFrameSide * 2;
             f.planes[0].width = f.planes[0].stride = f.width;
             f.planes[1].width = f.planes[2].width = f.planes[1].stride = f.planes[2].stride = f.width / 2;
         }},
    };
    for (const auto& c : cases) {
        // A fresh handler for each case lets the dropped count be compared with exactly 1.
        vantle::SmartPtr<VideoHandler> handler(new VideoHandler());
        OwnedFrame good(VideoFrame::FORMAT_420, 32, 16);
        handler->setFrame(good.frame);
        // This display makes the bitmaps. Without it the state would stay empty after a valid
        // frame too, and the check below would prove nothing.
        show(*handler);
        OwnedFrame bad(VideoFrame::FORMAT_420, 32, 16);
        // Marks the bad frame, so that a copied byte would show in the plane buffer, which must
        // still hold 0x80.
        bad.bytes[0][0] = 1;
        c.spoil(bad.frame);
        // A dropped frame still returns true; the drop shows in the counter and the host's log.
        EXPECT_TRUE(handler->setFrame(bad.frame)) << c.name;
        EXPECT_EQ(handler->getState(), VideoHandler::STATE_EMPTY) << c.name;
        EXPECT_EQ(handler->getDroppedFrameCount(), 1) << c.name;
        EXPECT_EQ(handler->getPlaneWidth(0), 32) << c.name;
        EXPECT_EQ(handler->getPlaneBuffer(0)[0], 0x80) << c.name;
    }
    ASSERT_FALSE(session.host.lines.empty());
    EXPECT_NE(session.host.lines.back().text.find("dropped"), std::string::npos);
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
        OwnedFrame source(c.format, 16, 12, 5);
        // Width and height of each destination plane. All are 16 x 16, larger than the 16 x 12
        // picture, so untouched bytes remain to be checked.
        const std::int32_t sizes[3][2] = {{16, 16}, {16, 16}, {16, 16}};
        std::vector<std::uint8_t> buffers[3];
        std::uint8_t* pointers[3];
        for (int p = 0; p < 3; ++p) {
            buffers[p].assign(256, 0x80);
            pointers[p] = buffers[p].data();
        }
        VideoHandler::copyPlanes(source.frame, pointers, sizes);
        EXPECT_EQ(buffers[0][11 * 16 + 15], source.at(0, 15, 11)) << c.format;
        EXPECT_EQ(buffers[0][12 * 16], 0x80);
        // Last chroma texel in rows of 16: 5 * 16 + 7 = 87 for 4:2:0, 11 * 16 + 7 = 183 for 4:2:2
        // and 11 * 16 + 15 = 191 for 4:4:4.
        const int last = (c.chromaHeight - 1) * 16 + c.chromaWidth - 1;
        EXPECT_EQ(buffers[1][std::size_t(last)], source.at(1, c.chromaWidth - 1, c.chromaHeight - 1)) << c.format;
        EXPECT_EQ(buffers[2][std::size_t(last)], source.at(2, c.chromaWidth - 1, c.chromaHeight - 1)) << c.format;
        // With full-width chroma, index 16 is the start of the next picture row and not a byte
        // outside the picture.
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
    // The buffer's last byte equals texel (15, 7) of the source: a larger frame is cut off, not
    // scaled down.
    EXPECT_EQ(small[0][7 * 16 + 15], big.at(0, 15, 7));
    OwnedFrame claims(VideoFrame::FORMAT_420, 8, 8);
    // The header now says 64 x 64 while the planes still hold 8 x 8 luma, so a copy that went by
    // the header would read past them.
    claims.frame.width = 64;
    claims.frame.height = 64;
    VideoHandler::copyPlanes(claims.frame, pointers, sizes);
    EXPECT_EQ(small[0][7 * 16 + 7], claims.at(0, 7, 7));
    // The buffers are not reset after the larger frame, so column 8 must still show its texel: the
    // copy stopped at the plane's own width of 8.
    EXPECT_EQ(small[0][7 * 16 + 8], big.at(0, 8, 7));
}

} // namespace video_handler_test
