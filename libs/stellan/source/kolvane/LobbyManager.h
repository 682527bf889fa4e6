#pragma once

#include <cstdint>

#include "kolvane/ManagerBase.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

// Owns the client's lobby cores; it remembers the web library they use.
class LobbyManager : public ManagerBase
{
public:
    ~LobbyManager() override;

    // Stores the library; 0x80000007 when already initialised, 0x80000010
    // when no type id is left.
    Result Initialize(webmoor::Webmoor* owner);
    // The base form; the library is forgotten as well.
    Result Clear() override;
    webmoor::Webmoor* GetOwner() const { return m_owner; }

    // The handle type of lobby cores, taken by the first initialisation.
    static std::uint32_t s_lobbyManagedTokenId;

private:
    webmoor::Webmoor* m_owner = nullptr;
};

} // namespace kolvane
