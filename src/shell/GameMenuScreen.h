#pragma once

#include "keynav/MenuScreen.h"

class KeyNavHost;

// The screen as the game has it: the top menu movie and the loading screen
// as the key-navigation host finds them, the HUD, its in-game menu movie
// and the pause of the gameplay state.
class GameMenuScreen : public MenuScreen
{
public:
    explicit GameMenuScreen(KeyNavHost& host) : m_host(host) {}

    MenuClipPort* GetTopMenu() override;
    bool HasHud() override;
    bool CanPause() override;
    bool HasLoadingMovie() override;
    bool IsInGameMenuShown() override;
    bool IsPaused() override;
    bool HasPlayer() override;
    bool IsPlayerInCutscene() override;

private:
    KeyNavHost& m_host;
};
