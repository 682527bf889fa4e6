/*
 * Checks how a static text element breaks its text into lines, where it draws them and what it
 * keeps through an attribute set. The fixture makes elements in the rig's environment, whose
 * driver records the quads drawn, and the tests read back the broken lines, the measured sizes or
 * those quads. Expected places are worked out from widths measured with the same font, so they do
 * not hang on its glyph metrics. Checks on quads clear the record just before drawing, because it
 * otherwise goes on growing.
 */
#include "DejaVuFonts.h"
#include "GuiRig.h"
#include "zanith/gui/CGUIStaticText.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zanith {
namespace test {
namespace {


// The font is declared after the rig and so is released before it, while the environment that made
// it still exists.
class GUIStaticTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        font = rig.environment->getTTFont(DejaVuSansPath, 16);
        // A fatal failure here keeps the test body from running, so width() never dereferences a
        // null font.
        ASSERT_TRUE(font);
    }
    std::int32_t width(const wchar_t* text) const { return static_cast<std::int32_t>(font->getDimension(text).Width); }
    // The box starts at 10, 10 and is boxWidth wide and 100 high. The drawing test derives its pen
    // positions from these numbers, so a change here must be carried over there.
    boost::intrusive_ptr<gui::CGUIStaticText> text(const wchar_t* content, std::int32_t boxWidth, bool wrap = true)
    {
        auto element = boost::static_pointer_cast<gui::CGUIStaticText>(
            rig.environment->addStaticText(nullptr, core::recti(10, 10, 10 + boxWidth, 110), false, wrap));
        element->setOverrideFont(font);
        element->setText(content);
        return element;
    }

    GuiRig rig;
    boost::intrusive_ptr<gui::IGUIFont> font;
};

TEST_F(GUIStaticTextTest, WordWrapBreaksAtBlanksHyphensAndLineEnds)
{
    // The box's width less 6 lies between the first word and both.
    const std::int32_t between = (width(L"alpha") + width(L"alpha beta")) / 2 + 6;
    // Worked example for the blank: with "alpha" 40 wide and "alpha beta" 76, the box is 58 + 6 =
    // 64 and its usable 58 holds one word but not both. A hyphen stays on the line it ends. A
    // first word wider than the box leaves an empty line before it, and a line feed turns into a
    // blank at the end of its line.
    struct Case
    {
        const wchar_t* text;
        std::int32_t boxWidth;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"", 200, {L""}},
        {L"alpha beta", between, {L"alpha", L"beta"}},
        {L"alpha beta", 400, {L"alpha beta"}},
        {L"well-known", (width(L"well-") + width(L"well-known")) / 2 + 6, {L"well-", L"known"}},
        {L"enormous", 20, {L"", L"enormous"}},
        {L"a\nb", 400, {L"a ", L"b"}},
    };
    for (const Case& c : cases) {
        auto element = text(c.text, c.boxWidth);
        EXPECT_EQ(element->getBrokenText(), c.lines) << std::string(c.text, c.text + std::wcslen(c.text));
        element->remove();
    }

    // Carriage return and line feed: one break, and the line feed leaves the text.
    auto element = text(L"a\r\nb", 400);
    EXPECT_EQ(element->getBrokenText().size(), 2u);
    EXPECT_EQ(std::wstring(element->getText()), L"a\rb");
    EXPECT_EQ(element->getTextHeight(), 2 * 16);
    // The width includes the blank that took the place of the line break.
    EXPECT_EQ(element->getTextWidth(), width(L"a "));
}

