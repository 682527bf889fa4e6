/*
 * Implements a text field that edits Text through keys, mouse and clipboard and draws it as one
 * line or, when brokenIntoLines() holds, as the lines made by breakText(). Lines holds the strings
 * to draw and LineStarts the index in Text where each begins, so a changed text, font or wrap
 * width has to go through breakText() before positions are turned into lines. OnEvent() hands
 * input to handleMouse() and handleKey(), which move CursorPos and the marks and then call
 * updateScrollPosition(). getLineRect() turns alignment and scroll into pixels and leaves its
 * result in the shared LineRect.
 */
#include "zanith/gui/CGUIEditBox.h"

#include "zanith/core/toNarrow.h"
#include "zanith/core/toWideString.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/guiKeyCodes.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Timer.h"

#include "brum/CoreEvent.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace zanith {
namespace gui {
namespace {

// How long the cursor shows, then hides, in milliseconds of engine time.
constexpr std::uint32_t BlinkPeriod = 700;
constexpr std::uint32_t BlinkShown = 350;

// An empty string that outlives the call, so that lineAt() can return a reference even for a line
// that does not exist.
const std::wstring& noLine()
{
    static const std::wstring none;
    return none;
}

std::int64_t textWidth(const IGUIFont& font, const std::wstring& text)
{
    // The font gets a null-terminated string, so a null character inside text ends the measured
    // part.
    return font.getDimension(text.c_str()).Width;
}

// The first count characters of s; count is held within s.
std::wstring head(const std::wstring& s, std::int64_t count)
{
    // The clamp comes before the cast: a negative count turned into size_t would be huge and
    // return the whole string instead of nothing.
    return s.substr(0, static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, std::int64_t(s.size()))));
}

} // namespace

CGUIEditBox::CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
                         std::int32_t id, const core::recti& rectangle)
    : IGUIEditBox(EGUIET_EDIT_BOX, environment, parent, id, rectangle), Border(border), FrameRect(rectangle)
{
    Text = text ? text : L"";
    if (Environment)
        Operator = Environment->getOSOperator();
    IsTabStop = true;
    setTabOrder(-1);
    // Until the first draw() the frame is derived from the rectangle given here; draw() then
    // replaces it with one taken from AbsoluteRect.
    if (Border && Environment && Environment->getSkin())
        FrameRect = insetFrame(FrameRect);
    // Text and FrameRect have to be set by now: the first is what gets broken, the second is what
    // the scroll position is measured against. The scroll comes last because it looks up the
    // cursor's line in LineStarts.
    breakText();
    updateScrollPosition();
}

CGUIEditBox::~CGUIEditBox()
{
    Operator.reset();
    LastBreakFont.reset();
    OverrideFont.reset();
}

core::recti CGUIEditBox::insetFrame(const core::recti& r) const
{
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    if (!skin)
        return r;
    // A text distance of 2 takes 3 pixels off each side, so 0 to 100 becomes 3 to 97.
    const std::int64_t dx = std::int64_t(skin->getSize(EGDS_TEXT_DISTANCE_X)) + 1;
    const std::int64_t dy = std::int64_t(skin->getSize(EGDS_TEXT_DISTANCE_Y)) + 1;
    return core::recti(saturate(r.UpperLeftCorner.X + dx), saturate(r.UpperLeftCorner.Y + dy),
                       saturate(r.LowerRightCorner.X - dx), saturate(r.LowerRightCorner.Y - dy));
}

// The override font wins over the skin's default font. The result is null when there is neither,
// so callers test it before measuring or drawing.
boost::intrusive_ptr<IGUIFont> CGUIEditBox::activeFont() const
{
    if (OverrideFont)
        return OverrideFont;
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    return skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
}

std::int32_t CGUIEditBox::textLength() const { return saturate(static_cast<std::int64_t>(Text.size())); }

const std::wstring& CGUIEditBox::lineAt(std::int32_t line) const
{
    // The test for a negative line comes before the cast, since getLineOfPosition() returns -1
    // when nothing has been broken yet. Such a line reads as empty here and as starting at 0 in
    // startOf().
    return line >= 0 && static_cast<std::size_t>(line) < Lines.size() ? Lines[static_cast<std::size_t>(line)]
                                                                         : noLine();
}

std::int32_t CGUIEditBox::startOf(std::int32_t line) const
{
    return line >= 0 && static_cast<std::size_t>(line) < LineStarts.size()
               ? LineStarts[static_cast<std::size_t>(line)]
               : 0;
}

// Keeps the cursor and both marks within 0 to the text length. The end itself is allowed, as the
// cursor can stand behind the last character. Text.insert(), erase() and substr() throw when they
// are given a start beyond that.
void CGUIEditBox::clampPositions()
{
    const std::int32_t length = textLength();
    CursorPos = std::clamp(CursorPos, 0, length);
    MarkBegin = std::clamp(MarkBegin, 0, length);
    MarkEnd = std::clamp(MarkEnd, 0, length);
}

// Puts the blink at the start of its shown half, so the cursor is visible right after an action.
void CGUIEditBox::restartBlink() { BlinkStartTime = os::Timer::getTime(); }

