// The multiplayer header, the statistics pages (the player's own and
// another player's), the veteran offer and the player's name, raised
// through the event table on a built component movie (the current menu
// movie) over the level kit's application and settings with a rank table
// of five ranks: what each answer holds for the profiles.

#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "online/FriendManager.h"
#include "online/ProfileOperations.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/CurrentOnlineProfile.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/AnswerMembers.h"
#include "support/ProgressionTables.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "webmoor/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace playerinfos_test {

using vantle::ASValue;
using Json = webmoor::Json::Value;
using Members = gametest::AnswerFields;

ASValue Flag(bool on)
{
    ASValue value;
    value.setBool(on);
    return value;
}

// The five ranks start at 0, 100, 200, 300 and 400 experience. The tests set experience as
// Threshold(r) plus a small surplus, so Threshold(3) + 10 is 210 and must read back as rank 3.
constexpr std::int32_t kRanks = 5;
// Rank r is reached at 100 (r - 1) experience; its title is text 10 + r.
std::int32_t Threshold(std::int32_t rank) { return 100 * (rank - 1); }

// Builds the language file the answers' texts come from. The two empty entries keep the filled
// packs in their places in the list, so a new pack must not shift them. Text 884 is the title the
// veteran offer test expects, and text 337 is the name a player gets for an empty one.
contentkit::Bytes Strings()
{
    std::vector<std::pair<std::int32_t, std::string>> menu;
    for (std::int32_t rank = 1; rank <= kRanks; ++rank)
        menu.push_back({10 + rank, "Title " + std::to_string(rank)});
    return gametest::BuildLanguageFile(
        {gametest::SparseLanguagePack("menu", 20, menu),
         {},
         gametest::SparseLanguagePack("mp", 890, {{884, "Become a veteran"}, {885, "Veteran again"}}),
         {},
         gametest::SparseLanguagePack("names", 338, {{337, "Soldier"}})});
}

using gametest::MemberNames;
using gametest::MemberValue;

// The kit's application and settings in English with the rank table, the
// built movie current in the menu host and hearing the event table, and a
// valid local profile as the current one.
struct PlayerInfos : testing::Test
{
    // The constructor enters the movie in the menu manager under this key and the destructor
    // removes it by the same key, so both must use it.
    static constexpr std::int32_t kMovieKey = 77;

    // Rank table and language file are set up before the kit starts. What follows goes through the
    // application, menu manager and settings singletons, so it comes after Start.
    PlayerInfos()
    {
        std::vector<Structs::MPRank> ranks;
        for (std::int32_t rank = 1; rank <= kRanks; ++rank)
            ranks.push_back({10 + rank, Threshold(rank)});
        // The second number of the three equal veteran entries is 400 + 1000 = 1400. The tests'
        // 5400 experience lies above it and their 125 below, which gives both answers for
        // isVeteranAvailable.
        tables.SetRanks(ranks, std::vector<Structs::MPVeteran>(3, {0, Threshold(kRanks) + 1000}));
        kit.resources.SetNamed(1, "text_en_lang", Strings());
        kit.Start();
        // A fatal ASSERT returns from its function and cannot be used in a constructor. With
        // EXPECT a failed load is recorded and the set-up goes on, so later text mismatches may
        // only follow from this one.
        EXPECT_TRUE(Application::s_instance->m_stringTable->LoadLanguage(StringTable::LANG_EN));
        ASEvents::AddStageListeners(movie.fx);
        MenuManager* menus = MenuManager::GetInstance();
        // The movie is entered under its key first and made the current one after, so the current
        // key never names a missing entry.
        movie.HandTo(*menus, kMovieKey);
        menus->m_currentMovie = kMovieKey;
        local().ValidateProfile();
        settings().SetPlayerName("Ann");
    }
    // A destructor's body runs before the members are destroyed, so the manager's entry goes while
    // the movie still exists. The current key and the online flag are put back too, since they sit
    // in objects reached through singletons and not in this fixture.
    ~PlayerInfos() override
    {
        MenuManager* menus = MenuManager::GetInstance();
        menus->m_movies.erase(kMovieKey);
        menus->m_currentMovie = -1;
        Application::s_instance->m_onlineServices.online = false;
    }

