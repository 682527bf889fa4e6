#include "vantle/render/VideoHandler.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/render/DummyBitmapInfo.h"
#include "vantle/render/RenderHandler.h"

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

// The plane bitmaps' names, Y, Cb, Cr.
const char* const kPlaneNames[VideoHandler::kPlaneCount] = {"VideoY", "VideoCb", "VideoCr"};

// Whether a plane side fits the frame side it belongs to shifted by shift
// (a decoder may round an odd side up).
bool matchesShift(std::int32_t planeSide, std::int32_t frameSide, int shift)
{
    return planeSide == frameSide >> shift || planeSide == (frameSide + (1 << shift) - 1) >> shift;
}

} // namespace

VideoHandler::VideoHandler() = default;

VideoHandler::~VideoHandler()
{
    // No effect material may keep a plane texture bound once the bitmaps go.
    if (s_render_handler)
        s_render_handler->resetTextureBindings();
    for (SmartPtr<BitmapInfo>& bitmap : m_planeBitmaps)
        bitmap = nullptr;
}

bool VideoHandler::isWellFormed(const VideoFrame& frame)
{
    if (frame.format < VideoFrame::FORMAT_420 || frame.format > VideoFrame::FORMAT_444)
        return false;
    if (frame.width > kMaxFrameSide || frame.height > kMaxFrameSide)
        return false;
    const int rowShift = frame.format == VideoFrame::FORMAT_420 ? 1 : 0;
    const int byteShift = frame.format == VideoFrame::FORMAT_444 ? 0 : 1;
    for (int p = 0; p < kPlaneCount; ++p) {
        const VideoFrame::Plane& plane = frame.planes[p];
        if (!plane.data || plane.width <= 0 || plane.height <= 0 || plane.stride < plane.width)
            return false;
        const int xShift = p ? byteShift : 0;
        const int yShift = p ? rowShift : 0;
        if (!matchesShift(plane.width, frame.width, xShift) || !matchesShift(plane.height, frame.height, yShift))
            return false;
    }
    return true;
}

bool VideoHandler::setFrame(const VideoFrame& frame)
{
    std::lock_guard<Mutex> lock(m_lock);
    if (frame.width <= 0 || frame.height <= 0) {
        // Nothing to show: display does nothing until a frame with a size.
        m_frameWidth = 0;
        m_frameHeight = 0;
        return true;
    }
    if (!isWellFormed(frame)) {
        if (m_droppedFrames++ == 0)
            logError("error: video frame of %d x %d dropped: its planes do not describe it\n", frame.width,
                frame.height);
        return true;
    }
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
        if (m_buffers[p].empty() || m_bufferSizes[p][0] != m_planeSizes[p][0]
            || m_bufferSizes[p][1] != m_planeSizes[p][1])
            ready = false;
    }
    if (!ready)
        return true;
    std::uint8_t* const buffers[kPlaneCount] = {m_buffers[0].data(), m_buffers[1].data(), m_buffers[2].data()};
    copyPlanes(frame, buffers, m_bufferSizes);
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

BitmapInfo* VideoHandler::createPlaneBitmap(const std::int32_t size[2], const char* name)
{
    BitmapInfo::Params params;
    params.format = BitmapInfo::Params::ALPHA;
    params.width = params.imageWidth = size[0];
    params.height = params.imageHeight = size[1];
    params.name = String(name);
    BitmapInfo* bitmap = render::createBitmapInfo(params);
    if (bitmap)
        bitmap->enableMipmaps();
    return bitmap;
}

void VideoHandler::remakePlane(int plane)
{
    const std::int32_t* size = m_planeSizes[plane];
    m_planeBitmaps[plane] = createPlaneBitmap(size, kPlaneNames[plane]);
    const std::size_t bytes = std::size_t(size[0]) * std::size_t(size[1]);
    // Mid grey: neutral chroma, until a frame of this size is staged.
    m_buffers[plane].assign(bytes, 0x80);
    m_bufferSizes[plane][0] = size[0];
    m_bufferSizes[plane][1] = size[1];
    uploadPlane(plane);
}

void VideoHandler::uploadPlane(int plane)
{
    BitmapInfo* bitmap = m_planeBitmaps[plane].get();
    // Only into texels of the staged size: a bitmap the renderer made
    // otherwise would be written past its end.
    if (!bitmap || bitmap->getWidth() != m_bufferSizes[plane][0] || bitmap->getHeight() != m_bufferSizes[plane][1])
        return;
    // Unlocking uploads what was written between the two.
    if (std::uint8_t* texels = bitmap->lock()) {
        std::memcpy(texels, m_buffers[plane].data(), m_buffers[plane].size());
        bitmap->unlock();
    }
}

void VideoHandler::display(const Matrix& matrix, const Rect& rect, const RGBA& color)
{
    SmartPtr<BitmapInfo> planes[kPlaneCount];
    float picture[4];
    std::int32_t lumaWidth = 0;
    std::int32_t lumaHeight = 0;
    {
        std::lock_guard<Mutex> lock(m_lock);
        if (m_frameWidth <= 0 || m_frameHeight <= 0)
            return;
        for (int p = 0; p < kPlaneCount; ++p) {
            const BitmapInfo* bitmap = m_planeBitmaps[p].get();
            if (!bitmap || bitmap->getWidth() != m_planeSizes[p][0] || bitmap->getHeight() != m_planeSizes[p][1]
                || m_bufferSizes[p][0] != m_planeSizes[p][0] || m_bufferSizes[p][1] != m_planeSizes[p][1])
                remakePlane(p);
        }
        if (m_state == STATE_NEW_FRAME) {
            for (int p = 0; p < kPlaneCount; ++p)
                uploadPlane(p);
            m_state = STATE_SHOWN;
        }
        if (m_state != STATE_SHOWN)
            return;
        for (int p = 0; p < kPlaneCount; ++p)
            planes[p] = m_planeBitmaps[p];
        std::memcpy(picture, m_picture, sizeof picture);
        lumaWidth = m_planeSizes[0][0];
        lumaHeight = m_planeSizes[0][1];
    }
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    // One texel in from each side of the picture, so that filtering never
    // reaches the coded frame's border or the texture's padding.
    Rect uv;
    uv.xMin = (picture[0] + 1.0f) / float(lumaWidth);
    uv.xMax = (picture[1] - 1.0f) / float(lumaWidth);
    uv.yMin = (picture[2] + 1.0f) / float(lumaHeight);
    uv.yMax = (picture[3] - 1.0f) / float(lumaHeight);
    handler->flushPendingBatches();
    handler->drawVideoFrame(matrix, planes[0].get(), planes[1].get(), planes[2].get(), rect, uv, color);
}
void VideoHandler::getPicture(float* xMin, float* xMax, float* yMin, float* yMax) const
{
    *xMin = m_picture[0];
    *xMax = m_picture[1];
    *yMin = m_picture[2];
    *yMax = m_picture[3];
}

} // namespace vantle
