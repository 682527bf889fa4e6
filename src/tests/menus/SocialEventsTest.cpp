// The main menu's social buttons raised on a component movie's stage: the
// two-second spacing of shares and their need of a network, the social and
// cross-promotion pages, and the news feed's pages asked of the feeds
// manager.

#include "contentkit/LanguageWriter.h"
#include "menus/ASEvents.h"
#include "menus/HandlerRunState.h"
#include "menus/MenuManager.h"
#include "online/FeedsManager.h"
#include "online/OnlineServicesManager.h"
#include "online/PlatformServices.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/CallLog.h"
#include "support/ApplicationFixture.h"
#include "support/ComponentTestMovie.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingUrlOpener.h"
#include "zanith/os/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace socialevents_test {

using gametest::NewObject;
using gametest::Number;
using gametest::Raise;
using Lines = std::vector<std::string>;

constexpr std::int32_t kMenu = 3;

bool s_network = true;

std::map<std::string, std::string> EnglishTexts()
{
    std::vector<contentkit::LanguagePack> packs;
    for (int pack = 0; pack < 4; ++pack)
        packs.push_back(gametest::SparseLanguagePack(("P" + std::to_string(pack)).c_str(), 1, {}));
    packs.push_back(gametest::SparseLanguagePack(
        "P4", 0xd7, {{0xd5, "Promotion needs the network"}, {0xd6, "Sharing | needs the network"}}));
    const auto bytes = contentkit::BuildLanguageFile(packs);
    return {{"text_en_lang", std::string(bytes.begin(), bytes.end())}};
}

// The application with the English texts, a component movie as the current
// movie with the table's listeners and its errors kept, the network as the
// test says, the engine clock set by the test and the browser recorded.
struct SocialEvents : testing::Test
{
    SocialEvents()
    {
        HandlerRunState::Reset();
        EXPECT_TRUE(files.Loaded());
        strings = std::make_unique<StringTable>();
        EXPECT_TRUE(strings->LoadLanguage(StringTable::LANG_EN));
        menus.LoadMovie(kMenu, false, true, true, true);
        menus.m_currentMovie = kMenu;
        ASEvents::AddStageListeners(Movie());
        errors = std::make_unique<gametest::AnswerRecorder>(&Movie(), Lines{"ON_ERROR"});
        s_network = true;
        probe = Application::s_networkProbe;
        Application::s_networkProbe = [] { return s_network; };
    }
    ~SocialEvents() override
    {
        Application::s_networkProbe = probe;
        HandlerRunState::Reset();
    }

    vantle::RenderFX& Movie() { return *menus.GetMovie(kMenu)->Player(); }
    // A share at that engine time; the time of the last accepted share.
    std::uint64_t PostAt(std::uint32_t time, double media = 1)
    {
        zanith::os::Timer::setTime(time);
        Raise(Movie(), "ON_POST_TO_SOCIAL_MEDIA",
              NewObject(Movie(), {{"mediaID", Number(media)}, {"locationID", Number(2)}}));
        return HandlerRunState::s_posted ? HandlerRunState::s_timeSinceLastPost : 0;
    }
    void AskForFeed(double index)
    {
        Raise(Movie(), "ASK_FOR_VANTOREL_FEED", NewObject(Movie(), {{"index", Number(index)}}));
    }

    gametest::StandinScope standins;
    gametest::MenuTestFiles files{{{kMenu, gametest::BuildComponentMovie({})}}, EnglishTexts()};
    // The application the menu host\'s files come with.
    Application& app = files.Files().App();
    MenuManager menus{nullptr, true};
    std::unique_ptr<StringTable> strings;
    std::unique_ptr<gametest::AnswerRecorder> errors;
    gametest::RecordingUrlOpener browser;
    bool (*probe)() = nullptr;
};

TEST_F(SocialEvents, SharesAreTwoSecondsApartAndNeedTheNetwork)
{
    EXPECT_EQ(10000u, PostAt(10000));
    EXPECT_EQ(10000u, PostAt(11500)) << "1500 ms after the last accepted share: dropped";
    EXPECT_EQ(12500u, PostAt(12500)) << "2500 ms after it: accepted";
    EXPECT_EQ(12500u, PostAt(14499));
    EXPECT_EQ(14500u, PostAt(14500, 6)) << "2000 ms after it; the Google+ share opens nothing here";
    EXPECT_EQ(Lines{}, browser.Take());

    // Offline a share is refused before the window is looked at, and does
    // not start it; the menu hears no error (the platform's alert says it).
    HandlerRunState::Reset();
    s_network = false;
    EXPECT_EQ(0u, PostAt(20000));
    s_network = true;
    EXPECT_EQ(20500u, PostAt(20500));
    EXPECT_EQ(Lines{}, errors->Lines());

    // The first share at engine time 0 still starts the window.
    HandlerRunState::Reset();
    EXPECT_EQ(0u, PostAt(0));
    EXPECT_TRUE(HandlerRunState::s_posted);
    PostAt(1999);
    EXPECT_EQ(0u, HandlerRunState::s_timeSinceLastPost);
}

TEST_F(SocialEvents, TheCrossPromotionPageOpensWithTheNetworkElseTheMenuHearsAnError)
{
    Raise(Movie(), "ON_XPR_TAP");
    EXPECT_TRUE(app.IsInMenuSection());
    EXPECT_EQ(Lines{GetCrossPromotionLink()}, browser.Take());
    EXPECT_EQ(Lines{}, errors->Lines());

    app.SetInMenuSection(false);
    s_network = false;
    Raise(Movie(), "ON_XPR_TAP");
    EXPECT_FALSE(app.IsInMenuSection());
    EXPECT_EQ(Lines{}, browser.Take());
    EXPECT_EQ(Lines{"ON_ERROR data=false errorID=-1 errorMSG=Promotion needs the "
                    "network success=false"},
              errors->Lines());

    // The program's pages: the maker's page on the short-message network,
    // none for Google+.
    s_network = true;
    Raise(Movie(), "ON_TWITTER_BTN_TAP");
    Raise(Movie(), "ON_GOOGLEPLUS_BTN_TAP");
    EXPECT_EQ(Lines{GetTwitterLink()}, browser.Take());
}

TEST_F(SocialEvents, TheFirstPageOfTheFeedRestartsItFromEmpty)
{
    FeedsManager& feeds = app.m_onlineServices.GetFeedsManager();
    feeds.HandleAnswer("<feed><entry><title>kept</title></entry></feed>");
    ASSERT_EQ(1u, feeds.GetEntries().size());

    AskForFeed(1);
    EXPECT_EQ(1u, feeds.GetEntries().size()) << "a later page keeps what is held";
    EXPECT_EQ(1u, feeds.GetQueuedRequests());
    AskForFeed(0);
    EXPECT_EQ(0u, feeds.GetEntries().size());
    EXPECT_EQ(0, feeds.GetOffset());
    EXPECT_EQ(2u, feeds.GetQueuedRequests());
    Raise(Movie(), "ASK_FOR_VANTOREL_FEED");
    EXPECT_EQ(3u, feeds.GetQueuedRequests()) << "a request without an index asks for the first page";
}

} // namespace socialevents_test
