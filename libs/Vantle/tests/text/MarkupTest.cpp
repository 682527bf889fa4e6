// Markup in text fields: the format stack of the tags, tag attributes,
// font colours and sizes, class styling through a style sheet, inline
// images, and the style properties that change a run format. Fields lay
// out in DejaVu Sans, with its bold and oblique faces for derived fonts.
#include "support/RecordingDraws.h"
#include "text/FieldLines.h"
#include "text/TextFixture.h"

#include "vantle/script/ASStyleSheet.h"
#include "vantle/script/PropertyTable.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace markup_test {

using vantle::EditTextCharacter;
using vantle::PropertyTable;
using vantle::SmartPtr;
using vantle::String;
using vantle::TextFormatRun;
using vantle_test::lineTexts;

// The field's own colour, apart from black and the colours of the tags.
constexpr const char* kBase = "#0a141e";

std::string describe(const vantle::Font* font, float size, const vantle::RGBA& color, bool underline)
{
    char text[64];
    std::snprintf(text, sizeof text, " %g #%02x%02x%02x", double(size), color.r, color.g, color.b);
    std::string out = font ? font->getName().c_str() : "-";
    if (font && font->m_bold)
        out += " bold";
    if (font && font->m_italic)
        out += " italic";
    out += text;
    if (underline)
        out += " u";
    return out;
}

// The drawn text of a field as pieces of one style each, "text: style",
// the style as font name, bold, italic, size, colour and underline; a line
// break shows as '|'.
std::vector<std::string> pieces(const EditTextCharacter& field)
{
    std::vector<std::string> out;
    std::string style;
    for (const vantle::TextRecord& run : field.m_textRecords) {
        const std::string runStyle = describe(run.m_font.get(), run.m_textHeight, run.m_color, run.m_underline);
        for (const vantle::TextGlyph& glyph : run.m_glyphs) {
            const char code = glyph.m_code == 10 ? '|' : char(glyph.m_code);
            if (out.empty() || runStyle != style) {
                out.push_back(std::string(1, code));
                style = runStyle;
                out.back() += ": " + style;
            } else {
                out.back().insert(out.back().find(':'), 1, code);
            }
        }
    }
    return out;
}

std::string base(const char* text)
{
    return std::string(text) + ": Sans 20 " + kBase;
}

class MarkupTest : public vantle_test::TextFixture<vantle_test::DrawRecordingHandler>
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        host.files["fonts/DejaVuSans-Bold.ttf"] = vantle_test::readFontFile(vantle_test::kDejaVuSansBold);
        host.files["fonts/DejaVuSans-Oblique.ttf"] = vantle_test::readFontFile(vantle_test::kDejaVuSansOblique);
        host.fonts["SansB"] = {"fonts/DejaVuSans-Bold.ttf"};
        host.fonts["SansI"] = {"fonts/DejaVuSans-Oblique.ttf"};
        host.fonts["Mono"] = {"fonts/DejaVuSans.ttf"};
    }

    // A multi-line run-time field of 400 (or width) x 200 pixels in Sans at
    // 20 pixels, in the base colour.
    SmartPtr<EditTextCharacter> field(int width = 400)
    {
        SmartPtr<vantle::EditTextCharacterDef> definition(new vantle::EditTextCharacterDef(player.get(), width, 200));
        definition->getFont()->setName(String("Sans"));
        definition->m_textHeight = 20.0f;
        definition->m_multiline = 1;
        definition->m_color = vantle::RGBA{10, 20, 30, 255};
        SmartPtr<vantle::Character> made(definition->createCharacterInstance(nullptr, 1));
        return SmartPtr<EditTextCharacter>(static_cast<EditTextCharacter*>(made.get()));
    }
    std::vector<std::string> show(const std::string& markup, int width = 400)
    {
        SmartPtr<EditTextCharacter> text = field(width);
        text->setText(String(markup.c_str()), true);
        return pieces(*text);
    }
    // A format in the field's font at 20 pixels.
    TextFormatRun format()
    {
        TextFormatRun run;
        run.m_font = new vantle::Font(player.get());
        run.m_font->setName(String("Sans"));
        run.m_size = 20;
        run.m_color = vantle::RGBA{0, 0, 0, 255};
        return run;
    }
};

