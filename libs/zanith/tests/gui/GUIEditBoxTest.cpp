#include "GuiElementsRig.h"
#include "GuiFixedFont.h"

#include "zanith/gui/CGUIEditBox.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zanith {
namespace test {
namespace {

constexpr std::int32_t Control = 1, Shift = 4;
constexpr std::uint32_t KeyA = 10, KeyC = 12, KeyV = 31, KeyX = 33, Up = 36, Right = 37, Down = 38, Left = 39,
                        Backspace = 54, Delete = 81, Home = 82, End = 83;

// Edit boxes drawn with the fixed-width font as the skin's font: every
// character is 8 pixels wide and 10 high.
class GUIEditBoxTest : public GuiElementsRig
{
protected:
    GUIEditBoxTest()
    {
        font = makeFixedWidthFont(*rig.environment);
        rig.environment->getSkin()->setFont(font);
    }

    boost::intrusive_ptr<gui::CGUIEditBox> box(const wchar_t* text, const core::recti& rect = core::recti(10, 10, 210, 40),
                                               bool multiLine = false, bool wordWrap = false)
    {
        auto b = boost::static_pointer_cast<gui::CGUIEditBox>(rig.environment->addEditBox(text, rect, false, parent, 3));
        b->setMultiLine(multiLine);
        b->setWordWrap(wordWrap);
        b->breakText();
        rig.environment->setFocus(b);
        return b;
    }

    void press(std::uint32_t code, std::int32_t modifiers = 0, wchar_t character = 0)
    {
        post(keyRecord(brum::IET_KEY_PRESSED, code, modifiers, static_cast<std::uint32_t>(character)));
    }
    // Each character on a key of its own: the letters and digits on theirs,
    // everything else on the keypad's plus key.
    void type(const std::wstring& text)
    {
        for (wchar_t c : text) {
            const std::uint32_t code = c >= L'a' && c <= L'z'   ? 10u + static_cast<std::uint32_t>(c - L'a')
                                       : c >= L'0' && c <= L'9' ? static_cast<std::uint32_t>(c - L'0')
                                                                : 74u;
            press(code, 0, c);
        }
    }

    // The characters the driver drew since the last call, in order, and the
    // fills in a colour.
    std::wstring drawn()
    {
        std::wstring text;
        for (const auto& q : rig.driver->quads)
            if (!q.isFill())
                text += fixedGlyphOf(q.source);
        return text;
    }
    std::vector<core::recti> fills(video::SColor color)
    {
        std::vector<core::recti> out;
        for (const auto& q : rig.driver->quads)
            if (q.isFill() && q.colors[0] == color)
                out.push_back(q.destination);
        return out;
    }
    void drawAll()
    {
        rig.driver->quads.clear();
        rig.environment->drawAll();
    }
    // The first drawn glyph of character c.
    core::recti glyph(wchar_t c)
    {
        for (const auto& q : rig.driver->quads)
            if (!q.isFill() && fixedGlyphOf(q.source) == c)
                return q.destination;
        return core::recti();
    }