void CGUIEditBox::updateAbsolutePosition()
{
    // The base goes first so that the lines are broken against the rectangle it leaves behind; the
    // wrap width is taken from RelativeRect.
    IGUIElement::updateAbsolutePosition();
    breakText();
}

void CGUIEditBox::setText(const wchar_t* text)
{
    IGUIElement::setText(text);
    // The old positions index the replaced text. They are reset here because breakText() returns
    // before its own clamping when the text is not broken into lines.
    MarkBegin = MarkEnd = CursorPos = HScrollPos = 0;
    breakText();
}

void CGUIEditBox::setText(const std::string& text)
{
    IGUIElement::setText(text);
    MarkBegin = MarkEnd = CursorPos = HScrollPos = 0;
    breakText();
}

void CGUIEditBox::setOverrideFont(const boost::intrusive_ptr<IGUIFont>& font)
{
    // A null font hands the choice back to the skin. Other glyph widths move the wrap points,
    // hence the new break.
    OverrideFont = font;
    breakText();
}

void CGUIEditBox::setOverrideColor(video::SColor color)
{
    OverrideColor = color;
    OverrideColorEnabled = true;
}

void CGUIEditBox::setTextAlignment(std::int32_t horizontal, std::int32_t vertical)
{
    HAlign = horizontal;
    VAlign = vertical;
}

void CGUIEditBox::setWordWrap(bool enable)
{
    WordWrap = enable;
    breakText();
}

void CGUIEditBox::setPasswordBox(bool passwordBox, wchar_t passwordChar)
{
    PasswordBox = passwordBox;
    if (!PasswordBox)
        return;
    PasswordChar = passwordChar;
    // A password is shown as one unwrapped line. Switching both modes off here is what keeps
    // draw() from needing LineStarts for it.
    setMultiLine(false);
    setWordWrap(false);
    // The swap drops the strings together with their storage. draw() then builds the mask in
    // Lines[0], and because Lines is empty it also picks up a changed PasswordChar.
    std::vector<std::wstring>().swap(Lines);
}

void CGUIEditBox::setMaxChars(std::uint32_t max)
{
    MaxChars = max;
    // A limit of 0 means no limit, so it must not reach resize(), which would empty the text.
    if (MaxChars != 0 && Text.size() > MaxChars)
        Text.resize(MaxChars);
    // The editing operations index the text with these.
    clampPositions();
}

// Splits Text into Lines and LineStarts by collecting a word and the spaces before it, and adding
// both to the line once the word ends. With 10-pixel characters and a box 81 wide (75 usable),
// "aaa bbb ccc" gives "aaa bbb" starting at 0 and "ccc" starting at 8. Words are not split, so one
// wider than the box runs past its edge. Without a skin or font the earlier lines stay as they
// are.
void CGUIEditBox::breakText()
{
    if (!brokenIntoLines())
        return;
    const IGUISkinPtr skin = Environment ? Environment->getSkin() : nullptr;
    const boost::intrusive_ptr<IGUIFont> font = activeFont();
    if (!skin || !font)
        return;
    Lines.clear();
    LineStarts.clear();
    // Remembered so that draw() can notice that the skin's font has changed and break again.
    LastBreakFont = font;

    std::wstring line, word, space;
    std::size_t n = Text.size();
    std::int64_t width = 0;
    const std::int64_t maxWidth = extentX(RelativeRect) - 6;
    std::int64_t lineStart = 0;
    // Pushes to both vectors together, which keeps LineStarts[i] the start of Lines[i].
    const auto endLine = [&] {
        Lines.push_back(line);
        LineStarts.push_back(saturate(lineStart));
    };
    for (std::size_t i = 0; i < n; ++i) {
        wchar_t c = Text[i];
        bool lineBreak = false;
        if (c == L'\r') {
            lineBreak = true;
            c = L' ';
            // A carriage return and a line feed end one line.
            if (i + 1 < n && Text[i + 1] == L'\n') {
                // This edits Text itself: "ab\r\ncd" becomes "ab\rcd", with lines starting at 0
                // and 3. n has to shrink with it, or the loop would read past the end and miss the
                // last character.
                Text.erase(i + 1, 1);
                --n;
            }
        } else if (c == L'\n') {
            lineBreak = true;
            c = L' ';
        }
        // In a field that is not multi-line a break character is still shown as a space but ends
        // no line.
        if (!MultiLine)
            lineBreak = false;

        // The last character also ends the pending word. It is then carried in space, and the
        // lines after the loop append it, so it is not lost.
        if (c == L' ' || c == 0 || i == n - 1) {
            if (!word.empty()) {
                const std::int64_t spaceWidth = textWidth(*font, space);
                const std::int64_t wordWidth = textWidth(*font, word);
                if (WordWrap && width + wordWidth + spaceWidth > maxWidth) {
                    endLine();
                    // i stands just behind the word, so its start is i less its length: 10 - 2 = 8
                    // for the "cc" collected when the last "c" is reached.
                    lineStart = std::int64_t(i) - std::int64_t(word.size());
                    line = word;
                    width = wordWidth;
                } else {
                    line += space;
                    line += word;
                    width += spaceWidth + wordWidth;
                }
                word.clear();
                space.clear();
            }
            space += c;
            if (lineBreak) {
                // The break stays in the line as a space. "ab\r" is stored as three characters,
                // which keeps columns in the line equal to offsets in Text.
                line += space;
                line += word;
                endLine();
                lineStart = std::int64_t(i) + 1;
                line.clear();
                word.clear();
                space.clear();
                width = 0;
            }
        } else {
            word += c;
        }
    }
    line += space;
    line += word;
    // Runs even when nothing was collected, so an empty text has one empty line at 0 and a text
    // that ends in a break has an empty line after it.
    endLine();
    // The text may have lost line feeds.
    clampPositions();
}

