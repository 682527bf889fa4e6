#pragma once

#include <cstdint>
#include <string>

struct KeyNavigationState;
class KeyNavHost;
class TopMenu;

// The custom game creation menu "root.menu_createCustom": the focus moves
// between the settings button (0), the start button (1), the option rows of
// the chosen game mode (2 to 7, rows 0 to 5) and the back button (123).
// While the game-mode panel is shown the rows are out of reach. The
// previous and next keys step the game-mode and map lists as a tap on their
// next entry would. The selected indexes are the movie's, so the step past
// them is done wide and an index beyond 32 bits is never handed back.
class CustomGameCreation
{
public:
    static constexpr std::int32_t kSettings = 0;
    static constexpr std::int32_t kStart = 1;
    static constexpr std::int32_t kFirstRow = 2;
    static constexpr std::int32_t kRows = 6;
    static constexpr std::int32_t kLastRow = kFirstRow + kRows - 1;

    CustomGameCreation(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuCreateCustom(std::int32_t key);

private:
    bool PanelShown(TopMenu& top);
    // The focus of that value shown lit or at rest; a value that is no item
    // shows nothing.
    void Show(TopMenu& top, std::int32_t focus, bool focused);
    void MoveTo(TopMenu& top, std::int32_t to);
    // A row's control: its stepper's button pressed and released, or its
    // switch set or toggled; each only where the row's clip is there.
    void Step(TopMenu& top, std::int32_t row, bool increase);
    void SetSwitch(TopMenu& top, std::int32_t row, bool on);
    void ToggleSwitch(TopMenu& top, std::int32_t row);
    // Right and left on a row: the stepper where the row has one (always
    // for rows 0 and 1), otherwise the switch.
    void Adjust(TopMenu& top, std::int32_t focus, bool increase);
    // Selects the entry after the list's selected one, as a tap would.
    void StepList(TopMenu& top, const char* list, std::int32_t selected);
    void Up(TopMenu& top);
    void Down(TopMenu& top);
    void Highlight(TopMenu& top);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
