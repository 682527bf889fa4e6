#include <gtest/gtest.h>

#include <string>

#include "BackendFixture.h"
#include "kolvane/TokenManager.h"
#include "support/EchoOperation.h"

using namespace kolvane;
using kolvanetest::EchoHostOperation;
using kolvanetest::EchoTokenOperation;
using kolvanetest::FakeAnswer;
using kolvanetest::kClientId;

namespace {

class Requests : public kolvanetest::HostsFixture
{
protected:
    void SetUp() override
    {
        HostsFixture::SetUp();
        ASSERT_EQ(kSuccess, m_tokens.Initialize(kClientId, "dev1", m_authHost, &m_library));
        ASSERT_EQ(kSuccess, m_tokens.SetCredentials("user", "pw", "kind"));
        m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"a/b"})"});
        m_backend.AnswerEcho(FakeAnswer{200, "application/json", R"({"echo":1})"});
        m_echoHost = CreateHost("echo");
        TokenSettings settings;
        settings.scope = "echo";
        m_token = m_tokens.CreateToken(settings);
        ASSERT_TRUE(m_echoHost.IsInitialized());
        ASSERT_TRUE(m_token.IsInitialized());
    }

    void TearDown() override
    {
        m_echoHost.Release();
        m_token.Release();
        m_tokens.Clear();
        HostsFixture::TearDown();
    }

    void Prepare(EchoHostOperation& request)
    {
        request.SetLibrary(&m_library);
        ASSERT_EQ(kSuccess, request.SetHost(m_echoHost));
    }
    void Prepare(EchoTokenOperation& request)
    {
        request.SetLibrary(&m_library);
        ASSERT_EQ(kSuccess, request.SetHost(m_echoHost));
        ASSERT_EQ(kSuccess, request.SetToken(m_token));
    }

    // One client update: hosts, then tokens, then the service's request.
    void Frame(RequestHost* request = nullptr)
    {
        m_hosts.UpdateAll();
        m_tokens.UpdateAll();
        if (request)
            request->Update();
    }
    bool Settle(RequestHost& request)
    {
        return Pump([&] { Frame(&request); }, [&] { return !request.IsRunning(); });
    }
    bool Locate(Host& host)
    {
        host.Locate();
        return Pump([this] { m_hosts.UpdateAll(); }, [&] { return !host.IsLocating(); });
    }

    // The locate requests made for the echo service's host.
    std::size_t EchoLocates() const
    {
        std::size_t count = 0;
        for (const auto& request : m_backend.Requests("/locate"))
            count += request.target.find("service=echo") != std::string::npos;
        return count;
    }

    TokenManager m_tokens;
    Host m_echoHost;
    Token m_token;
};

} // namespace

TEST_F(Requests, WaitForTheirHostThenSendAndDeliverTheAnswer)
{
    m_backend.AnswerLocate(FakeAnswer{200, "text/plain", m_backend.Address(), 300});
    EchoHostOperation request;
    Prepare(request);
    ASSERT_EQ(kSuccess, request.Launch());
    EXPECT_TRUE(request.IsRunning());
    EXPECT_FALSE(request.IsResponseReady());
    EXPECT_TRUE(m_echoHost.IsLocating());

    // Nothing is sent before the host is located; the update that follows the
    // location sends.
    bool sent = false;
    ASSERT_TRUE(Pump(
        [&] {
            m_hosts.UpdateAll();
            const bool located = m_echoHost.IsLocated();
            EXPECT_FALSE(request.IsApiRunning());
            request.Update();
            if (located) {
                EXPECT_TRUE(request.IsApiRunning() || request.IsApiResponseReady());
                sent = true;
            } else {
                EXPECT_EQ(0u, m_backend.Count("/echo"));
            }
        },
        [&] { return sent; }));
    ASSERT_TRUE(Settle(request));
    EXPECT_TRUE(request.IsResponseReady());
    EXPECT_EQ(kSuccess, request.GetLastError());
    std::uint32_t status = 0;
    EXPECT_EQ(kSuccess, request.GetResponseCode(status));
    EXPECT_EQ(200u, status);
    std::string text;
    EXPECT_EQ(kSuccess, request.GetResponse(text));
    EXPECT_EQ(R"({"echo":1})", text);
    EXPECT_EQ(kSuccess, request.GetResponseContentType(text));
    EXPECT_EQ("application/json", text);
    EXPECT_EQ(kSuccess, request.GetResponseDate(text));
    EXPECT_EQ(kolvanetest::FakeBackend::kDate, text);
    const auto echoes = m_backend.Requests("/echo");
    ASSERT_EQ(1u, echoes.size());
    EXPECT_EQ("GET", echoes[0].method);
    EXPECT_EQ("/echo", echoes[0].target);

    // Host known: a new launch sends at once, with no update.
    ASSERT_EQ(kSuccess, request.Launch());
    EXPECT_TRUE(request.IsRunning());
    EXPECT_FALSE(request.IsResponseReady());
    ASSERT_TRUE(Pump([] {}, [this] { return m_backend.Count("/echo") == 2; }));
    ASSERT_TRUE(Settle(request));
    EXPECT_TRUE(request.IsResponseReady());
    EXPECT_EQ(1u, EchoLocates());
}

