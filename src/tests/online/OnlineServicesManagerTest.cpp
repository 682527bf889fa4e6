// The online services manager inside the application, without a backend:
// its error requests and the error table, the state time-outs on the
// services' clock, the chain's restart, the session's refusals, the alert
// step, the logout, the result-code table, and the web library's log sink
// with the on-screen log.

#include "online/OnlineServicesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kolvane/BackendEndpoints.h"
#include "menus/MenuManager.h"
#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "progression/LocalStoreMP.h"
#include "records/StructsFlashMenu.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "shell/ShellServices.h"
#include "support/CallLog.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/FakePortal.h"
#include "support/LogFilterScope.h"
#include "support/LoopbackLobbyServer.h"
#include "support/PumpUntil.h"
#include "support/RoomJsonBuilder.h"
#include "support/MenuTestMovie.h"
#include "support/OnlineSessionAccess.h"
#include "support/ProgressionTables.h"
#include "support/RecordingTransport.h"
#include "support/ScriptedProfileStorage.h"
#include "support/StageAnswers.h"
#include "support/VersionUpdaterAccess.h"
#include "support/TrustedCaScope.h"
#include "vantle/render/CharacterHandle.h"
#include "webmoor/Console.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/Thread.h"

namespace {

using gametest::OnlineSessionAccess;
using Manager = OnlineServicesManager;

double g_now = 1000.0;

// The shell's services on a clock that the test moves: installed for the
// object's life, the services before it put back after.
class ClockServices : public ShellServices
{
public:
    ClockServices() : m_previous(GameServices::Get()) { GameServices::Install(this); }
    ~ClockServices() override { GameServices::Install(m_previous); }
    ClockServices(const ClockServices&) = delete;
    ClockServices& operator=(const ClockServices&) = delete;
    double Seconds() const override { return g_now; }

private:
    GameServices* m_previous;
};

void SinkLine(Manager& manager, std::uint32_t level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    manager.Log(level, format, arguments);
    va_end(arguments);
}

// The application's manager over a menu movie with a "debug_txt" field, an
// error table of ids 0 to 39 (id 39 keeps the state), and the services'
// clock at a time the test moves.
class OnlineManager : public ::testing::Test
{
protected:
    static constexpr std::int32_t kMovie = 7;

    void SetUp() override
    {
        g_now = 1000.0;
        movie.fx.update(0, 1);
        movie.HandTo(*MenuManager::GetInstance(), kMovie);
        MenuManager::GetInstance()->m_currentMovie = kMovie;
        // The play button's state goes to the main menu's movie: this one.
        record.movieIds[0] = kMovie;
        mainMenu = std::make_unique<FlashMenu>(nullptr, &record);
        errors[39].keepState = 1;
        tables.SetErrors(errors);
        CallLog::Clear();
        // A backend is named (where nothing answers), so that the chain runs.
        kolvane::BackendEndpoints named;
        named.environment = "https://" + kolvanetest::FakeBackend::DeadAddress();
        kolvane::BackendEndpoints::Set(named);
    }
    void TearDown() override
    {
        kolvane::BackendEndpoints::Set(kolvane::BackendEndpoints::Built());
        mainMenu.reset();
        MenuManager::GetInstance()->m_movies.erase(kMovie);
        webmoor::ConsoleImplInterface::SetLogLevel(5);
    }
    Manager& manager() { return app.m_onlineServices; }
    // What the actions print (the game log's multiplayer lines included).
    std::string Printed(const std::function<void()>& action)
    {
        gametest::LogFilterScope only(false, 0);
        AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
        gametest::ConsoleCapture console;
        action();
        return console.Take();
    }
    std::vector<std::string> Told() const { return recorder.Lines(); }
    std::string DebugText()
    {
        vantle::CharacterHandle field = movie.fx.find("debug_txt");
        return field.isValid() ? field.getHtmlText().c_str() : "<none>";
    }

    gametest::StandinScope standins;
    gametest::VersionUpdaterScope updater;
    Structs::FlashMenu record;
    std::unique_ptr<FlashMenu> mainMenu;
    gametest::TestApplication app;
    ClockServices clock;
    std::vector<contentkit::ErrorSource> errors = std::vector<contentkit::ErrorSource>(40);
    gametest::ProgressionTables tables;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {"debug_txt"}, true}};
    gametest::AnswerRecorder recorder{&movie.fx,
                                      {"USER_LOGIN_VALIDATED", "ON_USER_LOGOUT_COMPLETE", "SET_MP_PLAY_BUTTON", "ON_ERROR",
                                       "REMOVE_POPUP_CANCEL_BUTTON"},
                                      {"data", "success", "errorID", "errorMSG", "isLoggedIn", "loginType"}};
};

TEST(OnlineManagerTcpErrors, ResultCodesMapToMultiplayerErrorsAndArePrinted)
{
    const struct
    {
        std::uint32_t code;
        std::int32_t error;
        const char* also;
    } cases[] = {
        {0x80000001u, 5, nullptr},
        {0x80000002u, 10, nullptr},
        {0x80000003u, 6, nullptr},
        {0x80000004u, 1, "[Fail Reason] tcpBase-connectionLost: %d"},
        {0x80000005u, 11, "[Fail Reason] tcpBase-host: %d"},
        {0x80000006u, 12, "[Fail Reason] tcpBase-timeout: %d"},
        {0x80000007u, 7, nullptr},
        {0x80000008u, 20, nullptr},
        {0x80000009u, 7, nullptr},
        {0u, 1, "[Fail Reason] tcpBase-connectionLost: %d"},
        {0x8000000Au, 1, "[Fail Reason] tcpBase-connectionLost: %d"},
    };
    for (const auto& c : cases) {
        gametest::ConsoleCapture console;
        const std::int32_t error = Manager::ConvertTcpError(c.code);
        const std::string out = console.Take();
        EXPECT_EQ(c.error, error) << std::hex << c.code;
        char line[96];
        std::snprintf(line, sizeof line, "[Fail Reason] tcpBase: %d\n", static_cast<int>(c.code));
        std::string expected = line;
        if (c.also != nullptr) {
            std::snprintf(line, sizeof line, c.also, static_cast<int>(c.code));
            expected += std::string(line) + "\n";
        }
        EXPECT_EQ(expected, out) << std::hex << c.code;
    }
}

TEST_F(OnlineManager, TheErrorRequestFollowsTheLoginTheLoggedInStateAndTheErrorTable)
{
    // Without a login asked for, an error only falls back to state 0.
    manager().SetState(Manager::OSMS_GET_PROFILE);
    manager().SetState(Manager::OSMS_ERROR, 5);
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());
    EXPECT_TRUE(Told().empty());

    // Asked for and not logged in: the error state, the popup shown.
    OnlineSessionAccess::RequestLogin(manager());
    manager().SetState(Manager::OSMS_GET_PROFILE);
    std::string out = Printed([&] { manager().SetState(Manager::OSMS_ERROR, 5); });
    EXPECT_EQ(Manager::OSMS_ERROR, manager().GetState());
    EXPECT_NE(std::string::npos, out.find("Application::ShowErrorMP - Error 5")) << out;
    EXPECT_NE(std::string::npos, out.find("set OnlineServicesManager state from 12 (GET_PROFILE) to -1 (ERROR)"))
        << out;
    ASSERT_EQ(1u, Told().size());
    EXPECT_EQ(0u, Told()[0].rfind("ON_ERROR", 0));

    // A negative id is the generic error; an id without a record is shown
    // and handled as the generic one's.
    manager().SetState(Manager::OSMS_GET_PROFILE);
    out = Printed([&] { manager().SetState(Manager::OSMS_ERROR, -1); });
    EXPECT_NE(std::string::npos, out.find("Application::ShowErrorMP - Error 1")) << out;
    EXPECT_EQ(Manager::OSMS_ERROR, manager().GetState());
    manager().SetState(Manager::OSMS_GET_PROFILE);
    manager().SetState(Manager::OSMS_ERROR, 77);
    EXPECT_EQ(Manager::OSMS_ERROR, manager().GetState());

    // A record that keeps the state leaves it to the popup, which
    // interrupts and logs out; states 0 and 30 ignore errors.
    manager().SetState(Manager::OSMS_GIVE_FREE_ITEMS);
    manager().SetState(Manager::OSMS_ERROR, 39);
    EXPECT_EQ(Manager::OSMS_LOGOUT, manager().GetState());
    for (const std::int32_t state : {Manager::OSMS_UNINITIALIZED, Manager::OSMS_LOGOUT}) {
        manager().SetState(state);
        recorder.Clear();
        manager().SetState(Manager::OSMS_ERROR, 5);
        EXPECT_EQ(state, manager().GetState());
        EXPECT_TRUE(Told().empty()) << state;
    }

    // Logged in, an error returns to the lobby's home state.
    OnlineSessionAccess::LogIn(manager());
    manager().SetState(Manager::OSMS_LIST_ROOMS);
    manager().SetState(Manager::OSMS_ERROR, 5);
    EXPECT_EQ(Manager::OSMS_LOGGED_IN, manager().GetState());
}

