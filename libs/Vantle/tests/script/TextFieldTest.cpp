// TextFormat and TextField: the format's constructor, the field's class
// objects of both versions, its five methods, the writes of its members and
// the copy of a format into the field with the font lookup it makes.
#include "support/NativeCall.h"
#include "support/RecordingRenderHandler.h"
#include "text/TextFixture.h"

#include "vantle/display/Character.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASRectangle.h"
#include "vantle/script/ASStyleSheet.h"
#include "vantle/script/ASTextField.h"
#include "vantle/script/ASTextFormat.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace text_field_test {

using vantle::ASObject;
using vantle::ASTextField;
using vantle::ASTextFormat;
using vantle::ASValue;
using vantle::EditTextCharacter;
using vantle::EditTextCharacterDef;
using vantle::Font;
using vantle::SmartPtr;
using vantle::String;

// A parent whose movie exports one font under a name.
class ExportingParent : public vantle::Character
{
public:
    using vantle::Character::Character;
    // Only the exact exportName answers; for another name the null result leaves the field to make
    // a font itself, as the "Nowhere" case of the last test shows.
    vantle::CharacterDef* findExportedResource(const String& name) override
    {
        return name == exportName ? exported.get() : nullptr;
    }
    String exportName;
    // Holds the font, since findExportedResource hands out a bare pointer and keeps nothing alive
    // for its caller.
    SmartPtr<Font> exported;
};

// Fixture for fields built straight from a definition, without loading a movie. Native functions
// are called through one environment, and each field gets the same parent, so a test can decide
// what a font lookup finds by filling in the parent's exportName and exported.
struct TextFieldTest : vantle_test::TextFixture<vantle_test::RecordingRenderHandler>
{
    SmartPtr<ExportingParent> parent;
    vantle::ASEnvironment* env = nullptr;

    void SetUp() override
    {
        TextFixture::SetUp();
        // Fields made here have no font in their definition and report this name, so the host
        // needs a file for it before the first layout.
        host.fonts["Times New Roman"] = {"fonts/DejaVuSans.ttf"};
        parent = new ExportingParent(player.get());
        env = new vantle::ASEnvironment(player.get());
    }
    void TearDown() override
    {
        // The environment is a plain pointer and has to be deleted by hand. It and the parent were
        // made with the player, so both go before the base TearDown.
        delete env;
        parent = nullptr;
        // This is a static shared by all fields. Without the reset, the 0.2 that one test sets
        // would be added to the spacing in tests that run later in the same process.
        EditTextCharacter::s_forceLetterSpacing = 0.0f;
        TextFixture::TearDown();
    }

    // The box starts at x 10 and y 5, so the default 200 by 60 field reaches x 210 and y 65. The
    // offset lets a test tell a width from a right edge. The last constructor argument is the
    // field's id.
    SmartPtr<EditTextCharacter> field(const char* text, float width = 200, float height = 60)
    {
        SmartPtr<EditTextCharacterDef> def(new EditTextCharacterDef(player.get(), 0, 0));
        def->m_rect = vantle::Rect{10, 10 + width, 5, 5 + height};
        def->m_textHeight = 16.0f;
        def->m_initialText = text;
        return SmartPtr<EditTextCharacter>(new EditTextCharacter(player.get(), parent.get(), def.get(), 1));
    }
    // Calls a native function with self as the receiver. The constructor tests pass null, because
    // a constructor makes its own object and returns it.
    ASValue call(vantle::NativeFunction func, ASObject* self, const std::vector<ASValue>& args = {})
    {
        ASValue receiver;
        receiver.setObject(self);
        return vantle_test::callNative(*env, func, receiver, args);
    }
    // Makes a format as a script's new TextFormat(args...) would. The smart pointer takes hold of
    // the object before the returned value, which holds it until then, goes out of scope.
    SmartPtr<ASObject> format(const std::vector<ASValue>& args = {})
    {
        const ASValue made = call(ASTextFormat::ctor, nullptr, args);
        EXPECT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_TEXT_FORMAT));
        return SmartPtr<ASObject>(made.toObject());
    }
    // Lists the names that enumeration shows, so members hidden from enumeration do not appear and
    // an empty result does not mean that the object has no members.
    static std::vector<std::string> keys(ASObject& object)
    {
        vantle::array<ASValue> found;
        object.enumerateKeys(found);
        std::vector<std::string> out;
        for (const ASValue& key : found)
            out.push_back(key.toString().c_str());
        return out;
    }
    // The result of getMember is ignored on purpose: a name that is not found leaves the value as
    // constructed, which is undefined, and the tests check for that.
    static ASValue read(ASObject& object, const char* name)
    {
        ASValue value;
        object.getMember(-1, String(name), &value);
        return value;
    }
};