TEST_F(Requests, SendTheEncodedTokenAndStartInsideLaunchWhenBothAreKnown)
{
    ASSERT_TRUE(Locate(m_echoHost));
    ASSERT_EQ(kSuccess, m_token.Authorize());
    ASSERT_TRUE(Pump([this] { Frame(); }, [this] { return !m_token.IsAuthorizing(); }));
    ASSERT_TRUE(m_token.IsAuthorized());

    EchoTokenOperation request;
    Prepare(request);
    ASSERT_EQ(kSuccess, request.Launch());
    EXPECT_EQ("a%2Fb", request.GetAccessToken());
    ASSERT_TRUE(Pump([] {}, [this] { return m_backend.Count("/echo") == 1; }));
    ASSERT_TRUE(Settle(request));
    EXPECT_TRUE(request.IsResponseReady());
    EXPECT_EQ("/echo?access_token=a%2Fb", m_backend.Requests("/echo")[0].target);
    EXPECT_EQ(1u, m_backend.Count("/authorize"));
}

TEST_F(Requests, AnUnauthorizedAnswerIsDeliveredAndTheNextLaunchObtainsANewToken)
{
    m_backend.AnswerEcho(FakeAnswer{401, "application/json", R"({"error":"expired"})"});
    EchoTokenOperation request;
    Prepare(request);
    ASSERT_EQ(kSuccess, request.Launch());
    ASSERT_TRUE(Settle(request));
    EXPECT_FALSE(request.IsRunning());
    EXPECT_TRUE(request.IsResponseReady());
    EXPECT_EQ(kSuccess, request.GetLastError());
    std::uint32_t status = 0;
    EXPECT_EQ(kSuccess, request.GetResponseCode(status));
    EXPECT_EQ(401u, status);
    EXPECT_TRUE(m_token.IsInitialized());
    EXPECT_FALSE(m_token.IsAuthorized() || m_token.IsAuthorizing() || m_token.HasError());
    EXPECT_TRUE(request.GetAccessToken().empty());

    // Further updates of the answered request leave the token alone.
    for (int i = 0; i < 20; ++i)
        Frame(&request);
    EXPECT_TRUE(request.IsResponseReady());
    EXPECT_FALSE(m_token.IsAuthorizing() || m_token.IsAuthorized());
    EXPECT_EQ(1u, m_backend.Count("/authorize"));

    // The next launch obtains a new token first, and sends that one.
    m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t2"})"});
    m_backend.AnswerEcho(FakeAnswer{200, "application/json", "{}"});
    ASSERT_EQ(kSuccess, request.Launch());
    ASSERT_TRUE(Settle(request));
    EXPECT_TRUE(request.IsResponseReady());
    EXPECT_EQ(2u, m_backend.Count("/authorize"));
    const auto echoes = m_backend.Requests("/echo");
    ASSERT_EQ(2u, echoes.size());
    EXPECT_EQ("/echo?access_token=t2", echoes[1].target);
}

TEST_F(Requests, AFailedHostOrTokenFailsTheLaunch)
{
    // The locator does not know the service.
    m_backend.AnswerLocate(FakeAnswer{404, "text/plain", "missing"});
    ASSERT_TRUE(Locate(m_echoHost));
    ASSERT_TRUE(m_echoHost.HasError());
    EchoTokenOperation request;
    Prepare(request);
    EXPECT_EQ(0x80003194u, request.Launch());
    EXPECT_EQ(0x80003194u, request.GetLastError());
    EXPECT_FALSE(request.IsRunning() || request.IsResponseReady());
    Frame(&request);
    EXPECT_EQ(0x80003194u, request.GetLastError());
    EXPECT_EQ(0u, m_backend.Count("/authorize"));

    // The next launch locates the host again; then the authentication service
    // refuses the player.
    m_backend.AnswerLocate(FakeAnswer{200, "text/plain", m_backend.Address()});
    m_backend.AnswerAuthorize(FakeAnswer{403, "application/json", "{}"});
    ASSERT_EQ(kSuccess, request.Launch());
    ASSERT_TRUE(Settle(request));
    EXPECT_TRUE(m_echoHost.IsLocated());
    EXPECT_EQ(0x80005193u, request.GetLastError());
    // Known at once now.
    EXPECT_EQ(0x80005193u, request.Launch());
    EXPECT_FALSE(request.IsRunning());
    EXPECT_EQ(0u, m_backend.Count("/echo"));

    // A launch after the token was reset clears the failure and repeats the call.
    m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t"})"});
    ASSERT_EQ(kSuccess, m_token.Reset());
    ASSERT_EQ(kSuccess, request.Launch());
    EXPECT_EQ(kSuccess, request.GetLastError());
    ASSERT_TRUE(Settle(request));
    EXPECT_TRUE(request.IsResponseReady());
    EXPECT_EQ(1u, m_backend.Count("/echo"));
}

