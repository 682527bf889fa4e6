/*
 * Handles the keys of the lobby's play page and of the armory, where the focus is a small index
 * into tables of clip paths. Direction keys only change that index; the next frame tick makes the
 * picture match, resting the other items and lighting the focused one. Both loadout modes run
 * through one routine that is given references to their own focus and page flag. In the armory the
 * paging keys are tried before the page's own keys.
 */
#include "keynav/LobbyPlayAndArmory.h"

#include <cstdint>

#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/TopMenu.h"

namespace {

constexpr const char* kPlayButtons[LobbyPlayAndArmory::kLobbyPlayButtons] = {
    "root.menu_playerLobbyPlay.matchMaking_btn", "root.menu_playerLobbyPlay.createCustom_btn",
    "root.menu_playerLobbyPlay.searchCustom_btn"};
constexpr const char* kLobbyPlayAndArmoryFocusOut = "focus_out";
// The frame a play-page button shows once its focus-out has played.
constexpr std::int32_t kFocusedOutFrame = 19;

constexpr const char* kPictures[LobbyPlayAndArmory::kLoadoutBlocks] = {
    "root.menu_armory.loadouts_mc.block0.content_mc", "root.menu_armory.loadouts_mc.block1.content_mc",
    "root.menu_armory.loadouts_mc.block2.content_mc", "root.menu_armory.loadouts_mc.block3.content_mc",
    "root.menu_armory.loadouts_mc.block4.content_mc"};
// Two tables share one index: the picture shows the focus and the zone takes the press. Their
// order must stay the same, or select would act on a block other than the lit one.
constexpr const char* kLobbyPlayAndArmoryZones[LobbyPlayAndArmory::kLoadoutBlocks] = {
    "root.menu_armory.loadouts_mc.block0.zone_mc", "root.menu_armory.loadouts_mc.block1.zone_mc",
    "root.menu_armory.loadouts_mc.block2.zone_mc", "root.menu_armory.loadouts_mc.block3.zone_mc",
    "root.menu_armory.loadouts_mc.block4.zone_mc"};
constexpr const char* kPictureFocused = "19";
constexpr const char* kPrevious = "root.menu_armory.nav.prev_btn";
constexpr const char* kNext = "root.menu_armory.nav.next_btn";
constexpr const char* kAccept = "root.menu_armory.accept_btn";

// The clip of an item by focus value; null for a value that names none.
template <std::int32_t N>
const char* LobbyPlayAndArmoryItem(const char* const (&items)[N], std::int32_t focus)
{
    // N is deduced from the table passed in, so the bound follows its real length: focus 3 is null
    // for the three play buttons but names a block among the five.
    return focus >= 0 && focus < N ? items[focus] : nullptr;
}

} // namespace

void LobbyPlayAndArmory::NavigateMenuPlayerLobbyPlay(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    std::int32_t& focus = m_state.m_lobbyPlayFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // Button 0 stands above 1 and 2, which lie side by side. Down from 0 always lands on 1, so
        // going up from 2 and down again ends on 1.
        if (focus == 1 || focus == 2)
            focus = 0;
        break;
    case KeyRoles::Role::Down:
        if (focus == 0)
            focus = 1;
        break;
    case KeyRoles::Role::Left:
        if (focus == 2)
            focus = 1;
        break;
    case KeyRoles::Role::Right:
        if (focus == 1)
            focus = 2;
        break;
    case KeyRoles::Role::Select:
        top.DispatchEvent(LobbyPlayAndArmoryItem(kPlayButtons, focus), "release");
        break;
    case KeyRoles::Role::Back:
        // Clearing the flag gives the keys back to the lobby row. Every button is rested here, the
        // focused one too, while the focus value is kept.
        m_state.m_lobbyRowPageEntered[KeyNavigationState::kLobbyPlayPage] = false;
        for (const char* button : kPlayButtons)
            top.GotoAndStop(button, kLobbyPlayAndArmoryFocusOut);
        break;
    case KeyRoles::Role::FrameTick:
        // The frame is compared first so that a button already at rest is not sent to its
        // focus-out again on every tick. The focused button is left out of the loop and lit
        // afterwards.
        for (std::int32_t n = 0; n < kLobbyPlayButtons; ++n)
            if (n != focus && top.GetCurrentFrame(kPlayButtons[n]) != kFocusedOutFrame)
                top.GotoAndStop(kPlayButtons[n], kLobbyPlayAndArmoryFocusOut);
        top.GotoAndStop(LobbyPlayAndArmoryItem(kPlayButtons, focus), TopMenu::kFocused);
        break;
    default:
        break;
    }
}