TEST_F(GUIStaticTextTest, DrawingAlignsTheText)
{
    auto element = text(L"Hi", 200, false);
    // Without wrap the height is one line, whatever the lines.
    element->setText(L"Hi\nthere");
    EXPECT_EQ(element->getTextHeight(), 16);
    element->setText(L"Hi");

    // Value 1 aligns to the far edge and 2 centres. In the box from 10 to 210 by 10 to 110, a 16
    // high line has its top at 110 - 16 = 94 for the first and at 10 + 84 / 2 = 52 for the second.
    struct Case
    {
        std::int32_t horizontal, vertical, penX, penTop;
    } cases[] = {
        {0, 0, 10, 10},
        {-1, 3, 10, 10}, // outside the table: from the left and top
        {1, 1, 210 - width(L"Hi"), 110 - 16},
        {2, 2, 10 + (200 - width(L"Hi")) / 2, 10 + (100 - 16) / 2},
    };
    for (const Case& c : cases) {
        element->setTextAlignment(c.horizontal, c.vertical);
        // The first quad is "H", whose top sits below the pen by the size
        // less its height.
        rig.driver->quads.clear();
        element->draw();
        // One quad for each glyph and nothing behind them; fatal, since the next line reads the
        // first one.
        ASSERT_EQ(rig.driver->quads.size(), 2u);
        const core::recti& h = rig.driver->quads[0].destination;
        EXPECT_NEAR(h.UpperLeftCorner.X, c.penX, 2) << c.horizontal;
        // With an "H" 12 high and a pen top of 10, the quad starts at 10 + 16 - 12 = 14. Casting
        // the reference throws if the font is no IGUITTFont, which fails the test instead of
        // reading through null.
        EXPECT_EQ(h.UpperLeftCorner.Y, c.penTop + 16 - static_cast<std::int32_t>(
                                                          dynamic_cast<gui::IGUITTFont&>(*font).getMaxCharHeight(L"H")))
            << c.vertical;
    }

    // Background and border, text in the override colour.
    element->setBackgroundColor(video::SColor(0xFF102030));
    element->setOverrideColor(video::SColor(0xFF00FF00));
    element->setTextAlignment(0, 0);
    rig.driver->quads.clear();
    element->draw();
    // The background fill and two glyphs make three; border quads may add to that. The fill has to
    // come first or it would cover the text.
    ASSERT_GE(rig.driver->quads.size(), 3u);
    EXPECT_TRUE(rig.driver->quads[0].isFill());
    EXPECT_EQ(rig.driver->quads[0].colors[0], video::SColor(0xFF102030));
    EXPECT_EQ(rig.driver->quads.back().colors[0], video::SColor(0xFF00FF00));

    element->setVisible(false);
    rig.driver->quads.clear();
    element->draw();
    EXPECT_TRUE(rig.driver->quads.empty());
}

TEST_F(GUIStaticTextTest, AttributesRoundTrip)
{
    auto element = text(L"one two", 200, true);
    element->setDrawBorder(true);
    element->setBackgroundColor(video::SColor(0xFF000000));
    element->setOverrideColor(video::SColor(0xFF123456));
    element->setTextAlignment(2, 1);
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    element->serializeAttributes(out.get(), nullptr);
    EXPECT_TRUE(out->getBool("Border"));
    EXPECT_TRUE(out->getBool("OverrideColorEnabled"));
    EXPECT_TRUE(out->getBool("WordWrap"));
    EXPECT_TRUE(out->getBool("Background"));
    EXPECT_EQ(out->getColor("OverrideColor"), video::SColor(0xFF123456));
    EXPECT_STREQ(out->getEnum("HTextAlign"), "center");
    EXPECT_STREQ(out->getEnum("VTextAlign"), "lowerRight");

    // The copy starts without word wrap, border or background, so flags that match afterwards must
    // have come from the attributes.
    auto copy = text(L"", 200, false);
    copy->deserializeAttributes(out.get(), nullptr);
    io::IAttributesPtr again = new io::CAttributes(nullptr);
    copy->serializeAttributes(again.get(), nullptr);
    for (const char* name : {"Border", "OverrideColorEnabled", "WordWrap", "Background"})
        EXPECT_EQ(again->getBool(name), out->getBool(name)) << name;
    EXPECT_EQ(again->getColor("OverrideColor"), out->getColor("OverrideColor"));
    EXPECT_STREQ(again->getEnum("HTextAlign"), "center");
    EXPECT_EQ(copy->getBrokenText().size(), 1u);

    // Missing attributes: false, colour 0 and alignments that draw from the left.
    io::IAttributesPtr sparse = new io::CAttributes(nullptr);
    copy->deserializeAttributes(sparse.get(), nullptr);
    EXPECT_FALSE(copy->isWordWrapEnabled());
    EXPECT_FALSE(copy->isOverrideColorEnabled());
    EXPECT_EQ(copy->getOverrideColor(), video::SColor(0));
    // The element's own flags read as false too.
    copy->setVisible(true);
    // A single quad for "H" also shows that the background and border were switched off by the
    // sparse set.
    copy->setText(L"H");
    rig.driver->quads.clear();
    copy->draw();
    ASSERT_EQ(rig.driver->quads.size(), 1u);
    // The left edge is asked of the element, so the check holds whatever rectangle the reading
    // left behind.
    EXPECT_NEAR(rig.driver->quads[0].destination.UpperLeftCorner.X, copy->getAbsolutePosition().UpperLeftCorner.X, 2);
}

} // namespace
} // namespace test
} // namespace zanith
