// Text fields: DefineEditText bodies and run-time definitions, the field's
// members, hit test, focus and input restriction, the line layout of
// DejaVu Sans glyphs, and content set, read back through bound variables
// and laid out again.
#include "support/FontTextTags.h"
#include "support/RecordingDraws.h"
#include "text/FieldLines.h"
#include "text/TextFixture.h"

#include "vantle/display/Character.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/TextureCache.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/Font.h"
#include "vantle/text/FreeTypeGlyphProvider.h"
#include "vantle/text/face_entity.h"
#include "vantle/text/glyphCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vantle::EditTextCharacter;
using vantle::EditTextCharacterDef;
using vantle::SmartPtr;
using vantle::String;
using vantle::TextRecord;
using vantle_test::Bytes;
using vantle_test::EditTextTag;
using vantle_test::lineTexts;

// Every test starts with a movie that already holds font 1, and with a plain parent character.
// define() sends a tag body through the movie's loader and looks the result up again. field()
// builds a live instance on top of that, so a field under test has gone through the same loading
// path as one from a movie.
struct EditTextTest : vantle_test::TextFixture<vantle_test::RecordingRenderHandler>
{
    // Bound variable names are resolved from this character, so the tests put their variables on
    // it before they create a field.
    SmartPtr<vantle::Character> parent;

    void SetUp() override
    {
        // The base set-up has to run first, because the lines below already use the host, the
        // player and the movie.
        TextFixture::SetUp();
        // Run-time fields use the device font's default face.
        host.fonts["Times New Roman"] = {"fonts/DejaVuSans.ttf"};
        vantle_test::FontTag font;
        font.id = 1;
        font.name = "Sans";
        load(48, vantle_test::defineFont2Body(font));
        parent = new vantle::Character(player.get());
    }
    void TearDown() override
    {
        // The rescale is static state shared by all fields. A test that leaves early on a failed
        // assertion would otherwise pass its wrapper markup on to the next test.
        EditTextCharacter::setFontRescale(0, 0.0f);
        // The parent was made with the player, so it is let go before the base tears down.
        parent = nullptr;
        TextFixture::TearDown();
    }

    // Returns the definition stored under the tag's id, or null if there is none. The cast is
    // unchecked, so the id must belong to an edit text. Tests load the same id again and again and
    // rely on the lookup giving the newest body.
    EditTextCharacterDef* define(const EditTextTag& tag)
    {
        load(37, vantle_test::defineEditTextBody(tag));
        return static_cast<EditTextCharacterDef*>(movie->getCharacterDef(tag.id));
    }
    // A field of the movie's font 1 at 16 px in a box of width x 100 pixels.
    SmartPtr<EditTextCharacter> field(int width, EditTextTag tag = EditTextTag())
    {
        // The caller's font, height and bounds are overwritten while its other settings stay.
        // Sizes in a tag are twips, 20 to a pixel: 320 is 16 px, 2000 is 100 px, and a width of 60
        // becomes 1200.
        tag.fontId = 1;
        tag.height = 320;
        tag.bounds = {0, width * 20, 0, 2000};
        EditTextCharacterDef* definition = define(tag);
        if (!definition)
            return nullptr;
        // The first pointer owns the new instance while the second one, of the field's own type,
        // takes its reference. Going through a raw pointer works because the count lives in the
        // object itself.
        SmartPtr<vantle::Character> made(definition->createCharacterInstance(parent.get(), 7));
        return SmartPtr<EditTextCharacter>(static_cast<EditTextCharacter*>(made.get()));
    }
    std::vector<std::string> errors() const { return host.errors(); }
};

// Empties the runs and lines of the field (its floats stay) and puts the pen
// at the left edge of the top line, so that a test can feed the layout
// itself.
void startLayout(EditTextCharacter& field, float top = 0.0f)
{
    // Runs and line table are emptied together. A line's firstGlyph counts glyphs from the first
    // run, so clearing only one of them would leave the entries pointing at the wrong glyphs.
    field.m_textRecords.clear();
    field.m_lineRecords.clear();
    field.m_wordRecords.clear();
    field.m_lines.clear();
    field.m_penX = 0.0f;
    field.m_penY = top;
}

// The runs that start each line (x, y of the first run of a line).
std::vector<const TextRecord*> lineStarts(EditTextCharacter& field)
{
    // Walks runs and line table side by side, where glyph is the text index of the run's first
    // glyph. For "ab\ncd" the runs hold 3 and 2 glyphs and the lines start at 0 and 3, so both
    // runs are returned. The pointers lead into the field's own records and last only until its
    // next layout.
    std::vector<const TextRecord*> starts;
    int glyph = 0;
    std::size_t line = 0;
    for (const TextRecord& run : field.m_textRecords) {
        // Passes lines that began inside an earlier run. Such a line has no run of its own at its
        // start and adds nothing, which is why callers compare the number of starts with the
        // number of lines.
        while (line < std::size_t(field.m_lines.size()) && field.m_lines[int(line)].firstGlyph < glyph)
            ++line;
        // An empty run does not use up the line. The next run has the same glyph index and is
        // taken instead.
        if (line < std::size_t(field.m_lines.size()) && field.m_lines[int(line)].firstGlyph == glyph
            && run.m_glyphs.size() != 0) {
            starts.push_back(&run);
            ++line;
        }
        glyph += run.m_glyphs.size();
    }
    return starts;
}

// The pen's way across the run, trailing space included. Callers take that space off where the
// layout does not count it against the line.
float advanceSum(const TextRecord& run)
{
    float sum = 0.0f;
    for (const vantle::TextGlyph& glyph : run.m_glyphs)
        sum += glyph.m_advance;
    return sum;
}

// A member that is not answered fails the test with its number but does not stop it; the caller
// then goes on with a default value.
vantle::ASValue member(vantle::ASObject& object, int number)
{
    vantle::ASValue value;
    EXPECT_TRUE(object.getStandardMember(number, &value)) << number;
    return value;
}

} // namespace

// ------------------------------------------------------------- definitions

TEST_F(EditTextTest, DefinitionBodyReadsEveryFieldInOrder)
{
    EditTextTag tag;
    tag.id = 4;
    // The bounds are uneven and partly negative, so that a swapped edge or a lost sign shows: 20,
    // 4020, -40 and 1960 twips are 1, 201, -2 and 98 pixels.
    tag.bounds = {20, 4020, -40, 1960};
    tag.hasText = true;
    tag.text = "hello";
    tag.wordWrap = tag.password = tag.autoSize = tag.border = tag.html = true;
    tag.fontId = 1;
    tag.height = 250;
    tag.fontClass = "Some.Font";
    tag.hasColor = true;
    tag.r = 10;
    tag.g = 20;
    tag.b = 30;
    tag.a = 40;
    tag.maxLength = 12;
    tag.hasLayout = true;
    tag.alignment = 2;
    tag.leftMargin = 40;
    tag.rightMargin = 60;
    tag.indent = -100;
    tag.leading = -20;
    tag.variableName = "holder.score";
    EditTextCharacterDef* def = define(tag);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->m_rect.xMin, 1.0f);
    EXPECT_EQ(def->m_rect.xMax, 201.0f);
    EXPECT_EQ(def->m_rect.yMin, -2.0f);
    EXPECT_EQ(def->m_rect.yMax, 98.0f);
    // Five flags were set, so the sum is 5 only if each of them reads as 1; the sum of the other
    // four below must stay 0.
    EXPECT_EQ(def->m_wordWrap + def->m_password + def->m_autoSize + def->m_border + def->m_html, 5);
    EXPECT_EQ(def->m_multiline + def->m_readOnly + def->m_noSelect + def->m_useOutlines, 0);
    EXPECT_EQ(def->m_fontId, 1);
    // The expected value repeats the conversion, twips times 0.05f, because the comparison is
    // exact and the product may be rounded.
    EXPECT_EQ(def->m_textHeight, 250 * 0.05f);
    EXPECT_EQ(def->m_color.r, 10);
    EXPECT_EQ(def->m_color.g, 20);
    EXPECT_EQ(def->m_color.b, 30);
    EXPECT_EQ(def->m_color.a, 40);
    EXPECT_EQ(def->m_maxLength, 12);
    EXPECT_EQ(def->m_alignment, 2);
    EXPECT_EQ(def->m_leftMargin, 40 * 0.05f);
    EXPECT_EQ(def->m_rightMargin, 60 * 0.05f);
    EXPECT_EQ(def->m_indent, -100 * 0.05f);
    EXPECT_EQ(def->m_leading, -20 * 0.05f);
    EXPECT_STREQ(def->m_variableName.c_str(), "holder.score");
    EXPECT_STREQ(def->m_initialText.c_str(), "hello");
    EXPECT_TRUE(errors().empty());

    // Each flag alone lands in its own field; was-static is read and dropped.
    struct FlagCase
    {
        const char* what;
        void (*set)(EditTextTag&);
        // The definition's member that the flag must land in, or null for a flag that the
        // definition does not keep.
        std::uint8_t EditTextCharacterDef::*field;
    };
    const FlagCase flags[] = {
        {"wordWrap", [](EditTextTag& t) { t.wordWrap = true; }, &EditTextCharacterDef::m_wordWrap},
        {"multiline", [](EditTextTag& t) { t.multiline = true; }, &EditTextCharacterDef::m_multiline},
        {"password", [](EditTextTag& t) { t.password = true; }, &EditTextCharacterDef::m_password},
        {"readOnly", [](EditTextTag& t) { t.readOnly = true; }, &EditTextCharacterDef::m_readOnly},
        {"autoSize", [](EditTextTag& t) { t.autoSize = true; }, &EditTextCharacterDef::m_autoSize},
        {"noSelect", [](EditTextTag& t) { t.noSelect = true; }, &EditTextCharacterDef::m_noSelect},
        {"border", [](EditTextTag& t) { t.border = true; }, &EditTextCharacterDef::m_border},
        {"wasStatic", [](EditTextTag& t) { t.wasStatic = true; }, nullptr},
        {"html", [](EditTextTag& t) { t.html = true; }, &EditTextCharacterDef::m_html},
        {"useOutlines", [](EditTextTag& t) { t.useOutlines = true; }, &EditTextCharacterDef::m_useOutlines},
    };
    // The nine flags the definition keeps. Each case is checked against all of them, so a flag
    // landing in its neighbour's field fails twice: one is missing and one is set.
    const std::uint8_t EditTextCharacterDef::*all[] = {&EditTextCharacterDef::m_wordWrap,
        &EditTextCharacterDef::m_multiline, &EditTextCharacterDef::m_password, &EditTextCharacterDef::m_readOnly,
        &EditTextCharacterDef::m_autoSize, &EditTextCharacterDef::m_noSelect, &EditTextCharacterDef::m_border,
        &EditTextCharacterDef::m_html, &EditTextCharacterDef::m_useOutlines};
    for (const FlagCase& c : flags) {
        EditTextTag one;
        // The id is the same for every case, so each pass reads the definition that was loaded
        // last.
        one.id = 9;
        one.variableName = "v";
        c.set(one);
        EditTextCharacterDef* read = define(one);
        ASSERT_NE(read, nullptr) << c.what;
        // The expected value is 1 only for the case's own member. The null of was-static equals
        // none of the nine, so there all of them must be 0.
        for (const auto field : all)
            EXPECT_EQ(read->*field, field == c.field ? 1 : 0) << c.what;
        // The name comes after the flags in the body. A flag taken for one that announces an
        // optional field would eat some of its bytes, so an intact "v" shows that the reader kept
        // its place.
        EXPECT_STREQ(read->m_variableName.c_str(), "v") << c.what;
        // Without has-font the defaults stay.
        EXPECT_EQ(read->m_fontId, -1) << c.what;
        EXPECT_EQ(read->m_textHeight, 12.0f) << c.what;
        EXPECT_EQ(read->m_color.r + read->m_color.g + read->m_color.b, 0) << c.what;
        EXPECT_EQ(read->m_color.a, 255) << c.what;
    }
}

