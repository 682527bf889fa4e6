#include <gtest/gtest.h>

#include <string>

#include "kolvane/api/Asset.h"
#include "kolvane/api/Feeds.h"
#include "kolvane/api/Social.h"
#include "support/LoopbackHttpServer.h"
#include "webmoor/Json.h"

using namespace kolvane;
using webmoortest::LoopbackHttpServer;
using webmoortest::Route;

namespace {

bool WaitDone(const api::Service& service)
{
    for (int i = 0; i < 12000 && service.IsRunning(); ++i)
        webmoor::SleepMs(5);
    return !service.IsRunning();
}

class CallObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        webmoor::Webmoor::CreationSettings settings;
        settings.updatePeriodMs = 5;
        ASSERT_EQ(webmoor::kSuccess, m_library.Initialize(settings));
    }

    // Answers route through the service and waits for it.
    Result Call(api::Service& service, const std::string& path)
    {
        webmoor::UrlRequest request;
        EXPECT_EQ(kSuccess, service.CreateRequest(request));
        EXPECT_EQ(kSuccess, service.SetHttpUrl(request, "127.0.0.1:" + std::to_string(m_server.Port()), path, 0));
        const Result sent = service.Send(request);
        EXPECT_TRUE(WaitDone(service));
        return sent;
    }

    LoopbackHttpServer m_server;
    webmoor::Webmoor m_library;
};

Route Answer(const std::string& contentType, const std::string& body)
{
    Route route;
    if (!contentType.empty())
        route.headerLines = {"Content-Type: " + contentType};
    route.headerLines.push_back("ETag: \"v1\"");
    route.body = body;
    return route;
}

} // namespace

TEST(KolvaneResult, OnlyZeroIsSuccess)
{
    EXPECT_TRUE(IsOperationSuccess(0));
    EXPECT_FALSE(IsOperationSuccess(1));
    EXPECT_FALSE(IsOperationSuccess(kErrorInvalidHandle));
    EXPECT_EQ(0x80004002u, kErrorInvalidRequest);
}

TEST(KolvaneConvertBody, FormsOfTheServices)
{
    std::string out = "<";
    EXPECT_EQ(kSuccess, api::Service().ConvertBody("ab", out));
    EXPECT_EQ("<[\"ab\"]", out);
    out.clear();
    api::Service().ConvertBody("say \"hi\" \\ ]", out);
    webmoor::Json::Value parsed;
    ASSERT_EQ(webmoor::kSuccess, webmoor::ParseJson(out, parsed));
    EXPECT_EQ("say \"hi\" \\ ]", parsed[0u].asString()); // escaped: the structure holds

    out.clear();
    api::Asset().ConvertBody("x,y", out);
    EXPECT_EQ(webmoor::WriteStyledJson(webmoor::ParseJson("[\"x\",\"y\"]")), out);
    EXPECT_EQ('\n', out.back());
    out.clear();
    api::Asset().ConvertBody(",a,,", out);
    ASSERT_EQ(webmoor::kSuccess, webmoor::ParseJson(out, parsed));
    EXPECT_EQ(webmoor::ParseJson("[\"\",\"a\",\"\",\"\"]"), parsed);
    out = "<";
    api::Feeds().ConvertBody("raw \"text", out);
    EXPECT_EQ("<raw \"text", out);
}

