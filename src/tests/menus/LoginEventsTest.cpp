// The login screens' requests raised on a component movie's stage: the
// login handed to the online services, the form's prefill before and after
// an attempt and a logout, the cancel that presses the movie's back button,
// the network's account pages, and a typed password that reaches no movie,
// no log line and no file.

#include "menus/ASEvents.h"
#include "menus/HandlerRunState.h"
#include "menus/MenuManager.h"
#include "online/OnlineServicesManager.h"
#include "profile/SaveGameManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "support/ApplicationFixture.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/OnlineSessionAccess.h"
#include "support/RecordingUrlOpener.h"
#include "vantle/render/CharacterHandle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace loginevents_test {

using gametest::NewObject;
using gametest::Raise;
using gametest::Text;
using Lines = std::vector<std::string>;

// Each test raises stage events on the login movie through a shared fixture and then looks at what
// changed outside the movie. Answers come back through a recorder on the same movie, and the other
// results are read from the settings, the online services, a counter of button releases and a
// recording browser. The fixture loads both movies and runs one frame before it attaches
// listeners. What the handlers remember of an attempt lives in static run state, so it is reset
// before and after each test and the order of raises within a test matters.
constexpr std::int32_t kLogin = 3;
constexpr std::int32_t kBare = 4;

vantle::ASValue Flag(bool on)
{
    vantle::ASValue value;
    value.setBool(on);
    return value;
}

// Two component movies loaded by the menu host, each with the table's
// listeners: the login page with a back button whose releases are counted,
// and one without a back button.
struct LoginEvents : testing::Test
{
    LoginEvents()
    {
        HandlerRunState::Reset();
        EXPECT_TRUE(files.Loaded());
        for (const std::int32_t key : {kBare, kLogin}) {
            menus.LoadMovie(key, false, true, true, true);
            vantle::RenderFX& fx = Movie(key);
            // The script movie's display list is built by its first frame.
            fx.update(0, 1);
            ASEvents::AddStageListeners(fx);
        }
        back = Movie(kLogin).find("back_btn");
        // The button can be looked up only now, because the first frame run in the loop has placed
        // the clips.
        EXPECT_TRUE(back.isValid());
        back.addEventListener(vantle::String("release"), &Released, this, false, 0);
        // Built here and not as a plain member, since it needs the address of a movie that exists
        // only after loading. The field names also cover the members nested in "data", and a
        // member the answer lacks is left out of the line.
        infos = std::make_unique<gametest::AnswerRecorder>(&Movie(kLogin), Lines{"USER_LOGIN_INFOS_READY"},
                                                           Lines{"data", "success", "name", "pass", "rememberMe"});
    }
    ~LoginEvents() override { HandlerRunState::Reset(); }

    // The key must be one the constructor loaded, as the result of GetMovie is dereferenced
    // directly.
    vantle::RenderFX& Movie(std::int32_t key) { return *menus.GetMovie(key)->Player(); }
    // A listener is a plain function, so the fixture comes back through the user data given at
    // registration.
    static void Released(const vantle::ASNativeEventState& state)
    {
        ++static_cast<LoginEvents*>(state.userData)->releases;
    }
    void Attempt(const char* name, const char* password, bool remember = true)
    {
        Raise(
            Movie(kLogin), "USER_LOGIN_ATTEMPT",
            NewObject(Movie(kLogin), {{"name", Text(name)}, {"pass", Text(password)}, {"rememberMe", Flag(remember)}}));
    }
    // The prefill answers heard since the last call.
    Lines AskForInfos()
    {
        // Clearing first limits the result to this request. An empty list therefore means that no
        // answer was sent, which differs from an answer with blank fields.
        infos->Clear();
        Raise(Movie(kLogin), "ASK_FOR_USER_LOGIN_INFOS");
        return infos->Lines();
    }
    std::string Credential()
    {
        std::string credential;
        std::string password;
        app.m_onlineServices.GetCredentials(credential, password);
        return credential + " " + password;
    }

    gametest::StandinScope standins;
    // The handlers are not handed this object, yet an attempt changes its remember flag and the
    // prefill reads its name and login type.
    GameSettings settings;
    gametest::MenuTestFiles files{{{kLogin, gametest::BuildMenuTestMovie({{}, {"back_btn"}, {}, true})},
                                   {kBare, gametest::BuildComponentMovie({})}}};
    // The application the menu host\'s files come with.
    Application& app = files.Files().App();
    MenuManager menus{nullptr, true};
    // Declared after the menus, so it is destroyed before the movie it listens to.
    std::unique_ptr<gametest::AnswerRecorder> infos;
    vantle::CharacterHandle back;
    int releases = 0;
};