TEST_F(OnlineManager, OnlyAReadableAcceptedControllerAnswerHandsTheMatchToTheTransport)
{
    struct Case
    {
        std::string answer;
        std::string host;
        const char* logged;
    };
    const Case refused[] = {
        {"7001|4294967295", "127.0.0.1",
         "OnlineServicesManager::StartCommunication - tcpConnectionID -1, show error connection lost generic"},
        {"abc", "127.0.0.1", "unreadable answer abc (3 bytes)"},
        {"70000|1", "127.0.0.1", "unreadable answer 70000|1"},
        {"7001|", "127.0.0.1", "unreadable answer 7001|"},
        {"7001|42", "", "host  (0 bytes) not resolved"},
    };
    OnlineSessionAccess::LogIn(manager());
    for (const Case& c : refused) {
        SCOPED_TRACE(c.answer + " from " + c.host);
        manager().SetState(Manager::OSMS_START_COMMUNICATION);
        recorder.Clear();
        const std::string out = Printed([&] { OnlineSessionAccess::AnswerController(manager(), c.answer, c.host); });
        EXPECT_NE(std::string::npos, out.find(c.logged)) << out;
        EXPECT_NE(std::string::npos, out.find("Application::ShowErrorMP - Error 1")) << out;
        EXPECT_EQ(Manager::OSMS_START_COMMUNICATION, manager().GetState());
        EXPECT_EQ(nullptr, app.m_transport);
        ASSERT_EQ(1u, Told().size());
        EXPECT_EQ(0u, Told()[0].rfind("ON_ERROR", 0));
    }

    manager().SetState(Manager::OSMS_START_COMMUNICATION);
    recorder.Clear();
    const std::string out = Printed([&] { OnlineSessionAccess::AnswerController(manager(), "7001|42", "127.0.0.1"); });
    EXPECT_NE(std::string::npos, out.find("[Fail Reason] TCP-connection ID: 42")) << out;
    EXPECT_EQ(std::string::npos, out.find("ShowErrorMP")) << out;
    EXPECT_EQ(Manager::OSMS_CONNECTING_TO_SERVER, manager().GetState());
    ASSERT_EQ(1u, Told().size());
    EXPECT_EQ(0u, Told()[0].rfind("REMOVE_POPUP_CANCEL_BUTTON", 0)) << Told()[0];
    EXPECT_NE(std::string::npos, Told()[0].find("data=false")) << Told()[0];
    ASSERT_NE(nullptr, app.m_transport);
}

TEST_F(OnlineManager, ErrorOneHundredIsOnlyTheLoginFailureWhichLogsOutAndAnswersTheMenus)
{
    OnlineSessionAccess::LogIn(manager());
    recorder.Clear();
    const std::string out = Printed([&] { manager().SetState(Manager::OSMS_ERROR, 100); });
    EXPECT_EQ(std::string::npos, out.find("ShowErrorMP")) << "no error popup: " << out;
    EXPECT_NE(std::string::npos, out.find("OnlineServicesManager::OnLoginFailed - Error 100 (in Multiplayer.xls)"));
    EXPECT_NE(std::string::npos, out.find("[Fail Reason] onlineServicesmanager -- logout"));
    EXPECT_EQ(Manager::OSMS_LOGOUT, manager().GetState());
    EXPECT_EQ((std::vector<std::string>{"USER_LOGIN_VALIDATED data=false errorID=-1 errorMSG=<font color='#808080' "
                                        "size='50%'> [30]</font> success=false"}),
              Told());
    // The on-screen log has the failure with the state it was given in.
    const std::vector<std::string> lines = manager().GetLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("<font color='#ffffff'>LoginFailed state=LOGOUT [30]</font>\n", lines.back());
}

TEST_F(OnlineManager, StatesTimeOutAfterSixtySecondsWithTheirErrorOrMoveOn)
{
    GameSettings settings;
    const struct
    {
        std::int32_t state;
        const char* shown;    // the error popup's line, or null
        std::int32_t after;   // the state after the time-out frame
    } cases[] = {
        {Manager::OSMS_GIVE_FREE_ITEMS, "Application::ShowErrorMP - Error 21", Manager::OSMS_ERROR},
        {Manager::OSMS_GET_PROFILE, "Application::ShowErrorMP - Error 0", Manager::OSMS_ERROR},
        {Manager::OSMS_GET_SERVER_TIME, nullptr, Manager::OSMS_SEND_ALL_CCGIFT},
        {Manager::OSMS_SEND_ALL_CCGIFT, nullptr, Manager::OSMS_LOGGED_IN},
    };
    for (const auto& c : cases) {
        OnlineSessionAccess::SetLogin(manager(), "ann", "pw", "orbnet");
        manager().SetState(c.state);
        g_now += 60.0;
        std::string out = Printed([&] { manager().Update(16); });
        EXPECT_EQ(c.state, manager().GetState()) << "60.0 s is not past the limit: " << c.state;
        g_now += 0.01;
        out = Printed([&] { manager().Update(16); });
        EXPECT_NE(std::string::npos, out.find("OnlineServicesManager:: state timeout")) << c.state;
        EXPECT_EQ(c.shown != nullptr, out.find("ShowErrorMP") != std::string::npos) << c.state << out;
        if (c.shown != nullptr) {
            EXPECT_NE(std::string::npos, out.find(c.shown)) << c.state << out;
        }
        EXPECT_EQ(c.after, manager().GetState()) << c.state;
    }
    // The last one finished the login: the menus heard it and the settings
    // keep the login without its password.
    ASSERT_FALSE(Told().empty());
    EXPECT_EQ("USER_LOGIN_VALIDATED data={isLoggedIn=true,loginType=orbnet} success=true", Told().back());
    EXPECT_EQ(std::string("ann"), settings.GetUserName());
    EXPECT_EQ(std::string("orbnet"), settings.GetLoginType());
    EXPECT_TRUE(settings.GetRememberLogin());
    EXPECT_EQ(std::string(), settings.GetPassword()) << "the password is never remembered";
    EXPECT_EQ(1u, manager().GetFriendManager().GetQueuedRequests()) << "every friend list asked for again";
}

TEST_F(OnlineManager, TheChainStartsOnTheFirstFrameAndAgainTenMinutesLater)
{
    std::string out = Printed([&] { manager().Update(16); });
    EXPECT_EQ(Manager::OSMS_INIT_CLIENT, manager().GetState());
    EXPECT_NE(std::string::npos, out.find("set OnlineServicesManager state from 0 (UNINITIALIZED) to 1 (INIT_CLIENT)"))
        << out;
    EXPECT_NE(std::string::npos, out.find("Online service MGR SET STATE : 1")) << out;

    // Back to idle (as after the price list): the restart waits 600000 ms.
    manager().SetState(Manager::OSMS_UNINITIALIZED);
    manager().Update(599999);
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());
    manager().Update(1);
    EXPECT_EQ(Manager::OSMS_INIT_CLIENT, manager().GetState());
}

