#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The option pages that are lists: the sounds page "root.menu_sounds",
// whose rows are sliders pressed through "slider.btn_dec" and
// "slider.btn_inc", and the cheats page "root.menu_cheats", whose rows are
// on/off switches in a list that scrolls. Direction keys repaint at once;
// the back keys give the keys back to the options frame by clearing the
// page flag and keep the focus, so a page entered again shows the row it
// was left on.
class OptionLists
{
public:
    // A sounds list on the fields of its menu: its focus field and page
    // flag, how many rows of the page it uses (at most three), and the row
    // that the focus enters only while its row clip is visible (-1: none).
    struct SoundsList
    {
        std::int32_t& focus;
        bool& entered;
        std::int32_t rows;
        std::int32_t optionalRow;
    };
    // A cheats list on the fields of its menu.
    struct CheatsList
    {
        std::int32_t& focus;
        bool& entered;
    };

    // The cheats list's focus positions: six rows reached without
    // scrolling, the row below them, and the entry that "next" scrolls into
    // the row clip above them.
    static constexpr std::int32_t kCheatsPositions = 8;
    static constexpr std::int32_t kCheatsScrolledPosition = 7;

    OptionLists(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    // The main menu's pages: three sound rows, the third shown only on
    // some devices.
    void NavigateMenuSounds(std::int32_t key);
    void NavigateMenuCheats(std::int32_t key);

    // The same pages on fields of the caller's: the in-game menu shows them
    // with focus fields and flags of its own.
    void NavigateSoundsList(const SoundsList& list, std::int32_t key);
    void NavigateCheatsList(const CheatsList& list, std::int32_t key);

    // The in-game menu's pages: two sound rows, none optional; exit
    // leaves the options through the back button.
    void NavigateMenuSoundsInGame(std::int32_t key);
    void NavigateMenuCheatsInGame(std::int32_t key);

private:
    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
