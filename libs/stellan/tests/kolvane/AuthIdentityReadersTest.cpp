#include <gtest/gtest.h>

#include <string>

#include "kolvane/AuthenticationRecords.h"
#include "kolvane/IdentityRecords.h"
#include "webmoor/Json.h"

using namespace kolvane;

namespace {

webmoor::Json::Value Parsed(const std::string& text)
{
    webmoor::Json::Value value;
    EXPECT_EQ(webmoor::kSuccess, webmoor::ParseJson(text, value)) << text;
    return value;
}

authentication::TokenResponse Stale()
{
    return authentication::TokenResponse{"old-a", "old-b", "old-c"};
}

} // namespace

TEST(TokenResponseReader, ReadsTheThreeTextsInOrderAndStopsAtTheFirstThatIsNot)
{
    struct Case
    {
        const char* json;
        Result result;
        authentication::TokenResponse expected;
    };
    const Case cases[] = {
        {R"({"access_token":"a","token_type":"b","refresh_token":"c","x":1})", kSuccess, {"a", "b", "c"}},
        {R"({"access_token":"a","token_type":"b"})", kErrorInvalidArgument, {"a", "b", "old-c"}},
        {R"({"access_token":"a","token_type":null,"refresh_token":"c"})", kErrorInvalidArgument,
         {"a", "old-b", "old-c"}},
        {R"({"access_token":5,"token_type":"b","refresh_token":"c"})", kErrorInvalidArgument,
         {"old-a", "old-b", "old-c"}},
        {R"([{"access_token":"a"}])", kErrorInvalidState, {"old-a", "old-b", "old-c"}},
        {"null", kErrorInvalidState, {"old-a", "old-b", "old-c"}},
        {R"("a")", kErrorInvalidState, {"old-a", "old-b", "old-c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        authentication::TokenResponse response = Stale();
        EXPECT_EQ(c.result, authentication::ReadTokenResponse(response, Parsed(c.json)));
        EXPECT_EQ(c.expected.access_token, response.access_token);
        EXPECT_EQ(c.expected.token_type, response.token_type);
        EXPECT_EQ(c.expected.refresh_token, response.refresh_token);
    }
}

TEST(CredentialReader, ReadsTheTextsThenTheUnderscoredMembersAsAttributes)
{
    identity::Credential credential;
    ASSERT_EQ(kSuccess,
              identity::ReadCredential(credential, Parsed(R"({"credential":"x","_level":3,"note":"n","_":true,
                                                              "_tags":["a"],"_gone":null,"created":null})")));
    ASSERT_TRUE(credential.credential.isSet);
    EXPECT_EQ("x", credential.credential.value);
    EXPECT_FALSE(credential.created.isSet);
    EXPECT_FALSE(credential.modified.isSet);
    EXPECT_EQ(3u, credential.attributes.Size());
    EXPECT_EQ("3", credential.attributes["level"].GetText());
    EXPECT_EQ(webmoor::CustomArgument::kInt, credential.attributes["level"].GetType());
    // The compact writer's text, line feed included.
    EXPECT_EQ("[\"a\"]\n", credential.attributes["tags"].GetText());
    EXPECT_EQ(webmoor::CustomArgument::kJson, credential.attributes["tags"].GetType());
    EXPECT_EQ("true", credential.attributes[""].GetText());
    EXPECT_FALSE(credential.attributes.Contains("note") || credential.attributes.Contains("gone"));

    // A second answer's values are the current ones.
    ASSERT_EQ(kSuccess, identity::ReadCredential(credential, Parsed(R"({"_level":"4","modified":"m"})")));
    EXPECT_EQ("4", credential.attributes["level"].GetText());
    EXPECT_EQ("x", credential.credential.value);
    EXPECT_EQ("m", credential.modified.value);
}

TEST(CredentialReader, AWrongTypeStopsTheReadAndNothingIsNotAnObject)
{
    identity::Credential credential;
    EXPECT_EQ(kErrorInvalidArgument,
              identity::ReadCredential(credential, Parsed(R"({"credential":"x","modified":"m","created":5,"_a":1})")));
    EXPECT_EQ("x", credential.credential.value);
    EXPECT_EQ("m", credential.modified.value);
    EXPECT_FALSE(credential.created.isSet);
    EXPECT_EQ(0u, credential.attributes.Size());

    for (const char* json : {R"([{"credential":"y","_b":1}])", "null", "7"}) {
        SCOPED_TRACE(json);
        identity::Credential same = credential;
        EXPECT_EQ(kSuccess, identity::ReadCredential(same, Parsed(json)));
        EXPECT_EQ("x", same.credential.value);
        EXPECT_FALSE(same.created.isSet);
        EXPECT_EQ(0u, same.attributes.Size());
    }
}
