#pragma once

#include <cstdint>

#include "kolvane/ManagerBase.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

// Owns the game-controller links of one lobby; it remembers the web library they use.
class ControllerManager : public ManagerBase
{
public:
    ~ControllerManager() override;

    // Stores the library; 0x80000003 when already initialised, 0x80000010
    // when no type id is left.
    Result Initialize(webmoor::Webmoor* owner);
    // The base form; the library is forgotten as well.
    Result Clear() override;
    webmoor::Webmoor* GetOwner() const { return m_owner; }

    // The handle type of game-controller links, taken by the first initialisation.
    static std::uint32_t s_controllerManagedTokenId;

private:
    webmoor::Webmoor* m_owner = nullptr;
};

} // namespace kolvane
