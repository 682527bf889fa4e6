#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/Services.h"
#include "kolvane/api/Storage.h"
#include "support/BuilderCases.h"
#include "support/BuilderHarness.h"
#include "support/ServiceClient.h"
#include "support/WireCase.h"

using namespace kolvane;
using kolvanetest::BuilderCase;
using kolvanetest::BuilderHarness;
using kolvanetest::RefusedCase;
using kolvanetest::SentCase;
using kolvanetest::JsonAnswer;
using kolvanetest::ScriptedAnswer;
using kolvanetest::WireCase;
using kolvanetest::WireRecord;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Segments = std::vector<std::string>;

storage::GetProfileOptions Profile(const char* credential, const char* profile, const char* selector)
{
    storage::GetProfileOptions options;
    if (credential)
        options.credential.Set(credential);
    if (profile)
        options.profile.Set(profile);
    if (selector)
        options.selector.Set(selector);
    return options;
}

class StorageBuilders : public kolvanetest::BuilderFixture<api::Storage>
{
protected:
    const Pairs m_token = {{"access_token", "t/k"}};
};

} // namespace

// Every variable part is one segment of its own; a part that would name
// another resource ("", "..") is refused before anything is sent.
TEST_F(StorageBuilders, ProfilePathsNameTheAccountProfileAndSelector)
{
    ASSERT_TRUE(m_harness.IsReady());
    const auto get = [this](storage::GetProfileOptions options) {
        return [this, options] { return m_api.GetProfile(m_at, "t%2Fk", options); };
    };
    const std::string query = "?access_token=t%2Fk";
    Run({
        SentCase("no options", [this] { return m_api.GetProfile(m_at, "t%2Fk"); }, "GET", "/profiles/me/myprofile" + query,
            m_token),
        SentCase("nothing set", get(Profile(nullptr, nullptr, nullptr)), "GET", "/profiles/me/myprofile" + query, m_token),
        SentCase("a credential", get(Profile("c", nullptr, nullptr)), "GET", "/profiles/c/myprofile" + query, m_token),
        SentCase("a selector", get(Profile(nullptr, nullptr, "s")), "GET", "/profiles/me/myprofile/s" + query, m_token),
        SentCase("everything", get(Profile("c", "p", "s")), "GET", "/profiles/c/p/s" + query, m_token),
        SentCase("a dotted selector", get(Profile(nullptr, nullptr, "_AKWProfile.LastOnlineDate")), "GET",
            "/profiles/me/myprofile/_AKWProfile.LastOnlineDate" + query, m_token),
        SentCase("a credential with / and ?", get(Profile("a/b?c", nullptr, "x y")), "GET",
            "/profiles/a%2Fb%3Fc/myprofile/x%20y" + query, m_token),
        RefusedCase("an empty profile", get(Profile(nullptr, "", nullptr))),
        RefusedCase("an empty credential", get(Profile("", nullptr, nullptr))),
        RefusedCase("an empty selector", get(Profile(nullptr, nullptr, ""))),
        RefusedCase("a dot-dot selector", get(Profile("c", "p", ".."))),
    });
}

