#pragma once

#include "DemoScene.h"
#include "shell/GameState.h"

// The game state that shows the engine's demo scene while the game has no
// content of its own: the program installs it as the stand-in automaton's
// one state. It clears to opaque black and draws the scene each frame.
class DemoState : public GameState
{
public:
    explicit DemoState(StateAutomat::Interface* owner);
    static GameState* Create(StateAutomat::Interface* owner);

    void Update(std::int32_t dt) override;
    bool DrawScene(std::int32_t screen) override;
    bool GetClearColor(std::uint32_t& colour) override;

private:
    DemoScene m_scene;
};
