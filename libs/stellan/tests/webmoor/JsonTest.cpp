/*
 * Covers the JSON helpers from strict to forgiving. Typed reads report a wrong type or a null
 * through a result code, member and element access answers with null instead of throwing, and the
 * lenient readings turn whatever value they get into text, a truth value or a number. The JSONNode
 * tests then build documents in place, where indexing itself changes a node's type. Expected
 * documents are compared as written text, which is compact, has its members in name order and ends
 * in a newline.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webmoor/JSONNode.h"

using namespace webmoor;

TEST(JsonReaders, TypedReadsRefuseOtherTypesAndNull)
{
    const Json::Value doc = ParseJson(R"({"text":"12","neg":-1,"one":1,"real":1.5,"big":70000,"wide":40000,
                                          "yes":true,"name":"n"})");
    ASSERT_TRUE(doc.isObject());
    std::uint32_t u32 = 9;
    // The string "12" is not converted to a number; a wrong type gives kErrorInvalidArgument,
    // while a missing member reads as null and gives kErrorInvalidState. Neither touches the 9.
    EXPECT_EQ(kErrorInvalidArgument, ReadJsonValue(GetJsonMember(doc, "text"), u32));
    EXPECT_EQ(kErrorInvalidState, ReadJsonValue(GetJsonMember(doc, "missing"), u32));
    EXPECT_EQ(9u, u32);
    EXPECT_EQ(kSuccess, ReadJsonValue(GetJsonMember(doc, "neg"), u32));
    // Integers are narrowed by wrapping, not by range check: -1 becomes 2^32 - 1 here. Below,
    // 70000 - 65536 gives 4464 and 40000 - 65536 gives -25536.
    EXPECT_EQ(4294967295u, u32);
    EXPECT_EQ(kErrorInvalidArgument, ReadJsonValue(GetJsonMember(doc, "real"), u32));

    bool flag = false;
    // A number never stands in for a boolean in the strict reads, although an integer may be read
    // as a double.
    EXPECT_EQ(kErrorInvalidArgument, ReadJsonValue(GetJsonMember(doc, "one"), flag));
    EXPECT_EQ(kSuccess, ReadJsonValue(GetJsonMember(doc, "yes"), flag));
    EXPECT_TRUE(flag);

    double real = 0;
    EXPECT_EQ(kSuccess, ReadJsonValue(GetJsonMember(doc, "one"), real));
    EXPECT_EQ(1.0, real);
    EXPECT_EQ(kSuccess, ReadJsonValue(GetJsonMember(doc, "real"), real));
    EXPECT_EQ(1.5, real);

    std::uint16_t u16 = 0;
    EXPECT_EQ(kSuccess, ReadJsonValue(GetJsonMember(doc, "big"), u16));
    EXPECT_EQ(4464, u16);
    std::int16_t i16 = 0;
    EXPECT_EQ(kSuccess, ReadJsonValue(GetJsonMember(doc, "wide"), i16));
    EXPECT_EQ(-25536, i16);
    std::int32_t i32 = 0;
    EXPECT_EQ(kSuccess, ReadJsonValue(ParseJson("4294967295"), i32));
    EXPECT_EQ(-1, i32);
    std::string text;
    EXPECT_EQ(kSuccess, ReadJsonValue(GetJsonMember(doc, "name"), text));
    EXPECT_EQ("n", text);
    EXPECT_EQ(kErrorInvalidArgument, ReadJsonValue(GetJsonMember(doc, "one"), text));
}

TEST(JsonAccess, MembersAndElementsNeverThrow)
{
    const Json::Value array = ParseJson("[1,2]");
    const Json::Value number = ParseJson("5");
    const Json::Value null;
    for (const Json::Value* value : {&array, &number, &null})
        EXPECT_TRUE(GetJsonMember(*value, "a").isNull());
    // The cast picks the C string overload; a null name gives a null value.
    EXPECT_TRUE(GetJsonMember(ParseJson(R"({"a":1})"), static_cast<const char*>(nullptr)).isNull());
    EXPECT_EQ(2, GetJsonElement(array, 1).asInt());
    EXPECT_TRUE(GetJsonElement(array, 2).isNull());
    EXPECT_TRUE(GetJsonElement(ParseJson(R"({"a":1})"), 0).isNull());
    EXPECT_FALSE(IsJsonValid(null));
    EXPECT_TRUE(IsJsonValid(number));

    const Json::Value doc = ParseJson(R"({"b":1,"a":[true]})");
    std::vector<std::string> names;
    // Members come in name order, so "a" precedes "b" although the text has them the other way
    // round.
    for (auto it = JsonBegin(doc); it != JsonEnd(doc); ++it)
        names.push_back(JsonIteratorName(it) + "=" + WriteJson(JsonIteratorValue(it)));
    EXPECT_EQ((std::vector<std::string>{"a=[true]\n", "b=1\n"}), names);
    std::vector<std::uint32_t> indices;
    for (auto it = JsonBegin(array); it != JsonEnd(array); ++it)
        indices.push_back(JsonIteratorIndex(it));
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1}), indices);
    // A scalar has an empty range, so loops over it simply do not run.
    EXPECT_EQ(JsonBegin(number), JsonEnd(number));
}

TEST(JsonText, ParseAndWrite)
{
    Json::Value out(7);
    EXPECT_EQ(kErrorInvalidArgument, ParseJson("", out));
    EXPECT_EQ(kErrorInvalidArgument, ParseJson(static_cast<const char*>(nullptr), out));
    EXPECT_EQ(kErrorInvalidArgument, ParseJson("{\"a\":", out));
    // Three failed parses in a row leave the earlier 7 in place.
    EXPECT_EQ(7, out.asInt());
    EXPECT_EQ(kSuccess, ParseJson("// a comment\n{\"a\": /* inline */ 1}", out));
    EXPECT_EQ(1, out["a"].asInt());
    // Nesting past the reader's limit is bad text, not an exception.
    EXPECT_EQ(kErrorInvalidArgument, ParseJson(std::string(5000, '[') + std::string(5000, ']'), out));
    // The form without a result code signals bad text by a null value, so it cannot be told apart
    // from the text "null".
    EXPECT_TRUE(ParseJson("nope").isNull());
    EXPECT_EQ("{\"a\":1,\"b\":\"x\"}\n", WriteJson(ParseJson(R"({"b":"x","a":1})")));
}

