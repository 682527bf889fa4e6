// The menus' ways between the main menu, the multiplayer menus and the
// level, the in-game panels, the lottery countdown, and the pause menu's
// editor of the HUD's controls over a level's HUD.

#include "hud/HudLayoutFixture.h"
#include "menus/HudLayoutNatives.h"
#include "menus/MenuManager.h"
#include "menus/MenuNavigationNatives.h"
#include "profile/PlayerProfileOnline.h"
#include "records/StructsFlashMenu.h"
#include "settings/GameSettings.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "support/CallLog.h"
#include "support/ApplicationFixture.h"
#include "support/CurrentOnlineProfile.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "support/HandedMovie.h"
#include "vantle/script/BuiltinTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace menu_navigation_natives_test {

using gametest::NativeCaller;

// The application, the settings, a level's state and the main menu over a
// record of movies 101 to 103.
struct MainMenuNavigation : testing::Test
{
    // The menu is made last, once the record has its movie ids, the level is the current one and
    // the builtin tables are empty.
    MainMenuNavigation()
    {
        record.movieIds[0] = 101;
        record.movieIds[1] = 102;
        record.movieIds[2] = 103;
        Gameplay::s_instance = &level;
        vantle::clearBuiltinTables();
        menu = std::make_unique<FlashMenu>(nullptr, &record);
    }
    // The menu goes first, while the level and the record it was given still exist; the members
    // themselves are destroyed only after this body.
    ~MainMenuNavigation() override
    {
        menu.reset();
        Gameplay::s_instance = nullptr;
        vantle::clearBuiltinTables();
    }
    // The lottery timers the main menu sent to its movie since the last call.
    std::vector<std::string> LotteryPushes()
    {
        // Takes a copy before clearing, so each call returns only what came after the one before.
        std::vector<std::string> pushes = lottery.Lines();
        lottery.Clear();
        return pushes;
    }

