// The multiplayer profile screens over the level kit's application and
// settings with a rank table of 20 ranks: the player card and statistics
// natives (rank progress, counts, ratios, times, the graph), the match
// history as the newer screen asks for it and as the older menu's native
// fills it, and the veteran step with the rank reward, each called as a
// script calls it.

#include "menus/ASEvents.h"
#include "menus/MatchHistoryNatives.h"
#include "menus/PlayerStatisticsNatives.h"
#include "menus/VeteranNatives.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/ArmoryPreset.h"
#include "progression/MatchHistory.h"
#include "progression/MatchHistoryRecord.h"
#include "progression/MultiplayerGameSettings.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/ComponentTestMovie.h"
#include "support/ConsoleCapture.h"
#include "support/CurrentOnlineProfile.h"
#include "support/GameplayFixture.h"
#include "support/LanguagePacks.h"
#include "support/MenuTestMovie.h"
#include "support/NativeCallRecord.h"
#include "support/ProgressionTables.h"
#include "support/SaveFiles.h"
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

namespace profilescreens_test {

using vantle::ASValue;
using Json = webmoor::Json::Value;

constexpr std::int32_t kRanks = 20;
constexpr std::int32_t kVeterans = 15;
// All veteran entries ask for this much. It lies far below the last rank's 1900, so the veteran
// tests depend on this figure and not on reaching the last rank.
constexpr std::int32_t kVeteranXp = 500;
// Rank r is reached at 100 (r - 1) experience; its title is text 10 + r.
std::int32_t Threshold(std::int32_t rank) { return 100 * (rank - 1); }
// Used both to write the language file and to state the expected titles, so the two cannot drift
// apart.
std::string Title(std::int32_t rank) { return "Title " + std::to_string(rank); }

// Text ids: pack 0 the rank titles, the modes' and the maps' names; pack 2
// the match list's formats and result words.
constexpr std::int32_t kModeNames = 40;
// Map i is text 50 + i and mode i is text 40 + i, clear of the rank titles at 11 to 30 and inside
// the pack's 60 entries.
constexpr std::int32_t kMapNames = 50;

contentkit::Bytes Strings()
{
    std::vector<std::pair<std::int32_t, std::string>> menu = {
        {kModeNames, "Deathmatch"}, {kModeNames + 1, "Team fight"}, {kMapNames, "Quarry"}, {kMapNames + 1, "Harbour"}};
    for (std::int32_t rank = 1; rank <= kRanks; ++rank)
        menu.push_back({10 + rank, Title(rank)});
    // The empty entry in the middle keeps the history texts at pack 2. Their size, 0x4EB, is one
    // past the last id. The doubled percent sign is shown as one, "Won 100%", while the stray %n
    // in the player text is there to prove that it is not acted on.
    return gametest::BuildLanguageFile(
        {gametest::SparseLanguagePack("menu", 60, menu), {},
         gametest::SparseLanguagePack("history", 0x4EB,
                                      {{0x4E6, "%s on %s"},
                                       {0x4E7, "%d to %d"},
                                       {0x4E8, "%s scored %d %n"},
                                       {0x4E9, "Won 100%%"},
                                       {0x4EA, "Lost"}})});
}

// A member of an object value, or element i of an array value.
ASValue Member(const ASValue& object, const char* name)
{
    ASValue member;
    // A value that is no object gives undefined, so a lookup on a failed answer ends in a readable
    // mismatch instead of a null access.
    if (object.toObject() != nullptr)
        object.toObject()->getMember(vantle::String(name), &member);
    return member;
}

// Looks the element up by a number key, which serves real arrays as well as the plain objects that
// the tests hand to the natives as lists.
ASValue At(const ASValue& list, std::int32_t i)
{
    ASValue element;
    if (list.toObject() != nullptr)
        list.toObject()->getMemberByKey(gametest::Number(i), &element);
    return element;
}

// Brings a script value to text so that one kind of comparison serves all members. A number 3 and
// a text "3" come out alike, so these checks do not tell which of the two a native wrote.
std::string Shown(const ASValue& value)
{
    if (value.isUndefined())
        return "undefined";
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    if (value.isNumber()) {
        // Whole numbers as integers, others with two decimals.
        const double number = value.toNumber();
        char text[64];
        // A number that survives the trip through an integer is whole: 1.0 prints as "1", while
        // 0.5 becomes 0 on the way, differs, and prints as "0.50".
        if (number == static_cast<double>(static_cast<long long>(number)))
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number));
        else
            std::snprintf(text, sizeof text, "%.2f", number);
        return text;
    }
    return value.toCStr();
}