TEST_F(StorageBuilders, ProfileOptionsFollowTheTokenAndEmptyOnesAreRefused)
{
    ASSERT_TRUE(m_harness.IsReady());
    storage::GetProfileOptions full = Profile(nullptr, nullptr, nullptr);
    full.ifMatch.Set("\"v1\"");
    full.includeFields.Set("a,b");
    storage::GetProfileOptions noFields = full;
    noFields.includeFields.Set("");
    storage::GetProfileOptions noTag = full;
    noTag.ifMatch.Set("");
    const auto set = [this](std::string object, Optional<std::uint32_t> operation) {
        storage::SetProfileOptions options;
        options.operation = operation;
        options.ifMatch.Set("e");
        return [this, object, options] { return m_api.SetProfile(m_at, "t%2Fk", object, options); };
    };
    const std::string path = "/profiles/me/myprofile";
    Run({
        SentCase("tag and fields", [&] { return m_api.GetProfile(m_at, "t%2Fk", full); }, "GET",
            path + "?access_token=t%2Fk&include_fields=a%2Cb", {{"access_token", "t/k"}, {"include_fields", "a,b"}},
            "\"v1\""),
        RefusedCase("empty fields", [&] { return m_api.GetProfile(m_at, "t%2Fk", noFields); }),
        RefusedCase("an empty tag", [&] { return m_api.GetProfile(m_at, "t%2Fk", noTag); }),
        SentCase("write, no options", [this] { return m_api.SetProfile(m_at, "t%2Fk", "{\"a\":1}"); }, "POST", path,
            {{"access_token", "t/k"}, {"object", "{\"a\":1}"}}),
        SentCase("operation unset, empty object", set("", {}), "POST", path, {{"access_token", "t/k"}, {"object", ""}},
            "e"),
        SentCase("operation 0", set("o", 0u), "POST", path, {{"access_token", "t/k"}, {"object", "o"}, {"operation", "set"}},
            "e"),
        SentCase("operation 1", set("o", 1u), "POST", path, {{"access_token", "t/k"}, {"object", "o"}, {"operation", "add"}},
            "e"),
        SentCase("operation 2", set("o", 2u), "POST", path, {{"access_token", "t/k"}, {"object", "o"}, {"operation", "add"}},
            "e"),
        SentCase("operation 3", set("o", 3u), "POST", path,
            {{"access_token", "t/k"}, {"object", "o"}, {"operation", "append"}}, "e"),
        SentCase("operation 2^32-1", set("o", 4294967295u), "POST", path,
            {{"access_token", "t/k"}, {"object", "o"}, {"operation", "append"}}, "e"),
    });
}

TEST_F(StorageBuilders, ProfileVisibilityBatchAndMatcherCalls)
{
    ASSERT_TRUE(m_harness.IsReady());
    storage::GetMatchesOptions matches;
    matches.limit.Set(0);
    matches.includeFields.Set("f");
    const std::string query = "?access_token=t%2Fk";
    Run({
        SentCase("delete", [this] { return m_api.DeleteProfile(m_at, "t%2Fk"); }, "POST", "/profiles/me/myprofile/delete",
            m_token),
        SentCase("delete a named profile", [this] { return m_api.DeleteProfile(m_at, "t%2Fk", Optional<std::string>("p q")); },
            "POST", "/profiles/me/p%20q/delete", m_token),
        RefusedCase("delete an empty name", [this] { return m_api.DeleteProfile(m_at, "t%2Fk", Optional<std::string>("")); }),
        SentCase("read the visibility", [this] { return m_api.GetVisibility(m_at, "t%2Fk"); }, "GET",
            "/profiles/me/myprofile/visibility" + query, m_token),
        SentCase("of a named profile", [this] { return m_api.GetVisibility(m_at, "t%2Fk", Optional<std::string>("p")); },
            "GET", "/profiles/me/p/visibility" + query, m_token),
        SentCase("set the visibility", [this] { return m_api.SetVisibility(m_at, "t%2Fk", "public"); }, "POST",
            "/profiles/me/myprofile/visibility", {{"access_token", "t/k"}, {"visibility", "public"}}),
        SentCase("of a named profile",
            [this] { return m_api.SetVisibility(m_at, "t%2Fk", "private", Optional<std::string>("p")); }, "POST",
            "/profiles/me/p/visibility", {{"access_token", "t/k"}, {"visibility", "private"}}),
        SentCase("a batch", [this] { return m_api.GetBatchProfiles(m_at, "t%2Fk", "a:1,b:2"); }, "GET",
            "/profiles?access_token=t%2Fk&credentials=a%3A1%2Cb%3A2", {{"access_token", "t/k"}, {"credentials", "a:1,b:2"}}),
        SentCase("a batch with fields",
            [this] { return m_api.GetBatchProfiles(m_at, "t%2Fk", "a:1", Optional<std::string>("x")); }, "GET",
            "/profiles?access_token=t%2Fk&credentials=a%3A1&include_fields=x",
            {{"access_token", "t/k"}, {"credentials", "a:1"}, {"include_fields", "x"}}),
        SentCase("matches", [this] { return m_api.GetMatches(m_at, "t%2Fk", "m/x?"); }, "GET",
            "/profiles/matchers/m%2Fx%3F/matches" + query, m_token),
        SentCase("matches, limit 0", [&] { return m_api.GetMatches(m_at, "t%2Fk", "m", matches); }, "GET",
            "/profiles/matchers/m/matches?access_token=t%2Fk&limit=0&include_fields=f",
            {{"access_token", "t/k"}, {"limit", "0"}, {"include_fields", "f"}}),
        SentCase("set a matcher", [this] { return m_api.SetMatcher(m_at, "t%2Fk", "m", "level>3"); }, "POST",
            "/profiles/matchers/m", {{"access_token", "t/k"}, {"condition", "level>3"}}),
        SentCase("delete a matcher", [this] { return m_api.DeleteMatcher(m_at, "t%2Fk", "m"); }, "POST",
            "/profiles/matchers/m/delete", m_token),
        RefusedCase("an empty matcher", [this] { return m_api.DeleteMatcher(m_at, "t%2Fk", ""); }),
        RefusedCase("a dot matcher", [this] { return m_api.SetMatcher(m_at, "t%2Fk", ".", "c"); }),
    });
}

