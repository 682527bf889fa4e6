// The version updater against the online layer started over a loopback
// backend (the locator's configuration with each status, the messages asset,
// the device record) and a plain loopback server in the place of the store's
// redirect endpoint, which records the visit.

#include "online/VersionUpdater.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/AssetFetcher.h"
#include "resources/StringTable.h"
#include "support/LanguagePacks.h"
#include "support/LevelKit.h"
#include "support/OrrelFacadeStart.h"
#include "support/RecordingPlatformAlert.h"
#include "support/RecordingUrlOpener.h"
#include "support/VersionUpdaterAccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace version_updater_test {

using gametest::VersionUpdaterAccess;

constexpr const char* kMessagesPath = "/assets/1%3A2/update_messages_AKW.json";
const std::string kStoreTarget = "/redir/?from=FROMGAME&op=LNX&&game=FROMGAME&ver=VERSION&lg=LANG&country=COUNTRY&"
                                 "d=DEVICE&f=FIRMWARE&udid=UDIDPHONE";

bool s_network = true;

class VersionUpdate : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_backend = orreltest::StartTrustedBackend();
        s_redirect = new orreltest::FakeOrrelBackend(false);
        s_redirect->Script("/redir/", 200, "");
    }
    static void TearDownTestSuite()
    {
        delete s_redirect;
        s_redirect = nullptr;
        orreltest::StopTrustedBackend(s_backend);
    }

    void SetUp() override
    {
        m_home = orreltest::PrepareFacadeStart(*s_backend, "version_updater");
        std::snprintf(m_savedHost, sizeof m_savedHost, "%s", Application::s_redirectHost);
        std::snprintf(Application::s_redirectHost, sizeof Application::s_redirectHost, "%s",
                      s_redirect->Address().c_str());
        s_network = true;
        m_probe = Application::s_networkProbe;
        Application::s_networkProbe = [] { return s_network; };
        ScriptMessages("[]");
        m_backendBefore = s_backend->RequestCount();
        m_redirectBefore = s_redirect->RequestCount();
    }
    void TearDown() override
    {
        // The download and the visit end before the layer they use.
        VersionUpdaterAccess::Reset();
        orrel::Orrel::DestroyInstance();
        Application::s_networkProbe = m_probe;
        std::snprintf(Application::s_redirectHost, sizeof Application::s_redirectHost, "%s", m_savedHost);
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    // The layer (re)started with a configuration whose "status" is the text
    // given (no member for null).
    static void StartLayer(const char* status)
    {
        orrel::Orrel::DestroyInstance();
        std::string config = "{\"vardis\":\"" + s_backend->Url("") + "\"";
        if (status != nullptr)
            config += std::string(",\"status\":\"") + status + "\"";
        s_backend->Script("/config/1%3A2", 200, config + "}");
        orreltest::StartedFacade();
    }
    static void ScriptMessages(const std::string& body) { s_backend->Script(kMessagesPath, 200, body); }

    std::size_t Visits() { return s_redirect->RequestsTo("/redir/", m_redirectBefore).size(); }
    std::size_t Downloads() { return s_backend->RequestsTo(kMessagesPath, m_backendBefore).size(); }
    // Until the messages are downloaded (or failed).
    static bool MessagesFinished()
    {
        return orreltest::WaitFor([] {
            const AssetFetcher* messages = VersionUpdaterAccess::Messages();
            return messages != nullptr && messages->IsFinished();
        });
    }

    static orreltest::FakeOrrelBackend* s_backend;
    static orreltest::FakeOrrelBackend* s_redirect;
    std::string m_home;
    char m_savedHost[sizeof Application::s_redirectHost] = {};
    bool (*m_probe)() = nullptr;
    std::size_t m_backendBefore = 0;
    std::size_t m_redirectBefore = 0;
    gametest::VersionUpdaterScope m_updater;
};