// Computes where a line lies on the screen with the present scroll. The returned reference is to
// LineRect, which the next call overwrites, so copy it to keep it. Without a font the previous
// rectangle is returned unchanged.
const core::recti& CGUIEditBox::getLineRect(std::int32_t line)
{
    const boost::intrusive_ptr<IGUIFont> font = activeFont();
    if (!font)
        return LineRect;
    std::int64_t count = 0, w = 0, h = 0;
    if (brokenIntoLines()) {
        count = static_cast<std::int64_t>(Lines.size());
        const core::dimension2du size = font->getDimension(lineAt(line).c_str());
        w = size.Width;
        h = size.Height;
    } else {
        count = 1;
        w = font->getDimension(Text.c_str()).Width;
        // A single line takes the full height of the box rather than that of its text.
        h = extentY(AbsoluteRect);
    }
    h += font->getKerningHeight();

    const std::int64_t frameWidth = extentX(FrameRect), frameHeight = extentY(FrameRect);
    std::int64_t x1 = 0, x2 = w, y1 = 0;
    // In a frame 200 wide, a text 50 wide lies at 150 to 200 when aligned right and at 75 to 125
    // when centred.
    if (HAlign == EGUIA_LOWERRIGHT) {
        x1 = frameWidth - w;
        x2 = frameWidth;
    } else if (HAlign == EGUIA_CENTER) {
        x1 = frameWidth / 2 - w / 2;
        x2 = frameWidth / 2 + w / 2;
    }
    if (VAlign == EGUIA_LOWERRIGHT)
        y1 = frameHeight + h * (line - count);
    else if (VAlign == EGUIA_CENTER)
        y1 = frameHeight / 2 + line * h - (count * h) / 2;
    else
        y1 = line * h;

    // The scroll is subtracted, so a larger HScrollPos moves the text left and a larger VScrollPos
    // moves it up.
    const std::int64_t left = std::int64_t(FrameRect.UpperLeftCorner.X) - HScrollPos;
    const std::int64_t top = std::int64_t(y1) - VScrollPos + FrameRect.UpperLeftCorner.Y;
    LineRect = core::recti(saturate(x1 + left), saturate(top), saturate(x2 + left), saturate(top + h));
    return LineRect;
}

void CGUIEditBox::updateScrollPosition()
{
    if (!AutoScroll)
        return;
    const boost::intrusive_ptr<IGUIFont> font = activeFont();
    if (!font)
        return;
    // The line is -1 while nothing has been broken, for example when there was no font, and there
    // is no place to scroll to.
    const std::int32_t line = getLineOfPosition(CursorPos);
    if (line < 0)
        return;
    getLineRect(line);

    if (!WordWrap) {
        const std::wstring& s = MultiLine ? lineAt(line) : Text;
        const std::int64_t p = MultiLine ? std::int64_t(CursorPos) - startOf(line) : CursorPos;
        // getLineRect() has already taken the scroll off, so adding it back gives the place
        // without scroll and the result does not build on the old value. With a frame from 0 to
        // 100, a scroll of 30 and the cursor 150 into the text, start is 30 - 30 + 150 = 150. If
        // "_ " is 10 wide, end is 160 and the new scroll 60.
        const std::int64_t start = std::int64_t(HScrollPos) + LineRect.UpperLeftCorner.X + textWidth(*font, head(s, p));
        const std::int64_t end = start + textWidth(*font, L"_ ");
        if (end > FrameRect.LowerRightCorner.X)
            HScrollPos = saturate(end - FrameRect.LowerRightCorner.X);
        else if (start < FrameRect.UpperLeftCorner.X)
            HScrollPos = saturate(start - FrameRect.UpperLeftCorner.X);
        else
            HScrollPos = 0;
    }

    // The same reckoning for the height: in a frame from 0 to 100, a line whose place without
    // scroll is 120 to 140 gives a scroll of 40. A line that fits without scrolling sets it back
    // to 0.
    const std::int64_t scroll = VScrollPos;
    if (scroll + LineRect.LowerRightCorner.Y > FrameRect.LowerRightCorner.Y)
        VScrollPos = saturate(scroll + LineRect.LowerRightCorner.Y - FrameRect.LowerRightCorner.Y);
    else if (scroll + LineRect.UpperLeftCorner.Y < FrameRect.UpperLeftCorner.Y)
        VScrollPos = saturate(scroll + LineRect.UpperLeftCorner.Y - FrameRect.UpperLeftCorner.Y);
    else
        VScrollPos = 0;
}

