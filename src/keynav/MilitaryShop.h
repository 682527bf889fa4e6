#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;
class TopMenu;

// The military shop "root.menu_militaryShop": the focus moves between the
// item list (0), the buy (1) and equip (2) buttons, the credits display
// (111) and the back button (123); the previous and next keys open the
// neighbouring tab. The handler keeps no list position of its own: every
// call reads the open tab, the current entry and the list's length back
// from the movie, whose scripts own them, so the step past an entry is
// done wide.
class MilitaryShop
{
public:
    static constexpr std::int32_t kList = 0;
    static constexpr std::int32_t kBuyButton = 1;
    static constexpr std::int32_t kEquipButton = 2;

    MilitaryShop(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuMilitaryShop(std::int32_t key);

private:
    struct Values
    {
        std::int32_t tab;   // "_currentTab"
        std::int32_t item;  // "_currentItem"
        std::int32_t count; // the list's "dataLength"
    };

    // The list shown with entry index selected: the list's "value" first
    // when asked, then a tap on the entry's clip.
    void SelectEntry(TopMenu& top, std::int32_t index, bool setValue);
    void Up(TopMenu& top, const Values& values);
    void Down(TopMenu& top, const Values& values);
    void Right(TopMenu& top);
    void Select(TopMenu& top);
    // A tab button's touch, where there is a tab that way; the selection is
    // cleared and the back button takes the focus either way.
    void ChangeTab(TopMenu& top, const char* tabButton);
    void Highlight(TopMenu& top);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