// The kit's in-game state with two multiplayer maps and two game modes (0
// without teams), four experience actions (kills, headshots, assists and a
// third kind of kill) and the rank table, in English, with a valid local
// profile as the current one.
struct ProfileScreens : testing::Test
{
    ProfileScreens()
    {
        std::vector<contentkit::ActionSource> actions(4);
        // Give keys its kill and assist counters by these titles, so a title changed here has to
        // change there as well.
        for (std::size_t i = 0; i < actions.size(); ++i)
            actions[i].profileTitle = "action" + std::to_string(i);
        tables.SetActions(actions);
        // Wins and losses in Give are keyed by these mode titles. The index is what a history
        // record stores as its mode, so 1 stands for the team mode.
        std::vector<contentkit::GameModeSource> modes(2);
        modes[0].profileTitle = "solo";
        modes[0].name = kModeNames;
        modes[1].profileTitle = "teams";
        modes[1].name = kModeNames + 1;
        tables.SetGameModes(modes);
        std::vector<Structs::MPRank> ranks;
        for (std::int32_t rank = 1; rank <= kRanks; ++rank)
            ranks.push_back({10 + rank, Threshold(rank)});
        // Fifteen equal entries, indexed 0 to 14: a profile at veteran rank 14 still has a step to
        // take, one at 15 has none.
        tables.SetRanks(ranks, std::vector<Structs::MPVeteran>(kVeterans, {0, kVeteranXp}));
        std::vector<contentkit::ChapterSpec> maps(2);
        for (std::int32_t i = 0; i < 2; ++i) {
            maps[static_cast<std::size_t>(i)].nameId = kMapNames + i;
            maps[static_cast<std::size_t>(i)].worlds = {901 + i};
        }
        kit.resources.Set(Gameplay::kCampaignResource, contentkit::BuildStory(maps, {}));
        // Both languages get the same texts, so a test that switches language can see a difference
        // only in how numbers are written.
        kit.resources.SetNamed(1, "text_en_lang", Strings());
        kit.resources.SetNamed(2, "text_fr_lang", Strings());
        kit.Start();
        // The string table belongs to the application, so the language can be loaded only after
        // the kit has started, with the language files already in its resources.
        EXPECT_TRUE(Application::s_instance->m_stringTable->LoadLanguage(StringTable::LANG_EN));
        // The history tests raise their request as an event on this movie's stage, so the menu's
        // listeners have to be there before the test body runs.
        ASEvents::AddStageListeners(movie.fx);
        profile().ValidateProfile();
    }
    // Several tests switch the online flag on. This body runs before the kit is destroyed, so the
    // application is still there to be put back offline.
    ~ProfileScreens() override { Application::s_instance->m_onlineServices.online = false; }

    GameSettings& settings() { return *GameSettings::GetInstance(); }
    // This stays the local profile even while a test is online; settings().GetProfile() is the one
    // that depends on the online state.
    PlayerProfileLocal& profile() { return *settings().GetLocalProfile(); }

    // The profile's counters as its saved form gives them.
    static void Give(PlayerProfileBase& to, std::int32_t xp, std::int32_t kills, std::int32_t deaths,
                     std::int32_t wins, std::int32_t losses)
    {
        Json json(webmoor::Json::objectValue);
        json["CurrentXP"] = xp;
        // The lifetime figure is kept a million above the current one, so a screen that mixed up
        // the two would show a wrong number.
        json["LifetimeXP"] = xp + 1000000;
        json["TotalDeaths"] = deaths;
        // Wins go to one mode and losses to the other, so totals and ratios come out right only
        // when they are summed over the modes: 7 wins and 3 losses must give 10 matches played.
        json["TotalWins"]["teams"] = wins;
        json["TotalLoses"]["solo"] = losses;
        json["Actions"]["action0"] = kills;
        json["Actions"]["action1"] = 0;
        json["Actions"]["action2"] = 7;
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(to.Deserialize(json, false));
    }

    // A record in a history slot.
    static void Record(PlayerProfileBase& of, std::int32_t slot, std::int32_t mode, std::int32_t map,
                       std::int32_t score1, std::int32_t score2, bool won, std::int32_t date = 1700000000)
    {
        // Writes straight into the stored record with no check on the slot, which has to lie below
        // MatchHistory::kSlots. Slots not written here count as empty: the newer screen leaves
        // them out and the older menu gets empty texts for them.
        MatchHistoryRecord::Header& header = of.GetMatchHistory()->GetRecord(slot)->header;
        header.date = date;
        header.gameMode = static_cast<std::uint32_t>(mode);
        header.mapIndex = static_cast<std::uint32_t>(map);
        header.team1Score = score1;
        header.team2Score = score2;
        header.won = won ? 1u : 0u;
    }

    ASValue Call(vantle::NativeFunction native, const std::vector<ASValue>& arguments = {})
    {
        return caller.Call(native, arguments);
    }

    // Declared first, so the kit is built before the movie and the caller and destroyed after
    // them.
    gametest::GameplayKit kit;
    gametest::ProgressionTables tables;
    gametest::HeldMenuMovie movie{gametest::MenuTestMovieSpec{{}, {}, {}, true}};
    gametest::NativeCaller caller;
};

// ---- Player card and statistics

