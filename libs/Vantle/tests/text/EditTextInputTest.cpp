// Focus and key editing of input fields: the keyboard's text-entry flag,
// the caret keys, erasing, enter, typing under the limit and the restrict
// string, what refused keys leave alone, and the host's key routing.
#include "QuietApp.h"
#include "support/RecordingRenderHandler.h"
#include "text/TextFixture.h"

#include "vantle/display/Character.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASKeyboardEvent.h"
#include "vantle/script/ASObject.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/Font.h"

#include <brum/CoreEvent.h>
#include <brum/EventManager.h>
#include <brum/InputManager.h>

#include <gtest/gtest.h>

#include <string>

namespace edit_text_input_test {

using vantle::ASKeyboardEvent;
using vantle::EditTextCharacter;
using vantle::EditTextCharacterDef;
using vantle::SmartPtr;
using vantle::String;

struct EditTextInputTest : vantle_test::TextFixture<vantle_test::RecordingRenderHandler>
{
    brum::EventManager events;
    brum::InputManager input;
    zanith::test::QuietApp app{&events, &input};
    SmartPtr<vantle::Character> parent;

    void SetUp() override
    {
        TextFixture::SetUp();
        host.fonts["Times New Roman"] = {"fonts/DejaVuSans.ttf"};
        parent = new vantle::Character(player.get());
    }
    void TearDown() override
    {
        parent = nullptr;
        TextFixture::TearDown();
    }

    bool textEntry() { return input.GetKeyboard(0)->IsTextInput(); }