TEST_F(StorageBuilders, DataItemsOfTheSignedInAccountOrAnotherOne)
{
    ASSERT_TRUE(m_harness.IsReady());
    const auto put = [this](const char* key, Optional<std::uint32_t> visibility, const char* credential,
                            const char* ifMatch) {
        storage::PutDataOptions options;
        options.visibility = visibility;
        if (credential)
            options.credential.Set(credential);
        if (ifMatch)
            options.ifMatch.Set(ifMatch);
        return [this, key, options] { return m_api.PutData(m_at, "t%2Fk", key, "d&=", options); };
    };
    const Pairs data = {{"access_token", "t/k"}, {"data", "d&="}};
    const auto visible = [](const char* text) {
        return Pairs{{"access_token", "t/k"}, {"data", "d&="}, {"visibility", text}};
    };
    storage::GetDataOptions read;
    read.credential.Set("x:1");
    read.ifMatch.Set("t1");
    Run({
        SentCase("put, no options", [this] { return m_api.PutData(m_at, "t%2Fk", "key", "d&="); }, "POST", "/data/me/key",
            data),
        SentCase("put, nothing set", put("key", {}, nullptr, nullptr), "POST", "/data/me/key", data),
        SentCase("visibility 0", put("key", 0u, nullptr, nullptr), "POST", "/data/me/key", visible("private")),
        SentCase("visibility 1", put("key", 1u, nullptr, nullptr), "POST", "/data/me/key", visible("public")),
        SentCase("visibility 2", put("key", 2u, nullptr, nullptr), "POST", "/data/me/key", visible("public_write")),
        SentCase("visibility 3", put("key", 3u, nullptr, nullptr), "POST", "/data/me/key", visible("private")),
        SentCase("another account, a tag", put("key", {}, "c", "t0"), "POST", "/data/c/key", data, "t0"),
        SentCase("a key with / and ?", put("a/b?c", {}, nullptr, nullptr), "POST", "/data/me/a%2Fb%3Fc", data),
        RefusedCase("an empty key", put("", {}, nullptr, nullptr)),
        RefusedCase("an empty tag", put("key", 1u, nullptr, "")),
        RefusedCase("an empty credential", put("key", {}, "", nullptr)),
        SentCase("get", [this] { return m_api.GetData(m_at, "t%2Fk", "key"); }, "GET", "/data/me/key?access_token=t%2Fk",
            m_token),
        SentCase("get another's, a tag", [&] { return m_api.GetData(m_at, "t%2Fk", "key", read); }, "GET",
            "/data/x:1/key?access_token=t%2Fk", m_token, "t1"),
        RefusedCase("get an empty key", [this] { return m_api.GetData(m_at, "t%2Fk", ".."); }),
        SentCase("delete", [this] { return m_api.DeleteData(m_at, "t%2Fk", "key"); }, "POST", "/data/me/key/delete",
            m_token),
        SentCase("delete, a tag", [this] { return m_api.DeleteData(m_at, "t%2Fk", "key", Optional<std::string>("t2")); },
            "POST", "/data/me/key/delete", m_token, "t2"),
        RefusedCase("delete, an empty tag",
                [this] { return m_api.DeleteData(m_at, "t%2Fk", "key", Optional<std::string>("")); }),
        RefusedCase("delete an empty key", [this] { return m_api.DeleteData(m_at, "t%2Fk", ""); }),
    });
}

