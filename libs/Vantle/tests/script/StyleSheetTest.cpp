// StyleSheet: the class of both script versions, "parseCSS" and "load"
// through host functions, the rule parser and the declaration parser.
#include "support/MovieSession.h"
#include "support/ScriptFixtures.h"

#include "vantle/core/limits.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASStyleSheet.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace style_sheet_test {

using vantle::ASObject;
using vantle::ASStyleSheet;
using vantle::ASValue;
using vantle::PropertyTable;
using vantle::SmartPtr;
using vantle::String;
using vantle_test::numberValue;
using vantle_test::stringValue;

using Declarations = std::map<std::string, std::string>;
using Rules = std::map<std::string, Declarations>;

Declarations contents(const PropertyTable& table)
{
    Declarations out;
    for (auto it = table.begin(); it != table.end(); ++it)
        out[it.key().c_str()] = it.value().c_str();
    return out;
}

// The rules of the sheet under the names given; names it lacks are left out.
Rules rules(const ASStyleSheet& sheet, const std::vector<std::string>& names)
{
    Rules out;
    for (const std::string& name : names) {
        if (const PropertyTable* rule = sheet.findRule(String(name.c_str())))
            out[name] = contents(*rule);
    }
    return out;
}

class StyleSheetTest : public ::testing::Test
{
protected:
    // A sheet made as the version-2 constructor makes it.
    SmartPtr<ASStyleSheet> made()
    {
        const ASValue result = vantle_test::callNative(env, ASStyleSheet::ctor, nullptr, {});
        EXPECT_TRUE(result.toObject() && result.toObject()->is(vantle::CLASS_STYLE_SHEET));
        return SmartPtr<ASStyleSheet>(static_cast<ASStyleSheet*>(result.toObject()));
    }
    bool call(vantle::NativeFunction method, ASObject* self, const std::vector<ASValue>& args)
    {
        const ASValue result = vantle_test::callNative(env, method, self, args);
        EXPECT_TRUE(result.isBool());
        return result.toBool();
    }

    vantle_test::MovieSession session;
    vantle::Player* player = session.player.get();
    vantle::ASEnvironment env{player};
};

TEST_F(StyleSheetTest, SheetsOfBothVersionsCarryTheirOwnMethods)
{
    SmartPtr<ASStyleSheet> sheet = made();
    EXPECT_TRUE(sheet->is(vantle::CLASS_STYLE_SHEET));
    EXPECT_TRUE(sheet->is(vantle::CLASS_OBJECT));
    EXPECT_FALSE(sheet->is(vantle::CLASS_TEXT_FORMAT));
    EXPECT_STREQ(sheet->toString(), "[object StyleSheet]");
    // The methods are members of each sheet, hidden from enumeration.
    const std::pair<const char*, vantle::NativeFunction> methods[] = {
        {"load", ASStyleSheet::load}, {"parseCSS", ASStyleSheet::parseCSS}};
    for (const auto& [name, native] : methods) {
        ASValue value;
        ASSERT_TRUE(sheet->getOwnMember(String(name), &value)) << name;
        ASSERT_TRUE(value.toObject() && value.toObject()->is(vantle::CLASS_CPP_FUNCTION)) << name;
        EXPECT_EQ(static_cast<vantle::ASCppFunction*>(value.toObject())->getFunc(), native) << name;
    }
    vantle::array<ASValue> keys;
    sheet->enumerateKeys(keys);
    EXPECT_EQ(keys.size(), 0);
    ASValue constructor;
    ASSERT_TRUE(sheet->getCtor(&constructor));
    ASSERT_TRUE(constructor.toObject() && constructor.toObject()->is(vantle::CLASS_CPP_FUNCTION));
    EXPECT_EQ(static_cast<vantle::ASCppFunction*>(constructor.toObject())->getFunc(), ASStyleSheet::ctor);

    // Version 3: the class of "flash.text" makes empty sheets; its
    // constructor function gives them the methods, and only to sheets.
    SmartPtr<ASObject> object(player->getAS3Engine().createObject(String("flash.text"), String("StyleSheet")));
    ASSERT_TRUE(object && object->is(vantle::CLASS_STYLE_SHEET));
    ASValue value;
    EXPECT_FALSE(object->getOwnMember(String("load"), &value));
    vantle_test::callNative(env, ASStyleSheet::init, object.get(), {});
    EXPECT_TRUE(object->getOwnMember(String("load"), &value));
    EXPECT_TRUE(object->getOwnMember(String("parseCSS"), &value));
    SmartPtr<ASObject> plain(new ASObject(player));
    vantle_test::callNative(env, ASStyleSheet::init, plain.get(), {});
    EXPECT_FALSE(plain->getOwnMember(String("load"), &value));

    // Version 2: the constructor is the member "StyleSheet" of TextField.
    ASValue textField;
    ASSERT_TRUE(player->getGlobal()->getMember(-1, String("TextField"), &textField));
    ASSERT_TRUE(textField.toObject());
    ASValue styleSheet;
    ASSERT_TRUE(textField.toObject()->getMember(-1, String("StyleSheet"), &styleSheet));
    ASSERT_TRUE(styleSheet.toObject() && styleSheet.toObject()->is(vantle::CLASS_CPP_FUNCTION));
    EXPECT_EQ(static_cast<vantle::ASCppFunction*>(styleSheet.toObject())->getFunc(), ASStyleSheet::ctor);
}