TEST_F(ProfileScreens, RankProgressFromTheFirstRankToTheLast)
{
    struct Case
    {
        std::int32_t xp;
        std::int32_t rank;
        const char* percent;
        const char* toGo;
        std::int32_t nextRankXp;
        std::int32_t nextTitle;
    };
    // At 150 the second rank began at 100 and the third begins at 200, so half the way is made and
    // 50 is left. Past the last threshold, 1900, surplus experience changes nothing: 12345 more
    // gives the same bar, the same zero and the same title.
    const Case cases[] = {
        {0, 1, "0", "100", 100, 2},
        {150, 2, "0.50", "50", 200, 3},
        // Exactly at a threshold: no way made yet.
        {Threshold(7), 7, "0", "100", Threshold(8), 8},
        // The last rank: full, nothing to go, the last threshold and title.
        {Threshold(kRanks), kRanks, "1", "0", Threshold(kRanks), kRanks},
        {Threshold(kRanks) + 12345, kRanks, "1", "0", Threshold(kRanks), kRanks},
    };
    for (const Case& c : cases) {
        Give(profile(), c.xp, 0, 0, 0, 0);
        // While offline the name is not looked up, so a made-up one still gives the local
        // profile's card.
        const ASValue card = Call(NativeFillPlayerInfo, {gametest::Text("anyone")});
        EXPECT_EQ(std::to_string(c.rank), Shown(Member(card, "Rank"))) << c.xp;
        EXPECT_EQ(Title(c.rank), Shown(Member(card, "RankTitle"))) << c.xp;
        EXPECT_EQ(c.percent, Shown(Member(card, "ExpPercent"))) << c.xp;
        EXPECT_EQ(c.toGo, Shown(Member(card, "XpToGo"))) << c.xp;

        const ASValue page = caller.Object();
        Call(NativeGetPlayerStats, {page});
        EXPECT_EQ(c.toGo, Shown(Member(page, "xpToLevel"))) << c.xp;
        // Both members carry the experience still needed: at 150 each shows 50, although the rank
        // itself spans 100.
        EXPECT_EQ(c.toGo, Shown(Member(page, "xpLevelTotal"))) << c.xp;
        EXPECT_EQ(std::to_string(c.nextRankXp), Shown(Member(page, "nextRankXP"))) << c.xp;
        // The page hands out the id of the title text, 17 for rank 7, where the card above hands
        // out the text itself.
        EXPECT_EQ(std::to_string(10 + c.rank), Shown(Member(page, "rankName"))) << c.xp;

        const ASValue stats = Call(NativeGetPlayerStatistics, {gametest::Text("")});
        // On the last rank there is no next title, so the rank's own title is expected again.
        EXPECT_EQ(Title(c.nextTitle), Shown(Member(stats, "NextRankTitle"))) << c.xp;
        EXPECT_EQ(c.toGo, Shown(Member(stats, "XpToNextRank"))) << c.xp;
    }
}

// A table whose second rank asks for no more experience than the first
// (whose threshold no experience is compared with) would divide by nothing
// or go past full: the bar shows full.
TEST_F(ProfileScreens, ATableWithoutRiseToTheNextRankShowsAFullBar)
{
    // With 100 the span to the second rank is 100 - 100 = 0. With 500 it is -400, and the plain
    // quotient (50 - 500) / (100 - 500) would be 1.125, past full. In both cases 50 experience is
    // still rank 1 and lacks 50 to the second threshold.
    for (const std::int32_t first : {100, 500}) {
        tables.SetRanks({{11, first}, {12, 100}, {13, 400}}, {});
        Give(profile(), 50, 0, 0, 0, 0);
        const ASValue card = Call(NativeFillPlayerInfo, {gametest::Text("")});
        EXPECT_EQ("1", Shown(Member(card, "Rank"))) << first;
        EXPECT_EQ("1", Shown(Member(card, "ExpPercent"))) << first;
        EXPECT_EQ("50", Shown(Member(card, "XpToGo"))) << first;
    }
}

TEST_F(ProfileScreens, CountsAndRatiosInTheLanguagesForm)
{
    struct Case
    {
        StringTable::Language language;
        std::int32_t kills, deaths, wins, losses;
        const char* kd;
        const char* wl;
    };
    // 5 / 3 rounds to 1.67 and 7 / 3 to 2.33, with a comma as the decimal sign in French. Without
    // deaths or losses there is no quotient to show, and a dash stands in its place.
    const Case cases[] = {
        {StringTable::LANG_EN, 5, 3, 7, 3, "1.67", "2.33"},
        {StringTable::LANG_FR, 5, 3, 7, 3, "1,67", "2,33"},
        {StringTable::LANG_EN, 1, 0, 4, 0, "-", "-"},
    };
    for (const Case& c : cases) {
        // The ratios arrive as finished text, so the language has to be in place before the
        // natives are called.
        ASSERT_TRUE(Application::s_instance->m_stringTable->LoadLanguage(c.language));
        Give(profile(), 0, c.kills, c.deaths, c.wins, c.losses);
        const ASValue page = caller.Object();
        Call(NativeGetPlayerStats, {page});
        EXPECT_EQ(c.kd, Shown(Member(page, "KDratio"))) << c.kills << "/" << c.deaths;
        EXPECT_EQ(c.wl, Shown(Member(page, "winLossRatio"))) << c.wins << "/" << c.losses;
        EXPECT_EQ(std::to_string(c.wins + c.losses), Shown(Member(page, "played")));
        EXPECT_EQ(std::to_string(c.kills), Shown(Member(page, "totalKills")));
        const ASValue card = Call(NativeFillPlayerInfo, {gametest::Text("")});
        EXPECT_EQ(c.kd, Shown(Member(card, "KDRatio")));
        const ASValue stats = Call(NativeGetPlayerStatistics, {gametest::Text("")});
        EXPECT_EQ(c.kd, Shown(Member(stats, "KDRatio")));
        EXPECT_EQ(c.wl, Shown(Member(stats, "WLRatio")));
        EXPECT_EQ(std::to_string(c.losses), Shown(Member(stats, "Loses")));
        // Give stores the same 7 assists for every case, under the third action.
        EXPECT_EQ("7", Shown(Member(stats, "Assists")));
    }
    // Large counts are grouped by the language.
    Give(profile(), 1234567, 0, 0, 0, 0);
    // The last case left English loaded, hence the commas. The value is Give's lifetime figure,
    // 1234567 + 1000000.
    const ASValue stats = Call(NativeGetPlayerStatistics, {gametest::Text("")});
    EXPECT_EQ("2,234,567", Shown(Member(stats, "LifetimeXp")));
}

