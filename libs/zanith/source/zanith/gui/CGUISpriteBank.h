#pragma once

#include "zanith/gui/IGUISpriteBank.h"

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace gui {

class IGUIEnvironment;

// The sprite bank: draws through the video driver of the environment that
// made it; without one it draws nothing.
class CGUISpriteBank : public IGUISpriteBank
{
public:
    explicit CGUISpriteBank(IGUIEnvironment* environment);
    ~CGUISpriteBank() override;

    std::vector<core::recti>& getPositions() override { return Rectangles; }
    std::vector<SGUISprite>& getSprites() override { return Sprites; }
    std::uint32_t getTextureCount() const override { return static_cast<std::uint32_t>(Textures.size()); }
    boost::intrusive_ptr<video::ITexture> getTexture(std::uint32_t index) const override;
    void addTexture(const boost::intrusive_ptr<video::ITexture>& texture) override;
    void setTexture(std::uint32_t index, const boost::intrusive_ptr<video::ITexture>& texture) override;
    void draw2DSprite(std::uint32_t index, const core::vector2di& position, const core::recti* clip,
                      const video::SColor& color, std::uint32_t startTime, std::uint32_t currentTime, bool loop,
                      bool center) override;

    // The frame number shown at currentTime for a sprite started at startTime.
    static std::uint32_t frameAt(const SGUISprite& sprite, std::uint32_t startTime, std::uint32_t currentTime,
                                 bool loop);

private:
    std::vector<SGUISprite> Sprites;
    std::vector<core::recti> Rectangles;
    std::vector<boost::intrusive_ptr<video::ITexture>> Textures;
    boost::intrusive_ptr<video::IVideoDriver> Driver;
};

} // namespace gui
} // namespace zanith