TEST_F(Requests, RefuseWhatTheyCannotUse)
{
    EchoTokenOperation request;
    EXPECT_EQ(kErrorInvalidArgument, request.SetHost(Host()));
    EXPECT_EQ(kErrorInvalidArgument, request.SetToken(Token()));
    ASSERT_EQ(kSuccess, request.SetHost(m_echoHost));
    ASSERT_EQ(kSuccess, request.SetToken(m_token));

    // Without a call object an update stores 0x80000003 and asks nothing.
    request.Update();
    EXPECT_EQ(kErrorInvalidState, request.GetLastError());
    EXPECT_FALSE(request.IsRunning() || request.IsResponseReady());
    EXPECT_FALSE(m_echoHost.IsLocating() || m_echoHost.IsLocated());
    EXPECT_FALSE(m_token.IsAuthorizing());
    std::uint32_t status = 7;
    std::string text = "unchanged";
    EXPECT_EQ(kErrorInvalidState, request.GetResponseCode(status));
    EXPECT_EQ(kErrorInvalidState, request.GetResponse(text));
    EXPECT_EQ(7u, status);
    EXPECT_EQ("unchanged", text);

    // Without a library the call object cannot be made.
    EXPECT_EQ(kErrorInvalidHandle, request.Launch());
    EXPECT_FALSE(request.IsRunning());

    // A service token that never got one (made before login) fails the launch.
    EchoTokenOperation tokenless;
    tokenless.SetLibrary(&m_library);
    ASSERT_EQ(kSuccess, tokenless.SetHost(m_echoHost));
    ASSERT_TRUE(Locate(m_echoHost));
    EXPECT_EQ(kErrorInvalidHandle, tokenless.Launch());
    EXPECT_EQ(0u, m_backend.Count("/echo"));
}

TEST_F(Requests, AFailedTransferStoresTheConnectionsError)
{
    // Headers, then the connection closes before the body.
    m_backend.AnswerEcho(FakeAnswer{200, "application/json", R"({"echo":1})", 0, 0});
    EchoHostOperation plain;
    Prepare(plain);
    ASSERT_EQ(kSuccess, plain.Launch());
    ASSERT_TRUE(Settle(plain));
    EXPECT_NE(kSuccess, plain.GetLastError());
    EXPECT_EQ(plain.GetApiLastError(), plain.GetLastError());
    EXPECT_TRUE(plain.HasFailed());
    EXPECT_FALSE(plain.IsResponseReady());
    // The host form keeps its host.
    EXPECT_TRUE(m_echoHost.IsLocated());

    EchoTokenOperation request;
    Prepare(request);
    ASSERT_EQ(kSuccess, request.Launch());
    ASSERT_TRUE(Settle(request));
    EXPECT_EQ(request.GetApiLastError(), request.GetLastError());
    EXPECT_NE(kSuccess, request.GetLastError());
    // The token form makes the host locate again on the next launch.
    EXPECT_FALSE(m_echoHost.IsLocated());
    EXPECT_EQ(1u, EchoLocates());
    m_backend.AnswerEcho(FakeAnswer{200, "application/json", "{}"});
    ASSERT_EQ(kSuccess, request.Launch());
    ASSERT_TRUE(Settle(request));
    EXPECT_TRUE(request.IsResponseReady());
    EXPECT_EQ(2u, EchoLocates());
}

TEST_F(Requests, KeepTheAddressTheyReadWhileTheTokenIsObtained)
{
    ASSERT_TRUE(Locate(m_echoHost));
    ASSERT_TRUE(Locate(m_authHost));
    m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"t"})", 300});
    EchoTokenOperation request;
    Prepare(request);
    ASSERT_EQ(kSuccess, request.Launch());
    EXPECT_TRUE(m_token.IsAuthorizing());
    const std::string address = request.GetHostAddress();
    EXPECT_EQ(m_backend.Address(), address);

    // The echo host's address expires meanwhile; the request does not ask again.
    Advance(31);
    ASSERT_TRUE(Settle(request));
    EXPECT_TRUE(request.IsResponseReady());
    EXPECT_EQ(address, request.GetHostAddress());
    EXPECT_EQ(1u, EchoLocates());
    EXPECT_EQ(1u, m_backend.Count("/echo"));
}