std::int32_t CGUIEditBox::getLineOfPosition(std::int32_t pos) const
{
    if (!brokenIntoLines())
        return 0;
    if (LineStarts.empty())
        return -1;
    for (std::size_t i = 0; i < LineStarts.size(); ++i)
        if (LineStarts[i] > pos)
            return i == 0 ? 0 : static_cast<std::int32_t>(i - 1);
    return static_cast<std::int32_t>(LineStarts.size() - 1);
}

std::int32_t CGUIEditBox::getPositionFromPoint(std::int32_t x, std::int32_t y)
{
    const boost::intrusive_ptr<IGUIFont> font = activeFont();
    if (!font)
        return 0;
    const std::int32_t count = brokenIntoLines() ? saturate(static_cast<std::int64_t>(Lines.size())) : 1;
    std::int32_t line = 0;
    for (; line < count; ++line) {
        getLineRect(line);
        // A point above the text counts as on the first line and one below as on the last, so a
        // drag that leaves the box still selects. Both ends of a line's height count as inside, so
        // a shared edge belongs to the upper line.
        if (line == 0 && y < LineRect.UpperLeftCorner.Y)
            y = LineRect.UpperLeftCorner.Y;
        if (line == count - 1 && y > LineRect.LowerRightCorner.Y)
            y = LineRect.LowerRightCorner.Y;
        if (y >= LineRect.UpperLeftCorner.Y && y <= LineRect.LowerRightCorner.Y)
            break;
    }
    if (line >= count)
        return 0;
    const std::wstring& s = brokenIntoLines() ? lineAt(line) : Text;
    const std::int64_t start = brokenIntoLines() ? startOf(line) : 0;
    // The hit is taken 3 pixels right of the pointer.
    const std::int64_t px = std::int64_t(x) + 3;
    const std::int32_t k = font->getCharacterFromPos(
        s.c_str(), px < LineRect.UpperLeftCorner.X ? 0 : saturate(px - LineRect.UpperLeftCorner.X));
    // The font counts within the line, so the line's start is added: character 1 of a line
    // starting at 8 is position 9. An answer of -1 means that the point hit no character, and the
    // end of the line is taken.
    const std::int64_t pos = start + (k == -1 ? static_cast<std::int64_t>(s.size()) : k);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, 0, textLength()));
}

core::dimension2du CGUIEditBox::getTextDimension()
{
    // A copy, because each getLineRect() below overwrites the rectangle that it returns by
    // reference.
    core::recti box = getLineRect(0);
    for (std::size_t i = 1; i < Lines.size(); ++i) {
        const core::recti& r = getLineRect(static_cast<std::int32_t>(i));
        box.UpperLeftCorner.X = std::min(box.UpperLeftCorner.X, r.UpperLeftCorner.X);
        box.UpperLeftCorner.Y = std::min(box.UpperLeftCorner.Y, r.UpperLeftCorner.Y);
        box.LowerRightCorner.X = std::max(box.LowerRightCorner.X, r.LowerRightCorner.X);
        box.LowerRightCorner.Y = std::max(box.LowerRightCorner.Y, r.LowerRightCorner.Y);
    }
    // Extents are held at 0 from below, as a negative one would turn into a huge unsigned size.
    const auto size = [](std::int64_t extent) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(extent, 0, UINT_MAX));
    };
    return core::dimension2du(size(extentX(box)), size(extentY(box)));
}

