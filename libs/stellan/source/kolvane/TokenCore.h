#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kolvane/Host.h"
#include "kolvane/Optional.h"
#include "kolvane/api/Authentication.h"
#include "kolvane/base/Staged.h"
#include "webmoor/Mutex.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

// What a token is made from. The password lives only here and in the token
// manager, in memory: it is never logged or written anywhere, and Terminate
// drops it.
struct TokenInfo
{
    // The client's percent-encoded id and device id.
    std::string clientId;
    std::string username;
    std::string password;
    std::string credentialKind;
    std::string scope;
    std::string deviceId;
    Host authHost;
    Optional<std::string> forUsername;
    Optional<std::string> forCredentialType;
    webmoor::Webmoor* library = nullptr;
};

// Obtains an access token for the player's credentials and a list of scopes:
// locates the authentication host, posts "authorize" and keeps the answer's
// "access_token" until it is reset (a 401 answer, new scopes, new credentials).
// Stages: waiting for the authentication host's address, running "authorize",
// done when obtained.
class TokenCore : public base::Staged
{
public:
    TokenCore() = default;
    ~TokenCore() override;

    bool IsDeletable() override { return m_referenceCount == 0; }

    // 0x80000009 when the client id, credential kind, user name or password is
    // empty, or when the two optional names are not both set (and not empty)
    // or both unset; the copies stay and the token stays uninitialised.
    Result Initialize(const TokenInfo& info);
    // 0 when obtained or when obtaining started; 0x80000004 while obtaining;
    // 0x80000003 when not initialised or failed, or without a library;
    // 0x80005001 to 0x80005003 when the request could not start.
    Result Authorize();
    Result AddScopes(const std::string& scope);
    Result GetAccessToken(std::string& out);
    Result AppendEncodedAccessToken(std::string& out);
    Result Reset();
    Result ClearScopes();
    // The scope list as it is sent: the words joined by single spaces.
    std::string GetScopeText();

    Result Update() override;
    Result Terminate() override;

private:
    // The mutex is held by the callers of these.
    void AddScopesLocked(const std::string& scope);
    Result ResetLocked();
    // 0 when obtained, 0x80000004 while obtaining, else 0x80000003.
    Result CheckObtained() const;
    std::string ScopeTextLocked() const;
    Result SendAuthorize(const std::string& address);
    void UpdateWaiting();
    void UpdateAuthorizing();

    std::string m_accessToken;
    std::vector<std::string> m_scopes;
    api::Authentication m_authentication;
    TokenInfo m_info;
    webmoor::Mutex m_mutex;
};

} // namespace kolvane
