// The application's error reports: the alert text, the error event to the
// movie on screen, the multiplayer error popup over the error table, and the
// social-network buttons hidden every frame.

#include <gtest/gtest.h>

#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "progression/ErrorkMP.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"
#include "support/OnlineSessionAccess.h"
#include "support/RecordingTransport.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"
#include "kolvane/RoomSearch.h"
#include "online/OnlineServicesManager.h"
#include "world/World.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gametest::Logged;

constexpr std::int32_t kErrorMovie = 7;
const std::string kRestoreButton = "RESTORE_POPUP_CANCEL_BUTTON data=false success=true";
// An error's event with its text, as the movie's stage hears it.
std::string Told(const std::string& event, const std::string& text = "")
{
    return event + " data=false errorID=-1 errorMSG=" + text + " success=false";
}

// An application with a menu movie on screen (unless cleared) and an error
// table of codes 0 to 19: code 10 + i interrupts, codes below 10 do not;
// code n shows string id 0 except where a test sets one. What the movie's
// stage hears is kept in order.
struct ErrorPopup
{
    ErrorPopup()
    {
        ShowMovie();
        MenuManager::GetInstance()->m_currentMovie = kErrorMovie;
        for (std::size_t i = 10; i < 20; ++i)
            errors[i].keepState = 1;
        tables.SetErrors(errors);
        CallLog::Clear();
    }
    ~ErrorPopup()
    {
        MenuManager::GetInstance()->m_movies.erase(kErrorMovie);
    }
    static void NoMovie() { MenuManager::GetInstance()->m_movies.clear(); }
    void ShowMovie() { movie.HandTo(*MenuManager::GetInstance(), kErrorMovie); }
    std::vector<std::string> Told() const { return stage.Lines(); }
    void Clear()
    {
        CallLog::Clear();
        stage.Clear();
    }
    // Code code shows string id message.
    void SetMessage(std::size_t code, std::int32_t message)
    {
        errors[code].message = message;
        tables.SetErrors(errors);
    }
    static std::vector<std::string> Calls() { return CallLog::Calls(); }

    gametest::StandinScope standins;
    gametest::TestApplication app;
    std::vector<contentkit::ErrorSource> errors = std::vector<contentkit::ErrorSource>(20);
    gametest::ProgressionTables tables;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    gametest::AnswerRecorder stage{&movie.fx, {"RESTORE_POPUP_CANCEL_BUTTON", "ON_ERROR", "POP_MENU", "ON_INTERRUPT"}};
};

TEST(ApplicationErrors, TheAlertTextLosesItsBarsAndIsCut)
{
    EXPECT_EQ("onetwo", Application::StripAlertText("one|two"));
    EXPECT_EQ("", Application::StripAlertText("|||"));
    EXPECT_EQ("", Application::StripAlertText(nullptr));
    std::string longText;
    for (int i = 0; i < 1500; ++i)
        longText += "a|b";
    const std::string stripped = Application::StripAlertText(longText.c_str());
    ASSERT_EQ(Application::kAlertTextLimit, stripped.size());
    EXPECT_EQ(std::string::npos, stripped.find('|'));
    EXPECT_EQ("abab", stripped.substr(0, 4));
}

TEST(ApplicationErrors, ShowErrorReachesOnlyAMovieOnScreen)
{
    ErrorPopup e;
    e.app.ShowError("Lost");
    EXPECT_EQ((std::vector<std::string>{Told("ON_ERROR", "Lost")}), e.Told());
    e.Clear();
    ErrorPopup::NoMovie();
    e.app.ShowError("Lost");
    EXPECT_TRUE(e.Told().empty());
}