void CGUIEditBox::draw()
{
    if (!IsVisible || !Environment)
        return;
    const bool focus = Environment->hasFocus(this);
    const IGUISkinPtr skin = Environment->getSkin();
    if (!skin)
        return;

    // Taken afresh on each draw so that the frame follows the box when it moves. This has to
    // precede any getLineRect() below, which places the lines within it.
    FrameRect = AbsoluteRect;
    if (Border) {
        skin->draw3DSunkenPane(this, skin->getColor(EGDC_WINDOW), false, true, FrameRect, &AbsoluteClippingRect);
        FrameRect = insetFrame(FrameRect);
    }
    core::recti clip = FrameRect;
    // Text is cut at the frame and also at the box's own clipping rectangle, whichever is tighter.
    clip.clipAgainst(AbsoluteClippingRect);

    const boost::intrusive_ptr<IGUIFont> font = activeFont();
    if (!font) {
        IGUIElement::draw();
        return;
    }
    // A skin can change its default font without telling the box; the old wrap points would not
    // fit the new widths.
    if (font != LastBreakFont)
        breakText();

    const bool ml = !PasswordBox && brokenIntoLines();
    // The marks are in the order of selecting, so MarkEnd is the smaller one after a selection to
    // the left.
    const std::int32_t b = std::min(MarkBegin, MarkEnd), e = std::max(MarkBegin, MarkEnd);
    const std::int32_t first = ml ? getLineOfPosition(b) : 0;
    const std::int32_t marked = ml ? getLineOfPosition(e) - first + 1 : 1;
    const std::int32_t count = ml ? saturate(static_cast<std::int64_t>(Lines.size())) : 1;

    // The line the cursor stands on when the text is one line.
    std::wstring cursorLine = Text;
    std::int32_t cursorLineStart = 0;
    if (!Text.empty()) {
        // A disabled box borrows the override colour to draw in grey. The members are put back
        // after the loop, so do not leave the loop early with a return.
        const bool savedEnabled = OverrideColorEnabled;
        const video::SColor savedColor = OverrideColor;
        if (!IsEnabled && !OverrideColorEnabled) {
            OverrideColorEnabled = true;
            OverrideColor = skin->getColor(EGDC_GRAY_TEXT);
        }
        for (std::int32_t i = 0; i < count; ++i) {
            getLineRect(i);
            // Lines outside the clip are skipped, so cursorLine can be left at its earlier value.
            // For broken text it is looked up again below.
            if (!LineRect.isRectCollided(clip))
                continue;
            std::wstring s;
            std::int32_t start = 0;
            if (PasswordBox) {
                if (Lines.size() != 1)
                    Lines.assign(1, std::wstring());
                // The mask has one character for each character of Text, so cursor and mark
                // positions apply to it unchanged. It is rebuilt when the length differs.
                if (Lines[0].size() != Text.size())
                    Lines[0].assign(Text.size(), PasswordChar);
                s = Lines[0];
            } else if (ml) {
                s = lineAt(i);
                start = startOf(i);
            } else {
                s = Text;
            }
            cursorLine = s;
            cursorLineStart = start;
            font->draw(s, LineRect, OverrideColorEnabled ? OverrideColor : skin->getColor(EGDC_BUTTON_TEXT), false,
                       true, &clip);

            // The selected part is painted over the line that was just drawn: first the highlight,
            // then the same characters in the highlight's text colour. Lines between the first and
            // the last marked one are covered in full.
            if (focus && MarkBegin != MarkEnd && i >= first && i < first + marked) {
                const std::int64_t length = static_cast<std::int64_t>(s.size());
                std::int64_t from = 0, left = 0;
                if (i == first) {
                    // A selection can start in spaces that a wrap left out of every line.
                    from = std::clamp<std::int64_t>(std::int64_t(b) - start, 0, length);
                    left = textWidth(*font, head(s, from));
                }
                std::int64_t to = length, right = textWidth(*font, s);
                if (i == first + marked - 1) {
                    to = std::clamp<std::int64_t>(std::int64_t(e) - start, 0, length);
                    right = textWidth(*font, head(s, std::int64_t(e) - start));
                }
                // The left edge moves first, as the right edge is counted from it. With 10-pixel
                // characters, marks 9 and 11 on a line starting at 8 give left = 10 and right =
                // 30, a highlight 20 wide.
                LineRect.UpperLeftCorner.X = saturate(LineRect.UpperLeftCorner.X + left);
                LineRect.LowerRightCorner.X = saturate(LineRect.UpperLeftCorner.X + right - left);
                skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), LineRect, &clip);
                if (to > from)
                    font->draw(s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
                               LineRect, OverrideColorEnabled ? OverrideColor : skin->getColor(EGDC_HIGH_LIGHT_TEXT),
                               false, true, &clip);
            }
        }
        OverrideColorEnabled = savedEnabled;
        OverrideColor = savedColor;
    }

    std::int32_t line = 0;
    // Broken text takes the cursor's own line, which need not be the last one drawn. Otherwise
    // cursorLine is still the string from the loop, so in a password box the cursor is measured
    // along the mask.
    if (brokenIntoLines()) {
        line = getLineOfPosition(CursorPos);
        cursorLine = lineAt(line);
        cursorLineStart = startOf(line);
    }
    const std::int64_t x = textWidth(*font, head(cursorLine, std::int64_t(CursorPos) - cursorLineStart));
    // 1000 ms after a restart the remainder is 300 and the cursor shows; at 1100 ms it is 400 and
    // the cursor is hidden.
    if (focus && (os::Timer::getTime() - BlinkStartTime) % BlinkPeriod < BlinkShown) {
        // The selection code may have changed LineRect, and the last line drawn may be another
        // one, so it is computed anew.
        getLineRect(line);
        LineRect.UpperLeftCorner.X = saturate(LineRect.UpperLeftCorner.X + x);
        font->draw(L"_", LineRect, OverrideColorEnabled ? OverrideColor : skin->getColor(EGDC_BUTTON_TEXT), false,
                   true, &clip);
    }
    IGUIElement::draw();
}

