#include "orrel/Orrel_Tallis.h"

#include <cstdlib>
#include <sstream>

#include "orrel/Orrel.h"
#include "orrel/Tallis.h"
#include "orrel/ThreadManager.h"
#include "SecretText.h"

namespace orrel {

namespace {

const char* const kScope = "storage";
const char* const kAdminScope = "storage_admin";
constexpr int kProfileKind = 19;
constexpr int kVisibilityKind = 20;
// The thread manager's group of the storage operations.
constexpr int kStorageGroup = 1000;

BaseServiceManager* MakeTallis(const std::string& url, const std::string& clientId)
{
    return new Tallis(url, clientId);
}

// A queued record's member, or null, by reference: only the values taken out
// are copies (the reader of a token wipes its copy).
const Json::Value& Member(const AsyncRequest& request, const char* key)
{
    static const Json::Value kAbsent;
    if (!request.params.isObject() || !request.params.isMember(key))
        return kAbsent;
    return request.params[key];
}
int IntOf(const Json::Value& value)
{
    return value.isInt() ? value.asInt() : 0;
}
std::uint32_t UintOf(const Json::Value& value)
{
    return value.isUInt() ? value.asUInt() : 0;
}
std::string TextOf(const Json::Value& value)
{
    return value.isString() ? value.asString() : std::string();
}

// The JSON library's stream form: styled, one tab per level.
std::string StyledText(const Json::Value& value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

bool IsBadBytes(const void* data, int length)
{
    return length <= 0 || !data;
}

// An answer the manager handed back, released however the reading ends.
struct Answer
{
    Answer() = default;
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    ~Answer() { std::free(data); }
    void* data = nullptr;
    int size = 0;
};

// Exactly `length` bytes, zero bytes included.
std::string BytesText(const void* data, int length)
{
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(length));
}

} // namespace

template <typename Call>
int Orrel_Tallis::Run(int accountType, const char* scope, Call call)
{
    std::string token;
    int result = 0;
    Tallis* tallis = Prepare(accountType, scope, token, result);
    if (tallis)
        result = call(*tallis, token);
    WipeText(token);
    return result;
}

template <typename Fill, typename Call>
int Orrel_Tallis::Dispatch(OpCodes code, int accountType, const char* scope, bool async, RequestCallback callback,
                           void* userData, Fill fill, Call call)
{
    if (const int check = CheckAccount(accountType))
        return check;
    if (async) {
        auto* request = new AsyncRequest(code, callback, userData);
        fill(*request);
        return Queue(request);
    }
    return Run(accountType, scope, call);
}

int Orrel_Tallis::StartTallis()
{
    return m_facade.StartManager(Orrel::kStorage, "[ORREL]:: Tallis could not be Initialized", &MakeTallis);
}

Tallis* Orrel_Tallis::Manager()
{
    return static_cast<Tallis*>(m_facade.GetManager(Orrel::kStorage));
}

int Orrel_Tallis::Authorize(int accountType, const std::string& scope)
{
    const int started = StartTallis();
    if (started != 0)
        return started;
    return m_facade.Authorize(scope, accountType, false, nullptr, nullptr);
}

int Orrel_Tallis::CancelRequests(int mode)
{
    if (!Orrel::IsInitialized())
        return Orrel::kNotInitialized;
    const int started = StartTallis();
    if (started != 0)
        return started;
    if (mode == 1)
        ThreadManager::GetInstance()->CancelGroup(kStorageGroup);
    Tallis* tallis = Manager();
    return tallis ? tallis->CancelRequests(mode) : Orrel::kManagerNotStarted;
}

int Orrel_Tallis::CheckAccount(int accountType)
{
    return m_facade.CheckAccountLoggedIn(accountType);
}

Tallis* Orrel_Tallis::Prepare(int accountType, const char* scope, std::string& token, int& result)
{
    result = Authorize(accountType, scope);
    if (result != 0)
        return nullptr;
    Tallis* tallis = Manager();
    // A shutdown on another thread may have emptied the slot meanwhile.
    if (!tallis) {
        result = Orrel::kManagerNotStarted;
        return nullptr;
    }
    token = m_facade.GetAccessToken(accountType);
    return tallis;
}

int Orrel_Tallis::Queue(AsyncRequest* request)
{
    m_facade.QueueAsync(request);
    return 0;
}

std::string Orrel_Tallis::Owner(int forCredentials, const std::string& forUsername)
{
    if (forUsername.empty() || forUsername == "me")
        return "me";
    const std::string kind = BaseServiceManager::GetCredentialTypeName(&forCredentials);
    return kind.empty() ? std::string() : kind + ":" + forUsername;
}

int Orrel_Tallis::ReadWholeAnswer(const void* data, int size, ResultList& output, int kind)
{
    Json::Value root;
    if (!data || size <= 0 ||
        webmoor::ParseJson(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)), root) !=
            webmoor::kSuccess)
        return kNotJson;
    output.emplace_back(root, kind);
    return 0;
}

