/*
 * Moves the focus among the buttons of two lobby menus and presses the focused one. A move writes
 * just the focus value in the state record; the clips follow at the next frame tick, which rests
 * unfocused clips and then lights the focused one. Small lookup helpers turn focus values into
 * clip paths, and a value that names no clip ends up as null. On the headquarters panel the moves
 * ask the movie which buttons are usable and step past a disabled one, whereas the playlist moves
 * are plain arithmetic.
 */
#include "keynav/HeadquartersAndPlaylists.h"

#include <string>

#include "keynav/KeyNavHost.h"
#include "keynav/KeyNavigationState.h"
#include "keynav/KeyRoles.h"
#include "keynav/MenuClipPort.h"
#include "keynav/TopMenu.h"

namespace {

using HQ = HeadquartersAndPlaylists;

// Indexed by the focus, so the order must match kSignature, kStats, kChallenges and kHistory.
constexpr const char* kHeadquartersButtons[] = {
    "root.menu_headquarters.signature_btn", "root.menu_headquarters.stats_btn",
    "root.menu_headquarters.challenges_btn", "root.menu_headquarters.history_btn"};
constexpr std::int32_t kHeadquartersButtonCount = 4;

constexpr const char* kLobbyNavigationPackage = "scriptsAKW.multiplayer.MPShared";
constexpr const char* kLobbyNavigationClass = "LobbyNavigation";

constexpr const char* kPlaylistList = "root.menu_lobbySelectPlaylist.holder_mc.modes_list";
constexpr const char* kFindMatchButton = "root.menu_lobbySelectPlaylist.infos_mc.findMatch_btn";

const char* HeadquartersButton(std::int32_t focus)
{
    return focus >= 0 && focus < kHeadquartersButtonCount ? kHeadquartersButtons[focus] : nullptr;
}

// kPlaylistItems and kFindMatch are both 8: the items end at 7 and the next value is the
// find-match button.
bool IsPlaylistItem(std::int32_t focus) { return focus >= 0 && focus < HQ::kPlaylistItems; }

std::string PlaylistItem(std::int32_t n) { return std::string(kPlaylistList) + ".item_" + std::to_string(n); }

// The playlist clip of a focus value: back button, item clip, find-match
// button; "" for a value that names none.
std::string PlaylistClip(std::int32_t focus)
{
    if (focus == KeyNavigationState::kBackButtonFocus)
        return TopMenu::kBackButton;
    if (IsPlaylistItem(focus))
        return PlaylistItem(focus);
    return focus == HQ::kFindMatch ? kFindMatchButton : "";
}

// The pointer refers to the string's own buffer and dies with it. In PlaylistTick the temporary
// path lives until the end of the full GotoAndStop expression, which is long enough for that call.
const char* OrNull(const std::string& path) { return path.empty() ? nullptr : path.c_str(); }

vantle::ASValue False()
{
    vantle::ASValue value;
    value.setBool(false);
    return value;
}

} // namespace

bool HeadquartersAndPlaylists::StatsUsable(TopMenu& top)
{
    return !top.GetMember(kHeadquartersButtons[kStats], "_disabled").toBool();
}

bool HeadquartersAndPlaylists::ChallengesUsable(TopMenu& top)
{
    return top.GetMember(kHeadquartersButtons[kChallenges], "_disabled").equals(False());
}

// The back key hands the keys back to the lobby row of the mode the movie
// is in: mode 0 (also a movie without the class) and mode 1 each clear
// their own flag; any other mode clears nothing.
void HeadquartersAndPlaylists::HeadquartersBack()
{
    MenuClipPort* movie = m_host.GetTopMenu();
    const std::int32_t mode =
        movie != nullptr ? movie->InvokeClassMethod(kLobbyNavigationPackage, kLobbyNavigationClass, "gameMode").toInt()
                         : 0;
    if (mode == 0)
        m_state.m_lobbyRowPageEntered[KeyNavigationState::kHeadquartersPage] = false;
    else if (mode == 1)
        m_state.m_lobbyRowPageEnteredMode1[KeyNavigationState::kHeadquartersPageMode1] = false;
}

void HeadquartersAndPlaylists::HeadquartersTick(TopMenu& top)
{
    const std::int32_t focus = m_state.m_headquartersFocus;
    top.RestFirstUnfocused(kHeadquartersButtons, kHeadquartersButtonCount, focus, TopMenu::kUntouchedFrame,
                           TopMenu::kResting);
    top.GotoAndStop(HeadquartersButton(focus), TopMenu::kFocused);
}

