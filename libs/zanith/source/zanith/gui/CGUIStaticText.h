/*
 * Declares a text element that shows its text as a single run or as wrapped lines, with an
 * optional border and background. The setters for text, font and word wrap rebuild the lines at
 * once, while colours, alignment and the drawing flags take effect at the next draw.
 */
#pragma once

#include "zanith/gui/IGUIStaticText.h"

#include <string>
#include <vector>

namespace zanith {
namespace gui {

class CGUIStaticText : public IGUIStaticText
{
public:
    // A null text is an empty one.
    CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
                   std::int32_t id, const core::recti& rectangle, bool background = false);
    ~CGUIStaticText() override;

    void updateAbsolutePosition() override;
    void draw() override;
    void setText(const wchar_t* text) override;
    void setText(const std::string& text) override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    void setOverrideFont(const boost::intrusive_ptr<IGUIFont>& font) override;
    boost::intrusive_ptr<IGUIFont> getOverrideFont() const override { return OverrideFont; }
    void setOverrideColor(video::SColor color) override;
    video::SColor getOverrideColor() const override { return OverrideColor; }
    void enableOverrideColor(bool enable) override { OverrideColorEnabled = enable; }
    bool isOverrideColorEnabled() const override { return OverrideColorEnabled; }
    void setBackgroundColor(video::SColor color) override;
    void setBorderColor(const video::SColor& color) override;
    // Changes the flag alone and keeps the colour, whereas setBackgroundColor sets both.
    void setDrawBackground(bool draw) override { Background = draw; }
    void setDrawBorder(bool draw) override { Border = draw; }
    void setTextAlignment(std::int32_t horizontal, std::int32_t vertical) override;
    void setWordWrap(bool enable) override;
    bool isWordWrapEnabled() const override { return WordWrap; }
    std::int32_t getTextHeight() const override;
    std::int32_t getTextWidth() const override;

    // Rebuilds the wrapped lines.
    void breakText();
    const std::vector<std::wstring>& getBrokenText() const { return BrokenText; }

private:
    // The font for both measuring and drawing; may be null.
    boost::intrusive_ptr<IGUIFont> getActiveFont() const;

    // Up to date only while word wrap is on; switching it off leaves the last lines here.
    std::vector<std::wstring> BrokenText;
    bool Border;
    // Drawing tests for EGUIA_CENTER and EGUIA_LOWERRIGHT; other values leave the text at the left
    // or top edge.
    std::int32_t HAlign = 0;
    std::int32_t VAlign = 0;
    bool OverrideColorEnabled = false;
    bool WordWrap = false;
    bool Background;
    video::SColor OverrideColor{0x65FFFFFF};
    video::SColor BGColor{0x65D2D2D2};
    video::SColor BorderColor{0};
    boost::intrusive_ptr<IGUIFont> OverrideFont;
    // The font the lines were last measured with; draw compares it with the active one.
    boost::intrusive_ptr<IGUIFont> LastBreakFont;
};

} // namespace gui
} // namespace zanith
