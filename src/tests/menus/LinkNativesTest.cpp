// The menus' web links, the social network's and the maker's pages, the feed
// addresses and the version notice: what reaches the browser, what the menu
// or the platform shows instead, and the update texts.

#include "contentkit/LanguageWriter.h"
#include "menus/LinkNatives.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "online/SocialLinks.h"
#include "online/VersionUpdater.h"
#include "support/ConsoleCapture.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "support/RecordingPlatformAlert.h"
#include "support/RecordingUrlOpener.h"
#include "support/VersionUpdaterAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace link_natives_test {

using gametest::NativeCaller;
using vantle::ASValue;
using Opened = std::vector<std::string>;

// Key under which the fixture hands its movie to the menu manager and makes it current; the
// destructor erases the same key.
constexpr std::int32_t kMenuMovie = 7;

// Kept outside the fixture because the probe is a plain function pointer, and only a lambda
// without captures converts to one. The fixture's constructor sets it back to true, so a test that
// ends offline does not affect the next.
bool s_network = true;

// The application with the texts of pack 4 and a menu movie on screen
// whose stage's errors are kept; the network as the test says, the browser
// and the platform's alerts recorded, the version updater put back.
struct LinkNatives : testing::Test
{
    LinkNatives()
    {
        std::vector<contentkit::LanguagePack> packs;
        // Four one-entry packs hold indexes 0 to 3, so that the pack added after them gets index
        // 4.
        for (int pack = 0; pack < 4; ++pack)
            packs.push_back(gametest::SparseLanguagePack(("P" + std::to_string(pack)).c_str(), 1, {}));
        // The size 0xd7 is one more than the highest text index used, 0xd6. The tests see 0x10 for
        // update type 2, 0xd1 for type 3, 0xd5 in the menu's ON_ERROR and 0xd6 in the platform's
        // alert.
        packs.push_back(gametest::SparseLanguagePack("P4", 0xd7,
                                                     {{0x10, "A new version is out"},
                                                      {0xd1, "Update to keep playing"},
                                                      {0xd5, "No network"},
                                                      {0xd6, "Care needs the network"}}));
        // The language file has to be in the resources before LoadLanguage below asks for English.
        kit.resources.SetNamed(9000, "text_en_lang", contentkit::BuildLanguageFile(packs));
        kit.Start();
        strings = std::make_unique<StringTable>();
        EXPECT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));
        movie.HandTo(*MenuManager::GetInstance(), kMenuMovie);
        MenuManager::GetInstance()->m_currentMovie = kMenuMovie;
        s_network = true;
        // Saved before the replacement below, so that the destructor can put back the probe that
        // was there.
        probe = Application::s_networkProbe;
        Application::s_networkProbe = [] { return s_network; };
    }
    ~LinkNatives() override
    {
        // A destructor's body runs before the members are destroyed, so the manager loses its
        // entry while the movie still exists.
        MenuManager::GetInstance()->m_movies.erase(kMenuMovie);
        Application::s_networkProbe = probe;
    }

    // Calls a native without arguments and expects a string answer. A wrong type is reported as a
    // failure but does not stop the test.
    std::string Text(vantle::NativeFunction native)
    {
        const ASValue answer = caller.Call(native);
        EXPECT_TRUE(answer.isString());
        return answer.toString().c_str();
    }

    // Members are built in this order and destroyed in reverse, so the kit outlives the string
    // table, the movie and the recorders. The error recorder takes the movie's address and must
    // stay below it.
    gametest::GameplayKit kit;
    std::unique_ptr<StringTable> strings;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    gametest::AnswerRecorder errors{&movie.fx, {"ON_ERROR"}};
    gametest::RecordingUrlOpener browser;
    gametest::RecordingPlatformAlert alerts;
    gametest::VersionUpdaterScope updater;
    NativeCaller caller;
    bool (*probe)() = nullptr;
};

