/*
 * Stores textures, source rectangles and sprites, and draws a sprite's frame for a given time. A
 * sprite's frames refer to the other two lists by index, and since callers can edit the lists
 * freely, drawing checks the indices each time and draws nothing when one is out of range or the
 * texture is null.
 */
#include "zanith/gui/CGUISpriteBank.h"

#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/saturate.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/texture/ITexture.h"

namespace zanith {
namespace gui {

CGUISpriteBank::CGUISpriteBank(IGUIEnvironment* environment)
    : Driver(environment ? environment->getVideoDriver() : nullptr)
{
}

CGUISpriteBank::~CGUISpriteBank()
{
    Textures.clear();
    Driver.reset();
}

boost::intrusive_ptr<video::ITexture> CGUISpriteBank::getTexture(std::uint32_t index) const
{
    return index < Textures.size() ? Textures[index] : nullptr;
}

void CGUISpriteBank::addTexture(const boost::intrusive_ptr<video::ITexture>& texture)
{
    Textures.push_back(texture);
}

// An index past the end grows the list; the slots in between hold null textures.
void CGUISpriteBank::setTexture(std::uint32_t index, const boost::intrusive_ptr<video::ITexture>& texture)
{
    if (Textures.size() <= index)
        Textures.resize(static_cast<std::size_t>(index) + 1);
    Textures[index] = texture;
}

// Time differences are unsigned, so a clock that wraps past its maximum between start and now
// still gives the right span. With a frame time of 100, four frames and 650 elapsed, the step is
// 6: looping shows frame 2, otherwise the last frame, 3, stays.
std::uint32_t CGUISpriteBank::frameAt(const SGUISprite& sprite, std::uint32_t startTime, std::uint32_t currentTime,
                                      bool loop)
{
    if (sprite.frameTime == 0 || sprite.Frames.empty())
        return 0;
    const std::uint32_t elapsed = (currentTime - startTime) / sprite.frameTime;
    const auto count = static_cast<std::uint32_t>(sprite.Frames.size());
    if (loop)
        return elapsed % count;
    return elapsed < count ? elapsed : count - 1;
}

void CGUISpriteBank::draw2DSprite(std::uint32_t index, const core::vector2di& position, const core::recti* clip,
                                  const video::SColor& color, std::uint32_t startTime, std::uint32_t currentTime,
                                  bool loop, bool center)
{
    if (index >= Sprites.size() || Sprites[index].Frames.empty() || !Driver)
        return;
    const SGUISprite& sprite = Sprites[index];
    const SGUISpriteFrame& frame = sprite.Frames[frameAt(sprite, startTime, currentTime, loop)];
    const boost::intrusive_ptr<video::ITexture> texture = getTexture(frame.textureNumber);
    if (!texture || frame.rectNumber >= Rectangles.size())
        return;
    const core::recti& source = Rectangles[frame.rectNumber];
    core::vector2di destination = position;
    if (center) {
        const std::int64_t width = std::int64_t(source.LowerRightCorner.X) - source.UpperLeftCorner.X;
        const std::int64_t height = std::int64_t(source.LowerRightCorner.Y) - source.UpperLeftCorner.Y;
        // Centring uses the size of the source rectangle, as the image is drawn unscaled.
        destination.X = saturate(destination.X - width / 2);
        destination.Y = saturate(destination.Y - height / 2);
    }
    Driver->draw2DImage(texture.get(), destination, source, clip, color, true);
}

} // namespace gui
} // namespace zanith
