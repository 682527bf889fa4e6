// The identity service's calls, built by the authentication call object.
#include "kolvane/api/Authentication.h"

namespace kolvane {
namespace api {

Result Authentication::BeginCredential(webmoor::UrlRequest& request, const std::string& address, const char* prefix,
                                       const std::string& username, const std::string& credentialKind,
                                       const char* suffix, bool post)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    // Never empty: the ":" keeps even an empty kind and name a resource.
    std::string path = prefix;
    const Result added = AddPathSegment(path, "credential", credentialKind + ":" + username);
    return added != kSuccess ? added : Begin(request, address, path + suffix, post);
}

Result Authentication::AddContactAddress(webmoor::UrlRequest& request, const std::string& contactAddress)
{
    if (contactAddress.empty())
        return kSuccess;
    const Result added = AddParameter(request, "contact_address", contactAddress);
    return added != kSuccess ? added : AddParameter(request, "contact_address_type", "email");
}

Result Authentication::SetDeviceInfo(const std::string& address, const std::string& accessToken,
                                     const identity::DeviceInfo& device)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, "devices/mydevice", true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddOptionalParameter(request, "model", device.model);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "carrier", device.carrier);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "country", device.country);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "language", device.language);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::GetDeviceInfo(const std::string& address, const std::string& accessToken)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, "devices/mydevice", false);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    return result != kSuccess ? result : Send(request);
}

Result Authentication::AddCredential(const std::string& address, const std::string& username,
                                     const std::string& password, const std::string& credentialKind,
                                     const std::string& accessToken)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, "me/credentials", true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "username", username);
    if (result == kSuccess)
        result = AddParameter(request, "password", password);
    if (result == kSuccess)
        result = AddParameter(request, "credential_type", credentialKind);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::GetCredential(const std::string& address, const std::string& username,
                                     const std::string& credentialKind)
{
    webmoor::UrlRequest request;
    Result result = BeginCredential(request, address, "", username, credentialKind, "", false);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::UpdateCredential(const std::string& address, const std::string& username,
                                        const std::string& credentialKind, const std::string& accessToken,
                                        const std::string& password, const std::string& contactAddress)
{
    webmoor::UrlRequest request;
    Result result = BeginCredential(request, address, "me/credentials/", username, credentialKind, "", true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "password", password);
    if (result == kSuccess)
        result = AddContactAddress(request, contactAddress);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::UpdateCredential(const std::string& address, const std::string& username,
                                        const std::string& credentialKind, const std::string& accessToken)
{
    webmoor::UrlRequest request;
    Result result = BeginCredential(request, address, "me/credentials/", username, credentialKind, "", true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    return result != kSuccess ? result : Send(request);
}

Result Authentication::RegisterCredential(const std::string& address, const std::string& username,
                                          const std::string& credentialKind, const std::string& password,
                                          const std::string& contactAddress, const std::string& language)
{
    webmoor::UrlRequest request;
    Result result = BeginCredential(request, address, "", username, credentialKind, "", true);
    if (result == kSuccess)
        result = AddParameter(request, "password", password);
    if (result == kSuccess)
        result = AddContactAddress(request, contactAddress);
    if (result == kSuccess && !language.empty())
        result = AddParameter(request, "language", language);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::PostCredentialPassword(const std::string& address, const std::string& username,
                                              const std::string& credentialKind)
{
    webmoor::UrlRequest request;
    Result result = BeginCredential(request, address, "", username, credentialKind, "/password", true);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::AddPermission(const std::string& address, const std::string& username,
                                     const std::string& credentialKind, const std::string& accessToken,
                                     const std::string& scope)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, "me/permissions", true);
    if (result == kSuccess)
        result = AddParameter(request, "username", username);
    if (result == kSuccess)
        result = AddParameter(request, "credential_type", credentialKind);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "scope", scope);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::DeletePermission(const std::string& address, const std::string& username,
                                        const std::string& credentialKind, const std::string& accessToken,
                                        const std::string& scope)
{
    webmoor::UrlRequest request;
    Result result = BeginCredential(request, address, "", username, credentialKind, "/permissions/delete", true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "scope", scope);
    return result != kSuccess ? result : Send(request);
}

} // namespace api
} // namespace kolvane
