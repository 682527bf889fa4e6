// The leaderboard service's builders.
#include "kolvane/api/Leaderboard.h"

namespace kolvane {
namespace api {

Result Leaderboard::Begin(webmoor::UrlRequest& request, const std::string& address, const std::string& name,
                          std::uint32_t sortOrder, const std::string* account, const char* suffix, bool post)
{
    std::string path = sortOrder == 0 ? "leaderboards/asc/" : "leaderboards/desc/";
    Result result = AddPathSegment(path, "leaderboard", name);
    if (result == kSuccess && account) {
        path += '/';
        result = AddPathSegment(path, "account", *account);
    }
    if (result != kSuccess)
        return result;
    path += suffix;
    const Result created = post ? CreatePostRequest(request) : CreateRequest(request);
    return created != kSuccess ? created : SetHttpsUrl(request, address, path, 0);
}

Result Leaderboard::List(const std::string& address, const std::string& name, const std::string& accessToken,
                         std::uint32_t sortOrder, const std::string* account, const char* suffix,
                         const Optional<std::uint32_t>& limit, const Optional<std::uint32_t>& offset)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    webmoor::UrlRequest request;
    Result result = Begin(request, address, name, sortOrder, account, suffix, false);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", limit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "offset", offset);
    return result != kSuccess ? result : Send(request);
}

Result Leaderboard::AddScoreRule(webmoor::UrlRequest& request, const Optional<leaderboard::ReplaceScoreIf>& rule,
                                 const Optional<std::string>& displayName)
{
    const Result result = AddOptionalParameter(request, "replace_score_if", rule);
    return result != kSuccess ? result : AddOptionalParameter(request, "display_name", displayName);
}

Result Leaderboard::RetrieveTop(const std::string& address, const std::string& name, const std::string& accessToken,
                                std::uint32_t sortOrder, const leaderboard::RangeOptions& options)
{
    return List(address, name, accessToken, sortOrder, nullptr, "", options.limit, options.offset);
}

Result Leaderboard::RetrieveTop(const std::string& address, const std::string& name, const std::string& accessToken,
                                std::uint32_t sortOrder)
{
    return RetrieveTop(address, name, accessToken, sortOrder, leaderboard::RangeOptions());
}

Result Leaderboard::RetrieveFriends(const std::string& address, const std::string& name,
                                    const std::string& accessToken, std::uint32_t sortOrder,
                                    const leaderboard::RangeOptions& options)
{
    return List(address, name, accessToken, sortOrder, nullptr, "/me/friends", options.limit, options.offset);
}

Result Leaderboard::RetrieveFriends(const std::string& address, const std::string& name,
                                    const std::string& accessToken, std::uint32_t sortOrder)
{
    return RetrieveFriends(address, name, accessToken, sortOrder, leaderboard::RangeOptions());
}

Result Leaderboard::Retrieval(const std::string& address, const std::string& name, const std::string& accessToken,
                              std::uint32_t sortOrder, const leaderboard::RetrievalOptions& options)
{
    const std::string* account = options.account.isSet ? &options.account.value : nullptr;
    return List(address, name, accessToken, sortOrder, account, "", options.limit, options.offset);
}

Result Leaderboard::Retrieval(const std::string& address, const std::string& name, const std::string& accessToken,
                              std::uint32_t sortOrder)
{
    return Retrieval(address, name, accessToken, sortOrder, leaderboard::RetrievalOptions());
}

Result Leaderboard::RetrieveAround(const std::string& address, const std::string& name,
                                   const std::string& accessToken, std::uint32_t sortOrder,
                                   const leaderboard::RetrievalOptions& options)
{
    static const std::string kMe = "me";
    const std::string* account = options.account.isSet ? &options.account.value : &kMe;
    return List(address, name, accessToken, sortOrder, account, "", options.limit, options.offset);
}

Result Leaderboard::RetrieveAround(const std::string& address, const std::string& name,
                                   const std::string& accessToken, std::uint32_t sortOrder)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    webmoor::UrlRequest request;
    Result result = Begin(request, address, name, sortOrder, nullptr, "", false);
    // The token is required here, and arrives percent-encoded: added as it is.
    if (result == kSuccess)
        result = accessToken.empty() ? RefuseValue("access_token", accessToken)
                                     : AddData(request, "access_token", accessToken.c_str());
    return result != kSuccess ? result : Send(request);
}

Result Leaderboard::PostEntry(const std::string& address, const std::string& name, const std::string& accessToken,
                              std::uint32_t sortOrder, const webmoor::CustomArgument& score,
                              const leaderboard::PostEntryOptions& options)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    Result result = CheckAttributeNames(options.attributes, "attribute",
                                        {"score", "replace_score_if", "display_name", "expiration_date",
                                         "expiration_duration", "credential"});
    static const std::string kMe = "me";
    const std::string& account = options.account.isSet ? options.account.value : kMe;
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Begin(request, address, name, sortOrder, &account, "", true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "score", score.GetText());
    if (result == kSuccess)
        result = AddScoreRule(request, options.replace_score_if, options.display_name);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "expiration_date", options.expiration_date);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "expiration_duration", options.expiration_duration);
    if (result == kSuccess && account != "me")
        result = AddOptionalParameter(request, "credential", options.credential);
    if (result == kSuccess)
        result = AddAttributes(request, options.attributes);
    return result != kSuccess ? result : Send(request);
}

Result Leaderboard::PostEntry(const std::string& address, const std::string& name, const std::string& accessToken,
                              std::uint32_t sortOrder, const webmoor::CustomArgument& score)
{
    return PostEntry(address, name, accessToken, sortOrder, score, leaderboard::PostEntryOptions());
}

Result Leaderboard::Updating(const std::string& address, const std::string& name, const std::string& account,
                             const std::string& accessToken, std::uint32_t sortOrder,
                             const webmoor::CustomArgument& score, const leaderboard::UpdatingOptions& options)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    Result result =
        CheckAttributeNames(options.attributes, "attribute", {"score", "replace_score_if", "display_name", "credential"});
    webmoor::UrlRequest request;
    if (result == kSuccess)
        result = Begin(request, address, name, sortOrder, &account, "", true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    if (result == kSuccess)
        result = AddParameter(request, "score", score.GetText());
    if (result == kSuccess)
        result = AddScoreRule(request, options.replace_score_if, options.display_name);
    if (result == kSuccess && account != "me")
        result = AddOptionalParameter(request, "credential", options.credential);
    if (result == kSuccess)
        result = AddAttributes(request, options.attributes);
    return result != kSuccess ? result : Send(request);
}

Result Leaderboard::Updating(const std::string& address, const std::string& name, const std::string& account,
                             const std::string& accessToken, std::uint32_t sortOrder,
                             const webmoor::CustomArgument& score)
{
    return Updating(address, name, account, accessToken, sortOrder, score, leaderboard::UpdatingOptions());
}

Result Leaderboard::Clear(const std::string& address, const std::string& name, const std::string& accessToken,
                          std::uint32_t sortOrder)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    webmoor::UrlRequest request;
    Result result = Begin(request, address, name, sortOrder, nullptr, "/clear", true);
    if (result == kSuccess)
        result = AddData(request, "access_token", accessToken.c_str());
    return result != kSuccess ? result : Send(request);
}

} // namespace api
} // namespace kolvane
