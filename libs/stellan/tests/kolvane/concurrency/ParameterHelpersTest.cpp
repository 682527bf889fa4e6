#include <gtest/gtest.h>

#include <curl/curl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/api/Service.h"
#include "kolvane/api/Social.h"
#include "support/BuilderHarness.h"
#include "support/ServiceBackend.h"

using namespace kolvane;
using kolvanetest::BuilderHarness;
using kolvanetest::ServiceBackend;
using kolvanetest::WireRecord;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {

using Add = std::function<Result(api::Service&, webmoor::UrlRequest&)>;

struct HelperRow
{
    const char* name;
    Add add;
    Result result;
    // Decoded, in order.
    Pairs parameters;
    // When not empty: the parameter data byte for byte.
    std::string raw = std::string();
};

template <typename T>
Optional<T> Unset()
{
    return Optional<T>();
}

template <typename E>
Optional<E> SetTo(std::uint32_t value)
{
    return Optional<E>(static_cast<E>(value));
}

// Refuses the attribute named "c", as a service's own adder may.
class RefusingApi : public api::Service
{
public:
    using Service::AddParameter;
    Result AddParameter(webmoor::UrlRequest& request,
                        const std::pair<const std::string, webmoor::CustomArgument>& entry) override
    {
        return entry.first == "c" ? kErrorInvalidArgument : Service::AddParameter(request, entry);
    }
};

std::string RawData(const WireRecord& record)
{
    const std::size_t query = record.target.find('?');
    return query == std::string::npos ? std::string() : record.target.substr(query + 1);
}

class ParameterHelpers : public ::testing::Test
{
protected:
    template <typename Api>
    void Run(BuilderHarness<Api>& harness, const std::vector<HelperRow>& rows)
    {
        ASSERT_TRUE(harness.IsReady());
        for (const HelperRow& row : rows) {
            SCOPED_TRACE(row.name);
            WireRecord record;
            EXPECT_EQ(row.result, harness.Probe(row.add, record));
            ASSERT_EQ("GET", record.method);
            EXPECT_EQ(row.parameters, record.Pairs());
            if (!row.raw.empty()) {
                EXPECT_EQ(row.raw, RawData(record));
            }
        }
    }

    ServiceBackend m_backend;
};

} // namespace

TEST_F(ParameterHelpers, WriteSetValuesInTheirWireFormAndRefuseEmptyOnes)
{
    using social::GameFilter;
    using social::GroupMembership;
    using social::OnlineFilter;
    using leaderboard::ReplaceScoreIf;
    const std::vector<HelperRow> rows = {
        {"every unset kind adds nothing",
         [](api::Service& api, webmoor::UrlRequest& request) {
             Result result = api.AddOptionalParameter(request, "u", Unset<std::uint32_t>());
             result |= api.AddOptionalParameter(request, "b", Unset<bool>());
             result |= api.AddOptionalParameter(request, "s", Unset<std::string>());
             result |= api.AddOptionalParameter(request, "g", Unset<GameFilter>());
             result |= api.AddOptionalParameter(request, "o", Unset<OnlineFilter>());
             result |= api.AddOptionalParameter(request, "m", Unset<GroupMembership>());
             result |= api.AddOptionalParameter(request, "r", Unset<ReplaceScoreIf>());
             result |= api.AddValidatedParameter(request, "l", Unset<std::vector<std::string>>());
             result |= api.AddValidatedHeader(request, "X-Probe", Unset<std::string>());
             return result;
         },
         kSuccess,
         {}},
        {"unsigned 0 and the largest",
         [](api::Service& api, webmoor::UrlRequest& request) {
             api.AddOptionalParameter(request, "a", Optional<std::uint32_t>(0u));
             return api.AddOptionalParameter(request, "b", Optional<std::uint32_t>(4294967295u));
         },
         kSuccess,
         {{"a", "0"}, {"b", "4294967295"}},
         "a=0&b=4294967295"},
        {"booleans",
         [](api::Service& api, webmoor::UrlRequest& request) {
             api.AddOptionalParameter(request, "t", Optional<bool>(true));
             return api.AddOptionalParameter(request, "f", Optional<bool>(false));
         },
         kSuccess,
         {{"t", "true"}, {"f", "false"}}},
        {"filters write their one text for every value",
         [](api::Service& api, webmoor::UrlRequest& request) {
             api.AddOptionalParameter(request, "game", SetTo<GameFilter>(0));
             api.AddOptionalParameter(request, "game", SetTo<GameFilter>(9));
             return api.AddOptionalParameter(request, "online", SetTo<OnlineFilter>(6));
         },
         kSuccess,
         {{"game", "mygame"}, {"game", "mygame"}, {"online", "true"}}},
        {"membership in and out of the table",
         [](api::Service& api, webmoor::UrlRequest& request) {
             api.AddOptionalParameter(request, "membership", SetTo<GroupMembership>(1));
             return api.AddOptionalParameter(request, "membership", SetTo<GroupMembership>(3));
         },
         kSuccess,
         {{"membership", "owner_approved"}, {"membership", ""}},
         "membership=owner_approved&membership="},
        {"score rule",
         [](api::Service& api, webmoor::UrlRequest& request) {
             api.AddOptionalParameter(request, "r", SetTo<ReplaceScoreIf>(0));
             api.AddOptionalParameter(request, "r", SetTo<ReplaceScoreIf>(1));
             return api.AddOptionalParameter(request, "r", SetTo<ReplaceScoreIf>(7));
         },
         kSuccess,
         {{"r", "lower"}, {"r", "higher"}, {"r", "higher"}}},
        {"a set empty string is refused and adds nothing",
         [](api::Service& api, webmoor::UrlRequest& request) {
             return api.AddOptionalParameter(request, "s", Optional<std::string>(""));
         },
         kErrorInvalidArgument,
         {}},
        {"strings and keys are form-encoded",
         [](api::Service& api, webmoor::UrlRequest& request) {
             api.AddOptionalParameter(request, "s", Optional<std::string>("a&b=c+d%"));
             return api.AddParameter(request, "k y", "x:1");
         },
         kSuccess,
         {{"s", "a&b=c+d%"}, {"k y", "x:1"}},
         "s=a%26b%3Dc%2Bd%25&k%20y=x%3A1"},
        {"lists: each element encoded, one literal comma between",
         [](api::Service& api, webmoor::UrlRequest& request) {
             api.AddValidatedParameter(request, "l", Optional<std::vector<std::string>>({"a", "b"}));
             return api.AddValidatedParameter(request, "m", Optional<std::vector<std::string>>({"a,b", "c d"}));
         },
         kSuccess,
         {{"l", "a,b"}, {"m", "a,b,c d"}},
         "l=a,b&m=a%2Cb,c%20d"},
        {"a set empty list is refused",
         [](api::Service& api, webmoor::UrlRequest& request) {
             return api.AddValidatedParameter(request, "l", Optional<std::vector<std::string>>(std::vector<std::string>()));
         },
         kErrorInvalidArgument,
         {}},
        {"required and validated header values must not be empty",
         [](api::Service& api, webmoor::UrlRequest& request) {
             const Result header = api.AddValidatedHeader(request, "X-Probe", Optional<std::string>(""));
             const Result required = api.AddRequiredParameter(request, "q", "");
             return header == required ? header : kErrorFailed;
         },
         kErrorInvalidArgument,
         {}},
        {"plain booleans and numbers",
         [](api::Service& api, webmoor::UrlRequest& request) {
             api.AddParameter(request, "b", false);
             api.AddRequiredParameter(request, "q", "v");
             return api.AddParameter(request, "n", 7u);
         },
         kSuccess,
         {{"b", "false"}, {"q", "v"}, {"n", "7"}},
         "b=false&q=v&n=7"},
    };
    BuilderHarness<api::Service> harness(m_backend);
    Run(harness, rows);

    // A set header goes out as its line; a refused one does not.
    WireRecord record;
    ASSERT_EQ(kSuccess, harness.Probe(
                            [](api::Service& api, webmoor::UrlRequest& request) {
                                api.AddValidatedHeader(request, "X-Empty", Optional<std::string>(""));
                                return api.AddValidatedHeader(request, "X-Probe", Optional<std::string>("v 1"));
                            },
                            record));
    kolvanetest::RecordedRequest headers;
    headers.headerLines = record.headerLines;
    EXPECT_EQ(1, headers.Count("X-Probe"));
    EXPECT_EQ(0, headers.Count("X-Empty"));
}