// A deferred code waits as the pending error (the cancel button restored,
// the failure tracked); the next call shows it. A pending custom-match
// request is processed in place of any error.
TEST(ApplicationErrors, DeferredCodesWaitAndCustomMatchRequestsComeFirst)
{
    ErrorPopup e;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(e.app.ShowErrorMP(5, true));
    EXPECT_EQ("FAIL Reason: 5\n", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ((std::vector<std::string>{kRestoreButton}), e.Told());
    EXPECT_EQ(5, e.app.m_pendingMPError);

    e.Clear();
    EXPECT_TRUE(e.app.ShowErrorMP(e.app.m_pendingMPError, false));
    EXPECT_EQ((std::vector<std::string>{kRestoreButton, Told("ON_ERROR")}), e.Told());
    EXPECT_EQ(-1, e.app.m_pendingMPError);

    // A failed search for a match of mode 4: a room of that mode's ranked
    // settings is made instead (from the lobby's home state), no error.
    e.Clear();
    std::vector<contentkit::GameModeSource> modes(6);
    for (contentkit::GameModeSource& mode : modes)
        mode.ruleDefaults = {7, 30, 4, 1, 0, 1, 1, 0};
    e.tables.SetGameModes(modes);
    GameSettings settings;
    OnlineServicesManager& online = e.app.m_onlineServices;
    online.SetState(OnlineServicesManager::OSMS_IN_ROOM);
    online.m_quickMatchGameMode = 4;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(e.app.ShowErrorMP(5, false));
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout()) << "not tracked";
    EXPECT_EQ((std::vector<std::string>{kRestoreButton}), e.Told());
    EXPECT_EQ(OnlineServicesManager::OSMS_LOGGED_IN, online.GetState()) << "a room made";
    EXPECT_EQ(-1, e.app.m_pendingMPError);
    const kolvane::RoomSettings room = online.BuildRoomSettings();
    ASSERT_TRUE(room.attributes.Contains("GameMode"));
    EXPECT_EQ("4", room.attributes["GameMode"].GetText());
    EXPECT_EQ("false", room.attributes["IsCustomMatch"].GetText());
    EXPECT_EQ("7", room.attributes["TimeRemaining"].GetText()) << "the mode's time limit";
    EXPECT_EQ(12, room.capacity.value);
    online.m_quickMatchGameMode = -1;
}

// Without a movie the code stays pending and the level is asked to return
// to the main menu; a code outside the table is logged by the table and
// forgotten.
TEST(ApplicationErrors, NoMovieOrAnUnknownCode)
{
    ErrorPopup e;
    gametest::LogFilterScope filters(true, 0);
    Gameplay level;
    Gameplay::s_instance = &level;
    ErrorPopup::NoMovie();
    {
        gametest::ConsoleCapture console;
        EXPECT_TRUE(e.app.ShowErrorMP(3, false));
        const std::string out = console.Take();
        EXPECT_NE(std::string::npos, out.find("Application::ShowErrorMP - Error 3")) << out;
        EXPECT_NE(std::string::npos, out.find("\nMPLOCAL disconnect else")) << out;
    }
    EXPECT_EQ(3, e.app.m_pendingMPError);
    EXPECT_EQ(0, level.m_levelAction) << "back to the main menu";
    EXPECT_TRUE(ErrorPopup::Calls().empty());
    EXPECT_TRUE(e.Told().empty());

    e.ShowMovie();
    gametest::ConsoleCapture console;
    EXPECT_TRUE(e.app.ShowErrorMP(99, false));
    const std::string out = console.Take();
    EXPECT_NE(std::string::npos, out.find("Error in : ErrorkMP::GetError(int error = 99). Invalid error ")) << out;
    EXPECT_EQ(-1, e.app.m_pendingMPError);
    EXPECT_EQ((std::vector<std::string>{kRestoreButton}), e.Told());
    Gameplay::s_instance = nullptr;
}

// A plain error is "ON_ERROR", followed by "POP_MENU" for the string ids
// that close the menu; an interrupting one pauses the level first, then
// "ON_INTERRUPT", "POP_MENU" and the logout.
TEST(ApplicationErrors, PlainErrorsCloseTheirMenusByStringIdAndInterruptingOnesPauseTheLevel)
{
    for (const std::int32_t stringId : {0, 132392, 132557, 132558, 132559, 132565, 132566}) {
        ErrorPopup e;
        e.SetMessage(2, stringId);
        e.app.ShowErrorMP(2, false);
        const bool closes = stringId != 0 && stringId != 132566;
        std::vector<std::string> expected = {kRestoreButton, Told("ON_ERROR")};
        if (closes)
            expected.push_back(Told("POP_MENU"));
        EXPECT_EQ(expected, e.Told()) << stringId;
    }

    ErrorPopup e;
    Hud hud;
    Gameplay level;
    level.m_hud = &hud;
    // A level counts as loaded while its world is set.
    World world;
    level.m_world = &world;
    Gameplay::s_instance = &level;
    gametest::OnlineSessionAccess::LogIn(e.app.m_onlineServices);
    e.app.ShowErrorMP(12, false);
    // The level pauses fully under the error (the pause sound waits).
    EXPECT_EQ(hud.m_pauseSoundCountdown, 0);
    EXPECT_EQ((std::vector<std::string>{kRestoreButton, Told("ON_INTERRUPT"), Told("POP_MENU")}), e.Told());
    EXPECT_EQ(OnlineServicesManager::OSMS_LOGOUT, e.app.m_onlineServices.GetState()) << "the error logs out";

    // The text is the record's localised string.
    gametest::LevelResources resources;
    resources.SetNamed(1, "text_en_lang",
                       gametest::BuildLanguageFile({{"P0", {}}, {"P1", {{"E0", ""}, {"E1", "Host left"}}}}));
    resources.Mount();
    StringTable table;
    ASSERT_TRUE(table.LoadLanguage(StringTable::kNoLanguage));
    e.SetMessage(3, 0x10001);
    e.Clear();
    e.app.ShowErrorMP(3, false);
    const std::vector<std::string> told = e.Told();
    EXPECT_NE(std::find(told.begin(), told.end(), Told("ON_ERROR", "Host left")), told.end());
    level.m_world = nullptr;
    Gameplay::s_instance = nullptr;
}