void LobbyPlayAndArmory::NavigateMenuArmoryLoadoutsMode0(std::int32_t key)
{
    // Focus and flag go by reference, so the shared routine writes straight into this mode's
    // fields and the other mode's stay untouched.
    NavigateLoadouts(m_state.m_armoryLoadoutFocusMode0, m_state.m_lobbyRowPageEntered[KeyNavigationState::kArmoryPage],
                     key);
}

void LobbyPlayAndArmory::NavigateMenuArmoryLoadoutsMode1(std::int32_t key)
{
    NavigateLoadouts(m_state.m_armoryLoadoutFocusMode1,
                     m_state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kArmoryPageMode1], key);
}

// Returns whether the key was a paging key, not whether a page was turned: with the button hidden
// nothing is pressed, yet the caller still stops.
bool LobbyPlayAndArmory::PressPagingButton(TopMenu& top, std::int32_t key)
{
    const KeyRoles::Role role = KeyRoles::Of(key);
    if (role != KeyRoles::Role::Previous && role != KeyRoles::Role::Next)
        return false;
    const char* button = role == KeyRoles::Role::Next ? kNext : kPrevious;
    if (top.IsVisible(button))
        top.DispatchEvent(button, "mouseUp");
    return true;
}

// Blocks 0, 1 and 2 form a row above block 3, which stands above block 4:
// down from the row lands on 3, up from 3 always on 0.
void LobbyPlayAndArmory::NavigateLoadouts(std::int32_t& focus, bool& pageEntered, std::int32_t key)
{
    TopMenu top(m_host);
    // The order matters: the menu's presence is tested first, and the paging button is touched
    // only if that holds.
    if (!top.Present() || PressPagingButton(top, key))
        return;
    switch (KeyRoles::Of(key)) {
    // Left and right work only within the row, so the focus stays in 0 to 2: right from 2 does
    // nothing, and blocks 3 and 4 ignore both keys.
    case KeyRoles::Role::Right:
        if (focus == 0 || focus == 1)
            focus += 1;
        break;
    case KeyRoles::Role::Left:
        if (focus == 1 || focus == 2)
            focus -= 1;
        break;
    case KeyRoles::Role::Down:
        // Compared unsigned: a negative focus stays where it is.
        if (static_cast<std::uint32_t>(focus) <= 2u)
            focus = 3;
        else if (focus == 3)
            focus = 4;
        break;
    case KeyRoles::Role::Up:
        if (focus == 4)
            focus = 3;
        else if (focus == 3)
            focus = 0;
        break;
    case KeyRoles::Role::Select:
        top.DispatchEvent(LobbyPlayAndArmoryItem(kLobbyPlayAndArmoryZones, focus), "mouseUp");
        break;
    // The flag cleared is the one the caller passed, so only that mode's page is left. All five
    // pictures go to rest because no later tick need reach this page.
    case KeyRoles::Role::Back:
        pageEntered = false;
        for (const char* picture : kPictures)
            top.GotoAndStop(picture, TopMenu::kResting);
        break;
    case KeyRoles::Role::FrameTick:
        // Pictures already on the untouched frame are skipped, so only a block that was lit before
        // is sent back to rest.
        for (std::int32_t n = 0; n < kLoadoutBlocks; ++n)
            if (n != focus && top.GetCurrentFrame(kPictures[n]) != TopMenu::kUntouchedFrame)
                top.GotoAndStop(kPictures[n], TopMenu::kResting);
        top.GotoAndStop(LobbyPlayAndArmoryItem(kPictures, focus), kPictureFocused);
        break;
    default:
        break;
    }
}

// This page has a single target, the accept button, so it needs no focus field: select releases it
// and each frame tick lights it again. Back is not handled here and changes nothing.
void LobbyPlayAndArmory::NavigateMenuArmory(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present() || PressPagingButton(top, key))
        return;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Select:
        top.DispatchEvent(kAccept, "release");
        break;
    case KeyRoles::Role::FrameTick:
        top.GotoAndStop(kAccept, TopMenu::kFocused);
        break;
    default:
        break;
    }
}
