// The facade's account operations: the front ends of the authentication
// service beyond login and authorisation.

#include <cstdlib>

#include "orrel/BaseServiceManager.h"
#include "orrel/DistinctAccounts.h"
#include "orrel/Orrel.h"
#include "orrel/Ostrel.h"
#include "FrontEndParams.h"
#include "SecretText.h"

namespace orrel {

namespace {

// CheckUsername's answer for a name the service does not know.
constexpr int kUnknownUsername = -2;
constexpr int kHttpNotFound = 404;
constexpr int kVerifyKind = 7;

} // namespace

int Orrel::SendWithToken(int accountType, const std::string& scope,
                         const std::function<int(Ostrel& ostrel, const std::string& token)>& send)
{
    int result = 0;
    Ostrel* ostrel = StartedOstrel(result);
    if (!ostrel)
        return result;
    result = Authorize(scope, accountType, false, nullptr, nullptr);
    if (result != 0)
        return result;
    std::string token = ostrel->GetAccessToken(accountType);
    result = send(*ostrel, token);
    WipeText(token);
    return result;
}

int Orrel::CheckNamedAccount(int accountType)
{
    return IsAccountType(accountType) ? CheckAccountLoggedIn(accountType) : kBadArgument;
}

int Orrel::QueueOperation(OpCodes code, RequestCallback callback, void* userData,
                          const std::function<void(AsyncRequest& request)>& fill)
{
    AsyncRequest* request = NewAsyncRequest(code, callback, userData);
    fill(*request);
    QueueAsync(request);
    return 0;
}

bool Orrel::AccountUsername(int accountType, std::string& username)
{
    webmoor::LockScope lock(m_credentialMutex);
    if (accountType == kDeviceAccount) {
        username = m_deviceCredentials.username;
        return true;
    }
    auto found = m_credentials.find(accountType);
    if (found == m_credentials.end())
        return false;
    username = found->second.username;
    return true;
}

int Orrel::GetCredentials(std::vector<BaseJSONServiceResponse>& list, bool async, RequestCallback callback,
                          void* userData)
{
    if (!s_IsInitialized)
        return kNotInitialized;
    if (async)
        return QueueOperation(OSTREL_GET_CREDENTIALS, callback, userData,
                              [&](AsyncRequest& request) { request.output = &list; });
    int result = 0;
    if (!StartedOstrel(result))
        return result;
    // Types 0 to 11 only: the device account is always among them.
    DistinctAccounts accounts;
    {
        webmoor::LockScope lock(m_credentialMutex);
        for (int type = 0; type <= kDeviceAccount; ++type) {
            const Credentials* account = nullptr;
            if (type == kDeviceAccount) {
                account = &m_deviceCredentials;
            } else {
                auto found = m_credentials.find(type);
                if (found != m_credentials.end())
                    account = &found->second;
            }
            if (account)
                accounts.Add(BaseServiceManager::GetCredentialTypeName(&type) + ":" + account->username, type);
        }
    }
    Json::Value answer;
    result = accounts.Resolve(
        [this](int type, std::vector<BaseJSONServiceResponse>& records) {
            return GetUsers(type, records, false, nullptr, nullptr);
        },
        answer);
    if (result != 0)
        return result;
    list.emplace_back(answer, DistinctAccounts::kRecordKind);
    return 0;
}

int Orrel::GetUsers(int accountType, std::vector<BaseJSONServiceResponse>& list, bool async, RequestCallback callback,
                    void* userData)
{
    const int check = CheckNamedAccount(accountType);
    if (check != 0)
        return check;
    if (async)
        return QueueOperation(OSTREL_GET_USERS, callback, userData, [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.output = &list;
        });
    return SendWithToken(accountType, "auth", [&](Ostrel& ostrel, const std::string& token) {
        std::string username;
        if (!AccountUsername(accountType, username))
            return kNotLoggedIn;
        void* data = nullptr;
        int size = 0;
        int result = ostrel.GetUsers(accountType, &data, &size, username, token);
        if (result == 0)
            result = DistinctAccounts::ReadUserRecord(static_cast<const char*>(data), size, list);
        std::free(data);
        return result;
    });
}

int Orrel::CheckUsername(const std::string& username, int accountType, bool async, RequestCallback callback,
                         void* userData)
{
    if (!IsAccountType(accountType))
        return kBadArgument;
    if (!s_IsInitialized)
        return kNotInitialized;
    if (async)
        return QueueOperation(OSTREL_CHECK_USERNAME, callback, userData, [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["username"] = username;
        });
    int result = 0;
    Ostrel* ostrel = StartedOstrel(result);
    if (!ostrel)
        return result;
    result = ostrel->CheckUsername(username, accountType);
    return result == kHttpNotFound ? kUnknownUsername : result;
}

int Orrel::CreateAccount(const std::string& username, int credentialType, const std::string& password,
                         const std::string& contactAddress, const std::string& language, bool async,
                         RequestCallback callback, void* userData)
{
    if (!IsAccountType(credentialType))
        return kBadArgument;
    if (!s_IsInitialized)
        return kNotInitialized;
    if (async)
        return QueueOperation(OSTREL_CREATE_ACCOUNT, callback, userData, [&](AsyncRequest& request) {
            request.params["credentialType"] = credentialType;
            request.params["username"] = username;
            request.params["password"] = password;
            request.params["contact_address"] = contactAddress;
            request.params["language"] = language;
        });
    int result = 0;
    Ostrel* ostrel = StartedOstrel(result);
    return ostrel ? ostrel->CreateAccount(username, credentialType, password, contactAddress, language) : result;
}

int Orrel::SendCredentialChange(int accountType, const std::string& newPassword, const std::string& newContactAddress,
                                const std::string& newContactAddressType)
{
    return SendWithToken(accountType, "auth_credentials", [&](Ostrel& ostrel, const std::string& token) {
        std::string username;
        if (!AccountUsername(accountType, username))
            return kNotLoggedIn;
        return ostrel.ChangeCredentials(username, accountType, token, newPassword, newContactAddress,
                                        newContactAddressType);
    });
}

int Orrel::ChangePassword(int accountType, const std::string& newPassword, bool async, RequestCallback callback,
                          void* userData)
{
    const int check = CheckNamedAccount(accountType);
    if (check != 0)
        return check;
    if (async)
        return QueueOperation(OSTREL_CHANGE_PASSWORD, callback, userData, [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["new_password"] = newPassword;
        });
    return SendCredentialChange(accountType, newPassword, "", "");
}

int Orrel::ChangeContactAddress(int accountType, const std::string& newContactAddress,
                                const std::string& newContactAddressType, bool async, RequestCallback callback,
                                void* userData)
{
    const int check = CheckNamedAccount(accountType);
    if (check != 0)
        return check;
    if (async)
        return QueueOperation(OSTREL_CHANGE_CONTACT_ADDRESS, callback, userData, [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["new_contact_address"] = newContactAddress;
            request.params["new_contact_address_type"] = newContactAddressType;
        });
    return SendCredentialChange(accountType, "", newContactAddress, newContactAddressType);
}

int Orrel::ResetPassword(const std::string& username, int credentialType, bool async, RequestCallback callback,
                         void* userData)
{
    if (!IsAccountType(credentialType))
        return kBadArgument;
    if (!s_IsInitialized)
        return kNotInitialized;
    if (async)
        return QueueOperation(OSTREL_RESET_PASSWORD, callback, userData, [&](AsyncRequest& request) {
            request.params["accountType"] = credentialType;
            request.params["username"] = username;
        });
    int result = 0;
    Ostrel* ostrel = StartedOstrel(result);
    return ostrel ? ostrel->ResetPassword(username, credentialType) : result;
}

int Orrel::AddCredential(const std::string& username, const std::string& password, int credentialType,
                         int accountToLinkTo, bool async, RequestCallback callback, void* userData)
{
    const int check = IsAccountType(credentialType) ? CheckNamedAccount(accountToLinkTo) : kBadArgument;
    if (check != 0)
        return check;
    if (async)
        return QueueOperation(OSTREL_ADD_CREDENTIAL, callback, userData, [&](AsyncRequest& request) {
            request.params["credential_type"] = credentialType;
            request.params["username"] = username;
            request.params["password"] = password;
            request.params["credentialsToLinkTo"] = accountToLinkTo;
        });
    return SendWithToken(accountToLinkTo, "auth", [&](Ostrel& ostrel, const std::string& token) {
        return ostrel.AddCredential(username, password, credentialType, token);
    });
}

int Orrel::GrantPermissions(const std::string& username, int accountType, int accountToLinkTo,
                            const std::string& scopes, bool async, RequestCallback callback, void* userData)
{
    const int check = IsAccountType(accountToLinkTo) ? CheckNamedAccount(accountType) : kBadArgument;
    if (check != 0)
        return check;
    if (async)
        return QueueOperation(OSTREL_GRANT_PERMISSIONS, callback, userData, [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["username"] = username;
            request.params["credentialsToLinkTo"] = accountToLinkTo;
            request.params["scopes"] = scopes;
        });
    return SendWithToken(accountToLinkTo, "auth", [&](Ostrel& ostrel, const std::string& token) {
        return ostrel.GrantPermissions(username, accountType, token, scopes);
    });
}

int Orrel::EncryptToken(const std::string& token, const std::string& nonce, void*& buffer, int& size, bool async,
                        RequestCallback callback, void* userData)
{
    if (!s_IsInitialized)
        return kNotInitialized;
    if (async)
        return QueueOperation(OSTREL_ENCRYPT_TOKEN, callback, userData, [&](AsyncRequest& request) {
            request.params["token"] = token;
            request.params["nonce"] = nonce;
            request.buffer = &buffer;
            request.outSize = &size;
        });
    int result = 0;
    Ostrel* ostrel = StartedOstrel(result);
    return ostrel ? ostrel->EncryptToken(token, nonce, &buffer, &size) : result;
}

int Orrel::VerifyToken(std::vector<BaseJSONServiceResponse>& list, const std::string& token, const std::string& nonce,
                       bool async, RequestCallback callback, void* userData)
{
    if (!s_IsInitialized)
        return kNotInitialized;
    if (async)
        return QueueOperation(OSTREL_VERIFY_TOKEN, callback, userData, [&](AsyncRequest& request) {
            request.params["token"] = token;
            request.params["nonce"] = nonce;
            request.output = &list;
        });
    int result = 0;
    Ostrel* ostrel = StartedOstrel(result);
    if (!ostrel)
        return result;
    void* data = nullptr;
    int size = 0;
    result = ostrel->VerifyToken(token, nonce, &data, &size);
    // An answer that is not JSON adds nothing; the result stays the request's.
    if (result == 0 && data)
        BaseServiceManager::ParseJsonResponse(static_cast<const char*>(data), static_cast<std::size_t>(size), list,
                                              kVerifyKind);
    std::free(data);
    return result;
}

int Orrel::RefreshToken(std::string& answer, const std::string& grantType, const std::string& refreshToken,
                        const std::string& scope, bool async, RequestCallback callback, void* userData)
{
    if (!s_IsInitialized)
        return kNotInitialized;
    if (async)
        return QueueOperation(OSTREL_REFRESH_TOKEN, callback, userData, [&](AsyncRequest& request) {
            request.params["grant_type"] = grantType;
            request.params["refresh_token"] = refreshToken;
            request.params["scope"] = scope;
            request.buffer = &answer;
        });
    int result = 0;
    Ostrel* ostrel = StartedOstrel(result);
    // The service refreshes only this grant type, whatever the caller named.
    return ostrel ? ostrel->RefreshToken(answer, "refresh_token", refreshToken, scope) : result;
}

int Orrel::PerformAccountAction(AsyncRequest& request)
{
    const Json::Value& params = request.params;
    auto* list = static_cast<std::vector<BaseJSONServiceResponse>*>(request.output);
    const std::string username = StringParam(params, "username");
    int result = kBadArgument;
    switch (request.opCode) {
    case OSTREL_GET_CREDENTIALS:
        if (list)
            result = GetCredentials(*list, false, nullptr, nullptr);
        break;
    case OSTREL_GET_USERS:
        if (list)
            result = GetUsers(IntParam(params, "accountType"), *list, false, nullptr, nullptr);
        break;
    case OSTREL_CHECK_USERNAME:
        result = CheckUsername(username, IntParam(params, "accountType"), false, nullptr, nullptr);
        break;
    case OSTREL_CREATE_ACCOUNT: {
        std::string password = StringParam(params, "password");
        result = CreateAccount(username, IntParam(params, "credentialType"), password,
                               StringParam(params, "contact_address"), StringParam(params, "language"), false,
                               nullptr, nullptr);
        WipeText(password);
        break;
    }
    case OSTREL_CHANGE_PASSWORD: {
        std::string password = StringParam(params, "new_password");
        result = ChangePassword(IntParam(params, "accountType"), password, false, nullptr, nullptr);
        WipeText(password);
        break;
    }
    case OSTREL_CHANGE_CONTACT_ADDRESS:
        result = ChangeContactAddress(IntParam(params, "accountType"), StringParam(params, "new_contact_address"),
                                      StringParam(params, "new_contact_address_type"), false, nullptr, nullptr);
        break;
    case OSTREL_RESET_PASSWORD:
        result = ResetPassword(username, IntParam(params, "accountType"), false, nullptr, nullptr);
        break;
    case OSTREL_ADD_CREDENTIAL: {
        std::string password = StringParam(params, "password");
        result = AddCredential(username, password, IntParam(params, "credential_type"),
                               IntParam(params, "credentialsToLinkTo"), false, nullptr, nullptr);
        WipeText(password);
        break;
    }
    case OSTREL_GRANT_PERMISSIONS:
        result = GrantPermissions(username, IntParam(params, "accountType"), IntParam(params, "credentialsToLinkTo"),
                                  StringParam(params, "scopes"), false, nullptr, nullptr);
        break;
    case OSTREL_ENCRYPT_TOKEN: {
        auto* buffer = static_cast<void**>(request.buffer);
        int* size = request.outSize;
        std::string token = StringParam(params, "token");
        if (buffer && size)
            result = EncryptToken(token, StringParam(params, "nonce"), *buffer, *size, false, nullptr, nullptr);
        WipeText(token);
        break;
    }
    case OSTREL_VERIFY_TOKEN: {
        std::string token = StringParam(params, "token");
        if (list)
            result = VerifyToken(*list, token, StringParam(params, "nonce"), false, nullptr, nullptr);
        WipeText(token);
        break;
    }
    case OSTREL_REFRESH_TOKEN: {
        auto* answer = static_cast<std::string*>(request.buffer);
        std::string refreshToken = StringParam(params, "refresh_token");
        if (answer)
            result = RefreshToken(*answer, StringParam(params, "grant_type"), refreshToken,
                                  StringParam(params, "scope"), false, nullptr, nullptr);
        WipeText(refreshToken);
        break;
    }
    default:
        break;
    }
    return result;
}

} // namespace orrel
