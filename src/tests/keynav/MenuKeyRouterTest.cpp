/*
 * Checks which handler MenuKeyRouter::RouteMenuKey picks from a screen and the saved navigation
 * state; no handler is run. A test shows clip paths and sets flags on a FakeScreen, calls Routed,
 * and compares the answer with a Route built by To. The precedence pinned down is: nothing without
 * a top movie or while a HUD can pause, then pop-ups, loading screen, paused in-game menu, menu
 * list, and last the cutscene. Order is tested by showing an entry together with those after it,
 * so the row order of those tables is itself an expected value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "keynav/KeyNavigationState.h"
#include "keynav/MenuKeyRouter.h"
#include "keynav/MenuScreen.h"
#include "support/RecordingMenuMovie.h"
#include "vantle/script/ASValue.h"

// The route of a key on a screen: which handler the menu or pop-up on top
// has, with the row set to rest first and the page an options frame is
// told of.
namespace menukeyroutertest {
namespace {

using H = MenuKeyRouter::Handler;
using R = MenuKeyRouter::Reset;
using S = KeyNavigationState;

// The router's answer in a form that can be compared and printed. The page is held as a string, so
// two routes match by the page's text and not by the address of a character pointer.
struct Route
{
    H handler = H::None;
    R reset = R::None;
    std::string page;

    bool operator==(const Route& other) const
    {
        // All three parts count: a route with the right handler still fails if it carries a stray
        // reset or a page name left over from the options frame.
        return handler == other.handler && reset == other.reset && page == other.page;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Route's namespace.
// Handler and reset appear as their enum numbers in a failure message; look them up in
// MenuKeyRouter.
void PrintTo(const Route& route, std::ostream* out)
{
    *out << "{handler " << static_cast<int>(route.handler) << ", reset " << static_cast<int>(route.reset) << ", page \""
         << route.page << "\"}";
}

// The defaults are part of the check: To(H::Login) also demands that no row is reset and that the
// page is empty.
Route To(H handler, R reset = R::None, std::string page = {}) { return {handler, reset, std::move(page)}; }

// A screen of shown clips (every other path is absent) with settable
// answers of the level.
struct FakeScreen : MenuScreen
{
    // A null top menu stands for having no component movie on top. Otherwise the pointer is to
    // this object's own member, valid as long as the screen lives.
    MenuClipPort* GetTopMenu() override { return topMovie ? &movie : nullptr; }
    // The answers are independent flags, so a test can set up combinations such as a pausable HUD
    // answer with no HUD, to see which answer the router asks for first.
    bool HasHud() override { return hud; }
    bool CanPause() override { return canPause; }
    bool HasLoadingMovie() override { return loading; }
    bool IsInGameMenuShown() override { return inGameMenuShown; }
    bool IsPaused() override { return paused; }
    bool HasPlayer() override { return player; }
    bool IsPlayerInCutscene() override { return cutscene; }

    // Adds to what is already shown and hides nothing, so a test either builds a screen up step by
    // step or starts with a new one. A page's tab row has to be named as well as the page.
    void Show(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
            movie.Add(path);
    }
    // The lobby navigation class answering its mode; none: no such class.
    void LobbyMode(std::optional<vantle::ASValue> mode)
    {
        // The class of an earlier call goes first, so a second call replaces the mode and an empty
        // optional leaves the movie without the class.
        movie.Remove(std::string(MenuKeyRouter::kLobbyNavigationPackage) + "." + MenuKeyRouter::kLobbyNavigationClass);
        // The lambda keeps its own copy of the answer, because the parameter is gone by the time
        // the router calls gameMode. It ignores its arguments and gives the same value at every
        // call.
        if (mode)
            movie.AddClass(MenuKeyRouter::kLobbyNavigationPackage, MenuKeyRouter::kLobbyNavigationClass)
                .methods["gameMode"] = [answer = *mode](const vantle::ASValue*, std::int32_t) { return answer; };
    }
    // Without an argument the state is a freshly built one, in which no page counts as entered.
    Route Routed(const S& state = {})
    {
        const MenuKeyRouter::Route route = MenuKeyRouter::RouteMenuKey(*this, state);
        // The router leaves the page null for handlers that need none. A std::string must not be
        // built from a null pointer, so null becomes the empty text that To uses by default.
        return {route.handler, route.reset, route.page != nullptr ? route.page : ""};
    }
    // In play with the in-game menu up and paused.
    void Paused()
    {
        // These three answers together select the in-game menu's routes. canPause stays as it was,
        // since a HUD that can pause would stop the key before that.
        hud = true;
        inGameMenuShown = true;
        paused = true;
    }

    gametest::RecordingMenuMovie movie;
    bool topMovie = true;
    bool hud = false;
    bool canPause = false;
    bool loading = false;
    bool inGameMenuShown = false;
    bool paused = false;
    bool player = false;
    bool cutscene = false;
};

// Makes a string answer for gameMode, to show that the text "1" is not read as layout 1.
vantle::ASValue Text(const char* text)
{
    vantle::ASValue value;
    value.setString(text);
    return value;
}

// In the router's order of precedence, and index for index with kPopUpHandlers below: a pop-up
// added or moved in one list has to be added or moved in the other.
const std::vector<std::string> kPopUps = {
    "root.mc_notifications.pop_playerOptions", "root.mc_notifications.pop_loading",
    "root.mc_notifications.pop_error", "root.mc_notifications.pop_confirm", "root.mc_notifications.pop_rate"};
const std::vector<H> kPopUpHandlers = {H::PopPlayerOptions, H::PopLoading, H::PopError, H::PopConfirm, H::PopRate};

TEST(MenuKeyRouter, NothingWithoutATopMovieOrWhileTheHudCanPause)
{
    FakeScreen noTop;
    noTop.Show({kPopUps[0], "root.menu_login"});
    noTop.topMovie = false;
    EXPECT_EQ(To(H::None), noTop.Routed());

    FakeScreen pausable;
    pausable.Show({kPopUps[0], "root.menu_login"});
    // Everything that could take a key is present here, the pop-up, the loading screen and the
    // paused menu, so an empty route can come from the pause answer alone. Clearing that one flag
    // lets the first pop-up through.
    pausable.Paused();
    pausable.loading = true;
    pausable.canPause = true;
    EXPECT_EQ(To(H::None), pausable.Routed());
    pausable.canPause = false;
    EXPECT_EQ(To(H::PopPlayerOptions), pausable.Routed());

    // Without a HUD its pause answer is not asked.
    FakeScreen menus;
    menus.Show({"root.menu_login"});
    menus.canPause = true;
    EXPECT_EQ(To(H::Login), menus.Routed());
}

// Each pop-up alone, then with every later one, over a loading screen, the
// paused in-game menu and a menu: the first in order wins.
TEST(MenuKeyRouter, PopUpsInOrderBeforeEverythingElse)
{
    for (std::size_t n = 0; n < kPopUps.size(); ++n) {
        SCOPED_TRACE(kPopUps[n]);
        FakeScreen alone;
        alone.Show({kPopUps[n]});
        EXPECT_EQ(To(kPopUpHandlers[n]), alone.Routed());

        FakeScreen crowded;
        // Shows pop-up n and those after it. For n = 3 these are pop_confirm and pop_rate, and
        // PopConfirm is expected; a router that asked for pop_rate first would fail here. The cast
        // is there because iterator offsets are signed.
        crowded.Show(std::vector<std::string>(kPopUps.begin() + static_cast<std::ptrdiff_t>(n), kPopUps.end()));
        crowded.Show({"root.menu_login", "root.menu_gyro", "root.menu_gyro.mc_btns", "menu_startThree"});
        crowded.loading = true;
        crowded.Paused();
        EXPECT_EQ(To(kPopUpHandlers[n]), crowded.Routed());
    }
}

TEST(MenuKeyRouter, ALoadedLoadingScreenTakesTheKeysBeforeAnyMenu)
{
    FakeScreen screen;
    screen.Show({"root.menu_login", "root.menu_matchLobby"});
    screen.loading = true;
    // The first check has the loading screen win over the paused menu and the lobby. Once it is
    // gone, the match lobby is taken by the in-game list, although menu_login comes before it in
    // the main menu list.
    screen.Paused();
    EXPECT_EQ(To(H::LoadingScreen), screen.Routed());
    screen.loading = false;
    EXPECT_EQ(To(H::MatchLobby), screen.Routed());
}

// The paused in-game menu: its menus in order (the shop's buy pop-up over
// it), its option pages with their tab rows in the order gyro, sounds,
// controls, advanced, help, cheats, the pause row set to rest first; else
// the pause row.
TEST(MenuKeyRouter, ThePausedInGameMenu)
{
    // Row order is the order of precedence. The armory has its own handler in this list, whereas
    // the main menu list without a HUD sends it to the lobby row.
    const std::vector<std::pair<std::string, H>> menus = {{"root.menu_matchLobby", H::MatchLobby},
                                                          {"root.menu_createCustom", H::CreateCustom},
                                                          {"root.menu_armory", H::Armory},
                                                          {"root.menu_militaryShop", H::MilitaryShop},
                                                          {"root.menu_credits", H::Credits}};
    for (std::size_t n = 0; n < menus.size(); ++n) {
        SCOPED_TRACE(menus[n].first);
        FakeScreen screen;
        screen.Paused();
        for (std::size_t later = n; later < menus.size(); ++later)
            screen.Show({menus[later].first});
        // An option page complete with its tab row and a menu from the main list are shown too, so
        // the five menus are also proved to come before both.
        screen.Show({"root.menu_gyro", "root.menu_gyro.mc_btns", "root.menu_login"});
        EXPECT_EQ(To(menus[n].second), screen.Routed());
    }
    FakeScreen shop;
    shop.Paused();
    shop.Show({"root.mc_notifications.pop_buy"});
    EXPECT_EQ(To(H::PauseRow), shop.Routed()) << "the buy pop-up goes with the shop";
    shop.Show({"root.menu_militaryShop"});
    EXPECT_EQ(To(H::PopBuy), shop.Routed());

    // The name is written without "root." because it serves twice: as the tail of the clip path
    // and as the exact page text expected in the route.
    struct Page
    {
        const char* name;
        S::InGameOptionPage flag;
        H content;
    };
    const std::vector<Page> pages = {{"menu_gyro", S::kInGameGyroPage, H::GyroInGame},
                                     {"menu_sounds", S::kInGameSoundsPage, H::SoundsInGame},
                                     {"menu_controls", S::kInGameControlsPage, H::ControlsInGame},
                                     {"menu_advanced", S::kInGameAdvancedPage, H::AdvancedInGame},
                                     {"menu_help", S::kInGameHelpPage, H::HelpInGame},
                                     {"menu_cheats", S::kInGameCheatsPage, H::CheatsInGame}};
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const std::string page = std::string("root.") + pages[n].name;
        SCOPED_TRACE(page);
        FakeScreen screen;
        screen.Paused();
        screen.Show({page});
        // Being shown is not enough for an option page: until its ".mc_btns" clip is there as
        // well, the key goes to the pause row, and without a reset.
        EXPECT_EQ(To(H::PauseRow), screen.Routed()) << "a page without its tab row";
        // This page and the later ones now have tab rows, while no earlier page is shown. For n =
        // 4 these are help and cheats, and help has to win.
        for (std::size_t later = n; later < pages.size(); ++later)
            screen.Show({std::string("root.") + pages[later].name, std::string("root.") + pages[later].name + ".mc_btns"});
        S state;
        EXPECT_EQ(To(H::OptionsFrameInGame, R::PauseRow, pages[n].name), screen.Routed(state));
        // Setting this page's flag moves the key from the tab row to the page's content. The reset
        // of the pause row stays, but the page name is no longer passed on.
        state.m_inGameOptionPageEntered[pages[n].flag] = true;
        EXPECT_EQ(To(pages[n].content, R::PauseRow), screen.Routed(state));
        // The main menu's flag of the same page is not this one.
        S mainMenu;
        // Main menu and in-game menu keep separate flag arrays for pages of the same name. With
        // the whole main menu array set, the in-game page still counts as not entered.
        mainMenu.m_optionPageEntered.fill(true);
        EXPECT_EQ(To(H::OptionsFrameInGame, R::PauseRow, pages[n].name), screen.Routed(mainMenu));
    }

    // Up but not paused, or paused without the in-game menu up: the menu list.
    FakeScreen running;
    running.Paused();
    running.Show({"root.menu_sounds", "root.menu_sounds.mc_btns"});
    // The same clips give a different route here: OptionsFrame in place of OptionsFrameInGame, and
    // no pause row reset. Both the paused flag and the shown in-game menu are needed, so each is
    // cleared once.
    running.paused = false;
    EXPECT_EQ(To(H::OptionsFrame, R::None, "menu_sounds"), running.Routed());
    running.paused = true;
    running.inGameMenuShown = false;
    EXPECT_EQ(To(H::OptionsFrame, R::None, "menu_sounds"), running.Routed());
    FakeScreen empty;
    // With the in-game menu up but the game not paused, an empty screen drops the key; the pause
    // row is the fallback of the paused state only.
    empty.hud = true;
    empty.inGameMenuShown = true;
    EXPECT_EQ(To(H::None), empty.Routed());
}

// The menu list in order: each menu shown with every menu after it wins;
// the lobby pages here are in lobby layout 0 (no class) with clear flags.
TEST(MenuKeyRouter, TheMenusInOrder)
{
    // Each row holds the clips that make one menu recognisable and the route they give. Option
    // pages need two clips, page and tab row. A new menu belongs at the position where the router
    // asks for it.
    const std::vector<std::pair<std::vector<std::string>, Route>> menus = {
        {{"root.menu_challengeDetails"}, To(H::ChallengeDetails)},
        {{"root.menu_challenge"}, To(H::Challenge)},
        {{"root.menu_stats"}, To(H::Stats)},
        {{"root.menu_lobbySelectPlaylist"}, To(H::LobbySelectPlaylist)},
        {{"root.menu_login"}, To(H::Login)},
        {{"root.menu_history"}, To(H::History)},
        {{"root.menu_changeName"}, To(H::ChangeName)},
        {{"root.menu_signature"}, To(H::Signature)},
        {{"root.menu_militarySupport"}, To(H::MilitarySupport)},
        {{"root.menu_specDetails"}, To(H::SpecDetails)},
        {{"root.menu_specialization"}, To(H::Specialization)},
        {{"root.menu_ArmorySelect"}, To(H::ArmorySelect)},
        {{"root.menu_joinCustom"}, To(H::JoinCustom)},
        {{"root.menu_matchLobby"}, To(H::MatchLobby)},
        {{"root.menu_createCustom"}, To(H::CreateCustom)},
        {{"root.menu_report"}, To(H::Report)},
        {{"root.menu_armory"}, To(H::LobbyRow)},
        {{"root.menu_splashScreen"}, To(H::SplashScreen)},
        {{"root.menu_social"}, To(H::LobbyRow)},
        {{"root.menu_shop"}, To(H::LobbyRow)},
        {{"root.menu_headquarters"}, To(H::LobbyRow)},
        {{"root.menu_playerLobbyPlay"}, To(H::LobbyRow)},
        {{"root.menu_playerLobby"}, To(H::LobbyRow)},
        {{"root.menu_mpStart"}, To(H::MpStart)},
        {{"root.menu_legal"}, To(H::Legal)},
        {{"root.menu_selectLevel"}, To(H::SelectLevel)},
        {{"root.menu_death"}, To(H::Death)},
        {{"root.menu_customizeHudDialog"}, To(H::CustomizeHudDialog)},
        {{"root.menu_credits"}, To(H::Credits)},
        {{"root.menu_debrief"}, To(H::Debrief)},
        {{"root.menu_selectDiff"}, To(H::SelectDiff)},
        {{"root.menu_campaign"}, To(H::Campaign)},
        {{"root.menu_cheats", "root.menu_cheats.mc_btns"}, To(H::OptionsFrame, R::None, "menu_cheats")},
        {{"root.menu_gyro", "root.menu_gyro.mc_btns"}, To(H::OptionsFrame, R::None, "menu_gyro")},
        {{"root.menu_help", "root.menu_help.mc_btns"}, To(H::OptionsFrame, R::None, "menu_help")},
        {{"root.menu_advanced", "root.menu_advanced.mc_btns"}, To(H::OptionsFrame, R::None, "menu_advanced")},
        {{"root.menu_controls", "root.menu_controls.mc_btns"}, To(H::OptionsFrame, R::None, "menu_controls")},
        {{"root.menu_sounds", "root.menu_sounds.mc_btns"}, To(H::OptionsFrame, R::None, "menu_sounds")},
        {{"root.menu_language", "root.menu_language.mc_btns"}, To(H::OptionsFrame, R::None, "menu_language")},
        {{"menu_startThree"}, To(H::StartThree)},
        {{"menu_infos"}, To(H::Infos)},
    };
    for (std::size_t n = 0; n < menus.size(); ++n) {
        SCOPED_TRACE(menus[n].first.front());
        FakeScreen alone;
        alone.Show(menus[n].first);
        EXPECT_EQ(menus[n].second, alone.Routed());
        FakeScreen crowded;
        // Shows row n with the rows below it, so n = 0 puts the whole list on screen and
        // challengeDetails must win, while the last row is left with menu_infos alone.
        for (std::size_t later = n; later < menus.size(); ++later)
            crowded.Show(menus[later].first);
        EXPECT_EQ(menus[n].second, crowded.Routed());
    }

    // The last two by these exact paths only; nothing shown, nothing taken.
    FakeScreen rooted;
    // The same names under "root." are different paths and match nothing, so the key is dropped.
    rooted.Show({"root.menu_startThree", "root.menu_infos"});
    EXPECT_EQ(To(H::None), rooted.Routed());
}

// The main menu's option pages: the content handler once its flag is set;
// the language page without its tab row is the language grid whatever its
// flag.
TEST(MenuKeyRouter, TheMainMenusOptionPages)
{
    struct Page
    {
        const char* name;
        S::OptionPage flag;
        H content;
    };
    const std::vector<Page> pages = {
        {"menu_cheats", S::kCheatsPage, H::Cheats},       {"menu_gyro", S::kGyroPage, H::Gyro},
        {"menu_help", S::kHelpPage, H::Help},             {"menu_advanced", S::kAdvancedPage, H::Advanced},
        {"menu_controls", S::kControlsPage, H::Controls}, {"menu_sounds", S::kSoundsPage, H::Sounds},
        {"menu_language", S::kLanguagePage, H::Language}};
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        const std::string path = std::string("root.") + page.name;
        FakeScreen screen;
        screen.Show({path, path + ".mc_btns"});
        S state;
        // The mirror of the in-game test: the in-game flags are all set and must not open the main
        // menu's page. After its own flag is set the content handler follows, here with no row to
        // reset.
        state.m_inGameOptionPageEntered.fill(true);
        EXPECT_EQ(To(H::OptionsFrame, R::None, page.name), screen.Routed(state));
        state.m_optionPageEntered[page.flag] = true;
        EXPECT_EQ(To(page.content), screen.Routed(state));
    }

    FakeScreen language;
    language.Show({"root.menu_language"});
    EXPECT_EQ(To(H::Language), language.Routed());
    // The language page without tabs is asked for after the pages that have them, so adding the
    // sounds page with its tab row takes the key away from it.
    language.Show({"root.menu_sounds", "root.menu_sounds.mc_btns", "menu_startThree"});
    EXPECT_EQ(To(H::OptionsFrame, R::None, "menu_sounds"), language.Routed()) << "a page with its tab row first";
    FakeScreen pageAlone;
    pageAlone.Show({"root.menu_sounds", "menu_infos"});
    EXPECT_EQ(To(H::Infos), pageAlone.Routed()) << "a page without its tab row is not taken";
}

// The lobby pages by the movie's lobby layout: the row while the page's
// flag is clear, else the row's reset and the page's content; layout 1 has
// no social or shop keys, any other layout none at all. An absent class or
// an answer that is no number is layout 0.
TEST(MenuKeyRouter, LobbyPagesByLobbyLayout)
{
    // One lobby page under one layout. An empty mode means the movie has no lobby navigation class
    // at all, which is not the same as a class that answers 0, though both lead to layout 0.
    struct Case
    {
        const char* menu;
        std::optional<vantle::ASValue> mode;
        bool flagged;
        Route route;
    };
    const vantle::ASValue mode0(0);
    const vantle::ASValue mode1(1);
    const vantle::ASValue mode2(2);
    // The playerLobby rows keep the plain row route even when flagged, since that page has no
    // content handler. The answers -1 and 1e300 are numbers other than 0 and 1 and so give no
    // route; they must not fall back to layout 0 as the text "1" does.
    const std::vector<Case> cases = {
        {"root.menu_armory", mode0, false, To(H::LobbyRow)},
        {"root.menu_armory", mode0, true, To(H::ArmoryLoadoutsMode0, R::LobbyRow)},
        {"root.menu_armory", mode1, false, To(H::LobbyRowMode1)},
        {"root.menu_armory", mode1, true, To(H::ArmoryLoadoutsMode1, R::LobbyRowMode1)},
        {"root.menu_social", mode0, true, To(H::Social, R::LobbyRow)},
        {"root.menu_social", mode1, false, To(H::None)},
        {"root.menu_social", mode1, true, To(H::None)},
        {"root.menu_shop", mode0, true, To(H::Shop, R::LobbyRow)},
        {"root.menu_shop", mode1, true, To(H::None)},
        {"root.menu_headquarters", mode0, true, To(H::Headquarters, R::LobbyRow)},
        {"root.menu_headquarters", mode1, false, To(H::LobbyRowMode1)},
        {"root.menu_headquarters", mode1, true, To(H::Headquarters, R::LobbyRowMode1)},
        {"root.menu_playerLobbyPlay", mode0, true, To(H::PlayerLobbyPlay, R::LobbyRow)},
        {"root.menu_playerLobbyPlay", mode1, true, To(H::PlayerLobbyPlayMode1, R::LobbyRowMode1)},
        {"root.menu_playerLobby", mode0, true, To(H::LobbyRow)},
        {"root.menu_playerLobby", mode1, true, To(H::LobbyRowMode1)},
        {"root.menu_headquarters", mode2, false, To(H::None)},
        {"root.menu_playerLobby", mode2, true, To(H::None)},
        {"root.menu_headquarters", vantle::ASValue(-1), true, To(H::None)},
        {"root.menu_headquarters", std::nullopt, true, To(H::Headquarters, R::LobbyRow)},
        {"root.menu_headquarters", Text("1"), true, To(H::Headquarters, R::LobbyRow)},
        {"root.menu_headquarters", vantle::ASValue(1e300), true, To(H::None)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + (c.mode ? " mode " + std::string(c.mode->toString().c_str()) : " no class") +
                     (c.flagged ? " flagged" : ""));
        FakeScreen screen;
        // menu_infos lies beneath each page. Where a row expects H::None, this shows that the
        // lobby page ends the search: social in layout 1 drops the key instead of letting it fall
        // through to Infos.
        screen.Show({c.menu, "menu_infos"});
        screen.LobbyMode(c.mode);
        S state;
        // The flags of both layouts get the same value, so what differs between rows of one page
        // comes from the layout and not from which array was filled.
        state.m_lobbyRowPageEntered.fill(c.flagged);
        state.m_lobbyRowPageEnteredMode1.fill(c.flagged);
        EXPECT_EQ(c.route, screen.Routed(state));
    }

    // Each page's own flag, not a neighbour's.
    FakeScreen armory;
    armory.Show({"root.menu_armory"});
    S state;
    state.m_lobbyRowPageEntered.fill(true);
    // Every other page's flag is set and the armory's alone is clear, so reading a neighbour's
    // index would give the loadouts handler in place of the row. The same is then done with the
    // array of layout 1.
    state.m_lobbyRowPageEntered[S::kArmoryPage] = false;
    EXPECT_EQ(To(H::LobbyRow), armory.Routed(state));
    armory.LobbyMode(mode1);
    state.m_lobbyRowPageEnteredMode1.fill(true);
    state.m_lobbyRowPageEnteredMode1[S::kArmoryPageMode1] = false;
    EXPECT_EQ(To(H::LobbyRowMode1), armory.Routed(state));

    // With a level loaded the armory is the match's, whatever the layout.
    for (const vantle::ASValue& mode : {mode0, mode1, mode2}) {
        FakeScreen inMatch;
        // A HUD is enough to make this the match's armory; the in-game menu is neither up nor
        // paused. The set flags and even layout 2, which otherwise gives no route, change nothing.
        inMatch.hud = true;
        inMatch.Show({"root.menu_armory"});
        inMatch.LobbyMode(mode);
        S flagged;
        flagged.m_lobbyRowPageEntered.fill(true);
        EXPECT_EQ(To(H::Armory), inMatch.Routed(flagged));
    }
}

// No menu recognised: a player in a cutscene gets the key, else it is
// dropped.
TEST(MenuKeyRouter, ACutsceneTakesTheKeysNoMenuTakes)
{
    FakeScreen screen;
    screen.hud = true;
    screen.player = true;
    screen.cutscene = true;
    screen.Show({"root.menu_unknown"});
    // The HUD, the player and the cutscene are all required. Each is cleared once below with the
    // other two set, and the key is dropped each time.
    EXPECT_EQ(To(H::CutsceneKey), screen.Routed());
    screen.player = false;
    EXPECT_EQ(To(H::None), screen.Routed());
    screen.player = true;
    screen.hud = false;
    EXPECT_EQ(To(H::None), screen.Routed());
    screen.hud = true;
    screen.cutscene = false;
    EXPECT_EQ(To(H::None), screen.Routed());
    screen.cutscene = true;
    // With all three conditions met again, a recognised menu still takes the key, so the cutscene
    // comes last.
    screen.Show({"menu_infos"});
    EXPECT_EQ(To(H::Infos), screen.Routed()) << "a menu first";
}

} // namespace
} // namespace menukeyroutertest
