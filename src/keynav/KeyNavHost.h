#pragma once

#include <cstdint>
#include <string>

class KeyNavHud;
class MenuClipPort;

// What the key-navigation handlers need of the game: the clips of the top
// menu movie (null while no component movie is on top; every handler then
// returns without touching anything), and the game's side of the back key,
// the splash screen's hints and the HUD layout dialog.
class KeyNavHost
{
public:
    // The input mode the splash screen's hint follows: game-pad mode (1 on),
    // game keys in use, and the external controller (above 0 while one is
    // connected).
    struct GamePadMode
    {
        std::int32_t xperiaDevice = 0;
        bool gameKeysActive = false;
        std::int32_t mogaState = 0;
    };

    static constexpr std::int32_t kLoadingStateType = 4;

    virtual ~KeyNavHost() = default;

    virtual MenuClipPort* GetTopMenu() = 0;

    // The type of the application's current state (-1 without one).
    virtual std::int32_t GetCurrentStateType() = 0;
    // The HUD of the level being played; null while no level is loaded.
    virtual KeyNavHud* GetHud() = 0;
    // The HUD pauses the game at its next update.
    virtual void RequestPause() = 0;
    // Drops the tracked touches and the pending touch events.
    virtual void ClearTouches() = 0;
    // A localised text, copied; "" for an id the string table lacks.
    virtual std::string GetString(std::int32_t id) = 0;
    virtual GamePadMode GetGamePadMode() = 0;
    // The application's back handler, as the back key of a dialog calls it.
    virtual void HandleBackKey(std::int32_t key) = 0;
    // Whether the GameCircle achievement service is active: the main menu
    // offers its button only then.
    virtual bool IsGameCircleActive() = 0;
    // True while the menus' Facebook buttons are hidden: the handlers then
    // never focus nor press one.
    virtual bool AreFacebookButtonsHidden() = 0;
    // Whether the device has a gyroscope: the in-game options frame's column
    // has a gyroscope page only then.
    virtual bool IsGyroscopeSupported() = 0;
    // Forgets that the key of that code was released (the application's
    // per-key flags, codes 0..127; nothing for any other code), so that
    // nothing else acts on the same release.
    virtual void ClearKeyReleased(std::int32_t code) = 0;
};
