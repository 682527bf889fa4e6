#pragma once

#include <cstdint>
#include <string>

#include "kolvane/ManagedHandler.h"

namespace kolvane {

class ControllerCore;

// A handle on a lobby's game-controller link. Send and Receive work in the
// game phase only (see ControllerCore).
class Controller : public ManagedHandler<ControllerCore>
{
public:
    using ManagedHandler::ManagedHandler;

    Result GetLastError() const override { return GetCoreLastError(); }
    // The link's state is not "created".
    bool IsInitialized() const;
    // Logged in and the game connection confirmed.
    bool IsReady() const;
    Result IsReceiveQueueEmpty(bool& empty) const;
    // The oldest waiting message into a buffer of `capacity` bytes.
    Result Receive(void* buffer, std::uint32_t capacity, std::uint32_t& length);
    Result Send(const void* data, std::uint32_t length);
    // The game controller's address, for the game's own connection to the match.
    Result GetHost(std::string& out) const;
    ControllerCore* GetCore() const;
};

} // namespace kolvane