TEST_F(EditTextTest, InitialTextKeepsTheInnermostElementClosedFirst)
{
    // Long enough to show that the kept text is not cut to some small size.
    const std::string longWord(3000, 'x');
    struct Case
    {
        std::string text;
        std::string kept;
    };
    // The cases fit one rule: the kept text runs from the last '>' before the first "</" up to
    // that "</". In "a > b </c" this is " b ". Without a "</", or with no '>' in front of it, the
    // whole text stays, as in "</p>abc".
    const Case cases[] = {
        {"<p><font face='a'>abc</font></p>", "abc"},
        {"<p></p>", ""},
        {"plain text", "plain text"},
        {"</p>abc", "</p>abc"},
        {"a > b </c", " b "},
        {"<b>" + longWord + "</b>", longWord},
    };
    for (const Case& c : cases) {
        EditTextTag tag;
        tag.hasText = true;
        tag.text = c.text;
        EditTextCharacterDef* def = define(tag);
        ASSERT_NE(def, nullptr) << c.text;
        EXPECT_EQ(std::string(def->m_initialText.c_str()), c.kept) << c.text;
    }
}

TEST_F(EditTextTest, CutBodiesKeepWhatWasReadAndStopAtTheTagEnd)
{
    EditTextTag tag;
    tag.hasText = true;
    tag.text = "abc";
    tag.fontId = 1;
    tag.hasColor = true;
    tag.maxLength = 3;
    tag.hasLayout = true;
    tag.variableName = "name";
    const Bytes whole = vantle_test::defineEditTextBody(tag);
    // The shortest body still holds the two bytes of the id, so a definition can be registered and
    // found. The longest lacks just its last byte, so every cut ends too early somewhere.
    for (std::size_t cut = 2; cut < whole.size(); ++cut) {
        // Messages of the previous cut are dropped, so the comparison below sees those of this cut
        // alone.
        host.lines.clear();
        // Each cut gets a new movie. In the old one a lookup of id 1 could still find the
        // definition of the cut before.
        movie = new vantle::MovieDefImpl(player.get());
        load(37, Bytes(whole.begin(), whole.begin() + long(cut)));
        auto* def = static_cast<EditTextCharacterDef*>(movie->getCharacterDef(1));
        ASSERT_NE(def, nullptr) << cut;
        // The strings end at the tag end: nothing beyond it is read.
        EXPECT_LE(def->m_variableName.length(), 4) << cut;
        // The limits are the full lengths of "name" and "abc". A cut may shorten the strings, but
        // a longer one would have taken in bytes from behind the tag. The check below also wants
        // exactly one message per cut, however many fields are missing.
        EXPECT_LE(def->m_initialText.length(), 3) << cut;
        EXPECT_EQ(errors(), std::vector<std::string>{"edit text tag ends inside its body\n"}) << cut;
    }
    // A variable name without its terminator ends at the tag end.
    EditTextTag open;
    open.variableName = "score";
    Bytes unended = vantle_test::defineEditTextBody(open);
    // With no initial text the variable name is the last thing in the body, so the byte removed
    // here is its terminator.
    unended.pop_back();
    movie = new vantle::MovieDefImpl(player.get());
    load(37, unended);
    auto* def = static_cast<EditTextCharacterDef*>(movie->getCharacterDef(1));
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def->m_variableName.c_str(), "score");
}

TEST_F(EditTextTest, TextSettingsAreKeptByTheirField)
{
    EditTextTag tag;
    tag.id = 6;
    EditTextCharacterDef* def = define(tag);
    ASSERT_NE(def, nullptr);
    // Two, three and three bits fill one byte between the id and the two floats. The two-bit value
    // 2 comes back as 1 below, so the definition keeps a flag and not the number, while the
    // three-bit 3 is kept as it is.
    vantle_test::BitWriter body;
    body.writeU16(6);
    body.writeUInt(2, 2);
    body.writeUInt(3, 3);
    body.writeUInt(0, 3);
    body.writeFloat(1.5f);
    body.writeFloat(-2.0f);
    body.writeU8(0);
    load(74, body.bytes());
    EXPECT_EQ(def->m_useFlashType, 1);
    EXPECT_EQ(def->m_gridFit, 3);
    EXPECT_EQ(def->m_thickness, 1.5f);
    EXPECT_EQ(def->m_sharpness, -2.0f);
    // A body cut short leaves them as they were.
    const Bytes cut(body.bytes().begin(), body.bytes().end() - 3);
    load(74, cut);
    EXPECT_EQ(def->m_thickness, 1.5f);
    // This compares the whole list of messages, so it also shows that the complete body above was
    // read without one.
    EXPECT_EQ(errors(), std::vector<std::string>{"text settings tag ends inside its body\n"});
}

TEST_F(EditTextTest, RunTimeDefinitionsAreDynamicBoxesWithAFontOfTheirOwn)
{
    // The size is given in pixels here, not in twips as in a tag: 120 by 30 comes back unchanged
    // as the rectangle.
    SmartPtr<EditTextCharacterDef> def(new EditTextCharacterDef(player.get(), 120, 30));
    EXPECT_EQ(def->m_rect.xMin, 0.0f);
    EXPECT_EQ(def->m_rect.xMax, 120.0f);
    EXPECT_EQ(def->m_rect.yMin, 0.0f);
    EXPECT_EQ(def->m_rect.yMax, 30.0f);
    EXPECT_EQ(def->m_readOnly, 1);
    EXPECT_EQ(def->m_wordWrap + def->m_multiline + def->m_password + def->m_border + def->m_html, 0);
    EXPECT_EQ(def->m_fontId, -1);
    // There is no movie to look a font up in, so the font has to come from the definition itself.
    EXPECT_EQ(def->getOwningMovie(), nullptr);
    ASSERT_NE(def->getFont(), nullptr);
    EXPECT_EQ(def->m_textHeight, 12.0f);
    vantle::Rect bound;
    def->getBound(&bound);
    EXPECT_EQ(bound.xMax, 120.0f);

    SmartPtr<vantle::Character> made(def->createCharacterInstance(parent.get(), 0));
    ASSERT_NE(made, nullptr);
    // The class is checked before the unchecked cast that follows.
    ASSERT_TRUE(made->is(vantle::CLASS_EDIT_TEXT_CHARACTER));
    auto& text = static_cast<EditTextCharacter&>(*made);
    EXPECT_STREQ(member(text, vantle::M_TYPE).toCStr(), "dynamic");
    // The instance shares the font object of its definition and does not make another.
    EXPECT_EQ(text.m_font.get(), def->getFont());
    text.setText(String("abc"), false);
    EXPECT_EQ(lineTexts(text), std::vector<std::string>{"abc"});
    EXPECT_TRUE(errors().empty());
    // The field holds the font beyond its definition.
    def = nullptr;
    text.relayout();
    EXPECT_EQ(lineTexts(text), std::vector<std::string>{"abc"});
}

TEST_F(EditTextTest, AFontThatIsNotThereIsAskedForAtEveryInstance)
{
    EditTextTag tag;
    tag.fontId = 9;
    tag.hasText = true;
    tag.text = "abc";
    EditTextCharacterDef* def = define(tag);
    ASSERT_NE(def, nullptr);
    const std::string message = "error: text style with undefined font; font_id = 9\n";
    // Cleared after the definition was loaded, so only what the instances report is counted.
    host.lines.clear();
    SmartPtr<vantle::Character> first(def->createCharacterInstance(parent.get(), 1));
    SmartPtr<vantle::Character> second(def->createCharacterInstance(parent.get(), 1));
    // One message for each instance: a failed lookup is neither remembered nor reported just once.
    EXPECT_EQ(errors(), (std::vector<std::string>{message, message}));
    auto& text = static_cast<EditTextCharacter&>(*second);
    // The text is kept even though nothing can be laid out, so there are no runs and no lines.
    EXPECT_STREQ(text.m_text.c_str(), "abc");
    EXPECT_EQ(text.m_textRecords.size(), 0);
    EXPECT_EQ(text.m_lines.size(), 0);

    // Once the movie has the font, the next instance finds it.
    vantle_test::FontTag font;
    font.id = 9;
    font.name = "Sans";
    // The font arrives after the definition that names it. This works only as long as the
    // definition looks again and does not hold on to its earlier failure.
    load(48, vantle_test::defineFont2Body(font));
    host.lines.clear();
    SmartPtr<vantle::Character> third(def->createCharacterInstance(parent.get(), 1));
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(lineTexts(static_cast<EditTextCharacter&>(*third)), std::vector<std::string>{"abc"});
}