    GameSettings& settings() { return *GameSettings::GetInstance(); }
    PlayerProfileLocal& local() { return *settings().GetLocalProfile(); }
    // This sets the flag alone. A test that needs an online profile also creates a
    // CurrentOnlineProfile, which has to stay in scope while events are raised.
    static void SetOnline(bool online) { Application::s_instance->m_onlineServices.online = online; }

    // Loads a profile through its own Deserialize. Lifetime experience is set a million above the
    // current one, so an answer that mixed up the two would show. All kills are booked on the
    // single action0. The ASSERT leaves only this helper, so after a failure the calling test
    // still runs on.
    static void Give(PlayerProfileBase& to, std::int32_t xp, std::int32_t kills, std::int32_t deaths)
    {
        Json json(webmoor::Json::objectValue);
        json["CurrentXP"] = xp;
        json["LifetimeXP"] = xp + 1000000;
        json["TotalDeaths"] = deaths;
        json["Actions"]["action0"] = kills;
        ASSERT_TRUE(to.Deserialize(json, false));
    }

    // Without a second argument the event carries a default-constructed value, which the tests use
    // for an event sent with no data.
    void Raise(const char* event, const ASValue& data = ASValue()) { gametest::Raise(movie.fx, event, data); }

    // Members are built in this order and destroyed in reverse. The recorder takes movie.fx, so it
    // must stay below the movie, and the kit outlives them all.
    gametest::GameplayKit kit;
    gametest::ProgressionTables tables;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    gametest::AnswerMembers recorder{
        movie.fx, {"PLAYER_INFOS_READY", "USER_STATS_READY", "STRANGER_STATS_READY", "GET_SHOW_VETERAN_READY"}};
};

// ---- The header

TEST_F(PlayerInfos, TheHeaderNamesThePlayerAndKeepsTheLastOnlineCreditsForOfflineUse)
{
    Give(local(), Threshold(3) + 10, 0, 0);
    local().AddCredits(1234);
    // The expected text is formatted from the profile's real balance after the 1234 are added, so
    // the test does not depend on what a fresh profile starts with.
    const std::string offlineCredits = formatTAmount<int>(local().GetCredits(), false, false);
    Raise("ASK_FOR_PLAYER_INFOS");
    ASSERT_EQ(1u, recorder.answers.size());
    const gametest::AnswerMembers::Answer& offline = recorder.answers[0];
    EXPECT_EQ("true", offline.success);
    EXPECT_EQ((std::set<std::string>{"name", "rank", "rankIcon", "avatar", "onlineCredits", "offlineCredits",
                                        "isMuted", "isVeteran"}),
              MemberNames(offline.data));
    EXPECT_EQ("Ann", MemberValue(offline.data, "name"));
    EXPECT_EQ("3", MemberValue(offline.data, "rank"));
    EXPECT_EQ("3", MemberValue(offline.data, "rankIcon"));
    EXPECT_EQ("0", MemberValue(offline.data, "onlineCredits")) << "never online";
    EXPECT_EQ(offlineCredits, MemberValue(offline.data, "offlineCredits"));
    EXPECT_EQ("true", MemberValue(offline.data, "isMuted"));
    EXPECT_EQ("false", MemberValue(offline.data, "isVeteran"));

    // Online the online profile's credits show, and are kept for offline.
    gametest::CurrentOnlineProfile online("orbnet:ann");
    // Read before the 700 are added, so the expected figure is the starting balance plus 700,
    // whatever that balance is.
    const std::int32_t onlineCredits = online.profile.GetCredits() + 700;
    online.profile.AddCredits(700);
    SetOnline(true);
    Raise("ASK_FOR_PLAYER_INFOS");
    // The order matters: the request made online comes first, and the one made offline must then
    // repeat its figure. Answer 1 is the online one, answer 2 the offline one.
    SetOnline(false);
    Raise("ASK_FOR_PLAYER_INFOS");
    ASSERT_EQ(3u, recorder.answers.size());
    const std::string shown = formatTAmount<int>(onlineCredits, false, false);
    EXPECT_EQ(shown, MemberValue(recorder.answers[1].data, "onlineCredits"));
    EXPECT_EQ(shown, MemberValue(recorder.answers[2].data, "onlineCredits"));
    EXPECT_EQ(offlineCredits, MemberValue(recorder.answers[2].data, "offlineCredits"));
}

