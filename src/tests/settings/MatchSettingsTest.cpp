/*
 * Exercises the multiplayer match settings through the bar-separated text that carries them:
 * thirteen separators after the first number, then the room name as the fifteenth field. The
 * writer takes the rules from the settings and the rank and player count from the running match,
 * while the reader checks the text and stores what it accepts. Limits out of range are replaced
 * and logged, but a broken layout, map or mode refuses the whole string. The remaining checks
 * cover the two kinds of reset, one to fixed defaults and one to the values in the game mode's
 * table. Each test opens its own settings scope before creating any settings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/MultiplayerMatchSettings.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/SettingsFixtures.h"
#include "support/SyncRole.h"

namespace {

using gametest::SettingsScope;

TEST(MatchSettings, DefaultsAndTheirReset)
{
    SettingsScope scope;
    // Capturing starts before the settings exist because their constructor already prints the
    // change of world id from -1 to 4751.
    gametest::ConsoleCapture console;
    MultiplayerMatchSettings match;
    EXPECT_NE(std::string::npos,
              console.Take().find("GameSettings::SetWorldId - old world id -1 - new world id 4751"));
    EXPECT_EQ(-1, match.leadingValue);
    EXPECT_EQ(4751, match.worldId);
    EXPECT_EQ(0, match.rank);
    EXPECT_EQ(5, match.timeLimit);
    EXPECT_EQ(10, match.scoreLimit);
    EXPECT_EQ(12, match.maxPlayers);
    EXPECT_EQ(0, match.gameMode);
    EXPECT_TRUE(match.alwaysOn);
    EXPECT_TRUE(match.ruleFlag5);
    EXPECT_TRUE(match.customGame);
    EXPECT_STREQ("", match.roomName);
    // A reset keeps rule flag 4.
    match.ruleFlag4 = true;
    // Moved off its default so that the 5 expected below can only come from the reset.
    match.timeLimit = 9;
    match.Reset();
    EXPECT_TRUE(match.ruleFlag4);
    EXPECT_EQ(5, match.timeLimit);
}

TEST(MatchSettings, WritesTheGameParameterString)
{
    SettingsScope scope;
    MultiplayerMatchSettings match;
    char text[256];
    std::int32_t length = match.WriteToGameParam(text, sizeof text);
    // The map goes out as a small index, not as its world id: 4751 is written as 2. Mode, score
    // limit and time limit follow, in that order. An empty room name leaves the text ending in a
    // separator.
    EXPECT_STREQ("2|0|10|5|0|0|1|0|0|12|0|1|1|1|", text);
    // The returned length counts the terminating null: these 30 characters give 31.
    EXPECT_EQ(static_cast<std::int32_t>(std::strlen(text)) + 1, length);

    // Rank and players from the match's synchroniser (two players; without
    // a rank table every rank reads as 1); mode 8 clears field 12.
    auto first = gametest::MakeCharacter("First", 1);
    auto second = gametest::MakeCharacter("Second", 2);
    WorldSynchronizer synchronizer;
    gametest::PutInSlot(synchronizer, 0, first.get(), -1);
    // Slots 0 and 3 leave a gap, so the expected count of 2 shows that occupied slots are counted,
    // not the highest index.
    gametest::PutInSlot(synchronizer, 3, second.get(), -1);
    Gameplay level;
    level.m_synchronizer = &synchronizer;
    // The writer is handed no level and reaches the synchroniser through this static instance.
    // With it set, the fifth field (rank) goes from 0 to 1 and the ninth (players) from 0 to 2.
    Gameplay::s_instance = &level;
    match.SetGameMode(8);
    match.SetRoomName("room");
    match.WriteToGameParam(text, sizeof text);
    EXPECT_STREQ("2|8|10|5|1|0|1|0|2|12|0|0|1|1|room", text);

    // Not a multiplayer map, or no room for the string: nothing written.
    std::memset(text, 'x', sizeof text);
    match.worldId = 1234;
    EXPECT_EQ(0, match.WriteToGameParam(text, sizeof text));
    EXPECT_EQ('x', text[0]);
    match.worldId = 4751;
    // The text needs 35 bytes with its null and only 10 are offered. Unlike the unknown map, which
    // leaves the buffer untouched, this failure leaves an empty string in it.
    EXPECT_EQ(0, match.WriteToGameParam(text, 10));
    EXPECT_STREQ("", text);
}

TEST(MatchSettings, ReadsTheGameParameterStringWithinItsRanges)
{
    SettingsScope scope;
    MultiplayerMatchSettings match;
    ASSERT_TRUE(match.ReadFromGameParam("3|4|200|20|90|1|1|1|6|8|1|0|0|1|Arena_One trailing"));
    EXPECT_EQ(4760, match.worldId);
    EXPECT_EQ(4, match.gameMode);
    EXPECT_EQ(200, match.scoreLimit);
    EXPECT_EQ(20, match.timeLimit);
    EXPECT_EQ(90, match.rank);
    EXPECT_TRUE(match.ruleFlag3 && match.ruleFlag6 && match.ruleFlag4);
    EXPECT_FALSE(match.ruleFlag5);
    EXPECT_FALSE(match.ruleFlag7); // only with the performance profile's flag 41
    EXPECT_EQ(6, match.playerCount);
    EXPECT_EQ(8, match.maxPlayers);
    EXPECT_FALSE(match.customGame);
    // The name ends at the first space, so the word after it is dropped.
    EXPECT_STREQ("Arena_One", match.roomName);

    // Values out of range fall back, each with its message.
    struct Case
    {
        const char* text;
        const char* message;
        // A pointer to member lets the one loop below check a different field for each case.
        std::int32_t MultiplayerMatchSettings::*field;
        std::int32_t value;
    };
    // Each string has one value out of range. The upper bounds are exclusive, and a value on or
    // past one drops to a low fallback instead of the nearest legal value: 16 players become 2, a
    // time limit of 32 becomes 1.
    const Case cases[] = {
        {"0|0|10|5|0|0|1|0|0|16|0|1|1|1|r",
         "GameSettings/SetMaxPlayer - Problem with inMaxPlayer value : 16. It should be > 1 and < kMaxPlayerSize (16)",
         &MultiplayerMatchSettings::maxPlayers, 2},
        {"0|0|10|5|0|0|1|0|-1|12|0|1|1|1|r",
         "GameSettings/SetPlayerCount - Problem with inPlayerCount value : -1. It should be > 0 and < "
         "kMaxPlayerCountSize (16)",
         &MultiplayerMatchSettings::playerCount, 0},
        {"0|0|10|32|0|0|1|0|0|12|0|1|1|1|r",
         "GameSettings/SetTimeLimit - Problem with inTimeLimit value : 32. It should be > 0 and < "
         "kMaxTimeLimitSize (32)",
         &MultiplayerMatchSettings::timeLimit, 1},
        {"0|0|0|5|0|0|1|0|0|12|0|1|1|1|r",
         "GameSettings/SetScoreLimit - Problem with inScoreLimit value : 0. It should be > 0 and < "
         "kMaxScoreLimitSize (512)",
         &MultiplayerMatchSettings::scoreLimit, 1},
        {"0|0|10|5|128|0|1|0|0|12|0|1|1|1|r",
         "GameSettings/SetRank - Problem with inRank value : 128. It should be >= 0 and < kMaxRankSize (128)",
         &MultiplayerMatchSettings::rank, 0},
    };
    for (const Case& c : cases) {
        gametest::ConsoleCapture console;
        // The read still succeeds: a bad limit costs only its own field.
        EXPECT_TRUE(match.ReadFromGameParam(c.text)) << c.text;
        EXPECT_NE(std::string::npos, console.Take().find(c.message)) << c.text;
        EXPECT_EQ(c.value, match.*c.field) << c.text;
    }

    // The room name keeps its first 46 characters.
    const std::string longName(60, 'n');
    ASSERT_TRUE(match.ReadFromGameParam(("1|0|10|5|0|0|1|0|0|12|0|1|1|1|" + longName).c_str()));
    EXPECT_EQ(std::string(46, 'n'), match.roomName);
}

TEST(MatchSettings, RefusesMalformedGameParameterStrings)
{
    SettingsScope scope;
    MultiplayerMatchSettings match;
    // A marker name, to show that a refused string changes nothing, not even the fields ahead of
    // its fault.
    match.SetRoomName("kept");
    const char* const refused[] = {
        "",
        "1|0|10|5",                                   // too few fields
        "1|0|10|5|0|0|1|0|0|12|0|1|1",                // fourteen, no name
        "1|0|10|5|0|0|1|0|0|12|0|1|1|x|r",            // not a number
        "1|0|10|5|0|0|1|0|0|12|0|1|1|99999999999|r",  // beyond 32 bits
        "9|0|10|5|0|0|1|0|0|12|0|1|1|1|r",            // no such map
        "-1|0|10|5|0|0|1|0|0|12|0|1|1|1|r",           // no such map
        "1|12|10|5|0|0|1|0|0|12|0|1|1|1|r",           // no such game mode
        "1|-3|10|5|0|0|1|0|0|12|0|1|1|1|r",           // no such game mode
        "1 |0|10|5|0|0|1|0|0|12|0|1|1|1|r",           // stray character
    };
    for (const char* text : refused) {
        EXPECT_FALSE(match.ReadFromGameParam(text)) << text;
        // The strings naming map 1 would move the world id away from 4751, which is map 2, if the
        // reader stored the map before it had checked the rest.
        EXPECT_EQ(4751, match.worldId) << text;
        EXPECT_STREQ("kept", match.roomName) << text;
    }
    EXPECT_FALSE(match.ReadFromGameParam(nullptr));

    // What the writer writes, the reader takes back.
    MultiplayerMatchSettings sent;
    // The values sent differ from the defaults that match still holds, so equality afterwards
    // proves they travelled through the text.
    sent.SetWorldId(4710);
    sent.SetGameMode(3);
    sent.SetScoreLimit(300);
    sent.SetRoomName("lobby");
    char text[128];
    ASSERT_GT(sent.WriteToGameParam(text, sizeof text), 0);
    ASSERT_TRUE(match.ReadFromGameParam(text));
    EXPECT_EQ(4710, match.worldId);
    EXPECT_EQ(3, match.gameMode);
    EXPECT_EQ(300, match.scoreLimit);
    EXPECT_STREQ("lobby", match.roomName);
}

TEST(MatchSettings, DefaultRulesComeFromTheGameMode)
{
    SettingsScope scope;
    MultiplayerMatchSettings match;
    // Rule flag 7 holds only while the performance profile's flag 41 is set.
    {
        gametest::StandinScope standins;
        gametest::TestApplication app;
        match.SetRuleFlag7(true);
        EXPECT_FALSE(match.ruleFlag7);
        app.m_activeProfile.SetFlag(41, true);
        // The setter consults the profile flag at the moment of the call: the same request that
        // left the rule clear above now sets it.
        match.SetRuleFlag7(true);
        EXPECT_TRUE(match.ruleFlag7);
        match.SetRuleFlag7(false);
        EXPECT_FALSE(match.ruleFlag7);
    }
    // The stand-ins' scope left no manager behind.
    scope.Tables().Install();
    match.SetGameMode(2);
    // Unlike Reset, which gives a score limit of 10 and 12 players, this takes the values of the
    // current mode's record: 30 and 8 for mode 2.
    match.ResetValuesToDefault();
    EXPECT_EQ(5, match.timeLimit);
    EXPECT_EQ(30, match.scoreLimit);
    EXPECT_EQ(8, match.maxPlayers);
    EXPECT_TRUE(match.ruleFlag3);
    EXPECT_FALSE(match.ruleFlag4);
    EXPECT_TRUE(match.ruleFlag5);
    EXPECT_TRUE(match.ruleFlag6);

    // A rule the settings do not know is logged; a record without it reads 0.
    std::vector<contentkit::GameModeSource> modes = SettingsScope::GameModes();
    // This edits a copy of the mode records, so it has no effect until SetGameModes hands them to
    // the tables. The extra default belongs to mode 2, the mode match is still in, and is the one
    // reported as rule 8.
    modes[2].ruleDefaults.push_back(1);
    scope.Tables().SetGameModes(modes);
    gametest::ConsoleCapture console;
    match.ResetValuesToDefault();
    EXPECT_NE(std::string::npos,
              console.Take().find("MultiplayerMatchSettings::ResetValuesToDefault - Unable to find the rule 8 for game "
                                  "mode 2. Check it in Multiplayer.xls"));
}

} // namespace
