#include "keynav/CustomGamesList.h"

#include <algorithm>

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kCustomGamesListList = "root.menu_joinCustom.games_list";
constexpr const char* kRefreshButton = "root.menu_joinCustom.refresh_btn";
constexpr const char* kJoinButton = "root.menu_joinCustom.join_btn";
constexpr const char* kRefreshFocused = "30";
constexpr const char* kRefreshResting = "25";

bool CustomGamesListIsItem(std::int32_t focus) { return focus >= 0 && focus < CustomGamesList::kItems; }

// The number of item clips a scan may look at: the movie's length held to
// 0 .. kScanLimit, the same for any list a menu shows.
std::int32_t ScanLength(std::int32_t length) { return std::clamp(length, 0, CustomGamesList::kScanLimit); }

} // namespace

std::string CustomGamesList::ItemPath(std::int32_t n)
{
    return std::string(kCustomGamesListList) + ".item_" + std::to_string(n);
}

void CustomGamesList::RestAllItems(TopMenu& top)
{
    for (std::int32_t n = 0; n < kItems; ++n)
        top.GotoAndStop(ItemPath(n).c_str(), TopMenu::kResting);
}

// The focus goes to the first shown item clip after it, looking no further
// than the list's last entry, else to the refresh button; the resting frame
// goes to the clip just before the one that takes the focus.
void CustomGamesList::ScanDown(TopMenu& top, std::int32_t length)
{
    std::int32_t& focus = m_state.m_joinCustomFocus;
    const std::int32_t last = ScanLength(length) - 1;
    for (std::int32_t p = focus; p <= last; ++p) {
        if (p == last) {
            top.GotoAndPlay(ItemPath(p).c_str(), TopMenu::kResting);
            focus = kRefresh;
            top.GotoAndStop(kRefreshButton, kRefreshFocused);
            return;
        }
        // A shown clip past the eighth takes no focus: the focus values
        // above 7 are the refresh and join buttons.
        const std::string next = ItemPath(p + 1);
        if (top.IsVisible(next.c_str()) && CustomGamesListIsItem(p + 1)) {
            top.GotoAndPlay(ItemPath(p).c_str(), TopMenu::kResting);
            focus = p + 1;
            top.GotoAndPlay(next.c_str(), TopMenu::kFocused);
            return;
        }
    }
}

void CustomGamesList::ScanUp(TopMenu& top)
{
    std::int32_t& focus = m_state.m_joinCustomFocus;
    for (std::int32_t p = focus; p >= 0; --p) {
        if (p == 0) {
            top.GotoAndPlay(ItemPath(0).c_str(), TopMenu::kResting);
            focus = KeyNavigationState::kBackButtonFocus;
            return;
        }
        const std::string previous = ItemPath(p - 1);
        if (top.IsVisible(previous.c_str())) {
            top.GotoAndPlay(ItemPath(p).c_str(), TopMenu::kResting);
            focus = p - 1;
            top.GotoAndPlay(previous.c_str(), TopMenu::kFocused);
            return;
        }
    }
}

// Up from the refresh button: to the last shown item clip of the list, to
// the back button when the list is empty, nowhere when no clip is shown.
void CustomGamesList::UpFromRefresh(TopMenu& top, std::int32_t length)
{
    std::int32_t& focus = m_state.m_joinCustomFocus;
    if (length == 0) {
        top.GotoAndStop(kRefreshButton, kRefreshResting);
        focus = KeyNavigationState::kBackButtonFocus;
        return;
    }
    for (std::int32_t j = ScanLength(length) - 1; j >= 0; --j) {
        const std::string item = ItemPath(j);
        if (top.IsVisible(item.c_str()) && CustomGamesListIsItem(j)) {
            top.GotoAndStop(kRefreshButton, kRefreshResting);
            focus = j;
            top.GotoAndStop(item.c_str(), TopMenu::kFocused);
            return;
        }
    }
}

