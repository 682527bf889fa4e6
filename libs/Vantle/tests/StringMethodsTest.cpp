/*
 * Calls the natives behind script strings directly, with a receiver and a list of arguments, and
 * compares the kind and text of each answer with a table row. The fixture keeps one session and an
 * environment built on its player for the length of a test; tables run through expectCases, while
 * array results are flattened into plain strings first. The last two tests leave the tables: one
 * looks methods up by name as a script would, the other reads numbers from whole texts while the
 * process locale is changed.
 */
#include "support/ScriptFixtures.h"

#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASString.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using vantle::ASArray;
using vantle::ASString;
using vantle::ASValue;
using vantle::NativeFunction;
using vantle_test::ScriptSession;

namespace string_methods_test {

// Goes through setNumber with a double, so NaN, fractions and values beyond 32 bits such as 4e9
// reach the method unchanged.
ASValue num(double n)
{
    ASValue v;
    v.setNumber(n);
    return v;
}

// What a method answers: its kind ('s' string, 'n' number, 'u' undefined)
// and its text.
struct Case
{
    const char* label;
    NativeFunction func;
    // The receiver. Rows for fromCharCode, ctor and init pass an undefined value here.
    ASValue self;
    std::vector<ASValue> args;
    // Any letter other than 's' or 'n' is checked as undefined.
    char kind;
    std::string text;
};

class StringMethodsTest : public ::testing::Test
{
protected:
    // env reads session.player here, which works because session is declared first and so is
    // already constructed.
    StringMethodsTest()
        : env(session.player.get())
    {
    }

    ASValue call(NativeFunction func, const ASValue& self, const std::vector<ASValue>& args)
    {
        return vantle_test::callNative(env, func, self, args);
    }

    // Uses expectations that don't stop the test, so one bad row is reported by its label and the
    // remaining rows still run.
    void expectCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            ASValue result = call(c.func, c.self, c.args);
            const bool kindMatches = c.kind == 's' ? result.isString()
                : c.kind == 'n'                    ? result.isNumber()
                                                   : result.isUndefined();
            // Kind and text are checked separately because the text alone is ambiguous: "charAt
            // end" answers undefined and "init undefined" answers a string, yet both read
            // "undefined".
            EXPECT_TRUE(kindMatches) << c.label;
            EXPECT_EQ(vantle_test::text(result), c.text) << c.label;
        }
    }

    // Runs the split method and copies the elements out in index order, so a test can compare
    // whole lists with ==. Each element must itself be a string.
    std::vector<std::string> split(const char* text, const std::vector<ASValue>& args)
    {
        ASValue result = call(ASString::split, ASValue(text), args);
        std::vector<std::string> pieces;
        auto* array = static_cast<ASArray*>(result.toObject());
        EXPECT_TRUE(array && array->is(vantle::CLASS_ARRAY));
        // The expectation above only records a failure and goes on, so a null array needs its own
        // exit before the loop uses it.
        if (!array)
            return pieces;
        for (std::int32_t i = 0; i < array->size(); ++i) {
            ASValue element;
            array->getAt(i, &element);
            EXPECT_TRUE(element.isString());
            pieces.push_back(element.toCStr());
        }
        return pieces;
    }

    // Keep this before env: members are built in declaration order and destroyed in reverse, so
    // the player pointer is there when env is built and env goes first.
    ScriptSession session;
    vantle::ASEnvironment env;
};

