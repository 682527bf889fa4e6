#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The multiplayer lobby's item shop "root.menu_shop": five category tabs,
// the item list of the current category, the promotion panel with its item
// browser, and the buy pop-up "root.mc_notifications.pop_buy" over it. The
// shop keeps no focus of its own: the selected row lives in the movie's list
// component, the category in the shop clip, and which pop-up button is lit
// in the state record's `isCancelSelected`. Back hands the keys to the
// lobby row by clearing the shop's page flag.
class ItemShop
{
public:
    ItemShop(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuShop(std::int32_t key);

private:
    // Selects row `row` of the item list as a touch would: the list's
    // selection reset, its "value" written, the row's clip tapped.
    void SelectRow(std::int64_t row);
    // Releases category tab `tab`, and selects row 0 when `selectFirstRow`.
    void PressTab(std::int32_t tab, bool selectFirstRow);
    void ChangeCategory(std::int32_t type, bool next);
    void Select(std::int32_t type);
    void FrameTick(std::int32_t type);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
