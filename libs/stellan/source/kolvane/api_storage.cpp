// The storage service's builders: profiles, matchers and data items.
#include "kolvane/api/Storage.h"

namespace kolvane {
namespace api {
namespace {

// profiles/{credential or "me"}/{profile or "myprofile"}[/{selector}][suffix]
Result ProfilePath(const Optional<std::string>& credential, const Optional<std::string>& profile,
                   const Optional<std::string>& selector, const char* suffix, std::string& path)
{
    path = "profiles/";
    Result result = credential.isSet ? Service::AddPathSegment(path, "credential", credential.value) : kSuccess;
    path += credential.isSet ? "/" : "me/";
    if (result == kSuccess && profile.isSet)
        result = Service::AddPathSegment(path, "profile", profile.value);
    else
        path += "myprofile";
    if (result == kSuccess && selector.isSet) {
        path += '/';
        result = Service::AddPathSegment(path, "selector", selector.value);
    }
    path += suffix;
    return result;
}

// profiles/matchers/{matcher}[suffix]
Result MatcherPath(const std::string& matcher, const char* suffix, std::string& path)
{
    path = "profiles/matchers/";
    const Result result = Service::AddPathSegment(path, "matcher", matcher);
    path += suffix;
    return result;
}

// data/{credential or "me"}/{key}[suffix]
Result DataPath(const Optional<std::string>& credential, const std::string& key, const char* suffix,
                std::string& path)
{
    path = "data/";
    Result result = credential.isSet ? Service::AddPathSegment(path, "credential", credential.value) : kSuccess;
    path += credential.isSet ? "/" : "me/";
    if (result == kSuccess)
        result = Service::AddPathSegment(path, "key", key);
    path += suffix;
    return result;
}

const char* OperationText(std::uint32_t operation)
{
    if (operation == 0)
        return "set";
    return operation <= 2 ? "add" : "append";
}

const char* VisibilityText(std::uint32_t visibility)
{
    if (visibility == 1)
        return "public";
    return visibility == 2 ? "public_write" : "private";
}

} // namespace

Result Storage::Open(webmoor::UrlRequest& request, const std::string& address, const std::string& path, bool post)
{
    const Result created = post ? CreatePostRequest(request) : CreateRequest(request);
    return created != kSuccess ? created : SetHttpsUrl(request, address, path, 0);
}

Result Storage::Begin(webmoor::UrlRequest& request, const std::string& address, Result made,
                      const std::string& path, bool post, const std::string& accessToken)
{
    Result result = made != kSuccess ? made : Open(request, address, path, post);
    return result != kSuccess ? result : AddData(request, "access_token", accessToken.c_str());
}

Result Storage::GetProfile(const std::string& address, const std::string& accessToken)
{
    return GetProfile(address, accessToken, storage::GetProfileOptions());
}

Result Storage::GetProfile(const std::string& address, const std::string& accessToken,
                           const storage::GetProfileOptions& options)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    const Result made = ProfilePath(options.credential, options.profile, options.selector, "", path);
    webmoor::UrlRequest request;
    Result result = Begin(request, address, made, path, false, accessToken);
    if (result == kSuccess)
        result = AddValidatedHeader(request, "If-Match", options.ifMatch);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "include_fields", options.includeFields);
    return result != kSuccess ? result : Send(request);
}

Result Storage::SetProfile(const std::string& address, const std::string& accessToken, const std::string& object)
{
    return SetProfile(address, accessToken, object, storage::SetProfileOptions());
}

Result Storage::SetProfile(const std::string& address, const std::string& accessToken, const std::string& object,
                           const storage::SetProfileOptions& options)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    const Result made = ProfilePath(options.credential, options.profile, options.selector, "", path);
    webmoor::UrlRequest request;
    Result result = Begin(request, address, made, path, true, accessToken);
    if (result == kSuccess)
        result = AddParameter(request, "object", object);
    if (result == kSuccess)
        result = AddValidatedHeader(request, "If-Match", options.ifMatch);
    if (result == kSuccess && options.operation.isSet)
        result = AddParameter(request, "operation", OperationText(options.operation.value));
    return result != kSuccess ? result : Send(request);
}

Result Storage::DeleteProfile(const std::string& address, const std::string& accessToken)
{
    return DeleteProfile(address, accessToken, Optional<std::string>());
}

Result Storage::DeleteProfile(const std::string& address, const std::string& accessToken,
                              const Optional<std::string>& profile)
{
    return OwnProfileCall(address, accessToken, profile, "/delete", true, nullptr);
}

Result Storage::GetVisibility(const std::string& address, const std::string& accessToken)
{
    return GetVisibility(address, accessToken, Optional<std::string>());
}

Result Storage::GetVisibility(const std::string& address, const std::string& accessToken,
                              const Optional<std::string>& profile)
{
    return OwnProfileCall(address, accessToken, profile, "/visibility", false, nullptr);
}