void Orrel_Tallis::ReadListAnswer(const void* data, int size, ResultList& output, int kind)
{
    if (!data || size <= 0)
        return;
    BaseServiceManager::ParseJsonResponse(static_cast<const char*>(data), static_cast<std::size_t>(size), output,
                                          kind);
}

int Orrel_Tallis::WriteData(OpCodes code, const std::string& key, const std::string* etag, const std::string& data,
                            int accountType, int forCredentials, const std::string& forUsername, int visibility,
                            bool async, RequestCallback callback, void* userData)
{
    const std::string owner = Owner(forCredentials, forUsername);
    if (key.empty() || data.empty() || owner.empty() || !Tallis::VisibilityName(visibility))
        return Orrel::kBadArgument;
    return Dispatch(
        code, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["key"] = key;
            request.params["data"] = data;
            request.params["accountType"] = accountType;
            request.params["forCredentials"] = forCredentials;
            request.params["forUsername"] = forUsername;
            request.params["visibility"] = visibility;
            if (etag)
                request.params["Etag"] = *etag;
        },
        [&](Tallis& tallis, const std::string& token) {
            return etag ? tallis.SetDataWithEtag(token, key, *etag, data, owner, visibility)
                        : tallis.SetData(token, key, data, owner, visibility);
        });
}

int Orrel_Tallis::ReadData(OpCodes code, const std::string& key, const std::string* etag, void*& buffer, int& size,
                           int accountType, int forCredentials, const std::string& forUsername, bool async,
                           RequestCallback callback, void* userData)
{
    // The conditional read sends an empty key too: the service answers for it.
    const std::string owner = Owner(forCredentials, forUsername);
    if ((key.empty() && !etag) || owner.empty())
        return Orrel::kBadArgument;
    return Dispatch(
        code, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["key"] = key;
            request.params["accountType"] = accountType;
            request.params["forUsername"] = forUsername;
            request.params["forCredentials"] = forCredentials;
            if (etag)
                request.params["Etag"] = *etag;
            request.buffer = &buffer;
            request.outSize = &size;
        },
        [&](Tallis& tallis, const std::string& token) {
            return etag ? tallis.GetDataWithEtag(token, key, *etag, &buffer, &size, owner)
                        : tallis.GetData(token, key, &buffer, &size, owner);
        });
}

int Orrel_Tallis::SetData(const std::string& key, const std::string& data, int accountType, int forCredentials,
                          const std::string& forUsername, int visibility, bool async, RequestCallback callback,
                          void* userData)
{
    return WriteData(TALLIS_SET_DATA, key, nullptr, data, accountType, forCredentials, forUsername, visibility, async,
                     callback, userData);
}

int Orrel_Tallis::SetData(const std::string& key, const void* data, int length, int accountType, int forCredentials,
                          const std::string& forUsername, int visibility, bool async, RequestCallback callback,
                          void* userData)
{
    if (IsBadBytes(data, length))
        return Orrel::kBadArgument;
    return SetData(key, BytesText(data, length), accountType, forCredentials, forUsername, visibility, async,
                   callback, userData);
}

int Orrel_Tallis::SetDataWithEtag(const std::string& key, const std::string& etag, const std::string& data,
                                  int accountType, int forCredentials, const std::string& forUsername, int visibility,
                                  bool async, RequestCallback callback, void* userData)
{
    return WriteData(TALLIS_SET_DATA_WITH_ETAG, key, &etag, data, accountType, forCredentials, forUsername,
                     visibility, async, callback, userData);
}

