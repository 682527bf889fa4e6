/*
 * Checks how message and activity records are filled from JSON objects, and what a record holds
 * when the reading stops part way. Text is parsed by MessageJson and passed to ReadMessage or
 * ReadActivity; ReadInbox does this for the elements of an array. Members for which a message has
 * no field of its own are kept in extraFields as typed text. The failure tables also pin the order
 * of reading, since fields read before the failing one stay filled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kolvane/MessagingRecords.h"
#include "webmoor/Json.h"

using namespace kolvane;
using messaging::Message;
using messaging::ReadMessage;

namespace {

// EXPECT_EQ is used because ASSERT_EQ cannot stand in a function that returns a value; after a
// failed parse the test goes on with whatever the value holds.
webmoor::Json::Value MessageJson(const std::string& text)
{
    webmoor::Json::Value value;
    EXPECT_EQ(webmoor::kSuccess, webmoor::ParseJson(text, value)) << text;
    return value;
}

// The game's inbox: every element of the array read into its own record,
// kept whatever the reading answered.
std::vector<Message> ReadInbox(const std::string& body, std::vector<Result>& codes)
{
    std::vector<Message> messages;
    const webmoor::Json::Value inbox = MessageJson(body);
    for (auto it = webmoor::JsonBegin(inbox); it != webmoor::JsonEnd(inbox); ++it) {
        messages.emplace_back();
        // The reference from back() is used at once, since a later emplace_back may move the
        // records. One code is pushed per record, so both lists share their indexes.
        codes.push_back(ReadMessage(*it, messages.back()));
    }
    return messages;
}

const char kAccountA[] = R"({"credential":"t:a","name":"A","online":true})";
const char kAccountB[] = R"({"credential":"t:b","name":"B","online":false})";

// The payload is pasted in as raw JSON, so a test can break that one member while the rest of the
// activity stays readable.
std::string ActivityText(const std::string& payload)
{
    return std::string(R"({"id":"1","game":"g","type":"post","payload":)") + payload + R"(,"actor":)" + kAccountA +
           R"(,"creation":"c","target_type":"account","target":)" + kAccountB + "}";
}

} // namespace

TEST(MessagingRecords, MessagesReadTheirMembersAndKeepTheRest)
{
    Message plain;
    EXPECT_EQ(kSuccess, ReadMessage(MessageJson(R"({"id":"m","body":"b","n":3,"gone":null,"sound":"s"})"), plain));
    EXPECT_EQ("m", plain.id);
    EXPECT_FALSE(plain.from.isSet);
    EXPECT_EQ("b", plain.body);
    EXPECT_TRUE(plain.sound.isSet);
    EXPECT_EQ("s", plain.sound.value);
    // Of the five members, "id", "body" and "sound" have fields and the null "gone" is not kept,
    // which leaves "n".
    ASSERT_EQ(1u, plain.extraFields.Size());
    ASSERT_TRUE(plain.extraFields.Contains("n"));
    EXPECT_EQ(1u, plain.extraFields["n"].GetType());
    EXPECT_EQ("3", plain.extraFields["n"].GetText());

    struct Case
    {
        const char* json;
        Result expected;
        const char* id;
    };
    // The id is read first: it is filled in the rows that fail on "from", "body" or "badge", and
    // empty when it is missing itself, even with a body present. A missing body is
    // kErrorInvalidArgument and a null one kErrorInvalidState.
    const Case failures[] = {
        {R"({"id":"m","from":"t:f"})", kErrorInvalidArgument, "m"},
        {R"({"id":"m","from":5,"body":"b"})", kErrorInvalidArgument, "m"},
        {R"({"id":"m","body":null})", kErrorInvalidState, "m"},
        {R"({"id":"m","body":"b","badge":[1]})", kErrorInvalidArgument, "m"},
        {R"({"body":"b"})", kErrorInvalidArgument, ""},
        {"[1]", kErrorInvalidState, ""},
    };
    for (const Case& row : failures) {
        SCOPED_TRACE(row.json);
        Message message;
        EXPECT_EQ(row.expected, ReadMessage(MessageJson(row.json), message));
        EXPECT_EQ(row.id, message.id);
        EXPECT_TRUE(message.extraFields.Size() == 0);
    }
    Message withFrom;
    EXPECT_EQ(kErrorInvalidArgument, ReadMessage(MessageJson(R"({"id":"m","from":"t:f"})"), withFrom));
    // "from" was stored before the missing body ended the read.
    EXPECT_EQ("t:f", withFrom.from.value);
}

// A record read again shows the new values: an extra field is replaced, not
// kept stale.
TEST(MessagingRecords, InboxOfTheGame)
{
    std::vector<Result> codes;
    const std::vector<Message> inbox =
        ReadInbox(R"([{"id":"1","from":"t:a","body":"hi","x":"old"},{"id":"2"},{"id":"3","body":"yo","x":true}])",
                  codes);
    ASSERT_EQ(3u, inbox.size());
    // The second element lacks a body; it fails alone, and the third is still read.
    EXPECT_EQ((std::vector<Result>{kSuccess, kErrorInvalidArgument, kSuccess}), codes);
    EXPECT_EQ("hi", inbox[0].body);
    EXPECT_EQ("2", inbox[1].id);
    EXPECT_EQ("true", inbox[2].extraFields["x"].GetText());

    // Copied because the inbox is const. The copy already carries "x" as "old", so the second read
    // has something to replace.
    Message reused = inbox[0];
    EXPECT_EQ(kSuccess, ReadMessage(MessageJson(R"({"id":"4","body":"b","x":"new"})"), reused));
    EXPECT_EQ("new", reused.extraFields["x"].GetText());
}

TEST(MessagingRecords, Activities)
{
    Activity activity;
    ASSERT_EQ(kSuccess, ReadActivity(MessageJson(ActivityText(R"({"message":"hello"})")), activity));
    EXPECT_EQ("1", activity.id);
    EXPECT_EQ("g", activity.game.value);
    EXPECT_EQ("post", activity.type);
    EXPECT_EQ("hello", activity.payload.message);
    EXPECT_EQ("t:a", activity.actor.credential);
    EXPECT_EQ("c", activity.creation);
    EXPECT_EQ("account", activity.targetType);
    EXPECT_EQ("t:b", activity.target.credential);

    struct Case
    {
        std::string json;
        Result expected;
    };
    // A payload that is null or an array is kErrorInvalidState, while one that is missing, or
    // whose message is missing or a number, is kErrorInvalidArgument.
    const Case failures[] = {
        {ActivityText("null"), kErrorInvalidState},
        {ActivityText("{}"), kErrorInvalidArgument},
        {ActivityText(R"({"message":1})"), kErrorInvalidArgument},
        {ActivityText("[]"), kErrorInvalidState},
        {R"({"id":"1","type":"post"})", kErrorInvalidArgument},
    };
    for (const Case& row : failures) {
        SCOPED_TRACE(row.json);
        Activity partial;
        EXPECT_EQ(row.expected, ReadActivity(MessageJson(row.json), partial));
        EXPECT_EQ("1", partial.id);
        // The actor comes after the payload, so it stays empty even in the rows whose text
        // contains one.
        EXPECT_TRUE(partial.actor.credential.empty());
    }
}
