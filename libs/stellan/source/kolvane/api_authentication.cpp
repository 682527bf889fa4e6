#include "kolvane/api/Authentication.h"

#include "webmoor/Json.h"

namespace kolvane {
namespace api {

Result Authentication::BeginPost(webmoor::UrlRequest& request, const std::string& address, const char* path)
{
    const Result created = CreatePostRequest(request);
    return created != kSuccess ? created : SetHttpsUrl(request, address, path, 0);
}

Result Authentication::Authorize(const std::string& address, const std::string& clientId,
                                 const std::string& username, const std::string& password,
                                 const std::string& credentialKind, const std::string& scope,
                                 const std::string& deviceId, const AuthorizeOptions& options)
{
    if (!m_connection.IsValid() || m_connection.IsRunning())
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
    if (result == kSuccess && options.accessTokenOnly.isSet)
        result = AddData(request, "access_token_only", options.accessTokenOnly.value ? "true" : "false");
    const std::pair<const char*, const Optional<std::string>*> optional[] = {
        {"for_username", &options.forUsername},       {"for_credential_type", &options.forCredentialType},
        {"device_model", &options.deviceModel},       {"device_carrier", &options.deviceCarrier},
        {"device_country", &options.deviceCountry},   {"device_language", &options.deviceLanguage},
        {"grant_type", &options.grantType},           {"redirect_uri", &options.redirectUri},
        {"refresh_token", &options.refreshToken},
    };
    for (const auto& entry : optional)
        if (result == kSuccess && entry.second->isSet)
            result = AddEncodedData(request, entry.first, entry.second->value);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::EncryptToken(const std::string& address, const std::string& accessToken,
                                    const Optional<std::string>& nonce)
{
    if (!m_connection.IsValid() || m_connection.IsRunning())
        return kErrorInvalidState;
    webmoor::UrlRequest request;
    Result result = BeginPost(request, address, "encrypt_token");
    if (result == kSuccess)
        result = AddEncodedData(request, "access_token", accessToken);
    if (result == kSuccess && nonce.isSet)
        result = AddEncodedData(request, "nonce", nonce.value);
    return result != kSuccess ? result : Send(request);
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
