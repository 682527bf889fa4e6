#pragma once

#include <cstdint>
#include <string>

#include "kolvane/EventRecords.h"
#include "kolvane/Optional.h"
#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/api/Social.h"

namespace kolvane {
namespace social {

// The social service's wall, event and tournament requests, one per
// operation, each holding copies of its call's arguments.
class PostOnWall : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.PostOnWall(GetHostAddress(), GetAccessToken(), targetType, target, text, language, options);
    }

    WallTargetType targetType{};
    std::string target;
    std::string text;
    std::string language;
    WallPostOptions options;
};

class UpvotePostOnWall : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.UpvotePostOnWall(GetHostAddress(), GetAccessToken(), targetType, target, post);
    }

    WallTargetType targetType{};
    std::string target;
    std::string post;
};

class ViewWall : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.ViewWall(GetHostAddress(), GetAccessToken(), targetType, target); }

    WallTargetType targetType{};
    std::string target;
};

class CreateSocialEvent : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.CreateSocialEvent(GetHostAddress(), GetAccessToken(), name, description, category, startDate,
                                       endDate, options);
    }

    std::string name;
    std::string description;
    std::string category;
    std::string startDate;
    std::string endDate;
    EventCreateOptions options;
};

class UpdateEvent : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.UpdateEvent(GetHostAddress(), GetAccessToken(), event, options); }

    std::string event;
    EventUpdateOptions options;
};

class DeleteEvent : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.DeleteEvent(GetHostAddress(), GetAccessToken(), event); }

    std::string event;
};

class ShowEvent : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.ShowEvent(GetHostAddress(), GetAccessToken(), event); }

    std::string event;
};

class SearchEvents : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.SearchEvents(GetHostAddress(), GetAccessToken(), options); }

    EventSearchOptions options;
};

class SetTournamentInfo : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.SetTournamentInfo(GetHostAddress(), GetAccessToken(), event, type, leaderboard);
    }

    std::string event;
    TournamentType type{};
    Optional<std::string> leaderboard;
};

class AddEventAward : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.AddEventAward(GetHostAddress(), GetAccessToken(), event, startRank, endRank, gifts);
    }

    std::string event;
    std::uint32_t startRank = 0;
    std::uint32_t endRank = 0;
    std::string gifts;
};

class DeleteAward : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.DeleteAward(GetHostAddress(), GetAccessToken(), event, award); }

    std::string event;
    std::uint32_t award = 0;
};

} // namespace social
} // namespace kolvane
