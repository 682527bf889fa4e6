// The loading, preloading and connection-wait states over the application
// fixture: what they ask of the in-game state, the menus, the video driver
// and the transport.

#include <gtest/gtest.h>

#include "shell/LoadingState.h"
#include "shell/PreloadingState.h"
#include "shell/TouchScreenAndroid.h"
#include "shell/LocalMatchExit.h"
#include "shell/WaitConnection.h"
#include "multiplayer/CWlanIPhone.h"
#include "platform/UdpSocket.h"
#include "settings/GameSettings.h"
#include "hud/Hud.h"
#include "support/LevelKitCampaign.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingKinds.h"
#include "support/RecordingStates.h"
#include "support/CallLog.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using gametest::Logged;

struct MusicWorld : World
{
    void StartMusic(bool keepState, std::int32_t fade) override
    {
        CallLog::Record("World::StartMusic " + std::to_string(keepState) + " " + std::to_string(fade));
    }
};

// An application with a video driver, an in-game state with a HUD and a
// World, and a campaign of two chapters (worlds 30, 31 and 40).
struct Loading
{
    Loading()
    {
        app.m_driver = &app.device->Driver();
        app.m_touchScreen = new TouchScreenAndroid();
        gameplay.m_hud = &hud;
        // The single-player level's in-game menu movie, as its load names it.
        hud.m_inGameMenuMovieIndex = 14218;
        gameplay.m_world = &world;
        gameplay.SetCampaign(gametest::MakeStory({{{30, 31}, -1, -1}, {{40}, -1, -1}}));
        Gameplay::s_instance = &gameplay;
    }
    std::int32_t Count(const std::string& prefix) const
    {
        return static_cast<std::int32_t>(std::count_if(CallLog::Calls().begin(), CallLog::Calls().end(),
                                                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    gametest::StandinScope standins;
    gametest::TestApplication app;
    Hud hud;
    MusicWorld world;
    gametest::ScriptedGameplay gameplay;
    LoadingState state{nullptr, nullptr};
};

TEST(LoadingState, CampaignMissionsWaitForTheTapUnlessGoingOnToTheNextMap)
{
    struct Case
    {
        std::int32_t world;
        std::int32_t action;
        bool waits;
    };
    for (const Case c : {Case{30, -1, true}, Case{31, 0, true}, Case{31, 2, false}, Case{40, 1, true},
                         Case{77, -1, false}}) {
        Loading l;
        // The loading screen's movie, hosted, and what reaches its stage.
        const std::int32_t menuMovie = l.hud.m_inGameMenuMovieIndex;
        gametest::MenuTestFiles files{{{MenuManager::kResidentMovieId, gametest::BuildMenuTestMovie({{}, {}, {}, true})},
                                       {menuMovie, gametest::BuildMenuTestMovie({{"menu_open"}, {}, {}})}}};
        MenuManager host(nullptr, true);
        l.gameplay.m_currentWorldId = c.world;
        l.gameplay.m_levelAction = c.action;
        // A menu open on the HUD's menu movie, which going on to the next
        // map of the chapter closes.
        MenuManager* menus = MenuManager::GetInstance();
        menus->LoadMovie(menuMovie, false, true, true, false);
        menus->LoadResidentMovie(false);
        gametest::AnswerRecorder heard(menus->GetMovie(MenuManager::kResidentMovieId)->Player(), {"ON_LOADING_DONE"});
        menus->PushState(menus->FindState("menu_open", menuMovie), menuMovie, false);
        ASSERT_NE(menus->GetTopState(menuMovie), nullptr);
        CallLog::Clear();
        l.state.OnEnter();
        // The loading screen's first frame, after which it is told.
        menus->Update(33);
        const std::string what = std::to_string(c.world) + " action " + std::to_string(c.action);
        EXPECT_TRUE(l.state.m_active) << what;
        EXPECT_TRUE(LoadingState::IsLoadingActive());
        EXPECT_TRUE(l.app.IsLoadingMode());
        EXPECT_TRUE(l.state.m_finished) << what;
        EXPECT_EQ(!c.waits, l.state.m_readyToPlay) << what;
        EXPECT_EQ(c.waits, !heard.Answers().empty()) << what << ": the loading screen told";
        EXPECT_EQ(!c.waits, Logged("World::StartMusic 0 0")) << what;
        EXPECT_EQ(c.action == 2, menus->GetTopState(menuMovie) == nullptr) << what;
        menus->PopAllMenus(-2, false);
        const std::vector<std::string> start(CallLog::Calls().begin(), CallLog::Calls().begin() + 2);
        EXPECT_EQ((std::vector<std::string>{"Gameplay::ResetLoading", "Gameplay::LoadLevel " + std::to_string(c.world)}),
                  start);
    }
}

TEST(LoadingState, LeavingUnloadsOnlyForTheMainMenuAndMultiplayerWorldsStayInLoadingMode)
{
    for (std::int32_t action = -1; action <= 4; ++action)
        for (const bool multiplayer : {false, true}) {
            Loading l;
            l.world.m_isMultiplayer = multiplayer;
            l.gameplay.m_levelAction = action;
            l.gameplay.m_currentWorldId = 77;
            l.state.OnEnter();
            MenuManager* menus = MenuManager::GetInstance();
            menus->LoadResidentMovie(false);
            CallLog::Clear();
            l.state.OnExit();
            const bool unloads = action == 0 || action == 4;
            const std::string what = std::to_string(action) + (multiplayer ? " multiplayer" : "");
            EXPECT_FALSE(l.state.m_active);
            EXPECT_FALSE(LoadingState::IsLoadingActive());
            EXPECT_EQ(-1, menus->m_residentMovie) << what;
            EXPECT_EQ(nullptr, menus->GetMovie(MenuManager::kResidentMovieId)) << what << ": the loading screen closed";
            EXPECT_EQ(multiplayer, l.app.IsLoadingMode()) << what;
            EXPECT_EQ(unloads, Logged("Gameplay::UnloadLevel")) << what;
            EXPECT_EQ(!unloads, l.state.m_readyToPlay) << what;
            EXPECT_EQ(!unloads, l.state.m_finished) << what;
        }
}

// Unfinished: try again and put the driver's GL state back. Finished: the
// menus, a black clear, and the GL state again. The clear colour's changed
// bit is set only when the colour changes.
TEST(LoadingState, UpdatesRetryUntilLoadedThenClearToBlackAndRestoreTheDriver)
{
    Loading l;
    l.gameplay.m_currentWorldId = 77;
    l.gameplay.loadCallsToFinish = 2;
    l.state.OnEnter();
    ASSERT_FALSE(l.state.m_finished);
    gametest::MenuUpdateWitness updates(MenuManager::GetInstance());
    l.state.Update(20);
    EXPECT_TRUE(l.state.m_finished);
    EXPECT_TRUE(l.state.m_readyToPlay);
    EXPECT_EQ(20, updates.Elapsed()) << "finished: the same update goes on to the menus";

    zanith::video::IVideoDriver& driver = l.app.device->Driver();
    driver.setClearColor(0xFF203040u);
    driver.clearOutputStateDirty();
    CallLog::Clear();
    updates.Restart();
    l.state.Update(20);
    EXPECT_EQ(20, updates.Elapsed());
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_EQ(0u, driver.getOutputState().ClearColor);
    EXPECT_TRUE(driver.isOutputStateDirty());
    driver.clearOutputStateDirty();
    l.state.Update(20);
    EXPECT_FALSE(driver.isOutputStateDirty()) << "already 0: nothing changed";
}

// A load that never reports done: one error line per attempt, and after the
// last attempt back to the main menu through the error path; no more tries.
TEST(LoadingState, ALoadThatNeverFinishesGivesUpAfterItsAttempts)
{
    Loading l;
    l.gameplay.m_currentWorldId = 77;
    l.gameplay.loadCallsToFinish = 1000;
    gametest::LogFilterScope filters(true, 3);
    gametest::ConsoleCapture console;
    l.state.OnEnter();
    for (int i = 0; i < 20; ++i)
        l.state.Update(16);
    const std::string out = console.Take();
    EXPECT_EQ(LoadingState::kMaxLoadAttempts, l.Count("Gameplay::LoadLevel"));
    EXPECT_NE(std::string::npos, out.find("ERROR: loading world 77 did not finish (attempt 1 of 8)")) << out;
    EXPECT_NE(std::string::npos, out.find("(attempt 8 of 8)")) << out;
    EXPECT_EQ(std::string::npos, out.find("(attempt 9")) << out;
    EXPECT_FALSE(l.state.m_finished);
    EXPECT_TRUE(l.state.m_readyToPlay) << "the machine leaves the state";
    EXPECT_EQ(0, l.gameplay.m_levelAction) << "for the main menu";
    EXPECT_EQ(0, l.app.m_pendingMPError);
    l.state.OnExit();
    EXPECT_TRUE(Logged("Gameplay::UnloadLevel"));
}

TEST(PreloadingState, BringsUpTheMoviesOnItsFirstUpdateAndSwallowsTheBackKey)
{
    gametest::StandinScope standins;
    gametest::TestApplication app;
    PreloadingState state(nullptr, nullptr);
    app.m_preloadFinished = true;
    state.OnEnter();
    EXPECT_FALSE(app.m_preloadFinished);
    EXPECT_FALSE(state.m_loaded);
    state.Update(0);
    EXPECT_TRUE(state.m_loaded) << "done after the first update, whatever dt";
    // The preloading movie, a component movie fitted to the screen, then
    // the resident loading-screen movie.
    MenuManager* menus = MenuManager::GetInstance();
    const MenuManager::Movie* preloading = menus->GetMovie(PreloadingState::kPreloadingMovie);
    ASSERT_NE(nullptr, preloading);
    EXPECT_TRUE(preloading->component && preloading->fitToScreen && preloading->rootFlag);
    EXPECT_EQ(MenuManager::kResidentMovieId, menus->m_residentMovie);
    ASSERT_NE(nullptr, menus->GetMovie(MenuManager::kResidentMovieId));
    EXPECT_TRUE(menus->GetMovie(MenuManager::kResidentMovieId)->component);
    EXPECT_TRUE(CallLog::Calls().empty());
    state.Update(25);
    state.Update(25);
    EXPECT_TRUE(CallLog::Calls().empty()) << "once";
    EXPECT_EQ(2u, menus->m_movies.size()) << "once";
    EXPECT_EQ(50, state.m_time);
    std::int32_t argument = 7;
    EXPECT_TRUE(state.OnBack(argument));
    EXPECT_EQ(-1, argument);
    EXPECT_FALSE(state.ThirdQuery());
    EXPECT_FALSE(state.DrawOverlay(0));
    state.OnExit();
    EXPECT_TRUE(app.m_preloadFinished);
    EXPECT_EQ(-1, menus->m_residentMovie);
    EXPECT_EQ(nullptr, menus->GetMovie(MenuManager::kResidentMovieId)) << "closed";
    EXPECT_NE(nullptr, menus->GetMovie(PreloadingState::kPreloadingMovie));

    // The preloading movie unloads the others, a resident movie with them:
    // its key does not stay behind, and it is loaded again.
    menus->UnloadAllMovies();
    menus->LoadMovie(500, false, true, true, false);
    menus->LoadResidentMovie(false);
    state.OnEnter();
    state.Update(16);
    EXPECT_EQ(nullptr, menus->GetMovie(500));
    EXPECT_EQ(MenuManager::kResidentMovieId, menus->m_residentMovie);
    EXPECT_NE(nullptr, menus->GetMovie(MenuManager::kResidentMovieId));
    // Leaving before the first update closes nothing.
    PreloadingState unused(nullptr, nullptr);
    unused.OnEnter();
    CallLog::Clear();
    unused.OnExit();
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_EQ(MenuManager::kResidentMovieId, menus->m_residentMovie);
}

// A join's search, for the scope's life, to a socket of the test's own
// that never answers.
struct SilentSearch
{
    SilentSearch()
    {
        opened = silent.Open("127.0.0.1", 0, nullptr, nullptr);
        const std::string port = std::to_string(silent.GetLocalPort());
        ::setenv(CWlanIPhone::kPortVariable, port.c_str(), 1);
        ::setenv(CWlanIPhone::kBroadcastVariable, "127.0.0.1", 1);
    }
    ~SilentSearch()
    {
        ::unsetenv(CWlanIPhone::kPortVariable);
        ::unsetenv(CWlanIPhone::kBroadcastVariable);
    }
    SilentSearch(const SilentSearch&) = delete;
    SilentSearch& operator=(const SilentSearch&) = delete;
    brum::platform::UdpSocket silent;
    bool opened = false;
};

// The application of a join by code: from the menus, or from the command
// line (its level named there).
void SetUpJoin(gametest::TestApplication& app, bool commandLine)
{
    app.m_gameSettings = new GameSettings();
    app.m_gameSettings->loopbackConnection = true;
    app.m_joinLocalMatch = true;
    app.m_levelNamed = commandLine;
}

// A join that finds no host searches for the time-out's game time, then
// says so on the error output; until then it keeps searching. A join
// started from the command line ends the program as failed; one started
// from the menus goes back to the multiplayer page with the reason.
TEST(WaitConnection, AJoinThatFindsNoHostGivesUpAfterItsTimeOut)
{
    const SilentSearch search;
    ASSERT_TRUE(search.opened);
    const char* const why = "no match found on the local network in 60 seconds: giving up";
    for (const bool commandLine : {true, false}) {
        SCOPED_TRACE(commandLine ? "the command line's join" : "the menus' join");
        gametest::StandinScope standins;
        gametest::TestApplication app;
        SetUpJoin(app, commandLine);
        WaitConnection state(&app, nullptr);
        state.OnEnter();
        ASSERT_NE(nullptr, app.m_transport);
        const std::int32_t frame = 16;
        ::testing::internal::CaptureStderr();
        for (std::int32_t time = 0; time + frame < WaitConnection::kJoinTimeoutMs; time += frame)
            state.Update(frame);
        EXPECT_FALSE(app.HasFailed()) << "still searching just before the time-out";
        EXPECT_NE(nullptr, app.m_transport);
        state.Update(frame);
        state.Update(frame);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, app.m_transport);
        EXPECT_EQ(commandLine, app.HasFailed());
        // Said on the error output either way, as what goes wrong is.
        EXPECT_EQ("arkwarden: " + std::string(why) + "\n", said);
        if (commandLine)
            continue;
        EXPECT_EQ(2, app.m_multiplayerReturnMode) << "back to the local network's page";
        EXPECT_FALSE(app.m_gameSettings->loopbackConnection) << "no new search once there";
        EXPECT_FALSE(app.m_joinLocalMatch);
        EXPECT_EQ(why, LocalMatchExit::TakeReason());
        EXPECT_EQ("", LocalMatchExit::TakeReason()) << "the page shows the reason once";
    }
}

// A join by code from the menus is cancelled while it searches: the
// transport goes, the game goes back to the multiplayer page with the
// reason, and the menus' movies that showed the search go with the state.
// Nothing is cancelled before the search, after it, or for a join from the
// command line, which has no page to cancel it from and whose movies stay.
TEST(WaitConnection, ACancelledJoinGoesBackWithItsReasonAndItsPageGoesWithTheState)
{
    const SilentSearch search;
    ASSERT_TRUE(search.opened);
    for (const bool commandLine : {false, true}) {
        SCOPED_TRACE(commandLine ? "the command line's join" : "the menus' join");
        gametest::StandinScope standins;
        gametest::TestApplication app;
        SetUpJoin(app, commandLine);
        MenuManager* menus = MenuManager::GetInstance();
        menus->LoadMovie(500, false, true, true, false);
        WaitConnection state(&app, nullptr);
        EXPECT_FALSE(WaitConnection::CancelJoin()) << "no search yet";
        state.OnEnter();
        ASSERT_NE(nullptr, app.m_transport);
        for (int frame = 0; frame < 40; ++frame)
            state.Update(16);
        ASSERT_NE(nullptr, app.m_transport) << "still searching";
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(!commandLine, WaitConnection::CancelJoin());
        EXPECT_FALSE(WaitConnection::CancelJoin()) << "cancelled once";
        state.Update(16);
        // The player's own cancel is nothing gone wrong.
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
        state.OnExit();
        // The menus' movies showed the search: they go with the state. A
        // join from the command line leaves what it found alone.
        EXPECT_EQ(commandLine, menus->GetMovie(500) != nullptr);
        menus->UnloadAllMovies();
        if (commandLine) {
            EXPECT_NE(nullptr, app.m_transport);
            EXPECT_FALSE(app.HasFailed());
            EXPECT_EQ("", LocalMatchExit::TakeReason());
            continue;
        }
        EXPECT_EQ(nullptr, app.m_transport);
        EXPECT_FALSE(app.HasFailed());
        EXPECT_EQ(2, app.m_multiplayerReturnMode) << "back to the local network's page";
        EXPECT_FALSE(app.m_gameSettings->loopbackConnection);
        EXPECT_FALSE(app.m_joinLocalMatch);
        EXPECT_EQ(WaitConnection::kCancelledReason, LocalMatchExit::TakeReason());
        EXPECT_FALSE(WaitConnection::CancelJoin()) << "nothing to cancel once the state is left";
    }
}

TEST(WaitConnection, StartsTheLoopbackTransportOnlyWhenTheSettingsAskForIt)
{
    for (const bool loopback : {false, true}) {
        gametest::StandinScope standins;
        gametest::TestApplication app;
        app.m_gameSettings = new GameSettings();
        app.m_gameSettings->loopbackConnection = loopback;
        WaitConnection state(&app, nullptr);
        // The multiplayer category alone, from level 1.
        gametest::LogFilterScope filters(false, 1);
        AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
        gametest::ConsoleCapture console;
        state.OnEnter();
        const std::string out = console.Take();
        EXPECT_EQ(loopback, out.find("start net communication on port 7895") != std::string::npos) << out;
        ASSERT_EQ(loopback, app.m_transport != nullptr);
        if (loopback) {
            EXPECT_STREQ("127.0.0.1", app.m_transport->m_serverAddress);
            EXPECT_EQ(7895, app.m_transport->m_port);
        }
    }
}

} // namespace
