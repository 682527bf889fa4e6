// The social service's request builders.
#include "kolvane/api/Social.h"

namespace kolvane {
namespace api {

Result Social::AddParameter(webmoor::UrlRequest& request,
                            const std::pair<const std::string, webmoor::CustomArgument>& parameter)
{
    const webmoor::CustomArgument& argument = parameter.second;
    const std::string value = argument.IsJson() ? "_json_:" + argument.GetText() : argument.GetText();
    return Service::AddParameter(request, "_" + parameter.first, value);
}

// Profiles and achievements.

Result Social::GetProfile(const std::string& address, const std::string& accessToken, const std::string& account)
{
    return SendBare(address, accessToken, false, {"accounts/", {"account", account}});
}

Result Social::UpdateProfile(const std::string& address, const std::string& accessToken,
                             const social::ProfileUpdate& fields)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"accounts/me"});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "name", fields.name);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "language", fields.language);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "country", fields.country);
    return Finish(request, result);
}

Result Social::UpdateStatusLine(const std::string& address, const std::string& accessToken,
                                const std::string& statusLine)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"accounts/me/status_line"});
    if (result == kSuccess)
        result = AddParameter(request, "status_line", statusLine);
    return Finish(request, result);
}

Result Social::ListAchievements(const std::string& address, const std::string& accessToken,
                                const std::string& account, const Optional<social::GameFilter>& game)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false, {"accounts/", {"account", account}, "/trophies"});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "game", game);
    return Finish(request, result);
}

Result Social::ListAchievements(const std::string& address, const std::string& accessToken,
                                const std::string& account)
{
    return SendBare(address, accessToken, false, {"accounts/", {"account", account}, "/trophies"});
}

Result Social::RecordAchievement(const std::string& address, const std::string& accessToken,
                                 const std::string& account, const std::string& trophyId)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"accounts/", {"account", account}, "/trophies"});
    if (result == kSuccess)
        result = AddParameter(request, "trophy_id", trophyId);
    return Finish(request, result);
}

// Connections.

Result Social::AddConnection(const std::string& address, const std::string& accessToken,
                             social::ConnectionType type, const std::string& credential)
{
    webmoor::UrlRequest request;
    Result result =
        Begin(request, address, accessToken, true, {"accounts/me/connections/", {"type", social::ToString(type)}});
    if (result == kSuccess)
        result = AddParameter(request, "target_credential", credential);
    return Finish(request, result);
}

Result Social::DeleteConnection(const std::string& address, const std::string& accessToken,
                                social::ConnectionType type, const std::string& credential)
{
    return SendBare(address, accessToken, true,
                    {"accounts/me/connections/", {"type", social::ToString(type)}, "/", {"credential", credential},
                     "/delete"});
}

Result Social::ConnectionExists(const std::string& address, const std::string& accessToken,
                                social::ConnectionType type, const std::string& credential)
{
    return SendBare(address, accessToken, false,
                    {"accounts/me/connections/", {"type", social::ToString(type)}, "/", {"credential", credential}});
}

Result Social::ListConnections(const std::string& address, const std::string& accessToken,
                               social::ConnectionType type, const social::ConnectionListOptions& options)
{
    webmoor::UrlRequest request;
    Result result =
        Begin(request, address, accessToken, false, {"accounts/me/connections/", {"type", social::ToString(type)}});
    // The wire order differs from the record's: the last login before the game.
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", options.limit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "offset", options.offset);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "seconds_since_last_login", options.seconds_since_last_login);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "game", options.game);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "online", options.online);
    return Finish(request, result);
}

Result Social::ListConnections(const std::string& address, const std::string& accessToken,
                               social::ConnectionType type)
{
    return SendBare(address, accessToken, false, {"accounts/me/connections/", {"type", social::ToString(type)}});
}

Result Social::GetConnectionsCount(const std::string& address, const std::string& accessToken,
                                   social::ConnectionType type, const social::ConnectionCountOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false,
                          {"accounts/me/connections/", {"type", social::ToString(type)}, "/count"});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "seconds_since_last_login", options.seconds_since_last_login);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "game", options.game);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "online", options.online);
    return Finish(request, result);
}

Result Social::GetConnectionsCount(const std::string& address, const std::string& accessToken,
                                   social::ConnectionType type)
{
    return SendBare(address, accessToken, false,
                    {"accounts/me/connections/", {"type", social::ToString(type)}, "/count"});
}

// Requests.

Result Social::ListRequests(const std::string& address, const std::string& accessToken,
                            const social::RequestListOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false, {"accounts/me/requests"});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", options.limit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "offset", options.offset);
    if (result == kSuccess && options.status.isSet)
        result = AddParameter(request, "status", social::ToString(options.status.value));
    if (result == kSuccess)
        result = AddOptionalParameter(request, "request_type", options.request_type);
    return Finish(request, result);
}

Result Social::ListRequests(const std::string& address, const std::string& accessToken)
{
    return SendBare(address, accessToken, false, {"accounts/me/requests"});
}

Result Social::ListSentRequests(const std::string& address, const std::string& accessToken,
                                const social::SentRequestListOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false, {"accounts/me/requests/sent"});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", options.limit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "offset", options.offset);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "request_type", options.request_type);
    return Finish(request, result);
}

Result Social::ListSentRequests(const std::string& address, const std::string& accessToken)
{
    return SendBare(address, accessToken, false, {"accounts/me/requests/sent"});
}

