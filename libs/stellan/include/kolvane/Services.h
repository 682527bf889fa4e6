#pragma once

#include <cstdint>
#include <string>

#include "kolvane/AssetRecords.h"
#include "kolvane/AuthenticationRecords.h"
#include "kolvane/Enumerations.h"
#include "kolvane/EventRecords.h"
#include "kolvane/FeedsRecords.h"
#include "kolvane/IdentityRecords.h"
#include "kolvane/LeaderboardRecords.h"
#include "kolvane/LotteryRecords.h"
#include "kolvane/MessagingRecords.h"
#include "kolvane/Optional.h"
#include "kolvane/Service.h"
#include "kolvane/SocialRecords.h"
#include "kolvane/StorageRecords.h"
#include "kolvane/api/Authentication.h"

namespace kolvane {

class AlertCore;
class AssetCore;
class FeedsCore;
class LeaderboardCore;
class LotteryCore;
class MessagingCore;
class SocialCore;
class StorageCore;
class AuthenticationCore;
class IdentityCore;
class StatsCore;
class MatchmakerCore;

// The handle of one backend service: the service's locator name and token
// scope (null for the services that need no token), and its core typed as the
// service's, which the service's operations use (null when the id does not
// resolve).
template <typename CoreType>
class ServiceOf : public Service
{
public:
    using Core = CoreType;
    using Service::Service;

    Core* GetServiceCore() const;
};

// The alerts addressed to the signed-in account, as an event stream: the
// stream's events are taken from the handle (HasServerSideEvent,
// PopServerSideEvent) while it runs.
class Alert : public ServiceOf<AlertCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "alert"; }
    static constexpr const char* GetScope() { return "alert"; }

    Result GetAlerts();
    Result GetAlerts(const alert::GetAlertsOptions& options);
};

// A client's named assets and its coupons; an unset client id is the
// client's own. No token.
class Asset : public ServiceOf<AssetCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "asset"; }
    static constexpr const char* GetScope() { return nullptr; }

    Result GetAsset(const std::string& name);
    Result GetAsset(const std::string& name, const asset::GetAssetOptions& options);
    Result GetAssetMetadata(const std::string& name);
    Result GetAssetMetadata(const std::string& name, const Optional<std::string>& clientId);
    Result GetAssetHash(const std::string& name);
    Result GetAssetHash(const std::string& name, const Optional<std::string>& clientId);
    Result RedeemCoupon(const std::string& code);
    Result RedeemCoupon(const std::string& code, const Optional<std::string>& clientId);
};

// The game's news and promotions; the answer's body is passed on as it came
// (the news as an Atom feed).
class Feeds : public ServiceOf<FeedsCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "feeds"; }
    static constexpr const char* GetScope() { return "feeds promos"; }

    Result GameNews();
    Result GameNews(const feeds::GameNewsOptions& options);
    Result GamePromos(const std::string& clientId, const std::string& credential, const std::string& endpoint);
    Result GamePromos(const std::string& clientId, const std::string& credential, const std::string& endpoint,
                      const feeds::GamePromosOptions& options);
};

// Scored entries of named leaderboards. A sort order of 0 reads the ascending
// list, any other the descending one. The list calls answer an entry page
// (leaderboard::ReadEntryPage).
class Leaderboard : public ServiceOf<LeaderboardCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "leaderboard"; }
    static constexpr const char* GetScope() { return "leaderboard social"; }

    Result RetrieveTop(const std::string& name, std::uint32_t sortOrder);
    Result RetrieveTop(const std::string& name, std::uint32_t sortOrder, const leaderboard::RangeOptions& options);
    // The entries of the signed-in player's friends.
    Result RetrieveFriends(const std::string& name, std::uint32_t sortOrder);
    Result RetrieveFriends(const std::string& name, std::uint32_t sortOrder,
                           const leaderboard::RangeOptions& options);
    // The entries around an account, the signed-in player's when unset.
    Result RetrieveAround(const std::string& name, std::uint32_t sortOrder);
    Result RetrieveAround(const std::string& name, std::uint32_t sortOrder,
                          const leaderboard::RetrievalOptions& options);
    Result Retrieval(const std::string& name, std::uint32_t sortOrder);
    Result Retrieval(const std::string& name, std::uint32_t sortOrder, const leaderboard::RetrievalOptions& options);
    Result PostEntry(const std::string& name, std::uint32_t sortOrder, const webmoor::CustomArgument& score);
    Result PostEntry(const std::string& name, std::uint32_t sortOrder, const webmoor::CustomArgument& score,
                     const leaderboard::PostEntryOptions& options);
    // The entry of an account: its credential, or "me".
    Result Updating(const std::string& name, const std::string& account, std::uint32_t sortOrder,
                    const webmoor::CustomArgument& score);
    Result Updating(const std::string& name, const std::string& account, std::uint32_t sortOrder,
                    const webmoor::CustomArgument& score, const leaderboard::UpdatingOptions& options);
};