// A build that names no backend plays offline: the chain never starts, the
// first frame says so once, plainly, and ten minutes later nothing more.
TEST_F(OnlineManager, WithoutABackendTheChainStaysOffAndSaysSoOnce)
{
    kolvane::BackendEndpoints::Set(kolvane::BackendEndpoints());
    std::string out = Printed([&] { manager().Update(16); });
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());
    EXPECT_EQ(std::string::npos, out.find("set OnlineServicesManager state")) << out;
    EXPECT_EQ(std::string::npos, out.find("ERROR")) << out;
    const std::string note = "Online services are off: this build names no online backend";
    EXPECT_NE(std::string::npos, out.find(note)) << out;
    out = Printed([&] {
        manager().Update(600000);
        manager().Update(600000);
    });
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());
    EXPECT_EQ(std::string::npos, out.find(note)) << "said once: " << out;
    EXPECT_TRUE(Told().empty()) << "the menus hear of no error";
}

TEST_F(OnlineManager, ASessionWithoutANameOrAPasswordIsRefusedWithItsOwnError)
{
    const struct
    {
        const char* user;
        const char* password;
        const char* shown;
        const char* logged;
    } cases[] = {
        {"", "pw", "Application::ShowErrorMP - Error 4", "OnlineServicesManager InitializeSession no username failed."},
        {"ann", "", "Application::ShowErrorMP - Error 3", "OnlineServicesManager InitializeSession no pwd failed."},
    };
    // The first frame starts the chain (and its restart timer).
    manager().Update(16);
    for (const auto& c : cases) {
        OnlineSessionAccess::SetLogin(manager(), c.user, c.password, "orbnet");
        manager().SetState(Manager::OSMS_INITIALIZED);
        const std::string out = Printed([&] { manager().Update(16); });
        EXPECT_NE(std::string::npos, out.find(c.logged)) << out;
        EXPECT_NE(std::string::npos, out.find(c.shown)) << out;
        EXPECT_EQ(Manager::OSMS_ERROR, manager().GetState());
    }
    // Without a login asked for, the chain ends at state 0 there.
    manager().CompleteLogout();
    manager().SetState(Manager::OSMS_INITIALIZED);
    manager().Update(16);
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());
}

TEST_F(OnlineManager, OnlyAConnectionAlertIsAnError)
{
    const struct
    {
        const char* data;
        bool connection;
    } cases[] = {
        {R"({"type":"Connection"})", true},
        {R"({"type":"connection","x":1})", true},
        {R"({"type":"CONNECTION"})", true},
        {R"({"type":"other"})", false},
        {R"({"kind":"connection"})", false},
        {R"({"type":7})", false},
        {R"(["connection"])", false},
        {"connection", false},
        {R"({"type":"connection")", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.connection, Manager::IsConnectionAlert(c.data)) << c.data;

    OnlineSessionAccess::LogIn(manager());
    manager().SetState(Manager::OSMS_LIST_ROOMS);
    EXPECT_FALSE(manager().HandleAlertData(R"({"type":"other"})"));
    EXPECT_EQ(Manager::OSMS_LIST_ROOMS, manager().GetState());
    const std::string out = Printed([&] { EXPECT_TRUE(manager().HandleAlertData(R"({"type":"Connection"})")); });
    EXPECT_NE(std::string::npos, out.find("Application::ShowErrorMP - Error 25")) << out;
    EXPECT_EQ(Manager::OSMS_LOGGED_IN, manager().GetState());
}

TEST_F(OnlineManager, ALogoutWaitsForThePresetsThenCompletesAndTellsTheMenus)
{
    OnlineSessionAccess::LogIn(manager(), true);
    app.m_transport = new gametest::RecordingTransport();
    manager().m_dirtyPresets = 1u << 2;
    manager().GetFriendManager().AddRequest(FriendManager::kRefresh, nullptr, nullptr, false);
    std::string out = Printed([&] { manager().Logout(); });
    EXPECT_NE(std::string::npos, out.find("[Fail Reason] onlineServicesmanager -- logout\n")) << out;
    EXPECT_EQ(Manager::OSMS_LOGOUT, manager().GetState());
    EXPECT_TRUE(manager().IsLoggingOut());

    // A preset still to save holds the logout.
    manager().Update(16);
    EXPECT_EQ(Manager::OSMS_LOGOUT, manager().GetState());
    manager().ClearDirtyPreset(2);
    recorder.Clear();
    CallLog::Clear();
    manager().Update(16);
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());
    EXPECT_FALSE(manager().IsLoggedIn());
    EXPECT_EQ(nullptr, app.m_transport) << "the game transport is gone";
    EXPECT_EQ((std::vector<std::string>{"ON_USER_LOGOUT_COMPLETE data=true success=true",
                                        "SET_MP_PLAY_BUTTON data=true success=true"}),
              Told());
    EXPECT_EQ(FriendManager::kInactive, manager().GetFriendManager().GetState()) << "the friends forgotten";
    EXPECT_EQ(0u, manager().GetFriendManager().GetQueuedRequests());

    // Logged out already: a second logout only says so.
    out = Printed([&] { manager().Logout(); });
    EXPECT_NE(std::string::npos, out.find("[Fail Reason onlineServicesmanager] not logged-in")) << out;
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());

    // A logout that times out completes whatever is left to save.
    OnlineSessionAccess::LogIn(manager());
    manager().m_dirtyPresets = 1u;
    manager().Logout();
    g_now += 60.5;
    manager().Update(16);
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());
}

TEST_F(OnlineManager, TheLogSinkKeepsImportantLinesOnScreenAndPrintsWhatTheLevelAsks)
{
    // Level 2 with the library's level at 0: on screen only.
    webmoor::ConsoleImplInterface::SetLogLevel(0);
    std::string out = Printed([&] { SinkLine(manager(), 2, "msg %d", 1); });
    EXPECT_EQ(std::string::npos, out.find("WEBMOOR")) << out;
    EXPECT_EQ((std::vector<std::string>{"<font color='#ffa500'>[WEBMOOR_MAJOR] msg 1</font>\n"}),
              manager().GetLogLines());

    // Level 4 with the level at 4: printed and in the game log, not on screen.
    webmoor::ConsoleImplInterface::SetLogLevel(4);
    out = Printed([&] { SinkLine(manager(), 4, "info"); });
    EXPECT_NE(std::string::npos, out.find("[WEBMOOR_INFO] info")) << out;
    EXPECT_EQ(1u, manager().GetLogLines().size());
    // Level 5 above the level: nothing at all.
    out = Printed([&] { SinkLine(manager(), 5, "verbose"); });
    EXPECT_EQ(std::string::npos, out.find("verbose")) << out;

    // The colours of levels 0, 1 and 3, and markup kept as text.
    SinkLine(manager(), 0, "zero");
    SinkLine(manager(), 1, "<b>fatal</b> & %s", "more");
    SinkLine(manager(), 3, "minor");
    const std::vector<std::string> lines = manager().GetLogLines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("<font color='#ffffff'>[WEBMOOR_] zero</font>\n", lines[1]);
    EXPECT_EQ("<font color='#ff0000'>[WEBMOOR_FATAL] &lt;b&gt;fatal&lt;/b&gt; &amp; more</font>\n", lines[2]);
    EXPECT_EQ("<font color='#ffff00'>[WEBMOOR_MINOR] minor</font>\n", lines[3]);

    // The 22nd line pushes out the first.
    for (int i = 4; i < 22; ++i)
        manager().AddLogLine("line " + std::to_string(i), 0x00FF00);
    const std::vector<std::string> full = manager().GetLogLines();
    ASSERT_EQ(21u, full.size());
    EXPECT_EQ(lines[1], full.front());
    EXPECT_EQ("<font color='#ff00'>line 21</font>\n", full.back());

    // Shown in the movie's field as one text; the flag is cleared.
    EXPECT_TRUE(manager().HasLogChanged());
    manager().RefreshDebugText();
    EXPECT_FALSE(manager().HasLogChanged());
    EXPECT_NE(std::string::npos, DebugText().find("line 21")) << DebugText();

    // Without the field (no movie shown) the flag is cleared all the same.
    MenuManager::GetInstance()->m_movies.erase(kMovie);
    manager().AddLogLine("unseen", 0xFFFFFF);
    manager().RefreshDebugText();
    EXPECT_FALSE(manager().HasLogChanged());
}

