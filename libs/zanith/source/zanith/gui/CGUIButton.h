/*
 * Holds the state of a clickable button: its mode, whether it is down, and what to draw in each
 * state. The setters store values that draw reads later, and they send no click themselves.
 * Pressed and ClickTime belong together and change through setPressed, and each picture is paired
 * with its own source rectangle.
 */
#pragma once

#include "zanith/gui/IGUIButton.h"

#include <cstdint>

namespace zanith {
namespace gui {

class CGUIButton : public IGUIButton
{
public:
    CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
               bool noClip = false);
    ~CGUIButton() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    void setOverrideFont(const boost::intrusive_ptr<IGUIFont>& font) override { OverrideFont = font; }
    void setImage(const boost::intrusive_ptr<video::ITexture>& image) override;
    // The rectangle is taken as given, without a check against the texture's size.
    void setImage(const boost::intrusive_ptr<video::ITexture>& image, const core::recti& sourceRect) override;
    void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image) override;
    void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image, const core::recti& sourceRect) override;
    void setSpriteBank(const IGUISpriteBankPtr& bank) override { SpriteBank = bank; }
    // A state outside 0 to EGBS_COUNT - 1 is ignored, and index is kept only if a sprite bank is
    // already set.
    void setSprite(std::int32_t state, std::int32_t index, video::SColor color, bool loop) override;
    // Changes the mode but leaves Pressed as it is.
    void setIsPushButton(bool isPushButton) override { IsPushButton = isPushButton; }
    void setPressed(bool pressed) override;
    bool isPressed() const override { return Pressed; }
    void setUseAlphaChannel(bool useAlphaChannel) override { UseAlphaChannel = useAlphaChannel; }
    bool isAlphaChannelUsed() const override { return UseAlphaChannel; }
    bool isPushButton() const override { return IsPushButton; }
    void setDrawBorder(bool border) override { DrawBorder = border; }
    bool isDrawingBorder() const override { return DrawBorder; }

    // One state's sprite.
    struct SButtonSprite
    {
        // -1 means that this state has no sprite.
        std::int32_t Index = -1;
        video::SColor Color{0};
        bool Loop = false;
    };
    // Indexes the table directly, so state must lie between 0 and EGBS_COUNT - 1.
    const SButtonSprite& getSprite(std::int32_t state) const { return ButtonSprites[state]; }
    const core::recti& getImageRect() const { return ImageRect; }
    const core::recti& getPressedImageRect() const { return PressedImageRect; }
    const boost::intrusive_ptr<video::ITexture>& getImage() const { return Image; }
    const boost::intrusive_ptr<video::ITexture>& getPressedImage() const { return PressedImage; }

private:
    // The click event to the parent, when there is one.
    void sendClick();
    void drawImage(video::ITexture* texture, const core::recti& source, const core::vector2di& offset) const;

    bool Pressed = false;
    bool IsPushButton = false;
    bool UseAlphaChannel = false;
    bool DrawBorder = true;
    // Timer value at the last real change of Pressed; 0 until the first one.
    std::uint32_t ClickTime = 0;
    IGUISpriteBankPtr SpriteBank;
    boost::intrusive_ptr<IGUIFont> OverrideFont;
    // Indexed by button state; draw reads the EGBS_BUTTON_UP and EGBS_BUTTON_DOWN entries.
    SButtonSprite ButtonSprites[EGBS_COUNT];
    boost::intrusive_ptr<video::ITexture> Image;
    boost::intrusive_ptr<video::ITexture> PressedImage;
    // Means something only while Image is set; the same holds for PressedImageRect and
    // PressedImage.
    core::recti ImageRect{0, 0, 0, 0};
    core::recti PressedImageRect{0, 0, 0, 0};
};

} // namespace gui
} // namespace zanith
