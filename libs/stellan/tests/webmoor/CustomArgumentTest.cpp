#include <gtest/gtest.h>

#include <string>

#include "webmoor/CustomAttributeList.h"
#include "webmoor/JSONObject.h"

using namespace webmoor;

TEST(CustomArgument, FromJsonGivesKindAndText)
{
    const Json::Value doc =
        ParseJson(R"({"i":3,"s":"x","b":true,"r":1.5,"u":4294967295,"o":{"k":[1]},"h":0.5,"l":1234.5678,"n":-2})");
    const struct { const char* name; std::uint32_t type; const char* text; } cases[] = {
        {"i", 1, "3"}, {"s", 6, "x"}, {"b", 5, "true"}, {"r", 4, "1.50"}, {"u", 2, "4294967295"},
        {"o", 7, "{\"k\":[1]}\n"}, {"h", 4, "0.50"}, {"l", 4, "1234.57"}, {"n", 1, "-2"},
    };
    for (const auto& c : cases) {
        CustomArgument argument;
        ASSERT_EQ(kSuccess, FromJson(GetJsonMember(doc, c.name), argument)) << c.name;
        EXPECT_EQ(c.type, argument.GetType()) << c.name;
        EXPECT_EQ(c.text, argument.GetText()) << c.name;
    }
    CustomArgument untouched("kept");
    EXPECT_EQ(kErrorInvalidArgument, FromJson(Json::Value(), untouched));
    EXPECT_EQ("kept", untouched.GetText());

    // Writing the whole list back gives the same values.
    CustomAttributeList list;
    ASSERT_EQ(kSuccess, FromJson(doc, list));
    JSONNode node;
    ASSERT_EQ(kSuccess, ToJson(node, list));
    const Json::Value& back = node.GetValue();
    EXPECT_EQ(3, back["i"].asInt());
    EXPECT_EQ("x", back["s"].asString());
    EXPECT_TRUE(back["b"].asBool());
    EXPECT_EQ(1.5, back["r"].asDouble());
    EXPECT_EQ(4294967295u, back["u"].asUInt());
    EXPECT_EQ(doc["o"], back["o"]);
    EXPECT_EQ(Json::uintValue, back["u"].type());
}

TEST(CustomArgument, ToJsonByKind)
{
    const struct { CustomArgument argument; Result result; const char* json; } cases[] = {
        {CustomArgument("-5", 1), kSuccess, "-5\n"},
        {CustomArgument("7", 2), kSuccess, "7\n"},
        {CustomArgument("2.25", 4), kSuccess, "2.25\n"},
        {CustomArgument("true", 5), kSuccess, "true\n"},
        {CustomArgument("a\"b", 6), kSuccess, "\"a\\\"b\"\n"},
        {CustomArgument("[1]", 7), kSuccess, "[1]\n"},
        {CustomArgument("{bad", 7), kErrorInvalidArgument, "\"prior\"\n"},
        {CustomArgument("3", 0), kErrorInvalidArgument, "\"prior\"\n"},
    };
    for (const auto& c : cases) {
        JSONNode node;
        node.Set("prior");
        EXPECT_EQ(c.result, ToJson(node, c.argument)) << c.argument.GetText();
        EXPECT_EQ(c.json, node.ToString()) << c.argument.GetText();
    }
    JSONNode node;
    node.Set(std::int32_t(5));
    EXPECT_EQ(kErrorInvalidArgument, SetJsonMember(node, "j", CustomArgument("{bad", 7)));
    EXPECT_EQ("{}\n", node.ToString()); // no member, but an object now
}

TEST(CustomArgument, StrictReadsNeedTheirKind)
{
    std::int32_t number = 0;
    EXPECT_EQ(kErrorInvalidArgument, CustomArgument("12", 2).TryGet(number));
    EXPECT_EQ(kSuccess, CustomArgument("12abc", 1).TryGet(number));
    EXPECT_EQ(12, number);
    EXPECT_EQ(kErrorInvalidArgument, CustomArgument("abc", 1).TryGet(number));
    std::uint32_t unsignedNumber = 0;
    EXPECT_EQ(kErrorInvalidArgument, CustomArgument("-1", 2).TryGet(unsignedNumber));
    EXPECT_EQ(kSuccess, CustomArgument(std::uint32_t(7)).TryGet(unsignedNumber));
    EXPECT_EQ(7u, unsignedNumber);
    bool flag = false;
    EXPECT_EQ(kErrorInvalidArgument, CustomArgument("1", 5).TryGet(flag));
    EXPECT_EQ(kSuccess, CustomArgument(true).TryGet(flag));
    EXPECT_TRUE(flag);
    float real = 0;
    EXPECT_EQ(kSuccess, CustomArgument(0.25).TryGet(real));
    EXPECT_EQ(0.25f, real);
    std::string text;
    EXPECT_EQ(kErrorInvalidArgument, CustomArgument("{}", 7).TryGet(text));
    EXPECT_EQ(kSuccess, CustomArgument("s").TryGet(text));
    EXPECT_EQ("s", text);
    EXPECT_FALSE(CustomArgument().IsValid());
    EXPECT_TRUE(CustomArgument(std::int32_t(-1)).IsInt());
}

