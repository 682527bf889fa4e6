#pragma once

#include <cstdint>
#include <string>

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

// The authentication service: access tokens for the player's credentials.
class Authentication : public Service
{
public:
    // A POST of "authorize" to the host[:port] over https with, in order,
    // "client_id", "username" (kind ":" user name), "password", "scope",
    // "device_id", "access_token_only" ("true"/"false") and the set options,
    // every value percent-encoded once. 0x80000003 unless the connection is
    // valid and idle; 0x80000002 for an empty device id or one with a space;
    // 0x80004002 when no request can be made; else the first failing step's code.
    Result Authorize(const std::string& address, const std::string& clientId, const std::string& username,
                     const std::string& password, const std::string& credentialKind, const std::string& scope,
                     const std::string& deviceId, const AuthorizeOptions& options);

    // A POST of "encrypt_token" to the host[:port] over https with
    // "access_token" and, when set, "nonce", both percent-encoded: the answer's
    // body is the token encrypted for that nonce, as a lobby or game-controller
    // server takes it at login. 0x80000003 unless the connection is valid and
    // idle; else the first failing step's code.
    Result EncryptToken(const std::string& address, const std::string& accessToken, const Optional<std::string>& nonce);

    // The "access_token" text of a status-200 body; 0x80005004 when the body is
    // not a JSON object or the member is missing, empty or not a string (token
    // unchanged).
    static Result ReadAccessToken(const void* data, std::uint32_t size, std::string& token);

private:
    // A POST request to the path of the host[:port] over https.
    Result BeginPost(webmoor::UrlRequest& request, const std::string& address, const char* path);
};

} // namespace api
} // namespace kolvane
