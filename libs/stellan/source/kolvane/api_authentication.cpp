#include "kolvane/api/Authentication.h"

#include "kolvane/PathSegment.h"
#include "webmoor/Json.h"

namespace kolvane {
namespace api {

Result Authentication::BeginPost(webmoor::UrlRequest& request, const std::string& address, const std::string& path)
{
    const Result created = CreatePostRequest(request);
    return created != kSuccess ? created : SetHttpsUrl(request, address, path, 0);
}

Result Authentication::Begin(webmoor::UrlRequest& request, const std::string& address, const std::string& path,
                             bool post)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    if (post)
        return BeginPost(request, address, path);
    const Result created = CreateRequest(request);
    return created != kSuccess ? created : SetHttpsUrl(request, address, path, 0);
}

Result Authentication::Authorize(const std::string& address, const std::string& clientId,
                                 const std::string& username, const std::string& password,
                                 const std::string& credentialKind, const std::string& scope,
                                 const std::string& deviceId, const AuthorizeOptions& options)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    if (deviceId.empty() || deviceId.find(' ') != std::string::npos)
        return kErrorInvalidArgument;
    webmoor::UrlRequest request;
    Result result = BeginPost(request, address, "authorize");
    if (result == kSuccess)
        result = AddData(request, "client_id", EncodeOnce(clientId).c_str());
    if (result == kSuccess)
        result = AddEncodedData(request, "username", credentialKind + ":" + username);
    if (result == kSuccess)
        result = AddEncodedData(request, "password", password);
    if (result == kSuccess)
        result = AddEncodedData(request, "scope", scope);
    if (result == kSuccess)
        result = AddData(request, "device_id", EncodeOnce(deviceId).c_str());
    if (result == kSuccess)
        result = AddOptionalParameter(request, "access_token_only", options.accessTokenOnly);
    const std::pair<const char*, const Optional<std::string>*> optional[] = {
        {"for_username", &options.forUsername},       {"for_credential_type", &options.forCredentialType},
        {"device_model", &options.deviceModel},       {"device_carrier", &options.deviceCarrier},
        {"device_country", &options.deviceCountry},   {"device_language", &options.deviceLanguage},
        {"grant_type", &options.grantType},           {"redirect_uri", &options.redirectUri},
        {"refresh_token", &options.refreshToken},
    };
    // A set option that is empty is refused, so a caller's missing value never
    // goes out as an empty grant or redirect.
    for (const auto& entry : optional)
        if (result == kSuccess)
            result = AddOptionalParameter(request, entry.first, *entry.second);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::Authorize(const std::string& address, const std::string& clientId,
                                 const std::string& username, const std::string& password,
                                 const std::string& credentialKind, const std::string& scope,
                                 const std::string& deviceId)
{
    return Authorize(address, clientId, username, password, credentialKind, scope, deviceId, AuthorizeOptions());
}

Result Authentication::Authenticate(const std::string& address, const std::string& username,
                                    const std::string& password, const std::string& credentialKind)
{
    // The password goes in the form body, never in the URL.
    webmoor::UrlRequest request;
    Result result = BeginCredential(request, address, "", username, credentialKind, "/authenticate", true);
    if (result == kSuccess)
        result = AddParameter(request, "password", password);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::RefreshAccessToken(const std::string& address, const std::string& grantType,
                                          const std::string& refreshToken,
                                          const authentication::RefreshOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, "authorize", true);
    if (result == kSuccess)
        result = AddParameter(request, "grant_type", grantType);
    if (result == kSuccess)
        result = AddParameter(request, "refresh_token", refreshToken);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "scope", options.scope);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "client_id", options.clientId);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::RefreshAccessToken(const std::string& address, const std::string& grantType,
                                          const std::string& refreshToken)
{
    return RefreshAccessToken(address, grantType, refreshToken, authentication::RefreshOptions());
}

Result Authentication::EncryptToken(const std::string& address, const std::string& accessToken,
                                    const Optional<std::string>& nonce)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, "encrypt_token", true);
    if (result == kSuccess)
        result = AddEncodedData(request, "access_token", accessToken);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "nonce", nonce);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::EncryptToken(const std::string& address, const std::string& accessToken)
{
    return EncryptToken(address, accessToken, Optional<std::string>());
}

Result Authentication::ReadAccessToken(const void* data, std::uint32_t size, std::string& token)
{
    if (!data || size == 0)
        return kErrorAccessTokenAnswer;
    webmoor::Json::Value parsed;
    if (webmoor::ParseJson(std::string(static_cast<const char*>(data), size), parsed) != webmoor::kSuccess)
        return kErrorAccessTokenAnswer;
    const std::string text = webmoor::JsonText(webmoor::GetJsonMember(parsed, "access_token"));
    if (text.empty())
        return kErrorAccessTokenAnswer;
    token = text;
    return kSuccess;
}

} // namespace api
} // namespace kolvane