TEST_F(StyleSheetTest, ClassRulesAreReadAndEverythingElseIsSkipped)
{
    struct Case
    {
        const char* css;
        std::vector<std::string> names;
        Rules expected;
    };
    const Case cases[] = {
        // The last value keeps the space before the closing brace.
        {".title { color: #FF0000; font-size: 12px }", {"title"},
            {{"title", {{"color", "#FF0000"}, {"font-size", "12px "}}}}},
        // Selector names match without regard to case.
        {".A { color: red; }", {"a"}, {{"a", {{"color", "red"}}}}},
        // A later rule of the same name replaces the earlier one whole.
        {".x { color: red; } .X { margin: 1; }", {"x"}, {{"x", {{"margin", "1"}}}}},
        // Element rules are skipped...
        {"p { color: red; } .x { margin: 1.5em; }", {"p", "x"}, {{"x", {{"margin", "1.5em"}}}}},
        // ... byte by byte, so a '.' in one starts a selector.
        {"p { margin: 1.5em; } .x { color: red; }", {"x", "5em; } .x"}, {{"5em; } .x", {{"color", "red"}}}}},
        // An unclosed rule ends the parse; the rules before it stay.
        {".a { color: red;", {"a"}, {}},
        {".a { x: 1 } .b { y: 2", {"a", "b"}, {{"a", {{"x", "1 "}}}}},
        {".a .b", {"a", "a .b"}, {}},
        // Spaces before the '{' are not part of the name; inner ones are.
        {".two words \t\r\n{ a: b }", {"two words"}, {{"two words", {{"a", "b "}}}}},
        {"", {"a"}, {}},
    };
    SmartPtr<ASStyleSheet> sheet = made();
    for (const Case& c : cases) {
        EXPECT_TRUE(call(ASStyleSheet::parseCSS, sheet.get(), {stringValue(String(c.css))})) << c.css;
        EXPECT_EQ(rules(*sheet, c.names), c.expected) << c.css;
        EXPECT_EQ(sheet->getRuleCount(), int(c.expected.size())) << c.css;
    }

    // parseCSS answers true whatever it is given: a value that is not a
    // string clears the sheet; without exactly one argument, or on an
    // object that is no sheet, nothing changes.
    call(ASStyleSheet::parseCSS, sheet.get(), {stringValue(String(".k { a: 1 }"))});
    EXPECT_TRUE(call(ASStyleSheet::parseCSS, sheet.get(), {}));
    EXPECT_TRUE(call(ASStyleSheet::parseCSS, sheet.get(), {stringValue(String("")), stringValue(String(""))}));
    EXPECT_EQ(sheet->getRuleCount(), 1);
    SmartPtr<ASObject> plain(new ASObject(player));
    EXPECT_TRUE(call(ASStyleSheet::parseCSS, plain.get(), {stringValue(String(".k { a: 1 }"))}));
    EXPECT_TRUE(call(ASStyleSheet::parseCSS, sheet.get(), {numberValue(3)}));
    EXPECT_EQ(sheet->getRuleCount(), 0);
}

