#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "kolvane/Enumerations.h"
#include "kolvane/EventRecords.h"
#include "kolvane/Optional.h"
#include "kolvane/SocialRecords.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The social service: profiles, achievements, connections, requests, imports
// and groups of the signed-in account, walls, and events with their
// tournaments. Every builder takes the located host
// (host[:port], https) and the percent-encoded access token, which goes first
// and as it is; it answers 0x80000003 unless the connection is valid and idle,
// 0x80000002 for a path part that names no resource ("", "." or "..", an
// enumeration value without a text) or a set option that is empty (nothing is
// sent either way), else the first failing step's code or the send's. Path
// parts are one encoded segment each; parameters are form-encoded and sent in
// the order given. Secrets (an import's "secret") travel in POST bodies only.
class Social : public Service
{
public:
    using Service::AddParameter;
    // "_" + name, the value prefixed "_json_:" for JSON text (kind 7).
    Result AddParameter(webmoor::UrlRequest& request,
                        const std::pair<const std::string, webmoor::CustomArgument>& parameter) override;

    // Profiles and achievements. GET "accounts/" account.
    Result GetProfile(const std::string& address, const std::string& accessToken, const std::string& account);
    // POST "accounts/me": the set members of "name", "language", "country".
    Result UpdateProfile(const std::string& address, const std::string& accessToken,
                         const social::ProfileUpdate& fields);
    // POST "accounts/me/status_line": "status_line", an empty text included.
    Result UpdateStatusLine(const std::string& address, const std::string& accessToken,
                            const std::string& statusLine);
    // GET "accounts/" account "/trophies", "game" "mygame" when set.
    Result ListAchievements(const std::string& address, const std::string& accessToken, const std::string& account,
                            const Optional<social::GameFilter>& game);
    Result ListAchievements(const std::string& address, const std::string& accessToken, const std::string& account);
    // POST "accounts/" account "/trophies": "trophy_id".
    Result RecordAchievement(const std::string& address, const std::string& accessToken, const std::string& account,
                             const std::string& trophyId);

    // Connections, under "accounts/me/connections/" type. POST: "target_credential"
    // (a parameter, sent also when empty).
    Result AddConnection(const std::string& address, const std::string& accessToken, social::ConnectionType type,
                         const std::string& credential);
    // POST type "/" credential "/delete".
    Result DeleteConnection(const std::string& address, const std::string& accessToken, social::ConnectionType type,
                            const std::string& credential);
    // GET type "/" credential.
    Result ConnectionExists(const std::string& address, const std::string& accessToken, social::ConnectionType type,
                            const std::string& credential);
    // GET type: "limit", "offset", "seconds_since_last_login", "game", "online".
    Result ListConnections(const std::string& address, const std::string& accessToken, social::ConnectionType type,
                           const social::ConnectionListOptions& options);
    Result ListConnections(const std::string& address, const std::string& accessToken, social::ConnectionType type);
    // GET type "/count": "seconds_since_last_login", "game", "online".
    Result GetConnectionsCount(const std::string& address, const std::string& accessToken,
                               social::ConnectionType type, const social::ConnectionCountOptions& options);
    Result GetConnectionsCount(const std::string& address, const std::string& accessToken,
                               social::ConnectionType type);

    // Requests. GET "accounts/me/requests": "limit", "offset", "status",
    // "request_type".
    Result ListRequests(const std::string& address, const std::string& accessToken,
                        const social::RequestListOptions& options);
    Result ListRequests(const std::string& address, const std::string& accessToken);
    // GET "accounts/me/requests/sent": "limit", "offset", "request_type".
    Result ListSentRequests(const std::string& address, const std::string& accessToken,
                            const social::SentRequestListOptions& options);
    Result ListSentRequests(const std::string& address, const std::string& accessToken);
    // POST "accounts/me/requests/" id "/accept" ("/reject", "/ignore").
    Result AcceptRequest(const std::string& address, const std::string& accessToken, const std::string& requestId);
    Result RejectRequest(const std::string& address, const std::string& accessToken, const std::string& requestId);
    Result IgnoreRequest(const std::string& address, const std::string& accessToken, const std::string& requestId);
    // POST "accounts/me/requests/sent/" id "/cancel".
    Result CancelSentRequest(const std::string& address, const std::string& accessToken,
                             const std::string& requestId);

    // Imports from another credential of the account. POST
    // "accounts/me/connections/" type "/import": "from_credential", "secret".
    Result ImportFriends(const std::string& address, const std::string& accessToken, social::ConnectionType type,
                         const std::string& fromCredential, const std::string& secret);
    // POST "accounts/me/import" ("/" the import type's text when set):
    // "from_credential", "secret".
    Result Import(const std::string& address, const std::string& accessToken, const std::string& fromCredential,
                  const std::string& secret, const Optional<social::ImportType>& importType);
    Result Import(const std::string& address, const std::string& accessToken, const std::string& fromCredential,
                  const std::string& secret);