TEST(CustomAttributeList, EntriesComparisonAndLists)
{
    CustomAttributeList list;
    list.Add("a", CustomArgument(std::int32_t(1)));
    list.Add("a", CustomArgument("other"));
    EXPECT_EQ("1", list["a"].GetText());
    EXPECT_FALSE(list["absent"].IsValid());
    EXPECT_EQ("", list["absent"].GetText());
    EXPECT_EQ(&CustomAttributeList::InvalidArgument, &list["absent"]);

    CustomAttributeList same;
    same.Add("a", CustomArgument("1")); // another kind, same text
    EXPECT_TRUE(list == same);
    same.Add("b", CustomArgument("x"));
    EXPECT_FALSE(list == same);
    same.Remove("b");
    EXPECT_TRUE(same.Contains("a"));
    EXPECT_FALSE(same.Contains("b"));

    CustomAttributeList untouched;
    untouched.Add("keep", CustomArgument("k"));
    EXPECT_EQ(kErrorInvalidState, FromJson(ParseJson("[1]"), untouched));
    EXPECT_EQ(kErrorInvalidState, FromJson(Json::Value(), untouched));
    EXPECT_TRUE(untouched.Contains("keep"));

    const Json::Value doc = ParseJson(R"({"a":1,"b":"x","c":true})");
    const char* const* none = nullptr;
    const char* names[] = {"b"};
    CustomAttributeList all, noneIncluded, onlyB, notB;
    EXPECT_EQ(kSuccess, FromJson(doc, all, ListMode::kExclude, names, names)); // empty exclude list
    EXPECT_EQ(3u, all.Size());
    EXPECT_EQ(kSuccess, FromJson(doc, noneIncluded, ListMode::kInclude, names, names));
    EXPECT_EQ(0u, noneIncluded.Size());
    EXPECT_EQ(kSuccess, FromJson(doc, onlyB, ListMode::kInclude, names, names + 1));
    EXPECT_EQ(1u, onlyB.Size());
    EXPECT_EQ(kSuccess, FromJson(doc, notB, ListMode::kExclude, names, names + 1));
    EXPECT_EQ(2u, notB.Size());
    EXPECT_EQ(kErrorInvalidArgument, FromJson(doc, notB, ListMode::kExclude, none, none));

    bool found = true;
    const char* withNull[] = {"a", nullptr};
    EXPECT_EQ(kErrorInvalidArgument, IsNameInList(withNull, withNull + 2, "a", found));
    EXPECT_EQ(kSuccess, IsNameInList(names, names + 1, "b", found));
    EXPECT_TRUE(found);

    JSONNode node;
    ASSERT_EQ(kSuccess, ToJson(node, all, ListMode::kInclude, names, names + 1));
    EXPECT_EQ("{\"b\":\"x\"}\n", node.ToString());
    JSONNode untouchedNode;
    untouchedNode.Set(std::int32_t(4));
    EXPECT_EQ(kSuccess, ToJson(untouchedNode, CustomAttributeList()));
    EXPECT_EQ("4\n", untouchedNode.ToString());
}

TEST(JSONContainers, KeepInsertionOrderAndText)
{
    JSONObject object;
    EXPECT_EQ(kSuccess, object.Set("z", "1"));
    EXPECT_EQ(kSuccess, object.Set("a", "[2]"));
    EXPECT_EQ(kSuccess, object.Set("z", "3"));
    std::string text;
    EXPECT_EQ(kErrorInvalidArgument, object.Get("missing", text));
    EXPECT_EQ(kSuccess, object.Get("z", text));
    EXPECT_EQ("3", text);
    EXPECT_EQ("z", object.GetEntries()[0].first);
    const JSONObject& constant = object;
    EXPECT_EQ(&JSONObject::s_invalid_value, &constant["nope"]);
    object["added"].text = "null";
    EXPECT_EQ(3u, object.GetEntries().size());

    JSONNode node;
    EXPECT_EQ(kErrorInvalidArgument, ToJson(node, object, "missing"));
    ASSERT_EQ(kSuccess, ToJson(node, object, "a"));
    EXPECT_EQ("{\"a\":[2]}\n", node.ToString());

    JSONObject parsed;
    ASSERT_EQ(kSuccess, FromJson(ParseJson(R"({"k":{"x":1},"s":"t"})"), parsed));
    EXPECT_EQ("{\"x\":1}\n", parsed["k"].text);
    EXPECT_EQ(kErrorInvalidState, FromJson(ParseJson("[1]"), parsed));

    JSONArray array;
    array.Set(5, "\"five\"");
    array.Set(1, "1");
    EXPECT_EQ(5u, array.GetEntries()[0].first); // not sorted
    JSONNode arrayNode;
    ASSERT_EQ(kSuccess, ToJson(arrayNode, array));
    EXPECT_EQ("[null,1,null,null,null,\"five\"]\n", arrayNode.ToString());
    const std::uint32_t only[] = {1};
    JSONNode onlyNode;
    ASSERT_EQ(kSuccess, ToJson(onlyNode, array, ListMode::kInclude, only, only + 1));
    EXPECT_EQ("[null,1]\n", onlyNode.ToString());
    JSONArray fromJson;
    ASSERT_EQ(kSuccess, FromJson(ParseJson("[true,{}]"), fromJson));
    EXPECT_EQ("{}\n", fromJson[1].text);
    EXPECT_EQ(kErrorInvalidState, FromJson(ParseJson("{}"), fromJson));
}
