#include "kolvane/LobbyManager.h"

namespace kolvane {

std::uint32_t LobbyManager::s_lobbyManagedTokenId = 0;

Result LobbyManager::Initialize(webmoor::Webmoor* library)
{
    return InitializeKind(s_lobbyManagedTokenId, kErrorAlreadyExists, library);
}

} // namespace kolvane
