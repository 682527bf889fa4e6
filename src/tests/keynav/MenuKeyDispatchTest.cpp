#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "keynav/KeyNavigationState.h"
#include "menus/MenuManager.h"
#include "shell/Gameplay.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/KeyNavigationFields.h"
#include "support/LevelKitCharacters.h"
#include "support/MenuTestMovie.h"
#include "support/MovieSession.h"
#include "support/RunningWorld.h"
#include "support/HandedMovie.h"
#include "vantle/render/RenderFX.h"
#include "world/World.h"

// The application's key dispatcher on built menu movies, through its own
// host: a key reaches the handler of the pop-up or menu on top, and only
// that one (only its own fields move).
namespace menukeydispatchtest {
namespace {

using S = KeyNavigationState;
using Changes = std::vector<std::string>;

// A built movie of plain clips as the menu manager's current component
// movie, and a level whose HUD cannot pause (no world runs in it); the
// in-game menu movie is the top movie, as the HUD makes it.
class MenuKeyDispatchTest : public testing::Test
{
protected:
    void Show(const std::vector<std::string>& clips)
    {
        gametest::MenuTestMovieSpec spec;
        spec.clips = clips;
        session.host.files["menu.swf"] = gametest::BuildMenuTestMovie(spec);
        fx.load("menu.swf", nullptr);
        MenuManager* menus = MenuManager::GetInstance();
        MenuManager::Movie& entry = menus->m_movies[kTop];
        gametest::HandMovie(entry, fx);
        entry.component = true;
        menus->m_currentMovie = kTop;
    }
    // A level with its HUD up; its in-game menu movie is the top movie.
    void Level(bool paused)
    {
        hud.m_inGameMenuMovieIndex = kTop;
        level.m_hud = &hud;
        level.m_paused = paused;
        Gameplay::s_instance = &level;
    }
    Changes Dispatch(std::int32_t key)
    {
        const S before = app.m_keyNavigation;
        app.DispatchMenuKey(key);
        return gametest::KeyNavigationChanges(before, app.m_keyNavigation);
    }

