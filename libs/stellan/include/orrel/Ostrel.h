#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "orrel/BaseServiceManager.h"
#include "webmoor/Mutex.h"

namespace orrel {

// The authentication service's manager: access tokens for the accounts, one per
// account type, each with the scopes granted or used in the last 20 seconds
// (an authorisation for a fresh scope is answered from the cache), and the
// account requests (checking a password, the device record). Every operation
// blocks its caller until "Orrel Thread" has completed the request. Tokens and
// passwords never reach a log line, and dropped tokens are wiped.
class Ostrel : public BaseServiceManager
{
public:
    static constexpr std::int64_t kScopeLifetimeSeconds = 20;
    // An account type without a credential name: nothing is sent.
    static constexpr int kBadAccountType = -20;
    static constexpr const char* kNoToken = "Token NOT Available";

    struct TokenEntry
    {
        std::string accessToken;
        // The answer's "token_type"; empty for a token that came as plain text.
        std::string tokenType;
        // Scope name to the layer clock's second of its last grant or reuse.
        std::map<std::string, std::uint64_t> scopeTimes;
        void Clear();
    };

    Ostrel(const std::string& serviceUrl, const std::string& clientId);
    ~Ostrel() override;

    // A token for the scope: from the cache while the scope is fresh for the
    // account type, else asked for the scope together with the type's other
    // fresh scopes. Only the asked scope is stamped. The request's result (the
    // cache unchanged on failure); an answer that is not the token's JSON
    // (without the access-token-only flag) gives 0 and changes nothing.
    int Authorize(const std::string& username, const std::string& password, int accountType,
                  const std::string& scope, const std::string& deviceId, bool accessTokenOnly,
                  const std::string& forUsername, int forAccountType);
    // The cached token of the account type, whatever its scopes, or kNoToken.
    std::string GetAccessToken(int accountType);
    // Forgets every account type's token.
    void ClearTokens();

    // Token requests whose answers are handed back unread; the cache is left alone.
    int RefreshToken(std::string& answer, const std::string& grantType, const std::string& refreshToken,
                     const std::string& scope);
    int EncryptToken(const std::string& accessToken, const std::string& nonce, void** data, int* size);
    int VerifyToken(const std::string& accessToken, const std::string& nonce, void** data, int* size);

    // Checks the account's password: a GET of "/" kind ":" user "/authenticate".
    int Authenticate(const std::string& username, const std::string& password, int accountType);
    // Describes the device to the backend with the given token.
    int SetDeviceInfo(const std::string& accessToken, const std::string& model, const std::string& carrier,
                      const std::string& country, const std::string& language);

    // The reading half of an authorisation answer: with the flag the whole
    // body is the token; without it the body must be a JSON object, whose
    // string members "access_token" and "token_type" are taken (an absent or
    // non-string member gives ""). False, and the entry unchanged, otherwise.
    static bool ReadAuthorizeAnswer(const std::string& body, bool accessTokenOnly, TokenEntry& entry);

private:
    // Under m_tokenMutex: drops every scope stamped more than 20 seconds ago.
    void ExpireScopes(std::uint64_t now);
    // "access_token=" token "&nonce=" nonce, the answer handed back in a new buffer.
    int SendTokenAndNonce(OpCodes code, bool post, const std::string& path, const std::string& accessToken,
                          const std::string& nonce, void** data, int* size);
    // "/" kind ":" user, each part encoded; empty when the type has no name.
    static std::string CredentialPath(int accountType, const std::string& username);

    std::map<int, TokenEntry> m_tokens;
    webmoor::Mutex m_tokenMutex;
};

} // namespace orrel
