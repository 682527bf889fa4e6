#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavHud.h"

namespace gametest {

// The in-game HUD as the back key sees it: answers the test sets, and the
// score board closed by CloseScoreBoard.
struct FakeKeyNavHud : KeyNavHud
{
    bool canPause = false;
    bool scoreBoardShown = false;
    bool inCutscene = false;
    bool pauseMenuFocused = false;
    bool deathMenuFocused = false;
    std::int32_t shownFrames = 0;

    bool CanPause() override { return canPause; }
    bool IsScoreBoardShown() override { return scoreBoardShown; }
    void CloseScoreBoard() override { scoreBoardShown = false; }
    bool IsPlayerInCutscene() override { return inCutscene; }
    bool IsPauseMenuFocused() override { return pauseMenuFocused; }
    bool IsDeathMenuFocused() override { return deathMenuFocused; }
    std::int32_t GetShownFrames() override { return shownFrames; }
};

// The key-navigation host of the tests: the top menu is whatever movie the
// test puts there, none by default; no level (no HUD) unless the test gives
// one; the touches pending and the pause requested are what a test reads
// back; the strings are the test's; the back handler is whatever the test
// wires in (none by default).
class FakeKeyNavHost : public KeyNavHost
{
public:
    explicit FakeKeyNavHost(MenuClipPort* top = nullptr) : top(top) {}

    MenuClipPort* GetTopMenu() override { return top; }
    std::int32_t GetCurrentStateType() override { return stateType; }
    KeyNavHud* GetHud() override { return hud; }
    void RequestPause() override { pauseRequested = true; }
    void ClearTouches() override { touchesPending = 0; }
    std::string GetString(std::int32_t id) override
    {
        auto found = strings.find(id);
        return found != strings.end() ? found->second : std::string();
    }
    GamePadMode GetGamePadMode() override { return mode; }
    void HandleBackKey(std::int32_t key) override
    {
        if (backHandler)
            backHandler(key);
    }
    bool IsGameCircleActive() override { return gameCircleActive; }
    bool AreFacebookButtonsHidden() override { return facebookButtonsHidden; }
    bool IsGyroscopeSupported() override { return gyroscopeSupported; }
    // The movies by index; the loading-screen index -1 answers the top.
    MenuClipPort* GetLoadingScreenMovie() override
    {
        if (loadingScreenIndex == -1)
            return top;
        auto found = movies.find(loadingScreenIndex);
        return found != movies.end() ? found->second : nullptr;
    }
    MenuClipPort* GetLoadingMovie() override { return loading; }
    void ClearKeyReleased(std::int32_t code) override { keysReleased.erase(code); }

    MenuClipPort* top;
    std::int32_t stateType = 0;
    KeyNavHud* hud = nullptr;
    bool pauseRequested = false;
    std::int32_t touchesPending = 0;
    std::map<std::int32_t, std::string> strings;
    GamePadMode mode;
    std::function<void(std::int32_t)> backHandler;
    bool gameCircleActive = false;
    // Hidden, as the application starts.
    bool facebookButtonsHidden = true;
    bool gyroscopeSupported = false;
    std::int32_t loadingScreenIndex = -1;
    std::map<std::int32_t, MenuClipPort*> movies;
    // The loading-screen movie (none by default) and the codes whose release
    // is still pending.
    MenuClipPort* loading = nullptr;
    std::set<std::int32_t> keysReleased;
};

} // namespace gametest