// Positions given to charAt and charCodeAt, and those returned by the searches, count characters,
// but the start given to indexOf counts bytes. A receiver or search text that is a number acts as
// empty text: length gives 0 and indexOf finds it at 0.
TEST_F(StringMethodsTest, PositionsCountCharactersAndSearchesStartAtBytes)
{
    // Five characters in six bytes: the second one fills bytes 1 and 2, so the first l is at byte
    // 3 but is character 2. That is why an empty search from byte 3 answers 2.
    const ASValue hello("h\xC3\xA9llo");
    // Characters start at bytes 0, 2 and 4. A search from byte 1 lands inside the first one and
    // next matches at byte 2, which is character 1, the same answer as from byte 2.
    const ASValue three("\xC3\xA9\xC3\xA9\xC3\xA9");
    // Bytes and characters coincide here, with dots at 1 and 3. The start of lastIndexOf is a
    // lower bound: from 4 there is no dot left, so the answer is -1.
    const ASValue dots("a.b.c");
    const ASValue e("\xC3\xA9");
    const std::vector<Case> cases = {
        {"length", ASString::length, hello, {}, 'n', "5"},
        {"length of a number", ASString::length, num(12345), {}, 'n', "0"},
        {"length of undefined", ASString::length, ASValue(), {}, 'n', "0"},
        {"charAt 1", ASString::charAt, hello, {ASValue(1)}, 's', "\xC3\xA9"},
        {"charAt end", ASString::charAt, hello, {ASValue(5)}, 'u', "undefined"},
        {"charAt -1", ASString::charAt, hello, {ASValue(-1)}, 'u', "undefined"},
        {"charAt above U+FFFF", ASString::charAt, ASValue("\xF0\x9F\x98\x80!"), {ASValue(0)}, 's',
            "\xF0\x9F\x98\x80"},
        {"charCodeAt 1", ASString::charCodeAt, hello, {ASValue(1)}, 'n', "233"},
        {"charCodeAt end", ASString::charCodeAt, hello, {ASValue(5)}, 'n', "NaN"},
        {"charCodeAt above U+FFFF", ASString::charCodeAt, ASValue("\xF0\x9F\x98\x80"), {ASValue(0)}, 'n', "128512"},
        {"charCodeAt malformed", ASString::charCodeAt, ASValue("\xFF" "a"), {ASValue(0)}, 'n', "65533"},
        {"indexOf from byte 2", ASString::indexOf, three, {e, ASValue(2)}, 'n', "1"},
        {"indexOf mid-sequence", ASString::indexOf, three, {e, ASValue(1)}, 'n', "1"},
        {"indexOf", ASString::indexOf, hello, {ASValue("lo")}, 'n', "3"},
        {"indexOf empty", ASString::indexOf, hello, {ASValue("")}, 'n', "0"},
        {"indexOf empty from byte 3", ASString::indexOf, hello, {ASValue(""), ASValue(3)}, 'n', "2"},
        {"indexOf empty at the end", ASString::indexOf, dots, {ASValue(""), ASValue(5)}, 'n', "5"},
        {"indexOf past the end", ASString::indexOf, dots, {ASValue(""), ASValue(6)}, 'n', "-1"},
        {"indexOf missing", ASString::indexOf, dots, {ASValue("x")}, 'n', "-1"},
        {"indexOf no argument", ASString::indexOf, dots, {}, 'n', "-1"},
        {"indexOf a number", ASString::indexOf, ASValue("a5"), {num(5)}, 'n', "0"},
        {"lastIndexOf", ASString::lastIndexOf, dots, {ASValue(".")}, 'n', "3"},
        {"lastIndexOf from 4", ASString::lastIndexOf, dots, {ASValue("."), ASValue(4)}, 'n', "-1"},
        {"lastIndexOf overlapping", ASString::lastIndexOf, ASValue("aaa"), {ASValue("aa")}, 'n', "1"},
        {"lastIndexOf after a wide char", ASString::lastIndexOf, hello, {ASValue("l")}, 'n', "3"},
        {"lastIndexOf empty", ASString::lastIndexOf, hello, {ASValue("")}, 'n', "5"},
        {"lastIndexOf empty from the end", ASString::lastIndexOf, dots, {ASValue(""), ASValue(5)}, 'n', "5"},
        {"lastIndexOf empty past the end", ASString::lastIndexOf, dots, {ASValue(""), ASValue(9)}, 'n', "-1"},
        {"lastIndexOf no argument", ASString::lastIndexOf, dots, {}, 'n', "-1"},
    };
    expectCases(cases);
}

