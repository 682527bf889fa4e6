#pragma once

#include <array>
#include <cstdint>

// The focus fields and page flags of every key-navigation handler, in one
// record that the application holds. A focus field is the item a menu's
// keys currently act on (0, 1, 2 ... the menu's items; 123 its back button;
// 111 the credits display); a page flag says that a page, not the row or
// options frame beside it, holds the keys. Page flags that are cleared
// together live in one array, so that a clear is one fill of its group.
struct KeyNavigationState
{
    // Focus values shared across menus.
    static constexpr std::int32_t kBackButtonFocus = 123;
    static constexpr std::int32_t kCreditsDisplayFocus = 111;

    // The mode-0 lobby row: one flag per button.
    enum LobbyRowPage : std::int32_t {
        kLobbyRowButton0Page,
        kLobbyPlayPage,
        kArmoryPage,
        kShopPage,
        kHeadquartersPage,
        kSocialPage,
        kLobbyRowButton6Page,
        kLobbyRowPageCount
    };
    // The mode-1 lobby row: flags of buttons 0 to 3 (button 4 is its back).
    enum LobbyRowPageMode1 : std::int32_t {
        kLobbyRowButton0PageMode1,
        kLobbyPlayPageMode1,
        kArmoryPageMode1,
        kHeadquartersPageMode1,
        kLobbyRowPageCountMode1
    };
    // The main menu's option pages.
    enum OptionPage : std::int32_t {
        kAdvancedPage,
        kControlsPage,
        kSoundsPage,
        kHelpPage,
        kLanguagePage,
        kGyroPage,
        kCheatsPage,
        kCreditsPage,
        kOptionPageCount
    };
    // The in-game menu's option pages; the last flag is never set.
    enum InGameOptionPage : std::int32_t {
        kInGameAdvancedPage,
        kInGameControlsPage,
        kInGameSoundsPage,
        kInGameHelpPage,
        kInGameGyroPage,
        kInGameCheatsPage,
        kInGameUnusedPage,
        kInGameOptionPageCount
    };

    // Every field to its starting value: what a freshly built application has.
    void Init();
    // Each clears exactly its own group of page flags.
    void ClearLobbyRowPageFlags();
    void ClearLobbyRowPageFlagsMode1();
    void ClearOptionPageFlags();
    void ClearInGameOptionPageFlags();

    // Button rows.
    std::int32_t m_lobbyRowFocus = 0;
    std::int32_t m_lobbyRowFocusMode1 = 0;
    std::int32_t m_pauseRowFocus = 0;
    // The keys held down as the HUD paused the game (the controller's Start
    // that paused it, by its code): play's keys, whose releases the pause row
    // does not take.
    std::array<bool, 128> m_keysHeldAtPause{};
    // Main menu and its campaign page.
    std::int32_t m_mainMenuFocus = 2;
    std::int32_t m_campaignMenuFocus = kBackButtonFocus;
    // Notification pop-ups.
    std::int32_t m_popPlayerOptionsFocus = 0;
    std::int32_t m_popConfirmFocus = 0;
    std::int32_t m_popConfirmInGameFocus = 0;
    std::int32_t m_popRateFocus = 0;
    std::int32_t m_popBuyFocus = 0;
    // Splash screen's HUD layout dialog.
    std::int32_t m_customizeHudDialogFocus = 0;
    // Profile pages.
    std::int32_t m_signatureFocus = kBackButtonFocus;
    std::int32_t m_statsFocus = kBackButtonFocus;
    // The back-only pages: the back button always has the focus.
    std::int32_t m_historyFocus = kBackButtonFocus;
    std::int32_t m_changeNameFocus = kBackButtonFocus;
    std::int32_t m_backOnlyPageFocus = kBackButtonFocus;
    // Multiplayer lobby, match lobby and armory loadouts.
    std::int32_t m_lobbyPlayFocus = 0;
    std::int32_t m_matchLobbyFocus = kBackButtonFocus;
    std::int32_t m_armoryLoadoutFocusMode0 = 0;
    std::int32_t m_armoryLoadoutFocusMode1 = 0;
    // Death menu, legal and credits pages.
    std::int32_t m_deathMenuFocus = 0;
    std::int32_t m_legalMenuFocus = kBackButtonFocus;
    std::int32_t m_creditsMenuFocus = kBackButtonFocus;
    // Item shop: its focus, and which button of the buy pop-up is lit (true
    // the cancel button).
    std::int32_t m_militaryShopFocus = kBackButtonFocus;
    bool isCancelSelected = true;
    // Option pages of the main menu and of the in-game menu.
    std::int32_t m_controlsRowFocus = 0;
    std::int32_t m_inGameControlsRowFocus = 0;
    std::int32_t m_gyroRowFocus = 0;
    std::int32_t m_soundsListFocus = 0;
    std::int32_t m_cheatsListFocus = 0;
    std::int32_t m_languageGridFocus = 0;
    std::int32_t m_advancedListFocus = 0;
    std::int32_t m_inGameOptionsFrameFocus = 0;
    std::int32_t m_inGameSoundsListFocus = 0;
    std::int32_t m_inGameCheatsListFocus = 0;
    // Social menu: the area that has the keys and the focus inside it.
    std::int32_t m_socialArea = 0;
    std::int32_t m_socialFocus = 0;
    // Custom games, headquarters and playlists, report and debriefing,
    // level selection, login, armory, specialisations, challenges, infos.
    std::int32_t m_joinCustomFocus = kBackButtonFocus;
    std::int32_t m_headquartersFocus = 0;
    std::int32_t m_lobbySelectPlaylistFocus = kBackButtonFocus;
    std::int32_t m_reportFocus = 0;
    std::int32_t m_debriefFocus = 0;
    std::int32_t m_selectLevelFocus = kBackButtonFocus;
    std::int32_t m_loginFocus = kBackButtonFocus;
    std::int32_t m_specializationFocus = kBackButtonFocus;
    std::int32_t m_specDetailsFocus = kBackButtonFocus;
    std::int32_t m_challengeFocus = kBackButtonFocus;
    std::int32_t m_infosFocus = 0;
    // Custom game creation.
    std::int32_t m_createCustomFocus = kBackButtonFocus;
    // Multiplayer start, the mode-1 lobby's play page (its page flag is the
    // mode-1 row's kLobbyPlayPageMode1), military support and difficulty
    // selection; the campaign page's focus is the main menu's above.
    std::int32_t m_mpStartFocus = kBackButtonFocus;
    std::int32_t m_lobbyPlayFocusMode1 = 0;
    std::int32_t m_militarySupportFocus = kBackButtonFocus;
    std::int32_t m_selectDiffFocus = 0;
    // The in-game advanced and gyroscope pages, and the main menu's options
    // frame (its tabs 0..8, 123 its back button, 111 the credits display).
    std::int32_t m_inGameAdvancedListFocus = 0;
    std::int32_t m_inGameGyroRowFocus = 0;
    std::int32_t m_optionsFrameFocus = 0;

    // Page flags, by group.
    std::array<bool, kLobbyRowPageCount> m_lobbyRowPageEntered{};
    std::array<bool, kLobbyRowPageCountMode1> m_lobbyRowPageEnteredMode1{};
    std::array<bool, kOptionPageCount> m_optionPageEntered{};
    std::array<bool, kInGameOptionPageCount> m_inGameOptionPageEntered{};
};