    boost::intrusive_ptr<gui::IGUIFont> font;
};

TEST_F(GUIEditBoxTest, BreakTextMakesLinesAtLineEndsAndAtTheWidth)
{
    ASSERT_NE(font, nullptr);
    struct Case
    {
        const char* what;
        const wchar_t* text;
        bool multiLine, wordWrap;
        std::int32_t width;
        std::vector<std::wstring> lines;
        std::vector<std::int32_t> starts;
        std::wstring textAfter;
    } cases[] = {
        {"a carriage return and a line feed end one line", L"ab\r\ncd", true, false, 200, {L"ab ", L"cd"}, {0, 3},
         L"ab\rcd"},
        // Width 56 less 6 holds "hello" (40) but not "hello worl" (80).
        {"a word past the width starts a line", L"hello world", false, true, 56, {L"hello", L"world"}, {0, 6},
         L"hello world"},
        {"the last character never wraps alone", L"hello x", false, true, 56, {L"hello x"}, {0}, L"hello x"},
        {"without multi-line a line feed is a space", L"ab\ncd", false, true, 200, {L"ab cd"}, {0}, L"ab\ncd"},
        {"a text that ends a line ends with an empty one", L"abc\n", true, false, 200, {L"abc ", L""}, {0, 4},
         L"abc\n"},
        {"an empty text is one empty line", L"", true, true, 200, {L""}, {0}, L""},
        // The first word alone is too wide: the first line is empty.
        {"a long first word", L"abcdefghij xy", false, true, 56, {L"", L"abcdefghij", L"xy"}, {0, 0, 11},
         L"abcdefghij xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = box(c.text, core::recti(0, 0, c.width, 40), c.multiLine, c.wordWrap);
        EXPECT_EQ(b->getLines(), c.lines);
        EXPECT_EQ(b->getLineStarts(), c.starts);
        EXPECT_EQ(std::wstring(b->getText()), c.textAfter);
        b->remove();
    }
}

TEST_F(GUIEditBoxTest, AnEmptyBoxDrawsOnlyTheCursorAndTheLineIsCentredOnTheFrame)
{
    auto empty = box(L"", core::recti(10, 10, 210, 40), true, true);
    drawAll();
    EXPECT_EQ(drawn(), L"_");

    // A single line, "upperLeft" and "center": the box's height plus the
    // kerning height, centred on the frame.
    empty->remove();
    font->setKerningHeight(2);
    auto line = box(L"abc");
    drawAll();
    // Taller than the frame, the line is scrolled by the pixel it overhangs.
    const core::recti rect = line->getLineRect(0);
    EXPECT_EQ(rect.getHeight(), 30 + 2);
    EXPECT_EQ(line->getVScrollPos(), 1);
    EXPECT_EQ(rect + core::vector2di(0, line->getVScrollPos()), core::recti(10, 9, 34, 41));
    EXPECT_EQ(line->getTextDimension(), core::dimension2du(24, 32));
    // A new text puts the cursor at its start.
    EXPECT_EQ(drawn(), L"abc_");
    EXPECT_EQ(glyph(L'_').UpperLeftCorner.X, 10);
}

TEST_F(GUIEditBoxTest, APasswordBoxDrawsTheMaskAndKeepsItsTextOutOfFiles)
{
    auto b = box(L"abc", core::recti(10, 10, 210, 40), true, true);
    b->setPasswordBox(true, L'#');
    EXPECT_FALSE(b->isMultiLineEnabled());
    EXPECT_FALSE(b->isWordWrapEnabled());

    press(End);
    press(Left, Shift);
    press(Left, Shift);
    drawAll();
    // The masked line, the two selected masks again over the highlight, the cursor.
    EXPECT_EQ(drawn(), L"#####_");
    const auto highlight = fills(rig.environment->getSkin()->getColor(gui::EGDC_HIGH_LIGHT));
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_EQ(highlight[0].UpperLeftCorner.X, 10 + FixedGlyphWidth);
    EXPECT_EQ(highlight[0].getWidth(), 2 * FixedGlyphWidth);
    // Copy and cut hand nothing over and change nothing.
    press(KeyX, Control);
    EXPECT_EQ(std::wstring(b->getText()), L"abc");

    io::IAttributesPtr out = new io::CAttributes(nullptr);
    b->serializeAttributes(out.get(), nullptr);
    EXPECT_EQ(out->getStringW("Caption"), L"");
    EXPECT_EQ(out->getStringW("PasswordChar"), L"#");

    // An empty mask in a file reads as '*'; the caption is read as stored.
    io::IAttributesPtr in = new io::CAttributes(nullptr);
    in->addStringW("Caption", L"secret", false);
    in->addBool("PasswordBox", true, false);
    in->addStringW("PasswordChar", L"", false);
    b->deserializeAttributes(in.get(), nullptr);
    EXPECT_TRUE(b->isPasswordBox());
    EXPECT_EQ(b->getPasswordChar(), L'*');
    EXPECT_EQ(std::wstring(b->getText()), L"secret");
}

TEST_F(GUIEditBoxTest, AttributesWriteTheBoxKeysFirstAndReadBack)
{
    auto b = box(L"text");
    b->setOverrideColor(video::SColor(0x80102030u));
    b->setOverrideColorEnabled(false);
    b->setMaxChars(12);
    b->setWordWrap(true);
    b->setAutoScroll(false);
    b->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_LOWERRIGHT);
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    b->serializeAttributes(out.get(), nullptr);
    const std::vector<std::string> own = {"OverrideColorEnabled", "OverrideColor", "MaxChars", "WordWrap",
                                          "MultiLine", "AutoScroll", "PasswordBox", "PasswordChar",
                                          "HTextAlign", "VTextAlign", "Id"};
    for (std::size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(out->getAttributeName(static_cast<int>(i)), own[i]);
    EXPECT_EQ(out->getStringW("Caption"), L"text");

    auto copy = box(nullptr);
    copy->deserializeAttributes(out.get(), nullptr);
    EXPECT_EQ(std::wstring(copy->getText()), L"text");
    EXPECT_FALSE(copy->isOverrideColorEnabled());
    EXPECT_EQ(copy->getOverrideColor(), video::SColor(0x80102030u));
    EXPECT_EQ(copy->getMaxChars(), 12u);
    EXPECT_TRUE(copy->isWordWrapEnabled());
    EXPECT_FALSE(copy->isAutoScrollEnabled());
    io::IAttributesPtr again = new io::CAttributes(nullptr);
    copy->serializeAttributes(again.get(), nullptr);
    EXPECT_EQ(again->getEnumIndex("HTextAlign", gui::getAlignmentNames()), gui::EGUIA_CENTER);
    EXPECT_EQ(again->getEnumIndex("VTextAlign", gui::getAlignmentNames()), gui::EGUIA_LOWERRIGHT);

    // Absent alignments read as -1 and lay out like "upperLeft".
    io::IAttributesPtr none = new io::CAttributes(nullptr);
    none->addStringW("Caption", L"ab", false);
    none->addRect("Rect", core::recti(5, 5, 105, 35), false);
    none->addBool("Visible", true, false);
    copy->deserializeAttributes(none.get(), nullptr);
    drawAll();
    EXPECT_EQ(copy->getLineRect(0), core::recti(5, 5, 5 + 16, 35));
}

TEST_F(GUIEditBoxTest, DeletingTypingAndSelectingWithShift)
{
    auto b = box(L"abc");
    press(End);
    ASSERT_EQ(b->getCursorPos(), 3);
    press(Delete);
    EXPECT_EQ(std::wstring(b->getText()), L"abc");
    press(Backspace);
    EXPECT_EQ(std::wstring(b->getText()), L"ab");
    EXPECT_EQ(b->getCursorPos(), 2);

    b->setText(L"abc");
    press(End);
    press(Left, Shift);
    press(Left, Shift);
    EXPECT_EQ(b->getMarkBegin(), 3);
    EXPECT_EQ(b->getMarkEnd(), 1);
    EXPECT_EQ(b->getCursorPos(), 1);
    type(L"x");
    EXPECT_EQ(std::wstring(b->getText()), L"ax");
    EXPECT_EQ(b->getCursorPos(), 2);
    EXPECT_EQ(b->getMarkBegin(), b->getMarkEnd());

    // A full box refuses typing, over a selection too.
    b->setText(L"abc");
    b->setMaxChars(3);
    press(End);
    press(Left, Shift);
    type(L"z");
    EXPECT_EQ(std::wstring(b->getText()), L"abc");

    // Control with A selects all and leaves the cursor; with shift and home
    // it selects back to the start.
    b->setText(L"abcdef");
    b->setMaxChars(0);
    press(Right);
    press(Right);
    press(KeyA, Control);
    EXPECT_EQ(b->getMarkBegin(), 0);
    EXPECT_EQ(b->getMarkEnd(), 6);
    EXPECT_EQ(b->getCursorPos(), 2);
    press(Home, Control | Shift);
    EXPECT_EQ(b->getMarkBegin(), 0);
    EXPECT_EQ(b->getMarkEnd(), 2);
    EXPECT_EQ(b->getCursorPos(), 0);
    // The focus going clears the selection.
    rig.environment->setFocus(parent);
    EXPECT_EQ(b->getMarkBegin(), 0);
    EXPECT_EQ(b->getMarkEnd(), 0);
    EXPECT_TRUE(parent->inputTypes().empty());
}

TEST_F(GUIEditBoxTest, ReturnAndKeysTheBoxLeavesToItsParent)
{
    auto single = box(L"abc");
    press(Return);
    EXPECT_EQ(heard(gui::EGET_EDITBOX_ENTER, single.get()), 1u);
    EXPECT_EQ(std::wstring(single->getText()), L"abc");
    // Up in one line, keys without a character outside the tables, the tab
    // and shift keys.
    press(Up);
    EXPECT_EQ(parent->inputTypes(), std::vector<std::uint16_t>{brum::IET_KEY_PRESSED});
    parent->events.clear();
    press(84);
    EXPECT_EQ(std::wstring(single->getText()), L"abc");
    EXPECT_TRUE(parent->inputTypes().empty());
    press(92, Shift);
    press(53);
    EXPECT_EQ(parent->inputTypes().size(), 2u);

    single->remove();
    auto multi = box(L"abc", core::recti(10, 10, 210, 80), true);
    parent->events.clear();
    press(End);
    press(Return);
    EXPECT_EQ(std::wstring(multi->getText()), L"abc\n");
    EXPECT_EQ(heard(gui::EGET_EDITBOX_ENTER, multi.get()), 0u);
    EXPECT_EQ(multi->getLines().size(), 2u);
}

TEST_F(GUIEditBoxTest, UpAndDownKeepTheColumnWithinTheTargetLine)
{
    struct Case
    {
        const char* what;
        const wchar_t* text;
        bool multiLine, wordWrap;
        std::int32_t width;
        std::int32_t rightPresses;
        std::uint32_t key;
        std::int32_t cursor;
    } cases[] = {
        {"column 5 onto a line of 3", L"abcdefg\nxyz", true, false, 200, 5, Down, 8 + 2},
        {"the same column", L"abcdefg\nxyz", true, false, 200, 9, Up, 1},
        {"onto an empty last line: its start", L"abc\n", true, false, 200, 2, Down, 4},
        {"onto an empty first line: its start", L"abcdefghij xy", false, true, 56, 5, Up, 0},
        {"from the last line down: stays", L"ab\ncd", true, false, 200, 4, Down, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = box(c.text, core::recti(0, 0, c.width, 80), c.multiLine, c.wordWrap);
        for (std::int32_t i = 0; i < c.rightPresses; ++i)
            press(Right);
        parent->events.clear();
        press(c.key);
        EXPECT_EQ(b->getCursorPos(), c.cursor);
        EXPECT_TRUE(parent->inputTypes().empty());
        // With shift the move selects from where it started.
        const std::int32_t from = b->getCursorPos();
        press(c.key == Down ? Up : Down, Shift);
        EXPECT_EQ(b->getMarkBegin(), from);
        EXPECT_EQ(b->getMarkEnd(), b->getCursorPos());
        b->remove();
    }
}

TEST_F(GUIEditBoxTest, TheClipboardKeysAreHandledAndThePlatformHasNoClipboard)
{
    auto b = box(L"abcdef");
    press(End);
    press(Left, Shift);
    press(Left, Shift);
    press(KeyC, Control);
    EXPECT_EQ(std::wstring(b->getText()), L"abcdef");
    EXPECT_EQ(rig.environment->getOSOperator()->getClipboardText(), nullptr);
    press(KeyX, Control);
    EXPECT_EQ(std::wstring(b->getText()), L"abcd");
    EXPECT_EQ(b->getCursorPos(), 4);
    press(KeyV, Control);
    EXPECT_EQ(std::wstring(b->getText()), L"abcd");
    EXPECT_EQ(b->getCursorPos(), 4);
    EXPECT_TRUE(parent->inputTypes().empty());
    // Other keys with control go to the parent.
    press(Left, Control);
    EXPECT_EQ(parent->inputTypes(), std::vector<std::uint16_t>{brum::IET_KEY_PRESSED});
}

TEST_F(GUIEditBoxTest, TheMouseSetsTheCursorAndDragsASelection)
{
    auto b = box(L"abcdef");
    drawAll();
    // The hit is 3 pixels right of the pointer: 8 px into the text is
    // character 1, 24 px character 3.
    mouse(brum::IET_MOUSE_BTN_DOWN, 10 + 8, 20);
    EXPECT_EQ(b->getCursorPos(), 1);
    mouse(brum::IET_MOUSE_MOVED, 10 + 24, 20);
    mouse(brum::IET_MOUSE_BTN_UP, 10 + 24, 20);
    EXPECT_EQ(b->getMarkBegin(), 1);
    EXPECT_EQ(b->getMarkEnd(), 3);
    EXPECT_EQ(b->getCursorPos(), 3);
    // Past the end of the text: its end.
    mouse(brum::IET_MOUSE_BTN_DOWN, 150, 20);
    mouse(brum::IET_MOUSE_BTN_UP, 150, 20);
    EXPECT_EQ(b->getCursorPos(), 6);
    drawAll();
    EXPECT_EQ(drawn(), L"abcdef_");

    // A disabled box hands everything on.
    b->setEnabled(false);
    parent->events.clear();
    mouse(brum::IET_MOUSE_BTN_DOWN, 20, 20);
    press(Backspace);
    EXPECT_EQ(std::wstring(b->getText()), L"abcdef");
    EXPECT_EQ(parent->inputTypes().size(), 2u);
}

TEST_F(GUIEditBoxTest, ShorteningTheLimitKeepsTheCursorAndMarksInTheText)
{
    auto b = box(L"abcdef");
    press(End);
    press(Left, Shift);
    b->setMaxChars(3);
    EXPECT_EQ(std::wstring(b->getText()), L"abc");
    EXPECT_LE(b->getCursorPos(), 3);
    EXPECT_LE(b->getMarkBegin(), 3);
    EXPECT_LE(b->getMarkEnd(), 3);
    press(Backspace);
    press(Delete);
    type(L"z");
    EXPECT_EQ(b->getText()[std::wcslen(b->getText()) - 1], L'z');
    drawAll();
}

TEST_F(GUIEditBoxTest, TheCursorIsKeptInTheFrameByScrolling)
{
    auto b = box(L"", core::recti(10, 10, 60, 40));
    drawAll();
    type(L"abcdefghij");
    // The cursor at 80 px and the "_ " after it: 16 px past the frame's 50.
    EXPECT_EQ(b->getHScrollPos(), 10 + 80 + 16 - 60);
    drawAll();
    EXPECT_EQ(glyph(L'a').UpperLeftCorner.X, 10 - b->getHScrollPos());
    press(Home);
    EXPECT_EQ(b->getHScrollPos(), 0);

    // Lines below the frame scroll up: the last of four 10-px lines centred
    // on a 20-px frame ends 10 px below it.
    auto multi = box(L"", core::recti(10, 50, 100, 70), true);
    drawAll();
    for (int i = 0; i < 3; ++i)
        press(Return);
    EXPECT_EQ(multi->getVScrollPos(), 10);
}

} // namespace
} // namespace test
} // namespace zanith
