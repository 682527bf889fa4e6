#pragma once

#include <cstdint>

#include "kolvane/ManagerBase.h"

namespace kolvane {

// Owns the game-controller links of one lobby.
class ControllerManager : public ManagerBase
{
public:
    // Keeps the library; 0x80000003 when already initialised, 0x80000010 when
    // no type id is left.
    Result Initialize(webmoor::Webmoor* library);

    // The handle type id of its cores, taken by the first initialisation.
    static std::uint32_t s_controllerManagedTokenId;
};

} // namespace kolvane