// In online mode every shown code drops the transport but 14 and 15; a
// local transport stays whatever the code.
TEST(ApplicationErrors, OnlineTransportsSurviveOnlyCodes14And15)
{
    const struct
    {
        bool online;
        std::int32_t code;
        bool kept;
    } cases[] = {{true, 14, true}, {true, 15, true}, {true, 13, false}, {true, 16, false}, {false, 13, true}};
    for (const auto& c : cases) {
        ErrorPopup e;
        e.app.m_transport = new gametest::RecordingTransport(c.online);
        e.app.ShowErrorMP(c.code, false);
        EXPECT_EQ(c.kept, e.app.m_transport != nullptr) << c.code << " online " << c.online;
        EXPECT_EQ(!c.kept, Logged("CWlanIPhone::~CWlanIPhone")) << c.code;
        EXPECT_FALSE(Logged("CWlanIPhone::update")) << "deleted without a last exchange";
    }
}

TEST(ApplicationErrors, SocialButtonsAreHiddenWhereVisibleAndTheOrbnetButtonTakesTheFacebookPlace)
{
    ErrorPopup e;
    const std::vector<std::string> paths = {
        "root.menu_login.mc_medias", "root.menu_login.mc_medias.GooglePlus_btn",
        "root.menu_startThree.GooglePlus_btn", "root.menu_startThree.GooglePlusLeaderboard_btn",
        "root.menu_social.GooglePlusLeaderboard_btn", "root.menu_social.GooglePlus_btn",
        "root.menu_debrief.GooglePlus_btn", "root.menu_matchLobby.GooglePlus_btn",
        "root.menu_login.mc_medias.facebook_btn", "root.menu_debrief.facebook_btn",
        "root.menu_importSelectService.bottom_mc.fb_btn", "root.menu_report.facebook_btn"};
    // The popup's movie gives way to one holding the buttons, all shown.
    std::vector<std::string> clips;
    for (const std::string& path : paths)
        clips.push_back(path.substr(5));
    clips.push_back("menu_importSelectService.bottom_mc.orbnet_btn");
    gametest::HeldMenuMovie buttons(gametest::MenuTestMovieSpec{{}, clips, {}});
    buttons.HandTo(*MenuManager::GetInstance(), kErrorMovie);
    const auto visible = [&buttons](const std::string& path) { return buttons.fx.find(path.c_str() + 5).isVisible(); };
    vantle::CharacterHandle orbnet = buttons.fx.find("menu_importSelectService.bottom_mc.orbnet_btn");
    const vantle::String x("x");
    orbnet.setMember(x, vantle::ASValue(120.0));

    e.app.HideFacebookButtons();
    EXPECT_FALSE(visible("root.menu_login.mc_medias"));
    EXPECT_TRUE(visible("root.menu_social.GooglePlus_btn")) << "Google+ not yet";
    EXPECT_EQ(0.0, orbnet.getMember(x).toNumber());
    e.app.HideGooglePlusButtons();
    for (const std::string& path : paths)
        EXPECT_FALSE(visible(path)) << path;
    EXPECT_TRUE(orbnet.isVisible());

    // Everything already hidden: the Orbnet button is not moved again.
    orbnet.setMember(x, vantle::ASValue(120.0));
    e.app.HideFacebookButtons();
    e.app.HideGooglePlusButtons();
    EXPECT_EQ(120.0, orbnet.getMember(x).toNumber());

    // No movie on screen: nothing is touched.
    buttons.fx.find("menu_report.facebook_btn").setVisible(true);
    ErrorPopup::NoMovie();
    e.app.HideFacebookButtons();
    EXPECT_TRUE(visible("root.menu_report.facebook_btn"));
}

} // namespace
