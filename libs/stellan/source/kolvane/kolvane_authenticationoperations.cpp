// The authentication service's operations, requests and token reader.
#include "kolvane/AuthenticationRequests.h"
#include "kolvane/MemberReaders.h"
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"

namespace kolvane {
namespace authentication {

void Authorize::Set(const std::string& clientId, const std::string& username, const std::string& password,
                    const std::string& credentialType, const std::string& scope, const std::string& deviceId,
                    const api::AuthorizeOptions& options)
{
    m_clientId = clientId;
    m_username = username;
    m_password = password;
    m_credentialType = credentialType;
    m_scope = scope;
    m_deviceId = deviceId;
    m_options = options;
}

Result Authorize::SendRequest()
{
    return m_api.Authorize(GetHostAddress(), m_clientId, m_username, m_password, m_credentialType, m_scope,
                           m_deviceId, m_options);
}

void Authenticate::Set(const std::string& username, const std::string& password, const std::string& credentialType)
{
    m_username = username;
    m_password = password;
    m_credentialType = credentialType;
}

Result Authenticate::SendRequest()
{
    return m_api.Authenticate(GetHostAddress(), m_username, m_password, m_credentialType);
}

void RefreshAccessToken::Set(const std::string& grantType, const std::string& refreshToken,
                             const RefreshOptions& options)
{
    m_grantType = grantType;
    m_refreshToken = refreshToken;
    m_options = options;
}

Result RefreshAccessToken::SendRequest()
{
    return m_api.RefreshAccessToken(GetHostAddress(), m_grantType, m_refreshToken, m_options);
}

void EncryptToken::Set(const std::string& accessToken, const Optional<std::string>& nonce)
{
    m_accessToken = accessToken;
    m_nonce = nonce;
}

Result EncryptToken::SendRequest()
{
    return m_api.EncryptToken(GetHostAddress(), m_accessToken, m_nonce);
}

Result ReadTokenResponse(TokenResponse& response, const webmoor::Json::Value& value)
{
    if (!value.isObject())
        return kErrorInvalidState;
    const MemberBinding<std::string> members[] = {
        {"access_token", &response.access_token},
        {"token_type", &response.token_type},
        {"refresh_token", &response.refresh_token},
    };
    for (const MemberBinding<std::string>& member : members) {
        const Result read = ReadStringMember(value, member);
        // Within an object a null member is as much not a text as a number.
        if (read != kSuccess)
            return kErrorInvalidArgument;
    }
    return kSuccess;
}

} // namespace authentication

Result Authentication::Authorize(const std::string& clientId, const std::string& username,
                                 const std::string& password, const std::string& credentialType,
                                 const std::string& scope, const std::string& deviceId)
{
    return Authorize(clientId, username, password, credentialType, scope, deviceId, api::AuthorizeOptions());
}

Result Authentication::Authorize(const std::string& clientId, const std::string& username,
                                 const std::string& password, const std::string& credentialType,
                                 const std::string& scope, const std::string& deviceId,
                                 const api::AuthorizeOptions& options)
{
    return RunOperation<authentication::Authorize>(*this, [&](authentication::Authorize& request) {
        request.Set(clientId, username, password, credentialType, scope, deviceId, options);
    });
}

Result Authentication::Authenticate(const std::string& username, const std::string& password,
                                    const std::string& credentialType)
{
    return RunOperation<authentication::Authenticate>(
        *this, [&](authentication::Authenticate& request) { request.Set(username, password, credentialType); });
}

Result Authentication::RefreshAccessToken(const std::string& grantType, const std::string& refreshToken)
{
    return RefreshAccessToken(grantType, refreshToken, authentication::RefreshOptions());
}

Result Authentication::RefreshAccessToken(const std::string& grantType, const std::string& refreshToken,
                                          const authentication::RefreshOptions& options)
{
    return RunOperation<authentication::RefreshAccessToken>(
        *this, [&](authentication::RefreshAccessToken& request) { request.Set(grantType, refreshToken, options); });
}

Result Authentication::EncryptToken(const std::string& accessToken)
{
    return EncryptToken(accessToken, Optional<std::string>());
}

Result Authentication::EncryptToken(const std::string& accessToken, const Optional<std::string>& nonce)
{
    return RunOperation<authentication::EncryptToken>(
        *this, [&](authentication::EncryptToken& request) { request.Set(accessToken, nonce); });
}

} // namespace kolvane