class Lottery : public ServiceOf<LotteryCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "lottery"; }
    static constexpr const char* GetScope() { return "lottery lottery_admin lottery_ticket"; }

    // Raffles by name. The answers are the service's own; a raffle, a ticket
    // or a winner in them is read with lottery::ReadRaffle, ReadTicket or
    // ReadWinner.
    Result CreateRaffle(const std::string& raffleName, const std::string& nextDraw, std::uint32_t drawFrequency,
                        const std::string& ticketRules, const std::string& prizes);
    Result DeleteRaffle(const std::string& raffleName);
    Result GetRaffleInfo(const std::string& raffleName);
    // A ticket for the signed-in account, under the named rule when set.
    Result GrantTicket(const std::string& raffleName);
    Result GrantTicket(const std::string& raffleName, const Optional<std::string>& rule);
    Result ViewTickets(const std::string& raffleName);
    Result CheckWinners(const std::string& raffleName);
    Result CheckUserWon(const std::string& raffleName);
};

// Messages between accounts, device endpoints and list subscriptions. The
// recipient is named by its credential's type and name; an inbox answer is an
// array of messages (messaging::ReadMessage).
class Messaging : public ServiceOf<MessagingCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "message"; }
    static constexpr const char* GetScope() { return "message"; }

    Result SendMessageToUser(messaging::Transport transport, const std::string& userName,
                             const std::string& credentialType, const std::string& from, const std::string& body);
    Result SendMessageToUser(messaging::Transport transport, const std::string& userName,
                             const std::string& credentialType, const std::string& from, const std::string& body,
                             const messaging::MessageOptions& options);
    Result RetrieveMessages(messaging::Transport transport, bool deleteAfterReading);
    Result RetrieveMessage(messaging::Transport transport, const std::string& messageId);
    Result DeleteMessage(messaging::Transport transport, const std::string& messageId);
    Result RegisterDevice(messaging::Transport transport, const std::string& endpoint);
    Result ListRegisteredDevices(messaging::Transport transport);
    Result SubscribeToList(const std::string& listName);
    Result UnsubscribeFromList(const std::string& listName);
    Result ShowSubscriptions();
};

class Social : public ServiceOf<SocialCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "social"; }
    static constexpr const char* GetScope() { return "social social_group social_event social_trophies"; }

    // Profiles and achievements; answers are read with social::ReadAccount
    // and social::ReadAchievement.
    Result GetProfile(const std::string& account);
    Result UpdateProfile(const social::ProfileUpdate& fields);
    Result UpdateStatusLine(const std::string& statusLine);
    Result ListAchievements(const std::string& account);
    Result ListAchievements(const std::string& account, const Optional<social::GameFilter>& game);
    Result RecordAchievement(const std::string& account, const std::string& trophyId);

    // Connections of the signed-in account; a list answer is an array of
    // accounts.
    Result AddConnection(social::ConnectionType type, const std::string& credential);
    Result DeleteConnection(social::ConnectionType type, const std::string& credential);
    Result ConnectionExists(social::ConnectionType type, const std::string& credential);
    Result ListConnections(social::ConnectionType type);
    Result ListConnections(social::ConnectionType type, const social::ConnectionListOptions& options);
    Result GetConnectionsCount(social::ConnectionType type);
    Result GetConnectionsCount(social::ConnectionType type, const social::ConnectionCountOptions& options);

    // Requests received and sent (a list answer is an array of requests,
    // social::ReadSocialRequest), and imports from another credential.
    Result ListRequests();
    Result ListRequests(const social::RequestListOptions& options);
    Result ListSentRequests();
    Result ListSentRequests(const social::SentRequestListOptions& options);
    Result AcceptRequest(const std::string& requestId);
    Result RejectRequest(const std::string& requestId);
    Result IgnoreRequest(const std::string& requestId);
    Result CancelSentRequest(const std::string& requestId);
    Result ImportFriends(social::ConnectionType type, const std::string& fromCredential, const std::string& secret);
    Result Import(const std::string& fromCredential, const std::string& secret);
    Result Import(const std::string& fromCredential, const std::string& secret,
                  const Optional<social::ImportType>& importType);

    // Groups and their members; a group answer is read with social::ReadGroup.
    Result CreateGroup(const std::string& name, const std::string& category);
    Result CreateGroup(const std::string& name, const std::string& category,
                       const social::GroupCreateOptions& options);
    Result UpdateGroup(const std::string& group, const social::GroupUpdateOptions& options);
    Result DeleteGroup(const std::string& group);
    Result ShowGroup(const std::string& group);
    Result SearchGroups(const social::GroupSearchOptions& options);
    Result AddMember(const std::string& group, const std::string& credential);
    Result MemberCheck(const std::string& group, const std::string& credential);
    Result DeleteMember(const std::string& group, const std::string& credential);
    Result ListMembers(const std::string& group);
    Result ListMembers(const std::string& group, const social::MemberListOptions& options);

    // The walls of groups, accounts, events and game objects; a wall answer
    // is the service's own.
    Result PostOnWall(social::WallTargetType targetType, const std::string& target, const std::string& text,
                      const std::string& language);
    Result PostOnWall(social::WallTargetType targetType, const std::string& target, const std::string& text,
                      const std::string& language, const social::WallPostOptions& options);
    Result UpvotePostOnWall(social::WallTargetType targetType, const std::string& target, const std::string& post);
    Result ViewWall(social::WallTargetType targetType, const std::string& target);

    // Events and their tournaments; an event answer is read with
    // social::ReadEvent.
    Result CreateSocialEvent(const std::string& name, const std::string& description, const std::string& category,
                             const std::string& startDate, const std::string& endDate);
    Result CreateSocialEvent(const std::string& name, const std::string& description, const std::string& category,
                             const std::string& startDate, const std::string& endDate,
                             const social::EventCreateOptions& options);
    Result UpdateEvent(const std::string& event, const social::EventUpdateOptions& options);
    Result DeleteEvent(const std::string& event);
    Result ShowEvent(const std::string& event);
    Result SearchEvents(const social::EventSearchOptions& options);
    Result SetTournamentInfo(const std::string& event, social::TournamentType type);
    Result SetTournamentInfo(const std::string& event, social::TournamentType type,
                             const Optional<std::string>& leaderboard);
    Result AddEventAward(const std::string& event, std::uint32_t startRank, std::uint32_t endRank,
                         const std::string& gifts);
    Result DeleteAward(const std::string& event, std::uint32_t award);
};

