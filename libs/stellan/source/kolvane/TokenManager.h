#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Host.h"
#include "kolvane/ManagerBase.h"
#include "kolvane/Token.h"
#include "kolvane/TokenSettings.h"

namespace kolvane {

// Makes the client's access tokens from its identification, the authentication
// host and the player's credentials, and keeps them updated. The password is
// held in memory only.
class TokenManager : public ManagerBase
{
public:
    TokenManager() = default;
    ~TokenManager() override;

    // The client's percent-encoded id and device id, the authentication host and
    // the web library. 0x80000003 when already initialised; 0x80000010 when no
    // type id is left.
    Result Initialize(const std::string& clientId, const std::string& deviceId, const Host& authHost,
                      webmoor::Webmoor* library);
    // Terminates every token (they stay registered, uninitialised) and keeps
    // the new credentials; 0x80000003 when not initialised.
    Result SetCredentials(const std::string& username, const std::string& password,
                          const std::string& credentialKind);
    // A new token for the settings; empty when not initialised or refused.
    Token CreateToken(const TokenSettings& settings);
    Result Clear() override;
    bool UsesCredential() const override;
    // Gives the credential text to the authentication host for its locate
    // requests; a host that is not initialised ignores it.
    Result SetCredential(const std::string& credential) override;

    static std::uint32_t s_tokenManagedTokenId;

private:
    std::string m_clientId;
    std::string m_deviceId;
    Host m_authHost;
    std::string m_username;
    std::string m_password;
    std::string m_credentialKind;
};

} // namespace kolvane
