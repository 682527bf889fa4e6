#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "resources/StringTable.h"
#include "support/RecordingTransport.h"
#include "settings/GameSettings.h"
#include "hud/Hud.h"
#include "vantle/text/EditTextCharacter.h"
#include "support/ApplicationFixture.h"
#include "support/MenuTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/RecordingUrlOpener.h"
#include "support/RecordingStates.h"
#include "support/CallLog.h"

namespace {

using gametest::StandinScope;
using gametest::TestApplication;

// The transport's recorded calls, in order.
std::vector<std::string> TransportCalls()
{
    std::vector<std::string> calls;
    // rfind with start position 0 can match only at index 0, so this is a prefix test:
    // "CWlanIPhone::update" is kept, and an entry that mentions the class further along is
    // dropped.
    for (const std::string& call : CallLog::Calls())
        if (call.rfind("CWlanIPhone::", 0) == 0)
            calls.push_back(call);
    return calls;
}

// The match secret in the environment for one scope, as a player sets it.
class SecretScope
{
public:
    explicit SecretScope(const char* secret)
    {
        // The old value is copied into a string before the variable changes, because the pointer
        // from getenv may not survive a later setenv or unsetenv.
        if (const char* old = std::getenv(Comms::kSecretVariable))
            m_old = old, m_had = true;
        // A null secret removes the variable, which gives the case of a player who has set none.
        if (secret)
            ::setenv(Comms::kSecretVariable, secret, 1);
        else
            ::unsetenv(Comms::kSecretVariable);
    }
    ~SecretScope()
    {
        // Puts back what the constructor found, so scopes that follow or enclose one another leave
        // the environment as it was.
        if (m_had)
            ::setenv(Comms::kSecretVariable, m_old.c_str(), 1);
        else
            ::unsetenv(Comms::kSecretVariable);
    }

private:
    std::string m_old;
    // Tells a variable that was unset from one set to empty text; m_old is empty in both cases.
    bool m_had = false;
};

TEST(ApplicationNetworkPlay, CreateCommsByModeAndRole)
{
    StandinScope standins;
    TestApplication app;

    // A host without a match secret opens no match.
    {
        SecretScope none(nullptr);
        app.CreateComms(0, true, "127.0.0.1", 0, 9);
        EXPECT_EQ(nullptr, app.m_transport);
    }
    SecretScope secret("services test secret");
    // Port 0 leaves the choice to the system: m_port keeps the requested 0, while GetBoundPort
    // reports the port really in use.
    app.CreateComms(0, true, "127.0.0.1", 0, 9);
    ASSERT_NE(nullptr, app.m_transport);
    EXPECT_EQ(Comms::COMMS_MODE_LOCAL, app.m_transport->m_mode);
    EXPECT_STREQ("127.0.0.1", app.m_transport->m_serverAddress);
    EXPECT_EQ(0, app.m_transport->m_port);
    EXPECT_EQ(9u, app.m_transport->m_onlineConnectionId);
    EXPECT_TRUE(app.m_transport->IsServer());
    EXPECT_TRUE(app.m_transport->m_connected);
    EXPECT_EQ(CWlanIPhone::WLAN_STATE_CONNECTED, app.m_transport->GetState());
    EXPECT_NE(0, app.m_transport->GetBoundPort());
    EXPECT_NE('\0', app.m_transport->GetDeviceName()[0]);
    EXPECT_FALSE(app.IsOnlineMode());
    EXPECT_TRUE(app.IsInNetworkSession());

    // A client replaces the host's transport and looks for servers; it is
    // in a session only once it is connected and has an id.
    const std::uint16_t port = app.m_transport->GetBoundPort();
    // The host's port had to be read beforehand, since this call destroys the transport that knows
    // it.
    app.CreateComms(0, false, "127.0.0.1", port, 2);
    ASSERT_NE(nullptr, app.m_transport);
    EXPECT_FALSE(app.m_transport->IsServer());
    EXPECT_EQ(CWlanIPhone::WLAN_STATE_DISCOVERING, app.m_transport->GetState());
    EXPECT_FALSE(app.IsInNetworkSession());
    // An id alone is not enough: the state is still discovering, so the client remains outside a
    // session.
    app.m_transport->m_connectionId = 4;
    EXPECT_FALSE(app.IsInNetworkSession());

    // Other modes leave no transport.
    app.CreateComms(1, true, nullptr, 0, 0);
    EXPECT_EQ(nullptr, app.m_transport);
    EXPECT_FALSE(app.IsInNetworkSession());

    // Online play only with a network; it is online mode, ranked unless the
    // game is a custom one.
    app.CreateComms(2, false, "127.0.0.1", 1, 0);
    // The expected result follows the machine the test runs on, so it holds both with and without
    // a network.
    EXPECT_EQ(Application::IsNetworkAvailable(), app.m_transport != nullptr);
    app.DestroyComms();
    // The application owns a transport placed here: DestroyComms and Logout both destroy it, as
    // the logged destructor calls show.
    app.m_transport = new gametest::RecordingTransport(true);
    EXPECT_TRUE(app.IsOnlineMode());
    {
        // The settings are not passed to the application, which has to find them through shared
        // state, so they must be alive during both ranked checks.
        GameSettings settings;
        settings.matchSettings.customGame = false;
        EXPECT_TRUE(app.IsRankedOnlineMode());
        settings.matchSettings.customGame = true;
        EXPECT_FALSE(app.IsRankedOnlineMode());
    }

    // Destroying updates once; logging out does not.
    CallLog::Clear();
    app.DestroyComms();
    EXPECT_EQ((std::vector<std::string>{"CWlanIPhone::update", "CWlanIPhone::~CWlanIPhone"}), TransportCalls());
    // A repeated DestroyComms finds the transport already gone and has to cope with that.
    app.DestroyComms();
    app.m_transport = new gametest::RecordingTransport();
    CallLog::Clear();
    app.Logout();
    EXPECT_EQ((std::vector<std::string>{"CWlanIPhone::~CWlanIPhone"}), TransportCalls());
    EXPECT_EQ(nullptr, app.m_transport);

    // Without a transport the online services decide.
    EXPECT_FALSE(app.IsOnlineMode());
    app.m_onlineServices.online = true;
    EXPECT_TRUE(app.IsOnlineMode());
}

TEST(ApplicationNetworkPlay, AutoStartAndDeepLinks)
{
    StandinScope standins;
    TestApplication app;
    Application::SetRoomName("first");
    app.AutoStartGameMode(1, "lobby");
    EXPECT_STREQ("lobby", Application::s_roomName);
    EXPECT_TRUE(Application::s_autoStartGame);
    EXPECT_TRUE(Application::s_autoStartGameHost);
    EXPECT_TRUE(CallLog::Calls().empty());
    // From gameplay the game goes back to the main menu first.
    Gameplay level;
    // The level instance, a current state and stateType 2 together put the application in
    // gameplay; the return to the menu then shows up as a request on the level.
    Gameplay::s_instance = &level;
    app.SetCurrentState(new gametest::RecordingState(&app));
    app.stateType = 2;
    // Passing false also has to lower the host flag that the first auto-start left raised.
    app.AutoStartGame(false, "next");
    EXPECT_FALSE(Application::s_autoStartGameHost);
    EXPECT_EQ(0, level.m_levelAction) << "the main menu is requested";
    Application::ClearAutoStart();
    EXPECT_FALSE(Application::s_autoStartGame || Application::s_autoStartGameHost);
    Application::SetRoomName(nullptr);
    EXPECT_EQ(nullptr, Application::s_roomName);

    // One link target with its expected outcome: the menu remembered for after login, whether the
    // login menu is pushed, and whether the social link table gets created.
    struct Case
    {
        const char* target;
        const char* postLogin;
        bool login;
        bool linkTable;
    };
    // Targets are matched by exact case: "Profile" gets the lobby without a login, like "armory",
    // whereas "profile" asks for the login.
    const Case cases[] = {
        {"shop_multiplayer", "menu_shop", true, true},
        {"profile", "menu_playerLobby", true, true},
        {"armory", "menu_playerLobby", false, false},
        {"challenge", "menu_playerLobby", false, false},
        {"Profile", "menu_playerLobby", false, false},
    };
    gametest::MenuPushWitness pushes(MenuManager::GetInstance(), {"menu_login"});
    for (const Case& c : cases) {
        CallLog::Clear();
        pushes.Reset();
        // Without this reset, the table created for "shop_multiplayer" would still be there when
        // "armory" expects none.
        app.m_socialLinks.reset();
        app.m_deepLinkTarget = c.target;
        app.HandleDeepLink();
        EXPECT_EQ(c.postLogin, app.m_postLoginMenu) << c.target;
        EXPECT_EQ(c.login, pushes.Shown("menu_login")) << c.target << ": the login menu";
        EXPECT_TRUE(CallLog::Calls().empty()) << c.target;
        EXPECT_EQ(c.linkTable, app.GetSocialLinks() != nullptr) << c.target;
    }

    gametest::RecordingUrlOpener browser;
    gametest::ConsoleCapture console;
    app.OpenOrbnetPage();
    EXPECT_EQ("Entering Application::GoToOrbnet()\n", console.Take());
    EXPECT_EQ(std::vector<std::string>{Application::GetOrbnetPageAddress()}, browser.Take());
}

TEST(ApplicationUtilities, IdentityAndVersion)
{
    // The ids are statics shared with other tests, so they are saved here and put back below.
    const std::int32_t pid = Application::s_pid;
    const std::int32_t qpi = Application::s_qpi;
    Application::s_pid = 1234;
    Application::s_qpi = -5;
    {
        gametest::ConsoleCapture console;
        // The id joins pid, qpi, the version text and the platform name twice with colons. Asking
        // for it also prints it, so the capture must already be open.
        EXPECT_STREQ("1234:-5:1.0.0:linux:linux", Application::GetClientId());
        EXPECT_EQ("\n\n CLIENT ID = 1234:-5:1.0.0:linux:linux \n", console.Take());
    }
    Application::s_pid = pid;
    Application::s_qpi = qpi;
    EXPECT_STREQ("1.0.0", Application::GetVersionText());
    EXPECT_STREQ("1.0.0c", Application::GetFullVersionText());
    EXPECT_STREQ("linux", Application::GetServicePlatformName());
    EXPECT_EQ("root.menu_x", Application::MakeRootPath("menu_x"));
}

TEST(ApplicationUtilities, LanguageTextStyle)
{
    // Languages run in order through one shared style, so language 8, between the compact 7 and 9,
    // also proves that the compact style is taken off again.
    for (std::int32_t language = 0; language < StringTable::kLanguageCount; ++language) {
        Application::ApplyLanguageTextStyle(language);
        const bool compact = language == 5 || language == 6 || language == 7 || language == 9;
        // Text fields put the size change around every text they are given.
        EXPECT_EQ(compact ? "<font size='-3'>" : "", vantle::EditTextCharacter::s_fontRescalePrev) << language;
        EXPECT_EQ(compact ? "</font>" : "", vantle::EditTextCharacter::s_fontRescaleEnd) << language;
        EXPECT_EQ(compact ? -60.0f : 0.0f, vantle::EditTextCharacter::s_forceLetterSpacing) << language;
    }
    // The style lives in statics and would carry over into later tests, so it is set back to zero.
    vantle::EditTextCharacter::setFontRescale(0, 0.0f);
}

TEST(ApplicationUtilities, AngleDeltasTakeTheShortWay)
{
    struct Case
    {
        float a, b, delta;
    };
    // A whole negative turn wraps onto 360 itself; the delta still holds.
    const Case cases[] = {{350, 10, 20},  {10, 350, -20}, {0, 180, 180},  {180, 0, -180},
                          {-30, 0, 30},   {720, 90, 90},  {-360, 10, 10}, {90, 90, 0}};
    for (const Case& c : cases) {
        // The delta is b minus a with whole turns removed: 350 to 10 gives -340, plus 360 is 20. A
        // half turn keeps its sign, so 0 to 180 is 180 and the way back is -180.
        EXPECT_FLOAT_EQ(c.delta, Application::GetAngleDeltaDegrees(c.a, c.b)) << c.a << " " << c.b;
        const float radians = 3.1415927f / 180.0f;
        // Converting to radians rounds both inputs, so an absolute tolerance is used; a relative
        // one would be too strict near zero.
        EXPECT_NEAR(c.delta * radians, Application::GetAngleDelta(c.a * radians, c.b * radians), 1e-5f)
            << c.a << " " << c.b;
    }
    const zanith::core::vector3df u(350, 10, 0);
    const zanith::core::vector3df v(10, 350, 90);
    const zanith::core::vector3df d = Application::GetAnglesDeltaDegrees(u, v);
    EXPECT_FLOAT_EQ(20, d.X);
    EXPECT_FLOAT_EQ(-20, d.Y);
    EXPECT_FLOAT_EQ(90, d.Z);
    // Half of each short-way delta is added to u: 350 + 10 = 360, 10 - 10 = 0 and 0 + 45 = 45. The
    // result is not wrapped, so 360 stays 360.
    const zanith::core::vector3df half = Application::InterpolateAnglesDegrees(u, v, 0.5f);
    EXPECT_FLOAT_EQ(360, half.X);
    EXPECT_FLOAT_EQ(0, half.Y);
    EXPECT_FLOAT_EQ(45, half.Z);

    // The signed angle between directions takes its sign from the side.
    const zanith::core::vector3df x(1, 0, 0);
    const zanith::core::vector3df z(0, 0, 1);
    // Both calls measure the same quarter turn between x and z; just the third vector differs, -z
    // giving plus and x giving minus.
    EXPECT_FLOAT_EQ(1.5707964f, Application::GetSignedAngle(x, z, z * -1.0f));
    EXPECT_FLOAT_EQ(-1.5707964f, Application::GetSignedAngle(x, z, x));
    // Slightly longer than unit vectors do not leave acos's range.
    EXPECT_FLOAT_EQ(0.0f, Application::GetSignedAngle(x * 1.0001f, x * 1.0001f, z));

    const zanith::core::vector2df ahead = Application::DirectionToAngles(zanith::core::vector3df(0, 0, 1));
    EXPECT_FLOAT_EQ(0.0f, ahead.X);
    EXPECT_NEAR(0.0f, ahead.Y, 1e-6f);
    // X is the elevation: height 1 over a horizontal length of 1 gives pi/4. Y is the heading from
    // +z, in which +x lies a quarter turn to the negative side.
    const zanith::core::vector2df up = Application::DirectionToAngles(zanith::core::vector3df(1, 1, 0));
    EXPECT_FLOAT_EQ(0.7853982f, up.X);
    EXPECT_FLOAT_EQ(-1.5707964f, up.Y);
}

TEST(ApplicationUtilities, KeyNavigationAndHudKeys)
{
    StandinScope standins;
    TestApplication app;

    Hud hud;
    Gameplay level;
    // The key handler is given no HUD, so it has to reach this one through the level instance.
    level.m_hud = &hud;
    Gameplay::s_instance = &level;
    for (const std::int32_t key : {55, 108, 23, 24}) {
        CallLog::Clear();
        app.m_navigationHold = true;
        gametest::ConsoleCapture console;
        app.OnHudNavigationKey(key);
        const bool handled = key != 24;
        EXPECT_EQ(handled ? "om\n" : "", console.Take()) << key;
        // Key 24 expects no skip request directly after key 23 raised one, so the earlier request
        // must no longer stand by then.
        EXPECT_EQ(handled, hud.TestInputFlag(32, true)) << key << ": the skip request";
        EXPECT_EQ(!handled, app.m_navigationHold) << key;
    }
    EXPECT_FALSE(app.IsHighResolutionTablet());

    // The HUD's restore clears its state.
    app.m_hudButtonsShown = true;
    // The fields start from values other than the cleared ones, so a reset that skipped one would
    // be noticed.
    app.m_hudButtonsHidden = true;
    app.m_hudCounters[1] = 5;
    app.ResetHudButtonState();
    EXPECT_FALSE(app.m_hudButtonsShown || app.m_hudButtonsHidden);
    EXPECT_EQ(0, app.m_hudCounters[1]);
}

TEST(ApplicationUtilities, TopMenuQueries)
{
    StandinScope standins;
    TestApplication app;
    // With no current movie, the three queries answer null.
    EXPECT_EQ(nullptr, app.GetTopMenuHandle());
    EXPECT_EQ(nullptr, app.GetTopMenuMovie());
    EXPECT_EQ(nullptr, app.GetFocusedTextField());

    // The top menu is the current movie: a menu movie has no component
    // movie, and its focused edit text is the field.
    MenuManager* menus = MenuManager::GetInstance();
    gametest::HeldMenuMovie movie({{}, {"button"}, {"name"}});
    movie.HandTo(*menus, 17);
    menus->m_currentMovie = 17;
    EXPECT_EQ(&movie.fx, app.GetTopMenuMovie());
    EXPECT_EQ(nullptr, app.GetTopMenuHandle());
    EXPECT_EQ(nullptr, app.GetFocusedTextField());
    movie.fx.setFocus(movie.fx.find("name"), 0, true);
    EXPECT_EQ(movie.fx.find("name").getCharacter(), app.GetFocusedTextField());
    // A focus elsewhere, or input switched off, gives no field.
    movie.fx.setFocus(movie.fx.find("button"), 0, true);
    EXPECT_EQ(nullptr, app.GetFocusedTextField());
    // Focus returns to the edit text first, so that switched-off input is the sole reason for the
    // null below.
    movie.fx.setFocus(movie.fx.find("name"), 0, true);
    movie.fx.setInputEnabled(false);
    EXPECT_EQ(nullptr, app.GetFocusedTextField());

    // A component movie is the top menu's handle.
    MenuFlashBase component;
    menus->m_movies[18].componentMovie = &component;
    menus->m_currentMovie = 18;
    EXPECT_EQ(&component, app.GetTopMenuHandle());
    // The menu manager outlives this test while its entries point at locals, so they are dropped
    // and the current movie goes back to -1, meaning none.
    menus->m_movies.clear();
    menus->m_currentMovie = -1;
}

} // namespace
