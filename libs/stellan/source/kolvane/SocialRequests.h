#pragma once

#include <string>

#include "kolvane/Optional.h"
#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/SocialRecords.h"
#include "kolvane/api/Social.h"

namespace kolvane {
namespace social {

// The requests of the social service, one per operation, built by the social
// call object with the located host and the social token. Each holds copies
// of its call's arguments (filled by the operation before it is launched);
// secrets live in their request alone and go with it.
class GetProfile : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.GetProfile(GetHostAddress(), GetAccessToken(), account); }

    std::string account;
};

class UpdateProfile : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.UpdateProfile(GetHostAddress(), GetAccessToken(), fields); }

    ProfileUpdate fields;
};

class UpdateStatusLine : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.UpdateStatusLine(GetHostAddress(), GetAccessToken(), statusLine); }

    std::string statusLine;
};

class ListAchievements : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.ListAchievements(GetHostAddress(), GetAccessToken(), account, game); }

    std::string account;
    Optional<GameFilter> game;
};

class RecordAchievement : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.RecordAchievement(GetHostAddress(), GetAccessToken(), account, trophyId);
    }

    std::string account;
    std::string trophyId;
};

class AddConnection : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.AddConnection(GetHostAddress(), GetAccessToken(), type, credential); }

    ConnectionType type{};
    std::string credential;
};

class DeleteConnection : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.DeleteConnection(GetHostAddress(), GetAccessToken(), type, credential);
    }

    ConnectionType type{};
    std::string credential;
};

class ConnectionExists : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.ConnectionExists(GetHostAddress(), GetAccessToken(), type, credential);
    }

    ConnectionType type{};
    std::string credential;
};

class ListConnections : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.ListConnections(GetHostAddress(), GetAccessToken(), type, options); }

    ConnectionType type{};
    ConnectionListOptions options;
};

class GetConnectionsCount : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.GetConnectionsCount(GetHostAddress(), GetAccessToken(), type, options);
    }

    ConnectionType type{};
    ConnectionCountOptions options;
};

class ListRequests : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.ListRequests(GetHostAddress(), GetAccessToken(), options); }

    RequestListOptions options;
};

class ListSentRequests : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.ListSentRequests(GetHostAddress(), GetAccessToken(), options); }

    SentRequestListOptions options;
};

class AcceptRequest : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.AcceptRequest(GetHostAddress(), GetAccessToken(), requestId); }

    std::string requestId;
};

class RejectRequest : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.RejectRequest(GetHostAddress(), GetAccessToken(), requestId); }

    std::string requestId;
};

class IgnoreRequest : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.IgnoreRequest(GetHostAddress(), GetAccessToken(), requestId); }

    std::string requestId;
};

class CancelSentRequest : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.CancelSentRequest(GetHostAddress(), GetAccessToken(), requestId); }

    std::string requestId;
};

class ImportFriends : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.ImportFriends(GetHostAddress(), GetAccessToken(), type, fromCredential, secret);
    }

    ConnectionType type{};
    std::string fromCredential;
    std::string secret;
};

class Import : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.Import(GetHostAddress(), GetAccessToken(), fromCredential, secret, importType);
    }

    std::string fromCredential;
    std::string secret;
    Optional<ImportType> importType;
};

class CreateGroup : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override
    {
        return m_api.CreateGroup(GetHostAddress(), GetAccessToken(), name, category, options);
    }

    std::string name;
    std::string category;
    GroupCreateOptions options;
};

class UpdateGroup : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.UpdateGroup(GetHostAddress(), GetAccessToken(), group, options); }

    std::string group;
    GroupUpdateOptions options;
};

class DeleteGroup : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.DeleteGroup(GetHostAddress(), GetAccessToken(), group); }

    std::string group;
};

class ShowGroup : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.ShowGroup(GetHostAddress(), GetAccessToken(), group); }

    std::string group;
};

class SearchGroups : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.SearchGroups(GetHostAddress(), GetAccessToken(), options); }

    GroupSearchOptions options;
};

class AddMember : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.AddMember(GetHostAddress(), GetAccessToken(), group, credential); }

    std::string group;
    std::string credential;
};

class MemberCheck : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.MemberCheck(GetHostAddress(), GetAccessToken(), group, credential); }

    std::string group;
    std::string credential;
};

class DeleteMember : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.DeleteMember(GetHostAddress(), GetAccessToken(), group, credential); }

    std::string group;
    std::string credential;
};

class ListMembers : public RequestApi<RequestHostToken, api::Social>
{
public:
    Result SendRequest() override { return m_api.ListMembers(GetHostAddress(), GetAccessToken(), group, options); }

    std::string group;
    MemberListOptions options;
};

} // namespace social
} // namespace kolvane
