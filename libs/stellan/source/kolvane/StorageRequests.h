#pragma once

#include <string>

#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/api/Storage.h"

namespace kolvane {
namespace storage {

// The requests of the storage service, each with the located host and the
// storage token; the caller reads the answers.

class GetProfile : public RequestApi<RequestHostToken, api::Storage>
{
public:
    void Set(const GetProfileOptions& options) { m_options = options; }
    Result SendRequest() override { return m_api.GetProfile(GetHostAddress(), GetAccessToken(), m_options); }

private:
    GetProfileOptions m_options;
};

class SetProfile : public RequestApi<RequestHostToken, api::Storage>
{
public:
    void Set(const std::string& object, const SetProfileOptions& options)
    {
        m_object = object;
        m_options = options;
    }
    Result SendRequest() override
    {
        return m_api.SetProfile(GetHostAddress(), GetAccessToken(), m_object, m_options);
    }

private:
    std::string m_object;
    SetProfileOptions m_options;
};

class DeleteProfile : public RequestApi<RequestHostToken, api::Storage>
{
public:
    Result SendRequest() override { return m_api.DeleteProfile(GetHostAddress(), GetAccessToken()); }
};

class GetBatchProfiles : public RequestApi<RequestHostToken, api::Storage>
{
public:
    void Set(const std::string& credentials, const Optional<std::string>& includeFields)
    {
        m_credentials = credentials;
        m_includeFields = includeFields;
    }
    Result SendRequest() override
    {
        return m_api.GetBatchProfiles(GetHostAddress(), GetAccessToken(), m_credentials, m_includeFields);
    }

private:
    Optional<std::string> m_includeFields;
    std::string m_credentials;
};

class GetVisibility : public RequestApi<RequestHostToken, api::Storage>
{
public:
    Result SendRequest() override { return m_api.GetVisibility(GetHostAddress(), GetAccessToken()); }
};

class SetVisibility : public RequestApi<RequestHostToken, api::Storage>
{
public:
    void Set(const std::string& visibility) { m_visibility = visibility; }
    Result SendRequest() override { return m_api.SetVisibility(GetHostAddress(), GetAccessToken(), m_visibility); }

private:
    std::string m_visibility;
};

class GetMatches : public RequestApi<RequestHostToken, api::Storage>
{
public:
    void Set(const std::string& matcher, const GetMatchesOptions& options)
    {
        m_matcher = matcher;
        m_options = options;
    }
    Result SendRequest() override
    {
        return m_api.GetMatches(GetHostAddress(), GetAccessToken(), m_matcher, m_options);
    }

private:
    std::string m_matcher;
    GetMatchesOptions m_options;
};

class PutData : public RequestApi<RequestHostToken, api::Storage>
{
public:
    void Set(const std::string& key, const std::string& data, const PutDataOptions& options)
    {
        m_key = key;
        m_data = data;
        m_options = options;
    }
    Result SendRequest() override
    {
        return m_api.PutData(GetHostAddress(), GetAccessToken(), m_key, m_data, m_options);
    }

private:
    std::string m_key;
    std::string m_data;
    PutDataOptions m_options;
};

class GetData : public RequestApi<RequestHostToken, api::Storage>
{
public:
    void Set(const std::string& key, const GetDataOptions& options)
    {
        m_key = key;
        m_options = options;
    }
    Result SendRequest() override { return m_api.GetData(GetHostAddress(), GetAccessToken(), m_key, m_options); }

private:
    std::string m_key;
    GetDataOptions m_options;
};

class DeleteData : public RequestApi<RequestHostToken, api::Storage>
{
public:
    void Set(const std::string& key, const Optional<std::string>& ifMatch)
    {
        m_key = key;
        m_ifMatch = ifMatch;
    }
    Result SendRequest() override
    {
        return m_api.DeleteData(GetHostAddress(), GetAccessToken(), m_key, m_ifMatch);
    }

private:
    std::string m_key;
    Optional<std::string> m_ifMatch;
};

} // namespace storage
} // namespace kolvane
