#pragma once

#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace video {

// Display names of the screen orientations "0", "90", "180", "270", ended by null.
const char* const* getOrientationNames();

// A render target that stands for a screen: besides its logical size and
// viewport it keeps a window on the full surface (an offset and the part
// outside it) and an orientation, and converts between logical coordinates
// (what the program draws in) and physical ones (what the surface expects).
class IVideoDriver::IFramebuffer : public IRenderTarget
{
public:
    IFramebuffer(IVideoDriver* driver, std::int32_t width, std::int32_t height, std::uint16_t antialiasing)
        : IRenderTarget(driver, width, height, antialiasing)
    {
    }

    // Keeps the window and the viewport in their place on the surface.
    virtual void setOrientation(std::int32_t orientation);
    std::int32_t getOrientation() const { return m_orientation; }

    // Clamps the window to the full surface; answers the previous logical size.
    core::dimension2di setWindow(const core::recti& window);
    core::vector2di getWindowOffset() const { return core::vector2di(m_offsetX, m_offsetY); }
    std::int32_t getFullWidth() const { return m_width + m_extraWidth; }
    std::int32_t getFullHeight() const { return m_height + m_extraHeight; }
    bool hasWindow() const { return m_extraWidth != 0 || m_extraHeight != 0; }

    void toPhysical(core::vector2di& point) const;
    void toPhysical(core::vector2df& point) const;
    void toPhysical(core::recti& rectangle) const;
    void toPhysical(core::rectf& rectangle) const;
    void toLogical(core::vector2di& point) const;
    void toLogical(core::vector2df& point) const;
    void toLogical(core::recti& rectangle) const;
    void toLogical(core::rectf& rectangle) const;

    // The driver's resize of the window surface.
    void resize(const core::dimension2di& size, bool baseOnTop);
    // Sets the logical size as the concrete driver learns it.
    void setSize(std::int32_t width, std::int32_t height)
    {
        m_width = width;
        m_height = height;
    }

protected:
    std::int32_t m_offsetX = 0;
    std::int32_t m_offsetY = 0;
    std::int32_t m_extraWidth = 0;
    std::int32_t m_extraHeight = 0;
    std::int32_t m_orientation = 0;

private:
    template <class T>
    void pointToPhysical(T& x, T& y) const;
    template <class T>
    void pointToLogical(T& x, T& y) const;
    template <class R>
    void rectToPhysical(R& r) const;
    template <class R>
    void rectToLogical(R& r) const;
};

} // namespace video
} // namespace zanith