TEST_F(ProfileScreens, TimePlayedAndDates)
{
    Json json(webmoor::Json::objectValue);
    // 360000 seconds: the hours run on past a day and past two digits instead of turning into
    // days.
    json["TotalTimePlayingSec"] = 100 * 3600;
    json["RegisterDate"] = "1600000000";
    json["LastOnlineDate"] = "1700000000";
    ASSERT_TRUE(profile().Deserialize(json, false));
    const ASValue page = caller.Object();
    Call(NativeGetPlayerStats, {page});
    EXPECT_EQ("100:00:00", Shown(Member(page, "timePlayed")));
    // The expected dates come from the formatter itself, so the test does not depend on its
    // wording. What it checks is that each member takes the right date and the right flag: false
    // for the registration, true for the last time online.
    const std::string registered = StringTable::FormatDate(1600000000, false);
    const std::string online = StringTable::FormatDate(1700000000, true);
    EXPECT_EQ(registered, Shown(Member(page, "registerDate")));
    EXPECT_EQ(online, Shown(Member(page, "lastOnline")));
    const ASValue stats = Call(NativeGetPlayerStatistics, {gametest::Text("")});
    EXPECT_EQ("100:00:00", Shown(Member(stats, "TimePlaying")));
    EXPECT_EQ(registered, Shown(Member(stats, "RegisterDate")));
    EXPECT_EQ(online, Shown(Member(stats, "LastOnline")));
    // The statistics answer 0 for the country, unlike the player card, which answers -1.
    EXPECT_EQ("0", Shown(Member(stats, "Country")));
}

// Three values stored: the statistics page gets all ten slots, the card's
// graph the three values and -1 after them.
TEST_F(ProfileScreens, GraphValuesOfThePageAndOfTheCard)
{
    for (const std::int16_t value : {5, 9, 2})
        profile().AddGraphValue(value);
    const ASValue page = caller.Object();
    Call(NativeGetPlayerStats, {page});
    const ASValue archive = Member(page, "killsArchive");
    // The page must deliver a real array, not just an object with number keys; anything else gives
    // null here and ends the test before size() is used.
    auto* list = dynamic_cast<vantle::ASArray*>(archive.toObject());
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(10, list->size());
    std::string stored;
    for (std::int32_t i = 0; i < 10; ++i)
        stored += Shown(At(archive, i)) + " ";
    EXPECT_EQ("5 9 2 -1 -1 -1 -1 -1 -1 -1 ", stored);

    // The card does not create its graph: the caller passes an object as the second argument and
    // the native writes the keys 0 to 9 into it.
    const ASValue graph = caller.Object();
    Call(NativeFillPlayerInfo, {gametest::Text(""), graph});
    std::string filled;
    for (std::int32_t i = 0; i < 10; ++i)
        filled += Shown(At(graph, i)) + " ";
    EXPECT_EQ("5 9 2 -1 -1 -1 -1 -1 -1 -1 ", filled);

    // A ring full after twelve values: the oldest first, no -1.
    for (std::int16_t value = 10; value < 19; ++value)
        profile().AddGraphValue(value);
    // Nine more values, 10 to 18, make twelve in a ring of ten, so the 5 and the 9 have dropped
    // out and 2 is now the oldest. The same graph object is used again, which also shows that a
    // second fill replaces the entries of the first.
    Call(NativeFillPlayerInfo, {gametest::Text(""), graph});
    EXPECT_EQ("2", Shown(At(graph, 0)));
    EXPECT_EQ("18", Shown(At(graph, 9)));
}

