/*
 * Draws a text, optionally framed, on a background and wrapped to the element's width. breakText
 * turns the text into the lines that draw and the size methods use; it runs whenever the position,
 * text, override font or wrap flag is set, and from draw when the active font is no longer the one
 * last used for wrapping. Skin and font are looked up on each use, so a replaced skin takes effect
 * without a notification.
 */
#include "zanith/gui/CGUIStaticText.h"

#include "zanith/gui/EGUIAlignment.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>

namespace zanith {
namespace gui {
namespace {

IGUISkinPtr skinOf(const IGUIEnvironment* environment) { return environment ? environment->getSkin() : nullptr; }

// The height of a capital A stands for every line, so all lines are spaced equally whatever
// characters they hold.
std::int32_t lineHeight(const IGUIFont& font)
{
    return static_cast<std::int32_t>(font.getDimension(L"A").Height) + font.getKerningHeight();
}

std::int32_t widthOf(const IGUIFont& font, const std::wstring& text)
{
    return static_cast<std::int32_t>(font.getDimension(text.c_str()).Width);
}

} // namespace

CGUIStaticText::CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
                               std::int32_t id, const core::recti& rectangle, bool background)
    : IGUIStaticText(EGUIET_STATIC_TEXT, environment, parent, id, rectangle), Border(border), Background(background)
{
    // No wrapping is needed here, since word wrap starts switched off.
    Text = text ? text : L"";
    if (const IGUISkinPtr skin = skinOf(environment))
        BGColor = skin->getColor(EGDC_3D_FACE);
}

CGUIStaticText::~CGUIStaticText()
{
    LastBreakFont.reset();
    OverrideFont.reset();
    BrokenText.clear();
}

// The override font wins; otherwise the skin's default font is used, and the result is null
// without a skin.
boost::intrusive_ptr<IGUIFont> CGUIStaticText::getActiveFont() const
{
    if (OverrideFont)
        return OverrideFont;
    const IGUISkinPtr skin = skinOf(Environment);
    return skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
}

// Wrapping depends on the rectangle's width, so the lines are rebuilt after the base class has
// updated the position.
void CGUIStaticText::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    breakText();
}

void CGUIStaticText::setText(const wchar_t* text)
{
    IGUIElement::setText(text);
    breakText();
}

void CGUIStaticText::setText(const std::string& text)
{
    IGUIElement::setText(text);
    breakText();
}

void CGUIStaticText::setOverrideFont(const boost::intrusive_ptr<IGUIFont>& font)
{
    if (OverrideFont == font)
        return;
    OverrideFont = font;
    breakText();
}

// Setting the colour also switches it on; enableOverrideColor can switch it off again without
// losing it.
void CGUIStaticText::setOverrideColor(video::SColor color)
{
    OverrideColor = color;
    OverrideColorEnabled = true;
}

void CGUIStaticText::setBackgroundColor(video::SColor color)
{
    BGColor = color;
    Background = true;
}

void CGUIStaticText::setBorderColor(const video::SColor& color)
{
    BorderColor = color;
    Border = true;
}

// Needs no new wrapping, because alignment is applied only when the lines are drawn.
void CGUIStaticText::setTextAlignment(std::int32_t horizontal, std::int32_t vertical)
{
    HAlign = horizontal;
    VAlign = vertical;
}

void CGUIStaticText::setWordWrap(bool enable)
{
    WordWrap = enable;
    breakText();
}

