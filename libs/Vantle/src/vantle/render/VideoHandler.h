#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/Mutex.h"

#include <cstdint>
#include <vector>

namespace vantle {

class BitmapInfo;
struct Matrix;
struct RGBA;
struct Rect;

// A decoded frame as the decode thread hands it over: three 8-bit planes
// that stay the decoder's, and the visible part of the coded frame.
struct VideoFrame
{
    enum Format : std::int32_t {
        FORMAT_420 = 0,
        FORMAT_422 = 1,
        FORMAT_444 = 2,
    };
    struct Plane
    {
        std::int32_t stride = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        const std::uint8_t* data = nullptr;
    };

    std::int32_t format = FORMAT_420;
    // The coded frame size: the luma plane's.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Y, Cb, Cr.
    Plane planes[3];
    // Luma pixels of the coded frame.
    float xMin = 0.0f;
    float xMax = 0.0f;
    float yMin = 0.0f;
    float yMax = 0.0f;
};

// Where a video stream's decode thread and the movie's drawing meet. The
// decode thread copies each frame into three staging buffers that the
// handler owns, one per plane, of the plane texture's size; the display side
// (on the main thread) makes the plane bitmaps at the sizes the last frame
// asked for and uploads the newest staged frame into them (lock, copy,
// unlock), then draws it through the renderer's video effect. Every field is
// read and written under the handler's lock; texel memory that a bitmap's
// lock gives is touched only between that lock and its unlock, on the main
// thread.
class VideoHandler : public RefCounted
{
public:
    enum State : std::int32_t {
        // Nothing to show.
        STATE_EMPTY = 0,
        // The planes are uploaded and can be drawn.
        STATE_SHOWN = 1,
        // A new frame waits in the staging buffers.
        STATE_NEW_FRAME = 2,
    };
    static constexpr int kPlaneCount = 3;
    // The largest coded frame side a frame may have (decoders give no more).
    static constexpr std::int32_t kMaxFrameSide = 4096;

    VideoHandler();
    ~VideoHandler() override;

    // Decode thread: stores the frame's size and picture, and copies its
    // planes when the staging buffers have exactly the sizes it needs; else
    // the pixels are dropped and the next display makes buffers and bitmaps
    // of the new sizes. A frame whose planes do not describe the frame
    // (strides below widths, sizes other than the format's, no data, sides
    // beyond kMaxFrameSide) is dropped whole and counted. Always true.
    bool setFrame(const VideoFrame& frame);
    // The planes into buffers whose rows are sizes[p][0] bytes apart and
    // sizes[p][1] rows high. No row or byte beyond either the frame's plane
    // or the buffer is touched.
    static void copyPlanes(const VideoFrame& frame, std::uint8_t* const buffers[kPlaneCount],
        const std::int32_t sizes[kPlaneCount][2]);
    // Nothing is shown until the next frame.
    void clear();

    // Main thread: makes missing or mis-sized plane bitmaps (grey, 0x80),
    // uploads a newly staged frame, and draws the shown one over rect (movie
    // units, before matrix) tinted by color through the installed renderer.
    // Nothing for a frame size of 0.
    virtual void display(const Matrix& matrix, const Rect& rect, const RGBA& color);
    // A one-byte-per-texel bitmap of size[0] x size[1] from the renderer,
    // with mip-maps asked for.
    static BitmapInfo* createPlaneBitmap(const std::int32_t size[2], const char* name);

    // What tests and the stream read, under getLock().
    Mutex& getLock() { return m_lock; }
    std::int32_t getState() const { return m_state; }
    // The stream's own hand on the state (a picture it knows is gone).
    void setState(std::int32_t state) { m_state = state; }
    std::int32_t getFrameWidth() const { return m_frameWidth; }
    std::int32_t getFrameHeight() const { return m_frameHeight; }
    void getPicture(float* xMin, float* xMax, float* yMin, float* yMax) const;
    // The texture size a plane needs: the smallest powers of two not below
    // the last frame's plane size.
    std::int32_t getPlaneWidth(int plane) const { return m_planeSizes[plane][0]; }
    std::int32_t getPlaneHeight(int plane) const { return m_planeSizes[plane][1]; }
    BitmapInfo* getPlaneBitmap(int plane) const { return m_planeBitmaps[plane].get(); }
    // A plane's staging buffer (rows of getPlaneWidth bytes), null before the
    // display side sized it.
    const std::uint8_t* getPlaneBuffer(int plane) const
    {
        return m_buffers[plane].empty() ? nullptr : m_buffers[plane].data();
    }
    // Frames refused because their planes did not describe them.
    std::int32_t getDroppedFrameCount() const { return m_droppedFrames; }

private:
    static bool isWellFormed(const VideoFrame& frame);
    // Under the lock: a plane bitmap and staging buffer of the plane's
    // current size, both grey.
    void remakePlane(int plane);
    // Under the lock: a staged plane into its bitmap's texel memory.
    void uploadPlane(int plane);

    std::int32_t m_state = STATE_EMPTY;
    std::int32_t m_frameWidth = 0;
    std::int32_t m_frameHeight = 0;
    float m_picture[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Mutex m_lock{1};
    std::int32_t m_planeSizes[kPlaneCount][2] = {{0, 0}, {0, 0}, {0, 0}};
    SmartPtr<BitmapInfo> m_planeBitmaps[kPlaneCount];
    // The staging buffers and the size each was made for.
    std::vector<std::uint8_t> m_buffers[kPlaneCount];
    std::int32_t m_bufferSizes[kPlaneCount][2] = {{0, 0}, {0, 0}, {0, 0}};
    std::int32_t m_droppedFrames = 0;
};

} // namespace vantle
