#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "BackendFixture.h"
#include "kolvane/HandleManager.h"
#include "kolvane/Session.h"
#include "kolvane/SessionCore.h"

using namespace kolvane;
using kolvanetest::FakeAnswer;
using kolvanetest::kClientId;

namespace {

// A session core registered in the handle table as the client core registers
// it, with a handle on it.
class Sessions : public kolvanetest::HostsFixture
{
protected:
    void SetUp() override
    {
        HostsFixture::SetUp();
        m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"s"})"});
        if (SessionCore::s_sessionManagedTypeId == 0) {
            ASSERT_EQ(kSuccess, HandleManager::RegisterTypeId(SessionCore::s_sessionManagedTypeId));
        }
        std::uint32_t id = 0;
        ASSERT_TRUE(HandleManager::GetInstance()->Register(SessionCore::s_sessionManagedTypeId,
                                                           HandleManager::NextCounter(), &m_core, id));
        m_core.SetHandleId(id);
        m_session = Session(id);
    }

    void TearDown() override
    {
        m_session.Release();
        HandleManager::GetInstance()->Unregister(m_core.GetHandleId());
        m_core.Terminate();
        HostsFixture::TearDown();
    }

    Result Initialize()
    {
        SessionSettings settings;
        settings.clientId = kClientId;
        settings.deviceId = "dev1";
        settings.authHost = m_authHost;
        settings.library = &m_library;
        return m_core.Initialize(settings);
    }

    void Frame()
    {
        m_hosts.UpdateAll();
        m_core.Update();
    }
    bool Settle()
    {
        return Pump([this] { Frame(); }, [this] { return !m_session.IsLoggingIn(); });
    }

    std::uint32_t State() const { return m_core.GetState(); }

    SessionCore m_core;
    Session m_session;
};

} // namespace

TEST_F(Sessions, LogInOnceFromIdle)
{
    Session empty;
    EXPECT_EQ(kErrorInvalidHandle, empty.Login("abc", "pw", "x"));
    EXPECT_EQ(kErrorInvalidHandle, empty.Logout());
    EXPECT_EQ(kErrorInvalidHandle, empty.GetLastError());
    EXPECT_FALSE(empty.IsInitialized() || empty.IsLoggingIn() || empty.IsLoggedIn());
    EXPECT_FALSE(empty.CreateToken(TokenSettings()).IsValid());

    EXPECT_EQ(kErrorInvalidState, m_session.Login("abc", "pw", "x"));
    EXPECT_EQ(kErrorInvalidState, m_session.Logout());
    EXPECT_FALSE(m_session.IsInitialized());
    EXPECT_FALSE(m_session.CreateToken(TokenSettings()).IsValid());
    EXPECT_EQ(":", m_core.GetCredentialText());

    ASSERT_EQ(kSuccess, Initialize());
    EXPECT_EQ(kErrorInvalidState, Initialize());
    EXPECT_TRUE(m_session.IsInitialized());
    EXPECT_EQ(SessionCore::kIdle, State());

    ASSERT_EQ(kSuccess, m_session.Login("abc", "pw", "x"));
    EXPECT_TRUE(m_session.IsLoggingIn());
    EXPECT_EQ("x:abc", m_core.GetCredentialText());
    EXPECT_FALSE(m_session.CreateToken(TokenSettings()).IsValid());
    // A second login changes nothing, neither while logging in nor after.
    EXPECT_EQ(kErrorInvalidState, m_session.Login("other", "pw2", "y"));
    EXPECT_EQ("x:abc", m_core.GetCredentialText());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(m_session.IsLoggedIn());
    EXPECT_EQ(kSuccess, m_session.GetLastError());
    EXPECT_EQ(kErrorInvalidState, m_session.Login("other", "pw2", "y"));
    EXPECT_EQ("x:abc", m_core.GetCredentialText());

    // The session's own token was asked for the "auth" scope, once.
    const auto posts = m_backend.Requests("/authorize");
    ASSERT_EQ(1u, posts.size());
    EXPECT_NE(std::string::npos, posts[0].body.find("&username=x%3Aabc&password=pw&scope=auth&"));

    TokenSettings settings;
    settings.scope = "social";
    Token token = m_session.CreateToken(settings);
    EXPECT_TRUE(token.IsInitialized());
    ASSERT_EQ(kSuccess, token.Authorize());
    ASSERT_TRUE(Pump([this] { Frame(); }, [&] { return !token.IsAuthorizing(); }));
    EXPECT_TRUE(token.IsAuthorized());
}