int Orrel_Tallis::SetDataWithEtag(const std::string& key, const std::string& etag, const void* data, int length,
                                  int accountType, int forCredentials, const std::string& forUsername, int visibility,
                                  bool async, RequestCallback callback, void* userData)
{
    if (IsBadBytes(data, length))
        return Orrel::kBadArgument;
    return SetDataWithEtag(key, etag, BytesText(data, length), accountType, forCredentials, forUsername, visibility,
                           async, callback, userData);
}

int Orrel_Tallis::GetData(const std::string& key, void*& buffer, int& size, int accountType, int forCredentials,
                          const std::string& forUsername, bool async, RequestCallback callback, void* userData)
{
    return ReadData(TALLIS_GET_DATA, key, nullptr, buffer, size, accountType, forCredentials, forUsername, async,
                    callback, userData);
}

int Orrel_Tallis::GetDataWithEtag(const std::string& key, const std::string& etag, void*& buffer, int& size,
                                  int accountType, int forCredentials, const std::string& forUsername, bool async,
                                  RequestCallback callback, void* userData)
{
    return ReadData(TALLIS_GET_DATA_WITH_ETAG, key, &etag, buffer, size, accountType, forCredentials, forUsername,
                    async, callback, userData);
}

int Orrel_Tallis::DeleteData(const std::string& key, int accountType, bool async, RequestCallback callback,
                             void* userData)
{
    if (key.empty())
        return Orrel::kBadArgument;
    return Dispatch(
        TALLIS_DELETE_DATA, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["key"] = key;
        },
        [&](Tallis& tallis, const std::string& token) { return tallis.DeleteData(token, key); });
}

int Orrel_Tallis::SetProfile(int accountType, const Json::Value& profile, const std::string& forCredential,
                             const std::string& selector, const std::string& operation, bool async,
                             RequestCallback callback, void* userData)
{
    return Dispatch(
        TALLIS_SET_PROFILE, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["profile"] = profile;
            request.params["accountType"] = accountType;
            request.params["forCredential"] = forCredential;
            request.params["selector"] = selector;
            request.params["operation"] = operation;
        },
        [&](Tallis& tallis, const std::string& token) {
            return tallis.SetProfile(token, StyledText(profile), forCredential, selector, operation);
        });
}

int Orrel_Tallis::GetProfile(int accountType, ResultList& output, const std::string& forCredential,
                             const std::string& includeFields, const std::string& selector, bool async,
                             RequestCallback callback, void* userData)
{
    return Dispatch(
        TALLIS_GET_PROFILE, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["selector"] = selector;
            request.params["include_fields"] = includeFields;
            request.params["forCredential"] = forCredential;
            request.output = &output;
        },
        [&](Tallis& tallis, const std::string& token) {
            Answer answer;
            const int result = tallis.GetProfile(token, forCredential, &answer.data, &answer.size, selector,
                                                 includeFields);
            return result == 0 ? ReadWholeAnswer(answer.data, answer.size, output, kProfileKind) : result;
        });
}

int Orrel_Tallis::DeleteProfile(int accountType, bool async, RequestCallback callback, void* userData)
{
    return Dispatch(
        TALLIS_DELETE_PROFILE, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) { request.params["accountType"] = accountType; },
        [&](Tallis& tallis, const std::string& token) { return tallis.DeleteProfile(token); });
}

int Orrel_Tallis::CreateMatcher(int accountType, const std::string& matcherName, const std::string& condition,
                                bool async, RequestCallback callback, void* userData)
{
    if (matcherName.empty())
        return Orrel::kBadArgument;
    return Dispatch(
        TALLIS_CREATE_MATCHER, accountType, kAdminScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["matcherName"] = matcherName;
            request.params["condition"] = condition;
        },
        [&](Tallis& tallis, const std::string& token) { return tallis.CreateMatcher(token, matcherName, condition); });
}

