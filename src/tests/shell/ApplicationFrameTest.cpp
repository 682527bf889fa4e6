#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "resources/AKLogger.h"
#include "shell/LocalMatchExit.h"
#include "support/RecordingTransport.h"
#include "support/UdpLink.h"
#include "progression/ErrorkMP.h"
#include "zanith/gui/IGUIStaticText.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "hud/Hud.h"
#include "kolvane/BackendEndpoints.h"
#include "support/ApplicationFixture.h"
#include "support/ProgressionTables.h"
#include "support/LevelKitCampaign.h"
#include "world/World.h"
#include "vantle/render/RenderFX.h"
#include "support/ConsoleCapture.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/HandedMovie.h"
#include "support/RunningWorld.h"
#include "support/RecordingKinds.h"
#include "support/RecordingStates.h"
#include "support/CallLog.h"
#include "vantle/script/ASNativeEventState.h"

namespace {

using gametest::RecordingState;
using gametest::StandinScope;
using gametest::TestApplication;

// A started application (clock at 1000) whose one state records its hooks.
struct Started
{
    Started()
    {
        testing::internal::CaptureStdout();
        gametest::StartUp(app);
        testing::internal::GetCapturedStdout();
        state = new RecordingState(&app);
        app.SetCurrentState(state);
        // The colour clear Init recorded goes with the first frame's end.
        app.GetVideoDriver()->endFrame(0);
        CallLog::Clear();
    }
    // One frame at the given time; what it printed.
    // A frame at that time, with what it says on the console.
    std::string FrameAt(std::uint32_t time)
    {
        StandinScope::SetTime(time);
        gametest::ConsoleCapture console;
        app.Frame();
        return console.Take();
    }

    StandinScope standins;
    TestApplication app;
    RecordingState* state = nullptr;
};

std::vector<std::string> Calls() { return CallLog::Calls(); }

// The menu movie on screen: a menu host whose current movie (key 5) holds
// the start menu's buttons, each of which keeps the events it hears; the
// movie starts laid out at 10 x 10, so that a test sees whether a frame
// laid it out over the screen.
struct ScreenMovie
{
    ScreenMovie()
    {
        held.HandTo(menus, 5);
        menus.m_currentMovie = 5;
        for (const char* path : {"menu_startThree.btn1", "menu_mpStart.online_btn"}) {
            buttons.push_back(std::make_unique<Button>(Button{path, {}}));
            held.fx.find(path).addEventListener(vantle::String("release"), &ScreenMovie::Heard, buttons.back().get(),
                                                false, 0);
        }
        held.fx.setViewport(0, 0, 10, 10, 0);
    }
    // The buttons' events, as "<path> <event>", in order.
    std::vector<std::string> Heard() const
    {
        std::vector<std::string> heard;
        for (const auto& button : buttons)
            for (const std::string& event : button->heard)
                heard.push_back(button->path + " " + event);
        return heard;
    }
    bool LaidOutOverTheScreen() const
    {
        return held.fx.getViewportWidth() == 1280 && held.fx.getViewportHeight() == 720;
    }

