// The 2D operations of the driver: each hands on to the device's 2D driver.

#include "zanith/video/IVideoDriver.h"

#include "zanith/IDevice.h"
#include "zanith/video/C2DDriver.h"
#include "zanith/video/material/CMaterial.h"

namespace zanith {
namespace video {

namespace {

// Asks the device for its 2D driver on each call and gives null for a null device, so the methods
// below need to test one pointer only: it covers both a driver without a device and a device that
// has no 2D driver. Nothing is cached here, so a change on the device takes effect with the next
// call.
C2DDriver* driver2DOf(IDevice* device) { return device ? device->get2DDriver() : nullptr; }

} // namespace

// Passes on whatever the 2D driver returns. Without a 2D driver the result is a null pointer, so
// callers must test it before use.
boost::intrusive_ptr<CMaterial> IVideoDriver::getMaterial(ITexture* texture, bool useAlphaChannel)
{
    C2DDriver* d = driver2DOf(m_device);
    return d ? d->getMaterial(texture, useAlphaChannel) : nullptr;
}

// Follows the same rule as getMaterial: null when there is no 2D driver to set a material on.
boost::intrusive_ptr<CMaterial> IVideoDriver::setMaterialForTexture(ITexture* texture, bool useAlphaChannel)
{
    C2DDriver* d = driver2DOf(m_device);
    return d ? d->setMaterialForTexture(texture, useAlphaChannel) : nullptr;
}

// Without a 2D driver this and the other void methods return quietly; the caller gets no sign that
// nothing was drawn.
void IVideoDriver::draw2DRectangle(SColor color, const core::recti& rectangle, const core::recti* clip)
{
    if (C2DDriver* d = driver2DOf(m_device))
        d->draw2DRectangle(color, rectangle, clip);
}

void IVideoDriver::draw2DRectangle(const core::recti& rectangle, SColor c1, SColor c2, SColor c3, SColor c4,
                                   const core::recti* clip)
{
    if (C2DDriver* d = driver2DOf(m_device))
        d->draw2DRectangle(rectangle, c1, c2, c3, c4, clip);
}

void IVideoDriver::draw2DImage(ITexture* texture, const core::recti& destination, const core::recti& source,
                               const core::recti* clip, const SColor* colors, bool useAlphaChannel)
{
    if (C2DDriver* d = driver2DOf(m_device))
        d->draw2DImage(texture, destination, source, clip, colors, useAlphaChannel);
}

void IVideoDriver::draw2DImage(ITexture* texture, const core::vector2di& position, const core::recti& source,
                               const core::recti* clip, SColor color, bool useAlphaChannel)
{
    if (C2DDriver* d = driver2DOf(m_device))
        d->draw2DImage(texture, position, source, clip, color, useAlphaChannel);
}

void IVideoDriver::draw2DImage(ITexture* texture, const core::vector2di& position)
{
    if (C2DDriver* d = driver2DOf(m_device))
        d->draw2DImage(texture, position);
}

// The arrays and their counts go on just as given, so each count has to match its array at the
// caller.
void IVideoDriver::draw2DImageRun(ITexture* texture, const core::vector2di& position,
                                  const core::recti* sourceRectangles, std::uint32_t rectangleCount,
                                  const std::int32_t* indices, std::uint32_t indexCount, std::int32_t spacing,
                                  const core::recti* clip, SColor color, bool useAlphaChannel)
{
    if (C2DDriver* d = driver2DOf(m_device))
        d->draw2DImageRun(texture, position, sourceRectangles, rectangleCount, indices, indexCount, spacing, clip,
                          color, useAlphaChannel);
}

void IVideoDriver::draw2DCircle(const core::vector2di& centre, float radius, SColor color,
                                std::int32_t segmentCount)
{
    if (C2DDriver* d = driver2DOf(m_device))
        d->draw2DCircle(centre, radius, color, segmentCount);
}

// Does nothing without a 2D driver, so it may also be called when the device has none.
void IVideoDriver::releaseTextures()
{
    if (C2DDriver* d = driver2DOf(m_device))
        d->releaseTextures();
}

} // namespace video
} // namespace zanith
