/*
 * Stores a target's size and viewport, and passes viewport changes on to the driver at once if the
 * target is the current one.
 */
#include "zanith/video/IRenderTarget.h"

#include "zanith/video/IVideoDriver.h"

#include <algorithm>

namespace zanith {
namespace video {

IRenderTarget::IRenderTarget(IVideoDriver* driver, std::int32_t width, std::int32_t height,
                             std::uint16_t antialiasing)
    : m_driver(driver), m_width(width), m_height(height), m_viewport(0, 0, width, height),
      m_antialiasing(antialiasing)
{
}

void IRenderTarget::setViewPort(const core::recti& viewport)
{
    core::recti v = viewport;
    v.LowerRightCorner.X = std::min(v.LowerRightCorner.X, m_width);
    v.LowerRightCorner.Y = std::min(v.LowerRightCorner.Y, m_height);
    v.UpperLeftCorner.X = std::max(v.UpperLeftCorner.X, 0);
    v.UpperLeftCorner.Y = std::max(v.UpperLeftCorner.Y, 0);
    // Pulling the upper left corner back last prevents an inverted rectangle: on a width of 100,
    // 150..200 becomes 100..100, which is empty.
    v.UpperLeftCorner.Y = std::min(v.UpperLeftCorner.Y, v.LowerRightCorner.Y);
    v.UpperLeftCorner.X = std::min(v.UpperLeftCorner.X, v.LowerRightCorner.X);
    m_viewport = v;
    if (m_driver && m_driver->getCurrentRenderTarget() == this) {
        // Pending batched draws still belong to the old viewport.
        m_driver->flushBatch();
        m_driver->setViewPortImpl(v);
    }
}

} // namespace video
} // namespace zanith
