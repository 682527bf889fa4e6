/*
 * Moves a stored focus around the military shop and passes the presses on to the movie as events.
 * Each key first reads the tab, the current entry and the list length from the movie, then its
 * role picks the method to run. The focus lives in the shared state, so it lasts from one key to
 * the next. The key methods draw most changes at once, while the frame tick redraws the back
 * button and the credits display from the focus.
 */
#include "keynav/MilitaryShop.h"

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kMilitaryShopMenu = "root.menu_militaryShop";
constexpr const char* kMilitaryShopListPath = "root.menu_militaryShop.military_list";
constexpr const char* kBuyButtonPath = "root.menu_militaryShop.buy_btn";
constexpr const char* kEquipButtonPath = "root.menu_militaryShop.equip_btn";
constexpr const char* kTabButtons[] = {"root.menu_militaryShop.nav_mc.btn0", "root.menu_militaryShop.nav_mc.btn1",
                                       "root.menu_militaryShop.nav_mc.btn2"};
constexpr const char* kMilitaryShopCreditsDisplay = "root.right_infos.credits_mc";

constexpr const char* kButtonFocused = "19";
// The back button's rest is told by its text's colour.
constexpr std::int32_t kBackRestingColor = 0xD0D0D0;
// A buy or equip button at this frame offers nothing.
constexpr std::int32_t kUnusableFrame = 38;

constexpr std::int32_t kEquip = MilitaryShop::kEquipButton;

// Visibility is tested first, so a hidden button is not asked for its frame.
bool Usable(TopMenu& top, const char* button)
{
    return top.IsVisible(button) && top.GetCurrentFrame(button) != kUnusableFrame;
}

void ResetSelected(TopMenu& top) { top.InvokeMethod(kMilitaryShopListPath, "resetSelected", nullptr, 0); }

// The focus is left alone: if it is on the back button and the menu stays open, the next frame
// tick lights the button again.
void ReleaseBack(TopMenu& top)
{
    top.DispatchEvent(TopMenu::kBackButton, "release");
    top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
}

} // namespace

// One argument serves twice, as the list's new "value" and as the index that looks up the entry's
// clip, so the two cannot differ.
void MilitaryShop::SelectEntry(TopMenu& top, std::int32_t index, bool setValue)
{
    vantle::ASValue argument;
    argument.setNumber(index);
    if (setValue)
        top.SetMember(kMilitaryShopListPath, "value", argument);
    const vantle::ASValue entry = top.InvokeMethod(kMilitaryShopListPath, "getItemByDataIndex", &argument, 1);
    top.DispatchEventTo(entry, "tap");
}

// From entry 3 the selection is cleared and entry 2 is tapped; from entry 0 the focus goes to the
// back button, and from there to the credits display. On the buy and equip buttons the key does
// nothing.
void MilitaryShop::Up(TopMenu& top, const Values& values)
{
    std::int32_t& focus = m_state.m_militaryShopFocus;
    if (focus == kList) {
        ResetSelected(top);
        // Also catches a negative entry, so no index below 0 is sent to the list.
        if (values.item < 1) {
            focus = KeyNavigationState::kBackButtonFocus;
            top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
        } else {
            // Above 0, one less stays inside 32 bits.
            SelectEntry(top, values.item - 1, true);
        }
    } else if (focus == KeyNavigationState::kBackButtonFocus) {
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        focus = KeyNavigationState::kCreditsDisplayFocus;
        top.GotoAndStop(kMilitaryShopCreditsDisplay, TopMenu::kFocused);
    }
}

void MilitaryShop::Down(TopMenu& top, const Values& values)
{
    std::int32_t& focus = m_state.m_militaryShopFocus;
    if (focus == KeyNavigationState::kCreditsDisplayFocus) {
        top.GotoAndStop(kMilitaryShopCreditsDisplay, TopMenu::kResting);
        focus = KeyNavigationState::kBackButtonFocus;
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
    } else if (focus == KeyNavigationState::kBackButtonFocus) {
        // Tested before anything is changed, so with an empty list the back button keeps both the
        // focus and its look.
        if (values.count == 0)
            return;
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
        focus = kList;
        // Entering from above starts at entry 0, whatever entry the movie reports as current.
        SelectEntry(top, 0, false);
    } else if (focus == kList) {
        // Below the count, the next entry is inside 32 bits.
        const std::int64_t next = std::int64_t(values.item) + 1;
        // With 5 entries, entry 3 gives 4 and moves on, while entry 4 gives 5 and stays. The reset
        // is inside the test so that the last entry keeps its selection.
        if (next < values.count) {
            ResetSelected(top);
            SelectEntry(top, static_cast<std::int32_t>(next), true);
        }
    }
}