// The three methods treat odd ranges differently. substring raises a negative position to 0 and
// swaps a reversed pair, so 4, 1 becomes 1 to 4, "bcd". slice counts negatives from the end, so 1,
// -1 is 1 to 5, "bcde", and a reversed pair gives "". substr takes a count, raises a negative
// start to 0, and answers undefined rather than "" when nothing is selected.
TEST_F(StringMethodsTest, SubstringsClampSwapAndCountFromTheEnd)
{
    const ASValue abc("abcdef");
    // The rows with 4e9 and -3e9 lie outside 32 bits and must act as very large or very small
    // positions: substr from 3 still gives "def", and slice with both ends at -3e9 gives "".
    const std::vector<Case> cases = {
        {"substring 4 1", ASString::substring, abc, {ASValue(4), ASValue(1)}, 's', "bcd"},
        {"substring 1 4", ASString::substring, abc, {ASValue(1), ASValue(4)}, 's', "bcd"},
        {"substring -3 2", ASString::substring, abc, {ASValue(-3), ASValue(2)}, 's', "ab"},
        {"substring 2", ASString::substring, abc, {ASValue(2)}, 's', "cdef"},
        {"substring 2 99", ASString::substring, abc, {ASValue(2), ASValue(99)}, 's', "cdef"},
        {"substring", ASString::substring, abc, {}, 's', "abcdef"},
        {"substring NaN", ASString::substring, abc, {num(std::nan(""))}, 's', "abcdef"},
        {"substr -2", ASString::substr, abc, {ASValue(-2)}, 's', "abcdef"},
        {"substr count 0", ASString::substr, abc, {ASValue(1), ASValue(0)}, 'u', "undefined"},
        {"substr 1 2", ASString::substr, abc, {ASValue(1), ASValue(2)}, 's', "bc"},
        {"substr at the end", ASString::substr, abc, {ASValue(6)}, 'u', "undefined"},
        {"substr", ASString::substr, abc, {}, 'u', "undefined"},
        {"substr wide", ASString::substr, ASValue("h\xC3\xA9llo"), {ASValue(1), ASValue(3)}, 's', "\xC3\xA9ll"},
        {"substr huge count", ASString::substr, abc, {ASValue(3), num(4e9)}, 's', "def"},
        {"slice -3", ASString::slice, abc, {ASValue(-3)}, 's', "def"},
        {"slice 4 2", ASString::slice, abc, {ASValue(4), ASValue(2)}, 's', ""},
        {"slice 1 -1", ASString::slice, abc, {ASValue(1), ASValue(-1)}, 's', "bcde"},
        {"slice -100", ASString::slice, abc, {ASValue(-100)}, 's', "abcdef"},
        {"slice 2 100", ASString::slice, abc, {ASValue(2), ASValue(100)}, 's', "cdef"},
        {"slice most negative", ASString::slice, abc, {num(-3e9), num(-3e9)}, 's', ""},
        {"slice", ASString::slice, abc, {}, 's', "abcdef"},
    };
    expectCases(cases);
}

TEST_F(StringMethodsTest, BuildsAndConvertsTexts)
{
    // A default value is undefined; concat writes it out as "undefined", while the null object
    // below becomes "null".
    ASValue none;
    ASValue null;
    null.setObject(nullptr);
    ASValue yes;
    yes.setBool(true);
    // fromCharCode skips codes it can't write, namely 0, negatives, NaN and 1e12, and carries on,
    // so 1e12 followed by 65 gives "A". concat converts its arguments to text but takes nothing
    // from a number receiver. Literals such as "\xC3\x80" "BC" are split because B and C are hex
    // digits and would otherwise join the escape.
    const std::vector<Case> cases = {
        {"fromCharCode Hi", ASString::fromCharCode, none, {ASValue(72), ASValue(105)}, 's', "Hi"},
        {"fromCharCode 0", ASString::fromCharCode, none, {ASValue(0)}, 's', ""},
        {"fromCharCode none", ASString::fromCharCode, none, {}, 's', ""},
        {"fromCharCode U+1F600", ASString::fromCharCode, none, {ASValue(0x1F600)}, 's', "\xF0\x9F\x98\x80"},
        {"fromCharCode negative and NaN", ASString::fromCharCode, none, {ASValue(-5), num(std::nan(""))}, 's', ""},
        {"fromCharCode past 32 bits", ASString::fromCharCode, none, {num(1e12), ASValue(65)}, 's', "A"},
        {"fromCharCode 2^31 - 1", ASString::fromCharCode, none, {num(2147483647.0)}, 's',
            "\xFD\xBF\xBF\xBF\xBF\xBF"},
        {"concat", ASString::concat, ASValue("a"), {none, yes, num(1.5), null, ASValue("z")}, 's',
            "aundefinedtrue1.5nullz"},
        {"concat on a number", ASString::concat, num(7), {ASValue("x")}, 's', "x"},
        {"toLowerCase", ASString::toLowerCase, ASValue("\xC3\x80" "BC \xC3\x89z"), {}, 's', "\xC3\x80" "bc \xC3\x89z"},
        {"toUpperCase", ASString::toUpperCase, ASValue("\xC3\xA0" "bc-\xC3\xA9Z"), {}, 's', "\xC3\xA0" "BC-\xC3\xA9Z"},
        {"toString", ASString::toString, ASValue("x"), {}, 's', "x"},
        {"toString on a number", ASString::toString, num(3), {}, 's', ""},
        {"ctor", ASString::ctor, none, {}, 's', ""},
        {"ctor number", ASString::ctor, none, {num(2.5)}, 's', "2.5"},
        {"ctor two", ASString::ctor, none, {ASValue("a"), ASValue("b")}, 's', ""},
        {"init undefined", ASString::init, none, {none}, 's', "undefined"},
    };
    expectCases(cases);
}