TEST_F(OnlineManager, StateMessagesCarryTheStateOutsideTheErrorState)
{
    OnlineSessionAccess::LogIn(manager());
    const std::string out = Printed([&] { manager().LogStateMessage("OnError", 0xFFFFFF); });
    EXPECT_NE(std::string::npos, out.find("OnError state=LOGGED_IN [18]")) << out;
    EXPECT_EQ("<font color='#ffffff'>OnError state=LOGGED_IN [18]</font>\n", manager().GetLogLines().back());

    OnlineSessionAccess::RequestLogin(manager());
    OnlineSessionAccess::SetLoggedIn(manager(), false);
    manager().SetState(Manager::OSMS_ERROR, 5);
    ASSERT_EQ(Manager::OSMS_ERROR, manager().GetState());
    const std::size_t before = manager().GetLogLines().size();
    manager().LogStateMessage("OnError", 0xFFFFFF);
    EXPECT_EQ(before, manager().GetLogLines().size());
}

// The portal's server with an event stream of its own.
class StreamingPortal : public kolvanetest::FakePortal
{
public:
    using FakePortal::FakePortal;
    // The alert service's stream: these events, then the end.
    void StreamAlerts(const std::vector<std::string>& data)
    {
        webmoortest::Route route;
        route.headerLines = {"Content-Type: text/event-stream", "Connection: close"};
        route.contentLength = false;
        for (const std::string& text : data)
            route.drips.push_back("data: " + text + "\n\n");
        route.dripPauseMs = 20;
        Server().SetRoute("/alerts/me", route);
    }
};

// The manager's own client over the backend on loopback: one server for the
// configuration, the locator, the tokens, the portal's scripts and the price
// list, and a lobby server for the lobby; the online profile is read from a
// scripted storage. The services' clock stands still, so no state times out
// however slow the machine.
class OnlineChain : public OnlineManager
{
protected:
    void SetUp() override
    {
        OnlineManager::SetUp();
        Application::s_pid = 7;
        kolvane::BackendEndpoints::Set(portal.Endpoints());
        std::string clientId;
        webmoor::EncodeRfc3986(Application::GetClientId(), clientId);
        // The configuration names the locator, the portal and the price list.
        portal.AnswerConfiguration(clientId, kolvanetest::FakeAnswer{200, "application/json",
                                                                     R"({"vardis":")" + portal.Url() +
                                                                         R"(","game_portal":")" + portal.Address() +
                                                                         R"(","offline_items":")" + portal.Address() +
                                                                         "\"}"});
        const std::string lobbyAddress = "127.0.0.1:" + std::to_string(lobbyServer.Port());
        const std::string portalAddress = portal.Address();
        portal.AnswerLocateBy([lobbyAddress, portalAddress](const std::string& service) {
            return service == "lobby" ? lobbyAddress : portalAddress;
        });
        portal.AnswerAuthorize(kolvanetest::FakeAnswer{200, "application/json", R"({"access_token":"t1"})"});
        portal.AnswerEncryptToken([](const std::string&, const std::string& nonce) { return "ENC(" + nonce + ")"; });
        portal.Answer("/", kolvanetest::FakeAnswer{200, "application/json", R"({"items":[]})"});
        portal.AnswerScript("GiveFreeItems.php", "0");
        portal.AnswerScript("GetServerTime.php", "0|1700000000");
        portal.AnswerScript("GiveAllCCGift.php", "0|A gift for you");
        portal.AnswerScript("SavePreset.php", "0");
        lobbyServer.SetNonce("n");
        lobbyServer.Reply("update user", {R"({"action":"update user","success":true})"});
        profiles.loggedIn = "orbnet:ann";
        profiles.server.Put("orbnet:ann", "_AKWProfile", {200, "{}", 0});
        profiles.server.Put("orbnet:ann", "_inventory.gold", {200, "500", 0});
        settings.SetPlayerName("Ann");
        LocalStoreMP::s_instance = &store;
        tables.SetArmoryPresets(std::vector<contentkit::ArmoryPresetSource>(4));

        webmoor::Webmoor::CreationSettings creation;
        creation.updatePeriodMs = 5;
        ASSERT_EQ(webmoor::kSuccess, web.Initialize(creation));
        manager().Init(web);
        ASSERT_TRUE(manager().GetClient().IsInitialized());
    }
    void TearDown() override
    {
        LocalStoreMP::s_instance = nullptr;
        kolvane::BackendEndpoints::Set(kolvane::BackendEndpoints::Built());
        Application::s_pid = 0;
        OnlineManager::TearDown();
    }
    // Frames of 16 ms until done (false when it never comes).
    bool Run(const std::function<bool()>& done)
    {
        return kolvanetest::PumpUntil([this] { manager().Update(16); }, done);
    }
    // The states the manager entered, from its log lines.
    // Logged in through the whole chain.
    bool LogIn()
    {
        return manager().Login("ann", "pw", "orbnet") &&
               Run([&] { return manager().GetState() == Manager::OSMS_LOGGED_IN || manager().GetState() < 0; }) &&
               manager().GetState() == Manager::OSMS_LOGGED_IN;
    }
    std::vector<std::string> SavedSlots() const
    {
        std::vector<std::string> slots;
        for (const kolvanetest::RecordedRequest& request : portal.ScriptRequests())
            if (request.target.rfind(portal.ScriptPath("SavePreset.php"), 0) == 0)
                slots.push_back(kolvanetest::FakeBackend::FormValue(request.body, "slot"));
        return slots;
    }
    static std::size_t Count(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    static std::vector<int> States(const std::string& out)
    {
        std::vector<int> states;
        const std::string mark = "Online service MGR SET STATE : ";
        for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
            states.push_back(std::atoi(out.c_str() + at + mark.size()));
        return states;
    }
    static bool RightLogin(const std::string& token, const std::string& nonce) { return token == "ENC(" + nonce + ")"; }

    StreamingPortal portal{"linux", 7};
    webmoortest::TrustedCaScope trust{portal.CaPath()};
    kolvanetest::LoopbackLobbyServer lobbyServer{&RightLogin};
    gametest::FakeOnlineProfileHost profiles;
    GameSettings settings;
    LocalStoreMP store;
    webmoor::Webmoor web;
};

TEST_F(OnlineChain, WithoutALoginTheChainLocatesThePortalReadsThePriceListAndRestsUntilTheRestart)
{
    bool rested = false;
    const std::string out = Printed([&] {
        rested = Run([&] { return manager().GetState() == Manager::OSMS_UNINITIALIZED; });
    });
    ASSERT_TRUE(rested) << out;
    EXPECT_EQ((std::vector<int>{1, 3, 4, 9, 5, 0}), States(out)) << out;
    EXPECT_NE(std::string::npos, out.find("GAMEPORTAL = " + portal.ScriptsLocation() + "\n")) << out;
    EXPECT_EQ(portal.ScriptsLocation(), manager().GetGamePortalUrl());
    EXPECT_TRUE(store.IsLoaded()) << "the price list was loaded into the store";

    // Ten minutes after it began the chain starts again.
    manager().Update(OnlineSessionAccess::RestartTimer(manager()) - 1);
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());
    manager().Update(1);
    EXPECT_NE(Manager::OSMS_UNINITIALIZED, manager().GetState());
}

// A backend that is named but does not answer is a fault: the portal's
// locator refuses the connection and the chain says it failed.
TEST_F(OnlineChain, ANamedPortalThatDoesNotAnswerIsAnError)
{
    std::string clientId;
    webmoor::EncodeRfc3986(Application::GetClientId(), clientId);
    portal.AnswerConfiguration(clientId,
                               kolvanetest::FakeAnswer{200, "application/json",
                                                       R"({"vardis":"https://)" +
                                                           kolvanetest::FakeBackend::DeadAddress() + "\"}"});
    bool ended = false;
    const std::string out = Printed([&] {
        manager().Update(16);
        ended = Run([&] { return manager().GetState() == Manager::OSMS_UNINITIALIZED; });
    });
    ASSERT_TRUE(ended) << out;
    EXPECT_NE(std::string::npos, out.find("set OnlineServicesManager state from 3 (GET_GAME_PORTAL_URL) to -1 (ERROR)"))
        << out;
    EXPECT_EQ(std::string::npos, out.find("GAMEPORTAL = ")) << out;
    EXPECT_EQ(std::string::npos, out.find("Online services are off")) << out;
}