TEST(JsonLenient, ReadingsFollowTheProtocolTables)
{
    // Columns are the JSON input, its text, its truth and its integer. Numbers have no text. Any
    // non-empty string is true, even "false", and any non-empty array is true, even [0]. Fractions
    // are cut towards zero, so -3.7 gives -3, and 1e300, which does not fit, gives 0. Strings are
    // read up to the first character that is not part of a number, after leading spaces: " 12ab"
    // gives 12.
    const struct { const char* json; const char* text; bool truth; std::int32_t number; } cases[] = {
        {R"("a")", "a", true, 0},
        {"true", "true", true, 1},
        {"false", "false", false, 0},
        {"12", "", true, 12},
        {"0", "", false, 0},
        {"-3.7", "", true, -3},
        {"1e300", "", true, 0},
        {"null", "", false, 0},
        {"[1]", "", true, 0},
        {"[0]", "", true, 0},
        {"[]", "", false, 0},
        {"{}", "", false, 0},
        {R"("false")", "false", true, 0},
        {R"("")", "", false, 0},
        {R"("7001")", "7001", true, 7001},
        {R"(" 12ab")", " 12ab", true, 12},
    };
    for (const auto& c : cases) {
        Json::Value value;
        ASSERT_EQ(kSuccess, ParseJson(c.json, value)) << c.json;
        EXPECT_EQ(c.text, JsonText(value)) << c.json;
        EXPECT_EQ(c.truth, JsonTruth(value)) << c.json;
        EXPECT_EQ(c.number, JsonInt(value)) << c.json;
    }
    // Null counts as an object here, an array does not.
    EXPECT_TRUE(JsonIsObjectLike(Json::Value()));
    EXPECT_TRUE(JsonIsObjectLike(ParseJson("{}")));
    EXPECT_FALSE(JsonIsObjectLike(ParseJson("[]")));
}