// ---------------------------------------------------------------- members

TEST_F(EditTextTest, MembersAnswerFromTheFieldAndItsDefinition)
{
    EditTextTag tag;
    tag.border = true;
    tag.multiline = true;
    tag.maxLength = 20;
    tag.hasColor = true;
    tag.r = 1;
    tag.g = 2;
    tag.b = 3;
    SmartPtr<EditTextCharacter> text = field(200, tag);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->is(vantle::CLASS_EDIT_TEXT_CHARACTER));
    EXPECT_TRUE(text->is(vantle::CLASS_CHARACTER));
    EXPECT_TRUE(text->is(vantle::CLASS_EVENT_DISPATCHER));
    EXPECT_TRUE(text->is(0));
    EXPECT_FALSE(text->is(vantle::CLASS_SPRITE_INSTANCE));
    // Before any text is set the line table is empty, so the count is 0 and not 1.
    EXPECT_EQ(member(*text, vantle::M_NUM_LINES).toNumber(), 0.0);

    text->setText(String("Hello"), false);
    EXPECT_STREQ(member(*text, vantle::M_TEXT).toCStr(), "Hello");
    EXPECT_STREQ(member(*text, vantle::M_HTMLTEXT).toCStr(), "Hello");
    EXPECT_EQ(member(*text, vantle::M_TEXTWIDTH).toNumber(),
        double(text->m_textBounds.xMax - text->m_textBounds.xMin));
    EXPECT_GT(member(*text, vantle::M_TEXTWIDTH).toNumber(), 20.0);
    EXPECT_EQ(member(*text, vantle::M_TEXTHEIGHT).toNumber(),
        double(text->m_textBounds.yMax - text->m_textBounds.yMin));
    // The colour is packed as red, green, blue from the high byte down, without alpha: 1, 2 and 3
    // give 65536 + 512 + 3 = 66051.
    EXPECT_EQ(member(*text, vantle::M_TEXTCOLOR).toNumber(), 65536.0 + 2 * 256.0 + 3);
    EXPECT_TRUE(member(*text, vantle::M_BORDER).toBool());
    EXPECT_TRUE(member(*text, vantle::M_MULTILINE).toBool());
    EXPECT_FALSE(member(*text, vantle::M_WORDWRAP).toBool());
    // The tag leaves the read-only flag off, which makes this an input field; the run-time
    // definition above, with the flag on, answers "dynamic".
    EXPECT_STREQ(member(*text, vantle::M_TYPE).toCStr(), "input");
    EXPECT_EQ(member(*text, vantle::M_BACKGROUNDCOLOR).toNumber(), double(0xFFFFFF));
    EXPECT_EQ(member(*text, vantle::M_STYLE_SHEET).toObject(), nullptr);
    EXPECT_EQ(member(*text, vantle::M_MAX_CHARS).toNumber(), 20.0);
    EXPECT_FALSE(member(*text, vantle::M_DISPLAY_AS_PASSWORD).toBool());
    // Without a restriction the answer is an object value that holds null. Both halves are
    // checked, since a null object alone would not tell it from a value of another type.
    const vantle::ASValue restrict = member(*text, vantle::M_RESTRICT);
    EXPECT_TRUE(restrict.isObject());
    EXPECT_EQ(restrict.toObject(), nullptr);
    EXPECT_EQ(member(*text, vantle::M_NUM_LINES).toNumber(), 1.0);

    // The copy of the definition's values is taken once.
    static_cast<EditTextCharacterDef*>(text->getCharacterDef())->m_multiline = 0;
    EXPECT_TRUE(member(*text, vantle::M_MULTILINE).toBool());
    // The definition's border is read live.
    static_cast<EditTextCharacterDef*>(text->getCharacterDef())->m_border = 0;
    EXPECT_FALSE(member(*text, vantle::M_BORDER).toBool());

    // Leading and anything unknown here go to the base.
    vantle::ASValue leading;
    vantle::ASValue base;
    SmartPtr<vantle::Character> plain(new vantle::Character(player.get()));
    // Only whether the member was found is compared, against a plain character, so the test holds
    // whichever way the base answers.
    EXPECT_EQ(text->getStandardMember(vantle::M_LEADING, &leading), plain->getStandardMember(vantle::M_LEADING, &base));
    EXPECT_EQ(member(*text, vantle::M_X).toNumber(), 0.0);

    // The text-field methods come before the field's own members.
    vantle::ASValue method;
    // The name is written in capitals to show that the methods are found regardless of case.
    EXPECT_TRUE(text->getMember(String("GETLINETEXT"), &method));
    EXPECT_TRUE(method.isFunction());
    // Storing a member under a method's name does not hide the method: the lookup below still
    // gives the function and not 5. Other names, such as "own", are stored and read as usual.
    text->putMember(String("appendText"), vantle::ASValue(5));
    EXPECT_TRUE(text->getMember(String("appendText"), &method));
    EXPECT_TRUE(method.isFunction());
    text->setMember(String("own"), vantle::ASValue(5));
    vantle::ASValue own;
    EXPECT_TRUE(text->getMember(String("own"), &own));
    EXPECT_EQ(own.toNumber(), 5.0);
}

TEST_F(EditTextTest, HitsTakeThePointThroughTheInverseMatrixEdgesIncluded)
{
    SmartPtr<EditTextCharacter> text = field(100);
    ASSERT_NE(text, nullptr);
    // A field point p lies at 2p + (10, 20) outside, so a hit test has to undo this. The point
    // (210, 220) comes back as (100, 100), just on the corner, while x 9.9 becomes -0.05 and x
    // 210.5 becomes 100.25, both outside the box.
    vantle::Matrix matrix;
    matrix.m[0][0] = 2.0f;
    matrix.m[1][1] = 2.0f;
    matrix.m[0][2] = 10.0f;
    matrix.m[1][2] = 20.0f;
    text->setMatrix(matrix);
    struct Case
    {
        float x, y;
        bool hit;
    };
    // The box is 0..100 x 0..100 in the field, 10..210 x 20..220 outside.
    const Case cases[] = {
        {10.0f, 20.0f, true}, {210.0f, 220.0f, true}, {100.0f, 100.0f, true},
        {9.9f, 50.0f, false}, {210.5f, 50.0f, false}, {50.0f, 19.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text->findShapeHit(c.x, c.y), c.hit ? text.get() : nullptr) << c.x << "," << c.y;
        EXPECT_EQ(text->hitTestPoint(c.x, c.y, true), c.hit) << c.x << "," << c.y;
    }
    // An invisible field is missed even in the middle of its box.
    text->setVisible(false);
    EXPECT_EQ(text->findShapeHit(50.0f, 50.0f), nullptr);
    EXPECT_FALSE(text->hitTestPoint(50.0f, 50.0f, false));
}

TEST_F(EditTextTest, FocusFollowsTheScriptVersionAndTheReadOnlyFlag)
{
    EditTextTag readOnly;
    readOnly.readOnly = true;
    SmartPtr<EditTextCharacter> dynamic = field(100, readOnly);
    SmartPtr<EditTextCharacter> input = field(100);
    EXPECT_FALSE(dynamic->canReceiveFocus());
    EXPECT_FALSE(dynamic->isEditable());
    EXPECT_TRUE(input->canReceiveFocus());
    EXPECT_TRUE(input->isEditable());
    // The flag belongs to the player and the field keeps no answer of its own, so the same
    // instance changes its answer at once. It is set back before the test ends.
    player->setAS3(true);
    EXPECT_TRUE(dynamic->canReceiveFocus());
    player->setAS3(false);
}

TEST_F(EditTextTest, RestrictStringsAllowRangesLessTheExcludedOnes)
{
    SmartPtr<EditTextCharacter> text = field(100);
    ASSERT_NE(text, nullptr);
    struct Case
    {
        const char* restrict;
        const char* allowed;
        const char* refused;
    };
    // A string that begins with '^' starts from all characters and takes some away; any other
    // starts from none and adds its ranges first. So "a-z^a-c" refuses a, b and c but allows d.
    // The string "0" counts as no restriction, just like the empty one, so even 'a' passes.
    const Case cases[] = {
        {"a-z", "amz", "A09 -"},
        {"a-z^m", "amz", "A0"},
        {"^0-9", "aZ -~", "059"},
        {"", "a0Z ", ""},
        {"0", "a0Z ", ""},
        {"A-C x-z", "ABCxyz", "Dw"},
        {"a-z^a-c", "dz", "abcA"},
    };
    for (const Case& c : cases) {
        text->m_restrict.setString(c.restrict);
        for (const char* p = c.allowed; *p; ++p)
            EXPECT_TRUE(text->isCharAllowed(std::uint16_t(*p))) << c.restrict << " '" << *p << "'";
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(text->isCharAllowed(std::uint16_t(*p))) << c.restrict << " '" << *p << "'";
    }
    // A null object lifts the restriction altogether.
    text->m_restrict.setObject(nullptr);
    EXPECT_TRUE(text->isCharAllowed(0xFFFF));

    // Ranges name whole characters, beyond 16 bits as well: U+1F600 to
    // U+1F64F is neither U+F600 (its low 16 bits) nor the next one.
    text->m_restrict.setString("\xF0\x9F\x98\x80-\xF0\x9F\x99\x8F");
    // Both ends of the range belong to it. The string holds them as four-byte UTF-8 sequences, so
    // the range must be read by characters and not by bytes.
    for (const std::uint32_t code : {0x1F600u, 0x1F64Fu})
        EXPECT_TRUE(text->isCharAllowed(code)) << code;
    for (const std::uint32_t code : {0xF600u, 0x1F650u, std::uint32_t('a')})
        EXPECT_FALSE(text->isCharAllowed(code)) << code;
    // Only exclusions leave every other character allowed, beyond 16 bits too.
    text->m_restrict.setString("^a-c");
    EXPECT_TRUE(text->isCharAllowed(0x10FFFF));
    EXPECT_FALSE(text->isCharAllowed('b'));
}

