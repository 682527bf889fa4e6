// The match history: the slot a match takes, the record a match result
// makes (team order, the local player, the fields' widths), the scoreboard
// made back from a record, and the JSON form read leniently.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "profile/RanksMP.h"
#include "profile/WallClock.h"
#include "progression/MatchHistory.h"
#include "settings/GameSettings.h"
#include "support/SettingsFixtures.h"
#include "webmoor/Json.h"

namespace match_history {

using webmoor::Json::Value;

// A match result over blocks of its own: players ranked in the order they
// are added, each in the player slot given.
struct Match
{
    // The name, slot and team must be given; the rest defaults to 0 and is written by position in
    // the tests, so the order of the fields matters.
    struct Line
    {
        const char* name;
        std::int32_t slot;
        std::int32_t team;
        std::int32_t kills = 0;
        std::int32_t score = 0;
        std::int32_t xp = 0;
        std::int32_t deaths = 0;
        std::int32_t headshots = 0;
        std::int32_t rank = 0;
        std::int32_t veteran = 0;
    };
    // Takes the next free entry and points it at this object's own info and stats blocks. The
    // order of the calls is the ranking, while the slot is a separate number that the network id
    // is matched against. There is no bound here, so a test may add at most kEntries players.
    void Add(const Line& line)
    {
        const std::int32_t i = result.playerCount++;
        infos[i].SetName(line.name);
        infos[i].SetRank(line.rank);
        infos[i].SetVeteranRank(line.veteran);
        stats[i].SetKills(line.kills);
        stats[i].SetTeam(line.team);
        // The line's score goes into the objective points and its xp into the block's score. In
        // the record they come back as score and matchXp.
        stats[i].SetObjectivePoints(line.score);
        stats[i].SetScore(line.xp);
        stats[i].SetDeaths(line.deaths);
        stats[i].SetHeadshots(line.headshots);
        result.entries[i] = {&infos[i], &stats[i], nullptr, line.slot};
    }
    // The first record given is the winning team, whatever its team id. A free-for-all match does
    // not call this.
    void Teams(MatchResult::TeamRecord first, MatchResult::TeamRecord second)
    {
        result.teams[0] = first;
        result.teams[1] = second;
        result.teamCount = 2;
    }
    // The entries of the result hold pointers into the two arrays below, so a copy of a Match
    // would still point into the original.
    MatchResult result;
    PlayerInfo infos[MatchResult::kEntries];
    MatchPlayerStats stats[MatchResult::kEntries];
};

class MatchHistoryTest : public ::testing::Test
{
protected:
    MatchHistoryTest()
    {
        // Matches are dated by this clock, so with the pin they get the date 1000 until a test
        // pins another.
        WallClock::Pin(1000);
        // Three veteran ranks.
        scope.Tables().Manager().m_ranks = new RanksMP({}, std::vector<Structs::MPVeteran>(3));
    }
    ~MatchHistoryTest() override { WallClock::Unpin(); }