orreltest::FakeOrrelBackend* VersionUpdate::s_backend = nullptr;
orreltest::FakeOrrelBackend* VersionUpdate::s_redirect = nullptr;

// Only the exact "optional" and "required" ask for an update; "none" ends the
// check without a visit or a download; any other text (letter case, no
// status, no network) leaves the type alone but still visits and downloads.
TEST_F(VersionUpdate, TheLocatorsStatusChoosesTheUpdateType)
{
    struct Case
    {
        const char* status;
        bool network;
        std::uint32_t type;
        bool goesOn;
    };
    for (const Case& c : {Case{"optional", true, 2, true}, Case{"required", true, 3, true},
                          Case{"none", true, 1, false}, Case{"Optional", true, 0, true},
                          Case{"optional", false, 0, true}, Case{nullptr, true, 0, true}}) {
        const std::string what = std::string(c.status != nullptr ? c.status : "(no status)") +
                                 (c.network ? "" : ", no network");
        VersionUpdaterAccess::Reset();
        StartLayer(c.status);
        m_redirectBefore = s_redirect->RequestCount();
        m_backendBefore = s_backend->RequestCount();
        s_network = c.network;
        EXPECT_TRUE(VersionUpdaterAccess::Get().Start());
        EXPECT_EQ(c.type, VersionUpdaterAccess::Get().GetUpdateType()) << what;
        EXPECT_EQ(c.goesOn, VersionUpdaterAccess::Ping() != nullptr) << what;
        EXPECT_EQ(c.goesOn, VersionUpdaterAccess::Messages() != nullptr) << what;
        if (c.goesOn) {
            EXPECT_TRUE(MessagesFinished()) << what;
            EXPECT_TRUE(orreltest::WaitFor([this] { return Visits() == 1; })) << what;
            EXPECT_EQ(1u, Downloads()) << what;
        } else {
            EXPECT_EQ(0u, Visits()) << what;
            EXPECT_EQ(0u, Downloads()) << what;
        }
        s_network = true;
    }
}

TEST_F(VersionUpdate, TheCheckRunsOncePerProcessAndOnlyWithTheLayerUp)
{
    // The layer is not initialised when the main menu opens: no check at
    // all, and none later either.
    VersionUpdater& updater = VersionUpdaterAccess::Get();
    EXPECT_TRUE(updater.Start());
    EXPECT_TRUE(VersionUpdaterAccess::IsStarted());
    StartLayer("optional");
    const std::size_t afterStart = s_backend->RequestCount();
    EXPECT_TRUE(updater.Start());
    EXPECT_EQ(0u, updater.GetUpdateType());
    EXPECT_EQ(nullptr, VersionUpdaterAccess::Messages());
    EXPECT_EQ(nullptr, VersionUpdaterAccess::Ping());
    EXPECT_EQ(0u, s_backend->RequestsTo("/devices/mydevice", afterStart).size()) << "no device record either";
    EXPECT_EQ(0u, Downloads());
    EXPECT_EQ(0u, Visits());

    // Started with the layer up, a second Start does nothing more.
    VersionUpdaterAccess::Reset();
    EXPECT_TRUE(updater.Start());
    const AssetFetcher* messages = VersionUpdaterAccess::Messages();
    ASSERT_NE(nullptr, messages);
    EXPECT_TRUE(MessagesFinished());
    EXPECT_TRUE(orreltest::WaitFor([this] { return Visits() == 1; }));
    EXPECT_TRUE(updater.Start());
    EXPECT_EQ(messages, VersionUpdaterAccess::Messages());
    EXPECT_EQ(2u, updater.GetUpdateType());
    EXPECT_EQ(1u, Downloads());
    EXPECT_EQ(1u, Visits());
}

