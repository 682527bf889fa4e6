#pragma once

#include <cstdint>

#include "kolvane/ManagerBase.h"

namespace kolvane {

// Owns the client's lobby cores.
class LobbyManager : public ManagerBase
{
public:
    // Keeps the library; 0x80000007 when already initialised, 0x80000010 when
    // no type id is left.
    Result Initialize(webmoor::Webmoor* library);

    // The handle type id of its cores, taken by the first initialisation.
    static std::uint32_t s_lobbyManagedTokenId;
};

} // namespace kolvane