TEST_F(OnlineChain, ALoginRunsTheWholeChainAndTellsTheMenusAndTheLobby)
{
    gametest::StageAnswers gifts{&movie.fx, {"SHOW_CCGIFTS_MESSAGES"}};
    settings.SetRememberLogin(true);
    // The chain has run once and rests.
    ASSERT_TRUE(Run([&] { return manager().GetState() == Manager::OSMS_UNINITIALIZED; }));
    bool in = false;
    const std::string out = Printed([&] {
        ASSERT_TRUE(manager().Login("ann", "pw", "orbnet"));
        in = Run([&] { return manager().GetState() == Manager::OSMS_LOGGED_IN || manager().GetState() < 0; });
    });
    ASSERT_TRUE(in) << out;
    ASSERT_EQ(Manager::OSMS_LOGGED_IN, manager().GetState()) << out;
    EXPECT_EQ((std::vector<int>{1, 3, 4, 9, 5, 8, 2, 10, 11, 24, 16, 12, 23, 14, 15, 18}), States(out)) << out;
    EXPECT_TRUE(manager().IsLoggedIn());
    EXPECT_EQ("orbnet:ann", manager().GetCredential());

    // The portal was asked in the chain's order.
    EXPECT_EQ((std::vector<std::string>{"GiveFreeItems.php", "GetServerTime.php", "GiveAllCCGift.php"}),
              portal.ScriptNames());
    // The menus: the play button, the login, the gifts.
    const std::vector<std::string> told = Told();
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), "SET_MP_PLAY_BUTTON data=true success=true"));
    EXPECT_EQ("USER_LOGIN_VALIDATED data={isLoggedIn=true,loginType=orbnet} success=true", told.back());
    ASSERT_EQ(1u, gifts.Answers().size());
    EXPECT_EQ("A gift for you", gifts.Answers()[0].data[0].asString());
    EXPECT_EQ(1u, manager().GetFriendManager().GetQueuedRequests()) << "every friend list asked for again";
    // The login is kept without its password although it is to be remembered.
    EXPECT_EQ(std::string("ann"), settings.GetUserName());
    EXPECT_EQ(std::string(), settings.GetPassword());

    // The lobby's next login, here for the room the menus create, carries
    // the session's token and the player's presentation.
    kolvane::Lobby lobby = manager().GetLobby();
    ASSERT_EQ(kolvane::kSuccess, lobby.CreateRoom(kolvane::RoomCreateSettings()));
    ASSERT_TRUE(Run([&] { return !lobbyServer.Messages().empty(); }));
    webmoor::Json::Value login;
    ASSERT_EQ(webmoor::kSuccess, webmoor::ParseJson(lobbyServer.Messages()[0], login)) << lobbyServer.Messages()[0];
    EXPECT_EQ("login", login["action"].asString());
    EXPECT_EQ("ENC(n)", login["access_token"].asString());
    EXPECT_EQ("Ann", login["name"].asString());
    for (const char* member : {"rank", "avatar", "rankIcon"})
        EXPECT_TRUE(login.isMember(member)) << member << " " << lobbyServer.Messages()[0];
}

// The login's count of players online is kept until the session is dropped.
TEST_F(OnlineChain, ThePlayersOnlineAreCountedAtLoginAndForgottenAtLogout)
{
    portal.Answer("/stats/mygame/online_user_count",
                  kolvanetest::FakeAnswer{200, "application/json", R"({"count":12345})"});
    EXPECT_EQ(-1, manager().GetNumPlayersOnline());
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(12345, manager().GetNumPlayersOnline());
    manager().Logout();
    ASSERT_TRUE(Run([&] { return manager().GetState() == Manager::OSMS_UNINITIALIZED; }));
    EXPECT_EQ(-1, manager().GetNumPlayersOnline());
}

// The login's messaging: the inbox is read (and emptied) a minute of frames
// later and its invitation handled; an invitation queued through the
// manager waits for a match, then goes to the friend's inbox.
TEST_F(OnlineChain, TheLoginsInboxIsReadEveryMinuteAndAnInvitationGoesOutInAMatch)
{
    portal.Answer("/messages/inbox/me",
                  kolvanetest::FakeAnswer{200, "application/json",
                                          R"([{"id":"m","from":"google:9","body":"{\"MessageType\":\"FRIEND_INVITE\"}"}])"});
    portal.Answer("/messages/inbox/orbnet:bob", kolvanetest::FakeAnswer{200, "application/json", "{}"});
    ASSERT_TRUE(LogIn());
    MessagingService& messaging = manager().GetMessagingService();
    bool read = false;
    const std::string out = Printed([&] {
        manager().Update(MessagingService::kPollMs);
        read = Run([&] { return messaging.GetState() == MessagingService::kIdle; });
    });
    ASSERT_TRUE(read);
    const std::vector<kolvanetest::RecordedRequest> polls = portal.Requests("/messages/inbox/me");
    ASSERT_EQ(1u, polls.size());
    EXPECT_NE(std::string::npos, polls[0].target.find("delete=true")) << polls[0].target;
    EXPECT_NE(std::string::npos, out.find("Received Friend Invitation ")) << out;

    manager().SendFriendInvite("orbnet:bob", true);
    for (int i = 0; i < 10; ++i)
        manager().Update(16);
    EXPECT_EQ(0u, portal.Count("/messages/inbox/orbnet:bob")) << "no team room, no match";
    Gameplay gameplay;
    Gameplay::s_instance = &gameplay;
    const bool sent = Run([&] { return messaging.GetQueuedMessages() == 0; });
    Gameplay::s_instance = nullptr;
    ASSERT_TRUE(sent);
    const std::vector<kolvanetest::RecordedRequest> invites = portal.Requests("/messages/inbox/orbnet:bob");
    ASSERT_EQ(1u, invites.size());
    EXPECT_EQ("orbnet:ann", kolvanetest::FakeBackend::FormValue(invites[0].body, "from"));
    EXPECT_EQ("{\"MessageType\":\"FRIEND_INVITE\",\"RoomID\":\"\",\"displayName\":\"Ann\"}\n",
              kolvanetest::FakeBackend::FormValue(invites[0].body, "body"));
}

TEST_F(OnlineChain, ThePresetSaverSendsOnePresetPerRunAndEveryFrameWhileLoggingOut)
{
    ASSERT_TRUE(LogIn());
    manager().m_dirtyPresets = (1u << 1) | (1u << 3);
    std::string out = Printed([&] {
        ASSERT_TRUE(Run([&] { return manager().m_dirtyPresets == (1u << 3); }));
        // The next run waits its five minutes.
        for (int i = 0; i < 20; ++i)
            manager().Update(16);
    });
    EXPECT_EQ((std::vector<std::string>{"1"}), SavedSlots());
    EXPECT_EQ(1u, Count(out, "OnlineServicesManager -- Save preset 1."));
    EXPECT_EQ(1u, Count(out, "OnlineServicesManager - All presets saved. Reset timeout ")) << out;
    // Counted down by the frames since the run (16 ms each).
    const std::int32_t left = OnlineSessionAccess::PresetSaveTimer(manager());
    EXPECT_LT(left, Manager::kPresetSaveMs);
    EXPECT_EQ(0, (Manager::kPresetSaveMs - left) % 16);

    manager().Update(OnlineSessionAccess::PresetSaveTimer(manager()));
    ASSERT_TRUE(Run([&] { return manager().m_dirtyPresets == 0; }));
    EXPECT_EQ((std::vector<std::string>{"1", "3"}), SavedSlots());

    // Logging out, every ready frame saves until nothing is left, then the
    // logout completes.
    manager().m_dirtyPresets = (1u << 0) | (1u << 2);
    manager().Logout();
    ASSERT_TRUE(Run([&] { return manager().GetState() == Manager::OSMS_UNINITIALIZED; }));
    EXPECT_EQ((std::vector<std::string>{"1", "3", "0", "2"}), SavedSlots());
    EXPECT_EQ(0u, manager().m_dirtyPresets);
    EXPECT_FALSE(manager().IsLoggedIn());
}