TEST_F(TextFieldTest, TextFormatArgumentsBecomeMembersUnchangedInOrder)
{
    SmartPtr<ASObject> empty = format();
    // An argument that is not given makes no member at all, which differs from a member holding
    // undefined: the list of names is empty too.
    EXPECT_TRUE(keys(*empty).empty());
    EXPECT_TRUE(read(*empty, "size").isUndefined());
    EXPECT_TRUE(empty->is(0));

    SmartPtr<ASObject> two = format({ASValue("Sans"), ASValue(12)});
    EXPECT_EQ(keys(*two).size(), 2u);
    EXPECT_STREQ(read(*two, "font").toString().c_str(), "Sans");
    EXPECT_EQ(read(*two, "size").toNumber(), 12.0);

    // Thirteen names and a fourteenth argument that is dropped; a string
    // size stays a string.
    std::vector<ASValue> all;
    // Each argument equals its own position, so a value that lands under the wrong name shows up
    // at once. Position 13 has no name and must vanish.
    for (int i = 0; i < 14; ++i)
        all.push_back(ASValue(i));
    // Position 1 is "size". A string here shows that the constructor stores what it gets and
    // leaves conversion to whoever applies the format.
    all[1] = ASValue("14");
    SmartPtr<ASObject> full = format(all);
    const char* const names[] = {"font", "size", "color", "bold", "italic", "underline", "url", "target", "align",
        "leftMargin", "rightMargin", "indent", "leading"};
    EXPECT_EQ(keys(*full).size(), 13u);
    for (int i = 0; i < 13; ++i) {
        const ASValue value = read(*full, names[i]);
        if (i == 1) {
            EXPECT_TRUE(value.isString());
        } else {
            EXPECT_EQ(value.toNumber(), double(i)) << names[i];
        }
    }
}

