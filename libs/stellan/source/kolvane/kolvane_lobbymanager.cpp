#include "kolvane/LobbyManager.h"

namespace kolvane {

std::uint32_t LobbyManager::s_lobbyManagedTokenId = 0;

LobbyManager::~LobbyManager()
{
    LobbyManager::Clear();
}

Result LobbyManager::Initialize(webmoor::Webmoor* owner)
{
    ManagerLock lock(*this);
    if (!lock)
        return kErrorInvalidState;
    if (m_initialized)
        return kErrorAlreadyExists;
    m_owner = owner;
    return CompleteInitialize(s_lobbyManagedTokenId);
}

Result LobbyManager::Clear()
{
    const Result result = ManagerBase::Clear();
    if (IsOperationSuccess(result))
        m_owner = nullptr;
    return result;
}

} // namespace kolvane