void HeadquartersAndPlaylists::NavigateMenuHeadquarters(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    std::int32_t& focus = m_state.m_headquartersFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // Signature has no usability check, so it is the fallback when statistics is disabled on
        // the way up from history.
        if (focus == kChallenges)
            focus = kSignature;
        else if (focus == kHistory)
            focus = StatsUsable(top) ? kStats : kSignature;
        break;
    case KeyRoles::Role::Down:
        // History is not checked either, which makes it the fallback downwards when challenges is
        // disabled.
        if (focus == kSignature)
            focus = ChallengesUsable(top) ? kChallenges : kHistory;
        else if (focus == kStats)
            focus = kHistory;
        break;
    case KeyRoles::Role::Left:
        // From history the candidates are tried from nearest to farthest: 2, 1, then 0. With
        // challenges disabled and statistics usable, 3 becomes 1.
        if (focus == kStats)
            focus = kSignature;
        else if (focus == kHistory)
            focus = ChallengesUsable(top) ? kChallenges : StatsUsable(top) ? kStats : kSignature;
        break;
    case KeyRoles::Role::Right:
        // The same search forwards: from 0, with statistics disabled and challenges usable, the
        // focus becomes 2.
        if (focus == kSignature)
            focus = StatsUsable(top) ? kStats : ChallengesUsable(top) ? kChallenges : kHistory;
        else if (focus == kChallenges)
            focus = kHistory;
        break;
    case KeyRoles::Role::Select:
        // A disabled button is pressed as well: the movie refuses it itself.
        top.DispatchEvent(HeadquartersButton(focus), "release");
        break;
    case KeyRoles::Role::Back:
        HeadquartersBack();
        break;
    case KeyRoles::Role::FrameTick:
        HeadquartersTick(top);
        break;
    default:
        break;
    }
}

void HeadquartersAndPlaylists::PlaylistSelect(TopMenu& top)
{
    const std::int32_t focus = m_state.m_lobbySelectPlaylistFocus;
    if (focus == KeyNavigationState::kBackButtonFocus) {
        top.PressBackButton();
    } else if (IsPlaylistItem(focus)) {
        // The list answers the clip that shows that playlist, which need not
        // be the item clip of the same number.
        vantle::ASValue index;
        // The focus itself is the data index: focus 5 asks for the clip showing playlist 5.
        index.setNumber(focus);
        const vantle::ASValue item = top.InvokeMethod(kPlaylistList, "getItemByDataIndex", &index, 1);
        for (const char* type : {"tap", "click", "item_tap"})
            top.DispatchEventTo(item, type);
    } else if (focus == kFindMatch) {
        top.DispatchEvent(kFindMatchButton, "tap");
    }
}

// Every clip but the focused one is set back on the same tick.
void HeadquartersAndPlaylists::PlaylistTick(TopMenu& top)
{
    const std::int32_t focus = m_state.m_lobbySelectPlaylistFocus;
    top.RestBackButtonUnlessFocused(focus == KeyNavigationState::kBackButtonFocus);
    // Runs from item 0 through find-match at 8. The back button's 123 lies outside this range, so
    // the call above deals with it.
    for (std::int32_t clip = 0; clip <= kFindMatch; ++clip) {
        const std::string path = PlaylistClip(clip);
        // The frame is read first so that a clip still on kUntouchedFrame is left there instead of
        // being sent to the resting label.
        if (clip != focus && top.GetCurrentFrame(path.c_str()) != TopMenu::kUntouchedFrame)
            top.GotoAndStop(path.c_str(), TopMenu::kResting);
    }
    top.GotoAndStop(OrNull(PlaylistClip(focus)), TopMenu::kFocused);
}

void HeadquartersAndPlaylists::NavigateMenuLobbySelectPlaylist(std::int32_t key)
{
    TopMenu top(m_host);
    if (!top.Present())
        return;
    // The moves do not look at how many playlists the list holds.
    std::int32_t& focus = m_state.m_lobbySelectPlaylistFocus;
    switch (KeyRoles::Of(key)) {
    case KeyRoles::Role::Up:
        // Up from find-match also counts down by one, so 8 leads to item 7, while item 0 leads to
        // the back button.
        if (focus == 0)
            focus = KeyNavigationState::kBackButtonFocus;
        else if (focus >= 1 && focus <= kFindMatch)
            focus -= 1;
        break;
    case KeyRoles::Role::Down:
        // Item 7 steps to 8, the find-match button, where down stops.
        if (focus == KeyNavigationState::kBackButtonFocus)
            focus = 0;
        else if (IsPlaylistItem(focus))
            focus += 1;
        break;
    case KeyRoles::Role::Left:
        // Left returns to item 0 whichever item the focus came from, as no earlier focus is kept.
        if (focus == kFindMatch)
            focus = 0;
        break;
    case KeyRoles::Role::Right:
        if (IsPlaylistItem(focus))
            focus = kFindMatch;
        break;
    case KeyRoles::Role::Select:
        PlaylistSelect(top);
        break;
    case KeyRoles::Role::Back:
        top.PressBackButton();
        break;
    case KeyRoles::Role::FrameTick:
        PlaylistTick(top);
        break;
    default:
        break;
    }
}
