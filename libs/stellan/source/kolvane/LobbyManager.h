#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Lobby.h"
#include "kolvane/ManagerBase.h"

namespace kolvane {

class Host;
class Token;

// Owns the client's lobby cores.
class LobbyManager : public ManagerBase
{
public:
    // Keeps the library; 0x80000007 when already initialised, 0x80000010 when
    // no type id is left.
    Result Initialize(webmoor::Webmoor* library);
    // A new lobby core, initialised with the manager's library and registered;
    // an empty handle when the manager is not initialised or a step fails.
    Lobby CreateLobby(const LobbySettings& settings, const Token& token, const Host& lobbyHost, const Host& authHost,
                      const Host& matchmakerHost, const std::string& clientId, const std::string& credential);

    // The handle type id of its cores, taken by the first initialisation.
    static std::uint32_t s_lobbyManagedTokenId;
};

} // namespace kolvane