    gametest::StandinScope standins;
    gametest::TestApplication app;
    GameSettings settings;
    Gameplay level;
    Structs::FlashMenu record;
    // Held by pointer so that the constructor can make it after the setup and the destructor can
    // end it before the rest.
    std::unique_ptr<FlashMenu> menu;
    NativeCaller caller;
    // Movie 101 held, with what its stage hears of the lottery.
    gametest::HeldMenuMovie main{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    // Listens on the stage of the movie above, so it has to be declared after it. The second list
    // names the fields that appear in the recorded lines.
    gametest::AnswerRecorder lottery{&main.fx, {"ON_UPDATE_LOTTERY_TIMER"}, {"data", "success", "isReady", "timer"}};
};

TEST_F(MainMenuNavigation, BackToTheMainMenuLeavesTheLevelAndAsksForTheMainMenus)
{
    for (vantle::NativeFunction native : {NativeGoToMainMenu, NativeGoBackToMM}) {
        // Any value but 0 would do: the check below needs to see it change.
        level.m_levelAction = 3;
        // Asks for the multiplayer menus first, so that a requested mode of 0 afterwards is the
        // native's doing.
        menu->RequestMultiplayer();
        caller.Call(native);
        EXPECT_EQ(0, level.m_levelAction) << "the level's way back";
        EXPECT_EQ(0, menu->m_requestedMode);
    }
    // Outside a level only the menus change.
    Gameplay::s_instance = nullptr;
    menu->RequestMultiplayer();
    caller.Call(NativeGoToMainMenu);
    EXPECT_EQ(0, menu->m_requestedMode);
    Gameplay::s_instance = &level;
}

TEST_F(MainMenuNavigation, MultiplayerThenMainBeforeTheRebuildKeepsTheMainMenus)
{
    menu->OnEnter();
    // The first update after entering settles the shown mode that the rest of the test compares
    // with.
    menu->Update(16);
    ASSERT_EQ(0, menu->m_shownMode);
    caller.Call(NativeGoToMultiplayer);
    // The request is only noted here; the shown menus follow in an update. A second request before
    // that update therefore replaces the first, and no rebuild for multiplayer takes place.
    EXPECT_EQ(1, menu->m_requestedMode);
    caller.Call(NativeGoToMainMenu);
    menu->Update(16);
    EXPECT_EQ(0, menu->m_shownMode) << "the main menus stay";
    EXPECT_EQ(0, menu->m_requestedMode);
}

TEST_F(MainMenuNavigation, TheLotteryCountdownRunsBetweenStartAndStop)
{
    gametest::CurrentOnlineProfile current;
    // Puts the recording movie under 101, the first id in the record, before the menu is entered.
    main.HandTo(*MenuManager::GetInstance(), 101);
    current.profile.lotteryRunning = true;
    // 3726 seconds are 1:02:06. The first line after the start reads 1:02:05 and the next 1:02:04,
    // one second less for each full second of updates.
    current.profile.lotterySecondsLeft = 3726;
    menu->OnEnter();
    CallLog::Clear();
    // A whole second passes before the start, so a countdown that ran unasked would already have
    // sent a line.
    menu->Update(1000);
    EXPECT_TRUE(LotteryPushes().empty()) << "not started";

    caller.Call(NativeStartUpdatingLotteryTimer);
    // This short step and the full second after it together give just one line.
    menu->Update(16);
    menu->Update(1000);
    EXPECT_EQ((std::vector<std::string>{"ON_UPDATE_LOTTERY_TIMER data={isReady=true,timer=1:02:05} success=true"}),
              LotteryPushes());
    menu->Update(1000);
    EXPECT_EQ((std::vector<std::string>{"ON_UPDATE_LOTTERY_TIMER data={isReady=true,timer=1:02:04} success=true"}),
              LotteryPushes());

    caller.Call(NativeStopUpdatingLotteryTimer);
    menu->Update(1000);
    EXPECT_TRUE(LotteryPushes().empty());
    EXPECT_FALSE(menu->m_lotteryTimerOn);
}

TEST_F(MainMenuNavigation, TheArmourysHidingIsMarkedOnTheLevel)
{
    caller.Call(NativeArmoryIsHiding);
    EXPECT_EQ(-1, level.m_armoryHiding);
    // Without a level the native has nothing to mark and must simply return.
    Gameplay::s_instance = nullptr;
    caller.Call(NativeArmoryIsHiding);
    Gameplay::s_instance = &level;
}

// A level's HUD with every customisable control, its movie hosted by the
// menus, reached through the level's state.
class HudNavigation : public gametest::HudLayoutFixture
{
protected:
    static constexpr std::int32_t kHudMovie = 41;

    // The base comes first because it makes the HUD and the movie that are linked here to the
    // level's state and the menus.
    void SetUp() override
    {
        gametest::HudLayoutFixture::SetUp();
        gameplay = std::make_unique<Gameplay>(nullptr, nullptr);
        gameplay->m_hud = hud.get();
        // Indexing the map creates the slot when it is not there yet, and TearDown erases it
        // again.
        gametest::HandMovie(MenuManager::GetInstance()->m_movies[kHudMovie], fx);
        hud->m_hudMovieIndex = kHudMovie;
    }
    // Undoes the links before the base takes down the HUD and its movie. The level's state is
    // parted from the HUD before it is destroyed, because the HUD belongs to the base fixture.
    void TearDown() override
    {
        MenuManager::GetInstance()->m_movies.erase(kHudMovie);
        hud->m_hudMovieIndex = -1;
        gameplay->m_hud = nullptr;
        gameplay.reset();
        Gameplay::s_instance = nullptr;
        gametest::HudLayoutFixture::TearDown();
    }