void CustomGamesList::Up(TopMenu& top, std::int32_t length)
{
    std::int32_t& focus = m_state.m_joinCustomFocus;
    if (focus == 0) {
        // The back button is lit by the next frame tick.
        top.GotoAndPlay(ItemPath(0).c_str(), TopMenu::kResting);
        focus = KeyNavigationState::kBackButtonFocus;
    } else if (CustomGamesListIsItem(focus)) {
        ScanUp(top);
    } else if (focus == kRefresh) {
        UpFromRefresh(top, length);
    }
}

void CustomGamesList::Down(TopMenu& top, std::int32_t length)
{
    std::int32_t& focus = m_state.m_joinCustomFocus;
    if (focus == KeyNavigationState::kBackButtonFocus) {
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        if (length > 0) {
            focus = 0;
            top.GotoAndPlay(ItemPath(0).c_str(), TopMenu::kFocused);
        } else {
            focus = kRefresh;
            top.GotoAndStop(kRefreshButton, kRefreshFocused);
        }
    } else if (CustomGamesListIsItem(focus) && focus < length) {
        ScanDown(top, length);
    }
}

void CustomGamesList::Select(TopMenu& top, std::int32_t length)
{
    const std::int32_t focus = m_state.m_joinCustomFocus;
    if (focus == KeyNavigationState::kBackButtonFocus)
        top.PressBackButton();
    else if (CustomGamesListIsItem(focus) && focus < length)
        top.DispatchEvent(ItemPath(focus).c_str(), "tap");
    else if (focus == kRefresh)
        top.DispatchEvent(kRefreshButton, "mouseUp");
    else if (focus == kJoin)
        top.DispatchEvent(kJoinButton, "tap");
}

// The tick takes the focus off an emptied list and off the join button when
// there is nothing to join, then lights the focus. Apart from the back
// button and an emptied list's clips it sets nothing back.
void CustomGamesList::Tick(TopMenu& top, std::int32_t length)
{
    std::int32_t& focus = m_state.m_joinCustomFocus;
    top.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
    if (CustomGamesListIsItem(focus) && length == 0) {
        focus = KeyNavigationState::kBackButtonFocus;
        RestAllItems(top);
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    }
    if (focus == kJoin && length == 0) {
        focus = KeyNavigationState::kBackButtonFocus;
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    }
    if (focus == KeyNavigationState::kBackButtonFocus)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    else if (CustomGamesListIsItem(focus))
        top.GotoAndPlay(ItemPath(focus).c_str(), TopMenu::kFocused);
    else if (focus == kRefresh)
        top.GotoAndStop(kRefreshButton, kRefreshFocused);
    else if (focus == kJoin)
        top.GotoAndStop(kJoinButton, TopMenu::kFocused);
}

void CustomGamesList::NavigateMenuJoinCustom(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    // Read on every call, whatever the key: the movie refills the list.
    const std::int32_t length = top.GetMember(kCustomGamesListList, "dataLength").toInt();
    std::int32_t& focus = m_state.m_joinCustomFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        Up(top, length);
        break;
    case KeyRoles::Role::Down:
        Down(top, length);
        break;
    case KeyRoles::Role::Left:
        if (focus == kJoin) {
            top.GotoAndStop(kJoinButton, TopMenu::kResting);
            focus = KeyNavigationState::kBackButtonFocus;
        }
        break;
    case KeyRoles::Role::Right:
        if (CustomGamesListIsItem(focus)) {
            RestAllItems(top);
            focus = kJoin;
            top.GotoAndStop(kJoinButton, TopMenu::kFocused);
        }
        break;
    case KeyRoles::Role::Select:
        Select(top, length);
        break;
    case KeyRoles::Role::Back:
        top.PressBackButton();
        break;
    case KeyRoles::Role::FrameTick:
        Tick(top, length);
        break;
    default:
        break;
    }
}