Result Social::AcceptRequest(const std::string& address, const std::string& accessToken,
                             const std::string& requestId)
{
    return SendBare(address, accessToken, true, {"accounts/me/requests/", {"request_id", requestId}, "/accept"});
}

Result Social::RejectRequest(const std::string& address, const std::string& accessToken,
                             const std::string& requestId)
{
    return SendBare(address, accessToken, true, {"accounts/me/requests/", {"request_id", requestId}, "/reject"});
}

Result Social::IgnoreRequest(const std::string& address, const std::string& accessToken,
                             const std::string& requestId)
{
    return SendBare(address, accessToken, true, {"accounts/me/requests/", {"request_id", requestId}, "/ignore"});
}

Result Social::CancelSentRequest(const std::string& address, const std::string& accessToken,
                                 const std::string& requestId)
{
    return SendBare(address, accessToken, true,
                    {"accounts/me/requests/sent/", {"request_id", requestId}, "/cancel"});
}

// Imports.

Result Social::ImportFriends(const std::string& address, const std::string& accessToken,
                             social::ConnectionType type, const std::string& fromCredential,
                             const std::string& secret)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true,
                          {"accounts/me/connections/", {"type", social::ToString(type)}, "/import"});
    if (result == kSuccess)
        result = AddParameter(request, "from_credential", fromCredential);
    if (result == kSuccess)
        result = AddParameter(request, "secret", secret);
    return Finish(request, result);
}

Result Social::Import(const std::string& address, const std::string& accessToken, const std::string& fromCredential,
                      const std::string& secret, const Optional<social::ImportType>& importType)
{
    webmoor::UrlRequest request;
    const std::string typeText = social::ToString(importType.value);
    Result result = importType.isSet ? Begin(request, address, accessToken, true,
                                             {"accounts/me/import/", {"import_type", typeText}})
                                     : Begin(request, address, accessToken, true, {"accounts/me/import"});
    if (result == kSuccess)
        result = AddParameter(request, "from_credential", fromCredential);
    if (result == kSuccess)
        result = AddParameter(request, "secret", secret);
    return Finish(request, result);
}

Result Social::Import(const std::string& address, const std::string& accessToken, const std::string& fromCredential,
                      const std::string& secret)
{
    return Import(address, accessToken, fromCredential, secret, Optional<social::ImportType>());
}

// Groups.

Result Social::CreateGroup(const std::string& address, const std::string& accessToken, const std::string& name,
                           const std::string& category, const social::GroupCreateOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"groups"});
    if (result == kSuccess)
        result = AddParameter(request, "name", name);
    if (result == kSuccess)
        result = AddParameter(request, "category", category);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "description", options.description);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "member_limit", options.memberLimit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "group_id", options.groupId);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "membership", options.membership);
    if (result == kSuccess)
        result = AddAttributes(request, options.attributes);
    return Finish(request, result);
}

Result Social::CreateGroup(const std::string& address, const std::string& accessToken, const std::string& name,
                           const std::string& category)
{
    return CreateGroup(address, accessToken, name, category, social::GroupCreateOptions());
}

Result Social::UpdateGroup(const std::string& address, const std::string& accessToken, const std::string& group,
                           const social::GroupUpdateOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"groups/", {"group", group}});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "name", options.name);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "category", options.category);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "description", options.description);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "member_limit", options.memberLimit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "membership", options.membership);
    if (result == kSuccess)
        result = AddAttributes(request, options.attributes);
    return Finish(request, result);
}

Result Social::DeleteGroup(const std::string& address, const std::string& accessToken, const std::string& group)
{
    return SendBare(address, accessToken, true, {"groups/", {"group", group}, "/delete"});
}

Result Social::ShowGroup(const std::string& address, const std::string& accessToken, const std::string& group)
{
    return SendBare(address, accessToken, false, {"groups/", {"group", group}});
}

Result Social::SearchGroups(const std::string& address, const std::string& accessToken,
                            const social::GroupSearchOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false, {"groups"});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "category", options.category);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "keywords", options.keywords);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", options.limit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "offset", options.offset);
    return Finish(request, result);
}

Result Social::AddMember(const std::string& address, const std::string& accessToken, const std::string& group,
                         const std::string& credential)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"groups/", {"group", group}, "/members"});
    if (result == kSuccess)
        result = AddParameter(request, "credential", credential);
    return Finish(request, result);
}

Result Social::MemberCheck(const std::string& address, const std::string& accessToken, const std::string& group,
                           const std::string& credential)
{
    return SendBare(address, accessToken, false,
                    {"groups/", {"group", group}, "/members/", {"credential", credential}});
}

Result Social::DeleteMember(const std::string& address, const std::string& accessToken, const std::string& group,
                            const std::string& credential)
{
    return SendBare(address, accessToken, true,
                    {"groups/", {"group", group}, "/members/", {"credential", credential}, "/delete"});
}

Result Social::ListMembers(const std::string& address, const std::string& accessToken, const std::string& group,
                           const social::MemberListOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false, {"groups/", {"group", group}, "/members"});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", options.limit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "offset", options.offset);
    return Finish(request, result);
}

Result Social::ListMembers(const std::string& address, const std::string& accessToken, const std::string& group)
{
    return SendBare(address, accessToken, false, {"groups/", {"group", group}, "/members"});
}

} // namespace api
} // namespace kolvane
