#include "vantle/render/VideoHandler.h"

#include "vantle/render/BitmapInfo.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace vantle {

namespace {

// The smallest power of two not below size; 1 for sizes of 0 and 1.
std::int32_t powerOfTwoAtLeast(std::int32_t size)
{
    std::int32_t power = 1;
    while (power < size && power < (1 << 30))
        power <<= 1;
    return power;
}

// rows rows of bytes bytes each, from a source stepping by sourceStride to a
// destination stepping by destinationStride.
void copyRows(const std::uint8_t* source, std::int32_t sourceStride, std::uint8_t* destination,
    std::int32_t destinationStride, std::int32_t rows, std::int32_t bytes)
{
    if (!source || !destination || rows <= 0 || bytes <= 0)
        return;
    for (std::int32_t row = 0; row < rows; ++row)
        std::memcpy(destination + std::int64_t(row) * destinationStride, source + std::int64_t(row) * sourceStride,
            std::size_t(bytes));
}

} // namespace

VideoHandler::VideoHandler() = default;

VideoHandler::~VideoHandler() = default;

bool VideoHandler::setFrame(const VideoFrame& frame)
{
    std::lock_guard<Mutex> lock(m_lock);
    m_frameWidth = frame.width;
    m_frameHeight = frame.height;
    m_picture[0] = frame.xMin;
    m_picture[1] = frame.xMax;
    m_picture[2] = frame.yMin;
    m_picture[3] = frame.yMax;
    bool ready = true;
    for (int p = 0; p < kPlaneCount; ++p) {
        m_planeSizes[p][0] = powerOfTwoAtLeast(frame.planes[p].width);
        m_planeSizes[p][1] = powerOfTwoAtLeast(frame.planes[p].height);
        const BitmapInfo* bitmap = m_planeBitmaps[p].get();
        if (!bitmap || !m_planeBuffers[p] || bitmap->getWidth() != m_planeSizes[p][0]
            || bitmap->getHeight() != m_planeSizes[p][1])
            ready = false;
    }
    if (!ready)
        return true;
    copyPlanes(frame, m_planeBuffers, m_planeSizes);
    m_state = STATE_NEW_FRAME;
    return true;
}

void VideoHandler::copyPlanes(const VideoFrame& frame, std::uint8_t* const buffers[kPlaneCount],
    const std::int32_t sizes[kPlaneCount][2])
{
    // The frame's own plane sizes and the buffers' both bound the copy: a
    // frame whose header and planes disagree never writes past a buffer.
    const VideoFrame::Plane& y = frame.planes[0];
    copyRows(y.data, y.stride, buffers[0], sizes[0][0], std::min({frame.height, y.height, sizes[0][1]}),
        std::min({frame.width, y.width, sizes[0][0]}));
    const int rowShift = frame.format == VideoFrame::FORMAT_420 ? 1 : 0;
    const int byteShift = frame.format == VideoFrame::FORMAT_444 ? 0 : 1;
    for (int p = 1; p < kPlaneCount; ++p) {
        // Each chroma buffer steps by its own width (the Cb and Cr planes of
        // a frame have one size).
        const VideoFrame::Plane& chroma = frame.planes[p];
        const std::int32_t rows = std::min({frame.height >> rowShift, chroma.height, sizes[p][1]});
        const std::int32_t bytes = std::min({frame.width >> byteShift, chroma.width, sizes[p][0]});
        copyRows(chroma.data, chroma.stride, buffers[p], sizes[p][0], rows, bytes);
    }
}

void VideoHandler::clear()
{
    std::lock_guard<Mutex> lock(m_lock);
    m_state = STATE_EMPTY;
}

void VideoHandler::display(const Matrix&, const Rect&, const RGBA&)
{
}

void VideoHandler::getPicture(float* xMin, float* xMax, float* yMin, float* yMax) const
{
    *xMin = m_picture[0];
    *xMax = m_picture[1];
    *yMin = m_picture[2];
    *yMax = m_picture[3];
}

void VideoHandler::setPlaneBitmap(int plane, BitmapInfo* bitmap, std::uint8_t* buffer)
{
    m_planeBitmaps[plane] = bitmap;
    m_planeBuffers[plane] = buffer;
}

} // namespace vantle