int Orrel_Tallis::GetMatches(int accountType, ResultList& output, const std::string& matcherName,
                             const std::string& includeFields, std::uint32_t limit, const Parameters* extraParameters,
                             bool async, RequestCallback callback, void* userData)
{
    return Dispatch(
        TALLIS_GET_MATCHES, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["matcherName"] = matcherName;
            request.params["include_fields"] = includeFields;
            request.params["limit"] = Json::UInt(limit);
            request.output = &output;
            request.queryParams = const_cast<Parameters*>(extraParameters);
        },
        [&](Tallis& tallis, const std::string& token) {
            Answer answer;
            const int result = tallis.GetMatches(token, matcherName, &answer.data, &answer.size, limit,
                                                 includeFields, extraParameters);
            if (result == 0)
                ReadListAnswer(answer.data, answer.size, output, kProfileKind);
            return result;
        });
}

int Orrel_Tallis::DeleteMatcher(int accountType, const std::string& matcherName, bool async, RequestCallback callback,
                                void* userData)
{
    if (matcherName.empty())
        return Orrel::kBadArgument;
    return Dispatch(
        TALLIS_DELETE_MATCHER, accountType, kAdminScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["matcherName"] = matcherName;
        },
        [&](Tallis& tallis, const std::string& token) { return tallis.DeleteMatcher(token, matcherName); });
}

int Orrel_Tallis::SetProfileVisibility(int accountType, const Json::Value& visibility, bool async,
                                       RequestCallback callback, void* userData)
{
    return Dispatch(
        TALLIS_SET_PROFILE_VISIBILITY, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["visibility"] = visibility;
        },
        [&](Tallis& tallis, const std::string& token) {
            return tallis.SetProfileVisibility(token, StyledText(visibility));
        });
}

int Orrel_Tallis::GetProfileVisibility(int accountType, ResultList& output, bool async, RequestCallback callback,
                                       void* userData)
{
    return Dispatch(
        TALLIS_GET_PROFILE_VISIBILITY, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.output = &output;
        },
        [&](Tallis& tallis, const std::string& token) {
            Answer answer;
            const int result = tallis.GetProfileVisibility(token, &answer.data, &answer.size);
            return result == 0 ? ReadWholeAnswer(answer.data, answer.size, output, kVisibilityKind) : result;
        });
}

int Orrel_Tallis::GetProfiles(int accountType, ResultList& output, const std::string& credentials,
                              const std::string& includeFields, bool async, RequestCallback callback, void* userData)
{
    return Dispatch(
        TALLIS_GET_PROFILES, accountType, kScope, async, callback, userData,
        [&](AsyncRequest& request) {
            request.params["accountType"] = accountType;
            request.params["credentials"] = credentials;
            request.params["include_fields"] = includeFields;
            request.output = &output;
        },
        [&](Tallis& tallis, const std::string& token) {
            Answer answer;
            const int result = tallis.GetProfiles(token, &answer.data, &answer.size, credentials, includeFields);
            if (result == 0)
                ReadListAnswer(answer.data, answer.size, output, kProfileKind);
            return result;
        });
}

int Orrel_Tallis::GetDataWithToken(const std::string& key, const std::string& token, void*& buffer, int& size,
                                   bool async, RequestCallback callback, void* userData)
{
    if (key.empty())
        return Orrel::kBadArgument;
    if (!Orrel::IsInitialized())
        return Orrel::kNotInitialized;
    if (async) {
        auto* request = new AsyncRequest(TALLIS_GET_DATA, callback, userData);
        request->params["key"] = key;
        request->params["ostrelToken"] = token;
        request->buffer = &buffer;
        request->outSize = &size;
        return Queue(request);
    }
    const int started = StartTallis();
    if (started != 0)
        return started;
    Tallis* tallis = Manager();
    return tallis ? tallis->GetData(token, key, &buffer, &size, "me") : Orrel::kManagerNotStarted;
}

int Orrel_Tallis::GetEtag(const std::string& key, std::string& etag)
{
    const int started = StartTallis();
    if (started != 0)
        return started;
    Tallis* tallis = Manager();
    return tallis ? tallis->GetEtag(key, etag) : Orrel::kManagerNotStarted;
}

