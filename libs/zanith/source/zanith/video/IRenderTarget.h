#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/rect.h"

#include <cstdint>

namespace zanith {
namespace video {

class IVideoDriver;

// What the driver draws into: the screen or an off-screen target. Holds its
// driver (not counted), its size (-1 x -1 while it has none), its viewport,
// its antialiasing setting and a dirty value that the driver clears when it
// rebuilds its objects.
class IRenderTarget : public IReferenceCounted
{
public:
    IRenderTarget(IVideoDriver* driver, std::int32_t width, std::int32_t height, std::uint16_t antialiasing);

    // Stores the viewport held inside the target; a target on top of the
    // driver's stack also applies it (after the pending batch).
    virtual void setViewPort(const core::recti& viewport);
    // Makes the target the one drawn into.
    virtual void bind() = 0;
    // Stops drawing into it; flags are the clear flags of the frame, dirty the
    // target's dirty value when it is rebound for a change.
    virtual void unbind(std::uint32_t flags, std::uint32_t dirty) = 0;

    IVideoDriver* getVideoDriver() const { return m_driver; }
    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    const core::recti& getViewPort() const { return m_viewport; }
    std::uint16_t getAntialiasingSetting() const { return m_antialiasing; }
    std::uint8_t getDirty() const { return m_dirty; }
    void setDirty(std::uint8_t dirty) { m_dirty = dirty; }

protected:
    IVideoDriver* m_driver;
    std::int32_t m_width;
    std::int32_t m_height;
    core::recti m_viewport;
    std::uint16_t m_antialiasing;
    std::uint8_t m_dirty = 1;
};

} // namespace video
} // namespace zanith
