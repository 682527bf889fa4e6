/*
 * Works out one route from a fixed chain of tests, where the first match ends the search. Pop-ups
 * come first, then the loading movie, the paused in-game menu, the top movie's menus, the option
 * pages, the last menus and finally the cutscene key. The tables hold the clip paths, and their
 * order is the priority. The helpers walk them and use the page flags in the state to choose
 * between a row or frame and the content behind it. A lobby page also asks the movie which layout
 * it is in.
 */
#include "keynav/MenuKeyRouter.h"

#include <cstddef>

#include "keynav/KeyNavigationState.h"
#include "keynav/MenuClipPort.h"
#include "keynav/MenuScreen.h"
#include "vantle/script/ASValue.h"

namespace {

using Handler = MenuKeyRouter::Handler;
using Reset = MenuKeyRouter::Reset;
using Route = MenuKeyRouter::Route;
using S = KeyNavigationState;

struct Clip
{
    const char* path;
    Handler handler;
};

// The pop-ups, first visible wins.
constexpr Clip kPopUps[] = {
    {"root.mc_notifications.pop_playerOptions", Handler::PopPlayerOptions},
    {"root.mc_notifications.pop_loading", Handler::PopLoading},
    {"root.mc_notifications.pop_error", Handler::PopError},
    {"root.mc_notifications.pop_confirm", Handler::PopConfirm},
    {"root.mc_notifications.pop_rate", Handler::PopRate},
};

// Kept out of kPopUps because it is asked for only when the in-game military shop is the menu
// found; elsewhere it does not affect the route.
constexpr const char* kPopBuy = "root.mc_notifications.pop_buy";

// The in-game menu's own menus, before its option pages.
constexpr Clip kInGameMenus[] = {
    {"root.menu_matchLobby", Handler::MatchLobby},
    {"root.menu_createCustom", Handler::CreateCustom},
    {"root.menu_armory", Handler::Armory},
    {"root.menu_militaryShop", Handler::MilitaryShop},
    {"root.menu_credits", Handler::Credits},
};

// An option page: its clip, its tab row, the clip name the options frame
// takes, its page flag and the handler of its content.
struct OptionPage
{
    const char* path;
    const char* tabs;
    // A string literal, so a route that carries this pointer stays valid after the router returns.
    const char* name;
    // An index into the flag array handed to RouteOptionPage, not a bit mask.
    std::int32_t flag;
    Handler content;
};

// These flags index m_inGameOptionPageEntered. The clip paths also occur in kMainMenuPages, but
// with other flags and handlers, so a row cannot be moved from one table to the other unchanged.
constexpr OptionPage kInGamePages[] = {
    {"root.menu_gyro", "root.menu_gyro.mc_btns", "menu_gyro", S::kInGameGyroPage, Handler::GyroInGame},
    {"root.menu_sounds", "root.menu_sounds.mc_btns", "menu_sounds", S::kInGameSoundsPage, Handler::SoundsInGame},
    {"root.menu_controls", "root.menu_controls.mc_btns", "menu_controls", S::kInGameControlsPage,
     Handler::ControlsInGame},
    {"root.menu_advanced", "root.menu_advanced.mc_btns", "menu_advanced", S::kInGameAdvancedPage,
     Handler::AdvancedInGame},
    {"root.menu_help", "root.menu_help.mc_btns", "menu_help", S::kInGameHelpPage, Handler::HelpInGame},
    {"root.menu_cheats", "root.menu_cheats.mc_btns", "menu_cheats", S::kInGameCheatsPage, Handler::CheatsInGame},
};

// These flags index m_optionPageEntered. If several pages are visible with their tabs, the upper
// row wins.
constexpr OptionPage kMainMenuPages[] = {
    {"root.menu_cheats", "root.menu_cheats.mc_btns", "menu_cheats", S::kCheatsPage, Handler::Cheats},
    {"root.menu_gyro", "root.menu_gyro.mc_btns", "menu_gyro", S::kGyroPage, Handler::Gyro},
    {"root.menu_help", "root.menu_help.mc_btns", "menu_help", S::kHelpPage, Handler::Help},
    {"root.menu_advanced", "root.menu_advanced.mc_btns", "menu_advanced", S::kAdvancedPage, Handler::Advanced},
    {"root.menu_controls", "root.menu_controls.mc_btns", "menu_controls", S::kControlsPage, Handler::Controls},
    {"root.menu_sounds", "root.menu_sounds.mc_btns", "menu_sounds", S::kSoundsPage, Handler::Sounds},
    {"root.menu_language", "root.menu_language.mc_btns", "menu_language", S::kLanguagePage, Handler::Language},
};

constexpr const char* kLanguagePage = "root.menu_language";
constexpr const char* kLanguageTabs = "root.menu_language.mc_btns";

// A lobby page in one lobby layout: the row's handler (None: the page
// takes no key in that layout), and the page's flag in that layout's row
// with the handler of its content (kNoFlag: the row always has the key).
constexpr std::int32_t kNoFlag = -1;

struct LobbyLayout
{
    Handler row;
    // Must be compared with kNoFlag before it is used as an index, since -1 would read in front of
    // the array.
    std::int32_t flag;
    Handler content;
};

struct LobbyPage
{
    LobbyLayout mode0;
    LobbyLayout mode1;
};

constexpr LobbyPage kLobbyArmory = {{Handler::LobbyRow, S::kArmoryPage, Handler::ArmoryLoadoutsMode0},
                                    {Handler::LobbyRowMode1, S::kArmoryPageMode1, Handler::ArmoryLoadoutsMode1}};
// In layout 1 this page yields Handler::None, and the search still ends there: a visible social
// page keeps the key from the menus below it.
constexpr LobbyPage kLobbySocial = {{Handler::LobbyRow, S::kSocialPage, Handler::Social},
                                    {Handler::None, kNoFlag, Handler::None}};
constexpr LobbyPage kLobbyShop = {{Handler::LobbyRow, S::kShopPage, Handler::Shop},
                                  {Handler::None, kNoFlag, Handler::None}};
// Both layouts lead to the same content handler, yet each has its own flag and row, so the page
// can be entered in one layout and not in the other.
constexpr LobbyPage kLobbyHeadquarters = {
    {Handler::LobbyRow, S::kHeadquartersPage, Handler::Headquarters},
    {Handler::LobbyRowMode1, S::kHeadquartersPageMode1, Handler::Headquarters}};
constexpr LobbyPage kLobbyPlayerLobbyPlay = {
    {Handler::LobbyRow, S::kLobbyPlayPage, Handler::PlayerLobbyPlay},
    {Handler::LobbyRowMode1, S::kLobbyPlayPageMode1, Handler::PlayerLobbyPlayMode1}};
constexpr LobbyPage kLobbyPlayerLobby = {{Handler::LobbyRow, kNoFlag, Handler::None},
                                         {Handler::LobbyRowMode1, kNoFlag, Handler::None}};

// The menus of the top movie, in order. A lobby page goes by the lobby
// layout; the armory's handler is taken instead while a level is loaded.
struct Menu
{
    const char* path;
    Handler handler;
    // Null for a plain menu, whose handler is then taken directly.
    const LobbyPage* lobby;
};

// Order matters where clips can be visible together: challengeDetails stands before challenge, and
// playerLobbyPlay before playerLobby, so the more specific clip gets the key.
constexpr Menu kMenus[] = {
    {"root.menu_challengeDetails", Handler::ChallengeDetails, nullptr},
    {"root.menu_challenge", Handler::Challenge, nullptr},
    {"root.menu_stats", Handler::Stats, nullptr},
    {"root.menu_lobbySelectPlaylist", Handler::LobbySelectPlaylist, nullptr},
    {"root.menu_login", Handler::Login, nullptr},
    {"root.menu_history", Handler::History, nullptr},
    {"root.menu_changeName", Handler::ChangeName, nullptr},
    {"root.menu_signature", Handler::Signature, nullptr},
    {"root.menu_militarySupport", Handler::MilitarySupport, nullptr},
    {"root.menu_specDetails", Handler::SpecDetails, nullptr},
    {"root.menu_specialization", Handler::Specialization, nullptr},
    {"root.menu_ArmorySelect", Handler::ArmorySelect, nullptr},
    {"root.menu_joinCustom", Handler::JoinCustom, nullptr},
    {"root.menu_matchLobby", Handler::MatchLobby, nullptr},
    {"root.menu_createCustom", Handler::CreateCustom, nullptr},
    {"root.menu_report", Handler::Report, nullptr},
    {"root.menu_armory", Handler::Armory, &kLobbyArmory},
    {"root.menu_splashScreen", Handler::SplashScreen, nullptr},
    {"root.menu_social", Handler::None, &kLobbySocial},
    {"root.menu_shop", Handler::None, &kLobbyShop},
    {"root.menu_headquarters", Handler::None, &kLobbyHeadquarters},
    {"root.menu_playerLobbyPlay", Handler::None, &kLobbyPlayerLobbyPlay},
    {"root.menu_playerLobby", Handler::None, &kLobbyPlayerLobby},
    {"root.menu_mpStart", Handler::MpStart, nullptr},
    {"root.menu_legal", Handler::Legal, nullptr},
    {"root.menu_selectLevel", Handler::SelectLevel, nullptr},
    {"root.menu_death", Handler::Death, nullptr},
    {"root.menu_customizeHudDialog", Handler::CustomizeHudDialog, nullptr},
    {"root.menu_credits", Handler::Credits, nullptr},
    {"root.menu_debrief", Handler::Debrief, nullptr},
    {"root.menu_selectDiff", Handler::SelectDiff, nullptr},
    {"root.menu_campaign", Handler::Campaign, nullptr},
};

// After the main menu's option pages; these two paths have no "root.".
constexpr Clip kLastMenus[] = {
    {"menu_startThree", Handler::StartThree},
    {"menu_infos", Handler::Infos},
};

// The array size is deduced, so a table can grow without a count to update. The result points into
// the static table, or is null when no clip is visible.
template <std::size_t N>
const Clip* FirstVisible(MenuClipPort& top, const Clip (&clips)[N])
{
    for (const Clip& clip : clips)
        if (top.IsVisible(clip.path))
            return &clip;
    return nullptr;
}

// The first option page shown with its tab row: its content while its page
// flag is set, else the options frame beside it.
template <std::size_t N>
bool RouteOptionPage(MenuClipPort& top, const OptionPage (&pages)[N], const bool* flags, Handler frame,
                     Route& route)
{
    for (const OptionPage& page : pages) {
        // A page without its tab row does not end the search; the following pages are still tried.
        if (!top.IsVisible(page.path) || !top.IsVisible(page.tabs))
            continue;
        if (flags[page.flag])
            route.handler = page.content;
        else {
            // For example, menu_gyro in the main menu with kGyroPage clear gives OptionsFrame with
            // page "menu_gyro"; with the flag set it gives Gyro and page stays null.
            route.handler = frame;
            route.page = page.name;
        }
        return true;
    }
    // The route has not been touched here, so the caller can go on filling it.
    return false;
}

// The layout the movie's lobby is in; a movie without the class, or an
// answer that is no number, is layout 0.
std::int32_t LobbyMode(MenuClipPort& top)
{
    const vantle::ASValue mode = top.InvokeClassMethod(MenuKeyRouter::kLobbyNavigationPackage,
                                                       MenuKeyRouter::kLobbyNavigationClass, "gameMode");
    return mode.isNumber() ? mode.toInt() : 0;
}

// The reset goes with the content only. For the shop in layout 0, a set flag gives Shop with
// Reset::LobbyRow, and a clear one gives LobbyRow with Reset::None.
Route RouteLobbyLayout(const LobbyLayout& layout, const bool* flags, Reset reset)
{
    Route route;
    if (layout.flag != kNoFlag && flags[layout.flag]) {
        route.reset = reset;
        route.handler = layout.content;
    } else
        route.handler = layout.row;
    return route;
}

// Each layout has its own flag array and reset, which must stay paired with the matching
// LobbyLayout, because the flag values are indexes into that one array.
Route RouteLobbyPage(MenuClipPort& top, const LobbyPage& page, const KeyNavigationState& state)
{
    switch (LobbyMode(top)) {
    case 0:
        return RouteLobbyLayout(page.mode0, state.m_lobbyRowPageEntered.data(), Reset::LobbyRow);
    case 1:
        return RouteLobbyLayout(page.mode1, state.m_lobbyRowPageEnteredMode1.data(), Reset::LobbyRowMode1);
    default:
        return {};
    }
}

Route RouteInGameMenu(MenuClipPort& top, const KeyNavigationState& state)
{
    Route route;
    if (const Clip* menu = FirstVisible(top, kInGameMenus)) {
        // The buy pop-up takes the key from the shop only; over another in-game menu it is not
        // even asked for.
        route.handler =
            menu->handler == Handler::MilitaryShop && top.IsVisible(kPopBuy) ? Handler::PopBuy : menu->handler;
        return route;
    }
    if (RouteOptionPage(top, kInGamePages, state.m_inGameOptionPageEntered.data(), Handler::OptionsFrameInGame,
                        route)) {
        // Set for the frame as well as for the content, unlike a lobby page, where the row itself
        // gets no reset.
        route.reset = Reset::PauseRow;
        return route;
    }
    // The fallback gives the in-game menu a handler in every case, so a paused game never reaches
    // kMenus from here.
    route.handler = Handler::PauseRow;
    return route;
}

} // namespace

