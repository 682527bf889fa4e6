#pragma once

#include "zanith/gui/IGUISkin.h"

#include <string>

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace gui {

// The skin with its three built-in looks: "windowsClassic" draws flat
// panes, "windowsMetallic" the same colours with gradients, and "burning"
// its own colours, gradients and sunken buttons. It draws through the video
// driver it was made with (not owned); without one it draws nothing.
class CGUISkin : public IGUISkin
{
public:
    CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver);
    ~CGUISkin() override;

    video::SColor getColor(EGUI_DEFAULT_COLOR color) const override;
    void setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) override;
    std::int32_t getSize(EGUI_DEFAULT_SIZE size) const override;
    const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const override;
    void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) override;
    void setSize(EGUI_DEFAULT_SIZE which, std::int32_t size) override;
    boost::intrusive_ptr<IGUIFont> getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const override;
    void setFont(const boost::intrusive_ptr<IGUIFont>& font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) override;
    IGUISpriteBankPtr getSpriteBank() const override { return SpriteBank; }
    void setSpriteBank(const IGUISpriteBankPtr& bank) override { SpriteBank = bank; }
    std::uint32_t getIcon(EGUI_DEFAULT_ICON icon) const override;
    void setIcon(EGUI_DEFAULT_ICON icon, std::uint32_t index) override;

    void draw3DButtonPane(IGUIElement* element, const core::recti& rect, const core::recti* clip) override;
    void draw3DButtonPanePressed(IGUIElement* element, const core::recti& rect, const core::recti* clip) override;
    void draw3DSunkenPane(IGUIElement* element, video::SColor bgcolor, bool flat, bool fillBackGround,
                          const core::recti& rect, const core::recti* clip) override;
    core::recti draw3DWindowBackground(IGUIElement* element, bool drawTitleBar, video::SColor titleBarColor,
                                       const core::recti& rect, const core::recti* clip) override;
    void draw3DMenuPane(IGUIElement* element, const core::recti& rect, const core::recti* clip) override;
    void draw3DToolBar(IGUIElement* element, const core::recti& rect, const core::recti* clip) override;
    void draw3DTabButton(IGUIElement* element, bool active, const core::recti& rect, const core::recti* clip,
                         std::int32_t alignment) override;
    void draw3DTabBody(IGUIElement* element, bool border, bool background, const core::recti& rect,
                       const core::recti* clip, std::int32_t tabHeight, std::int32_t alignment) override;
    void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon, const core::vector2di& position,
                  std::uint32_t starttime, std::uint32_t currenttime, bool loop, const core::recti* clip) override;
    void draw2DRectangle(IGUIElement* element, video::SColor color, const core::recti& pos,
                         const core::recti* clip) override;
    std::uint32_t getType() const override { return Type; }

    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    // The gradients' colour arithmetic, per channel in single precision,
    // clamped to 0..255 and truncated: from toward to by factor; toward white;
    // and the title bar's darkening.
    static video::SColor shade(video::SColor from, video::SColor to, float factor);
    static video::SColor lighten(video::SColor color, float factor);
    static video::SColor darken(video::SColor color);
    // The two lightening factors, 1 - 0.9 and 1 - 0.8 as single precision
    // gives them.
    static const float LightFactorSmall;
    static const float LightFactorLarge;

private:
    // The frame of a window or menu pane: highlight left and top, shadows
    // right and bottom.
    void drawPaneFrame(const core::recti& rect, const core::recti* clip);
    // The face of a button, flat or with its gradient.
    void drawButtonFace(const core::recti& face, const core::recti* clip);
    void fill(const core::recti& rect, video::SColor color, const core::recti* clip);
    // Upper-left, lower-left, upper-right, lower-right.
    void gradient(const core::recti& rect, video::SColor ul, video::SColor ll, video::SColor ur, video::SColor lr,
                  const core::recti* clip);

    video::SColor Colors[EGDC_COUNT];
    std::int32_t Sizes[EGDS_COUNT];
    std::uint32_t Icons[EGDI_COUNT];
    boost::intrusive_ptr<IGUIFont> Fonts[EGDF_COUNT];
    IGUISpriteBankPtr SpriteBank;
    std::wstring Texts[EGDT_COUNT];
    video::IVideoDriver* Driver;
    bool UseGradient;
    EGUI_SKIN_TYPE Type;
};

} // namespace gui
} // namespace zanith
