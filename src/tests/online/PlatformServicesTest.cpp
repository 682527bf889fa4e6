// The platform services: what reaches the browser and what the alert shows
// instead, the maker's redirect links built from the settings, the platform's
// name and the hooks that have nothing to do here.

#include "online/PlatformServices.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"
#include "support/LanguagePacks.h"
#include "support/LevelKit.h"
#include "support/RecordingPlatformAlert.h"
#include "support/RecordingUrlOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform_services_test {

using Opened = std::vector<std::string>;
using Alerts = std::vector<gametest::RecordingPlatformAlert::Alert>;

bool s_network = true;

// A setting's text replaced while the object lives.
template <std::size_t N>
struct SettingScope
{
    SettingScope(char (&setting)[N], const char* value) : m_setting(setting)
    {
        std::strcpy(m_saved, setting);
        std::snprintf(setting, N, "%s", value);
    }
    ~SettingScope() { std::strcpy(m_setting, m_saved); }
    char (&m_setting)[N];
    char m_saved[N];
};

// The application (the files'), the no-network texts in pack 4 (262357 and 262358), the
// network as the test says, the browser and the alerts recorded.
struct PlatformServices : testing::Test
{
    PlatformServices()
    {
        std::vector<contentkit::LanguagePack> packs;
        for (int pack = 0; pack < 4; ++pack)
            packs.push_back(gametest::SparseLanguagePack(("P" + std::to_string(pack)).c_str(), 1, {}));
        packs.push_back(gametest::SparseLanguagePack("P4", 0xd7, {{0xd5, "Offline"}, {0xd6, "No network here"}}));
        resources.SetNamed(1, "text_en_lang", contentkit::BuildLanguageFile(packs));
        resources.Mount();
        EXPECT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        s_network = true;
        probe = Application::s_networkProbe;
        Application::s_networkProbe = [] { return s_network; };
    }
    ~PlatformServices() override { Application::s_networkProbe = probe; }

    // The files hold the application.
    gametest::LevelResources resources;
    Application& app = *Application::s_instance;
    StringTable strings;
    gametest::RecordingUrlOpener browser;
    gametest::RecordingPlatformAlert alerts;
    bool (*probe)() = nullptr;
};

TEST_F(PlatformServices, OpenUrlOpensOnlyWebAddressesAndOnlyWithTheNetwork)
{
    OpenUrl("https://example.com/page");
    OpenUrl("http://example.com/", true);
    EXPECT_EQ((Opened{"https://example.com/page", "http://example.com/"}), browser.Take());
    EXPECT_EQ(Alerts{}, alerts.Take());

    // Links of other schemes are not opened: each costs one log line.
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "mailto:a@b.c", ""}) {
        const std::string logged = gametest::LoggedLines(AKLP_MENU, 0, [link] { OpenUrl(link); });
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), '\n')) << link << ": " << logged;
        EXPECT_EQ(Opened{}, browser.Take()) << link;
    }

    s_network = false;
    OpenUrl("https://example.com/page");
    EXPECT_EQ(Opened{}, browser.Take());
    EXPECT_EQ((Alerts{{"", "No network here"}}), alerts.Take());

    // "undefined" does nothing at all, with the network or without.
    OpenUrl("undefined");
    s_network = true;
    OpenUrl("undefined");
    EXPECT_EQ(Opened{}, browser.Take());
    EXPECT_EQ(Alerts{}, alerts.Take());
}

TEST_F(PlatformServices, TheRedirectLinksCarryTheSettingsCodesEncoded)
{
    SettingScope host(Application::s_redirectHost, "redirect.test");
    SettingScope from(Application::s_redirectFrom, "SRC");
    SettingScope xpr(Application::s_xpr, "XPR");
    SettingScope op(Application::s_redirectOperator, "O&P");
    EXPECT_EQ("http://redirect.test/redir/?from=SRC&game=XPR&op=O%26P&game_type=DM&lg=EN&emb=1",
              GetCrossPromotionLink());
    EXPECT_EQ("http://redirect.test/redir/?from=XPR&op=O%26P&game=XPR&t=twitter", GetTwitterLink());
    EXPECT_EQ("http://redirect.test/redir/?from=XPR&op=O%26P&ctg=SUPPORT", GetSupportLink());
    EXPECT_EQ("tpl", FormatRedirectLink("tpl", "a", "b"));
    {
        SettingScope secure(Application::s_redirectHost, "https://r.test:8443");
        EXPECT_EQ("https://r.test:8443/redir/?from=XPR&op=O%26P&ctg=SUPPORT", GetSupportLink());
    }

    // The cross-promotion page opens without a network test (its callers
    // make it); the other two show the alert instead.
    s_network = false;
    OpenCrossPromotionLink();
    OpenTwitterLink();
    OpenSupportLink();
    EXPECT_EQ(Opened{GetCrossPromotionLink()}, browser.Take());
    EXPECT_EQ((Alerts{{"", "No network here"}, {"", "No network here"}}), alerts.Take());
    s_network = true;
    OpenTwitterLink();
    OpenSupportLink();
    EXPECT_EQ((Opened{GetTwitterLink(), GetSupportLink()}), browser.Take());

    // Without a host there are no links, and nothing opens.
    SettingScope none(Application::s_redirectHost, "");
    EXPECT_EQ("", GetCrossPromotionLink());
    EXPECT_EQ("", GetTwitterLink());
    EXPECT_EQ("", GetSupportLink());
    OpenCrossPromotionLink();
    OpenSupportLink();
    EXPECT_EQ(Opened{}, browser.Take());
}

TEST_F(PlatformServices, ThePlatformIsLinuxWithoutGameCircleAndTheHooksDoNothing)
{
    EXPECT_STREQ("linux", GetPlatformName());
    EXPECT_FALSE(IsGameCircleActive());
    EXPECT_TRUE(IsNetworkAvailable());
    s_network = false;
    EXPECT_FALSE(IsNetworkAvailable());

    app.SetInMenuSection(false);
    OnRateGameRequested();
    OnMainMenuSectionEntered();
    OnCredentialLogin("ann", "secret");
    OnLogout();
    EXPECT_FALSE(app.IsInMenuSection());
    EXPECT_EQ(Opened{}, browser.Take());
    EXPECT_EQ(Alerts{}, alerts.Take());
    MarkMenuSectionOpen();
    EXPECT_TRUE(app.IsInMenuSection());
}

// The application's alert takes the bars out of its text and shows it
// through the platform's alert, without the button label.
TEST_F(PlatformServices, TheApplicationsAlertGoesThroughThePlatformAlert)
{
    app.ShowSystemAlert("Title", "a|b||c", "OK");
    EXPECT_EQ((Alerts{{"Title", "abc"}}), alerts.Take());
}

} // namespace platform_services_test