TEST_F(ParameterHelpers, AttributesGoInNameOrderThroughTheServicesAdder)
{
    webmoor::CustomAttributeList attributes;
    attributes.Add("b", webmoor::CustomArgument("x&y"));
    attributes.Add("a", webmoor::CustomArgument(std::uint32_t{3}));
    const Add addAll = [&](api::Service& api, webmoor::UrlRequest& request) {
        return api.AddAttributes(request, attributes);
    };
    BuilderHarness<api::Service> base(m_backend);
    Run(base, {{"base", addAll, kSuccess, {{"a", "3"}, {"b", "x&y"}}, "a=3&b=x%26y"}});

    webmoor::CustomAttributeList social;
    social.Add("data", webmoor::CustomArgument(R"({"k":[1,2]})", webmoor::CustomArgument::kJson));
    social.Add("rank", webmoor::CustomArgument("3"));
    BuilderHarness<api::Social> socialHarness(m_backend);
    Run(socialHarness, {{"social",
                         [&](api::Service& api, webmoor::UrlRequest& request) {
                             return api.AddAttributes(request, social);
                         },
                         kSuccess,
                         {{"_data", R"(_json_:{"k":[1,2]})"}, {"_rank", "3"}}}});

    webmoor::CustomAttributeList refused;
    for (const char* name : {"a", "c", "d"})
        refused.Add(name, webmoor::CustomArgument("v"));
    BuilderHarness<RefusingApi> refusing(m_backend);
    Run(refusing, {{"the first refusal ends the walk",
                    [&](api::Service& api, webmoor::UrlRequest& request) {
                        return api.AddAttributes(request, refused);
                    },
                    kErrorInvalidArgument,
                    {{"a", "v"}}}});
}

TEST_F(ParameterHelpers, EncodeFormValuesAsLibcurlEscapes)
{
    const Pairs inputs = {{"plain-._~Key09", "value"},
                          {"a b&c=d", "%e/f?g+h:i@j"},
                          {"\xC3\xA9t\xC3\xA9", std::string("x\0y\x7F\xFF", 5)},
                          {"k", ""}};
    CURL* easy = curl_easy_init();
    ASSERT_NE(nullptr, easy);
    std::string expected;
    for (const auto& input : inputs) {
        char* key = curl_easy_escape(easy, input.first.data(), static_cast<int>(input.first.size()));
        char* value = curl_easy_escape(easy, input.second.data(), static_cast<int>(input.second.size()));
        expected += (expected.empty() ? "" : "&") + std::string(key) + "=" + value;
        curl_free(key);
        curl_free(value);
    }
    curl_easy_cleanup(easy);
    BuilderHarness<api::Service> harness(m_backend);
    Run(harness, {{"every byte value",
                   [&](api::Service& api, webmoor::UrlRequest& request) {
                       Result result = kSuccess;
                       for (const auto& input : inputs)
                           result |= api.AddParameter(request, input.first, input.second);
                       return result;
                   },
                   kSuccess,
                   inputs,
                   expected}});
}