bool CGUIEditBox::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);
    // The parent may remove the box while it hears of the return key.
    const IGUIElementPtr self(this);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        // A mouse selection ends with the focus, otherwise later moves would go on marking. The
        // event still goes to the base.
        if (gui->EventType == EGET_ELEMENT_FOCUS_LOST && gui->Caller == this) {
            clearMarks();
            MouseMarking = false;
        }
        return IGUIElement::OnEvent(event);
    }
    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN:
    case brum::IET_MOUSE_BTN_UP:
    case brum::IET_MOUSE_MOVED:
        if (handleMouse(static_cast<const brum::MouseEvent&>(event)))
            return true;
        break;
    case brum::IET_KEY_PRESSED:
    case brum::IET_KEY_RELEASED:
        if (handleKey(static_cast<const brum::KeyEvent&>(event)))
            return true;
        break;
    default:
        break;
    }
    return IGUIElement::OnEvent(event);
}

// Places the cursor and the marks from the pointer. It uses Environment without a test because
// OnEvent() has made sure of it. False leaves the event to the base.
bool CGUIEditBox::handleMouse(const brum::MouseEvent& event)
{
    const std::int32_t x = event.position.x, y = event.position.y;
    switch (event.type) {
    case brum::IET_MOUSE_BTN_UP:
        if (event.button != 0 || !Environment->hasFocus(this))
            return false;
        CursorPos = getPositionFromPoint(x, y);
        if (MouseMarking)
            MarkEnd = CursorPos;
        MouseMarking = false;
        break;
    case brum::IET_MOUSE_MOVED:
        // Moves count only between a press and its release; they drag MarkEnd along while
        // MarkBegin stays where the press put it.
        if (!MouseMarking)
            return false;
        CursorPos = MarkEnd = getPositionFromPoint(x, y);
        break;
    case brum::IET_MOUSE_BTN_DOWN:
        if (event.button != 0)
            return false;
        // The press that comes before the box has the focus starts a new selection at once. Later
        // presses also have to lie inside the visible part of the box.
        if (!Environment->hasFocus(this)) {
            restartBlink();
            MouseMarking = true;
            CursorPos = MarkBegin = MarkEnd = getPositionFromPoint(x, y);
        } else {
            if (!AbsoluteClippingRect.isPointInside(core::vector2di(x, y)))
                return false;
            const std::int32_t p = getPositionFromPoint(x, y);
            // While a selection is still under way its start is kept, so another press extends it
            // instead of beginning a new one.
            if (!MouseMarking)
                MarkBegin = p;
            MouseMarking = true;
            CursorPos = p;
            MarkEnd = p;
        }
        break;
    default:
        return false;
    }
    updateScrollPosition();
    return true;
}

// Cuts the marked text out and puts the cursor where it began. The marks still hold their old
// values afterwards, so the caller has to clear them and see that the text is broken again.
// Without a selection it would still move the cursor to the marks, so callers test for one first.
void CGUIEditBox::removeSelection()
{
    const std::int32_t b = std::min(MarkBegin, MarkEnd), e = std::max(MarkBegin, MarkEnd);
    Text.erase(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b));
    CursorPos = b;
}

void CGUIEditBox::copySelection() const
{
    // The text of a password box does not go to the clipboard; the cut in handleControlKey() makes
    // the same test before it removes anything.
    if (PasswordBox || !Operator || MarkBegin == MarkEnd)
        return;
    const std::int32_t b = std::min(MarkBegin, MarkEnd), e = std::max(MarkBegin, MarkEnd);
    const std::wstring selected = Text.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b));
    Operator->copyTextToClipboard(core::toNarrow(selected.c_str()).c_str());
}

// Handles a key pressed with Control. changed is set when handleKey() has to break the text again,
// and false is returned for keys that have no meaning here, so that they are not consumed.
bool CGUIEditBox::handleControlKey(const brum::KeyEvent& event, bool shift, bool& changed)
{
    const std::int32_t length = textLength();
    switch (event.keyCode) {
    case GUIKeyA:
        MarkBegin = 0;
        MarkEnd = length;
        return true;
    case GUIKeyC:
        copySelection();
        return true;
    case GUIKeyX:
        if (!PasswordBox && Operator && MarkBegin != MarkEnd) {
            copySelection();
            removeSelection();
            clearMarks();
            changed = true;
        }
        return true;
    case GUIKeyV:
        if (Operator) {
            if (const char* pasted = Operator->getClipboardText()) {
                const std::wstring w = core::toWideString(pasted);
                const bool selection = MarkBegin != MarkEnd;
                // Without a selection b and e are both the cursor, and the replacement is a plain
                // insertion. Pasting "XYZ" over marks 2 to 4 of "abcdef" gives "abXYZef" with the
                // cursor at 5.
                const std::int32_t b = selection ? std::min(MarkBegin, MarkEnd) : CursorPos;
                const std::int32_t e = selection ? std::max(MarkBegin, MarkEnd) : CursorPos;
                std::wstring candidate = Text;
                candidate.replace(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b), w);
                // The limit is tested on a copy: a paste that would exceed it is dropped whole,
                // not shortened, and Text stays as it was.
                if (MaxChars == 0 || candidate.size() <= MaxChars) {
                    Text = candidate;
                    CursorPos = saturate(std::int64_t(b) + std::int64_t(w.size()));
                }
            }
            clearMarks();
            changed = true;
        }
        return true;
    case GUIHomeKey:
        if (shift) {
            MarkBegin = 0;
            // The mark takes the old cursor position, so it has to be set before CursorPos goes to
            // 0.
            MarkEnd = CursorPos;
        } else {
            clearMarks();
        }
        CursorPos = 0;
        return true;
    case GUIEndKey:
        if (shift) {
            MarkBegin = CursorPos;
            MarkEnd = length;
        } else {
            clearMarks();
        }
        CursorPos = length;
        return true;
    default:
        return false;
    }
}