    static constexpr std::int32_t kTop = 7;
    gametest::StandinScope standins;
    vantle_test::MovieSession session;
    vantle::RenderFX fx;
    Hud hud;
    Gameplay level;
    gametest::TestApplication app;
};

struct Case
{
    std::vector<std::string> clips;
    // No level (0), a level playing (1) or paused (2).
    int level;
    std::int32_t key;
    Changes changes;
    std::function<void(S&)> before;
};

TEST_F(MenuKeyDispatchTest, EveryKeyReachesTheHandlerOnTop)
{
    const std::vector<Case> cases = {
        // Pop-ups, over the menus under them.
        {{"mc_notifications.pop_playerOptions", "menu_login"}, 0, 20, {"popPlayerOptions 0->1"}, nullptr},
        {{"mc_notifications.pop_confirm", "mc_notifications.pop_rate", "menu_login"},
         0, 22, {"popConfirm 0->1"}, nullptr},
        {{"mc_notifications.pop_rate", "menu_startThree"}, 2, 20, {"popRate 0->1"}, nullptr},
        // The paused in-game menu.
        {{"menu_militaryShop", "mc_notifications.pop_buy"}, 2, 22, {"popBuy 0->1"}, nullptr},
        {{"menu_militaryShop"}, 2, 19, {"militaryShop 123->111"}, nullptr},
        {{"menu_createCustom"}, 2, 20, {"createCustom 123->2"}, nullptr},
        {{"menu_gyro", "menu_gyro.mc_btns"}, 2, 20, {"inGameOptionsFrame 0->1"}, nullptr},
        {{"menu_sounds", "menu_sounds.mc_btns", "menu_sounds.mc_panel"}, 2, 20, {"inGameSoundsList 0->1"},
         [](S& s) { s.m_inGameOptionPageEntered[S::kInGameSoundsPage] = true; }},
        {{"menu_sounds"}, 2, 22, {"pauseRow 0->1"}, nullptr},
        // Playing, not paused: the menu list.
        {{"menu_sounds", "menu_sounds.mc_btns"}, 1, 20, {"optionsFrame 0->1"}, nullptr},
        {{"menu_armory"}, 1, 22, {}, nullptr},
        // The menu list, and pairs where the first wins.
        {{"menu_challengeDetails", "menu_challenge"}, 0, 20, {}, nullptr},
        {{"menu_challenge", "menu_stats"}, 0, 20, {"challenge 123->0"}, nullptr},
        {{"menu_stats", "menu_login"}, 0, 20, {"stats 123->0"}, nullptr},
        {{"menu_lobbySelectPlaylist"}, 0, 20, {"lobbySelectPlaylist 123->0"}, nullptr},
        {{"menu_login"}, 0, 20, {"login 123->0"}, nullptr},
        {{"menu_signature"}, 0, 20, {"signature 123->0"}, nullptr},
        {{"menu_militarySupport"}, 0, 20, {"militarySupport 123->0"}, nullptr},
        {{"menu_specDetails", "menu_specialization"}, 0, 20, {"specDetails 123->0"}, nullptr},
        {{"menu_specialization"}, 0, 20, {"specialization 123->0"}, nullptr},
        {{"menu_joinCustom", "menu_createCustom"}, 0, 20, {"joinCustom 123->8"}, nullptr},
        {{"menu_createCustom"}, 0, 20, {"createCustom 123->2"}, nullptr},
        {{"menu_report"}, 0, 19, {"report 0->3"}, nullptr},
        {{"menu_armory"}, 0, 22, {"lobbyRow 0->1"}, nullptr},
        {{"menu_social"}, 0, 22, {"lobbyRow 0->1"}, nullptr},
        {{"menu_headquarters"}, 0, 22, {"lobbyRow 0->1"}, nullptr},
        {{"menu_playerLobby"}, 0, 22, {"lobbyRow 0->1"}, [](S& s) { s.m_lobbyRowPageEntered.fill(true); }},
        {{"menu_mpStart", "menu_selectLevel"}, 0, 20, {"mpStart 123->0"}, nullptr},
        {{"menu_selectLevel"}, 0, 19, {"selectLevel 123->111"}, nullptr},
        {{"menu_death"}, 0, 20, {"deathMenu 0->1"}, nullptr},
        {{"menu_customizeHudDialog"}, 0, 22, {"customizeHudDialog 0->1"}, nullptr},
        {{"menu_debrief"}, 0, 21, {"debrief 0->2"}, nullptr},
        {{"menu_selectDiff", "menu_campaign"}, 0, 22, {"selectDiff 0->1"}, nullptr},
        {{"menu_campaign", "menu_startThree"}, 0, 20, {"campaignMenu 123->0"}, nullptr},
        {{"menu_sounds", "menu_sounds.mc_btns", "menu_startThree"}, 0, 20, {"optionsFrame 0->1"}, nullptr},
        {{"menu_sounds", "menu_sounds.mc_btns", "menu_sounds.mc_panel"}, 0, 20, {"soundsList 0->1"},
         [](S& s) { s.m_optionPageEntered[S::kSoundsPage] = true; }},
        {{"menu_language", "menu_infos"}, 0, 22, {"languageGrid 0->1"}, nullptr},
        {{"menu_startThree", "menu_infos"}, 0, 22, {"mainMenu 2->0"}, nullptr},
        {{"menu_infos"}, 0, 22, {"infos 0->1"}, nullptr},
        {{"menu_unknown"}, 2, 22, {"pauseRow 0->1"}, nullptr},
        {{"menu_unknown"}, 0, 22, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips.front() + " level " + std::to_string(c.level) + " key " + std::to_string(c.key));
        Show(c.clips);
        Gameplay::s_instance = nullptr;
        if (c.level > 0)
            Level(c.level == 2);
        app.InitKeyNavigationState();
        if (c.before)
            c.before(app.m_keyNavigation);
        EXPECT_EQ(c.changes, Dispatch(c.key));
    }
}

// While the HUD can pause (its world runs, nothing stops the pause) no menu
// takes a key, the frame's ticks included. Paused by the HUD, the game
// cannot pause again and the keys reach the pause row of the in-game menu,
// but for the release of the key that paused; in a cutscene the pop-up on
// top takes them. Without a level the HUD is not asked.
TEST_F(MenuKeyDispatchTest, NoKeyWhileTheHudCanPauseThePauseRowOncePaused)
{
    Show({"menu_unknown"});
    Level(false);
    gametest::RunningWorld running;
    running.PlayIn(level, hud);
    ASSERT_TRUE(hud.CanPause());
    for (const std::int32_t key : {22, 555, 666})
        EXPECT_EQ(Changes{}, Dispatch(key)) << key;

    // The controller's Start pauses as it goes down: let go on the pause
    // menu it is play's key and presses nothing; pressed there again, the
    // row takes it (it presses the first button and forgets start's
    // release).
    app.m_keysDown[108] = true;
    hud.Pause(true, false, true);
    ASSERT_TRUE(level.m_paused);
    EXPECT_FALSE(hud.CanPause());
    app.m_keysDown[108] = false;
    for (const bool taken : {false, true}) {
        app.m_keysReleased[108] = true;
        app.DispatchMenuKey(108);
        EXPECT_EQ(!taken, app.IsKeyReleased(108)) << (taken ? "pressed on the menu" : "the key that paused");
    }
    EXPECT_EQ(Changes{"pauseRow 0->1"}, Dispatch(22));
    EXPECT_EQ(Changes{"pauseRow 1->0"}, Dispatch(21));
    EXPECT_EQ(Changes{"pauseRow 0->123"}, Dispatch(19));

    level.m_paused = false;
    EXPECT_EQ(Changes{}, Dispatch(20)) << "play again";
    Show({"mc_notifications.pop_confirm", "menu_startThree"});
    Hud::s_playerInCutscene = true;
    EXPECT_EQ(Changes{"popConfirm 0->1"}, Dispatch(22)) << "in a cutscene";
    Hud::s_playerInCutscene = false;
    level.m_world = nullptr;

    Show({"menu_startThree"});
    Gameplay::s_instance = nullptr;
    EXPECT_EQ((Changes{"mainMenu 2->-1", "campaignMenu 123->0"}), Dispatch(666));
    EXPECT_EQ(Changes{"mainMenu -1->2"}, Dispatch(555));
    // No top component movie: nothing.
    MenuManager::GetInstance()->m_movies[kTop].component = false;
    EXPECT_EQ(Changes{}, Dispatch(666));
}

// A loaded loading screen (the resident movie under a key of its own)
// takes the keys before the main menu on top: its continue key forgets
// start's release; under the keys 0 and -1 it is no loading screen.
TEST_F(MenuKeyDispatchTest, TheLoadingScreenBeforeAnyMenu)
{
    Show({"menu_startThree"});
    gametest::HeldMenuMovie loading({{}, {"ts_anim", "ts_anim.mc_ts"}, {"ts_anim.mc_ts.tf"}});
    MenuManager* menus = MenuManager::GetInstance();
    loading.HandTo(*menus, 3);
    for (const std::int32_t key : {0, -1}) {
        menus->m_residentMovie = key;
        app.m_keysReleased[108] = true;
        EXPECT_EQ(Changes{"mainMenu 2->0"}, Dispatch(22)) << key;
        EXPECT_TRUE(app.IsKeyReleased(108));
        app.InitKeyNavigationState();
    }
    menus->m_residentMovie = 3;
    EXPECT_EQ(Changes{}, Dispatch(22));
    EXPECT_EQ(Changes{}, Dispatch(23));
    EXPECT_FALSE(app.IsKeyReleased(108));
}

// A player in a cutscene with no menu recognised: the cutscene's key
// handler takes every key (and forgets start's release); without the
// cutscene or the player the key is dropped.
TEST_F(MenuKeyDispatchTest, ACutsceneTakesTheKeysNoMenuTakes)
{
    Show({"menu_unknown"});
    Level(false);
    std::unique_ptr<Character> player = gametest::MakeCharacter("player", 0);
    ASSERT_NE(nullptr, player);
    hud.SetPlayer(player.get());
    World world;
    level.m_world = &world;
    struct Key
    {
        bool cutscene;
        bool player;
        std::int32_t key;
        bool taken;
    };
    for (const Key& k : {Key{true, true, 23, true}, Key{true, true, 108, true}, Key{true, true, 20, true},
                         Key{false, true, 23, false}, Key{true, false, 23, false}}) {
        SCOPED_TRACE(std::to_string(k.key) + (k.cutscene ? " cutscene" : "") + (k.player ? " player" : ""));
        Hud::s_playerInCutscene = k.cutscene;
        hud.SetPlayer(k.player ? player.get() : nullptr);
        app.m_keysReleased[108] = true;
        gametest::ConsoleCapture console;
        app.DispatchMenuKey(k.key);
        EXPECT_EQ(k.taken ? "om\n" : "", console.Take());
        EXPECT_EQ(!k.taken, app.IsKeyReleased(108));
    }
    Hud::s_playerInCutscene = false;
    hud.SetPlayer(nullptr);
    level.m_world = nullptr;
}

} // namespace
} // namespace menukeydispatchtest