TEST_F(TextFieldTest, TheClassObjectsMakeFreeStandingFields)
{
    ASValue global;
    ASSERT_TRUE(player->getGlobal()->getMember(-1, String("TextField"), &global));
    ASObject* cls = global.toObject();
    ASSERT_TRUE(cls && cls->is(vantle::CLASS_CPP_FUNCTION));
    EXPECT_EQ(static_cast<vantle::ASCppFunction*>(cls)->getFunc(), ASTextField::ctor);
    // The class object does have members, such as "StyleSheet", but they are hidden from
    // enumeration.
    EXPECT_TRUE(keys(*cls).empty());
    ASValue textFormat;
    ASSERT_TRUE(player->getGlobal()->getMember(-1, String("TextFormat"), &textFormat));
    EXPECT_EQ(static_cast<vantle::ASCppFunction*>(textFormat.toObject())->getFunc(), ASTextFormat::ctor);

    const ASValue made = call(ASTextField::ctor, nullptr);
    ASSERT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_EDIT_TEXT_CHARACTER));
    auto* f = static_cast<EditTextCharacter*>(made.toObject());
    // A field made by script has no parent, the id 0 and a box without extent, but it still
    // belongs to the player whose environment ran the constructor.
    EXPECT_EQ(f->getParent(), nullptr);
    EXPECT_EQ(f->getId(), 0);
    EXPECT_EQ(f->m_bounds.xMax - f->m_bounds.xMin, 0.0f);
    EXPECT_EQ(f->m_bounds.yMax - f->m_bounds.yMin, 0.0f);
    EXPECT_EQ(f->getPlayer(), player.get());

    // In version 3 the engine's factory already makes the complete field. The init function that
    // runs afterwards works on that object and returns nothing, unlike the version-2 constructor,
    // which returns the new field.
    SmartPtr<ASObject> three(player->getAS3Engine().createObject(String("flash.text"), String("TextField")));
    ASSERT_TRUE(three && three->is(vantle::CLASS_EDIT_TEXT_CHARACTER));
    EXPECT_EQ(static_cast<EditTextCharacter*>(three.get())->getId(), 0);
    const ASValue nothing = call(ASTextField::init, three.get());
    EXPECT_TRUE(nothing.isUndefined());

    // The methods are the text-field member table's.
    SmartPtr<EditTextCharacter> own = field("x");
    ASValue method;
    // The lookup ignores case: the upper-case name finds getLineText.
    ASSERT_TRUE(own->getMember(String("GETLINETEXT"), &method));
    EXPECT_EQ(static_cast<vantle::ASCppFunction*>(method.toObject())->getFunc(), ASTextField::getLineText);
}

TEST_F(TextFieldTest, MethodsOnSomethingElseDoNothing)
{
    SmartPtr<ASObject> plain(new ASObject(player.get()));
    SmartPtr<ASObject> fmt = format({ASValue("Sans")});
    const vantle::NativeFunction methods[] = {ASTextField::setTextFormat, ASTextField::getTextFormat,
        ASTextField::appendText, ASTextField::getCharBoundaries, ASTextField::getLineText};
    for (const vantle::NativeFunction method : methods) {
        ASValue arg;
        arg.setObject(fmt.get());
        // The argument is a real TextFormat, one that setTextFormat would accept, so only the
        // receiver can be the reason that nothing happens.
        EXPECT_TRUE(call(method, plain.get(), {arg}).isUndefined());
        EXPECT_TRUE(call(method, nullptr, {ASValue(0)}).isUndefined());
    }
    // The methods must not leave members behind on an object that is no field, which a copy made
    // before the check of the receiver would do.
    EXPECT_TRUE(keys(*plain).empty());
}

TEST_F(TextFieldTest, SetTextFormatTakesExactlyOneTextFormat)
{
    SmartPtr<EditTextCharacter> f = field("abc");
    ASValue fmt;
    // Colour is the third argument, after font and size, so two undefined values fill the places
    // before it.
    SmartPtr<ASObject> red = format({ASValue(), ASValue(), ASValue(0xFF0000)});
    fmt.setObject(red.get());
    SmartPtr<ASObject> plain(new ASObject(player.get()));
    // This object has the same colour member as the format but not its class. The script method
    // goes by the class, so it has to refuse it.
    plain->setMember(String("color"), ASValue(0xFF0000));
    ASValue plainValue;
    plainValue.setObject(plain.get());
    // A format as the second of two arguments does not count: the number of arguments must be
    // exactly one.
    call(ASTextField::setTextFormat, f.get(), {ASValue(0), fmt});
    call(ASTextField::setTextFormat, f.get(), {plainValue});
    EXPECT_EQ(f->m_color.r, 0);
    call(ASTextField::setTextFormat, f.get(), {fmt});
    EXPECT_EQ(f->m_color.r, 255);
    // 0xFF0000 has no alpha bits, yet the colour comes out opaque. Taking the top byte as alpha
    // would make the text invisible.
    EXPECT_EQ(f->m_color.a, 255);
}

