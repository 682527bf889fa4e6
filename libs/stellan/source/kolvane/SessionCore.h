#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "kolvane/Host.h"
#include "kolvane/Token.h"
#include "kolvane/TokenManager.h"
#include "kolvane/TokenSettings.h"
#include "kolvane/base/ManagedHandled.h"
#include "webmoor/Mutex.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

// What the client core gives its session.
struct SessionSettings
{
    // The client's percent-encoded id and device id: what tokens are asked with.
    std::string clientId;
    std::string deviceId;
    // The client's further identification strings, kept as they are given.
    std::array<std::string, 4> furtherIds;
    // The host of the authentication service ("auth").
    Host authHost;
    webmoor::Webmoor* library = nullptr;
};

// The player's login towards the backend: keeps the credentials, owns the
// token manager that makes every access token of the client, and obtains the
// session's own token ("auth" scope) at Login. The password is kept in memory
// only, by this core and its token manager, and is never logged.
//
// Lock order: the client core, this core's mutex, the token manager's, a
// token's.
class SessionCore : public base::ManagedHandled
{
public:
    enum State : std::uint32_t
    {
        kNotInitialized = 0,
        kIdle = 1,
        kLoggingIn = 2,
        kLoggedIn = 3,
        kFailed = 4,
    };

    SessionCore() = default;
    ~SessionCore() override;

    bool IsDeletable() override { return m_referenceCount == 0; }

    // Once, by the client core. 0x80000003 when already initialised; 0x80000010
    // when no handle type id is left; the token manager's failure (the core is
    // then reset as Terminate does).
    Result Initialize(const SessionSettings& settings);
    // Keeps the credentials, gives them to the token manager and starts
    // obtaining the session token. 0x80000003 unless idle; the token manager's
    // refusal (still idle); a token that cannot start fails the session (state
    // 4) with its code, which is also returned.
    Result Login(const std::string& username, const std::string& password, const std::string& credentialKind);
    // Back to idle from any initialised state; the tokens made for the logged-in
    // player are terminated. 0x80000003 when not initialised.
    Result Logout();
    // A new token from the token manager when logged in; else empty.
    Token CreateToken(const TokenSettings& settings);
    // The credential kind, ":" and the user name: who asks the locator.
    std::string GetCredentialText();

    std::uint32_t GetState() const { return m_state.load(); }

    // Logging in: runs the tokens and watches the session token. Logged in:
    // keeps every token updated.
    Result Update() override;
    // Back to state 0: settings, credentials and tokens dropped.
    Result Terminate() override;

    static std::uint32_t s_sessionManagedTypeId;

private:
    // The mutex is held by the callers of these.
    void TerminateLocked();

    TokenManager m_tokenManager;
    Token m_sessionToken;
    // Read by the handles' state tests without the mutex.
    std::atomic<std::uint32_t> m_state{kNotInitialized};
    SessionSettings m_settings;
    std::string m_username;
    std::string m_password;
    std::string m_credentialKind;
    webmoor::Mutex m_mutex;
};

} // namespace kolvane
