// The social service's operations: each starts its request with copies of
// the call's arguments; an operation without options sends every option unset.
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"
#include "kolvane/SocialRequests.h"

namespace kolvane {

Result Social::GetProfile(const std::string& account)
{
    return RunOperation<social::GetProfile>(*this, [&](social::GetProfile& r) {
        r.account = account;
    });
}

Result Social::UpdateProfile(const social::ProfileUpdate& fields)
{
    return RunOperation<social::UpdateProfile>(*this, [&](social::UpdateProfile& r) {
        r.fields = fields;
    });
}

Result Social::UpdateStatusLine(const std::string& statusLine)
{
    return RunOperation<social::UpdateStatusLine>(*this, [&](social::UpdateStatusLine& r) {
        r.statusLine = statusLine;
    });
}

Result Social::ListAchievements(const std::string& account)
{
    return RunOperation<social::ListAchievements>(*this, [&](social::ListAchievements& r) {
        r.account = account;
    });
}

Result Social::ListAchievements(const std::string& account, const Optional<social::GameFilter>& game)
{
    return RunOperation<social::ListAchievements>(*this, [&](social::ListAchievements& r) {
        r.account = account;
        r.game = game;
    });
}

Result Social::RecordAchievement(const std::string& account, const std::string& trophyId)
{
    return RunOperation<social::RecordAchievement>(*this, [&](social::RecordAchievement& r) {
        r.account = account;
        r.trophyId = trophyId;
    });
}

Result Social::AddConnection(social::ConnectionType type, const std::string& credential)
{
    return RunOperation<social::AddConnection>(*this, [&](social::AddConnection& r) {
        r.type = type;
        r.credential = credential;
    });
}

Result Social::DeleteConnection(social::ConnectionType type, const std::string& credential)
{
    return RunOperation<social::DeleteConnection>(*this, [&](social::DeleteConnection& r) {
        r.type = type;
        r.credential = credential;
    });
}

Result Social::ConnectionExists(social::ConnectionType type, const std::string& credential)
{
    return RunOperation<social::ConnectionExists>(*this, [&](social::ConnectionExists& r) {
        r.type = type;
        r.credential = credential;
    });
}

Result Social::ListConnections(social::ConnectionType type)
{
    return RunOperation<social::ListConnections>(*this, [&](social::ListConnections& r) {
        r.type = type;
    });
}

Result Social::ListConnections(social::ConnectionType type, const social::ConnectionListOptions& options)
{
    return RunOperation<social::ListConnections>(*this, [&](social::ListConnections& r) {
        r.type = type;
        r.options = options;
    });
}

Result Social::GetConnectionsCount(social::ConnectionType type)
{
    return RunOperation<social::GetConnectionsCount>(*this, [&](social::GetConnectionsCount& r) {
        r.type = type;
    });
}

Result Social::GetConnectionsCount(social::ConnectionType type, const social::ConnectionCountOptions& options)
{
    return RunOperation<social::GetConnectionsCount>(*this, [&](social::GetConnectionsCount& r) {
        r.type = type;
        r.options = options;
    });
}

Result Social::ListRequests()
{
    return RunOperation<social::ListRequests>(*this, [](social::ListRequests&) {});
}

Result Social::ListRequests(const social::RequestListOptions& options)
{
    return RunOperation<social::ListRequests>(*this, [&](social::ListRequests& r) {
        r.options = options;
    });
}

Result Social::ListSentRequests()
{
    return RunOperation<social::ListSentRequests>(*this, [](social::ListSentRequests&) {});
}

Result Social::ListSentRequests(const social::SentRequestListOptions& options)
{
    return RunOperation<social::ListSentRequests>(*this, [&](social::ListSentRequests& r) {
        r.options = options;
    });
}

Result Social::AcceptRequest(const std::string& requestId)
{
    return RunOperation<social::AcceptRequest>(*this, [&](social::AcceptRequest& r) {
        r.requestId = requestId;
    });
}

Result Social::RejectRequest(const std::string& requestId)
{
    return RunOperation<social::RejectRequest>(*this, [&](social::RejectRequest& r) {
        r.requestId = requestId;
    });
}

Result Social::IgnoreRequest(const std::string& requestId)
{
    return RunOperation<social::IgnoreRequest>(*this, [&](social::IgnoreRequest& r) {
        r.requestId = requestId;
    });
}

Result Social::CancelSentRequest(const std::string& requestId)
{
    return RunOperation<social::CancelSentRequest>(*this, [&](social::CancelSentRequest& r) {
        r.requestId = requestId;
    });
}

Result Social::ImportFriends(social::ConnectionType type, const std::string& fromCredential, const std::string& secret)
{
    return RunOperation<social::ImportFriends>(*this, [&](social::ImportFriends& r) {
        r.type = type;
        r.fromCredential = fromCredential;
        r.secret = secret;
    });
}

Result Social::Import(const std::string& fromCredential, const std::string& secret)
{
    return RunOperation<social::Import>(*this, [&](social::Import& r) {
        r.fromCredential = fromCredential;
        r.secret = secret;
    });
}

Result Social::Import(const std::string& fromCredential, const std::string& secret, const Optional<social::ImportType>& importType)
{
    return RunOperation<social::Import>(*this, [&](social::Import& r) {
        r.fromCredential = fromCredential;
        r.secret = secret;
        r.importType = importType;
    });
}

Result Social::CreateGroup(const std::string& name, const std::string& category)
{
    return RunOperation<social::CreateGroup>(*this, [&](social::CreateGroup& r) {
        r.name = name;
        r.category = category;
    });
}

Result Social::CreateGroup(const std::string& name, const std::string& category, const social::GroupCreateOptions& options)
{
    return RunOperation<social::CreateGroup>(*this, [&](social::CreateGroup& r) {
        r.name = name;
        r.category = category;
        r.options = options;
    });
}

Result Social::UpdateGroup(const std::string& group, const social::GroupUpdateOptions& options)
{
    return RunOperation<social::UpdateGroup>(*this, [&](social::UpdateGroup& r) {
        r.group = group;
        r.options = options;
    });
}

Result Social::DeleteGroup(const std::string& group)
{
    return RunOperation<social::DeleteGroup>(*this, [&](social::DeleteGroup& r) {
        r.group = group;
    });
}

Result Social::ShowGroup(const std::string& group)
{
    return RunOperation<social::ShowGroup>(*this, [&](social::ShowGroup& r) {
        r.group = group;
    });
}

Result Social::SearchGroups(const social::GroupSearchOptions& options)
{
    return RunOperation<social::SearchGroups>(*this, [&](social::SearchGroups& r) {
        r.options = options;
    });
}

Result Social::AddMember(const std::string& group, const std::string& credential)
{
    return RunOperation<social::AddMember>(*this, [&](social::AddMember& r) {
        r.group = group;
        r.credential = credential;
    });
}

Result Social::MemberCheck(const std::string& group, const std::string& credential)
{
    return RunOperation<social::MemberCheck>(*this, [&](social::MemberCheck& r) {
        r.group = group;
        r.credential = credential;
    });
}

Result Social::DeleteMember(const std::string& group, const std::string& credential)
{
    return RunOperation<social::DeleteMember>(*this, [&](social::DeleteMember& r) {
        r.group = group;
        r.credential = credential;
    });
}

Result Social::ListMembers(const std::string& group)
{
    return RunOperation<social::ListMembers>(*this, [&](social::ListMembers& r) {
        r.group = group;
    });
}

Result Social::ListMembers(const std::string& group, const social::MemberListOptions& options)
{
    return RunOperation<social::ListMembers>(*this, [&](social::ListMembers& r) {
        r.group = group;
        r.options = options;
    });
}

} // namespace kolvane