TEST_F(StyleSheetTest, DeclarationsTakeTheNameBeforeEachColonAndTheValueUpToItsSemicolon)
{
    struct Case
    {
        const char* text;
        Declarations expected;
    };
    const Case cases[] = {
        {"color:;", {{"color", ""}}},
        {"color :red", {{"color", "red"}}},
        {"color:red", {{"color", "red"}}},
        {"{ a: 1; b:2 }", {{"a", "1"}, {"b", "2 }"}}},
        // Spaces after the colon are skipped, tabs are not.
        {"a:\t1", {{"a", "\t1"}}},
        // A carriage return inside a name stays in it; one before the colon
        // does not.
        {"x\ry\r: 1", {{"x\ry", "1"}}},
        {"{: v", {{"", "v"}}},
        {"a,b: 1", {{"b", "1"}}},
        // One entry per name, whatever its case; the last value wins.
        {"a: 1; A: 2", {{"a", "2"}}},
        // The next colon is looked for after the value.
        {"url: http://x", {{"url", "http://x"}}},
        {"no colon here", {}},
    };
    for (const Case& c : cases) {
        PropertyTable table;
        vantle::parseStyleAttribute(table, String(c.text));
        EXPECT_EQ(contents(table), c.expected) << c.text;
    }
    // Declarations join those the table has.
    PropertyTable table;
    ASStyleSheet::parseDeclarations(table, String("a: 1; b: 2"));
    ASStyleSheet::parseDeclarations(table, String("B: 3"));
    EXPECT_EQ(contents(table), (Declarations{{"a", "1"}, {"b", "3"}}));
}

TEST_F(StyleSheetTest, LoadReadsAFileInsideThePlayersFolderOrChangesNothing)
{
    session.host.files["styles/menu.css"] = vantle_test::Bytes{'.', 'm', '{', 'a', ':', '1', '}', 0, '.', 'n', '{',
        'b', ':', '2', '}'};
    SmartPtr<ASStyleSheet> sheet = made();
    // A zero byte ends the text.
    EXPECT_TRUE(call(ASStyleSheet::load, sheet.get(), {stringValue(String("styles/menu.css"))}));
    EXPECT_EQ(rules(*sheet, {"m", "n"}), (Rules{{"m", {{"a", "1"}}}}));

    std::string large(std::size_t(vantle::limits::kStyleSheetBytes), ' ');
    large.replace(0, 7, ".l{c:3}");
    session.host.files["styles/large.css"] = vantle_test::Bytes(large.begin(), large.end());
    large += ' ';
    session.host.files["styles/larger.css"] = vantle_test::Bytes(large.begin(), large.end());
    EXPECT_TRUE(call(ASStyleSheet::load, sheet.get(), {stringValue(String("styles/large.css"))}));
    EXPECT_EQ(rules(*sheet, {"l"}), (Rules{{"l", {{"c", "3"}}}}));

    session.host.requested.clear();
    struct Case
    {
        const char* what;
        std::vector<ASValue> args;
    };
    const Case failures[] = {
        {"missing file", {stringValue(String("styles/gone.css"))}},
        {"larger than a style sheet may be", {stringValue(String("styles/larger.css"))}},
        {"absolute name", {stringValue(String("/styles/menu.css"))}},
        {"name that climbs out", {stringValue(String("../styles/menu.css"))}},
        {"climbs out further down", {stringValue(String("styles/../../menu.css"))}},
        {"drive or scheme", {stringValue(String("file:styles/menu.css"))}},
        {"number", {numberValue(1)}},
        {"no argument", {}},
        {"two arguments", {stringValue(String("styles/menu.css")), stringValue(String("styles/menu.css"))}},
    };
    for (const Case& c : failures) {
        EXPECT_FALSE(call(ASStyleSheet::load, sheet.get(), c.args)) << c.what;
        EXPECT_EQ(rules(*sheet, {"l"}), (Rules{{"l", {{"c", "3"}}}})) << c.what;
    }
    SmartPtr<ASObject> plain(new ASObject(player));
    EXPECT_FALSE(call(ASStyleSheet::load, plain.get(), {stringValue(String("styles/menu.css"))}));
    // Refused names never reach the host.
    EXPECT_EQ(session.host.requested, (std::vector<std::string>{"styles/gone.css", "styles/larger.css"}));
    EXPECT_TRUE(session.host.errors().empty());
}

} // namespace style_sheet_test