// ------------------------------------------------------------------ layout

TEST_F(EditTextTest, LinesBreakAtTheBoxWidthWhateverTheWrapFlags)
{
    // The result must be the same with both flags off and both on: the box width alone breaks the
    // lines here.
    for (const bool wrapFlags : {false, true}) {
        EditTextTag tag;
        tag.wordWrap = tag.multiline = wrapFlags;
        SmartPtr<EditTextCharacter> text = field(100, tag);
        ASSERT_NE(text, nullptr);
        text->setText(String("one two three four five six"), false);
        const std::vector<std::string> lines = lineTexts(*text);
        ASSERT_GT(lines.size(), 1u) << wrapFlags;
        // Joining the lines must give the text back exactly. This shows that wrapping loses no
        // character and also that none of the breaks is a real line break, which lineTexts would
        // mark with '|'.
        std::string joined;
        for (const std::string& line : lines)
            joined += line;
        EXPECT_EQ(joined, "one two three four five six") << wrapFlags;
        // Lines end after a space (a word boundary), each within the box less
        // the 4-pixel gutter.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].back(), ' ') << lines[i];
        // Starts below any real offset so that the first line passes the check for growing
        // offsets.
        float top = -1.0f;
        for (const TextRecord* start : lineStarts(*text)) {
            EXPECT_EQ(start->m_xOffset, 0.0f);
            EXPECT_GT(start->m_yOffset, top);
            top = start->m_yOffset;
        }
        for (const TextRecord& run : text->m_textRecords) {
            // The last glyph of a run may be the space the line broke after. It may reach over the
            // edge, so its advance is taken off before comparing with 96 pixels.
            const vantle::TextGlyph& last = run.m_glyphs.back();
            EXPECT_LT(run.m_xOffset + advanceSum(run) - (last.m_code == 32 ? last.m_advance : 0.0f), 100.0f - 4.0f);
        }
    }
}

TEST_F(EditTextTest, AWordLongerThanALineIsShrunkWholeOntoALineOfItsOwn)
{
    struct Case
    {
        const char* text;
        int width;
        // The word as lineTexts gives it back, with one byte per character: the two UTF-8 bytes of
        // the c with cedilla come back as the single byte E7. The literals are split so that the
        // hex escape does not swallow the 'a' that follows.
        const char* word;
    };
    // The words that were cut in the menus' buttons, and a long word after a
    // short one.
    const Case cases[] = {
        {"ab mmmmmmmmmmmmmmmm", 60, "mmmmmmmmmmmmmmmm"},
        {"Avant-poste", 50, "Avant-poste"},
        {"Fran\xc3\xa7" "ais", 30, "Fran\xe7" "ais"},
    };
    for (const Case& c : cases) {
        SmartPtr<EditTextCharacter> text = field(c.width);
        ASSERT_NE(text, nullptr);
        text->setText(String(c.text), false);
        // The long word is whole on one line.
        const std::vector<std::string> lines = lineTexts(*text);
        // Exactly one line contains the whole word. A word cut in two would be found on none.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& line) { return line.find(c.word) != std::string::npos; }),
            1)
            << c.text;
        // The text came down from its 16 px to a size at which the word
        // fits inside the box less the gutter.
        EXPECT_LT(text->m_fitScale, 1.0f) << c.text;
        // The scale applies to the whole text, so the short "ab" before the long word shrinks as
        // well. The lower limit is 1 px, since nothing is laid out below that size.
        for (const TextRecord& run : text->m_textRecords) {
            EXPECT_LT(run.m_textHeight, 16.0f) << c.text;
            EXPECT_GE(run.m_textHeight, 1.0f) << c.text;
            EXPECT_LT(run.m_xOffset + advanceSum(run), float(c.width) - 4.0f) << c.text;
        }
        // A text whose words fit lays out at its own size again.
        text->setText(String("ab"), false);
        // The same field is used again, so this shows that the scale of the previous text does not
        // stick.
        EXPECT_EQ(text->m_fitScale, 1.0f) << c.text;
        ASSERT_EQ(text->m_textRecords.size(), 1) << c.text;
        EXPECT_EQ(text->m_textRecords[0].m_textHeight, 16.0f) << c.text;
    }
}

TEST_F(EditTextTest, LineBreaksBackspacesAndSpecialSpaces)
{
    // The field is wide enough that none of these texts wraps; every line end below comes from the
    // text itself.
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    struct Case
    {
        const char* text;
        std::vector<std::string> lines;
    };
    // A '|' in the expected lines marks a real line break. A carriage return followed by a line
    // feed counts as one break, while two line feeds leave an empty line between them, seen as a
    // lone '|'.
    const Case cases[] = {
        {"a\r\nb", {"a|", "b"}},
        {"a\n\nb", {"a|", "|", "b"}},
        {"a\rb", {"a|", "b"}},
        {"a\x11z", {"a z"}},
        {"a\xC2\xA0z", {"a z"}},
    };
    for (const Case& c : cases) {
        text->setText(String(c.text), false);
        EXPECT_EQ(lineTexts(*text), c.lines) << c.text;
    }
    // Code 17 is a break of no width; 160 a space that does not break.
    text->setText(String("a\x11z"), false);
    ASSERT_EQ(text->m_textRecords[0].m_glyphs.size(), 3);
    EXPECT_EQ(text->m_textRecords[0].m_glyphs[1].m_advance, 0.0f);
    text->setText(String("a\xC2\xA0z"), false);
    EXPECT_GT(text->m_textRecords[0].m_glyphs[1].m_advance, 0.0f);
    // A backspace lets the next glyph cover the one before it.
    text->setText(String("ab\bc"), false);
    ASSERT_EQ(text->m_textRecords.size(), 1);
    const auto& glyphs = text->m_textRecords[0].m_glyphs;
    // Four characters give three glyphs. The backspace adds none but sets the advance of b to 0,
    // so c starts at the place where b started.
    ASSERT_EQ(glyphs.size(), 3);
    EXPECT_EQ(glyphs[0].m_code, 'a');
    EXPECT_GT(glyphs[0].m_advance, 0.0f);
    EXPECT_EQ(glyphs[1].m_code, 'b');
    EXPECT_EQ(glyphs[1].m_advance, 0.0f);
    EXPECT_EQ(glyphs[2].m_code, 'c');
}

TEST_F(EditTextTest, PasswordsShowStarsAndMarkupDecodesItsEntities)
{
    EditTextTag secret;
    secret.password = true;
    SmartPtr<EditTextCharacter> password = field(400, secret);
    ASSERT_NE(password, nullptr);
    password->setText(String("ab c\xC2\xA0" "d"), false);
    // Four letters become four stars, while the plain space and the no-break space both show as
    // spaces. The stored text below stays readable, so only the display is masked.
    EXPECT_EQ(lineTexts(*password), std::vector<std::string>{"** * *"});
    EXPECT_STREQ(password->m_text.c_str(), "ab c\xC2\xA0" "d");

    SmartPtr<EditTextCharacter> text = field(400);
    // Markup pieces decode entities; m_text keeps them as written.
    text->setText(String("x&amp;y&lt;&gt;&nbsp;&quot;"), true);
    // The entities for ampersand, less-than, greater-than and the no-break space are decoded; the
    // one for the quotation mark comes out as it was written.
    EXPECT_EQ(lineTexts(*text), std::vector<std::string>{"x&y<> &quot;"});
    EXPECT_STREQ(text->m_text.c_str(), "x&amp;y&lt;&gt;&nbsp;&quot;");
    // Plain layout does not.
    vantle::TextFormatRun format;
    format.m_font = text->m_font;
    format.m_size = 16;
    // The stored texts are emptied by hand, so the last check of this test can show that
    // appendText lays out glyphs without writing to them.
    text->m_htmlText = "";
    text->m_text = "";
    startLayout(*text);
    text->appendText(String("a&amp;"), format, false);
    // What appendText adds waits in m_wordRecords. The tests call finishLine with false and then
    // with true before they read the finished runs and lines.
    text->finishLine(false);
    text->finishLine(true);
    EXPECT_EQ(lineTexts(*text), std::vector<std::string>{"a&amp;"});
    EXPECT_STREQ(text->m_text.c_str(), "");
}

