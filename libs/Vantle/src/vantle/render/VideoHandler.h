#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/Mutex.h"

#include <cstdint>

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

// Where a video stream's decode thread and the movie's drawing meet: the
// decode thread copies each frame into the texel buffers of three plane
// bitmaps, and the display side (on the main thread) makes those bitmaps at
// the sizes the last frame asked for and uploads what was copied. Every
// field is read and written under the handler's lock.
class VideoHandler : public RefCounted
{
public:
    enum State : std::int32_t {
        // Nothing to show.
        STATE_EMPTY = 0,
        // The planes are uploaded and can be drawn.
        STATE_SHOWN = 1,
        // A new frame waits in the plane buffers.
        STATE_NEW_FRAME = 2,
    };
    static constexpr int kPlaneCount = 3;

    VideoHandler();
    ~VideoHandler() override;

    // Decode thread: stores the frame's size and picture, and copies its
    // planes when the plane bitmaps have exactly the sizes it needs; else
    // the pixels are dropped and the display side makes bitmaps of the new
    // sizes. Always true.
    bool setFrame(const VideoFrame& frame);
    // The planes into buffers whose rows are sizes[p][0] bytes apart and
    // sizes[p][1] rows high. No row
    // or byte beyond either the frame's plane or the buffer is touched.
    static void copyPlanes(const VideoFrame& frame, std::uint8_t* const buffers[kPlaneCount],
        const std::int32_t sizes[kPlaneCount][2]);
    // Nothing is shown until the next frame.
    void clear();

    // Draws the current picture over rect (movie units, before matrix),
    // tinted by color; the base draws nothing.
    virtual void display(const Matrix& matrix, const Rect& rect, const RGBA& color);

    // What the display side reads and makes, under getLock().
    Mutex& getLock() { return m_lock; }
    std::int32_t getState() const { return m_state; }
    void setState(std::int32_t state) { m_state = state; }
    std::int32_t getFrameWidth() const { return m_frameWidth; }
    std::int32_t getFrameHeight() const { return m_frameHeight; }
    void getPicture(float* xMin, float* xMax, float* yMin, float* yMax) const;
    // The texture size a plane needs: the smallest powers of two not below
    // the last frame's plane size.
    std::int32_t getPlaneWidth(int plane) const { return m_planeSizes[plane][0]; }
    std::int32_t getPlaneHeight(int plane) const { return m_planeSizes[plane][1]; }
    BitmapInfo* getPlaneBitmap(int plane) const { return m_planeBitmaps[plane].get(); }
    // A plane's bitmap and the texel memory its lock gave.
    void setPlaneBitmap(int plane, BitmapInfo* bitmap, std::uint8_t* buffer);

private:
    std::int32_t m_state = STATE_EMPTY;
    std::int32_t m_frameWidth = 0;
    std::int32_t m_frameHeight = 0;
    float m_picture[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Mutex m_lock{1};
    std::int32_t m_planeSizes[kPlaneCount][2] = {{0, 0}, {0, 0}, {0, 0}};
    SmartPtr<BitmapInfo> m_planeBitmaps[kPlaneCount];
    std::uint8_t* m_planeBuffers[kPlaneCount] = {nullptr, nullptr, nullptr};
};

} // namespace vantle