TEST_F(OnlineChain, AlertsAreListenedToAgainEveryFiveMinutesAndAConnectionAlertIsAnError)
{
    portal.StreamAlerts({R"({"type":"other"})"});
    ASSERT_TRUE(LogIn());
    const auto listened = [&] { return portal.Requests("/alerts/me").size(); };
    ASSERT_TRUE(Run([&] { return listened() == 1; }));
    for (int i = 0; i < 50; ++i) {
        manager().Update(16);
        webmoor::SleepMs(2);
    }
    EXPECT_EQ(1u, listened()) << "the next listening waits its five minutes";
    const auto errorShown = [&] {
        for (const std::string& line : Told())
            if (line.rfind("ON_ERROR", 0) == 0)
                return true;
        return false;
    };
    EXPECT_FALSE(errorShown()) << "another type of alert is no error";

    // The stream has ended and its event is taken; five minutes on, the
    // manager listens again and hears a connection alert, here from a stream
    // that has ended before the manager's next frame.
    ASSERT_TRUE(Run([&] {
        return OnlineSessionAccess::AlertRequestEnded(manager()) && !OnlineSessionAccess::AlertEventWaits(manager());
    }));
    portal.StreamAlerts({R"({"type":"Connection"})"});
    recorder.Clear();
    std::string out = Printed([&] {
        manager().Update(Manager::kAlertPollMs);
        // Only the client is stepped: its step sees the stream's event and
        // its end together, as a frame on a slow machine does.
        ASSERT_TRUE(kolvanetest::PumpUntil([&] { OnlineSessionAccess::StepClient(manager()); }, [&] {
            return listened() == 2 && OnlineSessionAccess::AlertRequestEnded(manager());
        }));
        ASSERT_TRUE(OnlineSessionAccess::AlertEventWaits(manager()));
        ASSERT_TRUE(Run(errorShown));
    });
    EXPECT_EQ(2u, listened()) << "the ended stream's alert is heard, not the next one's";
    EXPECT_NE(std::string::npos, out.find("Application::ShowErrorMP - Error 25")) << out;
    EXPECT_EQ(Manager::OSMS_LOGGED_IN, manager().GetState()) << "logged in, the error returns to the lobby";
}

TEST_F(OnlineChain, ALobbyFailureIsAnErrorOnceAndThenAWholeLogout)
{
    ASSERT_TRUE(LogIn());
    lobbyServer.Reply("create room", {R"({"action":"create room","success":false,"code":"room_full"})"});
    kolvane::Lobby lobby = manager().GetLobby();
    ASSERT_EQ(kolvane::kSuccess, lobby.CreateRoom(kolvane::RoomCreateSettings()));
    bool out = false;
    const std::string printed = Printed([&] { out = Run([&] { return !manager().IsLoggedIn(); }); });
    ASSERT_TRUE(out) << printed;
    EXPECT_EQ(1u, Count(printed, "OnlineServicesManager::Login  m_lobby.IsInitialized() = true && "
                                 "m_lobby.IsError() = true  failed."))
        << printed;
    EXPECT_EQ(2u, Count(printed, "[Fail Reason] tcpBase: ")) << "each failure converted";
    EXPECT_EQ(Manager::OSMS_UNINITIALIZED, manager().GetState());
    const std::vector<std::string> told = Told();
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), "ON_USER_LOGOUT_COMPLETE data=true success=true"));
}

// Rooms and matches over the lobby server on loopback, which is also the game
// controller that a launched game names; the player is logged in as
// "orbnet:ann" ("Ann").
class OnlineRooms : public OnlineChain
{
protected:
    void SetUp() override
    {
        OnlineChain::SetUp();
        ASSERT_TRUE(LogIn());
        CallLog::Clear();
    }
    kolvanetest::RoomJsonBuilder Room(const std::string& id, const std::string& owner) const
    {
        kolvanetest::RoomJsonBuilder room(id);
        room.Server("127.0.0.1", lobbyServer.Port()).Owner(owner).Member(owner);
        return room;
    }
    // The lobby's answer to the action that makes or joins the room, and its
    // description of the room.
    void AnswerRoom(const kolvanetest::RoomJsonBuilder& room, const char* action)
    {
        lobbyServer.Reply(action,
                          {kolvanetest::RoomJsonBuilder(room).Set("action", action).Set("success", true).Text()});
        lobbyServer.Reply("get room info", {room.Reply("get room info")});
    }
    // The lobby messages of one action the manager sent, parsed.
    std::vector<webmoor::Json::Value> Sent(const std::string& action)
    {
        std::vector<webmoor::Json::Value> sent;
        for (const std::string& text : lobbyServer.Messages()) {
            webmoor::Json::Value message;
            if (webmoor::ParseJson(text, message) == webmoor::kSuccess && message.isObject() &&
                message["action"].asString() == action)
                sent.push_back(message);
        }
        return sent;
    }
    bool RunTo(std::int32_t state)
    {
        return Run([&] { return manager().GetState() == state || manager().GetState() < 0; }) &&
               manager().GetState() == state;
    }
    // What the actions log in the manager's category and the lobby's.
    std::string Logged(const std::function<void()>& action)
    {
        gametest::LogFilterScope only(false, 0);
        AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
        AKLogger::SetCategoryEnabled(AKLP_ONLINE_LOBBY, true);
        gametest::ConsoleCapture console;
        action();
        return console.Take();
    }
    // The invitations waiting at the messaging service.
    std::vector<std::string> Invited() { return manager().GetMessagingService().GetQueuedInvitations(); }
};

// The owner's quick match: the room made, the game launched, the welcome
// with the owner's members, the controller's answer and the transport.
TEST_F(OnlineRooms, AQuickMatchOwnerWelcomesTheControllerAndHandsItsAnswerToTheTransport)
{
    const std::string port = std::to_string(lobbyServer.Port());
    kolvanetest::RoomJsonBuilder room = Room("r1", "orbnet:ann");
    room.Set("IsReady", "true");
    AnswerRoom(room, "create room");
    lobbyServer.Reply("launch game", {R"({"action":"launch game","success":true,"controller_host":"127.0.0.1",)"
                                      R"("controller_port":)" + port + "}"});
    lobbyServer.Reply("connect game", {R"({"success":true,"action":"connect game","slot":"1"})"});
    lobbyServer.Reply("update room", {R"({"action":"update room","success":true})"});

    bool welcomed = false;
    const std::string out = Logged([&] {
        ASSERT_TRUE(manager().CreateRoom(manager().BuildRoomSettings()));
        welcomed = RunTo(Manager::OSMS_GET_CONNECTION_ID);
    });
    ASSERT_TRUE(welcomed) << out;
    const std::vector<int> states = States(out);
    EXPECT_EQ((std::vector<int>{18, 27, 19, 20}), std::vector<int>(states.end() - 4, states.end())) << out;
    ASSERT_EQ(1u, Sent("create room").size());
    EXPECT_EQ(1u, Sent("launch game").size());

    // 0x01, the compact text with its line feed, 0x00.
    ASSERT_TRUE(Run([&] { return lobbyServer.Received().find('\x01') != std::string::npos; }));
    const std::string received = lobbyServer.Received();
    const std::string head = std::string("\x01") + R"({"credentials":"orbnet:ann","gameParams":")";
    const std::string tail = R"(","lobbyHost":"127.0.0.1","lobbyPort":)" + port + R"(,"name":"Ann","roomId":"r1"})" +
                             std::string("\n") + std::string(1, '\0');
    const std::size_t at = received.find(head);
    ASSERT_NE(std::string::npos, at) << received;
    const std::size_t end = received.find(tail, at);
    ASSERT_NE(std::string::npos, end) << received;
    const std::string text = received.substr(at + 1, end + tail.size() - 3 - at);
    EXPECT_NE(std::string::npos,
              gametest::WithoutLineEnds(out).find("sending welcome message to server : " + text))
        << out;

    // The answer: the owner marks the room ready, the ready room starts the
    // transport at the controller's host.
    ASSERT_TRUE(lobbyServer.Push("7001|42"));
    ASSERT_TRUE(RunTo(Manager::OSMS_CONNECTING_TO_SERVER));
    ASSERT_TRUE(Run([&] { return !Sent("update room").empty(); })) << "the owner marks the room ready";
    EXPECT_EQ("true", webmoor::JsonText(Sent("update room").back()["IsReady"]));
    ASSERT_NE(nullptr, app.m_transport);
    EXPECT_EQ(Comms::COMMS_MODE_ONLINE, app.m_transport->m_mode);
    EXPECT_EQ(7001, app.m_transport->m_port);
    EXPECT_EQ(42u, app.m_transport->m_onlineConnectionId);
    EXPECT_STREQ("127.0.0.1", app.m_transport->m_serverAddress);
}