// A limit of zero or less gives no pieces, and a missing or empty delimiter cuts between
// characters, never inside a multi-byte one.
TEST_F(StringMethodsTest, SplitsByDelimiterOrCharacterUpToTheLimit)
{
    using Pieces = std::vector<std::string>;
    // Each delimiter closes a piece and the end of the text closes one more, so three commas give
    // four pieces, the last two empty.
    EXPECT_EQ(split("a,b,,", {ASValue(",")}), (Pieces{"a", "b", "", ""}));
    // Text remains after the second piece, so nothing is added past the limit, unlike the next
    // case, where the text ends right there.
    EXPECT_EQ(split("a,b,,", {ASValue(","), ASValue(2)}), (Pieces{"a", "b"}));
    // The trailing delimiter adds its empty piece past the limit.
    EXPECT_EQ(split("a,", {ASValue(","), ASValue(1)}), (Pieces{"a", ""}));
    // Empty text gives no pieces without a limit, but one empty piece when a limit of 1 is passed.
    EXPECT_EQ(split("", {ASValue(",")}), Pieces{});
    EXPECT_EQ(split("", {ASValue(","), ASValue(1)}), (Pieces{""}));
    EXPECT_EQ(split("abc", {}), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(split("h\xC3\xA9llo", {ASValue(""), ASValue(2)}), (Pieces{"h", "\xC3\xA9"}));
    EXPECT_EQ(split("a--b--c", {ASValue("--")}), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(split("abc", {ASValue(","), ASValue(0)}), Pieces{});
    EXPECT_EQ(split("abc", {ASValue(","), ASValue(-1)}), Pieces{});
    EXPECT_EQ(split("abc", {ASValue(",")}), (Pieces{"abc"}));
    EXPECT_EQ(split("\xC3\xA9,\xC3\xA9", {ASValue(",")}), (Pieces{"\xC3\xA9", "\xC3\xA9"}));
    // A non-text delimiter is the empty text: split into characters.
    EXPECT_EQ(split("ab", {num(1)}), (Pieces{"a", "b"}));
}

// Looks each name up in the builtin string table and requires a function there; length is read
// through getMember on a string value instead.
TEST_F(StringMethodsTest, MethodsAreInTheStringTableInOrderWithALengthProperty)
{
    const char* const names[] = {"toString", "fromCharCode", "charCodeAt", "concat", "indexOf", "lastIndexOf",
        "slice", "split", "substring", "substr", "toLowerCase", "toUpperCase", "charAt"};
    for (const char* name : names) {
        ASValue method;
        EXPECT_TRUE(vantle::getBuiltinMember(vantle::BUILTIN_STRING, vantle::String(name), &method)) << name;
        EXPECT_TRUE(method.isFunction()) << name;
    }
    // Reached from a string value, case-insensitively.
    ASValue length;
    EXPECT_TRUE(ASValue("h\xC3\xA9llo").getMember(vantle::String("LENGTH"), &length));
    // Five, not six: the property counts characters, as the length method does.
    EXPECT_EQ(length.toNumber(), 5);
}

// Strict means the whole text must be used: leading blanks pass, trailing ones fail. The value
// read so far is still stored on failure, so "1.5 " gives false with 1.5.
TEST(StrictNumberReaders, ReadWholeTextsInTheCLocale)
{
    ScriptSession session;
    // Another process locale must not change what is read.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // "1,5" must stop at the comma and give 1 even where the locale uses a comma as its decimal
    // point.
    struct NumberCase
    {
        const char* text;
        bool ok;
        double value;
    } numbers[] = {
        {"1.5e3", true, 1500}, {"  42", true, 42}, {"-0.25", true, -0.25}, {"1.5 ", false, 1.5},
        {"1,5", false, 1}, {"", false, 0}, {"abc", false, 0}, {"0x1A", true, 26},
    };
    for (const NumberCase& c : numbers) {
        // Starts at -1 so that a 0 expected from a failed read proves the reader stored it.
        double value = -1;
        EXPECT_EQ(vantle::parseNumberStrict(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Integers are decimal only, so "0x1A" stops after the 0 and fails, though the number reader
    // takes it as 26. Values beyond 32 bits clamp to the nearest end and still count as read.
    struct IntCase
    {
        const char* text;
        bool ok;
        std::int32_t value;
    } ints[] = {
        {"42", true, 42}, {"  -42", true, -42}, {"42px", false, 42}, {"42 ", false, 42}, {"0x1A", false, 0},
        {"3000000000", true, 2147483647}, {"-3000000000", true, -2147483647 - 1}, {"", false, 0},
    };
    for (const IntCase& c : ints) {
        std::int32_t value = -1;
        EXPECT_EQ(vantle::parseIntStrict(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    double value = -1;
    EXPECT_FALSE(vantle::parseNumberStrict(nullptr, &value));
    // setlocale returns null and changes nothing when the named locale isn't installed, so there
    // is something to put back only after a successful switch.
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
}

} // namespace string_methods_test