TEST_F(LoginEvents, TheFormIsPrefilledOnlyAfterAnAttemptAndNeverWithThePassword)
{
    settings.SetLoginType("orbnet");
    settings.SetUserName("ann");
    settings.SetPassword("");
    // A stored name and login type alone give no answer, as an attempt has to come first.
    EXPECT_EQ(Lines{}, AskForInfos()) << "a fresh run";

    // The flag must start out set, or finding it cleared after the attempt would prove nothing.
    ASSERT_TRUE(settings.GetRememberLogin());
    Attempt("bob", "hunter2", true);
    EXPECT_FALSE(settings.GetRememberLogin()) << "a login from the menus never stores its password";
    EXPECT_EQ("orbnet:bob hunter2", Credential());

    struct Case
    {
        const char* type;
        const char* name;
        const char* answer;
    };
    // The single attempt above serves all four rows. The name follows the settings at the time of
    // the request: "ann" is answered although "bob" made the attempt. The facebook row has a
    // stored name too, but its answer leaves the name blank and carries no rememberMe member.
    const Case cases[] = {
        {"orbnet", "ann",
         "USER_LOGIN_INFOS_READY data={name=ann,pass=,rememberMe=true} "
         "success=true"},
        {"facebook", "ann", "USER_LOGIN_INFOS_READY data={name=,pass=} success=true"},
        {"orbnet", "",
         "USER_LOGIN_INFOS_READY data={name=,pass=,rememberMe=false} "
         "success=true"},
        {"", "",
         "USER_LOGIN_INFOS_READY data={name=,pass=,rememberMe=false} "
         "success=true"},
    };
    for (const Case& c : cases) {
        settings.SetLoginType(c.type);
        settings.SetUserName(c.name);
        EXPECT_EQ(Lines{c.answer}, AskForInfos()) << c.type << " " << c.name;
    }

    // An attempt without a password does not ask to be remembered.
    settings.SetLoginType("orbnet");
    settings.SetUserName("ann");
    Attempt("ann", "", true);
    EXPECT_EQ(Lines{"USER_LOGIN_INFOS_READY "
                    "data={name=ann,pass=,rememberMe=false} success=true"},
              AskForInfos());

    // A logout ends the prefill until the next attempt.
    Attempt("ann", "pw", false);
    {
        const std::string logged =
            gametest::LoggedLines(AKLP_MULTIPLAYER, 0, [this] { Raise(Movie(kLogin), "ON_USER_LOGOUT"); });
        EXPECT_NE(std::string::npos, logged.find("Application::Logout")) << logged;
    }
    EXPECT_EQ(OnlineServicesManager::OSMS_LOGOUT, app.m_onlineServices.GetState());
    EXPECT_EQ(Lines{}, AskForInfos());
    Attempt("ann", "pw");
    EXPECT_EQ(Lines{"USER_LOGIN_INFOS_READY "
                    "data={name=ann,pass=,rememberMe=true} success=true"},
              AskForInfos());
}

TEST_F(LoginEvents, ACancelLogsOutAndReleasesTheCurrentMoviesBackButton)
{
    Attempt("ann", "pw");
    // The cancel looks for the button in the menu host's current movie, so the test sets that by
    // hand.
    menus.m_currentMovie = kLogin;
    Raise(Movie(kLogin), "ON_CANCEL_LOGIN");
    EXPECT_EQ(1, releases);
    EXPECT_EQ(OnlineServicesManager::OSMS_LOGOUT, app.m_onlineServices.GetState());

    // A current movie without a back button, or none, is left alone.
    menus.m_currentMovie = kBare;
    // The event still comes from the login movie, which has a button. A handler that used the
    // raising movie instead of the current one would bring the count to 2.
    Raise(Movie(kLogin), "ON_CANCEL_LOGIN");
    // No movie was loaded under this key, which covers the case of no current movie.
    menus.m_currentMovie = 99;
    Raise(Movie(kLogin), "ON_CANCEL_LOGIN");
    EXPECT_EQ(1, releases);
}