// Moves the cursor one line up or down in the same column. False, when there are no lines to move
// between, lets the key go on to the base.
bool CGUIEditBox::moveLine(bool up, bool shift)
{
    if (!MultiLine && !(WordWrap && Lines.size() >= 2))
        return false;
    const std::int32_t line = getLineOfPosition(CursorPos);
    // Found before the cursor moves. An existing selection keeps its far end: the larger mark when
    // going up, the smaller when going down.
    const std::int32_t anchor =
        MarkBegin == MarkEnd ? CursorPos : (up ? std::max(MarkBegin, MarkEnd) : std::min(MarkBegin, MarkEnd));
    const std::int64_t target = std::int64_t(line) + (up ? -1 : 1);
    if (line >= 0 && target >= 0 && target < static_cast<std::int64_t>(Lines.size())) {
        const auto to = static_cast<std::int32_t>(target);
        // From position 10 on a line starting at 8 the column is 2, so going up to a line that
        // starts at 3 lands on 5. From column 5 to "ab " at 0, three characters long, it lands on
        // 2, before the break.
        const std::int64_t column = std::int64_t(CursorPos) - startOf(line);
        const std::int64_t length = static_cast<std::int64_t>(lineAt(to).size());
        // Past the end of a shorter line, onto its last character, never
        // before its start (an empty line has none).
        const std::int64_t pos =
            length < column ? std::max<std::int64_t>(startOf(to), startOf(to) + length - 1) : startOf(to) + column;
        CursorPos = static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, 0, textLength()));
    }
    // Runs even when there was no line to go to, so an arrow key at the first or last line still
    // drops or keeps the selection as Shift asks.
    if (shift) {
        MarkBegin = anchor;
        MarkEnd = CursorPos;
    } else {
        clearMarks();
    }
    return true;
}

// Puts one character at the cursor or in place of the selection: "x" over marks 2 to 4 of "abcdef"
// gives "abxef" with the cursor at 3. It needs positions within the text, which handleKey()
// ensures, and breaks the text itself, so handleKey() does not set changed for it. A null
// character, as from a key that types nothing, inserts nothing.
void CGUIEditBox::insertChar(wchar_t c)
{
    if (!IsEnabled)
        return;
    if (c != 0 && (MaxChars == 0 || Text.size() < MaxChars)) {
        if (MarkBegin == MarkEnd) {
            Text.insert(static_cast<std::size_t>(CursorPos), 1, c);
            ++CursorPos;
        } else {
            const std::int32_t b = std::min(MarkBegin, MarkEnd), e = std::max(MarkBegin, MarkEnd);
            Text.replace(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b), 1, c);
            CursorPos = b + 1;
        }
        restartBlink();
        clearMarks();
    }
    breakText();
}