// Invitations in the lobby make one team room and wait for it; in the team
// room they go at once; elsewhere the menus hear of the failure.
TEST_F(OnlineRooms, InvitationsMakeOneTeamRoomAndAreSentOnceItIsEntered)
{
    gametest::StageAnswers pushes{&movie.fx, {"PARTY_FORCE_REFRESH", "PUSH_LOBBY", "ON_INVITE_FRIEND_RESPONSE"}};
    kolvanetest::RoomJsonBuilder team = Room("t1", "orbnet:ann");
    team.Set("is_team_room", "true");
    AnswerRoom(team, "create team room");
    manager().InviteFriend("orbnet:cy", true);
    manager().InviteFriend("orbnet:bob", true);
    manager().InviteFriend("orbnet:cy", false);
    ASSERT_TRUE(RunTo(Manager::OSMS_IN_TEAM_ROOM));
    const std::vector<webmoor::Json::Value> made = Sent("create team room");
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(6, made[0]["capacity"].asInt());
    EXPECT_FALSE(made[0].isMember("name"));
    EXPECT_EQ((std::vector<std::string>{"orbnet:bob online", "orbnet:cy offline"}), Invited());
    EXPECT_EQ("orbnet:ann", manager().GetTeamOwnerCredential());
    ASSERT_GE(pushes.Answers().size(), 2u);
    EXPECT_EQ("PARTY_FORCE_REFRESH", pushes.Answers()[0].type);
    EXPECT_EQ("PUSH_LOBBY", pushes.Answers()[1].type);

    // In the team room an invitation goes at once.
    std::vector<std::string> invited = Invited();
    manager().InviteFriend("google:9", true);
    invited.push_back("google:9 online");
    EXPECT_EQ(invited, Invited());

    // A room that stops being a team room is joined as a match room; here
    // another player owns its started game, so this player asks for the game
    // controller and welcomes it with the team's owner and no owner members.
    const std::string port = std::to_string(lobbyServer.Port());
    lobbyServer.Reply("get game controller",
                      {R"({"action":"get game controller","success":true,"controller_host":"127.0.0.1",)"
                       R"("controller_port":)" + port + "}"});
    lobbyServer.Reply("connect game", {R"({"success":true,"action":"connect game","slot":"2"})"});
    kolvanetest::RoomJsonBuilder match = Room("t1", "orbnet:zoe");
    match.Member("orbnet:ann").Set("game_started", "true");
    ASSERT_TRUE(lobbyServer.Push(match.Reply("get room info")));
    ASSERT_TRUE(RunTo(Manager::OSMS_GET_CONNECTION_ID));
    EXPECT_EQ(1u, Sent("get game controller").size());
    EXPECT_TRUE(Sent("launch game").empty());
    const std::string welcome = std::string("\x01") +
                                R"({"credentials":"orbnet:ann","name":"Ann","team":"orbnet:ann"})" + "\n" +
                                std::string(1, '\0');
    ASSERT_TRUE(Run([&] { return lobbyServer.Received().find(welcome) != std::string::npos; }))
        << lobbyServer.Received();

    // Outside the lobby and the rooms: the failure answered.
    manager().SetState(Manager::OSMS_WELCOME_MESSAGE);
    pushes.Clear();
    invited = Invited();
    const std::string out = Logged([&] { manager().InviteFriend("orbnet:zed", true); });
    EXPECT_NE(std::string::npos, out.find("Friend Invitation failed")) << out;
    EXPECT_EQ(invited, Invited()) << "nothing queued";
    ASSERT_EQ(1u, pushes.Answers().size());
    EXPECT_EQ("ON_INVITE_FRIEND_RESPONSE", pushes.Answers()[0].type);
    EXPECT_FALSE(pushes.Answers()[0].data.asBool());
    EXPECT_TRUE(pushes.Answers()[0].success.asBool());
}

// A pending room is searched for by four criteria; the lobby tries them
// from the last to the first while none finds a room.
TEST_F(OnlineRooms, APendingRoomIsSearchedByIdAndByMemberWithAndWithoutTeams)
{
    std::string clientId;
    webmoor::EncodeRfc3986(Application::GetClientId(), clientId);
    const std::string path = "/rooms/" + clientId;
    // A listed room is joined by its exact id.
    portal.Answer(path, kolvanetest::FakeAnswer{200, "application/json",
                                                "[" + Room("r7", "orbnet:zoe").Text() + "]"});
    kolvane::Lobby lobby = manager().GetLobby();
    ASSERT_EQ(kolvane::kSuccess, lobby.ListRooms(kolvane::Optional<kolvane::RoomFilter>()));
    ASSERT_TRUE(Run([&] {
        bool done = false;
        return lobby.IsFindRoomDone(done) == kolvane::kSuccess && done;
    }));
    for (const char* id : {"r", "r77", "R7"})
        EXPECT_FALSE(manager().JoinCustomGame(id)) << id;
    EXPECT_EQ(Manager::OSMS_LOGGED_IN, manager().GetState());
    lobbyServer.Reply("join room", {R"({"action":"join room","success":true})"});
    EXPECT_TRUE(manager().JoinCustomGame("r7"));
    EXPECT_EQ(Manager::OSMS_JOIN_ROOM, manager().GetState());
    ASSERT_TRUE(Run([&] { return !Sent("join room").empty(); }));
    EXPECT_EQ("r7", Sent("join room")[0]["room_id"].asString());

    portal.Answer(path, kolvanetest::FakeAnswer{200, "application/json", "[]"});
    manager().SetState(Manager::OSMS_IN_ROOM);
    const std::size_t before = portal.Count(path);

    manager().m_pendingRoomName = "r9|x";
    manager().JoinPendingRoom();
    EXPECT_TRUE(manager().m_pendingRoomName.empty());
    EXPECT_EQ(Manager::OSMS_LOGGED_IN, manager().GetState()) << "the search starts from the lobby";
    ASSERT_TRUE(Run([&] { return portal.Count(path) >= before + 4; }));
    std::vector<std::string> queries;
    const std::vector<kolvanetest::RecordedRequest> requests = portal.Requests(path);
    for (std::size_t i = before; i < requests.size(); ++i)
        queries.insert(queries.begin(), requests[i].target.substr(requests[i].target.find('?') + 1));
    EXPECT_EQ((std::vector<std::string>{"id=r9%7Cx&full=false&team=true",
                                        "id=r9%7Cx&full=false&IsReady=true", "member=r9&full=false&IsReady=true",
                                        "member=r9&full=false&team=true"}),
              queries);
}

