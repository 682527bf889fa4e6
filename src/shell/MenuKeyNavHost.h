#pragma once

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavHud.h"
#include "keynav/VantleMenuClipPort.h"
#include "online/PlatformServices.h"

class Hud;

// The game's host of the key-navigation handlers: the top menu movie is the
// menu manager's current movie entry, and only while that entry is a
// component movie with its player; the game's side is the application
// object, and the HUD that of the level being played (this host answers its
// queries over it).
class MenuKeyNavHost : public KeyNavHost, private KeyNavHud
{
public:
    MenuClipPort* GetTopMenu() override;
    std::int32_t GetCurrentStateType() override;
    KeyNavHud* GetHud() override;
    void RequestPause() override;
    void ClearTouches() override;
    std::string GetString(std::int32_t id) override;
    GamePadMode GetGamePadMode() override;
    void HandleBackKey(std::int32_t key) override;
    // The platform's answer (this platform has no GameCircle service).
    bool IsGameCircleActive() override { return ::IsGameCircleActive(); }
    bool AreFacebookButtonsHidden() override;
    bool IsGyroscopeSupported() override;
    MenuClipPort* GetLoadingScreenMovie() override;
    MenuClipPort* GetLoadingMovie() override;
    void ClearKeyReleased(std::int32_t code) override;

private:
    bool CanPause() override;
    bool IsScoreBoardShown() override;
    void CloseScoreBoard() override;
    bool IsPlayerInCutscene() override;
    bool IsPauseMenuFocused() override;
    bool IsDeathMenuFocused() override;
    std::int32_t GetShownFrames() override;

    VantleMenuClipPort m_port;
    VantleMenuClipPort m_loadingScreenPort;
    // The HUD GetHud answered last; the queries go to it.
    Hud* m_hud = nullptr;
};