    // Groups. POST "groups": "name", "category" (both sent also when empty),
    // then "description", "member_limit", "group_id", "membership" and the
    // attributes.
    Result CreateGroup(const std::string& address, const std::string& accessToken, const std::string& name,
                       const std::string& category, const social::GroupCreateOptions& options);
    Result CreateGroup(const std::string& address, const std::string& accessToken, const std::string& name,
                       const std::string& category);
    // POST "groups/" group: "name", "category", "description", "member_limit",
    // "membership", then the attributes.
    Result UpdateGroup(const std::string& address, const std::string& accessToken, const std::string& group,
                       const social::GroupUpdateOptions& options);
    // POST "groups/" group "/delete".
    Result DeleteGroup(const std::string& address, const std::string& accessToken, const std::string& group);
    // GET "groups/" group.
    Result ShowGroup(const std::string& address, const std::string& accessToken, const std::string& group);
    // GET "groups": "category", "keywords", "limit", "offset".
    Result SearchGroups(const std::string& address, const std::string& accessToken,
                        const social::GroupSearchOptions& options);
    // POST "groups/" group "/members": "credential".
    Result AddMember(const std::string& address, const std::string& accessToken, const std::string& group,
                     const std::string& credential);
    // GET "groups/" group "/members/" credential.
    Result MemberCheck(const std::string& address, const std::string& accessToken, const std::string& group,
                       const std::string& credential);
    // POST "groups/" group "/members/" credential "/delete".
    Result DeleteMember(const std::string& address, const std::string& accessToken, const std::string& group,
                        const std::string& credential);
    // GET "groups/" group "/members": "limit", "offset".
    Result ListMembers(const std::string& address, const std::string& accessToken, const std::string& group,
                       const social::MemberListOptions& options);
    Result ListMembers(const std::string& address, const std::string& accessToken, const std::string& group);

    // Walls, under the owner kind's text and the owner's id. POST
    // kind "/" target "/wall": "text", "sort_type" (the sort's text when set),
    // "activity_type" (when set), "language".
    Result PostOnWall(const std::string& address, const std::string& accessToken, social::WallTargetType targetType,
                      const std::string& target, const std::string& text, const std::string& language,
                      const social::WallPostOptions& options);
    Result PostOnWall(const std::string& address, const std::string& accessToken, social::WallTargetType targetType,
                      const std::string& target, const std::string& text, const std::string& language);
    // POST kind "/" target "/wall/" post "/vote".
    Result UpvotePostOnWall(const std::string& address, const std::string& accessToken,
                            social::WallTargetType targetType, const std::string& target, const std::string& post);
    // GET kind "/" target "/wall".
    Result ViewWall(const std::string& address, const std::string& accessToken, social::WallTargetType targetType,
                    const std::string& target);

    // Events. POST "events": "name", "description", "category", "start_date",
    // "end_date" (all sent also when empty), then "group_id" and the
    // attributes.
    Result CreateSocialEvent(const std::string& address, const std::string& accessToken, const std::string& name,
                             const std::string& description, const std::string& category,
                             const std::string& startDate, const std::string& endDate,
                             const social::EventCreateOptions& options);
    Result CreateSocialEvent(const std::string& address, const std::string& accessToken, const std::string& name,
                             const std::string& description, const std::string& category,
                             const std::string& startDate, const std::string& endDate);
    // POST "events/" event: the set members, then the attributes.
    Result UpdateEvent(const std::string& address, const std::string& accessToken, const std::string& event,
                       const social::EventUpdateOptions& options);
    // POST "events/" event "/delete".
    Result DeleteEvent(const std::string& address, const std::string& accessToken, const std::string& event);
    // GET "events/" event.
    Result ShowEvent(const std::string& address, const std::string& accessToken, const std::string& event);
    // GET "events": "category", "status" (its text, sent also when empty),
    // "keywords " (the service's key, with its trailing blank), "limit",
    // "offset".
    Result SearchEvents(const std::string& address, const std::string& accessToken,
                        const social::EventSearchOptions& options);

    // Tournaments. POST "events/" event "/tournament": "type", "leaderboard".
    Result SetTournamentInfo(const std::string& address, const std::string& accessToken, const std::string& event,
                             social::TournamentType type, const Optional<std::string>& leaderboard);
    Result SetTournamentInfo(const std::string& address, const std::string& accessToken, const std::string& event,
                             social::TournamentType type);
    // POST "events/" event "/awards": "start_rank", "end_rank", "gifts" (the
    // service's text, passed on unread).
    Result AddEventAward(const std::string& address, const std::string& accessToken, const std::string& event,
                         std::uint32_t startRank, std::uint32_t endRank, const std::string& gifts);
    // POST "events/" event "/awards/" award "/delete".
    Result DeleteAward(const std::string& address, const std::string& accessToken, const std::string& event,
                       std::uint32_t award);

};

} // namespace api
} // namespace kolvane