TEST_F(MarkupTest, PiecesTakeTheFormatOnTopOfTheStackAndClosingTagsPopOne)
{
    struct Case
    {
        const char* markup;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"plain", {base("plain")}},
        // A '<' without a later '>' ends the markup; what came before stays.
        {"x<y", {base("x")}},
        {"<font size='+2'>x</font>y", {"x: Sans 22 #0a141e", base("y")}},
        {"<b>x</b><i>y</i><u>z</u>", {"x: Sans bold 20 #0a141e", "y: Sans italic 20 #0a141e", "z: Sans 20 #0a141e u"}},
        {"<b><i>x</i></b>", {"x: Sans bold italic 20 #0a141e"}},
        {"<span>x</span><font face='Mono'>y</font>", {base("x"), "y: Mono 20 #0a141e"}},
        // An unknown tag pushes nothing, so its closing tag pops the green.
        {"<font color='#00FF00'><a href='z'>x</a>y</font>z", {"x: Sans 20 #00ff00", base("yz")}},
        // Upper-case names are not recognised; their closing tags still pop.
        {"<font color='#FF0000'><B>x</B>y</font>z", {"x: Sans 20 #ff0000", base("yz")}},
        // The base format is never popped.
        {"</font></b>x", {base("x")}},
        {"<u><b>x</br>y", {"x: Sans bold 20 #0a141e u", "y: Sans 20 #0a141e u"}},
        // An attribute called name renames the tag.
        {"<font name='b'>x</font>", {"x: Sans bold 20 #0a141e"}},
        // Line breaks take the format on top of the stack.
        {"<u>a<br>b<br/>c</u>", {"a|b|c: Sans 20 #0a141e u"}},
        {"<>x", {base("x")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.markup), c.pieces) << c.markup;

    // Derived fonts are drawn from the faces the host gives for their style.
    EXPECT_NE(std::find(host.fontRequests.begin(), host.fontRequests.end(), "SansB"), host.fontRequests.end());
    EXPECT_NE(std::find(host.fontRequests.begin(), host.fontRequests.end(), "SansI"), host.fontRequests.end());
    SmartPtr<EditTextCharacter> text = field();
    text->setText(String("m<b>m</b>"), true);
    ASSERT_EQ(text->m_textRecords.size(), 2);
    EXPECT_GT(text->m_textRecords[1].m_glyphs[0].m_advance, text->m_textRecords[0].m_glyphs[0].m_advance);
}

TEST_F(MarkupTest, ParagraphsBreaksAndTextAsWritten)
{
    SmartPtr<EditTextCharacter> text = field();
    struct Case
    {
        const char* markup;
        std::vector<std::string> lines;
        const char* plain;
    };
    const Case cases[] = {
        // No break before the first paragraph.
        {"<p>a</p><p>b</p>", {"a|", "b"}, "a\nb"},
        {"a<br>b<br/>c", {"a|", "b|", "c"}, "a\nb\nc"},
        // Text between tags is not normalised.
        {"a\nb  c", {"a|", "b  c"}, "a\nb  c"},
        // Entities are decoded for display; m_text keeps them as written.
        {"a &amp; b", {"a & b"}, "a &amp; b"},
    };
    for (const Case& c : cases) {
        text->setText(String(c.markup), true);
        EXPECT_EQ(lineTexts(*text), c.lines) << c.markup;
        EXPECT_STREQ(text->m_text.c_str(), c.plain) << c.markup;
    }
    // Plain text is never read as markup: its tags and entities are
    // characters, and a '<' without a later '>' drops nothing.
    const struct
    {
        const char* text;
        const char* shown;
    } plainCases[] = {
        {"a<b>c", "a<b>c"},
        {"x<y", "x<y"},
        {"a &amp; b", "a &amp; b"},
    };
    for (const auto& c : plainCases) {
        text->setText(String(c.text), false);
        EXPECT_EQ(pieces(*text), std::vector<std::string>{base(c.shown)}) << c.text;
        EXPECT_STREQ(text->m_text.c_str(), c.text);
    }
    // The same bytes set as markup again are read as markup.
    text->setText(String("a<b>c"), true);
    EXPECT_EQ(pieces(*text), (std::vector<std::string>{base("a"), "c: Sans bold 20 #0a141e"}));
}