int Orrel_Tallis::Perform(AsyncRequest& request)
{
    const int accountType = IntOf(Member(request, "accountType"));
    const std::string key = TextOf(Member(request, "key"));
    const int forCredentials = IntOf(Member(request, "forCredentials"));
    const std::string forUsername = TextOf(Member(request, "forUsername"));
    auto* list = static_cast<ResultList*>(request.output);
    auto* buffer = static_cast<void**>(request.buffer);
    int* size = request.outSize;
    const bool needsList = request.opCode == TALLIS_GET_PROFILE || request.opCode == TALLIS_GET_MATCHES ||
                           request.opCode == TALLIS_GET_PROFILE_VISIBILITY || request.opCode == TALLIS_GET_PROFILES;
    const bool needsBuffer = request.opCode == TALLIS_GET_DATA || request.opCode == TALLIS_GET_DATA_WITH_ETAG;
    if ((needsList && !list) || (needsBuffer && (!buffer || !size)))
        return -1;
    switch (request.opCode) {
    case TALLIS_SET_DATA:
        return SetData(key, TextOf(Member(request, "data")), accountType, forCredentials, forUsername,
                       IntOf(Member(request, "visibility")), false, nullptr, nullptr);
    case TALLIS_GET_DATA: {
        // A read with the caller's own token was queued with it.
        std::string token = TextOf(Member(request, "ostrelToken"));
        if (token.empty())
            return GetData(key, *buffer, *size, accountType, forCredentials, forUsername, false, nullptr, nullptr);
        const int result = GetDataWithToken(key, token, *buffer, *size, false, nullptr, nullptr);
        WipeText(token);
        return result;
    }
    case TALLIS_DELETE_DATA:
        return DeleteData(key, accountType, false, nullptr, nullptr);
    case TALLIS_SET_DATA_WITH_ETAG:
        return SetDataWithEtag(key, TextOf(Member(request, "Etag")), TextOf(Member(request, "data")), accountType,
                               forCredentials, forUsername, IntOf(Member(request, "visibility")), false, nullptr,
                               nullptr);
    case TALLIS_GET_DATA_WITH_ETAG:
        return GetDataWithEtag(key, TextOf(Member(request, "Etag")), *buffer, *size, accountType, forCredentials,
                               forUsername, false, nullptr, nullptr);
    case TALLIS_SET_PROFILE:
        return SetProfile(accountType, Member(request, "profile"), TextOf(Member(request, "forCredential")),
                          TextOf(Member(request, "selector")), TextOf(Member(request, "operation")), false, nullptr,
                          nullptr);
    case TALLIS_GET_PROFILE:
        return GetProfile(accountType, *list, TextOf(Member(request, "forCredential")),
                          TextOf(Member(request, "include_fields")), TextOf(Member(request, "selector")), false,
                          nullptr, nullptr);
    case TALLIS_DELETE_PROFILE:
        return DeleteProfile(accountType, false, nullptr, nullptr);
    case TALLIS_CREATE_MATCHER:
        return CreateMatcher(accountType, TextOf(Member(request, "matcherName")),
                             TextOf(Member(request, "condition")), false, nullptr, nullptr);
    case TALLIS_GET_MATCHES:
        return GetMatches(accountType, *list, TextOf(Member(request, "matcherName")),
                          TextOf(Member(request, "include_fields")), UintOf(Member(request, "limit")),
                          static_cast<const Parameters*>(request.queryParams), false, nullptr, nullptr);
    case TALLIS_DELETE_MATCHER:
        return DeleteMatcher(accountType, TextOf(Member(request, "matcherName")), false, nullptr, nullptr);
    case TALLIS_SET_PROFILE_VISIBILITY:
        return SetProfileVisibility(accountType, Member(request, "visibility"), false, nullptr, nullptr);
    case TALLIS_GET_PROFILE_VISIBILITY:
        return GetProfileVisibility(accountType, *list, false, nullptr, nullptr);
    case TALLIS_GET_PROFILES:
        return GetProfiles(accountType, *list, TextOf(Member(request, "credentials")),
                           TextOf(Member(request, "include_fields")), false, nullptr, nullptr);
    default:
        return -1;
    }
}

} // namespace orrel