    // The scope is declared first, so it is ready before the settings and the history are made and
    // is destroyed after them.
    gametest::SettingsScope scope;
    GameSettings settings;
    MatchHistory history;
};

TEST_F(MatchHistoryTest, MatchesFillTheSlotsInOrderThenTheOldest)
{
    Match match;
    match.Add({"me", 0, 0});
    // An empty slot has date 0 and counts as older than any match, so the slots fill from 0 to 4.
    // After that all five dates are equal, and the lowest slot is taken again.
    for (std::int32_t expected : {0, 1, 2, 3, 4, 0}) {
        const std::int32_t slot = history.GetOldestIndex();
        EXPECT_EQ(slot, expected);
        history.AddMatch(match.result, 1, 0, slot, -1);
        EXPECT_EQ(history.GetNewestIndex(), 0) << "equal dates: the lower slot is the newest";
    }
    // A later date in slot 3 makes it the newest, while the four others still tie at 1000 and slot
    // 0 remains the oldest.
    WallClock::Pin(2000);
    history.AddMatch(match.result, 1, 0, 3, -1);
    EXPECT_EQ(history.GetNewestIndex(), 3);
    EXPECT_EQ(history.GetOldestIndex(), 0);

    // Slots outside 0 to 4 are refused.
    EXPECT_EQ(history.GetRecord(-1), nullptr);
    EXPECT_EQ(history.GetRecord(5), nullptr);
    history.AddMatch(match.result, 1, 0, 5, -1);
    MatchHistory::ResultView view;
    // The 77 is a mark: it stays if a refused slot leaves the view untouched.
    view.result.playerCount = 77;
    history.FillMatchResult(-1, view);
    EXPECT_EQ(view.result.playerCount, 77);
}

TEST_F(MatchHistoryTest, ATeamMatchRecordsTeamOneAsTeamIdZero)
{
    struct Case
    {
        const char* name;
        std::uint8_t firstTeam;
        std::int32_t localTeam;
        std::int32_t team1Score;
        std::int32_t team2Score;
        bool won;
    };
    // In the first case team id 1 is ranked first with 35, so team one, which is id 0, gets 20 and
    // the local player in team 1 wins. In the second case id 0 leads with 35, and the same player
    // loses.
    for (const Case& c : {Case{"team id 1 ranked first", 1, 1, 20, 35, true},
                          Case{"team id 0 ranked first", 0, 1, 35, 20, false}}) {
        SCOPED_TRACE(c.name);
        Match match;
        match.Teams({c.firstTeam, 9, 35}, {static_cast<std::uint8_t>(1 - c.firstTeam), 9, 20});
        // The rival is added first so that the local player's index 1 differs from the default 0.
        match.Add({"rival", 4, 1 - c.localTeam, 3});
        // Several values are larger than their fields in the record, to show what is kept of them.
        match.Add({"me", 7, c.localTeam, 5, 600, 70000, 2100, 1500, 45, 9});
        // With no local rank in the result, the player is found through the network id 7 given to
        // AddMatch, which matches the slot of the second entry.
        match.result.localRank = -1;
        history.AddMatch(match.result, 18, 4, 2, 7);
        const MatchHistoryRecord& record = *history.GetRecord(2);
        EXPECT_EQ(record.header.date, 1000);
        // The map index 18 does not fit its field and is stored as 2, which is 18 less 16.
        EXPECT_EQ(record.header.mapIndex, 2u);
        EXPECT_EQ(record.header.gameMode, 4u);
        EXPECT_EQ(record.header.localPlayerIndex, 1u);
        EXPECT_EQ(record.header.team1Score, c.team1Score);
        EXPECT_EQ(record.header.team2Score, c.team2Score);
        EXPECT_EQ(record.header.team1PlayerCount, 9u);
        // Both teams have nine players in the result, but this field is narrower than the one for
        // team one, so 9 wraps to 1.
        EXPECT_EQ(record.header.team2PlayerCount, 1u);
        EXPECT_EQ(record.header.won != 0, c.won);
        const MatchHistoryRecord::Player& me = record.players[1];
        EXPECT_STREQ(me.name, "me");
        EXPECT_EQ(me.kills, 5u);
        // The score keeps nine bits: 600 less 512 is 88.
        EXPECT_EQ(me.score, 88u);
        EXPECT_EQ(me.matchXp, 70000u & 0xFFFF);
        EXPECT_EQ(me.deaths, 2047u & 2100u);
        EXPECT_EQ(me.headshots, 1500u & 1023u);
        EXPECT_EQ(me.rank, 45);
        // The veteran rank is limited and not cut: 9 becomes 3, the number of veteran ranks set up
        // by the fixture. Keeping the low bits would have given 1.
        EXPECT_EQ(me.veteranRank, 3u);
        EXPECT_EQ(me.team, static_cast<std::uint32_t>(c.localTeam));
        EXPECT_STREQ(record.players[2].name, "");
    }
}

TEST_F(MatchHistoryTest, FreeForAllWinsWithTheFirstPlaceAndKeepsTheLocalKills)
{
    struct Case
    {
        const char* name;
        std::int8_t localRank;
        std::int32_t networkId;
        bool won;
        std::uint32_t stored;
        std::int32_t team1Score;
    };
    // The second case has a local rank of 0 as well, yet the network id 5 finds the second entry,
    // so a matching id goes before the rank. In the third case no slot is 9 and there is no rank,
    // which is stored as 31 for unknown.
    for (const Case& c : {Case{"first by rank", 0, -1, true, 0, 12}, Case{"second by network id", 0, 5, false, 1, 4},
                          Case{"unknown", -1, 9, false, 31, 0}}) {
        SCOPED_TRACE(c.name);
        Match match;
        match.Add({"winner", 3, -1, 12});
        match.Add({"second", 5, -1, 4});
        match.result.localRank = c.localRank;
        history.AddMatch(match.result, 0, 0, 0, c.networkId);
        const MatchHistoryRecord& record = *history.GetRecord(0);
        EXPECT_EQ(record.header.won != 0, c.won);
        EXPECT_EQ(record.header.localPlayerIndex, c.stored);
        // Without teams the field for team one's score holds the local player's kills, or 0 when
        // the player is unknown.
        EXPECT_EQ(record.header.team1Score, c.team1Score);
        EXPECT_EQ(record.header.team2Score, 0);
    }
}

// The synchroniser's count is not trusted: at most twelve entries are read,
// and an entry without its records stays empty.
TEST_F(MatchHistoryTest, AResultCountBeyondItsEntriesReadsOnlyTheEntries)
{
    Match match;
    for (std::int32_t i = 0; i < MatchResult::kEntries; ++i)
        match.Add({"p", i, 0, i});
    // The entry still has its stats with 3 kills, but without the info neither part may be
    // recorded.
    match.result.entries[3].info = nullptr;
    match.result.playerCount = 255;
    history.AddMatch(match.result, 0, 2, 1, -1);
    const MatchHistoryRecord& record = *history.GetRecord(1);
    EXPECT_STREQ(record.players[3].name, "");
    EXPECT_EQ(record.players[3].kills, 0u);
    // Entry 3 is left empty in its place and the later ones are not moved up, so entry 11 is still
    // found at index 11.
    EXPECT_EQ(record.players[11].kills, 11u);
}

TEST_F(MatchHistoryTest, TheScoreboardOfARecordPacksEachLineAndPutsTeamOneFirst)
{
    Match match;
    // Team id 1 is ranked first here, so the scoreboard has to turn the order round to show id 0
    // first.
    match.Teams({1, 3, 40}, {0, 2, 25});
    match.Add({"fifteen-letters", 2, 1, 7, 300, 1234, 9, 4, 33, 2});
    match.Add({"other", 1, 0, 1});
    match.result.localRank = 0;
    history.AddMatch(match.result, 3, 6, 4, -1);
    MatchHistoryRecord* record = history.GetRecord(4);
    std::strcpy(record->players[1].name, "a name longer than a block holds");

    MatchHistory::ResultView view;
    // A record does not keep the player slots, so the filling leaves this number as it was; the
    // check for 6 below shows it.
    view.result.entries[0].slot = 6;
    history.FillMatchResult(4, view);
    const MatchResult& result = view.result;
    EXPECT_EQ(result.playerCount, 2);
    EXPECT_EQ(result.localRank, 0);
    ASSERT_EQ(result.teamCount, 2);
    EXPECT_EQ(result.teams[0].team, 0);
    EXPECT_EQ(result.teams[0].playerCount, 2);
    EXPECT_EQ(result.teams[0].score, 25);
    EXPECT_EQ(result.teams[1].playerCount, 3);
    EXPECT_EQ(result.teams[1].score, 40);
    EXPECT_EQ(result.entries[0].slot, 6);
    // The entries point into the view itself, so the view has to outlive any use of its result.
    ASSERT_EQ(result.entries[0].info, &view.infos[0]);
    EXPECT_STREQ(result.entries[0].info->GetName(), "fifteen-letters");
    // A block holds 15 characters of a name, so the longer name is cut there, while the 15 letters
    // of the first player just fit.
    EXPECT_STREQ(view.infos[1].GetName(), "a name longer t");
    EXPECT_EQ(view.infos[0].GetRank(), 33);
    EXPECT_EQ(view.infos[0].GetVeteranRank(), 2);
    // Kills 7, team 1, experience 1234, score 300, deaths 9, headshots 4,
    // little-endian.
    const std::uint64_t packed = 7u | 1u << 12 | std::uint64_t{1234} << 14 | std::uint64_t{300} << 32 |
                                 std::uint64_t{9} << 42 | std::uint64_t{4} << 53;
    // The bytes are compared one by one, lowest first, so the test fixes the layout and not just
    // the getters. The second byte, for example, is 144: 16 from the team bit at 12 and 128 from
    // the low bits of 1234 placed at 14.
    for (std::int32_t b = 0; b < 8; ++b)
        EXPECT_EQ(view.stats[0].bytes[b], static_cast<std::uint8_t>(packed >> (8 * b))) << b;
    EXPECT_EQ(result.entries[0].stats, &view.stats[0]);

    // A free-for-all record has no teams; an unknown local player is no
    // rank of the scoreboard.
    record->header.gameMode = 0;
    record->header.localPlayerIndex = 31;
    // The view still holds two teams and a local rank from the first filling, so both have to be
    // reset and not merely left unset.
    history.FillMatchResult(4, view);
    EXPECT_EQ(view.result.teamCount, 0);
    EXPECT_EQ(view.result.localRank, -1);
}

TEST_F(MatchHistoryTest, JsonKeepsARecordAndCopiesMarkEveryRecord)
{
    Match match;
    match.Teams({0, 3, 40}, {1, 2, 25});
    match.Add({"me", 0, 0, 7, 300, 1234, 9, 4, 33, 2});
    match.result.localRank = 0;
    // Just slot 1 gets a match; the other four stay empty, to show how empty records are written
    // and copied.
    history.AddMatch(match.result, 3, 6, 1, -1);
    history.GetRecord(1)->credentials[0] = "token";
    Value array;
    history.ToJson(array);
    // The array has one element per slot, empty or not, so the position in it is the slot number.
    ASSERT_EQ(array.size(), 5u);
    const Value header = array[1]["Header"];
    // The mode is written by its title and not its number, so reading it back depends on the title
    // being known.
    EXPECT_EQ(header["GameMode"].asString(), "mode6");
    EXPECT_EQ(header["Team1Score"].asInt(), 40);
    // Slot 0 is empty and has mode 0, for which no team keys are written.
    EXPECT_FALSE(array[0]["Header"].isMember("Team1Score"));
    // The details are written for twelve players although one took part.
    EXPECT_EQ(array[1]["Details"].size(), 12u);

    MatchHistory copy;
    copy = history;
    // Assignment marks each record as copied, even the empty one in slot 0.
    EXPECT_TRUE(copy.GetRecord(0)->copied);
    MatchHistory read;
    // The array goes through text and back, so the comparison below also covers what writing and
    // parsing could change.
    read.FromJson(webmoor::ParseJson(webmoor::WriteJson(array)));
    copy.FromJson(array);
    EXPECT_TRUE(copy.GetRecord(4)->copied) << "the JSON reading keeps the copy marks";
    Value again;
    read.ToJson(again);
    // Comparing the two arrays as a whole catches any written field that is not read back, without
    // naming it.
    EXPECT_EQ(again, array);
    EXPECT_FALSE(read.GetRecord(1)->copied);
    EXPECT_EQ(read.GetRecord(1)->credentials[0], "token");
    EXPECT_EQ(read.GetRecord(1)->players[0].matchXp, 1234u);
}

TEST_F(MatchHistoryTest, JsonIsReadLeniently)
{
    // No mode has the title: mode 0, and the team keys go unread.
    history.FromJson(webmoor::ParseJson(R"([{"Header": {"GameMode": "nomode", "Team1Score": 9, "Date": 5}},
        {"Header": {"GameMode": "mode2", "Team1Score": "12", "Team2Score": 7.9, "Team2PlayerCount": 9,
                    "Map": true, "IsWin": "yes", "LocalPlayerIndex": -1, "Date": 4294967297},
         "Details": [{"Name": 5, "Rank": 200, "Kills": [1], "Score": 600},
                     {"Name": "a name of more than thirty-one characters"}],
         "Credentials": ["c", 3]},
        7])"));
    const MatchHistoryRecord& unknown = *history.GetRecord(0);
    // The unknown title costs just the mode and the team keys; the date of the same header is
    // still read.
    EXPECT_EQ(unknown.header.gameMode, 0u);
    EXPECT_EQ(unknown.header.team1Score, 0);
    EXPECT_EQ(unknown.header.date, 5);

    const MatchHistoryRecord& odd = *history.GetRecord(1);
    EXPECT_EQ(odd.header.gameMode, 2u);
    EXPECT_EQ(odd.header.team1Score, 0) << "a number in a string reads as 0";
    // A fraction is cut towards zero, so 7.9 reads as 7.
    EXPECT_EQ(odd.header.team2Score, 7);
    // Numbers from JSON are narrowed like those of a match: 9 wraps to 1 here too.
    EXPECT_EQ(odd.header.team2PlayerCount, 1u);
    EXPECT_EQ(odd.header.mapIndex, 1u);
    // A text that is not empty counts as true for the win, though a text in a number field reads
    // as 0.
    EXPECT_EQ(odd.header.won, 1u);
    // The -1 fills the five bits of the field and becomes 31, the value that stands for an unknown
    // local player.
    EXPECT_EQ(odd.header.localPlayerIndex, 31u);
    // 4294967297 is 2 to the power of 32 plus 1, and the low 32 bits leave 1.
    EXPECT_EQ(odd.header.date, 1);
    EXPECT_STREQ(odd.players[0].name, "");
    // The rank is a signed byte, so 200 becomes 200 less 256.
    EXPECT_EQ(odd.players[0].rank, -56);
    EXPECT_EQ(odd.players[0].kills, 0u);
    EXPECT_EQ(odd.players[0].score, 88u);
    // The name is cut at 31 characters, which include the trailing space.
    EXPECT_STREQ(odd.players[1].name, "a name of more than thirty-one ");
    EXPECT_EQ(odd.credentials[0], "c");
    // A credential that is not a text reads as empty and does not disturb the one before it.
    EXPECT_EQ(odd.credentials[1], "");

    // A non-object element, and the elements past the array, are empty.
    for (std::int32_t slot : {2, 3, 4})
        EXPECT_EQ(history.GetRecord(slot)->header.date, 0) << slot;

    for (const char* text : {"null", "{}", "\"text\""}) {
        SCOPED_TRACE(text);
        // A date is put in before each reading, so the zeros below show that a value that is no
        // array clears the history instead of leaving it alone.
        history.GetRecord(4)->header.date = 9;
        history.FromJson(webmoor::ParseJson(text));
        for (std::int32_t slot = 0; slot < MatchHistory::kSlots; ++slot)
            EXPECT_EQ(history.GetRecord(slot)->header.date, 0);
    }
    history.FromJson(Value());
    EXPECT_EQ(history.GetRecord(0)->header.date, 0);
}

} // namespace match_history
