#include "kolvane/HostManager.h"

#include "kolvane/HostCore.h"

namespace kolvane {

std::uint32_t HostManager::s_hostManagedTokenId = 0;

HostManager::~HostManager()
{
    HostManager::Clear();
}

Result HostManager::Initialize(const std::string& clientId, webmoor::Webmoor* library)
{
    if (IsInitialized())
        return kErrorInvalidState;
    const Result environment = m_environment.Initialize(clientId, library);
    if (environment != kSuccess)
        return environment;
    const Result initialized = InitializeKind(s_hostManagedTokenId, kErrorInvalidState, library);
    if (initialized != kSuccess)
        m_environment.Terminate();
    return initialized;
}

Host HostManager::CreateHost(const ServiceSettings& settings)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized)
        return Host();
    HostCore* core = AddNew<HostCore>(s_hostManagedTokenId, [&](HostCore& made) {
        return made.Initialize(settings, &m_environment, m_library);
    });
    if (!core)
        return Host();
    return Host(core->GetHandleId());
}

Result HostManager::Clear()
{
    {
        ManagerLock lock(*this);
        if (!lock)
            return kErrorInvalidState;
        m_environment.Terminate();
    }
    return ManagerBase::Clear();
}

Result HostManager::UpdateAll()
{
    {
        ManagerLock lock(*this);
        if (!lock)
            return kErrorInvalidState;
        if (!m_initialized)
            return kSuccess;
        m_environment.Update();
    }
    return ManagerBase::UpdateAll();
}

} // namespace kolvane