TEST_F(ProfileScreens, TheMenuHeaderOfTheCurrentProfile)
{
    // 1110 experience lies between the thresholds 1100 and 1200, so the rank is 12, and the
    // avatar's file name is made from that number.
    Give(profile(), Threshold(12) + 10, 0, 0, 0, 0);
    profile().SetOnlineCredits(4321);
    // The fixture sets no offline credits, so the expected figure is read from the profile instead
    // of being written down.
    const std::int32_t credits = profile().GetCredits();
    const ASValue header = caller.Object();
    Call(NativeGetPlayerInfos, {header});
    EXPECT_EQ("12", Shown(Member(header, "rank")));
    EXPECT_EQ("12", Shown(Member(header, "rankIcon")));
    EXPECT_EQ("avatar12.tga", Shown(Member(header, "avatar")));
    EXPECT_EQ("4321", Shown(Member(header, "onlineCredits")));
    EXPECT_EQ(std::to_string(credits), Shown(Member(header, "offlineCredits")));
    EXPECT_EQ("true", Shown(Member(header, "isMuted")));
    EXPECT_EQ(settings().GetPlayerName(), Shown(Member(header, "name")));

    // A veteran's icon counts past the ranks; the card tells no country.
    Json json = profile().Serialize();
    // The key is spelled as the profile's saved form has it. Starting from Serialize keeps the
    // experience given above, so only the veteran rank changes.
    json["VetaranRank"] = 3;
    ASSERT_TRUE(profile().Deserialize(json, false));
    const ASValue card = Call(NativeFillPlayerInfo, {gametest::Text("")});
    EXPECT_EQ(std::to_string(kRanks + 3), Shown(Member(card, "RankIcon")));
    EXPECT_EQ("-1", Shown(Member(card, "Country")));
    EXPECT_EQ("false", Shown(Member(card, "IsFriend")));
}

// Offline every name reads the local profile; online a loaded player's own,
// and a name not loaded answers undefined and fills no graph.
TEST_F(ProfileScreens, WhichProfileANameReads)
{
    Give(profile(), Threshold(3), 0, 0, 0, 0);
    for (const char* name : {"", "alice", "whoever"}) {
        EXPECT_EQ("3", Shown(Member(Call(NativeFillPlayerInfo, {gametest::Text(name)}), "Rank"))) << name;
        EXPECT_EQ("3", Shown(Member(Call(NativeGetPlayerStatistics, {gametest::Text(name)}), "RankNumber")))
            << name;
    }

    gametest::CurrentOnlineProfile online("alice");
    // The two profiles get different ranks, 3 and 9, so each answer shows which one was read.
    Give(online.profile, Threshold(9), 0, 0, 0, 0);
    Application::s_instance->m_onlineServices.online = true;
    EXPECT_EQ("9", Shown(Member(Call(NativeFillPlayerInfo, {gametest::Text("alice")}), "Rank")));
    EXPECT_EQ("9", Shown(Member(Call(NativeGetPlayerStatistics, {gametest::Text("alice")}), "RankNumber")));
    const ASValue graph = caller.Object();
    // Online, the empty name is no shortcut to the current or the local profile; it is treated
    // like a name that is not loaded.
    for (const char* name : {"nobody", ""}) {
        EXPECT_TRUE(Call(NativeFillPlayerInfo, {gametest::Text(name), graph}).isUndefined()) << name;
        EXPECT_TRUE(Call(NativeGetPlayerStatistics, {gametest::Text(name)}).isUndefined()) << name;
    }
    // The graph went along with both refused calls, so an entry at 0 would mean that a native
    // wrote before it had found a profile.
    EXPECT_TRUE(At(graph, 0).isUndefined());
    // The current profile online is the online one.
    const ASValue page = caller.Object();
    // This native takes no name, so it shows which profile counts as the current one.
    Call(NativeGetPlayerStats, {page});
    EXPECT_EQ("9", Shown(Member(page, "rank")));
}

// An object argument that is missing is not written; the card is still
// answered.
TEST_F(ProfileScreens, MissingObjectsAreLeftAlone)
{
    // A number stands where the object to fill is expected; the native has to return without
    // writing.
    EXPECT_TRUE(Call(NativeGetPlayerInfos, {gametest::Number(3)}).isUndefined());
    EXPECT_TRUE(Call(NativeGetPlayerStats).isUndefined());
    EXPECT_FALSE(Call(NativeFillPlayerInfo, {gametest::Text(""), gametest::Text("graph")}).isUndefined());
}

// ---- Match history

struct MatchHistoryScreens : ProfileScreens
{
    // The answer's "data" to a request with the given "id".
    ASValue Ask(const ASValue& id)
    {
        struct Heard
        {
            // The listener is a plain static function, so the fixture reaches it through the
            // event's user data rather than through a capture.
            static void Listen(const vantle::ASNativeEventState& state)
            {
                auto* self = static_cast<MatchHistoryScreens*>(state.userData);
                state.event.getMember(vantle::String("data"), &self->data);
                ASValue success;
                state.event.getMember(vantle::String("success"), &success);
                // Only a real boolean true counts as success; a number or a text in that member
                // would fail the request.
                self->succeeded = success.isBool() && success.toBool();
                ++self->answers;
            }
        };
        // Cleared for each request, so an earlier answer cannot pass for this one when nothing
        // arrives.
        answers = 0;
        data = ASValue();
        // The listener is on the stage only for the length of one request and is taken off below,
        // so it does not outlast the fixture whose pointer it carries.
        movie.fx.getStageHandle().addEventListener(vantle::String("MATCH_HISTORY_BY_ID_READY"), &Heard::Listen,
                                                   this, false, 0);
        gametest::Raise(movie.fx, "ASK_FOR_MATCH_HISTORY_BY_ID", gametest::NewObject(movie.fx, {{"id", id}}));
        movie.fx.getStageHandle().removeEventListener(vantle::String("MATCH_HISTORY_BY_ID_READY"), &Heard::Listen,
                                                      false);
        // The count is read as soon as Raise returns, so the answer has to come during the event
        // itself, and exactly once.
        EXPECT_EQ(1, answers);
        EXPECT_TRUE(succeeded);
        return data;
    }