TEST_F(LoginEvents, TheAccountPagesOpenOnTheNetworksHost)
{
    // In place before the first raise, so that both page requests are recorded.
    gametest::RecordingUrlOpener browser;
    Raise(Movie(kLogin), "ORBNET_CREATE_ACCOUNT");
    Raise(Movie(kLogin), "ORBNET_FORGOT_PASSWORD");
    const std::string host = Application::s_orbnetHost;
    EXPECT_EQ((Lines{host + "/orbnetweb/account/creation", host + "/orbnetweb/login/recover-password"}),
              browser.Take());
    // Logins through other firms' networks change nothing.
    for (const char* event : {"ON_LOGIN_TO_FACEBOOK", "ON_LOGIN_TO_GOOGLEPLUS", "ON_LOGIN_TO_WEIBO"})
        Raise(Movie(kLogin), event);
    EXPECT_EQ(OnlineServicesManager::OSMS_UNINITIALIZED, app.m_onlineServices.GetState());
    // Take also empties the record: the two pages taken above are gone, and anything listed here
    // would come from the three logins.
    EXPECT_EQ(Lines{}, browser.Take());
}

// Every file below a folder that holds the text.
Lines FilesHolding(const std::filesystem::path& folder, const std::string& text)
{
    Lines holding;
    std::error_code error;
    // An empty path, or one that is not a directory, gives the same empty list as a folder without
    // a match. The error code keeps the directory check from throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return holding;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The whole file is read as raw bytes, so a match cannot be split between two reads. The
        // extra parentheses around the first iterator keep this from being parsed as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos)
            holding.push_back(entry.path().string());
    }
    return holding;
}

TEST_F(LoginEvents, ATypedPasswordReachesNoMovieNoLogAndNoFile)
{
    // An unusual text, so that a match in a file that was there before the test is improbable.
    const std::string password = "Qz7-unlikely-secret";
    gametest::AnswerRecorder everything{&Movie(kLogin),
                                        {"USER_LOGIN_INFOS_READY", "IS_LOGGED_TO_ORBNET_RESPONSE", "ON_ERROR"},
                                        {"data", "success", "errorMSG", "name", "pass", "isLogged"}};
    // Declared outside the block so that the checks run after the console capture and the log
    // filter have ended.
    std::string logged;
    {
        gametest::LogFilterScope all(true, 0);
        gametest::ConsoleCapture console;
        settings.SetUserName("ann");
        settings.SetLoginType("orbnet");
        Attempt("ann", password.c_str());
        // Asked after the attempt, when the prefill does answer, so there is an answer with a
        // "pass" member to inspect.
        Raise(Movie(kLogin), "ASK_FOR_USER_LOGIN_INFOS");
        Raise(Movie(kLogin), "LOGIN_TO_ORBNET",
              NewObject(Movie(kLogin), {{"name", Text("ann")}, {"pass", Text(password.c_str())}}));
        Raise(Movie(kLogin), "GET_IS_LOGGED_TO_ORBNET");
        for (int frame = 0; frame < 3; ++frame)
            app.m_onlineServices.Update(16);
        Raise(Movie(kLogin), "ON_CANCEL_LOGIN");
        Raise(Movie(kLogin), "ON_USER_LOGOUT");
        // A second attempt after the logout hands the password over again just before the settings
        // are saved.
        Attempt("ann", password.c_str());
        EXPECT_TRUE(settings.Save());
        logged = console.Take();
    }
    // Without at least one answer the loop below would pass without checking a line.
    EXPECT_FALSE(everything.Answers().empty());
    EXPECT_NE(std::string::npos, logged.find("Application::Logout")) << "the log was captured";
    for (const std::string& line : everything.Lines())
        EXPECT_EQ(std::string::npos, line.find(password)) << line;
    EXPECT_EQ(std::string::npos, logged.find(password)) << logged;
    EXPECT_STREQ("", settings.GetPassword());
    // getenv returns null for an unset variable, and a path cannot be built from null, so an empty
    // one is passed and nothing is searched.
    const char* home = std::getenv("HOME");
    EXPECT_EQ(Lines{}, FilesHolding(home != nullptr ? home : "", password));
    EXPECT_EQ(Lines{}, FilesHolding(savemanager::SaveGameManager::s_saveFolder, password));
}

} // namespace loginevents_test