TEST(StorageBuildersIdle, EveryBuilderChecksTheConnectionFirst)
{
    kolvanetest::ServiceBackend backend;
    BuilderHarness<api::Storage> idle(backend, false);
    ASSERT_TRUE(idle.IsReady());
    api::Storage& api = idle.GetApi();
    const std::string at = idle.Address();
    // The state check comes before the path's refusal.
    EXPECT_EQ(kErrorInvalidState, api.GetProfile(at, "t", Profile("", nullptr, nullptr)));
    EXPECT_EQ(kErrorInvalidState, api.PutData(at, "t", "", "d"));
    EXPECT_EQ(kErrorInvalidState, api.DeleteMatcher(at, "t", "m"));
    EXPECT_TRUE(backend.Wire().empty());
}

namespace {

class StorageOperations : public kolvanetest::ServiceClient
{
protected:
    void SetUp() override
    {
        ServiceClient::SetUp();
        m_storage = m_client.GetStorage();
        ASSERT_TRUE(m_storage.IsInitialized());
        // The token every request of the service carries.
        m_token = SentToken(m_storage, [this] { return m_storage.GetVisibility(); });
        ASSERT_FALSE(m_token.empty());
    }
    void TearDown() override
    {
        m_storage.Release();
        ServiceClient::TearDown();
    }

    WireCase Row(const char* name, std::function<Result()> call, const char* method, Segments segments,
                 Pairs parameters)
    {
        WireCase row;
        row.name = name;
        row.call = std::move(call);
        row.method = method;
        row.segments = std::move(segments);
        row.parameters = {{"access_token", m_token}};
        row.parameters.insert(row.parameters.end(), parameters.begin(), parameters.end());
        // Unscripted: a 404 without a media type, so no body reading.
        row.status = 404;
        row.response = kErrorFailed;
        return row;
    }

    Storage m_storage;
    std::string m_token;
};

} // namespace

// Each handle call reaches its builder with copies of its arguments.
TEST_F(StorageOperations, EveryCallSendsItsArgumentsThroughItsRequest)
{
    storage::SetProfileOptions write;
    write.selector.Set("s");
    write.operation.Set(1);
    storage::GetMatchesOptions matches;
    matches.limit.Set(0);
    storage::PutDataOptions put;
    put.credential.Set("c");
    put.visibility.Set(2);
    storage::GetDataOptions read;
    read.credential.Set("c");
    const Segments me = {"profiles", "me", "myprofile"};
    std::vector<WireCase> cases = {
        Row("profile", [this] { return m_storage.GetProfile(); }, "GET", me, {}),
        Row("profile with options", [this] { return m_storage.GetProfile(Profile("c", "p", nullptr)); }, "GET",
            {"profiles", "c", "p"}, {}),
        Row("write", [this] { return m_storage.SetProfile("{}"); }, "POST", me, {{"object", "{}"}}),
        Row("write with options", [&] { return m_storage.SetProfile("{}", write); }, "POST",
            {"profiles", "me", "myprofile", "s"}, {{"object", "{}"}, {"operation", "add"}}),
        Row("delete", [this] { return m_storage.DeleteProfile(); }, "POST", {"profiles", "me", "myprofile", "delete"},
            {}),
        Row("batch", [this] { return m_storage.GetBatchProfiles("a:1"); }, "GET", {"profiles"},
            {{"credentials", "a:1"}}),
        Row("batch with fields", [this] { return m_storage.GetBatchProfiles("a:1", Optional<std::string>("f")); },
            "GET", {"profiles"}, {{"credentials", "a:1"}, {"include_fields", "f"}}),
        Row("visibility", [this] { return m_storage.GetVisibility(); }, "GET",
            {"profiles", "me", "myprofile", "visibility"}, {}),
        Row("set visibility", [this] { return m_storage.SetVisibility("public"); }, "POST",
            {"profiles", "me", "myprofile", "visibility"}, {{"visibility", "public"}}),
        Row("matches", [this] { return m_storage.GetMatches("m"); }, "GET", {"profiles", "matchers", "m", "matches"},
            {}),
        Row("matches, limit 0", [&] { return m_storage.GetMatches("m", matches); }, "GET",
            {"profiles", "matchers", "m", "matches"}, {{"limit", "0"}}),
        Row("put", [this] { return m_storage.PutData("k", "v"); }, "POST", {"data", "me", "k"}, {{"data", "v"}}),
        Row("put with options", [&] { return m_storage.PutData("k", "v", put); }, "POST", {"data", "c", "k"},
            {{"data", "v"}, {"visibility", "public_write"}}),
        Row("get", [this] { return m_storage.GetData("k"); }, "GET", {"data", "me", "k"}, {}),
        Row("get another's", [&] { return m_storage.GetData("k", read); }, "GET", {"data", "c", "k"}, {}),
        Row("delete data", [this] { return m_storage.DeleteData("k"); }, "POST", {"data", "me", "k", "delete"}, {}),
        Row("delete data with a tag", [this] { return m_storage.DeleteData("k", Optional<std::string>("t")); }, "POST",
            {"data", "me", "k", "delete"}, {}),
    };
    WireCase refused;
    refused.name = "an empty key";
    refused.call = [this] { return m_storage.PutData("", "v"); };
    refused.launched = kErrorInvalidArgument;
    refused.lastError = kErrorInvalidArgument;
    cases.push_back(refused);
    kolvanetest::RunWireCases(m_backend, Frame(), m_storage, cases);

    Storage empty;
    EXPECT_EQ(kErrorInvalidHandle, empty.GetProfile());
    EXPECT_EQ(kErrorInvalidHandle, empty.PutData("k", "v"));
}