TEST_F(TextFieldTest, GetTextFormatAnswersTheFieldsFormat)
{
    SmartPtr<EditTextCharacter> f = field("abc");
    f->m_leftMargin = 1.5f;
    f->m_indent = 2.0f;
    f->m_rightMargin = 3.0f;
    f->m_leading = 4.0f;
    f->m_letterSpacing = 0.1f;
    // The forced spacing is shared by all fields and is added to the field's own when the format
    // is read; TearDown sets it back to 0.
    EditTextCharacter::s_forceLetterSpacing = 0.2f;
    f->m_alignment = 3;
    f->m_color = vantle::RGBA{255, 0, 0, 255};
    // Arguments go through the constructor first.
    ASValue made = call(ASTextField::getTextFormat, f.get(),
        {ASValue("replaced"), ASValue(99), ASValue(1), ASValue(), ASValue(), ASValue("kept")});
    ASSERT_TRUE(made.toObject() && made.toObject()->is(vantle::CLASS_TEXT_FORMAT));
    ASObject& fmt = *made.toObject();
    EXPECT_EQ(read(fmt, "leftMargin").toNumber(), 1.5);
    EXPECT_EQ(read(fmt, "indent").toNumber(), 2.0);
    EXPECT_EQ(read(fmt, "rightMargin").toNumber(), 3.0);
    EXPECT_EQ(read(fmt, "leading").toNumber(), 4.0);
    // The sum is made in float and only then widened. Writing 0.3 as the expected value would
    // fail, because the comparison is exact.
    EXPECT_EQ(read(fmt, "letterSpacing").toNumber(), double(0.1f + 0.2f));
    // The colour is packed as alpha, red, green, blue into a signed 32-bit number: 0xFFFF0000 is
    // 4294901760, and less 4294967296 that gives -65536.
    EXPECT_EQ(read(fmt, "color").toNumber(), -65536.0);
    // The field's values overwrite the arguments: the 99 gives way to the text height 16 set by
    // field(), just as "replaced" gives way to the font name below.
    EXPECT_EQ(read(fmt, "size").toNumber(), 16.0);
    EXPECT_STREQ(read(fmt, "align").toString().c_str(), "justify");
    EXPECT_STREQ(read(fmt, "font").toString().c_str(), "Times New Roman");
    EXPECT_TRUE(read(fmt, "bold").isBool());
    EXPECT_FALSE(read(fmt, "bold").toBool());
    EXPECT_FALSE(read(fmt, "italic").toBool());
    // The sixth argument is the underline. The method writes no such member itself, so what the
    // constructor stored is still there.
    EXPECT_STREQ(read(fmt, "underline").toString().c_str(), "kept");
    EXPECT_TRUE(read(fmt, "url").isUndefined());
    // The texts are the player's interned strings.
    ASValue align;
    ASSERT_TRUE(fmt.getOwnMember(String("align"), &align));
    EXPECT_EQ(align.getType(), ASValue::PERMANENT_STRING);
    // The address is compared, not the text: the value must refer to the player's own string and
    // not to a copy that reads the same.
    EXPECT_EQ(&align.toString(), player->getPermanentString(String("justify")));

    struct Case
    {
        std::uint8_t alpha;
        int alignment;
        double color;
        const char* align;
    };
    // The alpha decides the sign of the packed colour. Alpha 0 gives 0x00FF0000, which is
    // 16711680; alpha 128 gives 0x80FF0000, which is 2164195328 and so -2130771968 when read as
    // signed. The alignments 0 to 3 are left, right, center and justify; 4 has no text, and the
    // member is left out.
    const Case cases[] = {
        {0, 0, 16711680.0, "left"}, {255, 1, -65536.0, "right"}, {128, 2, -2130771968.0, "center"}, {255, 4, -65536.0, nullptr}};
    for (const Case& c : cases) {
        f->m_color = vantle::RGBA{255, 0, 0, c.alpha};
        f->m_alignment = c.alignment;
        made = call(ASTextField::getTextFormat, f.get());
        EXPECT_EQ(read(*made.toObject(), "color").toNumber(), c.color) << int(c.alpha);
        if (c.align) {
            EXPECT_STREQ(read(*made.toObject(), "align").toString().c_str(), c.align);
        } else {
            EXPECT_TRUE(read(*made.toObject(), "align").isUndefined());
        }
    }

    // A field without a font answers no font members.
    f->m_font = nullptr;
    made = call(ASTextField::getTextFormat, f.get());
    const std::vector<std::string> names = keys(*made.toObject());
    for (const char* name : {"font", "bold", "italic"})
        EXPECT_EQ(std::count(names.begin(), names.end(), std::string(name)), 0) << name;
    // The size comes from the field's text height and not from the font, so it is answered even
    // when the font members are missing.
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("size")), 1);
}