bool CGUIEditBox::handleKey(const brum::KeyEvent& event)
{
    if (event.type != brum::IET_KEY_PRESSED)
        return false;
    // The cases below index Text directly, so the positions are brought into range first.
    clampPositions();
    const bool shift = (event.modifiers & GUIShiftModifier) != 0;
    bool changed = false;

    if ((event.modifiers & GUIControlModifier) != 0) {
        if (!handleControlKey(event, shift, changed))
            return false;
    } else {
        const std::int32_t length = textLength();
        switch (event.keyCode) {
        case GUIUpKey:
        case GUIDownKey:
            if (!moveLine(event.keyCode == GUIUpKey, shift))
                return false;
            break;
        case GUIRightKey:
            if (!shift) {
                clearMarks();
                if (CursorPos < length)
                    ++CursorPos;
            } else if (CursorPos < length) {
                // The first step with Shift fixes MarkBegin at the cursor and later ones move
                // MarkEnd alone. From 3, two steps right mark 3 to 5 and one step left then 3 to
                // 4; back at 3 the marks are equal and nothing is selected.
                if (MarkBegin == MarkEnd)
                    MarkBegin = CursorPos;
                MarkEnd = CursorPos + 1;
                ++CursorPos;
            }
            restartBlink();
            break;
        case GUILeftKey:
            if (!shift) {
                clearMarks();
                if (CursorPos > 0)
                    --CursorPos;
            } else if (CursorPos >= 1) {
                if (MarkBegin == MarkEnd)
                    MarkBegin = CursorPos;
                MarkEnd = CursorPos - 1;
                --CursorPos;
            }
            restartBlink();
            break;
        case GUIBackspaceKey:
        case GUIDeleteKey:
            if (!Text.empty()) {
                // With a selection both keys do the same and remove it; they differ only for a
                // bare cursor.
                if (MarkBegin != MarkEnd) {
                    removeSelection();
                } else if (event.keyCode == GUIBackspaceKey) {
                    if (CursorPos >= 1) {
                        Text.erase(static_cast<std::size_t>(CursorPos - 1), 1);
                        --CursorPos;
                    }
                } else if (CursorPos < length) {
                    Text.erase(static_cast<std::size_t>(CursorPos), 1);
                }
                CursorPos = std::min(CursorPos, textLength());
                restartBlink();
                clearMarks();
                changed = true;
            }
            break;
        case GUIReturnKey:
            // A single-line field has no use for a break and tells its parent instead.
            if (MultiLine)
                insertChar(L'\n');
            else
                sendToParent(EGET_EDITBOX_ENTER);
            break;
        case GUIHomeKey:
        case GUIEndKey: {
            std::int32_t p = 0;
            if (event.keyCode == GUIHomeKey) {
                p = brokenIntoLines() ? startOf(getLineOfPosition(CursorPos)) : 0;
            } else if (brokenIntoLines()) {
                const std::int32_t line = getLineOfPosition(CursorPos);
                // In "ab\rcd" with the cursor at 1 the line has three characters and end is 3,
                // which is already the start of the next line. Stepping back over the break gives
                // 2. A wrapped line has no break to step over.
                std::int64_t end = std::int64_t(startOf(line)) + static_cast<std::int64_t>(lineAt(line).size());
                end = std::clamp<std::int64_t>(end, 0, length);
                // Before the break that ends the line.
                if (end >= 1 && (Text[static_cast<std::size_t>(end - 1)] == L'\r' ||
                                 Text[static_cast<std::size_t>(end - 1)] == L'\n'))
                    --end;
                p = static_cast<std::int32_t>(end);
            } else {
                p = length;
            }
            if (shift) {
                // An existing MarkBegin is kept, so the selection is extended; a new one has to
                // take the cursor before it moves to p.
                if (MarkBegin == MarkEnd)
                    MarkBegin = CursorPos;
                MarkEnd = p;
            } else {
                clearMarks();
            }
            CursorPos = p;
            restartBlink();
            break;
        }
        default:
            // These keys are left to the base and so stay unconsumed; the rest are offered to
            // insertChar().
            if ((event.keyCode >= GUIPassedKeysFirst && event.keyCode <= GUIPassedKeysLast) ||
                event.keyCode == GUIShiftKeys[0] || event.keyCode == GUIShiftKeys[1])
                return false;
            insertChar(static_cast<wchar_t>(event.character));
            break;
        }
    }
    // The break comes before the scroll, which looks up the cursor's line in the new LineStarts.
    if (changed)
        breakText();
    updateScrollPosition();
    return true;
}

void CGUIEditBox::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    const char* const* names = getAlignmentNames();
    out->addBool("OverrideColorEnabled", OverrideColorEnabled, false);
    out->addColor("OverrideColor", OverrideColor, false);
    out->addInt("MaxChars", static_cast<int>(MaxChars), false);
    out->addBool("WordWrap", WordWrap, false);
    out->addBool("MultiLine", MultiLine, false);
    out->addBool("AutoScroll", AutoScroll, false);
    out->addBool("PasswordBox", PasswordBox, false);
    // The attribute takes a string, so the single character gets a terminator.
    const wchar_t mask[2] = {PasswordChar, 0};
    out->addStringW("PasswordChar", mask, false);
    out->addEnumByIndex("HTextAlign", HAlign, names, false);
    out->addEnumByIndex("VTextAlign", VAlign, names, false);

    // Marks where the base's attributes begin, so that the search below looks only at what the
    // base has added.
    const int own = out->getAttributeCount();
    IGUIElement::serializeAttributes(out, options);
    // A password stays out of GUI files.
    if (PasswordBox)
        for (int i = own; i < out->getAttributeCount(); ++i)
            if (std::strcmp(out->getAttributeName(i), "Caption") == 0) {
                out->setStringWAt(i, L"");
                break;
            }
}

void CGUIEditBox::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    // The colour switches the override on: the flag is read after it.
    setOverrideColor(in->getColor("OverrideColor"));
    setOverrideColorEnabled(in->getBool("OverrideColorEnabled"));
    // The cast undoes the one made when writing. The limit follows the base's reading so that it
    // applies to the text already in place.
    setMaxChars(static_cast<std::uint32_t>(in->getInt("MaxChars")));
    setWordWrap(in->getBool("WordWrap"));
    setMultiLine(in->getBool("MultiLine"));
    setAutoScroll(in->getBool("AutoScroll"));
    const std::wstring mask = in->getStringW("PasswordChar");
    // Has to follow the word wrap and multi-line settings: switching the password mode on turns
    // both off, and they would otherwise be turned on again. Only the first character of the
    // stored mask counts, with an asterisk for an empty one.
    setPasswordBox(in->getBool("PasswordBox"), mask.empty() ? L'*' : mask[0]);
    const char* const* names = getAlignmentNames();
    setTextAlignment(in->getEnumIndex("HTextAlign", names), in->getEnumIndex("VTextAlign", names));
}

} // namespace gui
} // namespace zanith
