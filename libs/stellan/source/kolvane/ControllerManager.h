#pragma once

#include <cstdint>

#include "kolvane/Controller.h"
#include "kolvane/ManagerBase.h"

namespace kolvane {

class ControllerCore;
class Host;
class Token;

// Owns the game-controller links of one lobby.
class ControllerManager : public ManagerBase
{
public:
    // Keeps the library; 0x80000003 when already initialised, 0x80000010 when
    // no type id is left.
    Result Initialize(webmoor::Webmoor* library);
    // A new link over the token and the authentication host, initialised with
    // the manager's library and registered; null when the manager is not
    // initialised or a step fails. The caller takes its own reference.
    ControllerCore* CreateController(const Token& token, const Host& authHost);
    // A handle on one of its links; empty when not initialised, for null or for
    // a link that was never initialised.
    Controller GetController(ControllerCore* core);

    // The handle type id of its cores, taken by the first initialisation.
    static std::uint32_t s_controllerManagedTokenId;
};

} // namespace kolvane