TEST_F(TextFieldTest, AppendTextAddsToTheMarkupSourceOrThePlainText)
{
    SmartPtr<EditTextCharacter> html = field("");
    // The second argument says that the text is markup. It decides what a later appendText adds
    // to: the markup source here, the plain text in the field below.
    html->setText(String("<b>a</b>"), true);
    call(ASTextField::appendText, html.get(), {ASValue("<i>b</i>")});
    // The addition is joined to the source and the whole is read again, so the tags stay in
    // m_htmlText while m_text holds only the letters.
    EXPECT_STREQ(html->m_htmlText.c_str(), "<b>a</b><i>b</i>");
    EXPECT_STREQ(html->m_text.c_str(), "ab");

    SmartPtr<EditTextCharacter> empty = field("");
    call(ASTextField::appendText, empty.get(), {ASValue("x")});
    EXPECT_STREQ(empty->m_text.c_str(), "x");
    // Only a string is appended. A number that was converted would give "x5", and a call without
    // arguments must not add the text of an undefined value.
    call(ASTextField::appendText, empty.get(), {ASValue(5)});
    call(ASTextField::appendText, empty.get());
    EXPECT_STREQ(empty->m_text.c_str(), "x");
}

TEST_F(TextFieldTest, CharBoundariesAndLineTextComeFromTheLayout)
{
    SmartPtr<EditTextCharacter> f = field("ab cd", 200, 60);
    // The line break in the new text makes a second line only because the field is multiline, so
    // this has to be set before setText lays the text out.
    f->m_multiline = 1;
    f->setText(String("ab\ncd"), false);
    ASSERT_EQ(f->m_lines.size(), 2);
    const ASValue rect = call(ASTextField::getCharBoundaries, f.get(), {ASValue(1)});
    ASSERT_TRUE(rect.toObject() && rect.toObject()->is(vantle::CLASS_RECTANGLE));
    auto* r = static_cast<vantle::ASRectangle*>(rect.toObject());
    vantle::Rect expected;
    // The expected box comes from the field's own layout, so the test holds for whatever metrics
    // the font has. It shows that the script method passes on the right character and puts each
    // edge in its place.
    f->getCharBounds(1, &expected, false);
    EXPECT_EQ(r->m_xMin, expected.xMin);
    EXPECT_EQ(r->m_xMax, expected.xMax);
    EXPECT_EQ(r->m_yMin, expected.yMin);
    EXPECT_EQ(r->m_yMax, expected.yMax);
    // Two empty boxes would also be equal, so the character "b" must have a real width.
    EXPECT_GT(r->m_xMax, r->m_xMin);

    // The text of a line includes the break that ends it; the last line has none.
    EXPECT_STREQ(call(ASTextField::getLineText, f.get(), {ASValue(0)}).toString().c_str(), "ab\n");
    EXPECT_STREQ(call(ASTextField::getLineText, f.get(), {ASValue(1)}).toString().c_str(), "cd");
    // With two lines, -1 and 2 are the nearest numbers outside the table on either side. Both
    // answer an empty string, not undefined.
    for (const int line : {-1, 2})
        EXPECT_STREQ(call(ASTextField::getLineText, f.get(), {ASValue(line)}).toString().c_str(), "") << line;
    // A line table that reaches past the text (a script changed the text)
    // is cut to it.
    f->m_lines[1].glyphCount = 1000;
    f->m_lines[0].firstGlyph = -5;
    // The second line starts at character 3 of 5, so a count of 1000 is cut to the two that are
    // left. The first line now starts before the text, and the answer is empty, not the line moved
    // to the start.
    EXPECT_STREQ(call(ASTextField::getLineText, f.get(), {ASValue(1)}).toString().c_str(), "cd");
    EXPECT_STREQ(call(ASTextField::getLineText, f.get(), {ASValue(0)}).toString().c_str(), "");
}