// The visit is a POST without a body to the store link, its placeholders and
// the empty pair as written; without a redirect host there is no visit, but
// the download still starts.
TEST_F(VersionUpdate, TheVisitIsABodilessPostToTheStoreLink)
{
    StartLayer("required");
    EXPECT_EQ("http://" + s_redirect->Address() + kStoreTarget, VersionUpdater::GetStoreLink());
    VersionUpdaterAccess::Get().Start();
    ASSERT_TRUE(orreltest::WaitFor([this] { return Visits() == 1; }));
    const webmoortest::RecordedRequest visit = s_redirect->RequestsTo("/redir/", m_redirectBefore)[0];
    EXPECT_EQ("POST", visit.method);
    EXPECT_EQ(kStoreTarget, visit.target);
    EXPECT_EQ("", visit.body);

    VersionUpdaterAccess::Reset();
    Application::s_redirectHost[0] = '\0';
    EXPECT_EQ("", VersionUpdater::GetStoreLink());
    VersionUpdaterAccess::Get().Start();
    EXPECT_EQ(nullptr, VersionUpdaterAccess::Ping());
    EXPECT_NE(nullptr, VersionUpdaterAccess::Messages());
    EXPECT_TRUE(MessagesFinished());
    EXPECT_EQ(1u, Visits());
}

// The device record sent at the check carries the string table's language
// as its ISO code.
TEST_F(VersionUpdate, TheDeviceRecordCarriesTheLanguagesCode)
{
    StartLayer("none");
    StringTable strings;
    strings.LoadLanguage(StringTable::LANG_SP);
    const std::size_t before = s_backend->RequestCount();
    VersionUpdaterAccess::Get().Start();
    const std::vector<webmoortest::RecordedRequest> sent = s_backend->RequestsTo("/devices/mydevice", before);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST", sent[0].method);
    EXPECT_NE(std::string::npos, sent[0].body.find("&language=es")) << sent[0].body;
}

std::string Message(const std::string& file, std::uint32_t type, std::int32_t language)
{
    return VersionUpdater::ReadUpdateMessage(file.data(), file.size(), type, language);
}