    struct Button
    {
        std::string path;
        std::vector<std::string> heard;
    };
    static void Heard(const vantle::ASNativeEventState& state)
    {
        static_cast<Button*>(state.userData)->heard.push_back(state.type.c_str());
    }
    MenuManager menus;
    gametest::HeldMenuMovie held{{{"menu_startThree", "menu_mpStart"}, {"menu_startThree.btn1", "menu_mpStart.online_btn"}, {}}};
    std::vector<std::unique_ptr<Button>> buttons;
};

using gametest::Logged;

TEST(ApplicationFrame, AFullFrameReachesEverySubsystemInOrder)
{
    Started s;
    Hud hud;
    Gameplay level;
    level.m_hud = &hud;
    Gameplay::s_instance = &level;
    gametest::ProgressionTables tables;
    s.app.m_pendingBackKey = 7;
    s.app.m_pendingMPError = 3;
    s.app.m_transport = new gametest::RecordingTransport();
    s.app.m_gyroscopeAiming = true;
    s.app.m_countdown = 2;
    Application::s_LaunchAutoLogin = true;
    // The pending error is shown over the menu movie on screen.
    ScreenMovie screen;
    // A movie advanced: the frame's drawing is still to come.
    screen.menus.Update(0);
    ASSERT_TRUE(screen.menus.NeedsRedraw());
    tables.SetErrors(std::vector<contentkit::ErrorSource>(4));
    // The Null effect current: its pass follows the scene layer.
    PostEffects effects(s.app.GetDevice());
    effects.SetCurrentEffect(PostEffects::k_null);
    effects.m_passCount = 5;
    CallLog::Clear();
    // A build that names a backend (one that never answers): the online
    // services' first frame starts their chain.
    kolvane::BackendEndpoints named;
    named.environment = "https://environment.arkwarden.invalid:20001";
    kolvane::BackendEndpoints::Set(named);

    s.FrameAt(1020);
    kolvane::BackendEndpoints::Set(kolvane::BackendEndpoints::Built());
    const std::vector<std::string> expected = {
        "CWlanIPhone::update",
        "state Update 20",
        "state PrepareRender",
        "state ShouldRender",
        "state GetClearColor",
        "driver beginScene 0",
        "state UsesPostEffects",
        "state DrawScene 0",
        "driver begin2D",
        "driver end2D",
        "state DrawOverlay 0",
        "driver endScene",
        "driver clear 3 colour FF203040 stencil mask 255",
        // The chain's depth and stencil clear (the null driver makes no
        // targets, so it falls on the screen).
        "driver clear 6 colour FF203040 stencil mask 255",
        "driver swapBuffers",
        "SoundManager::Update 20",
    };
    EXPECT_EQ(expected, Calls());
    // The online services were stepped: their first frame starts the chain.
    EXPECT_NE(OnlineServicesManager::OSMS_UNINITIALIZED, s.app.m_onlineServices.GetState());
    // The menus laid out over the screen and drawn; the automatic login
    // pressed the start menu's buttons.
    EXPECT_TRUE(screen.LaidOutOverTheScreen());
    EXPECT_FALSE(screen.menus.NeedsRedraw());
    const std::vector<std::string> pressed = {"menu_startThree.btn1 release", "menu_mpStart.online_btn release"};
    EXPECT_EQ(pressed, screen.Heard());
    EXPECT_TRUE(hud.IsFireButtonVisible()) << "the touch buttons shown";
    EXPECT_EQ(1, effects.m_passCount) << "counted from 0 for the screen";
    EXPECT_EQ(1, s.app.m_countdown);
    EXPECT_EQ(-1, s.app.m_pendingBackKey);
    EXPECT_EQ(-1, s.app.m_pendingMPError);
    EXPECT_FALSE(Application::s_LaunchAutoLogin);

    // The buttons stay as they are while nothing contradicts them; the
    // automatic login happens once.
    CallLog::Clear();
    s.FrameAt(1040);
    EXPECT_TRUE(hud.IsFireButtonVisible());
    EXPECT_EQ(pressed, screen.Heard()) << "pressed once";
    // A controller hides them.
    s.app.m_mogaState = 1;
    s.FrameAt(1060);
    EXPECT_FALSE(hud.IsFireButtonVisible());
    Gameplay::s_instance = nullptr;
}

TEST(ApplicationFrame, FrameTimeIsMeasuredClampedAndNeverZero)
{
    Started s;
    const struct
    {
        std::uint32_t time;
        std::int32_t dt;
        bool warned;
    } frames[] = {
        {1000, 32, true},   // no time passed: the last dt (32 at start)
        {1250, 100, false}, // a stall counts as 100 ms
        {1270, 20, false},
        {1270, 20, true},   // again no time: the last dt
        {1305, 35, false},
    };
    for (const auto& f : frames) {
        CallLog::Clear();
        const std::string out = s.FrameAt(f.time);
        EXPECT_TRUE(Logged("SoundManager::Update " + std::to_string(f.dt))) << f.time;
        EXPECT_EQ(f.warned, out.find("\n****************************SHOULD NOT ENTER HERE") != std::string::npos)
            << f.time;
        EXPECT_EQ(f.time, s.app.m_lastFrameTime);
    }
}

// A run started with a macro steps its clock by sixtieths of a second from
// its first frame after the start-up, which Init's time began: no frame
// measures no time (nor less), so none says so.
TEST(ApplicationFrame, ARecordedRunStepsBySixtiethsOfASecondFromItsFirstFrame)
{
    StandinScope standins;
    // A recorded run of a hundred frames in a data folder of the test's own.
    const std::string data = gametest::MakeProgramFolder("arkwarden-run-data");
    ASSERT_FALSE(data.empty());
    const std::string dataBefore = brum::gGlobals->fs.GetDataPath();
    brum::gGlobals->fs.SetDataPath(data.c_str());
    std::ofstream(data + "/run.macro") << "NEW_FRAME 99 100\n";
    std::vector<std::string> words = {"arkwarden", "-startDataMacro", "run.macro"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    brum::gGlobals->argc = static_cast<std::int32_t>(argv.size());
    brum::gGlobals->argv = argv.data();
    {
        TestApplication app;
        brum::App::CreationSettings settings;
        ASSERT_TRUE(app.Init(settings));
        testing::internal::CaptureStdout();
        gametest::StartUp(app);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(0u, app.m_lastFrameTime) << "Init's time, the recorded run's start";
        for (const std::int32_t dt : {16, 17, 17, 16}) {
            CallLog::Clear();
            gametest::ConsoleCapture console;
            app.Frame();
            const std::string out = console.Take();
            EXPECT_TRUE(Logged("SoundManager::Update " + std::to_string(dt))) << app.m_lastFrameTime;
            EXPECT_EQ(std::string::npos, out.find("SHOULD NOT ENTER HERE")) << app.m_lastFrameTime;
            EXPECT_EQ(static_cast<std::uint64_t>(app.GetRecordedRunTime()), app.m_lastFrameTime);
        }
    }
    brum::gGlobals->argc = 0;
    brum::gGlobals->argv = nullptr;
    brum::gGlobals->fs.SetDataPath(dataBefore.c_str());
    gametest::RemoveProgramFolder(data);
}

TEST(ApplicationFrame, FrameFactorSmoothsOverTheLastTenFrames)
{
    StandinScope standins;
    TestApplication app;
    app.UpdateFrameFactor(50); // empty ring: clamped to 36
    EXPECT_EQ(36, app.m_frameTimes[0]);
    EXPECT_FLOAT_EQ(1.08f, app.GetFrameFactor());
    app.UpdateFrameFactor(10); // average 36: no lower than 33
    EXPECT_EQ(33, app.m_frameTimes[1]);
    EXPECT_FLOAT_EQ((36 + 33) / 2.0f * 0.03f, app.GetFrameFactor());
    app.UpdateFrameFactor(35); // inside [31.5, 37.5]: kept
    EXPECT_EQ(35, app.m_frameTimes[2]);
    for (int i = 0; i < 9; ++i)
        app.UpdateFrameFactor(35);
    EXPECT_EQ(10, app.m_frameTimeCount);
    EXPECT_EQ(2, app.m_frameTimeIndex) << "the index wraps after ten";
    EXPECT_FLOAT_EQ(35 * 0.03f, app.GetFrameFactor());
}

TEST(ApplicationFrame, LimiterAimsAtSixteenThirtyThreeOrFiftyMilliseconds)
{
    const struct
    {
        std::int32_t dt;
        std::int32_t sleep;
    } cases[] = {{10, 6}, {20, 13}, {40, 10}, {60, 0}};
    for (const auto& c : cases) {
        Started s;
        s.app.m_activeProfile.SetFlag(Structs::PerformanceProfile::kFrameLimiterFlag, true);
        for (int i = 0; i < 10; ++i)
            s.app.UpdateAndDraw(c.dt);
        EXPECT_EQ(c.sleep, s.app.m_limiterSleep) << c.dt;
        EXPECT_EQ(0, s.app.m_limiterFrames);
    }
    Started off;
    for (int i = 0; i < 10; ++i)
        off.app.UpdateAndDraw(20);
    EXPECT_EQ(0, off.app.m_limiterSleep) << "the profile decides";
}

TEST(ApplicationFrame, SceneTimeAdvancesByTheFrameTimeScaledByTheWorldUnlessTheGameIsPaused)
{
    Started s;
    zanith::scene::CSceneManager& scene = *s.app.GetDevice()->getSceneManager();
    const float start = scene.getTotalTime();
    s.app.UpdateAndDraw(20);
    EXPECT_FLOAT_EQ(start + 20.0f, scene.getTotalTime());

    Gameplay level;
    World world;
    world.m_timeScale = 0.5f;
    level.m_world = &world;
    Gameplay::s_instance = &level;
    s.app.UpdateAndDraw(20);
    EXPECT_FLOAT_EQ(start + 30.0f, scene.getTotalTime());
    level.m_paused = true;
    s.app.UpdateAndDraw(20);
    EXPECT_FLOAT_EQ(start + 30.0f, scene.getTotalTime());
    level.m_world = nullptr;
    Gameplay::s_instance = nullptr;
}

TEST(ApplicationFrame, LostTransportBecomesAMultiplayerErrorShownInTheNextFrame)
{
    const struct
    {
        std::int32_t status;
        const char* message;
        std::int32_t error;
    } cases[] = {{1, "COMMS_ERROR_TIMEOUT application::update", 12}, {2, "HOST_DISCONNECTED application::update", 11}};
    for (const auto& c : cases) {
        Started s;
        gametest::LogFilterScope filters(true, 0);
        auto* transport = new gametest::RecordingTransport();
        transport->m_error = c.status;
        s.app.m_transport = transport;
        gametest::ConsoleCapture console;
        s.app.Frame();
        const std::string out = console.Take();
        EXPECT_NE(std::string::npos, out.find(c.message)) << out;
        EXPECT_EQ(nullptr, s.app.m_transport);
        EXPECT_EQ(c.error, s.app.m_pendingMPError);
        EXPECT_EQ(std::string::npos, out.find("Application::ShowErrorMP - Error")) << "deferred";

        // Without a movie on screen the popup keeps the code for later.
        CallLog::Clear();
        gametest::ConsoleCapture next;
        gametest::StandinScope::SetTime(1100);
        s.app.Frame();
        EXPECT_NE(std::string::npos, next.Take().find("Application::ShowErrorMP - Error " + std::to_string(c.error)));
        EXPECT_FALSE(Logged("CWlanIPhone::update"));
        EXPECT_EQ(c.error, s.app.m_pendingMPError);

        // Told once: the frames after it wait for a menu in silence.
        gametest::ConsoleCapture later;
        gametest::StandinScope::SetTime(1200);
        s.app.Frame();
        gametest::StandinScope::SetTime(1300);
        s.app.Frame();
        const std::string quiet = later.Take();
        EXPECT_EQ(std::string::npos, quiet.find("ShowErrorMP")) << quiet;
        EXPECT_EQ(std::string::npos, quiet.find("MPLOCAL")) << quiet;
        EXPECT_EQ(std::string::npos, quiet.find("FAIL Reason")) << quiet;
        EXPECT_EQ(c.error, s.app.m_pendingMPError);
    }
}

// A joined local match whose host is lost, once admitted or before (its
// handshake out of time): started from the command line the program ends
// as failed; joined through the menus it goes back to the multiplayer
// page, which shows why. Either way the reason is said on standard error;
// a match not joined from the command line goes on.
TEST(ApplicationFrame, AJoinedLocalMatchEndsWhenItsHostIsLost)
{
    const struct
    {
        bool localMatch;
        bool commandLine;
        std::int32_t connectionId;
        const char* why;
    } cases[] = {{true, true, 1, "the match's host left or stopped answering: leaving the match"},
                 {true, true, -1, "the match's host did not admit this program: giving up"},
                 {true, false, 1, "the match's host left or stopped answering: leaving the match"},
                 {false, true, 1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + (c.commandLine ? ", the command line's" : ", the menus'"));
        Started s;
        s.app.m_levelNamed = c.commandLine;
        Gameplay level;
        level.m_localMatch = c.localMatch;
        Gameplay::s_instance = &level;
        auto* transport = new gametest::RecordingTransport();
        transport->m_error = Comms::HOST_DISCONNECTED;
        transport->m_connectionId = c.connectionId;
        s.app.m_transport = transport;
        testing::internal::CaptureStderr();
        s.FrameAt(1100);
        const std::string said = testing::internal::GetCapturedStderr();
        Gameplay::s_instance = nullptr;
        EXPECT_EQ(nullptr, s.app.m_transport);
        const bool ends = c.localMatch && c.commandLine;
        EXPECT_EQ(ends, s.app.HasFailed());
        EXPECT_EQ(c.localMatch ? "arkwarden: " + std::string(c.why) + "\n" : std::string(), said);
        const bool back = c.localMatch && !c.commandLine;
        EXPECT_EQ(back ? 2 : 0, s.app.m_multiplayerReturnMode);
        EXPECT_EQ(back ? c.why : "", LocalMatchExit::TakeReason());
    }
}

// A joiner whose secret the host refuses (the host's challenge does not
// check under it) gives up when its handshakes run out, and says that the
// secret is wrong: a join code's when it joined by one, else the configured
// one. Started from the command line it ends as failed, from the menus the
// multiplayer page shows it; standard error says it either way.
TEST(ApplicationFrame, AJoinerWithTheWrongSecretIsToldItIsWrong)
{
    const struct
    {
        bool byCode;
        bool commandLine;
        const char* why;
    } cases[] = {{true, false, "the join code is wrong: the match's host refused it"},
                 {true, true, "the join code is wrong: the match's host refused it"},
                 {false, true, "the match secret (ARKWARDEN_MP_SECRET) is not the host's: giving up"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + (c.commandLine ? ", the command line's" : ", the menus'"));
        gametest::LogFilterScope filters;
        Started s;
        s.app.m_levelNamed = c.commandLine;
        Gameplay level;
        level.m_localMatch = true;
        Gameplay::s_instance = &level;
        gametest::UdpLink link;
        gametest::UdpTransport& joiner = link.AddClient(true, "another secret");
        // Three handshakes of 3 s, with pauses of 0.5 s and 1 s between.
        link.Pump(10, [&] { return joiner.m_error == Comms::HOST_DISCONNECTED; }, 1500);
        ASSERT_EQ(Comms::HOST_DISCONNECTED, joiner.m_error);
        if (c.byCode)
            Comms::SetLocalMatchSecret({'c', 'o', 'd', 'e'});
        s.app.m_transport = link.TakeClient(0).release();
        testing::internal::CaptureStderr();
        s.FrameAt(1100);
        const std::string said = testing::internal::GetCapturedStderr();
        Gameplay::s_instance = nullptr;
        Comms::SetLocalMatchSecret({});
        EXPECT_EQ(nullptr, s.app.m_transport);
        EXPECT_EQ(c.commandLine, s.app.HasFailed());
        EXPECT_EQ("arkwarden: " + std::string(c.why) + "\n", said);
        EXPECT_EQ(c.commandLine ? "" : c.why, LocalMatchExit::TakeReason());
    }
}

// The frame's ticks reach the main menu on top: the frame tick lights its
// first large button when nothing is focused, the menu tick takes the focus
// away (and hands the campaign page its first item).
TEST(ApplicationFrame, KeyNavigationFollowsTheGameKeyModeAndTheController)
{
    Started s;
    gametest::HeldMenuMovie held({{}, {"menu_startThree", "menu_startThree.btn1"}, {}});
    MenuManager* menus = MenuManager::GetInstance();
    held.HandTo(*menus, 5);
    menus->m_movies[5].component = true;
    menus->m_currentMovie = 5;
    Hud hud;
    hud.controlScheme = 3;
    hud.fireButtonVisible = true;
    Gameplay level;
    gametest::RunningWorld running;
    running.PlayIn(level, hud);
    Gameplay::s_instance = &level;
    KeyNavigationState& keys = s.app.m_keyNavigation;

    s.app.m_xperiaDevice = 1;
    s.app.m_gameKeysActive = true;
    keys.m_mainMenuFocus = -1;
    s.FrameAt(1020);
    EXPECT_EQ(1, hud.controlScheme);
    EXPECT_EQ(-1, keys.m_mainMenuFocus) << "no menu takes a key while the HUD can pause";
    level.m_paused = true;
    s.FrameAt(1030);
    EXPECT_EQ(2, keys.m_mainMenuFocus) << "the frame tick";

    s.app.m_gameKeysActive = false;
    keys.m_mainMenuFocus = -1;
    s.FrameAt(1040);
    EXPECT_EQ(3, hud.controlScheme) << "the remembered scheme comes back";
    EXPECT_EQ(-1, keys.m_mainMenuFocus) << "no frame tick";

    s.app.m_xperiaDevice = 0;
    keys.m_campaignMenuFocus = 123;
    s.FrameAt(1060);
    EXPECT_EQ(-1, keys.m_mainMenuFocus);
    EXPECT_EQ(123, keys.m_campaignMenuFocus) << "no menu tick while the main menu's focus is negative";
    s.app.InitKeyNavigationState();
    s.FrameAt(1080);
    EXPECT_EQ(-1, keys.m_mainMenuFocus) << "the menu tick";
    EXPECT_EQ(0, keys.m_campaignMenuFocus);
    Gameplay::s_instance = nullptr;
}

// The pending back key reaches the back handler once, from the frame and
// from the loading pump, and is then spent; in the loading state the
// handler ignores it. In play over a component movie the system back asks
// the HUD for the pause.
TEST(ApplicationFrame, ThePendingBackKeyIsServedOnceAndIgnoredWhileLoading)
{
    Started s;
    Hud hud;
    Gameplay level;
    gametest::RunningWorld running;
    running.PlayIn(level, hud);
    Gameplay::s_instance = &level;
    vantle::RenderFX movie;
    MenuManager::Movie& entry = MenuManager::GetInstance()->m_movies[5];
    gametest::HandMovie(entry, movie);
    entry.component = true;
    MenuManager::GetInstance()->m_currentMovie = 5;

    const struct
    {
        const char* name;
        std::int32_t stateType;
        bool fromPump;
        bool pauseRequested;
    } cases[] = {
        {"frame, play", 9, false, true},
        {"frame, loading", 4, false, false},
        {"pump, play", 9, true, true},
        {"pump, loading", 4, true, false},
    };
    std::uint32_t time = 1020;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.app.ClearPauseRequest();
        s.app.stateType = c.stateType;
        s.app.m_pendingBackKey = 54;
        if (c.fromPump)
            Application::PumpWhileLoading();
        else
            s.FrameAt(time += 20);
        EXPECT_EQ(c.pauseRequested, s.app.IsPauseRequested());
        EXPECT_EQ(-1, s.app.m_pendingBackKey);
    }
    MenuManager::GetInstance()->m_movies.clear();
    Gameplay::s_instance = nullptr;
}

TEST(ApplicationFrame, RenderScreenClearsAsTheStencilFlagAndTheStateAsk)
{
    const struct
    {
        bool stencil;
        bool clear;
        bool mustClear;
        const char* recorded;
    } cases[] = {
        {false, true, false, "driver clear 3 colour FF203040 stencil mask 255"},
        {true, false, false, "driver clear 6 colour FF000000 stencil mask 0"},
        {true, true, false, "driver clear 7 colour FF203040 stencil mask 0"},
        {false, false, true, "driver clear 3 colour 00000000 stencil mask 255"},
    };
    for (const auto& c : cases) {
        Started s;
        // Without a scene layer the menus have only their pass after the
        // overlay, which lays their movie out over the screen.
        ScreenMovie screen;
        s.state->postEffects = false;
        enable_Stencil_On_Flash = c.stencil;
        g_mustClearScreen = c.mustClear;
        s.state->clear = c.clear;
        s.app.RenderScreen(0);
        s.app.GetVideoDriver()->endFrame(0);
        EXPECT_TRUE(Logged(c.recorded)) << c.recorded;
        std::vector<std::string> clears;
        for (const std::string& call : Calls())
            if (call.rfind("driver clear", 0) == 0)
                clears.push_back(call);
        EXPECT_EQ(1u, clears.size()) << c.recorded;
        // A forced clear leaves out the overlay and the menus' second pass.
        EXPECT_EQ(!c.mustClear, Logged("state DrawOverlay 0"));
        EXPECT_EQ(!c.mustClear, screen.LaidOutOverTheScreen());
    }
}

TEST(ApplicationFrame, RenderScreenPassesFollowTheDrawMaskAndRestoreTheScale)
{
    Started s;
    zanith::video::IVideoDriver& driver = *s.app.GetVideoDriver();
    driver.Scale2D[0] = 2.0f;
    driver.Scale2D[1] = 3.0f;
    s.app.RenderScreen(0);
    EXPECT_EQ(2.0f, driver.Scale2D[0]);
    EXPECT_EQ(3.0f, driver.Scale2D[1]);
    EXPECT_TRUE(Logged("state DrawScene 0"));

    // Without the menus' bit and the scene bits: neither pass; without a
    // scene layer no post effects and no first menu pass.
    PostEffects effects(s.app.GetDevice());
    effects.SetCurrentEffect(PostEffects::k_null);
    CallLog::Clear();
    ScreenMovie menuMovie;
    Application::s_drawMask = 0x1000;
    s.state->postEffects = false;
    s.app.RenderScreen(0);
    Application::s_drawMask = Application::kStartDrawMask;
    EXPECT_FALSE(Logged("state DrawScene 0"));
    EXPECT_FALSE(Logged("driver begin2D")) << "no post-effect pass";
    EXPECT_EQ(0, effects.m_passCount);
    EXPECT_FALSE(menuMovie.LaidOutOverTheScreen()) << "neither menu pass";
    EXPECT_TRUE(Logged("state DrawOverlay 0"));

    // The GUI is drawn in 2D mode only with the debug overlay on: its draw
    // fits the root to the screen again.
    zanith::gui::CGUIEnvironment* gui = s.app.GetDevice()->getGUIEnvironment();
    ASSERT_NE(nullptr, gui);
    const zanith::core::recti screen = gui->getAbsolutePosition();
    gui->setRelativePosition(zanith::core::recti(0, 0, 10, 10));
    s.app.RenderScreen(0);
    EXPECT_EQ(zanith::core::recti(0, 0, 10, 10), gui->getAbsolutePosition());
    CallLog::Clear();
    s.app.m_debugOverlay = true;
    s.app.RenderScreen(0);
    EXPECT_EQ(screen, gui->getAbsolutePosition());
    const std::vector<std::string> calls = Calls();
    const auto end = std::find(calls.rbegin(), calls.rend(), "driver endScene");
    ASSERT_LT(end + 2, calls.rend());
    EXPECT_EQ("driver end2D", *(end + 1));
    EXPECT_EQ("driver begin2D", *(end + 2)) << "an empty tree draws nothing";
}

TEST(ApplicationFrame, DebugLineIsBuiltFromTheFrameAndLevelFigures)
{
    Started s;
    Application::DebugFigures figures;
    figures.fps = 30;
    figures.drawCalls = 12;
    figures.sceneCalls = 5;
    figures.menuCalls = 4;
    figures.primitives = 50;
    figures.postDraws = 1;
    EXPECT_EQ("FPS:30 Cost: 2450 Draw:12 (3D:5,SWF:4) Tris: 50 Posts: 1 Rooms: 0/0([0, 0, 0]) Objects: 0/0 PF: 0/0 "
              "SOUND: 0/0/0",
              s.app.ComposeDebugLine(figures));

    Gameplay level;
    level.rooms[0] = 3;
    level.rooms[1] = 4;
    level.roomName = "hall";
    level.position[0] = 1.7f;
    level.position[1] = -2.0f;
    level.position[2] = 3.0f;
    level.objects[0] = 5;
    level.objects[1] = 6;
    level.stopValue = 0.25f;
    World world;
    level.m_world = &world;
    Gameplay::s_instance = &level;
    // The audio engine's counts: the one sound the scope holds in memory.
    gametest::AudioEngineScope audio;
    EXPECT_EQ("FPS:30 Cost: 2450 Draw:12 (3D:5,SWF:4) Tris: 50 Posts: 1 Rooms: 3/4(hall[1, -2, 3]) Objects: 5/6 PF: "
              "0/0 SOUND: 1/0/0 Stop:+0.25",
              s.app.ComposeDebugLine(figures));
    level.m_world = nullptr;
    Gameplay::s_instance = nullptr;

    const struct
    {
        std::int32_t cost;
        bool blink;
        std::uint32_t colour;
    } colours[] = {
        {0, false, 0xFF7F7F7F},     {25000, false, 0xFF7F7F7F}, {25001, false, 0xFF00FFFF},
        {35000, false, 0xFF00FFFF}, {35001, false, 0xFF007FFF}, {40000, false, 0xFF007FFF},
        {40001, false, 0xFF0000FF}, {56500, true, 0xFF0000FF},  {56501, false, 0xFF0000FF},
        {56501, true, 0xFFFF00FF},
    };
    for (const auto& c : colours)
        EXPECT_EQ(c.colour, Application::DebugLineColour(c.cost, c.blink)) << c.cost;
    const std::uint32_t warnings[] = {0xFF00FFFF, 0xFF0080FF, 0xFF0000FF, 0xFF0000FF};
    for (int count = 1; count <= 4; ++count)
        EXPECT_EQ(warnings[count - 1], Application::MemoryWarningColour(count)) << count;

    // Through the frame's drawing half: the overlay's lines.
    s.app.m_debugOverlay = true;
    s.app.m_memoryWarnings = 2;
    s.app.UpdateAndDraw(20);
    const zanith::gui::IGUIStaticText& memory = *s.app.m_debugTexts[Application::kMemoryWarningLine];
    EXPECT_EQ(std::wstring(L"MEMORY WARNING : 2"), memory.getText());
    EXPECT_EQ(zanith::video::SColor(0xFF000000u), memory.getOverrideColor());
    EXPECT_EQ(0u, std::wstring(s.app.m_debugTexts[Application::kStatisticsLine]->getText()).rfind(L"FPS:", 0));
}

TEST(ApplicationFrame, LoadingPumpRunsOnlyWhileLoadingAndRedrawsAtMostEveryHundredMilliseconds)
{
    Started s;
    s.app.m_pendingBackKey = 5;
    Application::PumpWhileLoading();
    EXPECT_TRUE(Calls().empty()) << "not loading: only the pending back key, which code 5 leaves alone";
    EXPECT_EQ(-1, s.app.m_pendingBackKey);

    LoadingState loading(nullptr, nullptr);
    loading.m_active = true;
    CallLog::Clear();
    StandinScope::SetTime(1099);
    Application::PumpWhileLoading();
    EXPECT_TRUE(Calls().empty()) << "99 ms: only the framework is pumped";

    // A single-player load with a loading music cue.
    Hud hud;
    Gameplay level;
    level.m_hud = &hud;
    const auto record = gametest::MakeWorldDescriptor({{96, 0}});
    level.m_levelDescriptor = record.get();
    level.m_loadingMusicCue = 55;
    level.m_loadingMusicPending = true;
    Gameplay::s_instance = &level;
    s.app.m_transport = new gametest::RecordingTransport();
    // The current movie, the loading screen's component movie, its stack
    // unchanged for 1401 ms: 1501 after this frame's 100.
    ScreenMovie screen;
    MenuManager::GetInstance()->GetMovie(-1)->component = true;
    ASSERT_TRUE(MenuManager::GetInstance()->HasVisibleMenu(-1));
    MenuManager::GetInstance()->GetMovie(-1)->stackAge = 1401;
    StandinScope::SetTime(1100);
    gametest::MenuUpdateWitness updates(MenuManager::GetInstance());
    Application::PumpWhileLoading();
    EXPECT_EQ(100, updates.Elapsed());
    const std::vector<std::string> expected = {
        "CWlanIPhone::update",
        "SoundManager::LoadSound 55 0",
        "SoundManager::PlayEvent 55",
        "SoundManager::PlaySoundEx 6806 2D",
        "driver beginScene 0",
        "state GetClearColor",
        "driver endScene",
        "driver clear 3 colour 00000000 stencil mask 255",
        "driver swapBuffers",
    };
    EXPECT_EQ(expected, Calls());
    EXPECT_TRUE(screen.LaidOutOverTheScreen()) << "the menus drawn";
    EXPECT_EQ(1100u, s.app.m_lastFrameTime);

    // Both start once per load.
    CallLog::Clear();
    StandinScope::SetTime(1300);
    Application::PumpWhileLoading();
    const std::vector<std::string> again = Calls();
    EXPECT_TRUE(std::none_of(again.begin(), again.end(),
                             [](const std::string& c) { return c.rfind("SoundManager::Play", 0) == 0; }));

    // Before 1500 ms of the top movie: the loop without the music.
    CallLog::Clear();
    level.m_loadingMusicPending = true;
    level.m_loadingLoopStarted = false;
    MenuManager::GetInstance()->GetMovie(-1)->stackAge = 1300;
    StandinScope::SetTime(1500);
    Application::PumpWhileLoading();
    EXPECT_FALSE(Logged("SoundManager::PlayEvent 55"));
    EXPECT_TRUE(Logged("SoundManager::PlaySoundEx 6806 2D"));

    // Under a menu movie that shows no menu, neither.
    CallLog::Clear();
    level.m_loadingMusicPending = true;
    level.m_loadingLoopStarted = false;
    MenuManager::GetInstance()->GetMovie(-1)->component = false;
    ASSERT_FALSE(MenuManager::GetInstance()->HasVisibleMenu(-1));
    StandinScope::SetTime(1700);
    Application::PumpWhileLoading();
    EXPECT_FALSE(Logged("SoundManager::PlayEvent 55"));
    EXPECT_FALSE(Logged("SoundManager::PlaySoundEx 6806 2D"));
    level.m_levelDescriptor = nullptr;
    Gameplay::s_instance = nullptr;
}

} // namespace
