// The social service's builders of walls, events and tournaments.
#include <string>

#include "kolvane/api/Social.h"

namespace kolvane {
namespace api {

// Walls.

Result Social::PostOnWall(const std::string& address, const std::string& accessToken,
                          social::WallTargetType targetType, const std::string& target, const std::string& text,
                          const std::string& language, const social::WallPostOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true,
                          {{"targetType", social::ToString(targetType)}, "/", {"target", target}, "/wall"});
    if (result == kSuccess)
        result = AddParameter(request, "text", text);
    // A sort outside the table is sent with an empty value: the service's
    // default order.
    if (result == kSuccess && options.sortType.isSet)
        result = AddParameter(request, "sort_type", social::ToString(options.sortType.value));
    if (result == kSuccess)
        result = AddOptionalParameter(request, "activity_type", options.activityType);
    if (result == kSuccess)
        result = AddParameter(request, "language", language);
    return Finish(request, result);
}

Result Social::PostOnWall(const std::string& address, const std::string& accessToken,
                          social::WallTargetType targetType, const std::string& target, const std::string& text,
                          const std::string& language)
{
    return PostOnWall(address, accessToken, targetType, target, text, language, {});
}

Result Social::UpvotePostOnWall(const std::string& address, const std::string& accessToken,
                                social::WallTargetType targetType, const std::string& target,
                                const std::string& post)
{
    return SendBare(address, accessToken, true,
                    {{"targetType", social::ToString(targetType)}, "/", {"target", target}, "/wall/",
                     {"post", post}, "/vote"});
}

Result Social::ViewWall(const std::string& address, const std::string& accessToken,
                        social::WallTargetType targetType, const std::string& target)
{
    return SendBare(address, accessToken, false,
                    {{"targetType", social::ToString(targetType)}, "/", {"target", target}, "/wall"});
}

// Events.

Result Social::CreateSocialEvent(const std::string& address, const std::string& accessToken,
                                 const std::string& name, const std::string& description,
                                 const std::string& category, const std::string& startDate,
                                 const std::string& endDate, const social::EventCreateOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"events"});
    if (result == kSuccess)
        result = AddParameter(request, "name", name);
    if (result == kSuccess)
        result = AddParameter(request, "description", description);
    if (result == kSuccess)
        result = AddParameter(request, "category", category);
    if (result == kSuccess)
        result = AddParameter(request, "start_date", startDate);
    if (result == kSuccess)
        result = AddParameter(request, "end_date", endDate);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "group_id", options.groupId);
    if (result == kSuccess)
        result = AddAttributes(request, options.attributes);
    return Finish(request, result);
}

Result Social::CreateSocialEvent(const std::string& address, const std::string& accessToken,
                                 const std::string& name, const std::string& description,
                                 const std::string& category, const std::string& startDate,
                                 const std::string& endDate)
{
    return CreateSocialEvent(address, accessToken, name, description, category, startDate, endDate, {});
}

Result Social::UpdateEvent(const std::string& address, const std::string& accessToken, const std::string& event,
                           const social::EventUpdateOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"events/", {"event", event}});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "name", options.name);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "description", options.description);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "category", options.category);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "start_date", options.startDate);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "end_date", options.endDate);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "group_id", options.groupId);
    if (result == kSuccess)
        result = AddAttributes(request, options.attributes);
    return Finish(request, result);
}

Result Social::DeleteEvent(const std::string& address, const std::string& accessToken, const std::string& event)
{
    return SendBare(address, accessToken, true, {"events/", {"event", event}, "/delete"});
}

Result Social::ShowEvent(const std::string& address, const std::string& accessToken, const std::string& event)
{
    return SendBare(address, accessToken, false, {"events/", {"event", event}});
}

Result Social::SearchEvents(const std::string& address, const std::string& accessToken,
                            const social::EventSearchOptions& options)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, false, {"events"});
    if (result == kSuccess)
        result = AddOptionalParameter(request, "category", options.category);
    if (result == kSuccess && options.status.isSet)
        result = AddParameter(request, "status", social::ToString(options.status.value));
    // The service reads its key with the trailing blank.
    if (result == kSuccess)
        result = AddOptionalParameter(request, "keywords ", options.keywords);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "limit", options.limit);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "offset", options.offset);
    return Finish(request, result);
}

// Tournaments.

Result Social::SetTournamentInfo(const std::string& address, const std::string& accessToken,
                                 const std::string& event, social::TournamentType type,
                                 const Optional<std::string>& leaderboard)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"events/", {"event", event}, "/tournament"});
    if (result == kSuccess)
        result = AddParameter(request, "type", social::ToString(type));
    if (result == kSuccess)
        result = AddOptionalParameter(request, "leaderboard", leaderboard);
    return Finish(request, result);
}

Result Social::SetTournamentInfo(const std::string& address, const std::string& accessToken,
                                 const std::string& event, social::TournamentType type)
{
    return SetTournamentInfo(address, accessToken, event, type, {});
}

Result Social::AddEventAward(const std::string& address, const std::string& accessToken, const std::string& event,
                             std::uint32_t startRank, std::uint32_t endRank, const std::string& gifts)
{
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true, {"events/", {"event", event}, "/awards"});
    if (result == kSuccess)
        result = AddParameter(request, "start_rank", startRank);
    if (result == kSuccess)
        result = AddParameter(request, "end_rank", endRank);
    if (result == kSuccess)
        result = AddParameter(request, "gifts", gifts);
    return Finish(request, result);
}

Result Social::DeleteAward(const std::string& address, const std::string& accessToken, const std::string& event,
                           std::uint32_t award)
{
    const std::string number = std::to_string(award);
    return SendBare(address, accessToken, true,
                    {"events/", {"event", event}, "/awards/", number.c_str(), "/delete"});
}

} // namespace api
} // namespace kolvane
