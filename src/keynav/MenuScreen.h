#pragma once

class MenuClipPort;

// What the key dispatcher sees of the screen: the top menu movie's clips
// and a few answers of the level being played. Every answer is asked afresh
// for each key.
class MenuScreen
{
public:
    virtual ~MenuScreen() = default;

    // The clips of the top menu movie; null while there is no menu manager,
    // no top movie or no player for it.
    virtual MenuClipPort* GetTopMenu() = 0;
    // A level is loaded and its HUD is up.
    virtual bool HasHud() = 0;
    // The HUD could open the pause menu now: the menus then take no key.
    virtual bool CanPause() = 0;
    // A loading-screen movie is loaded under its own index.
    virtual bool HasLoadingMovie() = 0;
    // The HUD's in-game menu movie is loaded and its root is visible.
    virtual bool IsInGameMenuShown() = 0;
    // Play is paused.
    virtual bool IsPaused() = 0;
    // The HUD follows a player character, and that player is in a cutscene.
    virtual bool HasPlayer() = 0;
    virtual bool IsPlayerInCutscene() = 0;
};