TEST_F(PlayerInfos, AnOnlineProfileThatIsNotValidShowsTheLocalRankAndVeteranMark)
{
    // The local profile gets rank 4 and the online one rank 2, so the rank in the answer tells
    // which profile it was read from. The online flag stays on for both requests; only the
    // profile's validity changes.
    Give(local(), Threshold(4), 0, 0);
    gametest::CurrentOnlineProfile online("orbnet:ann");
    Give(online.profile, Threshold(2), 0, 0);
    SetOnline(true);
    Raise("ASK_FOR_PLAYER_INFOS");
    online.profile.InvalidateProfile();
    Raise("ASK_FOR_PLAYER_INFOS");
    ASSERT_EQ(2u, recorder.answers.size());
    EXPECT_EQ("2", MemberValue(recorder.answers[0].data, "rank"));
    EXPECT_EQ("4", MemberValue(recorder.answers[1].data, "rank"));
    EXPECT_EQ("4", MemberValue(recorder.answers[1].data, "rankIcon"));
}

// ---- Statistics

TEST_F(PlayerInfos, OwnStatisticsHoldEveryMemberWithItsText)
{
    // 125 experience lies in rank 2, which runs from 100 to 200. That leaves 75 to go, and 25 of
    // 100 gives the bar's 0.25.
    Give(local(), Threshold(2) + 25, 12, 0);
    // The values are neither rising nor falling, so the expected [4,9,2] also shows that they are
    // not sorted.
    for (const std::int16_t value : {4, 9, 2})
        local().AddGraphValue(value);
    // No data, an object without an id and an empty id all mean the player's own page. Only the
    // first answer's members are checked in full below.
    for (const ASValue& data : {ASValue(), gametest::NewObject(movie.fx, {}),
                                gametest::NewObject(movie.fx, {{"id", gametest::Text("")}})})
        Raise("ASK_FOR_USER_STATS", data);
    ASSERT_EQ(3u, recorder.answers.size());
    for (const gametest::AnswerMembers::Answer& heard : recorder.answers) {
        EXPECT_EQ("USER_STATS_READY", heard.type);
        EXPECT_EQ("true", heard.success);
    }
    const Members& stats = recorder.answers[0].data;
    EXPECT_EQ((std::set<std::string>{"name", "rank", "rankName", "rankIcon", "xp", "xpToGo", "xpBarScale",
                                        "xpLevelTotal", "KDratio", "winLossRatio", "played", "totalKills",
                                        "totalDeaths", "totalWins", "totalLoss", "progress", "registerDate",
                                        "lastOnline", "timePlayed", "nextRankXP", "isVeteran",
                                        "isVeteranAvailable", "avatar", "killsArchive"}),
              MemberNames(stats));
    EXPECT_EQ("Ann", MemberValue(stats, "name"));
    EXPECT_EQ("2", MemberValue(stats, "rank"));
    EXPECT_EQ("Title 2", MemberValue(stats, "rankName"));
    EXPECT_EQ("125", MemberValue(stats, "xp"));
    EXPECT_EQ("75", MemberValue(stats, "xpToGo"));
    EXPECT_EQ("0.25", MemberValue(stats, "xpBarScale"));
    EXPECT_EQ("0.25", MemberValue(stats, "progress"));
    // The lifetime figure, 125 + 1000000, written with thousands separators; the plain experience
    // above stays 125.
    EXPECT_EQ("1,000,125", MemberValue(stats, "xpLevelTotal"));
    // With 12 kills and 0 deaths there is no ratio to work out, so a dash is shown.
    EXPECT_EQ("-", MemberValue(stats, "KDratio")) << "no deaths";
    EXPECT_EQ("-", MemberValue(stats, "winLossRatio")) << "no losses";
    EXPECT_EQ("00:00:00", MemberValue(stats, "timePlayed"));
    EXPECT_EQ("200", MemberValue(stats, "nextRankXP"));
    EXPECT_EQ("false", MemberValue(stats, "isVeteran"));
    EXPECT_EQ("false", MemberValue(stats, "isVeteranAvailable"));
    EXPECT_EQ("[4,9,2]", MemberValue(stats, "killsArchive")) << "the ring has not filled yet";
}