Result Storage::SetVisibility(const std::string& address, const std::string& accessToken,
                              const std::string& visibility)
{
    return SetVisibility(address, accessToken, visibility, Optional<std::string>());
}

Result Storage::SetVisibility(const std::string& address, const std::string& accessToken,
                              const std::string& visibility, const Optional<std::string>& profile)
{
    return OwnProfileCall(address, accessToken, profile, "/visibility", true, &visibility);
}

Result Storage::OwnProfileCall(const std::string& address, const std::string& accessToken,
                               const Optional<std::string>& profile, const char* suffix, bool post,
                               const std::string* visibility)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    const Result made = ProfilePath({}, profile, {}, suffix, path);
    webmoor::UrlRequest request;
    Result result = Begin(request, address, made, path, post, accessToken);
    if (result == kSuccess && visibility)
        result = AddParameter(request, "visibility", *visibility);
    return result != kSuccess ? result : Send(request);
}

Result Storage::GetBatchProfiles(const std::string& address, const std::string& accessToken,
                                 const std::string& credentials)
{
    return GetBatchProfiles(address, accessToken, credentials, Optional<std::string>());
}

Result Storage::GetBatchProfiles(const std::string& address, const std::string& accessToken,
                                 const std::string& credentials, const Optional<std::string>& includeFields)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    webmoor::UrlRequest request;
    Result result = Begin(request, address, kSuccess, "profiles", false, accessToken);
    if (result == kSuccess)
        result = AddParameter(request, "credentials", credentials);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "include_fields", includeFields);
    return result != kSuccess ? result : Send(request);
}

Result Storage::GetMatches(const std::string& address, const std::string& accessToken, const std::string& matcher)
{
    return GetMatches(address, accessToken, matcher, storage::GetMatchesOptions());
}

Result Storage::GetMatches(const std::string& address, const std::string& accessToken, const std::string& matcher,
                           const storage::GetMatchesOptions& options)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    const Result made = MatcherPath(matcher, "/matches", path);
    webmoor::UrlRequest request;
    Result result = Begin(request, address, made, path, false, accessToken);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", options.limit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "include_fields", options.includeFields);
    return result != kSuccess ? result : Send(request);
}

Result Storage::SetMatcher(const std::string& address, const std::string& accessToken, const std::string& matcher,
                           const std::string& condition)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    const Result made = MatcherPath(matcher, "", path);
    webmoor::UrlRequest request;
    Result result = Begin(request, address, made, path, true, accessToken);
    if (result == kSuccess)
        result = AddParameter(request, "condition", condition);
    return result != kSuccess ? result : Send(request);
}

Result Storage::DeleteMatcher(const std::string& address, const std::string& accessToken,
                              const std::string& matcher)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    const Result made = MatcherPath(matcher, "/delete", path);
    webmoor::UrlRequest request;
    Result result = Begin(request, address, made, path, true, accessToken);
    return result != kSuccess ? result : Send(request);
}

Result Storage::PutData(const std::string& address, const std::string& accessToken, const std::string& key,
                        const std::string& data)
{
    return PutData(address, accessToken, key, data, storage::PutDataOptions());
}

Result Storage::PutData(const std::string& address, const std::string& accessToken, const std::string& key,
                        const std::string& data, const storage::PutDataOptions& options)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    Result result = DataPath(options.credential, key, "", path);
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Open(request, address, path, true);
    if (result == kSuccess)
        result = AddValidatedHeader(request, "If-Match", options.ifMatch);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "data", data);
    if (result == kSuccess && options.visibility.isSet)
        result = AddParameter(request, "visibility", VisibilityText(options.visibility.value));
    return result != kSuccess ? result : Send(request);
}

Result Storage::GetData(const std::string& address, const std::string& accessToken, const std::string& key)
{
    return GetData(address, accessToken, key, storage::GetDataOptions());
}

Result Storage::GetData(const std::string& address, const std::string& accessToken, const std::string& key,
                        const storage::GetDataOptions& options)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    Result result = DataPath(options.credential, key, "", path);
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Open(request, address, path, false);
    if (result == kSuccess)
        result = AddValidatedHeader(request, "If-Match", options.ifMatch);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    return result != kSuccess ? result : Send(request);
}

Result Storage::DeleteData(const std::string& address, const std::string& accessToken, const std::string& key)
{
    return DeleteData(address, accessToken, key, Optional<std::string>());
}

Result Storage::DeleteData(const std::string& address, const std::string& accessToken, const std::string& key,
                           const Optional<std::string>& ifMatch)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string path;
    Result result = DataPath({}, key, "/delete", path);
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Open(request, address, path, true);
    if (result == kSuccess)
        result = AddValidatedHeader(request, "If-Match", ifMatch);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    return result != kSuccess ? result : Send(request);
}

} // namespace api
} // namespace kolvane