TEST_F(MarkupTest, FontColoursAndSizesFromItsAttributes)
{
    struct Case
    {
        const char* attribute;
        const char* style;
    };
    const Case cases[] = {
        {"color='#FF0000'", "Sans 20 #ff0000"},
        {"color='16711680'", "Sans 20 #ff0000"},
        {"color=' +255'", "Sans 20 #0000ff"},
        // Three digits are not expanded; a name reads as the number 0.
        {"color='#F00'", "Sans 20 #000f00"},
        {"color='red'", "Sans 20 #000000"},
        {"color='#'", "Sans 20 #000000"},
        {"color='#zz00FF'", "Sans 20 #0000ff"},
        // Places from 8 on count nothing.
        {"color='#FF12345678'", "Sans 20 #345678"},
        {"color=''", "Sans 20 #0a141e"},
        {"size='+2'", "Sans 22 #0a141e"},
        {"size='150%'", "Sans 30 #0a141e"},
        {"size='-3'", "Sans 17 #0a141e"},
        {"size='12'", "Sans 12 #0a141e"},
        {"size='0'", "Sans 20 #0a141e"},
        {"size='big'", "Sans 20 #0a141e"},
        // Spaces around '=' give the value an empty name.
        {"size = '3'", "Sans 20 #0a141e"},
        // Sizes past the largest glyph size are held there.
        {"size='5000'", "Sans 1024 #0a141e"},
        {"size='+99999999999'", "Sans 1024 #0a141e"},
        {"size='99999999999999%'", "Sans 1024 #0a141e"},
    };
    for (const Case& c : cases) {
        const std::string markup = std::string("<font ") + c.attribute + ">x</font>y";
        const std::vector<std::string> expected = base("y") == std::string("y: ") + c.style
            ? std::vector<std::string>{base("xy")}
            : std::vector<std::string>{std::string("x: ") + c.style, base("y")};
        // Wide enough for a glyph at the largest size: a word wider than the
        // field would be shrunk to fit.
        EXPECT_EQ(show(markup, 1400), expected) << markup;
    }
    // Sizes below a pixel lay nothing out; what follows is laid out.
    for (const char* size : {"-20", "-99999999999", "-50%", "0%"}) {
        const std::string markup = std::string("<font size='") + size + "'>x</font>y";
        EXPECT_EQ(show(markup), std::vector<std::string>{base("y")}) << markup;
    }
    // Relative sizes are taken from the enclosing format.
    EXPECT_EQ(show("<font size='30'><font size='-5'>x</font></font>"), std::vector<std::string>{"x: Sans 25 #0a141e"});
}

TEST_F(MarkupTest, TagTextsGiveTheirNameAndQuotedAttributes)
{
    struct Case
    {
        const char* tag;
        std::map<std::string, std::string> attributes;
    };
    const Case cases[] = {
        {"font color='#FF0000' size=\"12\"", {{"name", "font"}, {"color", "#FF0000"}, {"size", "12"}}},
        {"br/", {{"name", "br"}}},
        {"img src='a.png'/", {{"name", "img"}, {"src", "a.png"}}},
        {"p", {{"name", "p"}}},
        {"", {{"name", ""}}},
        {"/font", {}},
        {"font size = '3'", {{"name", "font"}, {"", "3"}}},
        // The first quote of either kind opens the value; the same closes it.
        {"a title=\"it's\" alt='say \"x\"'", {{"name", "a"}, {"title", "it's"}, {"alt", "say \"x\""}}},
        // Unquoted and unclosed values end the scan.
        {"font size=12 color='#FF0000'", {{"name", "font"}, {"size", "#FF0000"}}},
        {"font color='#FF0000", {{"name", "font"}}},
        // A later attribute of the same name replaces the earlier; names are
        // compared without regard to case.
        {"font COLOR='1' color='2' name='b'", {{"name", "b"}, {"COLOR", "2"}}},
        // Without a space before the '=' the name starts after the last
        // space, or with the tag text.
        {"font x='1'y='2'", {{"name", "font"}, {"x", "1"}, {"x='1'y", "2"}}},
        {"font='v'", {{"name", "font='v'"}, {"font", "v"}}},
    };
    for (const Case& c : cases) {
        PropertyTable table;
        EditTextCharacter::parseTagAttributes(String(c.tag), table);
        std::map<std::string, std::string> found;
        for (auto it = table.begin(); it != table.end(); ++it)
            found[it.key().c_str()] = it.value().c_str();
        EXPECT_EQ(found, c.attributes) << c.tag;
    }

    // A tag of any length is read whole and not cut into the next tag.
    const std::string wide(3000, ' ');
    EXPECT_EQ(show("<font" + wide + "color='#FF0000'>x</font>y"),
        (std::vector<std::string>{"x: Sans 20 #ff0000", base("y")}));
    // Quotes do not hide a '>': the tag ends at the first one.
    EXPECT_EQ(show("<font title='" + wide + "<b>'>x</font>y"), std::vector<std::string>{base("'>xy")});
}

