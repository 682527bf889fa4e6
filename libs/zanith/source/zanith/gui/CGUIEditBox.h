#pragma once

#include "zanith/IOSOperator.h"
#include "zanith/gui/IGUIEditBox.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace brum {
struct KeyEvent;
struct MouseEvent;
} // namespace brum

namespace zanith {
namespace gui {

// The edit box: lays its text out in display lines (wrapped at the width
// less 6 pixels, or broken at line ends in a multi-line box), scrolls so that
// the cursor stays in the frame, and edits the text with the keys and the
// mouse. Every position (cursor, marks, line starts) is a character index
// into the text and is kept within it.
class CGUIEditBox : public IGUIEditBox
{
public:
    CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
                std::int32_t id, const core::recti& rectangle);
    ~CGUIEditBox() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void setText(const wchar_t* text) override;
    void setText(const std::string& text) override;
    // Writes its own keys before the element's.
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    void setOverrideFont(const boost::intrusive_ptr<IGUIFont>& font) override;
    void setOverrideColor(video::SColor color) override;
    void setOverrideColorEnabled(bool enable) override { OverrideColorEnabled = enable; }
    void setDrawBorder(bool border) override { Border = border; }
    void setTextAlignment(std::int32_t horizontal, std::int32_t vertical) override;
    void setWordWrap(bool enable) override;
    bool isWordWrapEnabled() const override { return WordWrap; }
    void setMultiLine(bool enable) override { MultiLine = enable; }
    bool isMultiLineEnabled() const override { return MultiLine; }
    void setAutoScroll(bool enable) override { AutoScroll = enable; }
    bool isAutoScrollEnabled() const override { return AutoScroll; }
    void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') override;
    bool isPasswordBox() const override { return PasswordBox; }
    core::dimension2du getTextDimension() override;
    void setMaxChars(std::uint32_t max) override;
    std::uint32_t getMaxChars() const override { return MaxChars; }

    // The layout and editing state, for inspection.
    const std::vector<std::wstring>& getLines() const { return Lines; }
    const std::vector<std::int32_t>& getLineStarts() const { return LineStarts; }
    std::int32_t getCursorPos() const { return CursorPos; }
    std::int32_t getMarkBegin() const { return MarkBegin; }
    std::int32_t getMarkEnd() const { return MarkEnd; }
        const core::recti& getFrameRect() const { return FrameRect; }
    std::int32_t getHScrollPos() const { return HScrollPos; }
    std::int32_t getVScrollPos() const { return VScrollPos; }
    bool isOverrideColorEnabled() const { return OverrideColorEnabled; }
    video::SColor getOverrideColor() const { return OverrideColor; }
    wchar_t getPasswordChar() const { return PasswordChar; }

    // Builds the display lines from the text (with word wrap or multi-line,
    // a skin and a font; otherwise the lines stay as they were).
    void breakText();
    // Sets and returns the rectangle of display line i: aligned in the frame
    // and scrolled, as high as the line plus the font's kerning height.
    const core::recti& getLineRect(std::int32_t line);
    // The display line holding pos; -1 when the box has no lines.
    std::int32_t getLineOfPosition(std::int32_t pos) const;
    // The character index under a screen point.
    std::int32_t getPositionFromPoint(std::int32_t x, std::int32_t y);
    // Scrolls by the least that brings the cursor into the frame.
    void updateScrollPosition();

private:
    bool handleMouse(const brum::MouseEvent& event);
    bool handleKey(const brum::KeyEvent& event);
    bool handleControlKey(const brum::KeyEvent& event, bool shift, bool& changed);
    // Up and down: to the same column of the previous or next display line.
    bool moveLine(bool up, bool shift);
    void insertChar(wchar_t c);
    void copySelection() const;
    // Removes the selection [b, e) and puts the cursor at b.
    void removeSelection();
    void restartBlink();
    void clearMarks() { MarkBegin = MarkEnd = 0; }
    // Positions held within the text after it shrank.
    void clampPositions();
    std::int32_t textLength() const;
    // Display line l and its start; the empty line at 0 for an index that no
    // line has (no lines, or lines from before a mask emptied them).
    const std::wstring& lineAt(std::int32_t line) const;
    std::int32_t startOf(std::int32_t line) const;
    // The font in use: the override or the skin's default; null without either.
    boost::intrusive_ptr<IGUIFont> activeFont() const;
    // Whether lines hold the layout (word wrap or multi-line).
    bool brokenIntoLines() const { return WordWrap || MultiLine; }
    // The frame inside the border, from r.
    core::recti insetFrame(const core::recti& r) const;

    bool MouseMarking = false;
    bool Border;
    bool OverrideColorEnabled = false;
    std::int32_t MarkBegin = 0;
    std::int32_t MarkEnd = 0;
    video::SColor OverrideColor{0x65FFFFFFu};
    boost::intrusive_ptr<IGUIFont> OverrideFont;
    boost::intrusive_ptr<IGUIFont> LastBreakFont;
    boost::intrusive_ptr<IOSOperator> Operator;
    std::uint32_t BlinkStartTime = 0;
    std::int32_t CursorPos = 0;
    std::int32_t HScrollPos = 0;
    std::int32_t VScrollPos = 0;
    std::uint32_t MaxChars = 0;
    bool WordWrap = false;
    bool MultiLine = false;
    bool AutoScroll = true;
    bool PasswordBox = false;
    wchar_t PasswordChar = L'*';
    std::int32_t HAlign = EGUIA_UPPERLEFT;
    std::int32_t VAlign = EGUIA_CENTER;
    std::vector<std::wstring> Lines;
    std::vector<std::int32_t> LineStarts;
    core::recti LineRect{0, 0, 1, 1};
    core::recti FrameRect;
};

} // namespace gui
} // namespace zanith
