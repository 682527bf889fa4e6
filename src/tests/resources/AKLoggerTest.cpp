#include "resources/AKLogger.h"
#include "resources/HashString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brum/HashString.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"

namespace {

TEST(AKLogger, PrintsNothingUntilTheFiltersAreLoaded)
{
    // Every other test puts the filters back as it found them.
    for (int i = 0; i < AKLogger::kCategoryCount; ++i)
        EXPECT_FALSE(AKLogger::IsCategoryEnabled(i)) << i;
    EXPECT_EQ(AKLogger::s_akLogLevel.load(), 0);
    gametest::ConsoleCapture console;
    AKLogger::LogGeneral("general %d\n", 1);
    AKLogger::Log(AKLP_AI, 3, "ai\n");
    EXPECT_EQ(console.Take(), "");
}

TEST(AKLogger, LevelAndCategoryDecideBeforeAnythingIsFormatted)
{
    gametest::LogFilterScope filters(false, 2);
    AKLogger::SetCategoryEnabled(AKLP_WEAPON, true);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    AKLogger::Log(AKLP_WEAPON, 1, "below the level %s", "x");
    AKLogger::Log(AKLP_WEAPON, 3, "reload %d;", 7);
    AKLogger::Log(AKLP_AI, 3, "category off;");
    AKLogger::Log(28, 3, "outside the table;");
    AKLogger::Log(-1, 3, "outside the table;");
    AKLogger::Log(AKLP_WEAPON, 2, nullptr);
    AKLogger::LogText("%d {push:red}as it is{pop};", 2, AKLP_WEAPON);
    AKLogger::LogText(nullptr, 3, AKLP_WEAPON);
    // Level 0 is below the minimum of 2.
    AKLogger::LogCategory(AKLP_WEAPON, "level zero;");
    AKLogger::LogGeneral("level zero;");
    AKLogger::s_akLogLevel = 0;
    AKLogger::LogCategory(AKLP_WEAPON, "category %s;", "line");
    AKLogger::LogGeneral("general %u", 5u);
    // Every line ends with its line end, whether the text had one or not.
    EXPECT_EQ(console.Take(), "reload 7;\n%d as it is;\ncategory line;\ngeneral 5\n");
}

TEST(AKLogger, EveryLineEndsWithOneLineEnd)
{
    gametest::LogFilterScope filters(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_AI, true);
    const std::string longText(1500, 'x');
    struct Case
    {
        const char* what;
        std::function<void()> log;
        std::string printed;
    } cases[] = {
        {"a line with its end", [] { AKLogger::Log(AKLP_AI, 0, "ended %d\n", 1); }, "ended 1\n"},
        {"a line without", [] { AKLogger::LogCategory(AKLP_AI, "open %s", "end"); }, "open end\n"},
        {"a text with its end", [] { AKLogger::LogText("as it is\n", 0, AKLP_AI); }, "as it is\n"},
        {"a text without", [] { AKLogger::LogText("as {push:red}it{pop} is", 0, AKLP_AI); }, "as it is\n"},
        {"an empty line", [] { AKLogger::Log(AKLP_AI, 0, "%s", ""); }, ""},
        {"an empty text", [] { AKLogger::LogText("", 0, AKLP_AI); }, ""},
        {"two lines in one text", [] { AKLogger::Log(AKLP_AI, 0, "first\nsecond"); }, "first\nsecond\n"},
        // A line past the console's limit is cut and still ended.
        {"a long line", [&] { AKLogger::Log(AKLP_AI, 0, "%s", longText.c_str()); },
         std::string(1022, 'x') + "\n"},
    };
    for (const Case& c : cases) {
        gametest::ConsoleCapture console;
        c.log();
        EXPECT_EQ(console.Take(), c.printed) << c.what;
    }
}

TEST(AKLogger, CategoryNamesAndTheSaveAfterASwitch)
{
    struct Name
    {
        int index;
        const char* name;
    } names[] = {
        {0, "AKLP_GENERAL"},       {1, "AKLP_AI"},
        {2, "AKLP_WEAPON"},        {3, "AKLP_MENU"},
        {4, "AKLP_HUD"},           {5, "AKLP_SHADER"},
        {6, "AKLP_PATHFINDING"},   {7, "AKLP_IOS"},
        {8, "AKLP_TRACKING"},      {9, "AKLP_MULTIPLAYER"},
        {10, "AKLP_MULTIPLAYER_COMM"}, {11, "AKLP_ONLINE_LOBBY"},
        {12, "AKLP_ONLINE_PROFILE"}, {13, "AKLP_ONLINE_MESSAGE"},
        {14, "AKLP_ONLINE_SOCKET"}, {15, "AKLP_3D"},
        {16, "AKLP_PERFORMANCEBUDGET"}, {17, "AKLP_CHARACTER"},
        {18, "AKLP_AUTOMAT"},      {19, "AKLP_PHYSIC"},
        {20, "AKLP_ANIMATION"},    {21, "AKLP_CHECKPOINT"},
        {24, "AKLP_LEADERBOARD"},  {25, "AKLP_VOICE_CHAT"},
        {26, "ROOM_CONTROLLER"},   {27, "AKLP_DEDICATEDSERVERSTAT"},
    };
    for (const Name& n : names) {
        EXPECT_EQ(AKLogger::GetCategoryIndex(n.name), n.index);
        EXPECT_STREQ(AKLogger::GetCategoryName(n.index), n.name);
    }
    EXPECT_EQ(AKLogger::GetCategoryIndex("AKLP_ROOM_CONTROLLER"), -1);
    EXPECT_EQ(AKLogger::GetCategoryIndex("aklp_ai"), -1);
    EXPECT_EQ(AKLogger::GetCategoryIndex(""), -1);
    EXPECT_EQ(AKLogger::GetCategoryIndex(nullptr), -1);
    EXPECT_STREQ(AKLogger::GetCategoryName(22), "");
    EXPECT_STREQ(AKLogger::GetCategoryName(28), "");

    gametest::LogFilterScope filters(false);
    static int saves;
    saves = 0;
    AKLogger::s_saveFilters = [] { ++saves; };
    AKLogger::SetCategoryEnabled(23, true);
    EXPECT_TRUE(AKLogger::IsCategoryEnabled(23));
    AKLogger::SetCategoryEnabled(28, true);
    EXPECT_EQ(saves, 1);
    AKLogger::s_saveFilters = nullptr;
}

TEST(HashString, MultipliesBy31OverSignedBytes)
{
    struct Case
    {
        const char* text;
        std::uint32_t hash;
    } cases[] = {
        {"", 0}, {"a", 97}, {"ab", 3105}, {"\xC3\xA9", 4294965318u}, {"Mixed", 74357723u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashString(c.text), c.hash) << c.text;
    EXPECT_EQ(HashString(nullptr), 0u);
    EXPECT_NE(HashString("ab"), brum::HashString("ab"));
}

} // namespace
