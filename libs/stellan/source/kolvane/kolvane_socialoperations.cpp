// The social service's operations: each starts its request with copies of
// the call's arguments; an operation without options sends every option unset.
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"
#include "kolvane/SocialRequests.h"

namespace kolvane {

Result Social::GetProfile(const std::string& account)
{
    return RunOperation<social::GetProfile>(*this, [&](social::GetProfile& request) {
        request.account = account;
    });
}

Result Social::UpdateProfile(const social::ProfileUpdate& fields)
{
    return RunOperation<social::UpdateProfile>(*this, [&](social::UpdateProfile& request) {
        request.fields = fields;
    });
}

Result Social::UpdateStatusLine(const std::string& statusLine)
{
    return RunOperation<social::UpdateStatusLine>(*this, [&](social::UpdateStatusLine& request) {
        request.statusLine = statusLine;
    });
}

Result Social::ListAchievements(const std::string& account)
{
    return RunOperation<social::ListAchievements>(*this, [&](social::ListAchievements& request) {
        request.account = account;
    });
}

Result Social::ListAchievements(const std::string& account, const Optional<social::GameFilter>& game)
{
    return RunOperation<social::ListAchievements>(*this, [&](social::ListAchievements& request) {
        request.account = account;
        request.game = game;
    });
}

Result Social::RecordAchievement(const std::string& account, const std::string& trophyId)
{
    return RunOperation<social::RecordAchievement>(*this, [&](social::RecordAchievement& request) {
        request.account = account;
        request.trophyId = trophyId;
    });
}

Result Social::AddConnection(social::ConnectionType type, const std::string& credential)
{
    return RunOperation<social::AddConnection>(*this, [&](social::AddConnection& request) {
        request.type = type;
        request.credential = credential;
    });
}

Result Social::DeleteConnection(social::ConnectionType type, const std::string& credential)
{
    return RunOperation<social::DeleteConnection>(*this, [&](social::DeleteConnection& request) {
        request.type = type;
        request.credential = credential;
    });
}

Result Social::ConnectionExists(social::ConnectionType type, const std::string& credential)
{
    return RunOperation<social::ConnectionExists>(*this, [&](social::ConnectionExists& request) {
        request.type = type;
        request.credential = credential;
    });
}

Result Social::ListConnections(social::ConnectionType type)
{
    return RunOperation<social::ListConnections>(*this, [&](social::ListConnections& request) {
        request.type = type;
    });
}

Result Social::ListConnections(social::ConnectionType type, const social::ConnectionListOptions& options)
{
    return RunOperation<social::ListConnections>(*this, [&](social::ListConnections& request) {
        request.type = type;
        request.options = options;
    });
}

Result Social::GetConnectionsCount(social::ConnectionType type)
{
    return RunOperation<social::GetConnectionsCount>(*this, [&](social::GetConnectionsCount& request) {
        request.type = type;
    });
}

Result Social::GetConnectionsCount(social::ConnectionType type, const social::ConnectionCountOptions& options)
{
    return RunOperation<social::GetConnectionsCount>(*this, [&](social::GetConnectionsCount& request) {
        request.type = type;
        request.options = options;
    });
}

Result Social::ListRequests()
{
    return RunOperation<social::ListRequests>(*this, [](social::ListRequests&) {});
}

Result Social::ListRequests(const social::RequestListOptions& options)
{
    return RunOperation<social::ListRequests>(*this, [&](social::ListRequests& request) {
        request.options = options;
    });
}

Result Social::ListSentRequests()
{
    return RunOperation<social::ListSentRequests>(*this, [](social::ListSentRequests&) {});
}

Result Social::ListSentRequests(const social::SentRequestListOptions& options)
{
    return RunOperation<social::ListSentRequests>(*this, [&](social::ListSentRequests& request) {
        request.options = options;
    });
}

Result Social::AcceptRequest(const std::string& requestId)
{
    return RunOperation<social::AcceptRequest>(*this, [&](social::AcceptRequest& request) {
        request.requestId = requestId;
    });
}

Result Social::RejectRequest(const std::string& requestId)
{
    return RunOperation<social::RejectRequest>(*this, [&](social::RejectRequest& request) {
        request.requestId = requestId;
    });
}

Result Social::IgnoreRequest(const std::string& requestId)
{
    return RunOperation<social::IgnoreRequest>(*this, [&](social::IgnoreRequest& request) {
        request.requestId = requestId;
    });
}

Result Social::CancelSentRequest(const std::string& requestId)
{
    return RunOperation<social::CancelSentRequest>(*this, [&](social::CancelSentRequest& request) {
        request.requestId = requestId;
    });
}

Result Social::ImportFriends(social::ConnectionType type, const std::string& fromCredential, const std::string& secret)
{
    return RunOperation<social::ImportFriends>(*this, [&](social::ImportFriends& request) {
        request.type = type;
        request.fromCredential = fromCredential;
        request.secret = secret;
    });
}

Result Social::Import(const std::string& fromCredential, const std::string& secret)
{
    return RunOperation<social::Import>(*this, [&](social::Import& request) {
        request.fromCredential = fromCredential;
        request.secret = secret;
    });
}

Result Social::Import(const std::string& fromCredential, const std::string& secret,
                      const Optional<social::ImportType>& importType)
{
    return RunOperation<social::Import>(*this, [&](social::Import& request) {
        request.fromCredential = fromCredential;
        request.secret = secret;
        request.importType = importType;
    });
}

Result Social::CreateGroup(const std::string& name, const std::string& category)
{
    return RunOperation<social::CreateGroup>(*this, [&](social::CreateGroup& request) {
        request.name = name;
        request.category = category;
    });
}

Result Social::CreateGroup(const std::string& name, const std::string& category,
                           const social::GroupCreateOptions& options)
{
    return RunOperation<social::CreateGroup>(*this, [&](social::CreateGroup& request) {
        request.name = name;
        request.category = category;
        request.options = options;
    });
}

Result Social::UpdateGroup(const std::string& group, const social::GroupUpdateOptions& options)
{
    return RunOperation<social::UpdateGroup>(*this, [&](social::UpdateGroup& request) {
        request.group = group;
        request.options = options;
    });
}

Result Social::DeleteGroup(const std::string& group)
{
    return RunOperation<social::DeleteGroup>(*this, [&](social::DeleteGroup& request) {
        request.group = group;
    });
}

Result Social::ShowGroup(const std::string& group)
{
    return RunOperation<social::ShowGroup>(*this, [&](social::ShowGroup& request) {
        request.group = group;
    });
}

Result Social::SearchGroups(const social::GroupSearchOptions& options)
{
    return RunOperation<social::SearchGroups>(*this, [&](social::SearchGroups& request) {
        request.options = options;
    });
}

Result Social::AddMember(const std::string& group, const std::string& credential)
{
    return RunOperation<social::AddMember>(*this, [&](social::AddMember& request) {
        request.group = group;
        request.credential = credential;
    });
}

Result Social::MemberCheck(const std::string& group, const std::string& credential)
{
    return RunOperation<social::MemberCheck>(*this, [&](social::MemberCheck& request) {
        request.group = group;
        request.credential = credential;
    });
}

Result Social::DeleteMember(const std::string& group, const std::string& credential)
{
    return RunOperation<social::DeleteMember>(*this, [&](social::DeleteMember& request) {
        request.group = group;
        request.credential = credential;
    });
}

Result Social::ListMembers(const std::string& group)
{
    return RunOperation<social::ListMembers>(*this, [&](social::ListMembers& request) {
        request.group = group;
    });
}

Result Social::ListMembers(const std::string& group, const social::MemberListOptions& options)
{
    return RunOperation<social::ListMembers>(*this, [&](social::ListMembers& request) {
        request.group = group;
        request.options = options;
    });
}

} // namespace kolvane
