#pragma once

#include <cstdint>
#include <string>

#include "keynav/KeyNavigationState.h"

class TopMenu;

// The column of option buttons beside an option page, "root.<page>.mc_btns
// .opt0_btn" down, with the back button (focus 123) and the credits display
// (focus 111) above its first button, as both menus' options frames walk
// it. Up climbs from a button to the one above, from the first to the back
// button and, while the credits display is shown, on to it; down walks back
// the same way and on down the column.
class OptionColumn
{
public:
    // The titles of the pages the columns open, marked red on entry.
    static constexpr const char* kControlsTitle = "root.menu_controls.mc_title.title_lbl.tf";
    static constexpr const char* kSoundsTitle = "root.menu_sounds.mc_title.title_lbl.tf";
    static constexpr const char* kHelpTitle = "root.menu_help.mc_title.title_lbl.tf";
    static constexpr const char* kLanguageTitle = "root.menu_language.mc_title.title_lbl.tf";
    static constexpr const char* kGyroTitle = "root.menu_gyro.mc_title.title_lbl.tf";
    static constexpr const char* kCheatsTitle = "root.menu_cheats.mc_title.title_lbl.tf";

    // menuName is the shown page without "root." ("menu_sounds"); buttons
    // the number of buttons in its column.
    OptionColumn(TopMenu& top, const std::string& menuName, std::int32_t buttons)
        : m_top(top), m_menuName(menuName), m_buttons(buttons)
    {
    }

    bool IsButton(std::int32_t focus) const { return focus >= 0 && focus < m_buttons; }
    std::string ButtonPath(std::int32_t button) const;

    void Up(std::int32_t& focus);
    // reachable says whether the button below the focused one may take the
    // focus; the back button and the credits display always move down.
    template <typename Reachable>
    void Down(std::int32_t& focus, Reachable reachable)
    {
        const std::int32_t f = focus;
        if (f == kCredits)
            Move(focus, kBack);
        else if (f == kBack)
            Move(focus, 0);
        else if (IsButton(f) && f < m_buttons - 1 && reachable(f + 1))
            Move(focus, f + 1);
    }

private:
    static constexpr std::int32_t kBack = KeyNavigationState::kBackButtonFocus;
    static constexpr std::int32_t kCredits = KeyNavigationState::kCreditsDisplayFocus;

    // The frames an item shows when the focus leaves it or arrives on it.
    void Leave(std::int32_t focus);
    void Arrive(std::int32_t focus);
    void Move(std::int32_t& focus, std::int32_t to);

    TopMenu& m_top;
    const std::string& m_menuName;
    std::int32_t m_buttons;
};
