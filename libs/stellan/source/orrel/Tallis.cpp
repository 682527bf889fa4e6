#include "orrel/Tallis.h"

#include "SecretText.h"
#include "webmoor/Mutex.h"

namespace orrel {

namespace {

const char* const kVisibilityNames[] = {
    Tallis::k_visibility_private,
    Tallis::k_visibility_public_read,
    Tallis::k_visibility_public_write,
};

const char* const kEtagHeader = "Etag";

// A header value may not hold line breaks or other control bytes: they would
// end the header line and start another one of the caller's making.
bool IsHeaderSafe(const std::string& value)
{
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// "access_token=" and the token: every request of the service begins so.
std::string TokenParameter(const std::string& accessToken)
{
    std::string parameters;
    BaseServiceManager::AppendEncodedParameter(parameters, "access_token=", accessToken);
    return parameters;
}

} // namespace

Tallis::Tallis(const std::string& serviceUrl, const std::string& clientId) : BaseServiceManager(clientId)
{
    SetServiceUrl(serviceUrl);
}

Tallis::~Tallis()
{
    // Senders still waiting wake with 606 before the tags go.
    CancelAll();
}

const char* Tallis::VisibilityName(int index)
{
    return index >= 0 && index < 3 ? kVisibilityNames[index] : nullptr;
}

std::string Tallis::DataPath(const std::string& owner, const std::string& key)
{
    std::string path;
    AppendEncodedParameter(path, "/data/", owner);
    AppendEncodedParameter(path, "/", key);
    return path;
}

std::string Tallis::ProfilePath(const std::string& credential, const std::string& selector)
{
    std::string path;
    AppendEncodedParameter(path, "/profiles/", credential);
    path += "/myprofile";
    AppendEncodedParameter(path, "/", selector);
    return path;
}

ServiceRequest* Tallis::NewWrite(const std::string& accessToken, const std::string& key, const std::string& data,
                                 const std::string& owner, const char* visibility)
{
    std::string parameters = TokenParameter(accessToken);
    AppendEncodedParameter(parameters, "&data=", data);
    AppendEncodedParameter(parameters, "&visibility=", visibility);
    ServiceRequest* request = NewRequest(TALLIS_SET_DATA, true, DataPath(owner, key), parameters);
    WipeText(parameters);
    return request;
}

int Tallis::SetData(const std::string& accessToken, const std::string& key, const std::string& data,
                    const std::string& owner, int visibility)
{
    const char* name = VisibilityName(visibility);
    if (!name)
        return kBadVisibility;
    return SendAndWait(NewWrite(accessToken, key, data, owner, name));
}

int Tallis::SendConditional(ServiceRequest* request, const char* condition, const std::string& etag, void** data,
                            int* size, std::string& answerTag)
{
    if (!IsHeaderSafe(etag)) {
        request->Release();
        return kBadEtag;
    }
    if (!etag.empty())
        request->requestHeaders[condition] = etag;
    request->responseHeaders[kEtagHeader] = std::string();
    // One reference more than the send takes: the captured header is read afterwards.
    request->AddRef();
    const int result = SendAndWaitForData(request, data, size);
    {
        webmoor::LockScope lock(QueueMutex());
        answerTag = request->responseHeaders[kEtagHeader];
    }
    request->Release();
    return result;
}

void Tallis::RememberEtag(const std::string& key, const std::string& etag)
{
    webmoor::LockScope lock(QueueMutex());
    m_etags[key] = etag;
}

int Tallis::SetDataWithEtag(const std::string& accessToken, const std::string& key, const std::string& etag,
                            const std::string& data, const std::string& owner, int visibility)
{
    const char* name = VisibilityName(visibility);
    if (!name)
        return kBadVisibility;
    std::string answerTag;
    const int result =
        SendConditional(NewWrite(accessToken, key, data, owner, name), "If-Match", etag, nullptr, nullptr, answerTag);
    // A refused write keeps the tag of the data the service still holds.
    if (result == 0)
        RememberEtag(key, answerTag);
    return result;
}

ServiceRequest* Tallis::NewRead(const std::string& accessToken, const std::string& key, const std::string& owner)
{
    std::string parameters = TokenParameter(accessToken);
    ServiceRequest* request = NewRequest(TALLIS_GET_DATA, false, DataPath(owner, key), parameters);
    WipeText(parameters);
    return request;
}

int Tallis::GetData(const std::string& accessToken, const std::string& key, void** data, int* size,
                    const std::string& owner)
{
    return SendAndWaitForData(NewRead(accessToken, key, owner), data, size);
}

int Tallis::GetDataWithEtag(const std::string& accessToken, const std::string& key, const std::string& etag,
                            void** data, int* size, const std::string& owner)
{
    std::string answerTag;
    const int result =
        SendConditional(NewRead(accessToken, key, owner), "If-None-Match", etag, data, size, answerTag);
    // 304: the entry is unchanged since that tag, which the answer repeats.
    if (result == 0 || result == 304)
        RememberEtag(key, answerTag);
    return result;
}

int Tallis::DeleteData(const std::string& accessToken, const std::string& key)
{
    std::string parameters = TokenParameter(accessToken);
    ServiceRequest* request = NewRequest(TALLIS_DELETE_DATA, true, DataPath("me", key) + "/delete", parameters);
    WipeText(parameters);
    return SendAndWait(request);
}

int Tallis::SetProfile(const std::string& accessToken, const std::string& object, const std::string& credential,
                       const std::string& selector, const std::string& operation)
{
    std::string parameters = TokenParameter(accessToken);
    AppendEncodedParameter(parameters, "&object=", object);
    AppendEncodedParameter(parameters, "&operation=", operation);
    ServiceRequest* request = NewRequest(TALLIS_SET_PROFILE, true, ProfilePath(credential, selector), parameters);
    WipeText(parameters);
    return SendAndWait(request);
}

int Tallis::GetProfile(const std::string& accessToken, const std::string& credential, void** data, int* size,
                       const std::string& selector, const std::string& includeFields)
{
    std::string parameters = TokenParameter(accessToken);
    AppendEncodedParameter(parameters, "&include_fields=", includeFields);
    ServiceRequest* request = NewRequest(TALLIS_GET_PROFILE, false, ProfilePath(credential, selector), parameters);
    WipeText(parameters);
    return SendAndWaitForData(request, data, size);
}

int Tallis::DeleteProfile(const std::string& accessToken)
{
    std::string parameters = TokenParameter(accessToken);
    ServiceRequest* request = NewRequest(TALLIS_DELETE_PROFILE, true, "/profiles/me/myprofile/delete", parameters);
    WipeText(parameters);
    return SendAndWait(request);
}

int Tallis::CreateMatcher(const std::string& accessToken, const std::string& matcherName,
                          const std::string& condition)
{
    std::string parameters = TokenParameter(accessToken);
    AppendEncodedParameter(parameters, "&condition=", condition);
    std::string path;
    AppendEncodedParameter(path, "/profiles/matchers/", matcherName);
    ServiceRequest* request = NewRequest(TALLIS_CREATE_MATCHER, true, path, parameters);
    WipeText(parameters);
    return SendAndWait(request);
}

int Tallis::GetMatches(const std::string& accessToken, const std::string& matcherName, void** data, int* size,
                       std::uint32_t limit, const std::string& includeFields,
                       const std::map<std::string, std::string>* extraParameters)
{
    std::string parameters = TokenParameter(accessToken);
    if (limit != 0)
        AppendEncodedParameter(parameters, "&limit=", std::to_string(limit));
    AppendEncodedParameter(parameters, "&include_fields=", includeFields);
    if (extraParameters) {
        for (const auto& extra : *extraParameters) {
            AppendEncodedParameter(parameters, "&", extra.first);
            AppendEncodedParameter(parameters, "=", extra.second);
        }
    }
    std::string path;
    AppendEncodedParameter(path, "/profiles/matchers/", matcherName);
    path += "/matches";
    ServiceRequest* request = NewRequest(TALLIS_GET_MATCHES, false, path, parameters);
    WipeText(parameters);
    return SendAndWaitForData(request, data, size);
}

int Tallis::DeleteMatcher(const std::string& accessToken, const std::string& matcherName)
{
    std::string parameters = TokenParameter(accessToken);
    // The service deletes under the singular "matcher".
    std::string path;
    AppendEncodedParameter(path, "/profiles/matcher/", matcherName);
    path += "/delete";
    ServiceRequest* request = NewRequest(TALLIS_DELETE_MATCHER, true, path, parameters);
    WipeText(parameters);
    return SendAndWait(request);
}

int Tallis::SetProfileVisibility(const std::string& accessToken, const std::string& visibility)
{
    std::string parameters = TokenParameter(accessToken);
    AppendEncodedParameter(parameters, "&visibility=", visibility);
    ServiceRequest* request =
        NewRequest(TALLIS_SET_PROFILE_VISIBILITY, true, "/profiles/me/myprofile/visibility", parameters);
    WipeText(parameters);
    return SendAndWait(request);
}

int Tallis::GetProfileVisibility(const std::string& accessToken, void** data, int* size)
{
    std::string parameters = TokenParameter(accessToken);
    ServiceRequest* request =
        NewRequest(TALLIS_GET_PROFILE_VISIBILITY, false, "/profiles/me/myprofile/visibility", parameters);
    WipeText(parameters);
    return SendAndWaitForData(request, data, size);
}

int Tallis::GetProfiles(const std::string& accessToken, void** data, int* size, const std::string& credentials,
                        const std::string& includeFields)
{
    std::string parameters = TokenParameter(accessToken);
    AppendEncodedParameter(parameters, "&credentials=", credentials);
    AppendEncodedParameter(parameters, "&include_fields=", includeFields);
    ServiceRequest* request = NewRequest(TALLIS_GET_PROFILES, false, "/profiles", parameters);
    WipeText(parameters);
    return SendAndWaitForData(request, data, size);
}

int Tallis::GetEtag(const std::string& key, std::string& etag)
{
    webmoor::LockScope lock(QueueMutex());
    auto found = m_etags.find(key);
    if (found == m_etags.end()) {
        etag.clear();
        return kNoEtag;
    }
    etag = found->second;
    return 0;
}

} // namespace orrel
