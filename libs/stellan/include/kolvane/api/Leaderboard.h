#pragma once

#include <cstdint>
#include <string>

#include "kolvane/LeaderboardRecords.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The leaderboard service. Every path begins "leaderboards/", then "asc" for
// sort order 0 and "desc" for every other, then the leaderboard name as one
// encoded segment. Every builder takes the host[:port], the name (and for
// Updating the account), the percent-encoded access token and the sort order
// first, and answers 0x80000003 unless the connection is valid and idle,
// 0x80004002 when no request can be made, 0x80000002 for a refused value (a
// name or account that is empty, "." or "..", a set option that is empty, an
// attribute that would shadow a parameter of the call; nothing is sent), else
// the first failing step's code. Lists send "limit" before "offset".
class Leaderboard : public Service
{
public:
    // A GET of the leaderboard.
    Result RetrieveTop(const std::string& address, const std::string& name, const std::string& accessToken,
                       std::uint32_t sortOrder, const leaderboard::RangeOptions& options);
    Result RetrieveTop(const std::string& address, const std::string& name, const std::string& accessToken,
                       std::uint32_t sortOrder);
    // A GET of the leaderboard's ".../me/friends".
    Result RetrieveFriends(const std::string& address, const std::string& name, const std::string& accessToken,
                           std::uint32_t sortOrder, const leaderboard::RangeOptions& options);
    Result RetrieveFriends(const std::string& address, const std::string& name, const std::string& accessToken,
                           std::uint32_t sortOrder);
    // A GET of the leaderboard, followed by the account when it is set.
    Result Retrieval(const std::string& address, const std::string& name, const std::string& accessToken,
                     std::uint32_t sortOrder, const leaderboard::RetrievalOptions& options);
    Result Retrieval(const std::string& address, const std::string& name, const std::string& accessToken,
                     std::uint32_t sortOrder);
    // A GET of the leaderboard followed by the account, "me" when unset.
    Result RetrieveAround(const std::string& address, const std::string& name, const std::string& accessToken,
                          std::uint32_t sortOrder, const leaderboard::RetrievalOptions& options);
    // The short form asks for the leaderboard itself, without an account; an
    // empty token is refused.
    Result RetrieveAround(const std::string& address, const std::string& name, const std::string& accessToken,
                          std::uint32_t sortOrder);
    // A POST to the leaderboard followed by the account ("me" when unset) with
    // "access_token", "score" (even when empty), "replace_score_if",
    // "display_name", "expiration_date", "expiration_duration", "credential"
    // (only for another account than "me") when set, then the attributes in
    // name order.
    Result PostEntry(const std::string& address, const std::string& name, const std::string& accessToken,
                     std::uint32_t sortOrder, const webmoor::CustomArgument& score,
                     const leaderboard::PostEntryOptions& options);
    Result PostEntry(const std::string& address, const std::string& name, const std::string& accessToken,
                     std::uint32_t sortOrder, const webmoor::CustomArgument& score);
    // A POST to the leaderboard followed by the account with "access_token",
    // "score", "replace_score_if", "display_name", "credential" (only for
    // another account than "me") when set, then the attributes.
    Result Updating(const std::string& address, const std::string& name, const std::string& account,
                    const std::string& accessToken, std::uint32_t sortOrder, const webmoor::CustomArgument& score,
                    const leaderboard::UpdatingOptions& options);
    Result Updating(const std::string& address, const std::string& name, const std::string& account,
                    const std::string& accessToken, std::uint32_t sortOrder, const webmoor::CustomArgument& score);
    // A POST of the leaderboard's ".../clear".
    Result Clear(const std::string& address, const std::string& name, const std::string& accessToken,
                 std::uint32_t sortOrder);

private:
    // The idle check, then a request to the leaderboard's path, the account
    // segment (when not null) and suffix.
    Result Begin(webmoor::UrlRequest& request, const std::string& address, const std::string& name,
                 std::uint32_t sortOrder, const std::string* account, const char* suffix, bool post);
    // A list call: the idle check, a GET of the leaderboard's path as Begin
    // makes it, "access_token", then "limit" and "offset" when set.
    Result List(const std::string& address, const std::string& name, const std::string& accessToken,
                std::uint32_t sortOrder, const std::string* account, const char* suffix,
                const Optional<std::uint32_t>& limit, const Optional<std::uint32_t>& offset);
    // "replace_score_if" and "display_name" when set.
    Result AddScoreRule(webmoor::UrlRequest& request, const Optional<leaderboard::ReplaceScoreIf>& rule,
                        const Optional<std::string>& displayName);
};

} // namespace api
} // namespace kolvane
