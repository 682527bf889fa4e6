#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Optional.h"
#include "kolvane/StorageRecords.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The storage service: an account's profiles (read whole or by a selector,
// written, deleted, their visibility), matchers of profiles, and data items.
// Every builder takes the located host[:port] and the percent-encoded access
// token first and answers 0x80000003 unless the connection is valid and idle,
// 0x80004002 when no request can be made, 0x80000002 for a refused value (a
// path part that is empty, "." or "..", a set option that is empty; nothing
// is sent), else the first failing step's code. Every caller value in a path
// is one encoded segment; parameters are form-encoded. The answers are the
// service's own and are read by the caller.
class Storage : public Service
{
public:
    // A GET of "profiles/me/myprofile".
    Result GetProfile(const std::string& address, const std::string& accessToken);
    // A GET of profiles/{credential or "me"}/{profile or "myprofile"}[/{selector}]
    // with "access_token", the "If-Match" header and "include_fields" when set.
    Result GetProfile(const std::string& address, const std::string& accessToken,
                      const storage::GetProfileOptions& options);
    // A POST of "profiles/me/myprofile" with "access_token", "object".
    Result SetProfile(const std::string& address, const std::string& accessToken, const std::string& object);
    // A POST of the profile path as GetProfile with "access_token", "object"
    // (even when empty), the "If-Match" header and "operation" when set.
    Result SetProfile(const std::string& address, const std::string& accessToken, const std::string& object,
                      const storage::SetProfileOptions& options);
    // A POST of profiles/me/{profile or "myprofile"}/delete.
    Result DeleteProfile(const std::string& address, const std::string& accessToken);
    Result DeleteProfile(const std::string& address, const std::string& accessToken,
                         const Optional<std::string>& profile);
    // A GET of profiles/me/{profile or "myprofile"}/visibility.
    Result GetVisibility(const std::string& address, const std::string& accessToken);
    Result GetVisibility(const std::string& address, const std::string& accessToken,
                         const Optional<std::string>& profile);
    // A POST of profiles/me/{profile or "myprofile"}/visibility with
    // "access_token", "visibility".
    Result SetVisibility(const std::string& address, const std::string& accessToken, const std::string& visibility);
    Result SetVisibility(const std::string& address, const std::string& accessToken, const std::string& visibility,
                         const Optional<std::string>& profile);
    // A GET of "profiles" with "access_token", "credentials" and
    // "include_fields" when set.
    Result GetBatchProfiles(const std::string& address, const std::string& accessToken,
                            const std::string& credentials);
    Result GetBatchProfiles(const std::string& address, const std::string& accessToken,
                            const std::string& credentials, const Optional<std::string>& includeFields);
    // A GET of profiles/matchers/{matcher}/matches with "access_token", then
    // "limit" and "include_fields" when set.
    Result GetMatches(const std::string& address, const std::string& accessToken, const std::string& matcher);
    Result GetMatches(const std::string& address, const std::string& accessToken, const std::string& matcher,
                      const storage::GetMatchesOptions& options);
    // A POST of profiles/matchers/{matcher} with "access_token", "condition".
    Result SetMatcher(const std::string& address, const std::string& accessToken, const std::string& matcher,
                      const std::string& condition);
    // A POST of profiles/matchers/{matcher}/delete.
    Result DeleteMatcher(const std::string& address, const std::string& accessToken, const std::string& matcher);

    // A POST of data/me/{key} with "access_token", "data".
    Result PutData(const std::string& address, const std::string& accessToken, const std::string& key,
                   const std::string& data);
    // A POST of data/{credential or "me"}/{key} with the "If-Match" header when
    // set, "access_token", "data" and "visibility" when set.
    Result PutData(const std::string& address, const std::string& accessToken, const std::string& key,
                   const std::string& data, const storage::PutDataOptions& options);
    // A GET of data/me/{key}.
    Result GetData(const std::string& address, const std::string& accessToken, const std::string& key);
    // A GET of data/{credential or "me"}/{key} with the "If-Match" header when
    // set and "access_token".
    Result GetData(const std::string& address, const std::string& accessToken, const std::string& key,
                   const storage::GetDataOptions& options);
    // A POST of data/me/{key}/delete: only the signed-in account's items are
    // deleted.
    Result DeleteData(const std::string& address, const std::string& accessToken, const std::string& key);
    Result DeleteData(const std::string& address, const std::string& accessToken, const std::string& key,
                      const Optional<std::string>& ifMatch);

private:
    // A GET or POST request to the path, its variable parts already encoded.
    Result Open(webmoor::UrlRequest& request, const std::string& address, const std::string& path, bool post);
    // made (the path's own check) when it failed, else the request to the
    // path with "access_token".
    Result Begin(webmoor::UrlRequest& request, const std::string& address, Result made, const std::string& path,
                 bool post, const std::string& accessToken);
    // The profile-wide calls of the signed-in account: profiles/me/{profile or
    // "myprofile"}{suffix} with the token and, when not null, "visibility".
    Result OwnProfileCall(const std::string& address, const std::string& accessToken,
                          const Optional<std::string>& profile, const char* suffix, bool post,
                          const std::string* visibility);
};

} // namespace api
} // namespace kolvane
