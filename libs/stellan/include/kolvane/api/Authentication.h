#pragma once

#include <cstdint>
#include <string>

#include "kolvane/AuthenticationRecords.h"
#include "kolvane/IdentityRecords.h"
#include "kolvane/Optional.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The further data of an "authorize" request, each sent only when set.
struct AuthorizeOptions
{
    Optional<bool> accessTokenOnly;
    Optional<std::string> forUsername;
    Optional<std::string> forCredentialType;
    Optional<std::string> deviceModel;
    Optional<std::string> deviceCarrier;
    Optional<std::string> deviceCountry;
    Optional<std::string> deviceLanguage;
    Optional<std::string> grantType;
    Optional<std::string> redirectUri;
    Optional<std::string> refreshToken;
};

// The authentication service: access tokens for the player's credentials,
// and the calls of the identity service, which has no call object of its own.
// Every builder answers 0x80000003 unless the connection is valid and idle,
// 0x80004002 when no request can be made, 0x80000002 for a refused value (a
// set option that is empty, a path part that names no resource; nothing is
// sent), else the first failing step's code. A credential is named in a path
// by one encoded segment: credential type ":" user name. Passwords and other
// secrets travel only in POST bodies.
class Authentication : public Service
{
public:
    // A POST of "authorize" to the host[:port] over https with, in order,
    // "client_id", "username" (kind ":" user name), "password", "scope",
    // "device_id", "access_token_only" ("true"/"false") and the set options,
    // every value percent-encoded once. 0x80000002 for an empty device id or
    // one with a space.
    Result Authorize(const std::string& address, const std::string& clientId, const std::string& username,
                     const std::string& password, const std::string& credentialKind, const std::string& scope,
                     const std::string& deviceId, const AuthorizeOptions& options);
    // The same without options.
    Result Authorize(const std::string& address, const std::string& clientId, const std::string& username,
                     const std::string& password, const std::string& credentialKind, const std::string& scope,
                     const std::string& deviceId);

    // Checks an account's password: a POST of kind ":" user name
    // "/authenticate" with "password".
    Result Authenticate(const std::string& address, const std::string& username, const std::string& password,
                        const std::string& credentialKind);

    // A new token for a grant: a POST of "authorize" with "grant_type",
    // "refresh_token", then "scope" and "client_id" when set.
    Result RefreshAccessToken(const std::string& address, const std::string& grantType,
                              const std::string& refreshToken, const authentication::RefreshOptions& options);
    Result RefreshAccessToken(const std::string& address, const std::string& grantType,
                              const std::string& refreshToken);

    // A POST of "encrypt_token" to the host[:port] over https with
    // "access_token" and, when set, "nonce", both percent-encoded: the answer's
    // body is the token encrypted for that nonce, as a lobby or game-controller
    // server takes it at login.
    Result EncryptToken(const std::string& address, const std::string& accessToken, const Optional<std::string>& nonce);
    Result EncryptToken(const std::string& address, const std::string& accessToken);

    // The device record: a POST (set) or GET (read) of "devices/mydevice"
    // with the percent-encoded access token; the set members follow in the
    // order model, carrier, country, language.
    Result SetDeviceInfo(const std::string& address, const std::string& accessToken,
                         const identity::DeviceInfo& device);
    Result GetDeviceInfo(const std::string& address, const std::string& accessToken);

    // A credential for the signed-in account: a POST of "me/credentials" with
    // "access_token", "username", "password", "credential_type".
    Result AddCredential(const std::string& address, const std::string& username, const std::string& password,
                         const std::string& credentialKind, const std::string& accessToken);
    // A GET of the credential's own path, with no parameter.
    Result GetCredential(const std::string& address, const std::string& username, const std::string& credentialKind);
    // A POST of "me/credentials/" + credential with "access_token", "password"
    // and, when the contact address is not empty, "contact_address" and
    // "contact_address_type" "email". The short form sends the token only.
    Result UpdateCredential(const std::string& address, const std::string& username,
                            const std::string& credentialKind, const std::string& accessToken,
                            const std::string& password, const std::string& contactAddress);
    Result UpdateCredential(const std::string& address, const std::string& username,
                            const std::string& credentialKind, const std::string& accessToken);
    // A POST of the credential's path with "password", the contact address as
    // UpdateCredential and "language" when not empty; no token.
    Result RegisterCredential(const std::string& address, const std::string& username,
                              const std::string& credentialKind, const std::string& password,
                              const std::string& contactAddress, const std::string& language);
    // A POST of the credential's path + "/password", with no parameter.
    Result PostCredentialPassword(const std::string& address, const std::string& username,
                                  const std::string& credentialKind);
    // A POST of "me/permissions" with "username", "credential_type",
    // "access_token", "scope".
    Result AddPermission(const std::string& address, const std::string& username, const std::string& credentialKind,
                         const std::string& accessToken, const std::string& scope);
    // A POST of the credential's path + "/permissions/delete" with
    // "access_token", "scope".
    Result DeletePermission(const std::string& address, const std::string& username,
                            const std::string& credentialKind, const std::string& accessToken,
                            const std::string& scope);

    // The "access_token" text of a status-200 body; 0x80005004 when the body is
    // not a JSON object or the member is missing, empty or not a string (token
    // unchanged).
    static Result ReadAccessToken(const void* data, std::uint32_t size, std::string& token);

private:
    // A POST request to the path of the host[:port] over https.
    Result BeginPost(webmoor::UrlRequest& request, const std::string& address, const std::string& path);
    // The idle check, then a GET or POST request to the path.
    Result Begin(webmoor::UrlRequest& request, const std::string& address, const std::string& path, bool post);
    // The idle check, then a GET or POST request to prefix, the credential
    // (kind ":" user name as one segment) and suffix.
    Result BeginCredential(webmoor::UrlRequest& request, const std::string& address, const char* prefix,
                           const std::string& username, const std::string& credentialKind, const char* suffix,
                           bool post);
    // "contact_address" and "contact_address_type" "email" when the address
    // is not empty.
    Result AddContactAddress(webmoor::UrlRequest& request, const std::string& contactAddress);
};

} // namespace api
} // namespace kolvane