Route MenuKeyRouter::RouteMenuKey(MenuScreen& screen, const KeyNavigationState& state)
{
    MenuClipPort* top = screen.GetTopMenu();
    if (top == nullptr)
        return {};
    const bool hud = screen.HasHud();
    // Comes before the pop-ups, so while the pause menu could be opened even a visible pop-up gets
    // no key.
    if (hud && screen.CanPause())
        return {};

    Route route;
    if (const Clip* popUp = FirstVisible(*top, kPopUps)) {
        route.handler = popUp->handler;
        return route;
    }
    // Hides the menus but not the pop-ups, which were tried above.
    if (screen.HasLoadingMovie()) {
        route.handler = Handler::LoadingScreen;
        return route;
    }
    // All three must hold. With a HUD but no shown in-game menu, the search goes on through the
    // top movie's menus.
    if (hud && screen.IsInGameMenuShown() && screen.IsPaused())
        return RouteInGameMenu(*top, state);

    for (const Menu& menu : kMenus) {
        if (!top->IsVisible(menu.path))
            continue;
        // Only the armory has both a handler and a lobby page: with a HUD it gives Armory, without
        // one it goes by the lobby layout. The social page has Handler::None, so it goes by the
        // layout even with a HUD.
        if (menu.lobby == nullptr || (hud && menu.handler != Handler::None)) {
            route.handler = menu.handler;
            return route;
        }
        // Returned even when the layout gives no handler; the first visible menu is final.
        return RouteLobbyPage(*top, *menu.lobby, state);
    }
    // The reset stays None for these pages, whether the frame or the content gets the key.
    if (RouteOptionPage(*top, kMainMenuPages, state.m_optionPageEntered.data(), Handler::OptionsFrame, route))
        return route;
    // With its tab row the language page was already routed above, by its flag. Without the row
    // there is no frame to stand on, so the content gets the key whatever the flag says.
    if (top->IsVisible(kLanguagePage) && !top->IsVisible(kLanguageTabs)) {
        route.handler = Handler::Language;
        return route;
    }
    if (const Clip* menu = FirstVisible(*top, kLastMenus)) {
        route.handler = menu->handler;
        return route;
    }
    // Reached only when no menu matched. The player is checked before the cutscene question is
    // put; if either fails, the route stays empty.
    if (hud && screen.HasPlayer() && screen.IsPlayerInCutscene())
        route.handler = Handler::CutsceneKey;
    return route;
}