void MilitaryShop::Right(TopMenu& top)
{
    std::int32_t& focus = m_state.m_militaryShopFocus;
    if (focus != kList)
        return;
    // A visible buy button decides alone: even when it offers nothing, the equip button is not
    // tried.
    if (top.IsVisible(kBuyButtonPath)) {
        // A buy button that offers nothing keeps the focus on the list.
        if (top.GetCurrentFrame(kBuyButtonPath) != kUnusableFrame) {
            ResetSelected(top);
            focus = MilitaryShop::kBuyButton;
            top.GotoAndPlay(kBuyButtonPath, kButtonFocused);
        }
    } else if (Usable(top, kEquipButtonPath)) {
        ResetSelected(top);
        focus = kEquip;
        top.GotoAndPlay(kEquipButtonPath, kButtonFocused);
    }
}

void MilitaryShop::Select(TopMenu& top)
{
    switch (m_state.m_militaryShopFocus) {
    case MilitaryShop::kBuyButton:
        // Checked again at the press, because the button's frame may have changed since the focus
        // moved onto it.
        if (Usable(top, kBuyButtonPath))
            top.DispatchEvent(kBuyButtonPath, "tap");
        break;
    case kEquip:
        if (Usable(top, kEquipButtonPath))
            top.DispatchEvent(kEquipButtonPath, "tap");
        break;
    case KeyNavigationState::kBackButtonFocus:
        ReleaseBack(top);
        break;
    case KeyNavigationState::kCreditsDisplayFocus:
        top.DispatchEvent(kMilitaryShopCreditsDisplay, "tap");
        break;
    // The list lands here: its entry was already tapped when the arrows moved to it.
    default:
        break;
    }
}

void MilitaryShop::ChangeTab(TopMenu& top, const char* tabButton)
{
    // Null means there is no neighbouring tab, and then no event is sent.
    if (tabButton != nullptr)
        top.DispatchEvent(tabButton, "mouseUp");
    ResetSelected(top);
    // The back button shows the focus from the next frame tick on.
    m_state.m_militaryShopFocus = KeyNavigationState::kBackButtonFocus;
}

// Puts the two clips without the focus to rest first, then lights the focused one, on every frame
// tick.
void MilitaryShop::Highlight(TopMenu& top)
{
    const std::int32_t focus = m_state.m_militaryShopFocus;
    // The frame test spares a credits display that was never touched from being sent to rest on
    // each tick.
    if (focus != KeyNavigationState::kCreditsDisplayFocus &&
        top.GetCurrentFrame(kMilitaryShopCreditsDisplay) != TopMenu::kUntouchedFrame)
        top.GotoAndStop(kMilitaryShopCreditsDisplay, TopMenu::kResting);
    // The colour test does the same for the back button, which is sent to rest only while its text
    // does not have the resting colour.
    if (focus != KeyNavigationState::kBackButtonFocus &&
        top.GetMember(TopMenu::kBackButtonText, "textColor").toInt() != kBackRestingColor)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kResting);
    // The list and the two buttons keep what the keys showed on them.
    if (focus == KeyNavigationState::kCreditsDisplayFocus)
        top.GotoAndStop(kMilitaryShopCreditsDisplay, TopMenu::kFocused);
    else if (focus == KeyNavigationState::kBackButtonFocus)
        top.GotoAndStop(TopMenu::kBackButton, TopMenu::kFocused);
}

void MilitaryShop::NavigateMenuMilitaryShop(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    // Read once per key, before any event goes out, so the methods work on the state from before
    // their own changes.
    const Values values = { top.GetMember(kMilitaryShopMenu, "_currentTab").toInt(),
                            top.GetMember(kMilitaryShopMenu, "_currentItem").toInt(),
                            top.GetMember(kMilitaryShopListPath, "dataLength").toInt() };
    std::int32_t& focus = m_state.m_militaryShopFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        Up(top, values);
        break;
    case KeyRoles::Role::Down:
        Down(top, values);
        break;
    case KeyRoles::Role::Right:
        Right(top);
        break;
    case KeyRoles::Role::Left:
        // No entry is selected again: the next up or down goes from the
        // entry the movie reports.
        if (focus == MilitaryShop::kBuyButton || focus == kEquip) {
            // The path is chosen from the old focus, so this must come before the focus is set to
            // the list.
            top.GotoAndPlay(focus == MilitaryShop::kBuyButton ? kBuyButtonPath : kEquipButtonPath, TopMenu::kResting);
            focus = kList;
        }
        break;
    case KeyRoles::Role::Select:
        Select(top);
        break;
    case KeyRoles::Role::Back:
        ReleaseBack(top);
        break;
    case KeyRoles::Role::Next:
        // Tab 0 opens button 1 and tab 1 opens button 2; tab 2 gives null, so the tabs do not wrap
        // round.
        ChangeTab(top, values.tab == 0 ? kTabButtons[1] : values.tab == 1 ? kTabButtons[2] : nullptr);
        break;
    case KeyRoles::Role::Previous:
        // The mirror case: tab 2 opens button 1, tab 1 opens button 0, and tab 0 gives null.
        ChangeTab(top, values.tab == 2 ? kTabButtons[1] : values.tab == 1 ? kTabButtons[0] : nullptr);
        break;
    case KeyRoles::Role::FrameTick:
        Highlight(top);
        break;
    default:
        break;
    }
}