// An account's profiles, matchers of profiles and data items. The answers are
// the service's own: the caller reads the status, the body and the entity tag
// (GetResponseETag), which a later call's ifMatch carries back.
class Storage : public ServiceOf<StorageCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "storage"; }
    static constexpr const char* GetScope() { return "storage"; }

    // The signed-in player's "myprofile", whole.
    Result GetProfile();
    Result GetProfile(const storage::GetProfileOptions& options);
    Result SetProfile(const std::string& object);
    Result SetProfile(const std::string& object, const storage::SetProfileOptions& options);
    Result DeleteProfile();
    // The profiles of several accounts, by their credentials.
    Result GetBatchProfiles(const std::string& credentials);
    Result GetBatchProfiles(const std::string& credentials, const Optional<std::string>& includeFields);
    Result GetVisibility();
    Result SetVisibility(const std::string& visibility);
    // The profiles that a matcher matches.
    Result GetMatches(const std::string& matcher);
    Result GetMatches(const std::string& matcher, const storage::GetMatchesOptions& options);

    Result PutData(const std::string& key, const std::string& data);
    Result PutData(const std::string& key, const std::string& data, const storage::PutDataOptions& options);
    // The answer's body is the item's text.
    Result GetData(const std::string& key);
    Result GetData(const std::string& key, const storage::GetDataOptions& options);
    // Only the signed-in account's items.
    Result DeleteData(const std::string& key);
    Result DeleteData(const std::string& key, const Optional<std::string>& ifMatch);
};

// Each operation below replaces the service's current request with a new one
// carrying copies of the arguments and starts it (0x80000001 when the handle
// does not resolve); the answer is polled on the handle.

// Access tokens and password checks; no token of its own.
class Authentication : public ServiceOf<AuthenticationCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "auth"; }
    static constexpr const char* GetScope() { return nullptr; }

    // The answer is a token record (authentication::ReadTokenResponse).
    Result Authorize(const std::string& clientId, const std::string& username, const std::string& password,
                     const std::string& credentialType, const std::string& scope, const std::string& deviceId);
    Result Authorize(const std::string& clientId, const std::string& username, const std::string& password,
                     const std::string& credentialType, const std::string& scope, const std::string& deviceId,
                     const api::AuthorizeOptions& options);
    Result Authenticate(const std::string& username, const std::string& password, const std::string& credentialType);
    Result RefreshAccessToken(const std::string& grantType, const std::string& refreshToken);
    Result RefreshAccessToken(const std::string& grantType, const std::string& refreshToken,
                              const authentication::RefreshOptions& options);
    // The answer's body is the encrypted token as text.
    Result EncryptToken(const std::string& accessToken);
    Result EncryptToken(const std::string& accessToken, const Optional<std::string>& nonce);
};

// The signed-in account's device and credentials.
class Identity : public ServiceOf<IdentityCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "auth"; }
    static constexpr const char* GetScope() { return "auth"; }

    Result SetDeviceInfo(const identity::DeviceInfo& device);
    Result AddCredential(const std::string& username, const std::string& password, const std::string& credentialType);
};

class Stats : public ServiceOf<StatsCore>
{
public:
    using ServiceOf::ServiceOf;
    static constexpr const char* GetServiceName() { return "stats"; }
    static constexpr const char* GetScope() { return "stats"; }

    // The answer's body holds the number of players online.
    Result OnlineUserCount();
};

} // namespace kolvane