TEST(VersionUpdaterMessages, TheElementOfThePlayersLanguageGivesTheTypesText)
{
    struct Case
    {
        const char* file;
        std::uint32_t type;
        std::int32_t language;
        const char* message;
    };
    const Case cases[] = {
        // The portal's numbers are not the game's: 3 is Spanish (4), 4 Italian (3).
        {R"([{"lang_id":3,"update_optional":"o-es"}])", 2, 4, "o-es"},
        {R"([{"lang_id":3,"update_optional":"o-es"}])", 2, 3, ""},
        {R"([{"lang_id":6,"update_mandatory":"m-ru"}])", 3, 9, "m-ru"},
        // A number the table lacks, or none, is English.
        {R"([{"lang_id":12,"update_optional":"o"}])", 2, 0, "o"},
        {R"([{"update_optional":"o"}])", 2, 0, "o"},
        // The first element of the language is taken, even without the text.
        {R"([{"lang_id":0,"update_optional":"first"},{"lang_id":0,"update_optional":"second"}])", 2, 0, "first"},
        {R"([{"lang_id":0,"update_optional":"o"},{"lang_id":0,"update_mandatory":"m"}])", 3, 0, ""},
        {R"([{"lang_id":0,"update_optional":"o","update_mandatory":"m"}])", 1, 0, ""},
        // What is not an array of objects gives nothing of itself.
        {R"([1,"x",null,{"lang_id":0,"update_optional":"o"}])", 2, 0, "o"},
        {R"({"lang_id":0,"update_optional":"o"})", 2, 0, ""},
        {R"([{"lang_id":0,"update_optional":)", 2, 0, ""},
        {"", 2, 0, ""},
        {R"([{"lang_id":0,"update_optional":7}])", 2, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, Message(c.file, c.type, c.language)) << c.file << " type " << c.type;

    // A long text is cut at a character boundary.
    const std::string longText(VersionUpdater::kMaxMessageBytes - 1, 'a');
    const std::string cut = Message("[{\"update_optional\":\"" + longText + "\xc3\xa9z\"}]", 2, 0);
    EXPECT_EQ(longText, cut);
}

TEST(VersionUpdaterMessages, TheLanguageIsTheSettingsElseTheDevices)
{
    {
        GameSettings settings;
        settings.language = 4;
        EXPECT_EQ(4, VersionUpdater::GetMessageLanguage());
        settings.language = GameSettings::kLanguageNotChosen;
        EXPECT_EQ(0, VersionUpdater::GetMessageLanguage()) << "the device's";
    }
    EXPECT_EQ(0, VersionUpdater::GetMessageLanguage()) << "no settings";
    EXPECT_EQ(4, VersionUpdater::GetGameLanguage(3));
    EXPECT_EQ(0, VersionUpdater::GetGameLanguage(10));
    EXPECT_EQ(0, VersionUpdater::GetGameLanguage(-1));
}

// The downloaded messages reach the update's text in the player's language;
// without a text of its own the type's built-in text is shown.
TEST_F(VersionUpdate, TheDownloadedTextOrTheBuiltInOne)
{
    gametest::LevelResources resources;
    std::vector<contentkit::LanguagePack> packs;
    for (int pack = 0; pack < 4; ++pack)
        packs.push_back(gametest::SparseLanguagePack(("P" + std::to_string(pack)).c_str(), 1, {}));
    packs.push_back(gametest::SparseLanguagePack("P4", 0xd2, {{0x10, "Optional built in"}, {0xd1, "Required built in"}}));
    resources.SetNamed(1, "text_en_lang", contentkit::BuildLanguageFile(packs));
    resources.Mount();
    StringTable strings;
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    GameSettings settings;
    settings.language = 4;

    struct Case
    {
        const char* status;
        const char* file;
        const char* text;
    };
    const char* const file = R"([{"lang_id":0,"update_optional":"o-en"},{"lang_id":3,"update_optional":"o-es"}])";
    for (const Case& c : {Case{"optional", file, "o-es"}, Case{"required", file, "Required built in"},
                          Case{"optional", "{not json", "Optional built in"}, Case{"none", file, ""}}) {
        VersionUpdaterAccess::Reset();
        ScriptMessages(c.file);
        StartLayer(c.status);
        VersionUpdater& updater = VersionUpdaterAccess::Get();
        updater.Start();
        if (VersionUpdaterAccess::Messages() != nullptr) {
            EXPECT_TRUE(MessagesFinished()) << c.status;
        }
        EXPECT_EQ(c.text, updater.GetUpdateText()) << c.status << " " << c.file;
    }
    settings.language = GameSettings::kLanguageNotChosen;
    EXPECT_EQ("", VersionUpdaterAccess::Get().GetUpdateMessage(2)) << "type 1 downloaded nothing";
    VersionUpdaterAccess::Reset();
    ScriptMessages(file);
    StartLayer("optional");
    VersionUpdaterAccess::Get().Start();
    EXPECT_TRUE(MessagesFinished());
    EXPECT_EQ("o-en", VersionUpdaterAccess::Get().GetUpdateText()) << "no language chosen: the device's";
}

// The store opens in the browser with the network; without it the alert
// says so.
TEST_F(VersionUpdate, OpenStoreOpensTheStoreLinkOrShowsTheAlert)
{
    gametest::RecordingUrlOpener browser;
    gametest::RecordingPlatformAlert alerts;
    VersionUpdaterAccess::Get().OpenStore();
    EXPECT_EQ(std::vector<std::string>{VersionUpdater::GetStoreLink()}, browser.Take());
    s_network = false;
    VersionUpdaterAccess::Get().OpenStore();
    EXPECT_TRUE(browser.Take().empty());
    EXPECT_EQ(1u, alerts.Take().size());
}

} // namespace version_updater_test