TEST_F(EditTextTest, AlignmentIndentAndMarginsPlaceEachLine)
{
    const char* words = "alpha beta gamma delta epsilon";
    struct Case
    {
        std::uint8_t alignment;
        const char* what;
    };
    const Case cases[] = {{0, "left"}, {1, "right"}, {2, "centre"}, {3, "justify"}};
    for (const Case& c : cases) {
        EditTextTag tag;
        tag.hasLayout = true;
        tag.alignment = c.alignment;
        tag.leftMargin = 100; // 5 px
        tag.rightMargin = 60; // 3 px
        tag.indent = 200;     // 10 px
        SmartPtr<EditTextCharacter> text = field(120, tag);
        ASSERT_NE(text, nullptr);
        text->setText(String(std::string(words).append("\nzeta").c_str()), false);
        const std::vector<const TextRecord*> starts = lineStarts(*text);
        const std::vector<std::string> lines = lineTexts(*text);
        // Each line must begin with a run of its own, otherwise the pairs of start and line below
        // would not match.
        ASSERT_EQ(starts.size(), lines.size()) << c.what;
        // With "zeta" on a line by itself, three lines mean that the first words wrapped at least
        // once. So a first line, a wrapped one and one after a line feed are all present.
        ASSERT_GE(lines.size(), 3u) << c.what;
        // The right limit is the box less the right margin and the gutter: 120 - 3 - 4 = 113.
        const float right = 120.0f - 3.0f - 4.0f;
        float x = 0.0f;
        float y = -1.0f;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The first line and the one after the line feed are indented;
            // lines after a wrap start at the margin.
            const bool indented = i == 0 || lines[i - 1].back() == '|';
            const float start = indented ? 15.0f : 5.0f;
            float width = 0.0f;
            float last = 0.0f;
            std::uint16_t lastCode = 0;
            int glyph = 0;
            // The width of line i is added up independently of the layout's own sums: all glyphs
            // are counted through, and those inside the line's range of the line table contribute
            // their advances.
            for (const TextRecord& run : text->m_textRecords) {
                for (const vantle::TextGlyph& g : run.m_glyphs) {
                    if (glyph >= text->m_lines[int(i)].firstGlyph
                        && glyph < text->m_lines[int(i)].firstGlyph + text->m_lines[int(i)].glyphCount) {
                        width += g.m_advance;
                        last = g.m_advance;
                        lastCode = g.m_code;
                    }
                    ++glyph;
                }
            }
            // A trailing space does not count.
            if (lastCode == 32)
                width -= last;
            // The room left on the line. With a start of 5 and a width of 78 it is 113 - 83 = 30,
            // which puts a right-aligned line at 35 and a centred one at 20. Justified lines start
            // where left-aligned ones do.
            const float free = right - (start + width);
            x = starts[i]->m_xOffset;
            const float expected = c.alignment == 1 ? start + free : c.alignment == 2 ? start + free * 0.5f : start;
            EXPECT_FLOAT_EQ(x, expected) << c.what << " line " << i;
            EXPECT_GT(starts[i]->m_yOffset, y);
            y = starts[i]->m_yOffset;
        }
    }
}

TEST_F(EditTextTest, LineTableTextBoundsAndCharBounds)
{
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    text->setText(String("ab\ncd"), false);
    // The line break is a glyph of the line it ends, so "ab" with its break counts 3 and the
    // second line starts at glyph 3.
    ASSERT_EQ(text->m_lines.size(), 2);
    EXPECT_EQ(text->m_lines[0].firstGlyph, 0);
    EXPECT_EQ(text->m_lines[0].glyphCount, 3);
    EXPECT_EQ(text->m_lines[1].firstGlyph, 3);
    EXPECT_EQ(text->m_lines[1].glyphCount, 2);
    EXPECT_EQ(member(*text, vantle::M_NUM_LINES).toNumber(), 2.0);

    // Both lines start at x 0; the text bounds reach the wider line's end
    // and the second line's bottom.
    const std::vector<const TextRecord*> starts = lineStarts(*text);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(text->m_textBounds.xMin, 0.0f);
    EXPECT_EQ(text->m_textBounds.yMin, 0.0f);
    const float firstWidth = advanceSum(*starts[0]);
    const float secondWidth = advanceSum(*starts[1]);
    EXPECT_EQ(text->m_textBounds.xMax, std::max(firstWidth, secondWidth));
    // Two lines of 16 px text: each is taller than the font size but less than one and a half
    // times it, which puts the bottom between 32 and 48.
    EXPECT_GT(text->m_textBounds.yMax, 2 * 16.0f);
    EXPECT_LT(text->m_textBounds.yMax, 2 * 16.0f * 1.5f);
    EXPECT_GT(text->m_lineDescent, 0.0f);

    // Character 1 is b; character 3 is c on the next line.
    vantle::Rect b;
    text->getCharBounds(1, &b, false);
    // The line starts at x 0, so b begins where the advance of a ends. Its box stands on the
    // baseline and reaches up by the font size of 16, whatever the shape of the glyph.
    EXPECT_EQ(b.xMin, starts[0]->m_glyphs[0].m_advance);
    EXPECT_EQ(b.xMax, b.xMin + starts[0]->m_glyphs[1].m_advance);
    EXPECT_EQ(b.yMax, starts[0]->m_yOffset);
    EXPECT_EQ(b.yMin, b.yMax - 16.0f);
    vantle::Rect c;
    text->getCharBounds(3, &c, false);
    EXPECT_EQ(c.xMin, 0.0f);
    EXPECT_EQ(c.yMax, starts[1]->m_yOffset);
    // Counting run ends, only the last run's end takes an index: 3 is still
    // c on the next line (after the break), 5 the end of the text.
    vantle::Rect afterBreak;
    text->getCharBounds(3, &afterBreak, true);
    EXPECT_EQ(afterBreak.xMin, 0.0f);
    EXPECT_EQ(afterBreak.yMax, starts[1]->m_yOffset);
    vantle::Rect end;
    // The indices are a 0, b 1, the break 2, c 3 and d 4, so 5 is the position behind d, at the
    // full width of the second line.
    text->getCharBounds(5, &end, true);
    EXPECT_EQ(end.xMin, secondWidth);
    EXPECT_EQ(end.yMax, starts[1]->m_yOffset);
    // Past every character: the field's own height.
    vantle::Rect past;
    // The index lies far beyond the text, yet a box of a defined height comes back.
    text->getCharBounds(100, &past, false);
    EXPECT_EQ(past.yMax - past.yMin, text->m_textHeight);

    // An input field's caret stands at the end of plain text, after the
    // line break on the second line.
    EXPECT_EQ(text->m_cursor, 5);
    EXPECT_EQ(text->m_caretX, secondWidth);
    // The caret position is its top: the baseline of the line less the 16 px of the font.
    EXPECT_EQ(text->m_caretY, starts[1]->m_yOffset - 16.0f);
    text->setText(String("abc"), false);
    EXPECT_EQ(text->m_cursor, 3);
    EXPECT_EQ(text->m_caretX, advanceSum(text->m_textRecords[0]));
    EXPECT_EQ(text->m_caretY, text->m_textRecords[0].m_yOffset - 16.0f);
}

TEST_F(EditTextTest, MissingGlyphsAreLoggedAtMostTenTimesPerProcess)
{
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    // DejaVu Sans has no glyph for U+E000 (private use).
    const std::string message = "EditTextCharacter::display() -- missing glyph for char 57344 -- make sure character "
                                "shapes for font Sans are being exported into your SWF file!\n";
    host.lines.clear();
    // Twelve layouts are more than the limit of ten. The two texts alternate because setting the
    // same text again would lay out nothing and log nothing.
    for (int i = 0; i < 12; ++i)
        text->setText(String(i % 2 ? "\xEE\x80\x80" : "\xEE\x80\x80 "), false);
    const std::vector<std::string> logged = errors();
    // The count belongs to the process, so other tests may have used some of it already. Only the
    // upper limit can be relied on.
    EXPECT_LE(logged.size(), 10u);
    for (const std::string& line : logged)
        EXPECT_EQ(line, message);
    // The flag is set whether or not the message was still logged. The advance checked next is 512
    // units of a 1024-unit em, which is 8 pixels at a size of 16.
    EXPECT_EQ(text->m_hasMissingGlyphs, 1);
    // The glyph keeps the advance the query left.
    EXPECT_EQ(text->m_textRecords[0].m_glyphs[0].m_advance, 512.0f * 16.0f / 1024.0f);
    host.lines.clear();
    // The loop above has used up whatever was left of the limit, so a further text with missing
    // glyphs stays silent.
    text->setText(String("\xEE\x80\x80\xEE\x80\x80"), false);
    EXPECT_TRUE(errors().empty());
    // The flag describes the latest layout only, so a text whose glyphs are all found clears it.
    text->setText(String("plain"), false);
    EXPECT_EQ(text->m_hasMissingGlyphs, 0);
}

TEST_F(EditTextTest, SizesBelowAPixelLayOutNothingAndLargeOnesAreHeld)
{
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    vantle::TextFormatRun format;
    format.m_font = text->m_font;
    for (const int size : {0, -5}) {
        format.m_size = size;
        // The pending words are emptied before each size, so a record found afterwards can only
        // come from this call.
        text->m_wordRecords.clear();
        text->appendText(String("abc"), format, true);
        EXPECT_EQ(text->m_wordRecords.size(), 0) << size;
    }
    // A size above the limit is held at 1024, for the run as well as for the glyph. The loop left
    // no pending word behind, so the single record below belongs to this call.
    format.m_size = 5000;
    text->appendText(String("a"), format, false);
    ASSERT_EQ(text->m_wordRecords.size(), 1);
    EXPECT_EQ(text->m_wordRecords[0].m_textHeight, 1024.0f);
    EXPECT_EQ(text->m_wordRecords[0].m_glyphs[0].m_fontSize, 1024);
}

// ----------------------------------------------------------------- content

TEST_F(EditTextTest, SettingTextStoresItAndPlacesTheCaret)
{
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    text->setText(String("h\xC3\xA9llo"), false);
    EXPECT_STREQ(text->m_text.c_str(), "h\xC3\xA9llo");
    EXPECT_STREQ(text->m_htmlText.c_str(), "h\xC3\xA9llo");
    // The caret counts characters, not bytes: the text is six bytes long but has five characters.
    EXPECT_EQ(text->m_cursor, 5);
    text->setText(String("<b>x</b>"), true);
    EXPECT_STREQ(text->m_htmlText.c_str(), "<b>x</b>");
    // Markup leaves the caret at the start, unlike plain text.
    EXPECT_EQ(text->m_cursor, 0);

    // The same text again lays nothing out again.
    text->setText(String("same"), false);
    // Emptying the runs by hand makes a layout visible: they stay empty if the call returns early
    // and fill again if it lays the text out.
    text->m_textRecords.clear();
    text->setTextValue(String("same"), false);
    EXPECT_EQ(text->m_textRecords.size(), 0);
    // The argument is the field's own string, which must be recognised as the same text too.
    text->setTextValue(text->m_text, false);
    EXPECT_EQ(text->m_textRecords.size(), 0);
    text->setTextValue(String("other"), false);
    EXPECT_GT(text->m_textRecords.size(), 0);
}