// The room's settings are published only when they changed, unless forced;
// the update carries the time left and the settings' rank byte.
TEST_F(OnlineRooms, RoomSettingsArePublishedWhenChangedOrForced)
{
    MultiplayerMatchSettings& match = settings.matchSettings;
    match.gameMode = 8;
    match.timeLimit = 7;
    match.scoreLimit = 25;
    match.rank = 0xF3;
    kolvanetest::RoomJsonBuilder room = Room("r1", "orbnet:ann");
    room.Set("WorldId", std::to_string(WorldSynchronizer::GetMapIndexFromWorldId(match.worldId)))
        .Set("GameMode", "8")
        .Set("TimeLimit", "7")
        .Set("ScoreLimit", "25")
        .Set("IsCustomMatch", "true");
    AnswerRoom(room, "create room");
    lobbyServer.Reply("update room", {R"({"action":"update room","success":true})"});
    ASSERT_TRUE(manager().CreateRoom(manager().BuildRoomSettings()));
    ASSERT_TRUE(RunTo(Manager::OSMS_JOIN_ROOM));
    manager().SetState(Manager::OSMS_IN_ROOM);

    Gameplay level;
    Gameplay::s_instance = &level;
    // A world is loaded (the manager only asks whether one is).
    level.m_world = reinterpret_cast<World*>(&level);
    level.m_currentWorldId = match.worldId;
    EXPECT_FALSE(manager().UpdateRoomSettings(-1, false));
    EXPECT_TRUE(manager().UpdateRoomSettings(0, true));
    level.m_world = nullptr;
    Gameplay::s_instance = nullptr;
    ASSERT_TRUE(Run([&] { return !Sent("update room").empty(); }));
    const std::vector<webmoor::Json::Value> updates = Sent("update room");
    ASSERT_EQ(1u, updates.size());
    // The lobby carries attributes as texts.
    EXPECT_EQ("0", webmoor::JsonText(updates[0]["TimeRemaining"]));
    EXPECT_EQ("-13", webmoor::JsonText(updates[0]["Rank"]));
    EXPECT_EQ("false", webmoor::JsonText(updates[0]["MilitarySupport"]));
    EXPECT_EQ("8", webmoor::JsonText(updates[0]["GameMode"]));
}

// The host's succession: the new owner who finds its own credential (in any
// letter case) republishes the room; another owner is only logged.
TEST_F(OnlineRooms, ANewHostIsFoundByTheRoomsOwner)
{
    AnswerRoom(Room("r1", "orbnet:zoe"), "create room");
    ASSERT_TRUE(manager().CreateRoom(manager().BuildRoomSettings()));
    ASSERT_TRUE(RunTo(Manager::OSMS_JOIN_ROOM));
    manager().SetState(Manager::OSMS_IN_ROOM);
    manager().FindNewHost();
    EXPECT_EQ(Manager::OSMS_FIND_NEW_ROOM_HOST, manager().GetState());
    std::string out = Logged([&] {
        ASSERT_TRUE(lobbyServer.Push(Room("r1", "orbnet:bob").Reply("get room info")));
        ASSERT_TRUE(RunTo(Manager::OSMS_LOGGED_IN));
    });
    EXPECT_NE(std::string::npos, out.find("New host found: orbnet:bob")) << out;
    EXPECT_TRUE(Sent("update room").empty());

    manager().SetState(Manager::OSMS_IN_ROOM);
    manager().FindNewHost();
    Gameplay level;
    Gameplay::s_instance = &level;
    level.m_world = reinterpret_cast<World*>(&level);
    lobbyServer.Reply("update room", {R"({"action":"update room","success":true})"});
    out = Logged([&] {
        ASSERT_TRUE(lobbyServer.Push(Room("r1", "ORBNET:ANN").Reply("get room info")));
        ASSERT_TRUE(RunTo(Manager::OSMS_LOGGED_IN));
    });
    level.m_world = nullptr;
    Gameplay::s_instance = nullptr;
    EXPECT_NE(std::string::npos, out.find("New host found: ORBNET:ANN")) << out;
    EXPECT_TRUE(Run([&] { return Sent("update room").size() == 1; })) << "the forced update";
}

// Before the match the host is the owner of the lobby's room, the local user
// found by its credential in any letter case, another player by its name.
TEST_F(OnlineRooms, TheLobbyRoomsOwnerIsTheMatchHostBeforeTheMatch)
{
    SyncContext& context = SyncContext::Current();
    EXPECT_FALSE(context.IsLocalUserRoomOwner()) << "no room";
    AnswerRoom(Room("r1", "ORBNET:ANN"), "create room");
    ASSERT_TRUE(manager().CreateRoom(manager().BuildRoomSettings()));
    ASSERT_TRUE(RunTo(Manager::OSMS_JOIN_ROOM));
    EXPECT_TRUE(context.IsLocalUserRoomOwner());
    EXPECT_TRUE(context.IsRoomOwner("orbnet:ann"));
    EXPECT_FALSE(context.IsRoomOwner("orbnet:bob"));
    EXPECT_FALSE(context.IsRoomOwner(nullptr));
}

// A game server that refuses the player: a custom match shows the error and
// returns to the lobby; a quick match is searched again in the room's mode.
TEST_F(OnlineRooms, ARefusedJoinShowsTheErrorOfACustomMatchAndSearchesAgainForAQuickOne)
{
    tables.SetGameModes(std::vector<contentkit::GameModeSource>(4));
    manager().online = true;
    lobbyServer.Reply("leave room", {R"({"action":"leave room","success":true})"});
    struct Case
    {
        const char* custom;
        bool shown;
        std::int32_t searchedMode;
    };
    for (const Case& c : {Case{"true", true, -1}, Case{"false", false, 2}}) {
        SCOPED_TRACE(c.custom);
        kolvanetest::RoomJsonBuilder room = Room("r1", "orbnet:zoe");
        room.Set("IsCustomMatch", c.custom).Set("GameMode", "2");
        AnswerRoom(room, "create room");
        ASSERT_TRUE(manager().CreateRoom(manager().BuildRoomSettings()));
        ASSERT_TRUE(RunTo(Manager::OSMS_JOIN_ROOM));
        manager().SetState(Manager::OSMS_CONNECTING_TO_SERVER);
        manager().m_quickMatchGameMode = -1;
        const std::size_t left = Sent("leave room").size();
        const std::size_t made = Sent("create room").size();
        app.m_pendingMPError = -1;
        const std::string out = Printed([&] { manager().OnJoinRoomError(18); });
        EXPECT_EQ(c.shown, out.find("[Fail Reason] OnlineServicesmanager:JoinRoomError") != std::string::npos) << out;
        EXPECT_EQ(c.shown ? 18 : -1, app.m_pendingMPError) << "the error popup of the next frame";
        EXPECT_EQ(Manager::OSMS_LOGGED_IN, manager().GetState());
        // A quick match's new search: here, in the lobby's room, a new room
        // of the mode.
        if (c.searchedMode >= 0) {
            ASSERT_TRUE(Run([&] { return Sent("create room").size() > made; }));
            EXPECT_EQ(std::to_string(c.searchedMode), webmoor::JsonText(Sent("create room").back()["GameMode"]));
        } else {
            EXPECT_EQ(made, Sent("create room").size());
        }
        EXPECT_TRUE(Run([&] { return Sent("leave room").size() > left; })) << "the room left";
        kolvane::Lobby lobby = manager().GetLobby();
        lobby.CancelFindRoom();
    }
    manager().online = false;
}

// A custom game's room carries the stored user name, the seats and the
// match settings, and is not ready yet.
TEST_F(OnlineRooms, ACustomGamesRoomCarriesTheMatchSettings)
{
    MultiplayerMatchSettings& match = settings.matchSettings;
    match.customGame = true;
    match.SetMaxPlayers(8);
    match.gameMode = 3;
    manager().SetState(Manager::OSMS_IN_ROOM);
    ASSERT_TRUE(manager().CreateCustomGame());
    EXPECT_EQ(Manager::OSMS_LOGGED_IN, manager().GetState());
    ASSERT_TRUE(Run([&] { return !Sent("create room").empty(); }));
    const webmoor::Json::Value made = Sent("create room")[0];
    EXPECT_EQ("ann", made["name"].asString());
    EXPECT_EQ(8, made["capacity"].asInt());
    EXPECT_EQ("false", webmoor::JsonText(made["IsReady"]));
    EXPECT_EQ("true", webmoor::JsonText(made["IsCustomMatch"]));
    EXPECT_EQ("3", webmoor::JsonText(made["GameMode"]));
    EXPECT_EQ("true", webmoor::JsonText(made["MilitarySupport"]));
    EXPECT_EQ("true", webmoor::JsonText(made["VoiceChat"]));
}

} // namespace