    // Gives -1 for anything but an array, which keeps an empty history, 0, apart from an answer
    // that holds no list.
    static std::int32_t Size(const ASValue& list)
    {
        auto* array = dynamic_cast<vantle::ASArray*>(list.toObject());
        return array != nullptr ? array->size() : -1;
    }

    // The three lists the older menu's native fills, as "title|score|result"
    // per slot.
    std::vector<std::string> Fill(const char* player)
    {
        // Fresh objects for each call, so an entry the native does not write reads as undefined.
        // That separates "undefined|undefined|undefined", nothing filled, from "||", a slot filled
        // with empty texts.
        const ASValue titles = caller.Object();
        const ASValue scores = caller.Object();
        const ASValue results = caller.Object();
        EXPECT_TRUE(Call(NativeFillMatchHistoryHeaders, {titles, scores, results, gametest::Text(player)})
                        .isUndefined());
        std::vector<std::string> slots;
        for (std::int32_t i = 0; i < MatchHistory::kSlots; ++i)
            slots.push_back(Shown(At(titles, i)) + "|" + Shown(At(scores, i)) + "|" + Shown(At(results, i)));
        return slots;
    }

    ASValue data;
    bool succeeded = false;
    int answers = 0;
};

TEST_F(MatchHistoryScreens, TheScreenGetsTheFilledSlotsInOrder)
{
    // With no match recorded the answer is still a successful one, carrying an empty array.
    EXPECT_EQ(0, Size(Ask(gametest::Text(""))));
    Record(profile(), 1, 1, 0, 75, 60, true, 1700000000);
    Record(profile(), 3, 0, 1, 12, 0, false, 1600000000);
    const ASValue list = Ask(gametest::Text(""));
    ASSERT_EQ(2, Size(list));
    const ASValue team = At(list, 0);
    // gameID is the slot in the history, not the position in the answer: slots 1 and 3 are filled,
    // so the entries 0 and 1 carry the ids 1 and 3.
    EXPECT_EQ("1", Shown(Member(team, "gameID")));
    EXPECT_EQ("true", Shown(Member(team, "isTeamMode")));
    EXPECT_EQ("75", Shown(Member(team, "team1Score")));
    EXPECT_EQ("60", Shown(Member(team, "team2Score")));
    EXPECT_EQ("true", Shown(Member(team, "matchWon")));
    EXPECT_EQ("Quarry", Shown(Member(team, "mapName")));
    EXPECT_EQ("Team fight", Shown(Member(team, "modeName")));
    EXPECT_EQ(std::string(StringTable::FormatDate(1700000000, true)), Shown(Member(team, "time")));
    const ASValue solo = At(list, 1);
    EXPECT_EQ("3", Shown(Member(solo, "gameID")));
    EXPECT_EQ("false", Shown(Member(solo, "isTeamMode")));
    EXPECT_EQ("false", Shown(Member(solo, "matchWon")));
    EXPECT_EQ("Harbour", Shown(Member(solo, "mapName")));
    EXPECT_EQ("Deathmatch", Shown(Member(solo, "modeName")));

    // An id that is no text asks for the local player's history.
    EXPECT_EQ(2, Size(Ask(gametest::Number(5))));
}

// A saved history names a map past the map list: no name, nothing read
// outside the list.
TEST_F(MatchHistoryScreens, AMapIndexOutsideTheListHasNoName)
{
    Record(profile(), 0, 1, 15, 1, 2, true);
    ASValue list;
    // The list is assigned inside the captured call, so one request gives both the log line and
    // the answer to check.
    const std::string log = gametest::LoggedLines(AKLP_MENU, 0, [&] { list = Ask(gametest::Text("")); });
    EXPECT_NE(std::string::npos, log.find("map 15 is not one of the 2 multiplayer maps")) << log;
    ASSERT_EQ(1, Size(list));
    EXPECT_EQ("", Shown(Member(At(list, 0), "mapName")));
    // The older menu keeps the title's form and just puts nothing in the map's place; score and
    // result are not affected.
    EXPECT_EQ("Team fight on |1 to 2|Won 100%", Fill("")[0]);
}

TEST_F(MatchHistoryScreens, AnotherPlayersHistoryWhenItsProfileIsLoaded)
{
    // This local match is here to be told apart: its slot 0 must not turn up among bob's slots 2
    // and 4.
    Record(profile(), 0, 1, 0, 3, 4, true);
    gametest::CurrentOnlineProfile online("bob");
    Record(online.profile, 2, 1, 1, 9, 8, false);
    Record(online.profile, 4, 1, 1, 9, 8, false);
    // The services are still offline at this point; the newer screen finds a loaded player's
    // history by name all the same, and gives an empty list for an unknown one.
    const ASValue list = Ask(gametest::Text("bob"));
    ASSERT_EQ(2, Size(list));
    EXPECT_EQ("2", Shown(Member(At(list, 0), "gameID")));
    EXPECT_EQ(0, Size(Ask(gametest::Text("nobody"))));

    // The older menu: online the named player's, and nothing at all for a
    // name not loaded, the empty one too.
    Application::s_instance->m_onlineServices.online = true;
    // The older menu picks the named player only while online, hence the flag set just before.
    EXPECT_EQ("Team fight on Harbour|9 to 8|Lost", Fill("bob")[2]);
    for (const char* name : {"nobody", ""})
        for (const std::string& slot : Fill(name))
            EXPECT_EQ("undefined|undefined|undefined", slot) << name;
}