TEST_F(Sessions, AFailedLoginWaitsForLogout)
{
    ASSERT_EQ(kSuccess, Initialize());
    m_backend.AnswerAuthorize(FakeAnswer{403, "application/json", "{}"});
    ASSERT_EQ(kSuccess, m_session.Login("abc", "pw", "x"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SessionCore::kFailed, State());
    EXPECT_FALSE(m_session.IsLoggedIn());
    EXPECT_EQ(0x80005193u, m_session.GetLastError());
    EXPECT_EQ(kErrorInvalidState, m_session.Login("abc", "pw", "x"));
    // The credentials stay until another login.
    EXPECT_EQ("x:abc", m_core.GetCredentialText());

    EXPECT_EQ(kSuccess, m_session.Logout());
    EXPECT_EQ(SessionCore::kIdle, State());
    EXPECT_EQ(kSuccess, m_session.GetLastError());
    EXPECT_EQ(kSuccess, m_session.Logout());
    EXPECT_EQ(SessionCore::kIdle, State());

    // A token that cannot even be made (no password) fails the login at once.
    EXPECT_EQ(kErrorInvalidHandle, m_session.Login("abc", "", "x"));
    EXPECT_EQ(SessionCore::kFailed, State());
    EXPECT_EQ(kErrorInvalidHandle, m_session.GetLastError());
    EXPECT_EQ(kSuccess, m_session.Logout());

    m_backend.AnswerAuthorize(FakeAnswer{200, "application/json", R"({"access_token":"s"})"});
    ASSERT_EQ(kSuccess, m_session.Login("abc", "pw", "x"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(m_session.IsLoggedIn());
}

TEST_F(Sessions, LogoutTerminatesThePlayersTokensAndTerminateEndsTheSession)
{
    ASSERT_EQ(kSuccess, Initialize());
    ASSERT_EQ(kSuccess, m_session.Login("abc", "pw", "x"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(m_session.IsLoggedIn());
    Token obtained = m_session.CreateToken(TokenSettings());
    Token idle = m_session.CreateToken(TokenSettings());
    ASSERT_EQ(kSuccess, obtained.Authorize());
    ASSERT_TRUE(Pump([this] { Frame(); }, [&] { return !obtained.IsAuthorizing(); }));
    ASSERT_TRUE(obtained.IsAuthorized());

    EXPECT_EQ(kSuccess, m_session.Logout());
    EXPECT_EQ(SessionCore::kIdle, State());
    for (const Token* token : {&obtained, &idle}) {
        EXPECT_TRUE(token->IsValid());
        EXPECT_FALSE(token->IsInitialized());
        EXPECT_FALSE(token->IsAuthorized());
    }
    EXPECT_FALSE(m_session.CreateToken(TokenSettings()).IsValid());

    EXPECT_EQ(kSuccess, m_core.Terminate());
    EXPECT_FALSE(m_session.IsInitialized());
    EXPECT_TRUE(m_session.IsValid());
    EXPECT_EQ(":", m_core.GetCredentialText());
    EXPECT_EQ(kErrorInvalidState, m_session.Login("abc", "pw", "x"));
    ASSERT_EQ(kSuccess, Initialize());
    EXPECT_EQ(SessionCore::kIdle, State());
}

// Logout from the game's thread while the client update runs the session.
TEST_F(Sessions, LogoutAndUpdateMayRunOnDifferentThreads)
{
    ASSERT_EQ(kSuccess, Initialize());
    std::atomic<bool> done{false};
    std::thread updater([&] {
        while (!done.load())
            Frame();
    });
    for (int i = 0; i < 25; ++i) {
        m_session.Login("abc", "pw", "x");
        EXPECT_EQ(kSuccess, m_session.Logout());
    }
    done.store(true);
    updater.join();
    EXPECT_EQ(SessionCore::kIdle, State());
}