TEST_F(MarkupTest, ClassesStyleEveryTagFromTheSheetBeforeItsOwnAttributes)
{
    SmartPtr<vantle::ASStyleSheet> sheet(new vantle::ASStyleSheet(player.get()));
    vantle::ASStyleSheet::parse(sheet.get(), ".title { color: #FF0000; font-size: 30px } .big { font-size: 40; }");
    SmartPtr<EditTextCharacter> text = field();
    struct Case
    {
        const char* markup;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"<span class='title'>x</span>y", {"x: Sans 30 #ff0000", base("y")}},
        {"<span class='TITLE'>x</span>", {"x: Sans 30 #ff0000"}},
        {"<span class='.title'>x</span>", {base("x")}},
        {"<span class='none'>x</span>", {base("x")}},
        {"<b class='title'>x</b>", {"x: Sans bold 30 #ff0000"}},
        // The tag's own attributes come after the class; relative sizes
        // stay relative to the enclosing format.
        {"<font class='title' color='#00FF00'>x</font>", {"x: Sans 30 #00ff00"}},
        {"<font class='title' size='+2'>x</font>", {"x: Sans 22 #ff0000"}},
        // A break takes the enclosing format, not its own class.
        {"a<br class='big'>b", {base("a|b")}},
        {"<p class='big'>a</p><p>b</p>", {"a: Sans 40 #0a141e", base("|b")}},
    };
    text->m_styleSheet = sheet.get();
    for (const Case& c : cases) {
        text->setText(String(c.markup), true);
        EXPECT_EQ(pieces(*text), c.pieces) << c.markup;
    }
    // Without a sheet, or with an object that is not one, classes do
    // nothing.
    for (vantle::ASObject* notASheet : {static_cast<vantle::ASObject*>(nullptr), new vantle::ASObject(player.get())}) {
        text->m_styleSheet = notASheet;
        text->setText(String("<span class='title'>z</span>"), true);
        EXPECT_EQ(pieces(*text), std::vector<std::string>{base("z")});
    }
}

TEST_F(MarkupTest, ImagesTakeTheirSizeAlignmentAndStyleAndPushNothing)
{
    host.images["icon.png"] = vantle_test::HostTexture{32, 16};
    SmartPtr<EditTextCharacter> text = field();
    text->setText(String("<img src='icon.png' width='10' height='12' style='padding-left: 3; padding-top:2; "
                         "vertical-align: top;'>a"),
        true);
    ASSERT_EQ(text->m_textRecords.size(), 2);
    const vantle::TextRecord& image = text->m_textRecords[0];
    ASSERT_EQ(image.m_glyphs.size(), 1);
    EXPECT_EQ(image.m_glyphs[0].m_kind, vantle::TextGlyph::INLINE_IMAGE);
    EXPECT_EQ(image.m_glyphs[0].m_advance, 10.0f + 3.0f);
    EXPECT_EQ(image.m_glyphs[0].m_bounds[0], 3.0f);
    EXPECT_EQ(image.m_verticalAlign, 1);
    EXPECT_EQ(image.m_lineHeight, 12.0f + 2.0f);
    EXPECT_EQ(pieces(*text).back(), base("a"));
    EXPECT_STREQ(text->m_text.c_str(), " a");
    EXPECT_EQ(text->m_floatRegions.size(), 0);

    struct Case
    {
        const char* align;
        int side;
    };
    for (const Case& c : {Case{"left", 1}, Case{"right", 2}, Case{"LEFT", 0}, Case{"center", 0}}) {
        text->setText(String((std::string("<img src='icon.png' align='") + c.align + "'>a").c_str()), true);
        if (c.side == 0) {
            EXPECT_EQ(text->m_floatRegions.size(), 0) << c.align;
            continue;
        }
        ASSERT_EQ(text->m_floatRegions.size(), 1) << c.align;
        EXPECT_EQ(text->m_floatRegions[0].kind, c.side) << c.align;
    }
    // A name that leaves the player's folder, or one found nowhere, adds
    // nothing; without a width or height the image's own are used.
    text->setText(String("<img src='../icon.png'><img src='gone.png'>a"), true);
    EXPECT_EQ(pieces(*text), std::vector<std::string>{base("a")});
    text->setText(String("<img src='icon.png' width='x'>"), true);
    ASSERT_EQ(text->m_textRecords.size(), 1);
    EXPECT_EQ(text->m_textRecords[0].m_glyphs[0].m_advance, 32.0f);
}