// Without the links asset (the online layer is not up) each native opens
// its kind's default; a default of another scheme is not opened, and without
// the network the platform's alert says so.
TEST_F(LinkNatives, TheSocialLinksOpenEachKindThroughTheCheckedOpener)
{
    struct Case
    {
        vantle::NativeFunction native;
        std::int32_t kind;
        // Null for the leaderboards, whose address is not a stored page but the community site
        // with a path added.
        const char* link;
    };
    const std::string site = Application::s_communitySite;
    const Case cases[] = {{NativeOpenTwitter, SocialLinks::kTwitter, Application::s_twitterPage},
                          {NativeOpenFacebook, SocialLinks::kFacebookPage, Application::s_facebookPage},
                          {NativeCommunitySite, SocialLinks::kCommunity, Application::s_communitySite},
                          {NativeOpenLeaderboards, SocialLinks::kLeaderboard, nullptr}};
    // Without the links nothing opens.
    for (const Case& c : cases)
        caller.Call(c.native);
    // Take also empties the record, so each later check sees only the calls made since the
    // previous one.
    EXPECT_EQ(Opened{}, browser.Take());

    kit.app->CreateSocialLinks();
    for (const Case& c : cases) {
        caller.Call(c.native);
        EXPECT_EQ(Opened{c.link != nullptr ? std::string(c.link) : site + "/board.php?f=n"}, browser.Take())
            << c.kind;
        // The same native again, now offline: the browser gets nothing and exactly one alert
        // appears, with an empty first field and text 0xd6.
        s_network = false;
        caller.Call(c.native);
        EXPECT_EQ(Opened{}, browser.Take()) << c.kind << " offline";
        EXPECT_EQ((std::vector<gametest::RecordingPlatformAlert::Alert>{{"", "Care needs the network"}}),
                  alerts.Take())
            << c.kind;
        s_network = true;
    }
    // The page is a static array that outlives the test, so its content is copied here and put
    // back at the end.
    char page[sizeof Application::s_twitterPage];
    std::strcpy(page, Application::s_twitterPage);
    std::strcpy(Application::s_twitterPage, "file:///etc/passwd");
    caller.Call(NativeOpenTwitter);
    EXPECT_EQ(Opened{}, browser.Take());
    std::strcpy(Application::s_twitterPage, page);
}

TEST_F(LinkNatives, TheSocialNetworkAndCrossPromotionNeedTheNetworkOrShowTheMenuError)
{
    gametest::ConsoleCapture console;
    caller.Call(NativeOpenOrbnet);
    EXPECT_TRUE(kit.app->IsInMenuSection());
    EXPECT_EQ("Entering Application::GoToOrbnet()\n", console.Take());
    const Opened social = browser.Take();
    // Stops the test here if nothing was opened, since the next line reads element 0.
    ASSERT_EQ(1u, social.size());
    EXPECT_EQ(std::string(Application::s_orbnetHost) + "/orbnetweb/index/index?lg=EN&QPI=0", social[0]);

    caller.Call(NativeStartXPR);
    const Opened promotion = browser.Take();
    ASSERT_EQ(1u, promotion.size());
    EXPECT_EQ(std::string(Application::s_redirectHost) + "/redir/?from=AKW&game=AKW&op=LNX&game_type=DM&lg=EN&emb=1",
              promotion[0]);
    EXPECT_TRUE(errors.Lines().empty());

    s_network = false;
    // Going online set this flag above; clearing it lets the check below show that the offline
    // call leaves it alone.
    kit.app->SetInMenuSection(false);
    caller.Call(NativeOpenOrbnet);
    caller.Call(NativeStartXPR);
    EXPECT_FALSE(kit.app->IsInMenuSection());
    EXPECT_EQ(Opened{}, browser.Take());
    // The message is text 0xd5. Both natives report the same line, so it is expected twice.
    const std::string error = "ON_ERROR data=false errorID=-1 errorMSG=No network success=false";
    EXPECT_EQ((std::vector<std::string>{error, error}), errors.Lines());
}

TEST_F(LinkNatives, CustomerCareOpensOnlyWithTheNetwork)
{
    caller.Call(NativeCustumerCare);
    EXPECT_EQ(Opened{std::string(Application::s_redirectHost) + "/redir/?from=AKW&op=LNX&ctg=SUPPORT"},
              browser.Take());
    // Offline the platform's alert says so; the menu hears no error.
    s_network = false;
    caller.Call(NativeCustumerCare);
    EXPECT_EQ(Opened{}, browser.Take());
    EXPECT_EQ((std::vector<gametest::RecordingPlatformAlert::Alert>{{"", "Care needs the network"}}), alerts.Take());
    EXPECT_TRUE(errors.Lines().empty());
}