TEST_F(TextFieldTest, MemberWritesChangeTheFieldAndMostRelayout)
{
    SmartPtr<EditTextCharacter> f = field("abc");
    // Clears the flag before the write and returns it afterwards, so each result speaks for one
    // write alone. Without the reset, the first relayout would make all later checks true.
    auto write = [&f](int member, const ASValue& value) {
        f->m_glyphMeshDirty = false;
        EXPECT_TRUE(f->setStandardMember(member, value)) << member;
        return f->m_glyphMeshDirty;
    };
    EXPECT_TRUE(write(vantle::M_WIDTH, ASValue(100)));
    // Only the far edge moves: 10 + 100 is 110 for the width, and 5 + 30 is 35 for the height.
    EXPECT_EQ(f->m_bounds.xMax, 110.0f);
    EXPECT_TRUE(write(vantle::M_HEIGHT, ASValue(30)));
    EXPECT_EQ(f->m_bounds.yMax, 35.0f);
    // Not a number, or no end: the box stays.
    EXPECT_FALSE(write(vantle::M_WIDTH, ASValue(std::nan(""))));
    EXPECT_FALSE(write(vantle::M_HEIGHT, ASValue(HUGE_VAL)));
    EXPECT_EQ(f->m_bounds.xMax, 110.0f);
    EXPECT_EQ(f->m_bounds.yMax, 35.0f);

    EXPECT_TRUE(write(vantle::M_TEXT, ASValue(42)));
    EXPECT_STREQ(f->m_text.c_str(), "42");
    EXPECT_TRUE(write(vantle::M_HTMLTEXT, ASValue("<b>x</b>")));
    EXPECT_STREQ(f->m_text.c_str(), "x");
    // 255 is 0x0000FF, which is blue alone; as with setTextFormat, the missing alpha bits do not
    // make the text transparent.
    EXPECT_TRUE(write(vantle::M_TEXTCOLOR, ASValue(255)));
    EXPECT_EQ(f->m_color.r + f->m_color.g, 0);
    EXPECT_EQ(f->m_color.b, 255);
    EXPECT_EQ(f->m_color.a, 255);
    // -1 has all bits set when read as a 32-bit colour, so red, green and blue are 255 each.
    EXPECT_TRUE(write(vantle::M_BACKGROUNDCOLOR, ASValue(-1)));
    EXPECT_EQ(f->m_backgroundColor.r + f->m_backgroundColor.g + f->m_backgroundColor.b, 3 * 255);

    // The border is the definition's: every field of it shows it.
    SmartPtr<EditTextCharacter> twin(new EditTextCharacter(player.get(), parent.get(), f->m_def.get(), 2));
    EXPECT_TRUE(write(vantle::M_BORDER, ASValue(true)));
    ASValue shown;
    // The twin shares only the definition with f and was not written to, so a true here can have
    // come only through that definition.
    ASSERT_TRUE(twin->getStandardMember(vantle::M_BORDER, &shown));
    EXPECT_TRUE(shown.toBool());

    EXPECT_TRUE(write(vantle::M_MULTILINE, ASValue(true)));
    EXPECT_EQ(f->m_multiline, 1);
    EXPECT_TRUE(write(vantle::M_WORDWRAP, ASValue(1)));
    EXPECT_EQ(f->m_wordWrap, 1);
    EXPECT_TRUE(write(vantle::M_LEADING, ASValue(3)));
    EXPECT_EQ(f->m_leading, 3.0f);
    // The fraction is cut off, not rounded: 7.9 gives 7.
    EXPECT_TRUE(write(vantle::M_MAX_CHARS, ASValue(7.9)));
    EXPECT_EQ(f->m_maxChars, 7);
    EXPECT_TRUE(write(vantle::M_DISPLAY_AS_PASSWORD, ASValue(true)));
    EXPECT_EQ(f->m_password, 1);

    // type: "input" and "dynamic" in any case; no relayout.
    struct TypeCase
    {
        const char* value;
        std::uint8_t readOnly;
    };
    f->m_readOnly = 1;
    // The order matters, as each case starts from the state the last one left. "INPUT" turns 1
    // into 0, the unknown "static" leaves that 0, "Dynamic" sets 1 and "input" clears it again.
    const TypeCase types[] = {{"INPUT", 0}, {"static", 0}, {"Dynamic", 1}, {"input", 0}};
    for (const TypeCase& t : types) {
        EXPECT_FALSE(write(vantle::M_TYPE, ASValue(t.value))) << t.value;
        EXPECT_EQ(f->m_readOnly, t.readOnly) << t.value;
    }

    // A style sheet, else null.
    const ASValue sheet = call(vantle::ASStyleSheet::ctor, nullptr);
    EXPECT_TRUE(write(vantle::M_STYLE_SHEET, sheet));
    EXPECT_EQ(f->m_styleSheet.get(), sheet.toObject());
    SmartPtr<ASObject> plain(new ASObject(player.get()));
    ASValue plainValue;
    plainValue.setObject(plain.get());
    // An object of another class is not ignored: it takes the present sheet away, and the field is
    // laid out again as for a real sheet.
    EXPECT_TRUE(write(vantle::M_STYLE_SHEET, plainValue));
    EXPECT_EQ(f->m_styleSheet.get(), nullptr);

    // restrict: a copy of any value, no relayout.
    EXPECT_FALSE(write(vantle::M_RESTRICT, ASValue("0-9")));
    // The range is read as the characters from 0 to 9, so the letter is refused and the digit let
    // through.
    EXPECT_FALSE(f->isCharAllowed('a'));
    EXPECT_TRUE(f->isCharAllowed('5'));

    // Other members are the character's.
    EXPECT_TRUE(f->setStandardMember(vantle::M_X, ASValue(12)));
    EXPECT_EQ(f->getMatrix().m[0][2], 12.0f);
}