TEST_F(MarkupTest, StylePropertiesChangeTheRunFormat)
{
    struct Case
    {
        const char* css;
        const char* style;
    };
    const Case cases[] = {
        {"color: #FF8000", "Sans 20 #ff8000"},
        {"COLOR: #ff8000", "Sans 20 #ff8000"},
        // The first character is skipped whatever it is.
        {"color: red", "Sans 20 #0000ed"},
        {"color: #", "Sans 20 #000000"},
        {"color: #FFFFFFFF12", "Sans 20 #ffff12"},
        {"font-size: 14pt", "Sans 14 #000000"},
        {"FONT-SIZE: 14", "Sans 14 #000000"},
        {"font-size: big", "Sans 0 #000000"},
        {"font-size: -4", "Sans 0 #000000"},
        {"font-size: 99999", "Sans 1024 #000000"},
        {"font-weight: bold", "Sans bold 20 #000000"},
        {"font-style: italic", "Sans italic 20 #000000"},
        {"font-style: Italic", "Sans 20 #000000"},
        {"font-family: Mono", "Mono 20 #000000"},
        {"text-decoration: underline", "Sans 20 #000000 u"},
        {"margin: 4; unknown: x", "Sans 20 #000000"},
    };
    for (const Case& c : cases) {
        TextFormatRun run = format();
        PropertyTable properties;
        vantle::parseStyleAttribute(properties, String(c.css));
        EditTextCharacter::applyTextStyle(player.get(), run, &properties);
        EXPECT_EQ(describe(run.m_font.get(), float(run.m_size), run.m_color, run.m_underline), c.style) << c.css;
    }

    // Fonts change into new fonts: normal weight and a text decoration other
    // than "underline" turn the flags off; the old font stays as it was.
    TextFormatRun run = format();
    run.m_font->m_bold = 1;
    run.m_font->m_ascent = 7.0f;
    run.m_underline = 1;
    SmartPtr<vantle::Font> old = run.m_font;
    PropertyTable properties;
    vantle::parseStyleAttribute(properties, String("font-weight: normal; text-decoration: Underline"));
    EditTextCharacter::applyTextStyle(player.get(), run, &properties);
    EXPECT_NE(run.m_font.get(), old.get());
    EXPECT_EQ(run.m_font->m_bold, 0);
    EXPECT_EQ(run.m_font->m_ascent, 7.0f);
    EXPECT_EQ(old->m_bold, 1);
    EXPECT_EQ(run.m_underline, 0);

    // A family and a weight give one font with both, in either order.
    for (const auto& order : {std::vector<const char*>{"font-family: Mono", "font-weight: bold"},
             std::vector<const char*>{"font-weight: bold", "font-family: Mono"}}) {
        TextFormatRun both = format();
        for (const char* css : order) {
            PropertyTable one;
            vantle::parseStyleAttribute(one, String(css));
            EditTextCharacter::applyTextStyle(player.get(), both, &one);
        }
        EXPECT_EQ(describe(both.m_font.get(), 20.0f, both.m_color, false), "Mono bold 20 #000000") << order[0];
    }

    // Alignments, paddings and floats; words they do not know leave them.
    TextFormatRun placed = format();
    placed.m_verticalAlign = 2;
    placed.m_float = 1;
    struct Placement
    {
        const char* css;
        int verticalAlign;
        int side;
    };
    const Placement placements[] = {
        {"vertical-align: baseline; float: center", 2, 1},
        {"vertical-align: middle; float: right", 3, 2},
        {"vertical-align: top; float: left", 1, 1},
        {"vertical-align: bottom", 2, 1},
    };
    for (const Placement& p : placements) {
        PropertyTable table;
        vantle::parseStyleAttribute(table, String(p.css));
        EditTextCharacter::applyTextStyle(player.get(), placed, &table);
        EXPECT_EQ(placed.m_verticalAlign, p.verticalAlign) << p.css;
        EXPECT_EQ(placed.m_float, p.side) << p.css;
    }
    PropertyTable paddings;
    vantle::parseStyleAttribute(paddings,
        String("padding-left: 4px; padding-right: 5; padding-top: -6; padding-bottom: 7.9"));
    EditTextCharacter::applyTextStyle(player.get(), placed, &paddings);
    EXPECT_EQ(placed.m_paddingLeft, 4.0f);
    EXPECT_EQ(placed.m_paddingRight, 5.0f);
    EXPECT_EQ(placed.m_paddingTop, -6.0f);
    EXPECT_EQ(placed.m_paddingBottom, 7.0f);

    // No table changes nothing.
    TextFormatRun untouched = format();
    vantle::Font* font = untouched.m_font.get();
    EditTextCharacter::applyTextStyle(player.get(), untouched, nullptr);
    EXPECT_EQ(untouched.m_font.get(), font);
}

} // namespace markup_test
