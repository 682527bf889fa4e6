#include "kolvane/UserCore.h"

namespace kolvane {

Result UserCore::Terminate()
{
    m_snapshot.Reset();
    m_data.Reset();
    return ManagedHandled::Terminate();
}

Result UserCore::UpdateFromJson(const Json::Value& object)
{
    m_data.ReadJson(object);
    return kSuccess;
}

Result UserCore::ResetLiveData()
{
    m_data.Reset();
    return kSuccess;
}

bool UserCore::CommitChanges()
{
    if (m_data == m_snapshot)
        return false;
    m_snapshot = m_data;
    return true;
}

Result UserCore::GetLiveCredential(std::string& out) const
{
    out = m_data.credential;
    return kSuccess;
}

Result UserCore::GetLiveName(std::string& out) const
{
    out = m_data.name;
    return kSuccess;
}

Result UserCore::GetLiveClientId(std::string& out) const
{
    out = m_data.client_id;
    return kSuccess;
}

Result UserCore::GetCredential(std::string& out) const
{
    out = m_snapshot.credential;
    return kSuccess;
}

Result UserCore::GetName(std::string& out) const
{
    out = m_snapshot.name;
    return kSuccess;
}

Result UserCore::GetClientId(std::string& out) const
{
    out = m_snapshot.client_id;
    return kSuccess;
}

Result UserCore::GetAttributes(webmoor::CustomAttributeList& out) const
{
    out = m_snapshot.attributes;
    return kSuccess;
}

} // namespace kolvane