TEST_F(TextFieldTest, SetTextFormatCopiesMembersAndFindsTheRequestedFont)
{
    SmartPtr<EditTextCharacter> f = field("abc");
    // Keeps the first font alive after the field has let it go; it is compared with below and put
    // back later.
    SmartPtr<Font> original(f->m_font);
    // A plain object is enough here. The check for the class TextFormat belongs to the script
    // method, while the field's own setTextFormat only reads members by name.
    SmartPtr<ASObject> fmt(new ASObject(player.get()));
    fmt->setMember(String("leftMargin"), ASValue(1));
    fmt->setMember(String("indent"), ASValue(2));
    fmt->setMember(String("rightMargin"), ASValue(3));
    fmt->setMember(String("leading"), ASValue(4));
    fmt->setMember(String("letterSpacing"), ASValue(0.5));
    fmt->setMember(String("color"), ASValue(0x00FF00));
    // A string size is converted when it is applied, which is why the TextFormat constructor may
    // keep it as a string.
    fmt->setMember(String("size"), ASValue("20"));
    fmt->setMember(String("align"), ASValue("center"));
    f->m_glyphMeshDirty = false;
    f->setTextFormat(fmt.get());
    EXPECT_TRUE(f->m_glyphMeshDirty);
    EXPECT_EQ(f->m_leftMargin, 1.0f);
    EXPECT_EQ(f->m_indent, 2.0f);
    EXPECT_EQ(f->m_rightMargin, 3.0f);
    EXPECT_EQ(f->m_leading, 4.0f);
    EXPECT_EQ(f->m_letterSpacing, 0.5f);
    EXPECT_EQ(f->m_color.g, 255);
    EXPECT_EQ(f->m_color.a, 255);
    EXPECT_EQ(f->m_textHeight, 20.0f);
    EXPECT_EQ(f->m_alignment, 2);
    // Only colour and the same font: the font stays.
    EXPECT_EQ(f->m_font.get(), original.get());

    // Alignment texts compare exactly; missing members leave fields alone.
    for (const char* align : {"Center", "middle"}) {
        SmartPtr<ASObject> other(new ASObject(player.get()));
        other->setMember(String("align"), ASValue(align));
        f->setTextFormat(other.get());
        // The 2 is the "center" applied above. An unknown text does not fall back to left, and the
        // margin of 1 stays because these formats do not name it.
        EXPECT_EQ(f->m_alignment, 2) << align;
        EXPECT_EQ(f->m_leftMargin, 1.0f);
    }

    // Bold under an exported name: a font of the field's own, derived from
    // the exported one, which stays as loaded.
    parent->exportName = "Sans";
    parent->exported = new Font(player.get());
    parent->exported->setName(String("Sans"));
    // An unusual ascent marks this font, so a copy of it can be told from a font made anew under
    // the same name.
    parent->exported->m_ascent = 7.0f;
    SmartPtr<ASObject> bold(new ASObject(player.get()));
    bold->setMember(String("font"), ASValue("Sans"));
    bold->setMember(String("bold"), ASValue(true));
    f->setTextFormat(bold.get());
    ASSERT_TRUE(f->m_font);
    // The exported font is not bold and the format asks for bold. Setting the flag on the shared
    // font would change other text that uses it, so the field gets a font of its own with the
    // ascent 7 carried over.
    EXPECT_NE(f->m_font.get(), parent->exported.get());
    EXPECT_STREQ(f->m_font->getName().c_str(), "Sans");
    EXPECT_EQ(f->m_font->m_bold, 1);
    EXPECT_EQ(f->m_font->m_ascent, 7.0f);
    EXPECT_EQ(parent->exported->m_bold, 0);
    // An exported font that matches is used itself.
    parent->exported->m_bold = 1;
    f->m_font = original;
    // The field starts from its first font again, so the lookup has to run and cannot be satisfied
    // by the bold font left from the step before.
    f->setTextFormat(bold.get());
    EXPECT_EQ(f->m_font.get(), parent->exported.get());
    // A name nothing exports: a new font of that name and style.
    SmartPtr<ASObject> unknown(new ASObject(player.get()));
    unknown->setMember(String("font"), ASValue("Nowhere"));
    unknown->setMember(String("italic"), ASValue(true));
    f->setTextFormat(unknown.get());
    EXPECT_STREQ(f->m_font->getName().c_str(), "Nowhere");
    // The format says nothing about bold, so the flag comes from the font the field had, the bold
    // exported one; only the name and the italic flag come from the format.
    EXPECT_EQ(f->m_font->m_bold, 1);
    EXPECT_EQ(f->m_font->m_italic, 1);

    // A field without a font starts from the device font's defaults.
    f->m_font = nullptr;
    SmartPtr<ASObject> colorOnly(new ASObject(player.get()));
    colorOnly->setMember(String("color"), ASValue(1));
    // Even a format that names no font member gives the field a font, since without one the text
    // could not be laid out; the text records checked below show that it was.
    f->setTextFormat(colorOnly.get());
    ASSERT_TRUE(f->m_font);
    EXPECT_STREQ(f->m_font->getName().c_str(), "Times New Roman");
    EXPECT_EQ(f->m_font->m_bold + f->m_font->m_italic, 0);
    EXPECT_GT(f->m_textRecords.size(), 0);
}

} // namespace text_field_test