TEST(JSONNode, BuildsDocumentsMemberByMember)
{
    JSONNode number;
    ASSERT_EQ(kSuccess, number.Set(std::int32_t(5)));
    // Indexing alone is enough to discard the 5: the node turns into an object with a null member.
    number["a"];
    EXPECT_EQ("{\"a\":null}\n", number.ToString());

    JSONNode array;
    // Index 3 on an empty node makes an array of four, with nulls filling every place up to it.
    array[3u];
    EXPECT_EQ("[null,null,null,null]\n", array.ToString());

    JSONNode text;
    text.Set("keep");
    EXPECT_EQ(kErrorInvalidArgument, text.Set(static_cast<const char*>(nullptr)));
    EXPECT_EQ("\"keep\"\n", text.ToString());
    // A null name yields an invalid node and, unlike a real name, leaves the string node as it
    // was.
    EXPECT_FALSE(text[static_cast<const char*>(nullptr)].IsValid());
    EXPECT_TRUE(text.IsString());

    // A node over an outside value edits that value.
    Json::Value outside(Json::objectValue);
    JSONNode over(&outside);
    over["a"].Set(std::int32_t(1));
    over["b"].Set(std::string("x"));
    EXPECT_EQ("{\"a\":1,\"b\":\"x\"}\n", WriteJson(outside));
    // Copying a node that refers to an outside value copies the reference, so the write through
    // the copy lands in the same document.
    JSONNode copy = over;
    copy["c"].Set(true);
    EXPECT_TRUE(outside["c"].asBool());

    JSONNode owner;
    owner.Set(2.5);
    JSONNode ownerCopy = owner;
    ownerCopy.Set(1.0f);
    EXPECT_EQ(2.5, owner.GetValue().asDouble()); // a copy of an owning node owns its own value
    EXPECT_TRUE(ownerCopy.IsDouble());
    EXPECT_EQ(kSuccess, owner.ParseInto("[1,2]"));
    EXPECT_TRUE(owner.IsArray());
    // Broken text is refused before the node changes, so the array [1,2] survives.
    EXPECT_EQ(kErrorInvalidArgument, owner.ParseInto("[1,"));
    EXPECT_TRUE(owner.IsArray());
}

TEST(JSONNode, SetMemberWritesOnlyWhenTheWriterSucceeds)
{
    JSONNode node;
    node.Set(std::uint32_t(3));
    // The node is turned into an object first and the writer runs after that. The old 3 is
    // therefore lost even though no member "a" appears.
    EXPECT_EQ(kErrorInvalidArgument, SetJsonMember(node, "a", static_cast<const char*>(nullptr)));
    EXPECT_EQ("{}\n", node.ToString()); // made an object all the same
    EXPECT_EQ(kSuccess, SetJsonMember(node, "pair", std::make_pair(std::uint32_t(1), std::uint32_t(2))));
    EXPECT_EQ(kSuccess, SetJsonMember(node, "u", std::uint32_t(4294967295u)));
    EXPECT_EQ("{\"pair\":[1,2],\"u\":4294967295}\n", node.ToString());

    JSONNode list;
    EXPECT_EQ(kSuccess, AppendJsonElement(list, std::string("a")));
    // Index 1 was never set, so it is filled with null.
    EXPECT_EQ(kSuccess, SetJsonElement(list, 2, false));
    EXPECT_EQ("[\"a\",null,false]\n", list.ToString());
}
