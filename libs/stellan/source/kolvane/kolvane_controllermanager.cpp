#include "kolvane/ControllerManager.h"

namespace kolvane {

std::uint32_t ControllerManager::s_controllerManagedTokenId = 0;

Result ControllerManager::Initialize(webmoor::Webmoor* library)
{
    return InitializeKind(s_controllerManagedTokenId, kErrorInvalidState, library);
}

} // namespace kolvane
