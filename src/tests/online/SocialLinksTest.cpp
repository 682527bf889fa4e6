// The social links: the links asset over the defaults of the settings, what
// of a downloaded asset is refused, and the profile template filled without
// ever being a format. One test downloads the asset from a loopback backend.

#include "online/SocialLinks.h"
#include "orrel/Orrel.h"
#include "shell/Application.h"
#include "shell/AssetFetcher.h"
#include "support/OrrelFacadeStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace social_links_test {

std::string Link(const std::string& asset, std::int32_t kind)
{
    return SocialLinks::ReadLink(asset.data(), static_cast<std::int32_t>(asset.size()), kind);
}

TEST(SocialLinks, EachKindIsTheAssetsAddressOrItsDefault)
{
    const std::string site = Application::s_communitySite;
    const std::string defaults[] = {site + "/board.php?f=n", site, site + "/player.php?u=%s&t=%s&f=n",
                                    Application::s_facebookPage, Application::s_twitterPage};
    const std::string full = R"({"leaderboard":"https://l.test/b","community":"https://c.test/","profile":"https://p.test/%s/%s",
                                 "facebook_page":"https://f.test/g","twitter":"http://t.test/g"})";
    const std::string fromAsset[] = {"https://l.test/b", "https://c.test/", "https://p.test/%s/%s", "https://f.test/g",
                                     "http://t.test/g"};
    for (std::int32_t kind = 0; kind < SocialLinks::kKindCount; ++kind) {
        EXPECT_EQ(fromAsset[kind], Link(full, kind)) << kind;
        EXPECT_EQ(defaults[kind], SocialLinks::ReadLink(nullptr, -1, kind)) << kind << ": no asset";
        EXPECT_EQ(defaults[kind], SocialLinks::GetDefaultLink(kind)) << kind;
    }
    EXPECT_EQ("", Link(full, 5));
    EXPECT_EQ("", Link(full, -1));
    EXPECT_EQ("", SocialLinks::ReadLink(nullptr, -1, 5));
    EXPECT_EQ("https://l.test/b", SocialLinks::ReadLinkFromAsset(full.data(), static_cast<std::int32_t>(full.size()),
                                                                 "leaderboard"));

    // Values the asset cannot give: the kind's default stands.
    struct Case
    {
        const char* asset;
        const char* why;
    };
    for (const Case& c : {Case{R"({"twitter":""})", "empty"}, Case{R"({"community":"x"})", "absent"},
                          Case{R"({"twitter":3})", "a number"}, Case{R"({"twitter":["https://t.test"]})", "an array"},
                          Case{R"x({"twitter":"javascript:alert(1)"})x", "another scheme"},
                          Case{R"({"twitter":"file:///etc/passwd"})", "a file"},
                          Case{R"({"twitter":"https://t.test/a b"})", "a blank"},
                          Case{R"(["https://t.test"])", "not an object"}, Case{R"({"twitter":"https://t)", "unparsable"},
                          Case{"", "empty file"}}) {
        EXPECT_EQ(defaults[SocialLinks::kTwitter], Link(c.asset, SocialLinks::kTwitter)) << c.why;
    }
}

TEST(SocialLinks, TheProfileTemplateIsFilledTextuallyAndBounded)
{
    const std::string site = Application::s_communitySite;
    EXPECT_EQ(site + "/player.php?u=N&t=T&f=n", SocialLinks::FillProfileLink(SocialLinks::GetDefaultLink(2), "N", "T"));
    // A downloaded template is never a format: two "%s" are replaced, every
    // other '%' stays as it is.
    EXPECT_EQ("%nABC%s", SocialLinks::FillProfileLink("%n%s%s%s", "AB", "C"));
    EXPECT_EQ("https://p.test/%d%x%%", SocialLinks::FillProfileLink("https://p.test/%d%x%%", "a", "b"));
    EXPECT_EQ("https://p.test/only", SocialLinks::FillProfileLink("https://p.test/%s", "only", "unused"));
    // The values cannot add parameters.
    EXPECT_EQ("https://p.test/?u=a%26f%3Dy&t=%23", SocialLinks::FillProfileLink("https://p.test/?u=%s&t=%s", "a&f=y", "#"));

    // Long values are cut at the template's length plus the room, never in
    // the middle of an escape.
    const std::string link = "https://p.test/?u=%s&t=%s";
    const std::string filled = SocialLinks::FillProfileLink(link, std::string(300, '&'), "T");
    EXPECT_LE(filled.size(), link.size() + SocialLinks::kFillRoom);
    EXPECT_GE(filled.size(), link.size() + SocialLinks::kFillRoom - 2);
    EXPECT_EQ(0u, (filled.size() - std::string("https://p.test/?u=").size()) % 3) << filled;
}

// The links asset downloaded for real: until it arrives (and without the
// online layer) the defaults stand; then the asset's links, and an empty
// "twitter" still gives the default page.
TEST(SocialLinks, TheDownloadedAssetOverridesTheDefaults)
{
    orreltest::FakeOrrelBackend* backend = orreltest::StartTrustedBackend();
    const std::string home = orreltest::PrepareFacadeStart(*backend, "social_links");
    {
        SocialLinks offline;
        EXPECT_EQ(Application::s_twitterPage, offline.GetLink(SocialLinks::kTwitter));
        EXPECT_EQ("", offline.GetLinkFromAsset("twitter"));
    }
    orreltest::FakeOrrelAnswer asset;
    asset.body = R"({"twitter":"","community":"https://c.test/home"})";
    asset.delayMs = 1000;
    backend->Script("/assets/1%3A2/links_AKW", asset);
    orreltest::StartedFacade();
    {
        SocialLinks links;
        EXPECT_EQ(Application::s_communitySite, links.GetLink(SocialLinks::kCommunity)) << "still downloading";
        EXPECT_TRUE(orreltest::WaitFor([&] { return links.GetLinkFromAsset("community") != ""; }));
        EXPECT_EQ("https://c.test/home", links.GetLink(SocialLinks::kCommunity));
        EXPECT_EQ(Application::s_twitterPage, links.GetLink(SocialLinks::kTwitter));
        EXPECT_EQ("", links.GetLink(5));
    }
    orrel::Orrel::DestroyInstance();
    orreltest::StopTrustedBackend(backend);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

} // namespace social_links_test