// The online player profile's reads: a section of the signed-in player's or
// another account's profile, its body as the service sent it, a missing
// section as status 404, and the answer's tag carried back by a later write.
TEST_F(StorageOperations, PlayerProfileSectionsAndTheirTags)
{
    ScriptedAnswer section = JsonAnswer(R"({"Version":1})");
    section.etag = "\"rev-7\"";
    m_backend.Script("/profiles/me/myprofile/_AKWProfile", section);
    m_backend.Script("/profiles/me/myprofile/_inventory.gold", JsonAnswer("1500"));
    ScriptedAnswer missing = JsonAnswer(R"({"error":"not found"})");
    missing.status = 404;
    m_backend.Script("/profiles/other:9/myprofile/_AKWProfile", missing);

    WireCase own = Row("own section", [this] { return m_storage.GetProfile(Profile(nullptr, nullptr, "_AKWProfile")); },
                       "GET", {"profiles", "me", "myprofile", "_AKWProfile"}, {});
    own.status = 200;
    own.response = kSuccess;
    own.body = R"({"Version":1})";
    WireCase gold = Row("gold", [this] { return m_storage.GetProfile(Profile(nullptr, nullptr, "_inventory.gold")); },
                        "GET", {"profiles", "me", "myprofile", "_inventory.gold"}, {});
    gold.status = 200;
    gold.response = kSuccess;
    gold.body = "1500";
    WireCase other = Row("another account",
                         [this] { return m_storage.GetProfile(Profile("other:9", nullptr, "_AKWProfile")); }, "GET",
                         {"profiles", "other:9", "myprofile", "_AKWProfile"}, {});
    other.response = kSuccess;
    other.body = R"({"error":"not found"})";
    kolvanetest::RunWireCases(m_backend, Frame(), m_storage, {gold, other, own});

    std::string tag;
    ASSERT_EQ(kSuccess, m_storage.GetResponseETag(tag));
    EXPECT_EQ("\"rev-7\"", tag);
    storage::SetProfileOptions write;
    write.selector.Set("_AKWProfile");
    write.ifMatch.Set(tag);
    ASSERT_EQ(kSuccess, m_storage.SetProfile(R"({"Version":2})", write));
    ASSERT_TRUE(Settle(m_storage));
    const WireRecord sent = m_backend.Wire().back();
    EXPECT_EQ("POST", sent.method);
    EXPECT_EQ("\"rev-7\"", kolvanetest::HeaderValue(sent, "If-Match"));
    EXPECT_EQ((Pairs{{"access_token", m_token}, {"object", R"({"Version":2})"}}), sent.Pairs());
}