    // An editable field of the device font in a 200 x 60 box.
    SmartPtr<EditTextCharacter> field(const char* text, bool multiline = false, int maxChars = 0)
    {
        SmartPtr<EditTextCharacterDef> def(new EditTextCharacterDef(player.get(), 200, 60));
        def->m_readOnly = 0;
        def->m_multiline = multiline ? 1 : 0;
        def->m_maxLength = maxChars;
        def->m_textHeight = 16.0f;
        def->m_initialText = text;
        return SmartPtr<EditTextCharacter>(new EditTextCharacter(player.get(), parent.get(), def.get(), 1));
    }
    // One key event of the type given to the field.
    void key(EditTextCharacter& f, int keyCode, int charCode = 0, const char* type = "keyDown")
    {
        SmartPtr<ASKeyboardEvent> event(new ASKeyboardEvent(player.get()));
        event->m_type = type;
        event->m_keyCode = keyCode;
        event->m_charCode = charCode;
        f.onKeyDown(event.get());
    }
    void type(EditTextCharacter& f, const char* text)
    {
        for (const char* p = text; *p; ++p)
            key(f, 20, *p);
    }
};

TEST_F(EditTextInputTest, OnlyAnEditableFieldTakesTheFocusAndTurnsTextEntryOn)
{
    SmartPtr<EditTextCharacter> f = field("hello");
    f->m_cursor = 1;
    f->m_glyphMeshDirty = false;
    f->onFocus();
    EXPECT_EQ(f->m_hasFocus, 1);
    EXPECT_EQ(f->m_cursor, 5);
    EXPECT_TRUE(f->m_glyphMeshDirty);
    EXPECT_TRUE(textEntry());
    // A second focus changes nothing.
    f->m_cursor = 2;
    f->onFocus();
    EXPECT_EQ(f->m_cursor, 2);
    f->onKillFocus();
    EXPECT_EQ(f->m_hasFocus, 0);
    EXPECT_FALSE(textEntry());

    SmartPtr<EditTextCharacter> readOnly = field("x");
    readOnly->m_readOnly = 1;
    readOnly->onFocus();
    EXPECT_EQ(readOnly->m_hasFocus, 0);
    EXPECT_FALSE(textEntry());
    // Losing a focus it never had leaves the flag alone.
    input.GetKeyboard(0)->SetTextInput(true);
    readOnly->onKillFocus();
    EXPECT_TRUE(textEntry());
}

TEST_F(EditTextInputTest, KeysMoveTheCaretEraseAndType)
{
    struct Case
    {
        const char* text;
        int cursor;
        int keyCode;
        int charCode;
        const char* after;
        int caret;
    };
    const Case cases[] = {
        {"abc", 1, 37, 0, "abc", 2},
        {"abc", 3, 37, 0, "abc", 3},
        {"abc", 1, 39, 0, "abc", 0},
        {"abc", 0, 39, 0, "abc", 0},
        {"abc", 2, 82, 0, "abc", 0},
        {"abc", 2, 84, 0, "abc", 0},
        {"abc", 1, 83, 0, "abc", 3},
        {"abc", 1, 85, 0, "abc", 3},
        {"abc", 2, 54, 0, "ac", 1},
        {"abc", 1, 81, 0, "ac", 1},
        {"abc", 1, 20, 'X', "aXbc", 2},
        // A caret past the text (a script shortened it) counts from the end.
        {"abc", 9, 54, 0, "ab", 2},
        {"abc", 9, 20, 'Z', "abcZ", 4},
        // Characters beyond 16 bits elsewhere survive an edit.
        {"a\xF0\x9F\x98\x80" "b", 3, 54, 0, "a\xF0\x9F\x98\x80", 2},
        {"\xC3\xA9t\xC3\xA9", 1, 20, 0x263A, "\xC3\xA9\xE2\x98\xBAt\xC3\xA9", 2},
    };
    for (const Case& c : cases) {
        SmartPtr<EditTextCharacter> f = field(c.text);
        f->m_cursor = c.cursor;
        f->m_glyphMeshDirty = false;
        key(*f, c.keyCode, c.charCode);
        EXPECT_STREQ(f->m_text.c_str(), c.after) << c.text << " " << c.keyCode;
        EXPECT_EQ(f->m_cursor, c.caret) << c.text << " " << c.keyCode;
        // Caret keys relayout too, even when the caret stays.
        EXPECT_TRUE(f->m_glyphMeshDirty) << c.text << " " << c.keyCode;
    }
    // The drawn caret follows the edit's caret, not the end of the text.
    SmartPtr<EditTextCharacter> f = field("abc");
    f->m_cursor = 1;
    key(*f, 20, 'X');
    vantle::Rect bounds;
    f->getCharBounds(2, &bounds, true);
    EXPECT_FLOAT_EQ(f->m_caretX, bounds.xMin);
}

TEST_F(EditTextInputTest, RefusedKeysLeaveTextCaretAndVariableUntouched)
{
    struct Case
    {
        const char* text;
        int cursor;
        int keyCode;
        int charCode;
        int maxChars;
        const char* restrict;
        const char* type;
    };
    const Case cases[] = {
        {"abc", 0, 54, 0, 0, nullptr, "keyDown"},
        {"abc", 3, 81, 0, 0, nullptr, "keyDown"},
        {"abc", 1, 20, 'x', 3, nullptr, "keyDown"},
        {"abc", 1, 20, 0, 0, nullptr, "keyDown"},
        {"abc", 1, 20, 'x', 0, "0-9", "keyDown"},
        {"abc", 1, 20, 'x', 0, nullptr, "keyUp"},
        {"abc", 1, 37, 0, 0, nullptr, "keyup"},
    };
    for (const Case& c : cases) {
        SmartPtr<EditTextCharacter> f = field(c.text);
        f->m_maxChars = c.maxChars;
        if (c.restrict)
            f->m_restrict.setString(c.restrict);
        f->m_cursor = c.cursor;
        f->m_glyphMeshDirty = false;
        key(*f, c.keyCode, c.charCode, c.type);
        EXPECT_STREQ(f->m_text.c_str(), c.text) << c.keyCode << " " << c.type;
        EXPECT_EQ(f->m_cursor, c.cursor) << c.keyCode << " " << c.type;
        EXPECT_FALSE(f->m_glyphMeshDirty) << c.keyCode << " " << c.type;
    }

    // A bound field commits each edit to its variable; a refused key does not.
    SmartPtr<EditTextCharacterDef> def(new EditTextCharacterDef(player.get(), 200, 60));
    def->m_readOnly = 0;
    def->m_variableName = "answer";
    def->m_maxLength = 2;
    SmartPtr<EditTextCharacter> bound(new EditTextCharacter(player.get(), parent.get(), def.get(), 1));
    type(*bound, "ab");
    vantle::ASValue value;
    ASSERT_TRUE(parent->getMember(-1, String("answer"), &value));
    EXPECT_STREQ(value.toString().c_str(), "ab");
    parent->setMember(String("answer"), vantle::ASValue("set by script"));
    key(*bound, 20, 'c');
    ASSERT_TRUE(parent->getMember(-1, String("answer"), &value));
    EXPECT_STREQ(value.toString().c_str(), "set by script");
}

TEST_F(EditTextInputTest, TheCharacterLimitCountsLineBreaksAndRestrictOnlyGuardsTyping)
{
    SmartPtr<EditTextCharacter> f = field("", true, 3);
    type(*f, "abcd");
    EXPECT_STREQ(f->m_text.c_str(), "abc");
    SmartPtr<EditTextCharacter> lines = field("", true, 3);
    type(*lines, "a");
    key(*lines, 55);
    type(*lines, "bc");
    EXPECT_STREQ(lines->m_text.c_str(), "a\nb");
    key(*lines, 55);
    EXPECT_STREQ(lines->m_text.c_str(), "a\nb");

    SmartPtr<EditTextCharacter> digits = field("");
    digits->m_restrict.setString("0-9");
    type(*digits, "1a2");
    EXPECT_STREQ(digits->m_text.c_str(), "12");
    digits->setText(String("abc"), false);
    EXPECT_STREQ(digits->m_text.c_str(), "abc");
}

TEST_F(EditTextInputTest, EnterInASingleLineFieldGivesUpTheFocus)
{
    vantle::RenderFX fx;
    fx.setPlayer(player.get());
    player->setRenderFX(&fx);
    SmartPtr<EditTextCharacter> f = field("ab");
    fx.setFocus(vantle::CharacterHandle(f.get()), 0, true);
    ASSERT_EQ(f->m_hasFocus, 1);
    ASSERT_TRUE(textEntry());
    key(*f, 55);
    EXPECT_STREQ(f->m_text.c_str(), "ab");
    EXPECT_EQ(f->m_hasFocus, 0);
    EXPECT_FALSE(textEntry());
    EXPECT_EQ(fx.getFocus(0), nullptr);

    // The routing hands a key press of the focused field to it; a release
    // edits nothing.
    fx.setFocus(vantle::CharacterHandle(f.get()), 0, true);
    brum::KeyEvent press;
    press.type = brum::IET_KEY_PRESSED;
    press.keyCode = 12;
    press.character = 'c';
    fx.handleInputEvent(press);
    EXPECT_STREQ(f->m_text.c_str(), "abc");
    brum::KeyEvent release = press;
    release.type = brum::IET_KEY_RELEASED;
    fx.handleInputEvent(release);
    EXPECT_STREQ(f->m_text.c_str(), "abc");
    // A read-only field that holds the focus gets no keys.
    f->m_readOnly = 1;
    fx.handleInputEvent(press);
    EXPECT_STREQ(f->m_text.c_str(), "abc");
    player->setRenderFX(nullptr);
    fx.setPlayer(nullptr);
}

TEST_F(EditTextInputTest, TypedTextIsNeverMarkupAndTheCaretEndsAfterIt)
{
    // A '<' with no later '>' once dropped the rest of the field.
    SmartPtr<EditTextCharacter> f = field("", true);
    type(*f, "a<b");
    EXPECT_STREQ(f->m_text.c_str(), "a<b");
    type(*f, "&lt;>");
    EXPECT_STREQ(f->m_text.c_str(), "a<b&lt;>");
    ASSERT_EQ(f->m_textRecords.size(), 1);
    EXPECT_EQ(f->m_textRecords[0].m_glyphs.size(), 8);

    // After a line break the caret at the end stands after the last
    // character of the second line, not before it.
    SmartPtr<EditTextCharacter> lines = field("", true);
    type(*lines, "ab");
    key(*lines, 55);
    type(*lines, "cd");
    ASSERT_STREQ(lines->m_text.c_str(), "ab\ncd");
    EXPECT_EQ(lines->m_cursor, 5);
    const vantle::TextRecord& second = lines->m_textRecords[lines->m_textRecords.size() - 1];
    float width = 0.0f;
    for (const vantle::TextGlyph& glyph : second.m_glyphs)
        width += glyph.m_advance;
    EXPECT_FLOAT_EQ(lines->m_caretX, second.m_xOffset + width);
    EXPECT_FLOAT_EQ(lines->m_caretY, second.m_yOffset - second.m_textHeight);

    // A character beyond 16 bits can be asked for by the restriction, typed,
    // and its own glyph asked of the font (not a replacement character).
    SmartPtr<EditTextCharacter> emoji = field("");
    emoji->m_restrict.setString("\xF0\x9F\x98\x80-\xF0\x9F\x99\x8F");
    key(*emoji, 20, 0xF600);
    key(*emoji, 20, 0x1F600);
    EXPECT_STREQ(emoji->m_text.c_str(), "\xF0\x9F\x98\x80");
    ASSERT_EQ(emoji->m_textRecords.size(), 1);
    ASSERT_EQ(emoji->m_textRecords[0].m_glyphs.size(), 1);
    EXPECT_EQ(emoji->m_textRecords[0].m_glyphs[0].m_code, 0x1F600u);
    EXPECT_NE(emoji->m_textRecords[0].m_glyphs[0].m_bitmapInfo.get(), nullptr);
    EXPECT_EQ(emoji->m_hasMissingGlyphs, 0);
}

TEST_F(EditTextInputTest, TheFirstEditOfAMarkupFieldLeavesPlainText)
{
    SmartPtr<EditTextCharacter> f = field("");
    f->setText(String("<b>bold</b>"), true);
    ASSERT_STREQ(f->m_text.c_str(), "bold");
    ASSERT_TRUE(f->m_textRecords.size() > 0);
    // Markup leaves the caret at 0.
    key(*f, 83);
    type(*f, "!");
    EXPECT_STREQ(f->m_text.c_str(), "bold!");
    EXPECT_STREQ(f->m_htmlText.c_str(), "bold!");
    for (const vantle::TextRecord& run : f->m_textRecords)
        EXPECT_TRUE(!run.m_font || run.m_font->m_bold == 0);
}

} // namespace edit_text_input_test