TEST_F(EditTextTest, BoundVariablesAreWrittenReadAndFollowed)
{
    SmartPtr<vantle::ASObject> holder(new vantle::ASObject(player.get()));
    vantle::ASValue holderValue;
    holderValue.setObject(holder.get());
    parent->setMember(String("holder"), holderValue);
    // This variable exists before any field is bound to it; the other two are first created by
    // their fields.
    parent->setMember(String("score"), vantle::ASValue("12"));

    struct Case
    {
        const char* variable;
        // The object the path leads to. A dot and a colon both separate the holder from the
        // variable's name.
        vantle::ASObject* target;
        const char* name;
    };
    const Case cases[] = {
        {"score", parent.get(), "score"},
        {"holder.points", holder.get(), "points"},
        {"holder:lives", holder.get(), "lives"},
    };
    for (const Case& c : cases) {
        EditTextTag tag;
        tag.variableName = c.variable;
        tag.hasText = true;
        tag.text = "init";
        SmartPtr<EditTextCharacter> text = field(400, tag);
        ASSERT_NE(text, nullptr) << c.variable;
        // Binding is what asks for advancing; the unbound field at the end of this test does not
        // want it.
        EXPECT_TRUE(text->getNeedsAdvance()) << c.variable;
        vantle::ASValue value;
        ASSERT_TRUE(c.target->getMember(-1, String(c.name), &value)) << c.variable;
        // An existing variable wins over the initial text; a new one takes it.
        const char* expected = std::string(c.variable) == "score" ? "12" : "init";
        EXPECT_STREQ(value.toCStr(), expected) << c.variable;
        EXPECT_STREQ(text->m_text.c_str(), expected) << c.variable;

        text->setText(String("written"), false);
        c.target->getMember(-1, String(c.name), &value);
        EXPECT_STREQ(value.toCStr(), "written") << c.variable;
        // Setting the same text again still writes the variable.
        c.target->setMember(String(c.name), vantle::ASValue("elsewhere"));
        text->setText(String("written"), false);
        c.target->getMember(-1, String(c.name), &value);
        EXPECT_STREQ(value.toCStr(), "written") << c.variable;

        // The field follows the variable every frame.
        c.target->setMember(String(c.name), vantle::ASValue("moved"));
        // The change is picked up in advance(), so the field goes on showing the old text until
        // the next frame. The new text is laid out there as well as stored.
        text->advance(0.0f);
        EXPECT_STREQ(text->m_text.c_str(), "moved") << c.variable;
        EXPECT_EQ(lineTexts(*text), std::vector<std::string>{"moved"}) << c.variable;
        // A number reads as empty text; the field itself is ignored.
        c.target->setMember(String(c.name), vantle::ASValue(42));
        EXPECT_STREQ(text->toString(), "") << c.variable;
        // Writes "kept" to the variable too. The variable is then pointed at the field itself, and
        // the field answers with its own text, where following the value would lead back to
        // itself.
        text->setText(String("kept"), false);
        vantle::ASValue self;
        self.setObject(text.get());
        c.target->setMember(String(c.name), self);
        EXPECT_STREQ(text->toString(), "kept") << c.variable;
    }

    // A field without variable is not advanced, and a number at construction
    // is written back as the empty text.
    SmartPtr<EditTextCharacter> unbound = field(400);
    EXPECT_FALSE(unbound->getNeedsAdvance());
    parent->setMember(String("count"), vantle::ASValue(3));
    EditTextTag tag;
    tag.variableName = "count";
    SmartPtr<EditTextCharacter> counted = field(400, tag);
    vantle::ASValue count;
    parent->getMember(-1, String("count"), &count);
    // The type has to be checked as well, because a number also reads as empty text and would pass
    // the comparison below.
    EXPECT_TRUE(count.isString());
    EXPECT_STREQ(count.toCStr(), "");
}

// A variable holder that hands every write on to a field's setText, as a
// second field bound to the first one's text would.
struct EchoObject : vantle::ASObject
{
    using ASObject::ASObject;
    // Not owned, and set only after the field has been made, so writes during construction are not
    // echoed.
    EditTextCharacter* field = nullptr;
    int writes = 0;
    bool putMember(const String& name, const vantle::ASValue& value) override
    {
        ++writes;
        // The limit of 100 ends the recursion if the field were to write each echo back, so a
        // failure shows up as a wrong count and not as an overflowing stack.
        if (field && writes < 100)
            field->setText(String(("echo of " + std::string(value.toCStr())).c_str()), false);
        // Stored after the echo has returned, so the value that stays is the one of the outer
        // write.
        return ASObject::putMember(name, value);
    }
};

TEST_F(EditTextTest, AVariableWriteThatComesBackSetsTheTextWithoutWritingAgain)
{
    SmartPtr<EchoObject> echo(new EchoObject(player.get()));
    vantle::ASValue value;
    value.setObject(echo.get());
    parent->setMember(String("echo"), value);
    EditTextTag tag;
    tag.variableName = "echo.text";
    SmartPtr<EditTextCharacter> text = field(400, tag);
    ASSERT_NE(text, nullptr);
    echo->field = text.get();
    // Construction may already have written the variable, so counting starts here.
    echo->writes = 0;
    text->setText(String("ping"), false);
    // setText writes "ping", the holder answers with "echo of ping", and the field takes that text
    // without writing again. The field thus ends with the echo, while the variable holds "ping".
    EXPECT_EQ(echo->writes, 1);
    EXPECT_STREQ(text->m_text.c_str(), "echo of ping");
    vantle::ASValue stored;
    ASSERT_TRUE(echo->getOwnMember(String("text"), &stored));
    EXPECT_STREQ(stored.toCStr(), "ping");
    // The next write is not held back.
    text->setText(String("pong"), false);
    // The hold applies only while a write is running. If it were not lifted afterwards, this count
    // would stay at 1.
    EXPECT_EQ(echo->writes, 2);
}