TEST_F(PlayerInfos, TheLastRankShowsAFullBarAndTheGraphItsTenLatestValuesOldestFirst)
{
    // 5400 is far beyond the last threshold of 400 and no further rank exists. The bar then reads
    // 1 while progress reads 0, although the two agree at lower ranks.
    Give(local(), Threshold(kRanks) + 5000, 3, 2);
    // Thirteen values go in and ten are kept: 1, 2 and 3 drop out, leaving 4 to 13.
    for (std::int16_t value = 1; value <= 13; ++value)
        local().AddGraphValue(value);
    Raise("ASK_FOR_USER_STATS");
    ASSERT_EQ(1u, recorder.answers.size());
    const Members& stats = recorder.answers[0].data;
    EXPECT_EQ("5", MemberValue(stats, "rank"));
    EXPECT_EQ("1", MemberValue(stats, "xpBarScale"));
    EXPECT_EQ("0", MemberValue(stats, "progress"));
    EXPECT_EQ("0", MemberValue(stats, "xpToGo"));
    EXPECT_EQ("true", MemberValue(stats, "isVeteranAvailable"));
    EXPECT_EQ("[4,5,6,7,8,9,10,11,12,13]", MemberValue(stats, "killsArchive"));
}

TEST_F(PlayerInfos, AnotherPlayersStatisticsNameTheFriendAndAreAskedForWhenNotLoaded)
{
    gametest::CurrentOnlineProfile own("orbnet:ann");
    SetOnline(true);
    FriendManager& friends = Application::s_instance->m_onlineServices.GetFriendManager();
    Json list(webmoor::Json::arrayValue);
    Json bob(webmoor::Json::objectValue);
    bob["name"] = "Bobby";
    bob["credential"] = "orbnet:bob";
    list.append(bob);
    // Only bob is on the friend list, so his name can be found there while cy's cannot.
    friends.CompleteFriends(list);
    // Both players get the same loaded, valid profile, so the answers' names can differ only
    // through the friend list.
    for (const char* credential : {"orbnet:bob", "orbnet:cy"}) {
        PlayerProfileOnline* other = gametest::CurrentOnlineProfile::Manager().GetProfile(credential);
        ASSERT_NE(nullptr, other);
        other->SetState(PlayerProfileOnline::PS_LOADED);
        other->ValidateProfile();
        // The same 5400 experience makes the veteran rank available on the player's own page, so
        // the false expected below comes from whose profile it is.
        Give(*other, Threshold(kRanks) + 5000, 1, 1);
    }
    Raise("ASK_FOR_STRANGER_STATS", gametest::NewObject(movie.fx, {{"id", gametest::Text("orbnet:bob")}}));
    Raise("ASK_FOR_USER_STATS", gametest::NewObject(movie.fx, {{"id", gametest::Text("orbnet:cy")}}));
    ASSERT_EQ(2u, recorder.answers.size());
    EXPECT_EQ("STRANGER_STATS_READY", recorder.answers[0].type);
    EXPECT_EQ("true", recorder.answers[0].success);
    EXPECT_EQ("Bobby", MemberValue(recorder.answers[0].data, "name"));
    EXPECT_EQ("false", MemberValue(recorder.answers[0].data, "isVeteranAvailable")) << "only the player may accept";
    EXPECT_EQ("", MemberValue(recorder.answers[1].data, "name")) << "not a friend";

    // A player whose profile is not loaded yet is waited for.
    recorder.answers.clear();
    // Checked beforehand, so that the pending state seen after the event is known to come from it.
    EXPECT_FALSE(friends.IsStrangerStatsPending());
    Raise("ASK_FOR_USER_STATS", gametest::NewObject(movie.fx, {{"id", gametest::Text("orbnet:dee")}}));
    EXPECT_TRUE(recorder.answers.empty());
    EXPECT_TRUE(friends.IsStrangerStatsPending());

    // The player's own profile that is not valid is not answered at all.
    own.profile.InvalidateProfile();
    Raise("ASK_FOR_USER_STATS");
    EXPECT_TRUE(recorder.answers.empty());
}

