// The social service's wall, event and tournament operations: each starts
// its request with copies of the call's arguments; a short form sends every
// option unset.
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"
#include "kolvane/SocialEventRequests.h"

namespace kolvane {

Result Social::PostOnWall(social::WallTargetType targetType, const std::string& target, const std::string& text,
                          const std::string& language)
{
    return PostOnWall(targetType, target, text, language, {});
}

Result Social::PostOnWall(social::WallTargetType targetType, const std::string& target, const std::string& text,
                          const std::string& language, const social::WallPostOptions& options)
{
    return RunOperation<social::PostOnWall>(*this, [&](social::PostOnWall& request) {
        request.targetType = targetType;
        request.target = target;
        request.text = text;
        request.language = language;
        request.options = options;
    });
}

Result Social::UpvotePostOnWall(social::WallTargetType targetType, const std::string& target,
                                const std::string& post)
{
    return RunOperation<social::UpvotePostOnWall>(*this, [&](social::UpvotePostOnWall& request) {
        request.targetType = targetType;
        request.target = target;
        request.post = post;
    });
}

Result Social::ViewWall(social::WallTargetType targetType, const std::string& target)
{
    return RunOperation<social::ViewWall>(*this, [&](social::ViewWall& request) {
        request.targetType = targetType;
        request.target = target;
    });
}

Result Social::CreateSocialEvent(const std::string& name, const std::string& description,
                                 const std::string& category, const std::string& startDate,
                                 const std::string& endDate)
{
    return CreateSocialEvent(name, description, category, startDate, endDate, {});
}

Result Social::CreateSocialEvent(const std::string& name, const std::string& description,
                                 const std::string& category, const std::string& startDate,
                                 const std::string& endDate, const social::EventCreateOptions& options)
{
    return RunOperation<social::CreateSocialEvent>(*this, [&](social::CreateSocialEvent& request) {
        request.name = name;
        request.description = description;
        request.category = category;
        request.startDate = startDate;
        request.endDate = endDate;
        request.options = options;
    });
}

Result Social::UpdateEvent(const std::string& event, const social::EventUpdateOptions& options)
{
    return RunOperation<social::UpdateEvent>(*this, [&](social::UpdateEvent& request) {
        request.event = event;
        request.options = options;
    });
}

Result Social::DeleteEvent(const std::string& event)
{
    return RunOperation<social::DeleteEvent>(*this, [&](social::DeleteEvent& request) { request.event = event; });
}

Result Social::ShowEvent(const std::string& event)
{
    return RunOperation<social::ShowEvent>(*this, [&](social::ShowEvent& request) { request.event = event; });
}

Result Social::SearchEvents(const social::EventSearchOptions& options)
{
    return RunOperation<social::SearchEvents>(*this,
                                              [&](social::SearchEvents& request) { request.options = options; });
}

Result Social::SetTournamentInfo(const std::string& event, social::TournamentType type)
{
    return SetTournamentInfo(event, type, {});
}

Result Social::SetTournamentInfo(const std::string& event, social::TournamentType type,
                                 const Optional<std::string>& leaderboard)
{
    return RunOperation<social::SetTournamentInfo>(*this, [&](social::SetTournamentInfo& request) {
        request.event = event;
        request.type = type;
        request.leaderboard = leaderboard;
    });
}

Result Social::AddEventAward(const std::string& event, std::uint32_t startRank, std::uint32_t endRank,
                             const std::string& gifts)
{
    return RunOperation<social::AddEventAward>(*this, [&](social::AddEventAward& request) {
        request.event = event;
        request.startRank = startRank;
        request.endRank = endRank;
        request.gifts = gifts;
    });
}

Result Social::DeleteAward(const std::string& event, std::uint32_t award)
{
    return RunOperation<social::DeleteAward>(*this, [&](social::DeleteAward& request) {
        request.event = event;
        request.award = award;
    });
}

} // namespace kolvane
