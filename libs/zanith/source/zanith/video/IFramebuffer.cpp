/*
 * Converts points and rectangles between the logical coordinates of a framebuffer window and the
 * physical ones of the unrotated surface, and keeps window and viewport in place when orientation
 * or size changes. Going to physical adds the window offset and then rotates; going to logical
 * undoes this in reverse order. Width, height and offset are held in the current logical
 * orientation, so setOrientation passes through physical coordinates to carry them over.
 */
#include "zanith/video/IFramebuffer.h"

#include <algorithm>
#include <utility>

namespace zanith {
namespace video {

namespace {

// Indexed by the orientation value 0 to 3; the closing null lets callers walk the list without a
// count.
const char* const OrientationNames[] = {"0", "90", "180", "270", nullptr};

} // namespace

const char* const* getOrientationNames() { return OrientationNames; }

template <class T>
void IVideoDriver::IFramebuffer::pointToPhysical(T& x, T& y) const
{
    if (m_orientation == 0 && !hasWindow())
        return;
    // The offset is measured in logical directions, so it must be added before the rotation. In
    // orientation 1 with a full size of 480 by 320 and no offset, (100,20) becomes (20,380).
    x += static_cast<T>(m_offsetX);
    y += static_cast<T>(m_offsetY);
    const T fullWidth = static_cast<T>(getFullWidth());
    const T fullHeight = static_cast<T>(getFullHeight());
    switch (m_orientation) {
    case 2:
        x = fullWidth - x;
        y = fullHeight - y;
        break;
    case 3: {
        const T nx = fullHeight - y;
        y = x;
        x = nx;
        break;
    }
    case 1: {
        const T nx = y;
        y = fullWidth - x;
        x = nx;
        break;
    }
    default:
        break;
    }
}

template <class T>
void IVideoDriver::IFramebuffer::pointToLogical(T& x, T& y) const
{
    if (m_orientation == 0 && !hasWindow())
        return;
    const T fullWidth = static_cast<T>(getFullWidth());
    const T fullHeight = static_cast<T>(getFullHeight());
    switch (m_orientation) {
    case 2:
        x = fullWidth - x;
        y = fullHeight - y;
        break;
    case 3: {
        const T nx = y;
        y = fullHeight - x;
        x = nx;
        break;
    }
    case 1: {
        // Inverse of the same case in pointToPhysical: with a full size of 480 by 320, (20,380)
        // gives x = 480 - 380 = 100 and y = 20.
        const T nx = fullWidth - y;
        y = x;
        x = nx;
        break;
    }
    default:
        break;
    }
    x -= static_cast<T>(m_offsetX);
    y -= static_cast<T>(m_offsetY);
}

void IVideoDriver::IFramebuffer::toPhysical(core::vector2di& p) const { pointToPhysical(p.X, p.Y); }
void IVideoDriver::IFramebuffer::toPhysical(core::vector2df& p) const { pointToPhysical(p.X, p.Y); }
void IVideoDriver::IFramebuffer::toLogical(core::vector2di& p) const { pointToLogical(p.X, p.Y); }
void IVideoDriver::IFramebuffer::toLogical(core::vector2df& p) const { pointToLogical(p.X, p.Y); }

namespace {

// Corner reordering after a conversion: which axes changed their direction.
template <class R>
void reorder(R& r, bool swapX, bool swapY)
{
    if (swapX)
        std::swap(r.UpperLeftCorner.X, r.LowerRightCorner.X);
    if (swapY)
        std::swap(r.UpperLeftCorner.Y, r.LowerRightCorner.Y);
}

} // namespace

template <class R>
void IVideoDriver::IFramebuffer::rectToPhysical(R& r) const
{
    if (m_orientation == 0 && !hasWindow())
        return;
    pointToPhysical(r.UpperLeftCorner.X, r.UpperLeftCorner.Y);
    pointToPhysical(r.LowerRightCorner.X, r.LowerRightCorner.Y);
    // A mirrored axis leaves its two corners in the wrong order. In orientation 1 at 480 by 320,
    // (10,20)-(110,70) turns into (20,470)-(70,370), and swapping Y gives (20,370)-(70,470).
    reorder(r, m_orientation == 2 || m_orientation == 3, m_orientation == 2 || m_orientation == 1);
}

template <class R>
void IVideoDriver::IFramebuffer::rectToLogical(R& r) const
{
    if (m_orientation == 0 && !hasWindow())
        return;
    pointToLogical(r.UpperLeftCorner.X, r.UpperLeftCorner.Y);
    pointToLogical(r.LowerRightCorner.X, r.LowerRightCorner.Y);
    // Orientations 1 and 3 trade places compared with rectToPhysical, because the inverse rotation
    // mirrors the other axis.
    reorder(r, m_orientation == 2 || m_orientation == 1, m_orientation == 2 || m_orientation == 3);
}

void IVideoDriver::IFramebuffer::toPhysical(core::recti& r) const { rectToPhysical(r); }
void IVideoDriver::IFramebuffer::toPhysical(core::rectf& r) const { rectToPhysical(r); }
void IVideoDriver::IFramebuffer::toLogical(core::recti& r) const { rectToLogical(r); }
void IVideoDriver::IFramebuffer::toLogical(core::rectf& r) const { rectToLogical(r); }

// Cuts the window to the full area and returns the previous window size. In a full area of 480 by
// 320, (400,-10)-(600,100) becomes 80 by 100 at offset (400,0), with 400 and 220 left as the extra
// size.
core::dimension2di IVideoDriver::IFramebuffer::setWindow(const core::recti& window)
{
    const core::dimension2di previous(m_width, m_height);
    const std::int32_t fullWidth = getFullWidth();
    const std::int32_t fullHeight = getFullHeight();
    const std::int32_t x1 = std::min(window.LowerRightCorner.X, fullWidth);
    const std::int32_t y1 = std::min(window.LowerRightCorner.Y, fullHeight);
    const std::int32_t x0 = std::min(std::max(window.UpperLeftCorner.X, 0), x1);
    const std::int32_t y0 = std::min(std::max(window.UpperLeftCorner.Y, 0), y1);
    m_width = x1 - x0;
    m_height = y1 - y0;
    m_extraWidth = fullWidth - m_width;
    m_extraHeight = fullHeight - m_height;
    m_offsetX = x0;
    m_offsetY = y0;
    return previous;
}

void IVideoDriver::IFramebuffer::setOrientation(std::int32_t orientation)
{
    // Keeps the value in 0 to 3, so 5 becomes 1 and -1 becomes 3.
    orientation &= 3;
    core::recti viewport = m_viewport;
    // The viewport is relative to the window, so it must be converted while the old window and
    // orientation are still set.
    toPhysical(viewport);
    core::recti window(m_offsetX, m_offsetY, m_offsetX + m_width, m_offsetY + m_height);
    // Opening the window to the full area zeroes the offset, which the saved rectangle already
    // contains and toPhysical would otherwise add twice. It also zeroes the extra sizes, so
    // swapping width and height is enough.
    setWindow(core::recti(0, 0, getFullWidth(), getFullHeight()));
    toPhysical(window);
    if ((orientation & 1) != (m_orientation & 1))
        std::swap(m_width, m_height);
    m_orientation = orientation;
    toLogical(window);
    // The window must be in place before the viewport is converted back, since toLogical subtracts
    // the new offset.
    setWindow(window);
    toLogical(viewport);
    setViewPort(viewport);
}

void IVideoDriver::IFramebuffer::resize(const core::dimension2di& size, bool baseOnTop)
{
    std::int32_t w = size.Width;
    std::int32_t h = size.Height;
    // With baseOnTop the size is given for the unrotated surface, so a quarter turn swaps it into
    // logical order.
    if (baseOnTop && (m_orientation & 1))
        std::swap(w, h);
    if (hasWindow()) {
        // Keeps the window's edges where they still fit. A window 200 wide at offset 100, resized
        // to a full width of 250, ends at 250, so the extra width is 100 and the window becomes
        // 150 wide.
        const std::int32_t x1 = std::min(w, m_width + m_offsetX);
        const std::int32_t y1 = std::min(h, m_height + m_offsetY);
        m_offsetX = std::min(std::max(m_offsetX, 0), x1);
        m_offsetY = std::min(std::max(m_offsetY, 0), y1);
        m_extraWidth = w - (x1 - m_offsetX);
        m_extraHeight = h - (y1 - m_offsetY);
    } else {
        m_extraWidth = 0;
        m_extraHeight = 0;
    }
    // This must be tested against the old size; a viewport that filled the window is then made to
    // fill the new one.
    const bool wholeViewport = m_viewport.getWidth() == m_width && m_viewport.getHeight() == m_height;
    m_width = w - m_extraWidth;
    m_height = h - m_extraHeight;
    if (wholeViewport)
        setViewPort(core::recti(0, 0, m_width, m_height));
    else
        setViewPort(m_viewport);
}

} // namespace video
} // namespace zanith
