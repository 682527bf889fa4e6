#include "kolvane/ControllerManager.h"

#include "kolvane/ControllerCore.h"

namespace kolvane {

std::uint32_t ControllerManager::s_controllerManagedTokenId = 0;

Result ControllerManager::Initialize(webmoor::Webmoor* library)
{
    return InitializeKind(s_controllerManagedTokenId, kErrorInvalidState, library);
}

ControllerCore* ControllerManager::CreateController(const Token& token, const Host& authHost)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized)
        return nullptr;
    return AddNew<ControllerCore>(s_controllerManagedTokenId, [&](ControllerCore& made) {
        return made.Initialize(token, authHost, m_library);
    });
}

Controller ControllerManager::GetController(ControllerCore* core)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized || !core || core->GetState() == TCPBase::kCreated)
        return Controller();
    return Controller(core->GetHandleId());
}

} // namespace kolvane
