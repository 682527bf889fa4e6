#pragma once

#include "zanith/gui/IGUIImage.h"

namespace zanith {
namespace gui {

class CGUIImage : public IGUIImage
{
public:
    CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);
    ~CGUIImage() override;

    void draw() override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    void setImage(const boost::intrusive_ptr<video::ITexture>& image) override { Texture = image; }
    void setColor(video::SColor color) override { Color = color; }
    void setScaleImage(bool scale) override { ScaleImage = scale; }
    void setUseAlphaChannel(bool use) override { UseAlphaChannel = use; }
    bool isImageScaled() const override { return ScaleImage; }
    bool isAlphaChannelUsed() const override { return UseAlphaChannel; }

    const boost::intrusive_ptr<video::ITexture>& getImage() const { return Texture; }
    video::SColor getColor() const { return Color; }

private:
    video::SColor Color{0xFFFFFFFFu};
    boost::intrusive_ptr<video::ITexture> Texture;
    bool UseAlphaChannel = false;
    bool ScaleImage = false;
};

} // namespace gui
} // namespace zanith
