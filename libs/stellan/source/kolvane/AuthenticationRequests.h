#pragma once

#include <string>

#include "kolvane/RequestApi.h"
#include "kolvane/RequestHost.h"
#include "kolvane/api/Authentication.h"

namespace kolvane {
namespace authentication {

// The requests of the authentication service: each needs the located host
// only and sends no token of its own. The texts they carry (passwords,
// tokens) live in the request alone and go with it.

class Authorize : public RequestApi<RequestHost, api::Authentication>
{
public:
    void Set(const std::string& clientId, const std::string& username, const std::string& password,
             const std::string& credentialType, const std::string& scope, const std::string& deviceId,
             const api::AuthorizeOptions& options);
    Result SendRequest() override;

private:
    std::string m_clientId;
    std::string m_username;
    std::string m_password;
    std::string m_credentialType;
    std::string m_scope;
    std::string m_deviceId;
    api::AuthorizeOptions m_options;
};

class Authenticate : public RequestApi<RequestHost, api::Authentication>
{
public:
    void Set(const std::string& username, const std::string& password, const std::string& credentialType);
    Result SendRequest() override;

private:
    std::string m_username;
    std::string m_password;
    std::string m_credentialType;
};

class RefreshAccessToken : public RequestApi<RequestHost, api::Authentication>
{
public:
    void Set(const std::string& grantType, const std::string& refreshToken, const RefreshOptions& options);
    Result SendRequest() override;

private:
    std::string m_grantType;
    std::string m_refreshToken;
    RefreshOptions m_options;
};

class EncryptToken : public RequestApi<RequestHost, api::Authentication>
{
public:
    void Set(const std::string& accessToken, const Optional<std::string>& nonce);
    Result SendRequest() override;

private:
    std::string m_accessToken;
    Optional<std::string> m_nonce;
};

} // namespace authentication
} // namespace kolvane
