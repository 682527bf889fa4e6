/*
 * Checks readers that take one named member out of a parsed JSON value and store it in a typed
 * target. The tests are largely tables: a row's text is parsed, the targets are seeded with marks,
 * the readers run, and both the result code and the target are compared, so that a failed read
 * which still writes is noticed. Required members come first, then optional ones, unsigned pairs,
 * and nested records filled by a function the caller supplies.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kolvane/MemberReaders.h"
#include "support/ParsedJson.h"

using namespace kolvane;
using kolvanetest::Parse;
using webmoor::CustomArgument;

namespace {

// The answer an object reader gets for {"m": <member>}.
webmoor::Json::Value Holding(const char* member)
{
    // The text goes in raw, so a string member has to bring its own quotes: 12 gives the number in
    // {"m":12}, and "12" with its quotes gives a string.
    return Parse((std::string(R"({"m":)") + member + "}").c_str());
}

// Differs from the 12 and 1 in the table and from the 0 of a cleared integer, so a stray write
// shows up.
constexpr std::int32_t kIntMark = -77;

} // namespace

// Nothing is converted between types: the string "12" is no integer, 1 is no bool, and 12.5 is
// refused rather than cut to 12. A null member answers kErrorInvalidState, which sets it apart
// from a member of the wrong type.
TEST(MemberReaders, TakeOnlyTheirTypeAndLeaveTheTargetOnFailure)
{
    // (member text, result of ReadIntMember, of ReadBoolMember, of ReadStringMember)
    const struct
    {
        const char* member;
        Result asInt;
        Result asBool;
        Result asString;
    } rows[] = {
        {"12", kSuccess, kErrorInvalidArgument, kErrorInvalidArgument},
        {"12.5", kErrorInvalidArgument, kErrorInvalidArgument, kErrorInvalidArgument},
        {R"("12")", kErrorInvalidArgument, kErrorInvalidArgument, kSuccess},
        {"1", kSuccess, kErrorInvalidArgument, kErrorInvalidArgument},
        {"true", kErrorInvalidArgument, kSuccess, kErrorInvalidArgument},
        {"null", kErrorInvalidState, kErrorInvalidState, kErrorInvalidState},
        {"[1]", kErrorInvalidArgument, kErrorInvalidArgument, kErrorInvalidArgument},
        {R"({"a":1})", kErrorInvalidArgument, kErrorInvalidArgument, kErrorInvalidArgument},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.member);
        const webmoor::Json::Value object = Holding(row.member);
        std::int32_t number = kIntMark;
        // Has to start as false, because the check after a failed read looks for false.
        bool truth = false;
        std::string text = "mark";
        EXPECT_EQ(row.asInt, ReadIntMember(object, {"m", &number}));
        EXPECT_EQ(row.asBool, ReadBoolMember(object, {"m", &truth}));
        EXPECT_EQ(row.asString, ReadStringMember(object, {"m", &text}));
        // The table has no column for the values read, so here the target matters only after a
        // failure; the integer and bool values are checked after the loop.
        if (row.asInt != kSuccess) {
            EXPECT_EQ(kIntMark, number);
        }
        if (row.asBool != kSuccess) {
            EXPECT_FALSE(truth);
        }
        if (row.asString != kSuccess) {
            EXPECT_EQ("mark", text);
        }
    }
    std::int32_t number = 0;
    EXPECT_EQ(kSuccess, ReadIntMember(Holding("12"), {"m", &number}));
    EXPECT_EQ(12, number);
    // 32-bit wrap of what does not fit.
    EXPECT_EQ(kSuccess, ReadIntMember(Holding("4294967295"), {"m", &number}));
    // 4294967295 is 2^32 - 1, whose low 32 bits are all ones; as a signed number that is -1.
    EXPECT_EQ(-1, number);
    bool truth = false;
    EXPECT_EQ(kSuccess, ReadBoolMember(Holding("true"), {"m", &truth}));
    EXPECT_TRUE(truth);

    // The container: missing member, and containers that are not objects.
    number = kIntMark;
    // An object without the member answers differently from an object whose member is null.
    EXPECT_EQ(kErrorInvalidArgument, ReadIntMember(Holding("1"), {"other", &number}));
    for (const char* container : {"[1,2]", "null", "5", R"("m")"}) {
        EXPECT_EQ(kErrorInvalidState, ReadIntMember(Parse(container), {"m", &number})) << container;
        CustomArgument argument;
        EXPECT_EQ(kErrorInvalidState, ReadTypedTextMember(Parse(container), {"m", &argument})) << container;
    }
    // One check covers the missing member and the four containers, since the mark is not set again
    // in between.
    EXPECT_EQ(kIntMark, number);
}

// The text is rendered anew, not copied from the source: 2.5 becomes "2.50" and [1, 2] loses its
// space. 3000000000 is above the signed 32-bit maximum 2147483647 and comes out as kUInt, while
// -5000000000 needs a signed kind and stays kInt. 1e19 would fit in 64 unsigned bits, yet it is
// kept as kDouble.
TEST(MemberReaders, TypedTextKeepsEveryNonNullMemberWithItsKind)
{
    const struct
    {
        const char* member;
        Result result;
        const char* text;
        std::uint32_t kind;
    } rows[] = {
        {"2.5", kSuccess, "2.50", CustomArgument::kDouble},
        {"[1, 2]", kSuccess, "[1,2]", CustomArgument::kJson},
        {R"({"a" : "b"})", kSuccess, R"({"a":"b"})", CustomArgument::kJson},
        {"-3", kSuccess, "-3", CustomArgument::kInt},
        {"12", kSuccess, "12", CustomArgument::kInt},
        {"3000000000", kSuccess, "3000000000", CustomArgument::kUInt},
        {"18446744073709551615", kSuccess, "18446744073709551615", CustomArgument::kUInt},
        {"-5000000000", kSuccess, "-5000000000", CustomArgument::kInt},
        {"1e19", kSuccess, "10000000000000000000.00", CustomArgument::kDouble},
        {"false", kSuccess, "false", CustomArgument::kBool},
        {R"("x y")", kSuccess, "x y", CustomArgument::kString},
        {"null", kErrorInvalidArgument, "mark", CustomArgument::kString},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.member);
        // The kind starts as kString, which is why the null row expects that kind together with
        // "mark": the failed read touched neither.
        CustomArgument argument("mark");
        EXPECT_EQ(row.result, ReadTypedTextMember(Holding(row.member), {"m", &argument}));
        // The compact writer ends its text with a line feed; the kind's text is
        // what the writer gives without it.
        std::string text = argument.GetText();
        // Dropped only if present, so texts without a line feed go through the same comparison.
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        EXPECT_EQ(row.text, text);
        EXPECT_EQ(row.kind, argument.GetType());
    }
}

// An absent member, a null one and a container that is not an object count alike as nothing to
// read: kSuccess, with the target left as it was. A member of the wrong type is still an error.
TEST(MemberReaders, OptionalMembersMayBeAbsentOrNull)
{
    const struct
    {
        const char* object;
        Result asString;
        Result asUInt;
        Result asInt;
    } rows[] = {
        {R"({})", kSuccess, kSuccess, kSuccess},
        {R"({"m":null})", kSuccess, kSuccess, kSuccess},
        {"[1]", kSuccess, kSuccess, kSuccess},
        {"null", kSuccess, kSuccess, kSuccess},
        {"7", kSuccess, kSuccess, kSuccess},
        {R"({"m":5})", kErrorInvalidArgument, kSuccess, kSuccess},
        {R"({"m":"3"})", kSuccess, kErrorInvalidArgument, kErrorInvalidArgument},
        {R"({"m":1.5})", kErrorInvalidArgument, kErrorInvalidArgument, kErrorInvalidArgument},
        {R"({"m":true})", kErrorInvalidArgument, kErrorInvalidArgument, kErrorInvalidArgument},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.object);
        const webmoor::Json::Value object = Parse(row.object);
        Optional<std::string> text;
        // Sets the value but not isSet, so a skipped read can be seen to have changed neither.
        text.value = "mark";
        Optional<std::uint32_t> unsignedNumber;
        unsignedNumber.value = 9;
        Optional<std::int32_t> number;
        number.value = 9;
        EXPECT_EQ(row.asString, ReadOptionalStringMember(object, {"m", &text}));
        EXPECT_EQ(row.asUInt, ReadOptionalUIntMember(object, {"m", &unsignedNumber}));
        EXPECT_EQ(row.asInt, ReadOptionalIntMember(object, {"m", &number}));
        // kSuccess does not tell a read from a skip, so the expected isSet is worked out from the
        // JSON. isObject comes first because a JsonCpp member lookup on an array or a number is an
        // error.
        const bool stringRead = row.asString == kSuccess && object.isObject() && object.isMember("m") &&
                                object["m"].isString();
        EXPECT_EQ(stringRead, text.isSet);
        if (!stringRead) {
            EXPECT_EQ("mark", text.value);
        }
        // Either integer type suits both number readers, so 5 sets both targets, while 1.5 is a
        // real number and sets neither.
        const bool numberRead = object.isObject() && object.isMember("m") &&
                                (object["m"].type() == webmoor::Json::intValue ||
                                 object["m"].type() == webmoor::Json::uintValue);
        EXPECT_EQ(numberRead, unsignedNumber.isSet);
        EXPECT_EQ(numberRead, number.isSet);
        if (!numberRead) {
            EXPECT_EQ(9u, unsignedNumber.value);
            EXPECT_EQ(9, number.value);
        }
    }
    Optional<std::string> text;
    EXPECT_EQ(kSuccess, ReadOptionalStringMember(Parse(R"({"m":"v"})"), {"m", &text}));
    EXPECT_TRUE(text.isSet);
    EXPECT_EQ("v", text.value);
    Optional<std::uint32_t> unsignedNumber;
    EXPECT_EQ(kSuccess, ReadOptionalUIntMember(Parse(R"({"m":-1})"), {"m", &unsignedNumber}));
    EXPECT_TRUE(unsignedNumber.isSet);
    // -1 wraps to 2^32 - 1 in an unsigned 32-bit target.
    EXPECT_EQ(4294967295u, unsignedNumber.value);
    Optional<std::int32_t> number;
    EXPECT_EQ(kSuccess, ReadOptionalIntMember(Parse(R"({"m":-4})"), {"m", &number}));
    EXPECT_EQ(-4, number.value);
}

TEST(MemberReaders, UnsignedPairsReadUpToTwoElements)
{
    const struct
    {
        const char* value;
        Result result;
        // The values after the call, on failure too; 70 and 80 mean that the reference was not
        // written.
        std::uint32_t first;
        std::uint32_t second;
    } rows[] = {
        {"[1,3]", kSuccess, 1, 3},
        {"[1,2,3]", kErrorInvalidArgument, 70, 80},
        {"[1,null]", kErrorInvalidState, 1, 80},
        {R"(["1",2])", kErrorInvalidArgument, 70, 80},
        {"[]", kSuccess, 70, 80},
        {"[5]", kSuccess, 5, 80},
        {"[-1,4294967296]", kSuccess, 4294967295u, 0},
        {"null", kSuccess, 70, 80},
        {R"({"a":1,"b":2})", kErrorInvalidArgument, 70, 80},
        {"4", kErrorInvalidArgument, 70, 80},
    };
    // A third element is refused before anything is stored, but a bad second one is found after
    // the first was written: [1,null] fails and leaves 1 and 80. Missing elements keep their old
    // values, and a null list counts as an empty one. In [-1,4294967296] the numbers wrap to
    // 4294967295 and 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        std::uint32_t first = 70;
        std::uint32_t second = 80;
        EXPECT_EQ(row.result, ReadUnsignedPair(Parse(row.value), first, second));
        EXPECT_EQ(row.first, first);
        EXPECT_EQ(row.second, second);
    }
}

TEST(MemberReaders, RecordMembersReplaceTheTargetOnlyWhenTheRecordReads)
{
    struct Pair
    {
        std::int32_t a = 0;
        std::int32_t b = 0;
    };
    // Writes a before it tries b, so {"a":1} makes it fail with its argument already changed. The
    // 7 and 8 expected below therefore hold only if the half-read record does not end up in the
    // bound target.
    const auto readPair = [](const webmoor::Json::Value& value, Pair& pair) {
        const Result first = ReadIntMember(value, {"a", &pair.a});
        return first != kSuccess ? first : ReadIntMember(value, {"b", &pair.b});
    };
    Pair pair{7, 8};
    EXPECT_EQ(kErrorInvalidState, ReadRecordMember(Holding("null"), MemberBinding<Pair>{"m", &pair}, readPair));
    EXPECT_EQ(kErrorInvalidArgument,
              ReadRecordMember(Holding(R"({"a":1})"), MemberBinding<Pair>{"m", &pair}, readPair));
    EXPECT_EQ(7, pair.a);
    EXPECT_EQ(8, pair.b);
    EXPECT_EQ(kSuccess, ReadRecordMember(Holding(R"({"a":1,"b":2})"), MemberBinding<Pair>{"m", &pair}, readPair));
    EXPECT_EQ(1, pair.a);
    EXPECT_EQ(2, pair.b);
}