TEST_F(MatchHistoryScreens, TheOlderMenuGetsFiveTitlesScoresAndResults)
{
    Record(profile(), 0, 1, 0, 75, 60, true);
    Record(profile(), 2, 0, 1, 12, 0, false);
    // The pack's player text takes the id as text; its "%n" stays as it is.
    const std::vector<std::string> slots = Fill("p-7");
    EXPECT_EQ((std::vector<std::string>{"Team fight on Quarry|75 to 60|Won 100%", "||",
                                        "Deathmatch on Harbour|p-7 scored 12 %n|Lost", "||", "||"}),
              slots);

    // A list that is no object is left out; the others are still filled.
    const ASValue scores = caller.Object();
    const ASValue results = caller.Object();
    // The first argument is a number in place of the titles object, so only the other two lists
    // can be filled.
    Call(NativeFillMatchHistoryHeaders, {gametest::Number(1), scores, results, gametest::Text("x")});
    EXPECT_EQ("75 to 60", Shown(At(scores, 0)));
    EXPECT_EQ("Lost", Shown(At(results, 2)));
}

TEST_F(MatchHistoryScreens, TheHeaderAndDetailNativesChangeNothing)
{
    Record(profile(), 0, 1, 0, 75, 60, true);
    const ASValue titles = caller.Object();
    EXPECT_TRUE(Call(NativeGetMatchHistoryHeaders, {titles}).isUndefined());
    EXPECT_TRUE(Call(NativeGetMatchHistoryDetails, {titles, gametest::Number(0)}).isUndefined());
    EXPECT_TRUE(Call(NativeGetMatchHistoryDetails).isUndefined());
    // The titles object was passed to both natives and must still be empty, and the request below
    // shows that the recorded match is still there.
    EXPECT_TRUE(At(titles, 0).isUndefined());
    EXPECT_EQ(1, Size(Ask(gametest::Text(""))));
}

// ---- Veteran step and rank reward

struct VeteranStep : ProfileScreens
{
    VeteranStep()
    {
        // Accepting a step also clears perks from the loadouts, so the profile gets two of them to
        // work on.
        tables.SetLoadouts(*profile().GetMultiplayerGameSettings(), 2);
        // Called for its effect: a save noted during the set-up is taken away here, so one found
        // later was caused by the test itself.
        gametest::TakeSettingsSave();
    }

    void SetVeteran(PlayerProfileBase& of, std::int32_t veteran, std::int32_t xp)
    {
        // The whole saved form is read back with two fields changed, so the profile's other data
        // goes through unchanged, whereas Give writes a form of its own.
        Json json = of.Serialize();
        json["VetaranRank"] = veteran;
        json["CurrentXP"] = xp;
        ASSERT_TRUE(of.Deserialize(json, false));
    }

    bool Available() { return Call(NativeIsVeteranAvailable).toBool(); }
};

TEST_F(VeteranStep, AvailableWithTheExperienceAndAVeteranRankLeft)
{
    struct Case
    {
        std::int32_t veteran;
        std::int32_t xp;
        bool available;
    };
    // The first two rows are one point apart, 499 and 500, and fix the limit as inclusive. Rank 14
    // is the last with an entry in the table of fifteen. The refused rows below have far more
    // experience than needed, so only the rank can be the reason.
    const Case cases[] = {
        {0, kVeteranXp - 1, false}, {0, kVeteranXp, true}, {14, kVeteranXp, true},
        // Past the table, and a negative rank from a damaged saved profile.
        {15, 100000, false},        {20, 100000, false},   {-3, 100000, false},
    };
    for (const Case& c : cases) {
        SetVeteran(profile(), c.veteran, c.xp);
        EXPECT_EQ(c.available, Available()) << c.veteran << " " << c.xp;
    }
}

