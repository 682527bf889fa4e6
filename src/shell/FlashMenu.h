#pragma once

#include "shell/GameState.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class Armory3D;
class MenuManager;

namespace vantle {
struct FunctionCall;
}

// The main-menu state (descriptor type 3): while it is current, the menu
// movies are on screen, the single-player main menu (mode 0), the
// multiplayer menus (mode 1) or the third menu movie (mode 2). It switches
// between them on the frame after a request, installs the natives the
// movies call, plays the menu music, drives the armoury's 3D view, counts the
// lottery down, starts an automatic game, watches the network while a
// multiplayer menu is open and tells the movies about a newer version. One
// exists (s_instance), made by the automaton with the other states. Main
// thread only.
class FlashMenu : public GameState
{
public:
    static constexpr std::int32_t kMenuMusic = 6760;
    static constexpr std::int32_t kMusicFadeMs = 4000;
    static constexpr std::int32_t kNetworkCheckMs = 5000;

    static FlashMenu* s_instance;

    FlashMenu(StateAutomat::Interface* owner, Structs::SA_State* record);
    ~FlashMenu() override;
    FlashMenu(const FlashMenu&) = delete;
    FlashMenu& operator=(const FlashMenu&) = delete;

    void OnEnter() override;
    void OnExit() override;
    void Update(std::int32_t dt) override;
    bool DrawScene(std::int32_t screen) override;
    bool GetClearColor(std::uint32_t& colour) override;
    bool UsesPostEffects(std::int32_t screen) override;
    bool DrawsSceneOnScreen(std::int32_t screen) override;
    // The menus alone while the armoury shows no weapon.
    bool DrawsStill(std::int32_t screen) override;
    bool ShouldRender() override { return true; }
    bool IsActive() const { return m_active; }

    // Mode requests; the movie changes on the next update.
    void RequestMainMenu() { m_requestedMode = 0; }
    void RequestMultiplayer() { m_requestedMode = 1; }
    void RequestThirdMenu() { m_requestedMode = 2; }
    std::int32_t GetMainMovie() const { return m_movieIds[0]; }
    void SetWantedMusic(std::int32_t sound) { m_wantedMusic = sound; }
    void OnEnteringMultiplayer();
    void OnMainMenuGotFocus() { m_mainMenuFocused = true; }
    void OnUpdatePromptResponse();
    // The automaton's condition to leave for a level: the request while the
    // menus have a movie, true when they have none. The campaign's start
    // handlers make the request; entering the state clears it.
    bool IsLevelStartRequested() const;
    void RequestLevelStart() { m_levelStartRequested = true; }
    void RefreshLanguageEffects();
    void ShowModeMovie();
    void SendUpdateNotice();

    // Whether the screen is 4:3 within 0.005 (false for no height).
    static bool IsStandardRatio(std::int32_t width, std::int32_t height);
    // The lottery's time left as "h:mm:ss" of whole seconds.
    static void FormatLotteryTime(std::int32_t ms, char* out, std::size_t size);

    // The three lists of natives, in registration order; installing a list
    // replaces each of its names (without regard to case) and removes none.
    struct NativeEntry
    {
        const char* name;
        void (*function)(const vantle::FunctionCall&);
    };
    struct NativeList
    {
        const NativeEntry* entries;
        std::size_t count;
    };
    static NativeList GetSinglePlayerNatives();
    static NativeList GetMultiplayerNatives();
    static NativeList GetInGameNatives();
    static void InstallSinglePlayerNatives();
    static void InstallMultiplayerNatives();
    static void InstallInGameNatives();

    MenuManager* m_menus = nullptr;
    // Resource ids of modes 0, 1 and 2, each replaced by its movie's index
    // once loaded.
    std::int32_t m_movieIds[3] = {-1, -1, -1};
    bool m_firstVisit = true;
    bool m_checkUpdateInMainMenu = false;
    bool m_updateNoticePending = true;
    bool m_checkUpdateInMultiplayer = false;
    bool m_multiplayerUpdateText = false;
    bool m_mainMenuFocused = false;
    bool m_gyroscopeReferenceTaken = false;
    std::int32_t m_shownMode = 0;
    // The main page's notice (of a save that could not be read, of another
    // program on the same home), set once its field exists.
    bool m_saveNoticePending = false;
    // The window's full-screen choice the settings page was last told.
    bool m_windowFullScreen = false;
    std::int32_t m_requestedMode = 0;
    bool m_active = false;
    bool m_levelStartRequested = false;
    // The page push of a return from a match ("PUSH_LOGIN", "PUSH_WIFI")
    // that waits for the main movie's first frame; null when none waits.
    const char* m_returnPush = nullptr;
    bool m_ratePromptWanted = false;
    bool m_lotteryTimerOn = false;
    // Milliseconds; -1 until taken from the online profile.
    std::int32_t m_lotteryTimeLeft = -1;
    std::int32_t m_wantedMusic = -1;
    std::int32_t m_playingMusic = -1;
    // The music whose start failed (a sound the content does not hold): not
    // asked for again until another is wanted.
    std::int32_t m_refusedMusic = -1;
    std::unique_ptr<Armory3D> m_armory;
    std::int32_t m_networkCheckCountdown = 0;

private:
    void UpdateLottery(std::int32_t dt);
    void UpdateMusic();
    void CheckNetwork(std::int32_t dt);
    void UpdateMainMenuMode();
    std::int32_t Language() const;
};
