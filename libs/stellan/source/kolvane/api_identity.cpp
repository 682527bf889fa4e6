// The identity service's calls, built by the authentication call object.
#include "kolvane/api/Authentication.h"

namespace kolvane {
namespace api {

Result Authentication::CredentialPath(std::string& path, const std::string& username,
                                      const std::string& credentialKind, const char* suffix)
{
    // Never empty: the ":" keeps even an empty kind and name a resource.
    const Result added = AddPathSegment(path, "credential", credentialKind + ":" + username);
    if (added == kSuccess)
        path += suffix;
    return added;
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
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    Result result = CredentialPath(path, username, credentialKind, "");
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Begin(request, address, path, false);
    return result != kSuccess ? result : Send(request);
}

Result Authentication::UpdateCredential(const std::string& address, const std::string& username,
                                        const std::string& credentialKind, const std::string& accessToken,
                                        const std::string& password, const std::string& contactAddress)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path = "me/credentials/";
    Result result = CredentialPath(path, username, credentialKind, "");
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Begin(request, address, path, true);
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
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path = "me/credentials/";
    Result result = CredentialPath(path, username, credentialKind, "");
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Begin(request, address, path, true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    return result != kSuccess ? result : Send(request);
}

Result Authentication::RegisterCredential(const std::string& address, const std::string& username,
                                          const std::string& credentialKind, const std::string& password,
                                          const std::string& contactAddress, const std::string& language)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    Result result = CredentialPath(path, username, credentialKind, "");
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Begin(request, address, path, true);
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
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    Result result = CredentialPath(path, username, credentialKind, "/password");
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Begin(request, address, path, true);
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
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    Result result = CredentialPath(path, username, credentialKind, "/permissions/delete");
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Begin(request, address, path, true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "scope", scope);
    return result != kSuccess ? result : Send(request);
}

} // namespace api
} // namespace kolvane
