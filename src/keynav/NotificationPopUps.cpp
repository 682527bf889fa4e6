/*
 * Turns keys into focus moves and button events for the notification pop-ups. Constant tables
 * describe the button rows, and a shared routine reads a key's role against the table it is given.
 * The public handlers pair a table with its focus field in KeyNavigationState, passed by
 * reference, so the focus stays there between calls. A step goes through Move, which repaints the
 * old and the new button; select and back send an event and write no pop-up focus. The error
 * message has one button and so needs neither table nor focus.
 */
#include "keynav/NotificationPopUps.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

// One pop-up: its buttons in index order, whether its buttons run across
// (left and right move) or down (up and down move), how its moves send
// their labels, and what back presses.
struct NotificationPopUps::PopUp
{
    // Slots from count on are null. With count 2 the range checks admit indices 0 and 1, so the
    // null at 2 is not reached.
    const char* buttons[3];
    std::int32_t count;
    bool across;
    bool playMoves;
    // Used as an index without a range check, so it must stay below count.
    std::int32_t backButton;
    const char* backEvent;
};

namespace {

constexpr const char* kNotificationPopUpsRelease = "release";

constexpr NotificationPopUps::PopUp kConfirm = {
    {"root.mc_notifications.pop_confirm.no_btn", "root.mc_notifications.pop_confirm.yes_btn", nullptr}, 2, true,
    false, 0, kNotificationPopUpsRelease};
constexpr NotificationPopUps::PopUp kConfirmInGame = {
    {"root.mc_notifications.pop_confirm.no_btn", "root.mc_notifications.pop_confirm.yes_btn", nullptr}, 2, true,
    true, 0, kNotificationPopUpsRelease};
// Back presses index 2, later_btn, and so answers neither yes nor no.
constexpr NotificationPopUps::PopUp kRate = {{"root.mc_notifications.pop_rate.yes_btn",
                                              "root.mc_notifications.pop_rate.no_btn",
                                              "root.mc_notifications.pop_rate.later_btn"},
                                             3, false, false, 2, kNotificationPopUpsRelease};
// Back cancels with a tap; only an explicit select on the buy button buys.
constexpr NotificationPopUps::PopUp kNotificationPopUpsBuy = {
    {"root.mc_notifications.pop_buy.cancel_btn", "root.mc_notifications.pop_buy.buy_btn", nullptr}, 2, true, true,
    0, "tap"};
constexpr NotificationPopUps::PopUp kPlayerOptions = {{"root.mc_notifications.pop_playerOptions.btn0",
                                                       "root.mc_notifications.pop_playerOptions.btn1",
                                                       "root.mc_notifications.pop_playerOptions.btn2"},
                                                      3, false, false, 2, kNotificationPopUpsRelease};
constexpr const char* kErrorButton = "root.mc_notifications.pop_error.ok_btn";
// Must stay the index of buy_btn in kNotificationPopUpsBuy, since NavigatePopBuy compares the
// focus with it.
constexpr std::int32_t kBuyButton = 1;

bool Inside(const NotificationPopUps::PopUp& popUp, std::int32_t focus) { return focus >= 0 && focus < popUp.count; }

} // namespace

// Both the current focus and `to` must be valid indices, which Navigate checks. The old button is
// put to rest before focus is overwritten, as its path is looked up through focus.
void NotificationPopUps::Move(const PopUp& popUp, std::int32_t& focus, std::int32_t to)
{
    TopMenu top(m_host);
    if (popUp.playMoves)
        top.GotoAndPlay(popUp.buttons[focus], TopMenu::kResting);
    else
        top.GotoAndStop(popUp.buttons[focus], TopMenu::kResting);
    focus = to;
    if (popUp.playMoves)
        top.GotoAndPlay(popUp.buttons[focus], TopMenu::kFocused);
    else
        top.GotoAndStop(popUp.buttons[focus], TopMenu::kFocused);
}

void NotificationPopUps::Navigate(const PopUp& popUp, std::int32_t& focus, std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    const KeyRoles::Role role = KeyRoles::Of(key);
    const KeyRoles::Role forward = popUp.across ? KeyRoles::Role::Right : KeyRoles::Role::Down;
    const KeyRoles::Role backward = popUp.across ? KeyRoles::Role::Left : KeyRoles::Role::Up;
    if (role == forward) {
        // With count 3, focus 2 fails 2 < 2 and stays. A focus outside the table moves neither
        // way, so it is not used to look up a button.
        if (focus >= 0 && focus < popUp.count - 1)
            Move(popUp, focus, focus + 1);
    } else if (role == backward) {
        if (focus >= 1 && focus < popUp.count)
            Move(popUp, focus, focus - 1);
    } else if (role == KeyRoles::Role::Select) {
        if (Inside(popUp, focus))
            top.DispatchEvent(popUp.buttons[focus], kNotificationPopUpsRelease);
    } else if (role == KeyRoles::Role::Back) {
        // Works whatever the focus is, even out of range.
        top.DispatchEvent(popUp.buttons[popUp.backButton], popUp.backEvent);
    } else if (role == KeyRoles::Role::FrameTick) {
        // Stops on the focused frame even where playMoves makes the moves play.
        if (Inside(popUp, focus))
            top.GotoAndStop(popUp.buttons[focus], TopMenu::kFocused);
    }
}

void NotificationPopUps::NavigatePopError(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    const KeyRoles::Role role = KeyRoles::Of(key);
    if (role == KeyRoles::Role::Select || role == KeyRoles::Role::Back)
        top.DispatchEvent(kErrorButton, kNotificationPopUpsRelease);
    else if (role == KeyRoles::Role::FrameTick)
        top.GotoAndStop(kErrorButton, TopMenu::kFocused);
}

void NotificationPopUps::NavigatePopConfirm(std::int32_t key) { Navigate(kConfirm, m_state.m_popConfirmFocus, key); }

void NotificationPopUps::NavigatePopConfirmInGame(std::int32_t key)
{
    Navigate(kConfirmInGame, m_state.m_popConfirmInGameFocus, key);
}

void NotificationPopUps::NavigatePopRate(std::int32_t key) { Navigate(kRate, m_state.m_popRateFocus, key); }

void NotificationPopUps::NavigatePopBuy(std::int32_t key)
{
    // Navigate makes this check too, but returns nothing to tell. Without it here, select with no
    // menu on top would move the shop's focus though no purchase was pressed.
    if (!TopMenu(m_host).Present())
        return;
    // The shop's focus goes to its back button once the purchase is pressed.
    const bool buying = KeyRoles::IsSelect(key) && m_state.m_popBuyFocus == kBuyButton;
    Navigate(kNotificationPopUpsBuy, m_state.m_popBuyFocus, key);
    if (buying)
        m_state.m_militaryShopFocus = KeyNavigationState::kBackButtonFocus;
}

void NotificationPopUps::NavigatePopPlayerOptions(std::int32_t key)
{
    Navigate(kPlayerOptions, m_state.m_popPlayerOptionsFocus, key);
}
