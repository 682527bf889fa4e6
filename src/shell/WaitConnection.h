#pragma once

#include "shell/GameState.h"

// The connection-wait state (type 6): with the settings' loopback flag it
// starts the network transport on the loopback address when entered. Its
// "done" value is the application's (the pre-match message pass).
class WaitConnection : public GameState
{
public:
    static constexpr const char* kLoopbackAddress = "127.0.0.1";

    using GameState::GameState;

    void OnEnter() override;
};