void CGUIStaticText::draw()
{
    if (!IsVisible)
        return;
    const IGUISkinPtr skin = skinOf(Environment);
    if (!skin)
        return;
    // A skin was found, so the environment cannot be null here.
    video::IVideoDriver* driver = Environment->getVideoDriver();
    // A copy, because the border and the alignment below move its edges.
    core::recti frame = AbsoluteRect;
    const core::recti* clip = &AbsoluteClippingRect;

    if (Background && driver)
        driver->draw2DRectangle(BGColor, frame, clip);
    if (Border) {
        skin->draw3DSunkenPane(this, BorderColor, true, false, frame, clip);
        frame.UpperLeftCorner.X = saturate(std::int64_t(frame.UpperLeftCorner.X) + skin->getSize(EGDS_TEXT_DISTANCE_X));
    }

    const boost::intrusive_ptr<IGUIFont> font = getActiveFont();
    if (!Text.empty() && font) {
        const video::SColor color = OverrideColorEnabled
                                        ? OverrideColor
                                        : skin->getColor(IsEnabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT);
        // Right and bottom alignment move the frame's corner: a text 60 wide against a right edge
        // of 200 starts at 140. Centring is left to the font.
        if (!WordWrap) {
            if (VAlign == EGUIA_LOWERRIGHT)
                frame.UpperLeftCorner.Y = saturate(std::int64_t(frame.LowerRightCorner.Y) - lineHeight(*font));
            if (HAlign == EGUIA_LOWERRIGHT)
                frame.UpperLeftCorner.X = saturate(std::int64_t(frame.LowerRightCorner.X) - widthOf(*font, Text));
            font->draw(Text, frame, color, HAlign == EGUIA_CENTER, VAlign == EGUIA_CENTER, clip);
        } else {
            // The skin's default font can change without any setter of this class being called,
            // and lines measured with the old font would then have the wrong width.
            if (font != LastBreakFont)
                breakText();
            const std::int32_t height = lineHeight(*font);
            const std::int32_t spacing = font->getCharacterSpacing();
            const auto lines = static_cast<std::int32_t>(BrokenText.size());
            // Spacing counts only between lines: three lines of height 12 with spacing 2 take 3 *
            // 12 + 2 * 2 = 40.
            const std::int64_t total = std::int64_t(lines) * height + std::int64_t(spacing) * (lines - 1);
            core::recti r = frame;
            if (VAlign == EGUIA_CENTER)
                r.UpperLeftCorner.Y = saturate(middle(r.UpperLeftCorner.Y, r.LowerRightCorner.Y) - total / 2);
            else if (VAlign == EGUIA_LOWERRIGHT)
                r.UpperLeftCorner.Y = saturate(r.LowerRightCorner.Y - total);
            for (const std::wstring& line : BrokenText) {
                // Starts again from the untouched frame, because r still has the left edge of the
                // line before.
                if (HAlign == EGUIA_LOWERRIGHT)
                    r.UpperLeftCorner.X = saturate(std::int64_t(frame.LowerRightCorner.X) - widthOf(*font, line));
                font->draw(line, r, color, HAlign == EGUIA_CENTER, false, clip);
                // Both edges move by the same step, so each line gets a rectangle of the same
                // height.
                r.UpperLeftCorner.Y = saturate(std::int64_t(r.UpperLeftCorner.Y) + height + spacing);
                r.LowerRightCorner.Y = saturate(std::int64_t(r.LowerRightCorner.Y) + height + spacing);
            }
        }
    }
    IGUIElement::draw();
}

