#include "kolvane/ControllerManager.h"

namespace kolvane {

std::uint32_t ControllerManager::s_controllerManagedTokenId = 0;

ControllerManager::~ControllerManager()
{
    ControllerManager::Clear();
}

Result ControllerManager::Initialize(webmoor::Webmoor* owner)
{
    ManagerLock lock(*this);
    if (!lock || m_initialized)
        return kErrorInvalidState;
    m_owner = owner;
    return CompleteInitialize(s_controllerManagedTokenId);
}

Result ControllerManager::Clear()
{
    const Result result = ManagerBase::Clear();
    if (IsOperationSuccess(result))
        m_owner = nullptr;
    return result;
}

} // namespace kolvane
