#include "kolvane/ServiceManagerBase.h"

#include "kolvane/HostCore.h"

namespace kolvane {

ServiceManagerBase::~ServiceManagerBase()
{
    ServiceManagerBase::Clear();
}

Result ServiceManagerBase::Initialize(const std::string& clientId, const Host& host, webmoor::Webmoor* library)
{
    ManagerLock lock(*this);
    if (!lock || m_initialized)
        return kErrorInvalidState;
    if (clientId.empty())
        return kErrorMissingValue;
    m_clientId = clientId;
    m_host = host;
    m_library = library;
    m_initialized = 1;
    return kSuccess;
}

Result ServiceManagerBase::SetCredential(const std::string& credential)
{
    HostCore* host = m_host.GetCore();
    if (host)
        host->SetCredential(credential);
    return kSuccess;
}

Result ServiceManagerBase::Clear()
{
    {
        ManagerLock lock(*this);
        if (!lock)
            return kErrorInvalidState;
        m_clientId.clear();
        m_host.Release();
    }
    return ManagerBase::Clear();
}

} // namespace kolvane