// Collects characters in word and the separators before it in gap, and joins both to the line once
// the word ends and is known to fit. Without word wrap or a skin it returns early and leaves the
// old lines as they are.
void CGUIStaticText::breakText()
{
    if (!WordWrap || !skinOf(Environment))
        return;
    BrokenText.clear();
    const boost::intrusive_ptr<IGUIFont> font = getActiveFont();
    if (!font)
        return;
    LastBreakFont = font;

    // A hostile rectangle's width does not fit 32 bits.
    const std::int64_t available = std::int64_t(RelativeRect.LowerRightCorner.X) - RelativeRect.UpperLeftCorner.X - 6;
    std::wstring line;
    std::wstring word;
    std::wstring gap;
    std::int64_t length = 0;
    std::size_t size = Text.size();
    for (std::size_t i = 0; i < size; ++i) {
        wchar_t c = Text[i];
        bool lineBreak = false;
        if (c == L'\r') {
            if (i + 1 < size && Text[i + 1] == L'\n') {
                // One break for the pair: the line feed leaves the text.
                Text.erase(i + 1, 1);
                // The size shrinks before the test for the last character, so a pair that ends the
                // text is still recognised as the end.
                --size;
            }
            c = L' ';
            lineBreak = true;
        } else if (c == L'\n') {
            c = L' ';
            lineBreak = true;
        }

        const bool last = i + 1 == size;
        if (c == L' ' || c == L'-' || c == 0 || last) {
            // Further separators after a word widen the gap; the last character always goes the
            // other way, so that a waiting word is measured.
            if (word.empty() && !last) {
                gap.push_back(c);
            } else {
                const std::int32_t gapWidth = widthOf(*font, gap);
                std::int32_t wordWidth = widthOf(*font, word);
                // The last character is not in word yet, but it will be drawn on the same line, so
                // its width counts now. It waits in gap and is appended after the loop.
                if (last)
                    wordWidth += widthOf(*font, std::wstring(1, c));
                length += gapWidth + wordWidth;
                if (length < available) {
                    line += gap;
                    line += word;
                } else {
                    // At a wrap the spaces between the words are dropped, but a hyphen belongs to
                    // the word before it and stays on the finished line.
                    if (gap == L"-")
                        line += gap;
                    BrokenText.push_back(line);
                    line = word;
                    length = wordWidth;
                }
                word.clear();
                gap.clear();
                gap.push_back(c);
            }
        } else {
            word.push_back(c);
        }

        // An explicit break ends the line whatever its length and restarts the measuring. The line
        // keeps the space that replaced the break character.
        if (lineBreak) {
            line += gap;
            line += word;
            BrokenText.push_back(line);
            line.clear();
            word.clear();
            gap.clear();
            length = 0;
        }
    }
    // Adds the remainder even when it is empty, so an empty text gives one empty line and "ab"
    // with a line feed behind it gives two lines.
    line += gap;
    line += word;
    BrokenText.push_back(line);
}

// Without word wrap the answer is the height of one line, whatever the text holds.
std::int32_t CGUIStaticText::getTextHeight() const
{
    const boost::intrusive_ptr<IGUIFont> font = getActiveFont();
    if (!skinOf(Environment) || !font)
        return 0;
    const std::int32_t height = lineHeight(*font);
    return WordWrap ? height * static_cast<std::int32_t>(BrokenText.size()) : height;
}

// With word wrap this is the widest line, not the element's width.
std::int32_t CGUIStaticText::getTextWidth() const
{
    const boost::intrusive_ptr<IGUIFont> font = getActiveFont();
    if (!font)
        return 0;
    if (!WordWrap)
        return widthOf(*font, Text);
    std::int32_t widest = 0;
    for (const std::wstring& line : BrokenText)
        widest = std::max(widest, widthOf(*font, line));
    return widest;
}

void CGUIStaticText::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    const char* const* names = getAlignmentNames();
    out->addBool("Border", Border, false);
    out->addBool("OverrideColorEnabled", OverrideColorEnabled, false);
    out->addBool("WordWrap", WordWrap, false);
    out->addBool("Background", Background, false);
    out->addColor("OverrideColor", OverrideColor, false);
    out->addEnumByIndex("HTextAlign", HAlign, names, false);
    out->addEnumByIndex("VTextAlign", VAlign, names, false);
}

void CGUIStaticText::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    const char* const* names = getAlignmentNames();
    Border = in->getBool("Border");
    // Assigned directly, as setOverrideColor would switch the colour on; the stored flag decides
    // that in the next step.
    OverrideColor = in->getColor("OverrideColor");
    enableOverrideColor(in->getBool("OverrideColorEnabled"));
    setWordWrap(in->getBool("WordWrap"));
    Background = in->getBool("Background");
    setTextAlignment(in->getEnumIndex("HTextAlign", names), in->getEnumIndex("VTextAlign", names));
}

} // namespace gui
} // namespace zanith