TEST_F(LinkNatives, ThePagesCodesAreEncodedIntoTheirAddresses)
{
    char product[sizeof Application::s_orbnetProduct];
    std::strcpy(product, Application::s_orbnetProduct);
    // The value carries its own separator: unencoded, "7&lg=FR" would add a second lg parameter.
    // As & becomes %26 and = becomes %3D, it stays a single QPI value.
    std::strcpy(Application::s_orbnetProduct, "7&lg=FR");
    EXPECT_EQ(std::string(Application::s_orbnetHost) + "/orbnetweb/index/index?lg=EN&QPI=7%26lg%3DFR",
              Application::GetOrbnetPageAddress());
    std::strcpy(Application::s_orbnetProduct, product);
}

TEST(FeedAddress, APrivacyNoticeGetsTheLanguagesCode)
{
    using link_natives::FeedAddress;
    EXPECT_EQ("https://h/privacy-notice?lang=fr", FeedAddress("https://h/privacy-notice", 1));
    EXPECT_EQ("https://h/privacy-notice?x=1?lang=ru", FeedAddress("https://h/privacy-notice?x=1", 9))
        << "an address with a query still gets the code";
    EXPECT_EQ("https://h/privacy-notice?lang=en", FeedAddress("https://h/privacy-notice", 10)) << "none chosen";
    // The largest unsigned value, which is what -1 becomes when converted, falls back to English
    // just as 10 does.
    EXPECT_EQ("https://h/privacy-notice?lang=en", FeedAddress("https://h/privacy-notice", 0xffffffffu));
    EXPECT_EQ("https://h/news", FeedAddress("https://h/news", 1));
}

TEST_F(LinkNatives, AFeedOpensInTheSettingsLanguageThroughTheCheck)
{
    GameSettings::GetInstance()->language = 1;
    caller.Call(NativeOpenURLFeed, {ASValue("https://h/privacy-notice")});
    caller.Call(NativeOpenURLFeed, {ASValue("https://h/news")});
    // This address has the notice's name but a file scheme, so it is refused. The number and the
    // call without an argument after it open nothing either, which leaves two addresses from five
    // calls.
    caller.Call(NativeOpenURLFeed, {ASValue("file:///privacy-notice")});
    caller.Call(NativeOpenURLFeed, {ASValue(3.0)});
    caller.Call(NativeOpenURLFeed);
    EXPECT_EQ((Opened{"https://h/privacy-notice?lang=fr", "https://h/news"}), browser.Take());
    s_network = false;
    caller.Call(NativeOpenURLFeed, {ASValue("https://h/news")});
    EXPECT_EQ(Opened{}, browser.Take());
    EXPECT_EQ(1u, alerts.Take().size()) << "the platform's alert says why";
}

// The downloaded messages are the updater's own tests'; without them the
// natives give the built-in text of the type.
TEST_F(LinkNatives, TheUpdateNoticeIsTheUpdatersTypeAndItsText)
{
    const ASValue unknown = caller.Call(NativeUpdateAvailable);
    ASSERT_TRUE(unknown.isNumber());
    EXPECT_EQ(0.0, unknown.toNumber()) << "not read yet";
    EXPECT_EQ("", Text(NativeMessageForUpdate));

    struct Case
    {
        std::uint32_t type;
        const char* shown;
    };
    for (const Case& c : {Case{2, "A new version is out"}, Case{3, "Update to keep playing"}, Case{1, ""}}) {
        // Sets the type directly, so no version check has to run. Type 1 shows that a known type
        // can still have an empty text.
        gametest::VersionUpdaterAccess::SetUpdateType(c.type);
        EXPECT_EQ(c.type, caller.Call(NativeUpdateAvailable).toNumber());
        EXPECT_EQ(c.shown, Text(NativeMessageForUpdate)) << c.type;
    }
    // The store's update page does not exist here.
    caller.Call(NativeAppStoreUpdate);
    EXPECT_EQ(Opened{}, browser.Take());
}

} // namespace link_natives_test