// ---- Veteran and name

TEST_F(PlayerInfos, TheVeteranOfferNamesTheNextVeteranRankAndAYesAsksThePortal)
{
    // The offer is answered at 400 experience already, below the 1400 in the veteran table.
    Give(local(), Threshold(kRanks), 0, 0);
    Raise("GET_SHOW_VETERAN");
    ASSERT_EQ(1u, recorder.answers.size());
    EXPECT_EQ((Members{{"title", "Become a veteran"}, {"icon", "5"}}), recorder.answers[0].data);

    gametest::CurrentOnlineProfile online("orbnet:ann");
    SetOnline(true);
    ProfileOperations& operations = Application::s_instance->m_onlineServices.GetProfileOperations();
    operations.SetState(ProfileOperations::kReady);
    Raise("VETERAN_PLAYER_RESPONSE", gametest::NewObject(movie.fx, {{"response", Flag(false)}}));
    EXPECT_EQ(0u, operations.GetQueuedRequests()) << "a no asks nothing";
    Raise("VETERAN_PLAYER_RESPONSE", gametest::NewObject(movie.fx, {{"response", Flag(true)}}));
    ASSERT_EQ(1u, operations.GetQueuedRequests());
    EXPECT_EQ(ProfileOperations::kAcceptVeteran, operations.GetRequest(0)->type);
    // The request points at the online profile itself, not at the local one.
    EXPECT_EQ(&online.profile, operations.GetRequest(0)->profile);

    // Without a valid profile there is nothing to offer: the multiplayer
    // error popup with error 1, and no answer.
    recorder.answers.clear();
    // The header falls back to the local profile in this state; the offer does not, although the
    // local profile is still valid.
    online.profile.InvalidateProfile();
    const std::string logged = gametest::LoggedLines(AKLP_MULTIPLAYER, 1, [&] { Raise("GET_SHOW_VETERAN"); });
    EXPECT_NE(std::string::npos, logged.find("Application::ShowErrorMP - Error 1")) << logged;
    EXPECT_TRUE(recorder.answers.empty());
    // The queued request still points at online.profile, which is destroyed when this test ends,
    // while the operations belong to the application. The queue is therefore emptied first.
    operations.CancelRequests();
}

TEST_F(PlayerInfos, ANewNameKeepsSixteenBytesWithoutSplittingACharacter)
{
    // Twenty letters are cut to sixteen, a to p. In the third case fifteen letters and a two-byte
    // character make seventeen bytes, so the whole character goes and fifteen bytes stay. The z
    // ends the hex escape before it; a letter from a to f there would be read as part of it.
    const struct
    {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"Zoe", "Zoe"},
        {"abcdefghijklmnopqrst", "abcdefghijklmnop"},
        // "é" takes two bytes: the sixteenth byte is the first half of one.
        {"abcdefghijklmno\xc3\xa9z", "abcdefghijklmno"},
        {"", "Soldier"},
    };
    for (const auto& c : cases) {
        Raise("ON_PLAYERNAME_CHANGE", gametest::NewObject(movie.fx, {{"name", gametest::Text(c.typed)}}));
        EXPECT_STREQ(c.kept, settings().GetPlayerName()) << c.typed;
    }
    Raise("ON_PLAYERNAME_CHANGE");
    EXPECT_STREQ("Soldier", settings().GetPlayerName()) << "no data reads as the empty name";
}

} // namespace playerinfos_test
