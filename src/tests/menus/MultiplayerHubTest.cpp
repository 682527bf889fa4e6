// The multiplayer hub's natives over the level kit's application with a
// rank table of 20 ranks: the hub template put together from the player's
// statistics and split into lines, the header values offline, with a
// copied online identity and online, the profile page's address, and the
// friends' pictures kept in step with the friends list.

#include "menus/AvatarGroup.h"
#include "menus/AvatarsManager.h"
#include "menus/MultiplayerHubNatives.h"
#include "profile/PlayerProfileLocal.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/CurrentOnlineProfile.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/NativeCallRecord.h"
#include "support/ProgressionTables.h"
#include "support/RecordingUrlOpener.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "webmoor/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hub_test {

using hub_natives::ExpandHubTemplate;
using hub_natives::HubValues;
using hub_natives::SplitHubLines;
using Lines = std::vector<std::string>;
using vantle::ASValue;

// Runs the multiplayer hub's natives and their text helpers against known statistics. The first
// test calls ExpandHubTemplate and SplitHubLines directly, with no game behind them. The Hub
// fixture then builds a game whose language pack holds the hub template and whose profile is
// loaded from JSON, and its tests call the natives as a movie would, reading the results back
// through Member, Shown and Header. The tests share application state through static members and
// singletons, so the online flag, the site and the probe are put back afterwards.
TEST(HubTemplate, PlaceholdersByTheirFirstLettersAndLinesWithoutEmptyOnes)
{
    HubValues values;
    values.timePlayed = "01:02:03";
    values.kills = "5";
    values.deaths = "3";
    values.playersOnline = "-1";
    struct Case
    {
        const char* hubTemplate;
        const char* text;
    };
    // The text between "[" and the next "]" is matched as the start of a placeholder's name, so
    // "[KILL]" gives 5 while "[KILLSX]" gives nothing. "[]" fits any name and gives the time
    // played. In "[[KILLS]]" the name read is "[KILLS", which matches none, and the last "]" stays
    // as plain text. A "[" that is never closed drops the rest.
    const Case cases[] = {
        {"Kills: [KILLS]|Deaths: [DEATHS]", "Kills: 5|Deaths: 3"},
        {"A|B", "A|B"},
        {"[KILLS] kills", "5 kills"},
        {"a[KILLS", "a"},
        {"x[OTHER]y[KILLS]", "xy5"},
        {"[KILL]", "5"},
        {"[KILLSX]", ""},
        {"[]", "01:02:03"},
        {"[T]", "01:02:03"},
        {"[PLAYERS_ONLINE]", "-1"},
        {"a]b[", "a]b"},
        {"[[KILLS]]", "]"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, ExpandHubTemplate(c.hubTemplate, values)) << c.hubTemplate;

    EXPECT_EQ((Lines{"Kills: 5", "Deaths: 3"}), SplitHubLines("Kills: 5|Deaths: 3"));
    EXPECT_EQ((Lines{"a", "b"}), SplitHubLines("a||b"));
    // "|", "\r" and "\n" each end a line, and the empty pieces between neighbouring separators are
    // dropped.
    EXPECT_EQ((Lines{"a", "b", "c"}), SplitHubLines("|a\r\nb\n|c|"));
    EXPECT_EQ(Lines{}, SplitHubLines("||\n"));

    // The text is held to 1,023 bytes, without cutting a character.
    values.kills = std::string(600, 'k');
    // The two values make 1,200 bytes, so the second is cut part way through.
    EXPECT_EQ(hub_natives::kMaxHubText, ExpandHubTemplate("[KILLS][KILLS]", values).size());
    values.kills = "\xC3\xA9";
    // None of the 511 brackets is closed, so everything from the first one on is dropped.
    const std::string accents = ExpandHubTemplate("x" + std::string(511, '[') + "", values);
    EXPECT_EQ("x", accents);
    std::string many = "xx";
    for (int i = 0; i < 600; ++i)
        many += "[KILLS]";
    // The two "x" and 510 two-byte characters make 1,022 bytes; one more character would need
    // 1,024, past the limit.
    EXPECT_EQ(1022u, ExpandHubTemplate(many, values).size()) << "the last character would not fit whole";
}

// ---- The natives over the game.

constexpr std::int32_t kRanks = 20;
// The experience at which a rank begins: 0 for rank 1, 300 for rank 4, 800 for rank 9.
std::int32_t Threshold(std::int32_t rank) { return 100 * (rank - 1); }

// Gives an undefined value when the argument is no object, so a failed call shows up in the
// comparison instead of crashing the test.
ASValue Member(const ASValue& object, const char* name)
{
    ASValue member;
    if (object.toObject() != nullptr)
        object.toObject()->getMember(vantle::String(name), &member);
    return member;
}

// Numbers lose their fraction and texts stay as they are, so a number -1 and a text "-1" read the
// same here.
std::string Shown(const ASValue& value)
{
    if (value.isNumber())
        return std::to_string(static_cast<long long>(value.toNumber()));
    return value.isUndefined() ? "undefined" : value.toCStr();
}

// The local player every hub test starts from: 300 experience, which is rank 4 of 20, and 3
// deaths.
struct Hub : testing::Test
{
    Hub()
    {
        std::vector<Structs::MPRank> ranks;
        for (std::int32_t rank = 1; rank <= kRanks; ++rank)
            ranks.push_back({10 + rank, Threshold(rank)});
        tables.SetRanks(ranks, std::vector<Structs::MPVeteran>(15, {0, 500}));
        // The language file has to be in the resources before LoadLanguage below reads it. The
        // template has index 0x526, so its pack is given 0x527 entries, one more than that index.
        kit.resources.SetNamed(
            1, "text_en_lang",
            gametest::BuildLanguageFile({gametest::SparseLanguagePack("menu", 1, {}), gametest::SparseLanguagePack("p1", 1, {}),
                                         gametest::SparseLanguagePack("hub", 0x527,
                                                                      {{0x526, "Kills: [KILLS]|Deaths: [DEATHS]"}})}));
        kit.Start();
        EXPECT_TRUE(Application::s_instance->m_stringTable->LoadLanguage(StringTable::LANG_EN));
        profile().ValidateProfile();
        webmoor::Json::Value json(webmoor::Json::objectValue);
        json["CurrentXP"] = Threshold(4);
        json["TotalDeaths"] = 3;
        json["Actions"]["action0"] = 12;
        EXPECT_TRUE(profile().Deserialize(json, true));
    }
    // The header test leaves the flag on. This body runs before the kit member is destroyed, while
    // the application can still be reached.
    ~Hub() override { Application::s_instance->m_onlineServices.online = false; }

    PlayerProfileLocal& profile() { return *GameSettings::GetInstance()->GetLocalProfile(); }
    // Joins the eight header values with spaces in this fixed order, which the expected texts
    // below follow; a missing one reads "undefined".
    std::string Header(const ASValue& answer) const
    {
        std::string text;
        for (const char* name : {"NbPlayers", "NbMails", "NbCreditsLocal", "NbCreditsOnline", "RankNumber", "RankIcon",
                                 "CountryIndex", "PlayerName"})
            text += std::string(text.empty() ? "" : " ") + Shown(Member(answer, name));
        return text;
    }
    // Asked anew for each expectation, so the tests do not depend on how many credits a new
    // profile has.
    std::string Credits() { return formatTAmount<int>(profile().GetCredits(), false, false); }
    std::string Unused(const ASValue& answer) const
    {
        std::string text;
        for (const char* name : {"x"})
            text += Shown(Member(answer, name));
        return text;
    }

    gametest::GameplayKit kit;
    gametest::ProgressionTables tables;
    gametest::NativeCaller caller;
};

TEST_F(Hub, HeaderOfflineWithACopiedIdentityAndOnline)
{
    ASValue lines = caller.Object();
    const ASValue answer = caller.Call(NativeSetMultiplayerHubInfos, {lines});
    const std::string name = GameSettings::GetInstance()->GetPlayerName();
    // The answer above is already taken, so its online credits still read 0; the later offline
    // answers show 77.
    profile().SetOnlineCredits(77);
    // Only the start of the line is checked, by finding the prefix at position 0; the number of
    // kills is left open.
    EXPECT_EQ(0u, Shown(Member(lines, "0")).rfind("Kills: ", 0)) << Shown(Member(lines, "0"));
    EXPECT_EQ("Deaths: 3", Shown(Member(lines, "1")));
    EXPECT_EQ("undefined", Shown(Member(lines, "2")));
    // Experience 300 gives rank 4 for both number and icon, and without an online identity the
    // country is -1.
    EXPECT_EQ("-1 -1 " + Credits() + " 0 4 4 -1 " + name, Header(answer));

    // The copy of the online identity: the rank of its experience, its
    // veteran level past the ranks, its country and name.
    profile().SetOnlineCurrentXp(Threshold(9) + 5);
    // The icon continues past the 20 ranks: veteran level 2 gives 20 + 2 = 22, while the rank
    // number stays 9.
    profile().SetOnlineVeteranRank(2);
    profile().SetOnlineIdentity("Kestrel", 12);
    EXPECT_EQ("-1 -1 " + Credits() + " 77 9 22 12 Kestrel",
              Header(caller.Call(NativeSetMultiplayerHubInfos, {caller.Object()})));
    // No array for the lines: the answer still comes.
    EXPECT_EQ("-1 -1 " + Credits() + " 77 9 22 12 Kestrel",
              Header(caller.Call(NativeSetMultiplayerHubInfos)));

    // Online with a valid profile: no credits, no country, the profile's rank.
    gametest::CurrentOnlineProfile online("alice");
    Application::s_instance->m_onlineServices.online = true;
    EXPECT_EQ("-1 -1 0 0 1 1 -1 " + name, Header(caller.Call(NativeSetMultiplayerHubInfos, {caller.Object()})));
    // Online without a valid profile: the local one, as offline.
    online.profile.InvalidateProfile();
    // The online flag is still set here; the profile's validity alone brings the local values
    // back.
    EXPECT_EQ("-1 -1 " + Credits() + " 77 9 22 12 Kestrel",
              Header(caller.Call(NativeSetMultiplayerHubInfos, {caller.Object()})));
}

TEST_F(Hub, TheProfilePageOpensFilledUnderTheConfiguredSite)
{
    gametest::RecordingUrlOpener browser;
    // Take hands over the addresses opened by this one call, so an empty list means that the
    // browser was not asked.
    const auto open = [&](const char* a, const char* b) {
        caller.Call(NativeOpenUserFullProfile, {ASValue(a), ASValue(b)});
        return browser.Take();
    };
    EXPECT_EQ(Lines{}, open("a", "b")) << "no links yet";
    // The community site's profile page, filled with the name then the token.
    const std::string site = Application::s_communitySite;
    // The site and the probe are both set before CreateSocialLinks runs; the old values are kept
    // for the end of the test.
    std::snprintf(Application::s_communitySite, sizeof Application::s_communitySite, "%s", "https://site.example");
    const auto probe = Application::s_networkProbe;
    Application::s_networkProbe = [] { return true; };
    kit.app->CreateSocialLinks();
    // The native takes the token first and the name second, while the address has the name in "u"
    // and the token in "t".
    EXPECT_EQ(Lines{"https://site.example/player.php?u=b&t=a&f=n"}, open("a", "b"));
    // Reserved characters are percent-encoded, so the "&" and "=" in the token stay inside "t" and
    // cannot add or replace a parameter.
    EXPECT_EQ(Lines{"https://site.example/player.php?u=%2F%2Fevil&t=a%26f%3Dy&f=n"}, open("a&f=y", "//evil"));
    // Both are static and outlive this test, so later tests would otherwise see the changed
    // values.
    Application::s_networkProbe = probe;
    std::snprintf(Application::s_communitySite, sizeof Application::s_communitySite, "%s", site.c_str());
}

TEST_F(Hub, TheFriendsPicturesFollowTheListShown)
{
    if (kit.app->m_avatars == nullptr)
        kit.app->m_avatars = new AvatarsManager();
    AvatarsManager& avatars = *kit.app->m_avatars;
    avatars.Init();
    // Brings both groups back to the same start before each call: four friends' names, one pending
    // friends' request and one pending request of the top hub.
    const auto fill = [&] {
        avatars.ClearGroup(AvatarsManager::kFriends);
        avatars.CancelRequests(AvatarsManager::kTopHub);
        for (const char* name : {"w", "x", "y", "z"})
            avatars.RequestAvatar(AvatarsManager::kFriends, name, "");
        avatars.AddRequest(AvatarsManager::kFriends, "w");
        avatars.AddRequest(AvatarsManager::kTopHub, "v");
    };
    const auto keep = [&](const std::vector<ASValue>& names, double count) {
        fill();
        auto* list = new vantle::ASArray(caller.GetPlayer());
        ASValue listValue;
        listValue.setObject(list);
        for (const ASValue& name : names)
            list->pushBack(name);
        caller.Call(DownloadAvatarsForFriends, {listValue, ASValue(count)});
        // The friends' pending request for "w" is cancelled in each case, while the other group's
        // request for "v" must survive.
        EXPECT_EQ(std::vector<std::int32_t>{AvatarsManager::kTopHub}, avatars.GetPendingGroups());
        return avatars.GetGroup(AvatarsManager::kFriends)->GetNames();
    };
    const ASValue x("x"), y("y");
    EXPECT_EQ((Lines{"x", "y"}), keep({x, y}, 2));
    EXPECT_EQ(Lines{"x"}, keep({x, y}, 1));
    EXPECT_EQ(Lines{}, keep({x, y}, 0));
    // A negative count keeps nobody, just as 0 does.
    EXPECT_EQ(Lines{}, keep({x, y}, -3));
    EXPECT_EQ((Lines{"x", "y"}), keep({x, y}, 1e12)) << "no element past the array is read";
    EXPECT_EQ(Lines{"y"}, keep({ASValue(5), y}, 2)) << "a number names nobody";

    // A missing array empties the group although the count says 3; the old names are not kept.
    fill();
    caller.Call(DownloadAvatarsForFriends, {ASValue(), ASValue(3)});
    EXPECT_EQ(Lines{}, avatars.GetGroup(AvatarsManager::kFriends)->GetNames()) << "no array";
}

} // namespace hub_test
