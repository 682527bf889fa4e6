#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace video {
class ITexture;
}
namespace gui {

// One picture of a sprite: a texture slot and a rectangle of the bank.
struct SGUISpriteFrame
{
    std::uint32_t textureNumber = 0;
    std::uint32_t rectNumber = 0;
};

// A sequence of frames played at a fixed rate; frame time 0 shows the first
// frame only.
struct SGUISprite
{
    std::vector<SGUISpriteFrame> Frames;
    std::uint32_t frameTime = 0;
};

// The small images of the GUI: textures, rectangles inside them and sprites
// made of those. Fonts and elements append to the lists directly.
class IGUISpriteBank : public IReferenceCounted
{
public:
    virtual std::vector<core::recti>& getPositions() = 0;
    virtual std::vector<SGUISprite>& getSprites() = 0;
    virtual std::uint32_t getTextureCount() const = 0;
    // Empty for an index past the slots or an empty slot.
    virtual boost::intrusive_ptr<video::ITexture> getTexture(std::uint32_t index) const = 0;
    virtual void addTexture(const boost::intrusive_ptr<video::ITexture>& texture) = 0;
    // Appends empty slots until index exists.
    virtual void setTexture(std::uint32_t index, const boost::intrusive_ptr<video::ITexture>& texture) = 0;
    // The frame that the times select, at position (its centre with center
    // set, else its upper-left corner); out-of-range numbers draw nothing.
    virtual void draw2DSprite(std::uint32_t index, const core::vector2di& position, const core::recti* clip,
                              const video::SColor& color, std::uint32_t startTime, std::uint32_t currentTime,
                              bool loop, bool center) = 0;
};

using IGUISpriteBankPtr = boost::intrusive_ptr<IGUISpriteBank>;

} // namespace gui
} // namespace zanith