TEST_F(VeteranStep, AcceptingStartsAgainFromTheFirstRankAndSavesOffline)
{
    SetVeteran(profile(), 4, Threshold(kRanks) + 10);
    EXPECT_TRUE(Call(NativeAcceptVeteran).isUndefined());
    EXPECT_EQ(5, profile().GetVeteranRank());
    EXPECT_EQ(0, profile().GetCurrentXP());
    // The rank follows from the experience, so setting that to 0 is what brings the profile back
    // to rank 1.
    EXPECT_EQ(1, profile().GetRank());
    // This also uses up the noted save, so the check at the end of the test sees only what the
    // online step does.
    EXPECT_TRUE(gametest::TakeSettingsSave());

    // Online the profile's own upload keeps the step: no save here. Perks
    // of the ranks left behind leave every loadout: perk 3, the only one of
    // its category, comes at rank 19.
    std::vector<contentkit::PerkSource> perks = gametest::Perks(4);
    perks[3].category = 1;
    perks[3].unlockRank = kRanks - 1;
    tables.SetPerks(perks, {}, {0, 0});
    gametest::CurrentOnlineProfile online("carol");
    tables.SetLoadouts(*online.profile.GetMultiplayerGameSettings(), 2);
    Application::s_instance->m_onlineServices.online = true;
    // 1900 experience makes rank 20, above the 19 that perk 3 asks for, so the profile holds the
    // perk by right before the step and loses that right when it falls back to rank 1.
    SetVeteran(online.profile, 14, Threshold(kRanks));
    MultiplayerGameSettings& loadouts = *online.profile.GetMultiplayerGameSettings();
    for (std::int32_t i = 0; i < 2; ++i)
        loadouts.GetPreset(i)->AddPerk(3);
    // Makes sure that the perk really went in; otherwise the checks after the step would pass
    // without anything having been removed.
    ASSERT_TRUE(loadouts.GetPreset(1)->HasPerk(3));
    Call(NativeAcceptVeteran);
    // From 14 to 15 is the last step the table allows.
    EXPECT_EQ(15, online.profile.GetVeteranRank());
    EXPECT_EQ(0, online.profile.GetCurrentXP());
    for (std::int32_t i = 0; i < 2; ++i)
        EXPECT_FALSE(loadouts.GetPreset(i)->HasPerk(3)) << "loadout " << i;
    EXPECT_FALSE(gametest::TakeSettingsSave());
}

// A step that is not available is refused: the experience stays, nothing
// is saved, and the refusal is logged.
TEST_F(VeteranStep, AStepNotAvailableKeepsTheExperience)
{
    for (const std::int32_t veteran : {kVeterans, 3}) {
        // Each round fails on one condition alone: veteran rank 15 has experience enough but no
        // step left, and rank 3 has a step left but is one point short at 499.
        const std::int32_t xp = veteran == 3 ? kVeteranXp - 1 : 9000;
        SetVeteran(profile(), veteran, xp);
        const std::string log =
            gametest::LoggedLines(AKLP_MULTIPLAYER, 3, [this] { Call(NativeAcceptVeteran); });
        EXPECT_NE(std::string::npos, log.find("NativeCommandsMultiplayer/NativeAcceptVeteran")) << log;
        EXPECT_EQ(veteran, profile().GetVeteranRank());
        EXPECT_EQ(xp, profile().GetCurrentXP());
        // The flag is taken in each round, so a save in the first could not be mistaken for one in
        // the second.
        EXPECT_FALSE(gametest::TakeSettingsSave());
    }
}

TEST_F(VeteranStep, WithoutAProfileTheAcceptIsLogged)
{
    Application::s_instance->m_onlineServices.online = true;
    // Online, the current profile is the online one, and none has been set up, so this is null
    // although the local profile exists. The test has no meaning unless this holds.
    ASSERT_EQ(nullptr, settings().GetProfile());
    const std::string log = gametest::LoggedLines(AKLP_MULTIPLAYER, 3, [this] { Call(NativeAcceptVeteran); });
    EXPECT_NE(std::string::npos, log.find("NativeCommandsMultiplayer/NativeAcceptVeteran - Profile is null")) << log;
    // Asking for availability without a profile answers false as well.
    EXPECT_FALSE(Available());
    EXPECT_FALSE(gametest::TakeSettingsSave());
}

// The match whose statistics hold the reward flag.
class MatchContext : public SyncContext
{
public:
    // Read at each call, so clearing withMatch puts the natives outside a match while the
    // synchronizer and its statistics stay as they are.
    WorldSynchronizer* GetSynchronizer() override { return withMatch ? &synchronizer : nullptr; }

    bool withMatch = true;
    WorldSynchronizer synchronizer;
};

TEST_F(VeteranStep, TheRewardOfTheMatchsLastRankUp)
{
    settings().matchSettings.customGame = false;
    MatchContext context;
    SyncContext::SetCurrent(&context);
    MultiplayerStatsManager stats;
    // A match without statistics is tried first, then one with statistics in which no rank up has
    // been shown yet; both answer false.
    context.synchronizer.m_stats = nullptr;
    EXPECT_FALSE(Call(NativeGetIsReward).toBool()) << "no statistics";
    context.synchronizer.m_stats = &stats;
    EXPECT_FALSE(Call(NativeGetIsReward).toBool());
    for (const auto& [rank, reward] :
         std::vector<std::pair<std::int32_t, bool>>{{10, true}, {11, false}, {40, true}, {50, false}, {20, true}}) {
        // Each rank up replaces the flag of the one before. The rows alternate between reward and
        // none, so a flag that stuck in either state would be caught; 50 shows that not every
        // tenth rank brings a reward.
        stats.ShowRankUp(rank);
        EXPECT_EQ(reward, Call(NativeGetIsReward).toBool()) << rank;
    }
    // The last rank up, 20, left the flag set, so a false answer here can come only from there
    // being no match.
    context.withMatch = false;
    EXPECT_FALSE(Call(NativeGetIsReward).toBool()) << "outside a match";
    // The statistics were declared after the context and are destroyed first, so the
    // synchronizer's pointer to them is cleared, and the context is withdrawn before it goes out
    // of scope.
    context.synchronizer.m_stats = nullptr;
    SyncContext::SetCurrent(nullptr);
}

} // namespace profilescreens_test
