#include "orrel/Ostrel.h"

#include "SecretText.h"
#include "webmoor/Json.h"

namespace orrel {

void Ostrel::TokenEntry::Clear()
{
    WipeText(accessToken);
    tokenType.clear();
    scopeTimes.clear();
}

Ostrel::Ostrel(const std::string& serviceUrl, const std::string& clientId) : BaseServiceManager(clientId)
{
    SetServiceUrl(serviceUrl);
}

Ostrel::~Ostrel()
{
    // A sender waits for its answer while holding m_tokenMutex: it is woken
    // (606) before the cache is wiped.
    CancelAll();
    ClearTokens();
}

std::string Ostrel::CredentialPath(int accountType, const std::string& username)
{
    const std::string kind = GetCredentialTypeName(&accountType);
    if (kind.empty())
        return std::string();
    std::string path;
    AppendEncodedParameter(path, "/", kind);
    AppendEncodedParameter(path, ":", username);
    return path;
}

void Ostrel::ExpireScopes(std::uint64_t now)
{
    for (auto& entry : m_tokens) {
        auto& scopes = entry.second.scopeTimes;
        for (auto scope = scopes.begin(); scope != scopes.end();) {
            // A stamp from the future has a negative age and stays.
            const auto age = static_cast<std::int64_t>(now - scope->second);
            if (age > kScopeLifetimeSeconds)
                scope = scopes.erase(scope);
            else
                ++scope;
        }
    }
}

bool Ostrel::ReadAuthorizeAnswer(const std::string& body, bool accessTokenOnly, TokenEntry& entry)
{
    if (accessTokenOnly) {
        WipeText(entry.accessToken);
        entry.accessToken = body;
        return true;
    }
    Json::Value root;
    if (webmoor::ParseJson(body, root) != webmoor::kSuccess || !root.isObject())
        return false;
    const Json::Value token = root.get("access_token", Json::Value());
    const Json::Value type = root.get("token_type", Json::Value());
    WipeText(entry.accessToken);
    entry.accessToken = token.isString() ? token.asString() : std::string();
    entry.tokenType = type.isString() ? type.asString() : std::string();
    return true;
}

int Ostrel::Authorize(const std::string& username, const std::string& password, int accountType,
                      const std::string& scope, const std::string& deviceId, bool accessTokenOnly,
                      const std::string& forUsername, int forAccountType)
{
    const std::string kind = GetCredentialTypeName(&accountType);
    if (kind.empty())
        return kBadAccountType;
    // Held across the request: authorisations of this manager run one at a
    // time, and a token read meanwhile waits for the answer.
    webmoor::LockScope lock(m_tokenMutex);
    std::string scopes = scope;
    const std::uint64_t now = GetTimeSeconds();
    ExpireScopes(now);
    auto cached = m_tokens.find(accountType);
    if (cached != m_tokens.end()) {
        auto fresh = cached->second.scopeTimes.find(scope);
        if (fresh != cached->second.scopeTimes.end()) {
            fresh->second = now;
            return 0;
        }
        for (const auto& other : cached->second.scopeTimes)
            scopes += " " + other.first;
    }

    std::string parameters;
    AppendEncodedParameter(parameters, "client_id=", GetClientId());
    AppendEncodedParameter(parameters, "&username=", kind + ":" + username);
    AppendEncodedParameter(parameters, "&password=", password);
    parameters += "&grant_type=password";
    AppendEncodedParameter(parameters, "&scope=", scopes);
    AppendEncodedParameter(parameters, "&device_id=", deviceId);
    if (!forUsername.empty()) {
        AppendEncodedParameter(parameters, "&for_username=", forUsername);
        AppendEncodedParameter(parameters, "&for_credential_type=", GetCredentialTypeName(&forAccountType));
    }
    if (accessTokenOnly)
        parameters += "&access_token_only=1";
    ServiceRequest* request = NewRequest(OSTREL_AUTHORIZE, true, "/authorize", parameters);
    WipeText(parameters);

    std::string answer;
    const int result = SendAndWaitForString(request, answer);
    if (result != 0) {
        WipeText(answer);
        return result;
    }
    TokenEntry entry;
    if (cached != m_tokens.end())
        entry = cached->second;
    if (ReadAuthorizeAnswer(answer, accessTokenOnly, entry)) {
        entry.scopeTimes[scope] = now;
        TokenEntry& stored = m_tokens[accountType];
        stored.Clear();
        stored = entry;
    }
    entry.Clear();
    WipeText(answer);
    return 0;
}

std::string Ostrel::GetAccessToken(int accountType)
{
    webmoor::LockScope lock(m_tokenMutex);
    auto found = m_tokens.find(accountType);
    return found == m_tokens.end() ? std::string(kNoToken) : found->second.accessToken;
}

void Ostrel::ClearTokens()
{
    webmoor::LockScope lock(m_tokenMutex);
    for (auto& entry : m_tokens)
        entry.second.Clear();
    m_tokens.clear();
}

int Ostrel::RefreshToken(std::string& answer, const std::string& grantType, const std::string& refreshToken,
                         const std::string& scope)
{
    std::string parameters;
    AppendEncodedParameter(parameters, "client_id=", GetClientId());
    AppendEncodedParameter(parameters, "&grant_type=", grantType);
    AppendEncodedParameter(parameters, "&refresh_token=", refreshToken);
    AppendEncodedParameter(parameters, "&scope=", scope);
    ServiceRequest* request = NewRequest(OSTREL_REFRESH_TOKEN, true, "/authorize", parameters);
    WipeText(parameters);
    return SendAndWaitForString(request, answer);
}

int Ostrel::SendTokenAndNonce(OpCodes code, bool post, const std::string& path, const std::string& accessToken,
                              const std::string& nonce, void** data, int* size)
{
    std::string parameters;
    AppendEncodedParameter(parameters, "access_token=", accessToken);
    AppendEncodedParameter(parameters, "&nonce=", nonce);
    ServiceRequest* request = NewRequest(code, post, path, parameters);
    WipeText(parameters);
    return SendAndWaitForData(request, data, size);
}

int Ostrel::EncryptToken(const std::string& accessToken, const std::string& nonce, void** data, int* size)
{
    return SendTokenAndNonce(OSTREL_ENCRYPT_TOKEN, true, "/encrypt_token", accessToken, nonce, data, size);
}

int Ostrel::VerifyToken(const std::string& accessToken, const std::string& nonce, void** data, int* size)
{
    return SendTokenAndNonce(OSTREL_VERIFY_TOKEN, false, "/verify", accessToken, nonce, data, size);
}

int Ostrel::Authenticate(const std::string& username, const std::string& password, int accountType)
{
    const std::string path = CredentialPath(accountType, username);
    if (path.empty())
        return kBadAccountType;
    // The backend takes the password in the query of a GET; the transfer is
    // verified https, and logs show URLs only up to their "?".
    std::string parameters;
    AppendEncodedParameter(parameters, "password=", password);
    ServiceRequest* request = NewRequest(OSTREL_AUTHENTICATE, false, path + "/authenticate", parameters);
    WipeText(parameters);
    return SendAndWait(request);
}

int Ostrel::SetDeviceInfo(const std::string& accessToken, const std::string& model, const std::string& carrier,
                          const std::string& country, const std::string& language)
{
    std::string parameters;
    AppendEncodedParameter(parameters, "access_token=", accessToken);
    AppendEncodedParameter(parameters, "&model=", model);
    AppendEncodedParameter(parameters, "&carrier=", carrier);
    AppendEncodedParameter(parameters, "&country=", country);
    AppendEncodedParameter(parameters, "&language=", language);
    ServiceRequest* request = NewRequest(OSTREL_SET_DEVICE_INFO, true, "/devices/mydevice", parameters);
    WipeText(parameters);
    return SendAndWait(request);
}

} // namespace orrel