    std::unique_ptr<Gameplay> gameplay;
    NativeCaller caller;
};

TEST_F(HudNavigation, TheEditorTogglesWithTheHudMovieAndItsExitSavesTheLayoutFirst)
{
    // The pause menu hid the HUD.
    hud->SetHidden(true);
    // The same native opens and closes the editor, so the second call below is the way out.
    caller.Call(NativeEnterCustomizeHud);
    EXPECT_TRUE(hud->m_customizeMode);
    EXPECT_FALSE(hud->IsHidden()) << "the HUD shows while it is edited";
    caller.Call(NativeEnterCustomizeHud);
    EXPECT_FALSE(hud->m_customizeMode);
    EXPECT_TRUE(hud->IsHidden()) << "back to the pause menu";
    // Refers to the manager's own entry, so it shows the state after the toggles.
    const MenuManager::Movie& movie = MenuManager::GetInstance()->m_movies[kHudMovie];
    EXPECT_FALSE(movie.active);
    EXPECT_EQ(2000, movie.fadeDelay) << "the HUD movie fades out";

    // Leaving while the editor is closed saves and then opens it.
    const std::string path = hud->GetCustomLayoutFileName();
    // No file may exist yet, or the bytes read below might not come from this exit.
    ASSERT_FALSE(std::filesystem::exists(path));
    hud->m_ctlFire->SetPosition(HUDControl::Vector(12.0f, 34.0f));
    // Exit saves and then toggles. With the editor closed it therefore opens it, and the second
    // exit closes it again.
    caller.Call(NativeExitCustomizeHud);
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Guards the read of the first byte; a file that could not be opened also ends up empty here.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(6, saved[0]) << "the layout file's format version";
    EXPECT_TRUE(hud->m_customizeMode);
    caller.Call(NativeExitCustomizeHud);
    EXPECT_FALSE(hud->m_customizeMode);

    // The saved positions come back with the layout.
    hud->m_ctlFire->SetPosition(HUDControl::Vector(0.0f, 0.0f));
    hud->LoadCustomLayout();
    EXPECT_EQ(HUDControl::Vector(12.0f, 34.0f), hud->m_ctlFire->m_position);
}

TEST_F(HudNavigation, TheResetDropsTheFocusAndPutsTheControlsHome)
{
    // The reset is checked against a focus that is really set, which the assertion after this
    // confirms.
    fx.setFocus(fx.find("menu_newHUD"), 0, false);
    ASSERT_NE(nullptr, fx.getFocus(0));
    hud->m_ctlFire->SetPosition(HUDControl::Vector(12.0f, 34.0f));
    caller.Call(NativeResetCustomizeHud);
    EXPECT_EQ(nullptr, fx.getFocus(0));
    // Compares with the control's own home position, so the test does not depend on where the
    // layout places it.
    EXPECT_EQ(hud->m_ctlFire->m_homePosition, hud->m_ctlFire->m_position);
}

TEST_F(HudNavigation, ResumeAndTheScorePanelReachTheHud)
{
    hud->SetHidden(true);
    caller.Call(NativeResumeGame);
    EXPECT_FALSE(hud->IsHidden()) << "back from the pause";

    // The starting value is read, not assumed: one call must flip it and a second must restore it.
    const bool before = hud->m_scoreToggle;
    caller.Call(NativeShowInGameScore);
    EXPECT_NE(before, hud->m_scoreToggle);
    caller.Call(NativeShowInGameScore);
    EXPECT_EQ(before, hud->m_scoreToggle) << "twice is as before";
}

TEST_F(HudNavigation, WithoutAHudNothingChanges)
{
    // Cuts only the link from the level's state. The HUD itself lives on in the fixture, where any
    // change to it can still be seen.
    gameplay->m_hud = nullptr;
    // Together with the moved control this gives the natives something to disturb: resuming would
    // show the HUD, the reset would send the control home, and the exit would write a layout file.
    hud->SetHidden(true);
    hud->m_ctlFire->SetPosition(HUDControl::Vector(12.0f, 34.0f));
    for (vantle::NativeFunction native : {NativeEnterCustomizeHud, NativeExitCustomizeHud, NativeResetCustomizeHud,
                                          NativeResumeGame, NativeShowInGameScore})
        caller.Call(native);
    EXPECT_FALSE(hud->m_customizeMode);
    EXPECT_TRUE(hud->IsHidden());
    EXPECT_FALSE(hud->m_scoreToggle);
    EXPECT_EQ(HUDControl::Vector(12.0f, 34.0f), hud->m_ctlFire->m_position);
    EXPECT_FALSE(std::filesystem::exists(hud->GetCustomLayoutFileName()));
}

} // namespace menu_navigation_natives_test
