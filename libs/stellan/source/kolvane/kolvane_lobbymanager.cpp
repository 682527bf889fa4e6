#include "kolvane/LobbyManager.h"

#include "kolvane/LobbyCore.h"

namespace kolvane {

std::uint32_t LobbyManager::s_lobbyManagedTokenId = 0;

Result LobbyManager::Initialize(webmoor::Webmoor* library)
{
    return InitializeKind(s_lobbyManagedTokenId, kErrorAlreadyExists, library);
}

Lobby LobbyManager::CreateLobby(const LobbySettings& settings, const Token& token, const Host& lobbyHost,
                                const Host& authHost, const Host& matchmakerHost, const std::string& clientId,
                                const std::string& credential)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized)
        return Lobby();
    LobbyCore* core = AddNew<LobbyCore>(s_lobbyManagedTokenId, [&](LobbyCore& made) {
        return made.Initialize(settings, token, lobbyHost, authHost, matchmakerHost, clientId, credential, m_library);
    });
    return core ? Lobby(core->GetHandleId()) : Lobby();
}

} // namespace kolvane