TEST_F(CallObject, SetUpAndTearDown)
{
    api::Service service;
    webmoor::Webmoor uninitialised;
    EXPECT_EQ(kErrorInvalidArgument, service.Initialize(uninitialised));
    api::ConnectionOptions listener;
    listener.hasListener = true;
    listener.listener = true;
    ASSERT_EQ(kSuccess, service.Initialize(m_library, &listener));
    EXPECT_TRUE(service.IsServerSideEventListener());
    api::Service plain;
    ASSERT_EQ(kSuccess, plain.Initialize(m_library));
    EXPECT_FALSE(plain.IsServerSideEventListener());

    webmoor::UrlRequest request;
    EXPECT_EQ(kSuccess, plain.CreatePostRequest(request));
    EXPECT_EQ(webmoor::UrlRequest::kPost, request.GetMethod());
    EXPECT_EQ(kSuccess, plain.SetHttpUrl(request, "h:1", "p", 0));
    webmoor::UrlRequest invalid;
    EXPECT_EQ(kErrorInvalidArgument, plain.AddHeader(invalid, "A", "b"));
    EXPECT_EQ(kErrorInvalidArgument, plain.Send(invalid));

    // While a call runs: no sending, no reads, no terminate; Close cancels it.
    Route slow;
    slow.pauseMs = 20000;
    m_server.SetRoute("/slow", slow);
    ASSERT_EQ(kSuccess, plain.SetHttpUrl(request, "127.0.0.1:" + std::to_string(m_server.Port()), "slow", 0));
    ASSERT_EQ(kSuccess, plain.Send(request));
    EXPECT_EQ(kErrorInvalidState, plain.Send(request));
    EXPECT_EQ(kErrorInvalidState, plain.SetHttpsUrl(request, "h", "p", 0));
    std::string out;
    EXPECT_EQ(kErrorInvalidState, plain.GetResponse(out));
    EXPECT_EQ(kErrorInvalidState, plain.Terminate());
    EXPECT_TRUE(plain.IsConnectionValid());
    EXPECT_EQ(kSuccess, plain.Close());
    EXPECT_FALSE(plain.IsConnectionValid());

    // A library that is shutting down gives no valid request.
    ASSERT_EQ(webmoor::kSuccess, m_library.CancelAllRequests());
    EXPECT_EQ(kErrorInvalidRequest, service.CreateRequest(request));
    EXPECT_EQ(kErrorInvalidRequest, service.CreatePostRequest(request));
}

TEST_F(CallObject, ResponsesByMediaType)
{
    m_server.SetRoute("/text", Answer("text/plain", "ab"));
    m_server.SetRoute("/json", Answer("application/json; charset=utf-8", "{\"a\":1}"));
    m_server.SetRoute("/atom", Answer("application/atom+xml", "<feed/>"));
    m_server.SetRoute("/empty", Answer("text/plain", ""));
    m_server.SetRoute("/bare", Answer("", "x"));
    api::Service service;
    ASSERT_EQ(kSuccess, service.Initialize(m_library));

    const struct { const char* path; Result result; const char* out; } cases[] = {
        {"text", kSuccess, "[\"ab\"]"},
        {"json", kSuccess, "{\"a\":1}"},
        {"atom", kSuccess, "<feed/>"},
        {"empty", kSuccess, "unchanged"},
        {"bare", kErrorFailed, "unchanged"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(kSuccess, Call(service, c.path)) << c.path;
        std::string out = "unchanged";
        if (c.result == kSuccess && std::string(c.out) != "unchanged")
            out.clear();
        EXPECT_EQ(c.result, service.GetResponse(out)) << c.path;
        EXPECT_EQ(c.out, out) << c.path;
    }
    std::string type = "kept";
    EXPECT_EQ(kSuccess, service.GetResponseContentType(type)); // the bare answer has none
    EXPECT_EQ("kept", type);
    ASSERT_EQ(kSuccess, Call(service, "json"));
    EXPECT_EQ(kSuccess, service.GetResponseContentType(type));
    EXPECT_EQ("application/json", type);
    std::string etag, date = "none";
    EXPECT_EQ(kSuccess, service.GetResponseETag(etag));
    EXPECT_EQ("\"v1\"", etag);
    EXPECT_EQ(kSuccess, service.GetResponseDate(date));
    EXPECT_EQ("none", date);
}

TEST_F(CallObject, ParametersBecomeData)
{
    m_server.SetRoute("/p", Answer("application/json", "{}"));
    api::Service base;
    api::Social social;
    ASSERT_EQ(kSuccess, base.Initialize(m_library));
    ASSERT_EQ(kSuccess, social.Initialize(m_library));
    for (api::Service* service : {&base, static_cast<api::Service*>(&social)}) {
        webmoor::UrlRequest request;
        ASSERT_EQ(kSuccess, service->CreatePostRequest(request));
        service->SetHttpUrl(request, "127.0.0.1:" + std::to_string(m_server.Port()), "p", 0);
        EXPECT_EQ(kSuccess, service->AddParameter(request, {"n", webmoor::CustomArgument("v")}));
        EXPECT_EQ(kSuccess, service->AddParameter(request, {"j", webmoor::CustomArgument("{\"k\":1}", 7)}));
        ASSERT_EQ(kSuccess, service->Send(request));
        ASSERT_TRUE(WaitDone(*service));
    }
    const auto requests = m_server.Requests();
    ASSERT_EQ(2u, requests.size());
    // Names and texts are form-encoded, so an attribute cannot add a parameter.
    EXPECT_EQ("n=v&j=%7B%22k%22%3A1%7D", requests[0].body);
    EXPECT_EQ("_n=v&_j=_json_%3A%7B%22k%22%3A1%7D", requests[1].body);
}