TEST_F(EditTextTest, RelayoutCentresSingleLinesAndStopsWithoutAFont)
{
    // A single-line field with two runs is centred in its 100-pixel box.
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    text->setText(String("a\nb"), false);
    ASSERT_EQ(text->m_textRecords.size(), 2);
    // The height includes the last line's descent. A text 40 pixels high would leave 60 of the 100
    // free and move down by 30.
    const float height = text->m_textBounds.yMax + text->m_lineDescent - text->m_textBounds.yMin;
    const float delta = (100.0f - height) / 2.0f;
    EditTextTag multi;
    multi.multiline = true;
    // A multiline field is not centred, so the same text in it gives the offsets to compare with.
    SmartPtr<EditTextCharacter> uncentred = field(400, multi);
    uncentred->setText(String("a\nb"), false);
    ASSERT_EQ(uncentred->m_textRecords.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(text->m_textRecords[i].m_yOffset, uncentred->m_textRecords[i].m_yOffset + delta);
    // One record is not moved.
    text->setText(String("a"), false);
    uncentred->setText(String("a"), false);
    EXPECT_EQ(text->m_textRecords[0].m_yOffset, uncentred->m_textRecords[0].m_yOffset);

    // Every relayout marks the quad cache and the field and its parent
    // changed.
    text->m_glyphMeshDirty = false;
    text->clearBoundsDirty();
    parent->clearBoundsDirty();
    text->relayout();
    EXPECT_TRUE(text->m_glyphMeshDirty);
    EXPECT_TRUE(text->isBoundsDirty());
    EXPECT_TRUE(parent->isBoundsDirty());

    // Without a font the field keeps no records.
    text->m_font = nullptr;
    // The run of the previous text has to go as well, while the new text is stored although it
    // cannot be shown.
    text->setText(String("gone"), false);
    EXPECT_EQ(text->m_textRecords.size(), 0);
    EXPECT_EQ(text->m_lines.size(), 0);
    EXPECT_STREQ(text->m_text.c_str(), "gone");
}

TEST_F(EditTextTest, FontRescaleWrapsEveryTextThatCarriesNoSizeOfItsOwn)
{
    // This is static and acts on texts set from now on. The size in the wrapper is relative: -3
    // turns the field's 16 px into 13.
    EditTextCharacter::setFontRescale(-3, -60.0f);
    EXPECT_EQ(EditTextCharacter::s_fontRescalePrev, "<font size='-3'>");
    EXPECT_EQ(EditTextCharacter::s_fontRescaleEnd, "</font>");
    EXPECT_EQ(EditTextCharacter::s_forceLetterSpacing, -60.0f);
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    text->setText(String("abc"), false);
    // Only the markup copy carries the wrapper; the plain text below stays as it was set.
    EXPECT_STREQ(text->m_htmlText.c_str(), "<font size='-3'>abc</font>");
    // The markup makes the glyphs 3 pixels smaller and leaves the text; the
    // caret of plain text stands at its end.
    EXPECT_EQ(text->m_cursor, 3);
    EXPECT_STREQ(text->m_text.c_str(), "abc");
    ASSERT_EQ(text->m_textRecords.size(), 1);
    EXPECT_EQ(text->m_textRecords[0].m_textHeight, 13.0f);
    // Plain text under the rescale keeps its own bytes: only the wrapper is
    // markup.
    text->setText(String("1<2 & <b>"), false);
    EXPECT_STREQ(text->m_text.c_str(), "1<2 & <b>");
    ASSERT_EQ(text->m_textRecords.size(), 1);
    // All nine characters, the angle brackets and the ampersand among them, become glyphs. Had the
    // text been read as markup, "<b>" would have disappeared.
    EXPECT_EQ(text->m_textRecords[0].m_glyphs.size(), 9);
    EXPECT_EQ(text->m_textRecords[0].m_textHeight, 13.0f);
    // This text names its own size, so it is stored without the wrapper.
    text->setText(String("<font size='20'>x</font>"), true);
    EXPECT_STREQ(text->m_htmlText.c_str(), "<font size='20'>x</font>");
    // The same wrapped text again ends early.
    text->setText(String("abc"), false);
    text->m_textRecords.clear();
    text->setTextValue(String("abc"), false);
    EXPECT_EQ(text->m_textRecords.size(), 0);

    EditTextCharacter::setFontRescale(0, 0.0f);
    EXPECT_TRUE(EditTextCharacter::s_fontRescalePrev.empty());
    EXPECT_TRUE(EditTextCharacter::s_fontRescaleEnd.empty());
    // The text the field shows already ends early; another is stored as it
    // stands.
    text->setText(String("abc"), false);
    // The old wrapper is still there because the field already shows "abc" and returns before
    // storing anything. Ending the rescale does not touch existing fields until they get a
    // different text.
    EXPECT_STREQ(text->m_htmlText.c_str(), "<font size='-3'>abc</font>");
    text->setText(String("xyz"), false);
    EXPECT_STREQ(text->m_htmlText.c_str(), "xyz");
}

// ------------------------------------------------------------------ images

// Images become bitmaps through a handler that shows engine textures.
struct EditTextImageTest : EditTextTest
{
    vantle_test::DrawRecordingHandler images{calls};
};

TEST_F(EditTextImageTest, InlineImagesAreGlyphsOfTheirOwnFoundInsideThePlayersFolder)
{
    host.images["icon.png"] = vantle_test::HostTexture{32, 16};
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    // Fills the stored text first. startLayout leaves it alone, so the space that stands for the
    // image is seen behind "ab".
    text->setText(String("ab"), true);
    vantle::TextFormatRun format;
    // The four paddings differ, so a swapped pair shows in the numbers below.
    format.m_paddingLeft = 1.0f;
    format.m_paddingRight = 2.0f;
    format.m_paddingTop = 3.0f;
    format.m_paddingBottom = 4.0f;
    format.m_verticalAlign = 3;
    startLayout(*text);
    text->appendImage(String("icon.png"), 0, 10, format);
    EXPECT_STREQ(text->m_text.c_str(), "ab ");
    ASSERT_EQ(text->m_wordRecords.size(), 1);
    const TextRecord& run = text->m_wordRecords[0];
    EXPECT_EQ(run.m_usesFont, 0);
    EXPECT_EQ(run.m_font.get(), nullptr);
    EXPECT_EQ(run.m_color.r + run.m_color.g + run.m_color.b + run.m_color.a, 4 * 255);
    // Top padding, bottom padding and the requested height of 10 make up 17 pixels above the
    // baseline, which is also the height of the line.
    EXPECT_EQ(run.m_yOffset, 3.0f + 4.0f + 10.0f);
    EXPECT_EQ(run.m_textHeight, 1024.0f);
    EXPECT_EQ(run.m_lineHeight, 17.0f);
    EXPECT_EQ(run.m_verticalAlign, 3);
    ASSERT_EQ(run.m_glyphs.size(), 1);
    const vantle::TextGlyph& glyph = run.m_glyphs[0];
    // The width the markup left out is the image's own.
    EXPECT_EQ(glyph.m_advance, 32.0f + 1.0f + 2.0f);
    // The box is measured from the pen and leaves out the padding: x from 1 to 1 + 32, y from -(4
    // + 10) to -4, since the bottom padding lifts the image off the baseline.
    EXPECT_EQ(glyph.m_bounds[0], 1.0f);
    EXPECT_EQ(glyph.m_bounds[1], 33.0f);
    EXPECT_EQ(glyph.m_bounds[2], -14.0f);
    EXPECT_EQ(glyph.m_bounds[3], -4.0f);
    EXPECT_EQ(glyph.m_kind, vantle::TextGlyph::INLINE_IMAGE);
    EXPECT_EQ(glyph.m_code, 0xFFFF);
    EXPECT_EQ(glyph.m_fontSize, 1024);
    ASSERT_NE(glyph.m_bitmapInfo.get(), nullptr);
    EXPECT_EQ(glyph.m_bitmapInfo->getWidth(), 32);

    // Names found nowhere, absolute ones and ones that climb out add
    // nothing, not even the space.
    for (const char* name : {"missing.png", "/icon.png", "../icon.png", "a/../../icon.png"}) {
        text->m_wordRecords.clear();
        text->appendImage(String(name), 5, 5, format);
        EXPECT_EQ(text->m_wordRecords.size(), 0) << name;
        EXPECT_STREQ(text->m_text.c_str(), "ab ") << name;
    }
    // Names that climb out are turned down before the host is asked. The picture exists under its
    // plain name, so it is the path that is refused and not a missing file.
    for (const std::string& name : host.requested)
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
}

TEST_F(EditTextImageTest, FloatingImagesTakeRoomBesideTheLinesTheyMeet)
{
    host.images["left.png"] = vantle_test::HostTexture{40, 40};
    for (const int side : {1, 2}) {
        SmartPtr<EditTextCharacter> text = field(300);
        ASSERT_NE(text, nullptr);
        startLayout(*text);
        vantle::TextFormatRun image;
        image.m_float = side;
        text->appendImage(String("left.png"), 0, 0, image);
        // A floating image goes straight to the finished runs and does not wait with the words of
        // a line.
        ASSERT_EQ(text->m_textRecords.size(), 1) << side;
        ASSERT_EQ(text->m_floatRegions.size(), 1) << side;
        const EditTextCharacter::FloatRegion& region = text->m_floatRegions[0];
        EXPECT_EQ(region.kind, side);
        // On the right the image keeps clear of the gutter: 300 - 40 - 4 = 256.
        const float x = side == 1 ? 0.0f : 300.0f - 40.0f - 4.0f;
        EXPECT_EQ(text->m_textRecords[0].m_xOffset, x) << side;
        EXPECT_EQ(region.xMin, x);
        EXPECT_EQ(region.xMax, x + 40.0f);
        EXPECT_EQ(region.yMin, 0.0f);
        EXPECT_EQ(region.yMax, 40.0f);

        vantle::TextFormatRun format;
        format.m_font = text->m_font;
        format.m_size = 16;
        text->appendText(String("one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                                "fifteen sixteen seventeen eighteen nineteen twenty"),
            format, false);
        text->finishLine(false);
        text->finishLine(true);
        // The first line starts after a left float and ends before a right
        // one; lines below the image use the whole width.
        const TextRecord& first = text->m_textRecords[1];
        EXPECT_EQ(first.m_xOffset, side == 1 ? 40.0f : 0.0f) << side;
        for (int i = 1; i < text->m_textRecords.size(); ++i) {
            const TextRecord& run = text->m_textRecords[i];
            // The baseline less 16 is the run's top; if that is above 40 the run lies beside the
            // image. The 10 pixels taken off below allow for a trailing space, which does not
            // count against the line's width.
            if (run.m_yOffset - 16.0f < 40.0f && side == 2) {
                EXPECT_LT(run.m_xOffset + advanceSum(run) - 10.0f, 300.0f - 40.0f - 4.0f) << side;
            }
        }
        const TextRecord& last = text->m_textRecords.back();
        // The text is long enough to go on below the image, so both narrowed and full lines are
        // laid out.
        EXPECT_GT(last.m_yOffset, 40.0f);
    }
}

TEST_F(EditTextTest, TheRootCanAskForGlyphsToBeCachedAfterEveryRelayout)
{
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    SmartPtr<vantle::Root> root(movie->createInstance());
    ASSERT_NE(root, nullptr);
    player->setRoot(root.get());
    vantle::TextureCache* cache = context->getAlphaGlyphCache();
    vantle::face_entity* face = context->getFreeTypeProvider()->getFaceEntity("Sans", false, false);
    ASSERT_NE(face, nullptr);
    // Looks for the glyph in the cache by face, character and size, without putting it there.
    const auto placed = [&] {
        return cache->findUsed(vantle::glyphRegionKey(face->getSerial(), vantle::glyphKey('Q', 16), 0)) != nullptr;
    };
    // Empties the cache, so a Q found later must come from the layouts below.
    cache->reset();
    text->setText(String("Q"), false);
    // Laying text out does not fill the cache by itself.
    EXPECT_FALSE(placed());
    root->setPreloadGlyphs(true);
    // The text has to differ from the one before, or no layout would run and nothing would be
    // cached.
    text->setText(String("QQ"), false);
    EXPECT_TRUE(placed());
    // The player lets go of the root before its last reference is dropped.
    player->setRoot(nullptr);
    // The reference the root was made with is the caller's.
    root->dropRef();
}

TEST_F(EditTextImageTest, RunsSitOnTheBaselineFromTheTopOrCentredOnTheirLine)
{
    host.images["tall.png"] = vantle_test::HostTexture{8, 30};
    struct Case
    {
        std::int32_t align;
        const char* what;
    };
    for (const Case& c : {Case{0, "baseline"}, Case{1, "top"}, Case{3, "middle"}}) {
        SmartPtr<EditTextCharacter> text = field(400);
        ASSERT_NE(text, nullptr);
        // A top of 5 instead of 0 shows that offsets are counted from the line's top and not from
        // the field's.
        startLayout(*text, 5.0f);
        vantle::TextFormatRun format;
        format.m_font = text->m_font;
        format.m_size = 16;
        text->appendText(String("ab"), format, false);
        vantle::TextFormatRun image;
        image.m_verticalAlign = c.align;
        text->appendImage(String("tall.png"), 0, 0, image);
        ASSERT_EQ(text->m_wordRecords.size(), 2) << c.what;
        // These are copies, because finishing the line changes the records they come from.
        const TextRecord textRun = text->m_wordRecords[0];
        const TextRecord imageRun = text->m_wordRecords[1];
        EXPECT_EQ(textRun.m_yOffset, 16.0f) << c.what;
        // Until the line is finished, a run's y offset is its height above the baseline: 16 for
        // the text and 30 for the image.
        EXPECT_EQ(imageRun.m_yOffset, 30.0f) << c.what;
        text->finishLine(false);
        text->finishLine(true);
        ASSERT_EQ(text->m_textRecords.size(), 2) << c.what;
        // Baseline runs give the ascent and the descent; a top run reaches
        // down from the line's top; a middle run is centred on the line.
        float ascent = textRun.m_yOffset;
        float descent = textRun.m_lineHeight - textRun.m_yOffset;
        float imageY = 5.0f + ascent;
        if (c.align == 0) {
            // The taller image pushes the common baseline down: the ascent becomes 30, so text and
            // image both stand at 5 + 30 = 35.
            ascent = std::max(ascent, imageRun.m_yOffset);
            descent = std::max(descent, imageRun.m_lineHeight - imageRun.m_yOffset);
            imageY = 5.0f + ascent;
        } else if (c.align == 1) {
            // The image hangs from the line's top and does not change the ascent of 16. The 14 of
            // its 30 pixels that do not fit above the baseline go into the descent.
            descent = std::max(descent, imageRun.m_lineHeight - ascent);
            imageY = 5.0f + imageRun.m_yOffset;
        } else {
            // The descent is worked out first, because it needs the ascent of 16 that the next
            // line raises. It is at least 15 - 8 = 7, and the ascent then becomes (16 + 30) / 2 =
            // 23. Together they span the image's 30 pixels.
            descent = std::max(descent, 0.5f * imageRun.m_lineHeight - 0.5f * ascent);
            ascent = std::max(ascent, 0.5f * (ascent + imageRun.m_lineHeight));
            imageY = 5.0f + 0.5f * imageRun.m_yOffset + 0.5f * (ascent + descent);
        }
        EXPECT_FLOAT_EQ(text->m_textRecords[0].m_yOffset, 5.0f + ascent) << c.what;
        EXPECT_FLOAT_EQ(text->m_textRecords[1].m_yOffset, imageY) << c.what;
        // The pen moves on by the full height of the line, ready for the next one.
        EXPECT_FLOAT_EQ(text->m_penY, 5.0f + ascent + descent) << c.what;
        // The image follows the text on the line.
        EXPECT_EQ(text->m_textRecords[1].m_xOffset, advanceSum(text->m_textRecords[0])) << c.what;
    }
}

TEST_F(EditTextTest, WordsJoinTheLineRunOfTheirStyle)
{
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    struct Case
    {
        const char* what;
        void (*change)(vantle::TextFormatRun&);
        int runs;
    };
    // Two words share a run only if they look the same; a change of colour, underline or size
    // starts another.
    const Case cases[] = {
        {"same format", [](vantle::TextFormatRun&) {}, 1},
        {"colour", [](vantle::TextFormatRun& f) { f.m_color.g = 9; }, 2},
        {"underline", [](vantle::TextFormatRun& f) { f.m_underline = 1; }, 2},
        {"size", [](vantle::TextFormatRun& f) { f.m_size = 20; }, 2},
    };
    for (const Case& c : cases) {
        startLayout(*text);
        vantle::TextFormatRun format;
        format.m_font = text->m_font;
        format.m_size = 16;
        // The space ends the word, so "cd" is a word of its own even where the format stays the
        // same.
        text->appendText(String("ab "), format, false);
        c.change(format);
        text->appendText(String("cd"), format, false);
        text->finishLine(false);
        text->finishLine(true);
        // Only runs with glyphs are counted; an empty one would say nothing about how the words
        // were joined.
        int withGlyphs = 0;
        for (const TextRecord& run : text->m_textRecords)
            withGlyphs += run.m_glyphs.size() != 0 ? 1 : 0;
        EXPECT_EQ(withGlyphs, c.runs) << c.what;
        // However many runs there are, the words stay on one line.
        EXPECT_EQ(lineTexts(*text), std::vector<std::string>{"ab cd"}) << c.what;
    }
}

TEST_F(EditTextTest, FontsWithAlignZonesLayOutAtTheSamePixelSize)
{
    // Such fonts report advances 20 times finer; the layout scale makes up
    // for it.
    vantle_test::FontTag zoned;
    zoned.id = 2;
    // The name is the same as that of font 1, so both widths are measured with the same face.
    zoned.name = "Sans";
    zoned.glyphs = {vantle_test::squareGlyph()};
    zoned.codes = {'W'};
    load(75, vantle_test::defineFont2Body(zoned));
    load(73, vantle_test::alignZonesTag(2, 0, {{0x3C00, 0x4000}}));
    ASSERT_NE(movie->getFont(2), nullptr);
    // Without attached zones this would compare two ordinary fonts and prove nothing.
    ASSERT_TRUE(movie->getFont(2)->hasAlignZones());
    SmartPtr<EditTextCharacter> text = field(400);
    ASSERT_NE(text, nullptr);
    // Measures the pending words directly and never finishes a line, so neither wrapping nor
    // alignment can affect the sum.
    const auto widthIn = [&](vantle::Font* font) {
        text->m_wordRecords.clear();
        vantle::TextFormatRun format;
        format.m_font = font;
        format.m_size = 16;
        text->appendText(String("Widetext"), format, false);
        float width = 0.0f;
        for (const TextRecord& run : text->m_wordRecords)
            width += advanceSum(run);
        return width;
    };
    const float plain = widthIn(movie->getFont(1));
    // Makes sure the comparison below is not between two empty widths.
    EXPECT_GT(plain, 40.0f);
    EXPECT_FLOAT_EQ(widthIn(movie->getFont(2)), plain);
}

TEST_F(EditTextImageTest, OnlyTheFirstFloatBesideALineCounts)
{
    host.images["wide.png"] = vantle_test::HostTexture{40, 40};
    host.images["narrow.png"] = vantle_test::HostTexture{20, 40};
    SmartPtr<EditTextCharacter> text = field(300);
    ASSERT_NE(text, nullptr);
    startLayout(*text);
    vantle::TextFormatRun image;
    image.m_float = 1;
    text->appendImage(String("wide.png"), 0, 0, image);
    image.m_float = 2;
    text->appendImage(String("narrow.png"), 0, 0, image);
    ASSERT_EQ(text->m_floatRegions.size(), 2);
    vantle::TextFormatRun format;
    format.m_font = text->m_font;
    format.m_size = 16;
    text->appendText(String("word"), format, false);
    text->finishLine(false);
    text->finishLine(true);
    // Two images and one run of text, so the text is record 2.
    ASSERT_EQ(text->m_textRecords.size(), 3);
    EXPECT_EQ(text->m_textRecords[2].m_xOffset, 40.0f);
    // The right float took no room from the line: a right-aligned line
    // would end at the box's right edge less the gutter.
    text->m_alignment = 1;
    // Empties the runs but keeps both float regions, so the second line meets the same images as
    // the first.
    startLayout(*text);
    text->appendText(String("word"), format, false);
    text->finishLine(false);
    text->finishLine(true);
    ASSERT_EQ(text->m_textRecords.size(), 1);
    // The right image is 20 pixels wide; had it counted, the line would end at 300 - 20 - 4 = 276
    // and not at 296.
    EXPECT_FLOAT_EQ(text->m_textRecords[0].m_xOffset + advanceSum(text->m_textRecords[0]), 300.0f - 4.0f);
}

TEST_F(EditTextTest, ASingularMatrixUnderAReducedGlyphScaleLaysOutNoGlyphs)
{
    // Below a glyph scale of 1 the layout divides by the world scale too.
    vantle::PlayerInitParams params;
    params.hostInterface = &host;
    params.alphaCacheWidth = 256;
    params.alphaCacheHeight = 256;
    // The glyph scale is set when a context is made, so the test needs a context and a player of
    // its own.
    params.glyphScale = 0.5f;
    // Declared from the context down to the field, so that they are destroyed the other way round
    // and the field goes before the player and context it uses.
    SmartPtr<vantle::PlayerContext> reduced(new vantle::PlayerContext(&params));
    SmartPtr<vantle::Player> scaled(new vantle::Player(reduced.get()));
    SmartPtr<EditTextCharacterDef> def(new EditTextCharacterDef(scaled.get(), 200, 50));
    // Without a parent, the field's own matrix is its whole world matrix, so setMatrix below
    // controls the scale directly.
    SmartPtr<vantle::Character> made(def->createCharacterInstance(nullptr, 0));
    auto& text = static_cast<EditTextCharacter&>(*made);
    text.setText(String("abc"), false);
    ASSERT_EQ(text.m_textRecords.size(), 1);
    const float plainWidth = advanceSum(text.m_textRecords[0]);
    EXPECT_GT(plainWidth, 0.0f);

    vantle::Matrix doubled;
    doubled.m[0][0] = doubled.m[1][1] = 2.0f;
    text.setMatrix(doubled);
    text.relayout();
    ASSERT_EQ(text.m_textRecords.size(), 1);
    // A scale of 2 still gives real widths, so the empty runs further down come from the singular
    // matrix and not from just any change of scale.
    EXPECT_GT(advanceSum(text.m_textRecords[0]), 0.0f);

    vantle::Matrix singular;
    // A world scale of 0 would be a divisor here. The field then lays out no glyphs, but it keeps
    // its text and can be laid out again under another matrix.
    singular.m[0][0] = singular.m[1][1] = 0.0f;
    text.setMatrix(singular);
    text.relayout();
    for (const TextRecord& run : text.m_textRecords)
        EXPECT_EQ(run.m_glyphs.size(), 0);
    EXPECT_STREQ(text.m_text.c_str(), "abc");
}
