// The challenge table: levels gathered by condition and sorted by target,
// the challenge numbering around unused conditions, the player's level and
// progress, the checked accessors, and the texts formatted into the shared
// buffer.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/LanguageWriter.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/WallClock.h"
#include "progression/ChallengesMP.h"
#include "resources/StringTable.h"
#include "support/LanguagePacks.h"
#include "support/LevelKit.h"
#include "support/ProgressionTables.h"
#include "support/TableLog.h"

namespace challenges_test {

// The rewards are derived from the target so that a looked-up value shows which level it came
// from: target 100 gives 1000 xp, 200 credits and image 1000. Sorting that moved targets without
// their rewards would be noticed.
contentkit::ChallengeSource Level(std::int32_t category, std::int32_t condition, std::int32_t target,
                                  std::int32_t title = 1)
{
    contentkit::ChallengeSource level;
    level.category = category;
    level.condition = condition;
    level.targetValue = target;
    level.title = title;
    level.xp = target * 10;
    level.credits = target * 2;
    level.imageId = 900 + target;
    return level;
}

bool Logged(const std::string& log, const std::string& line) { return log.find(line) != std::string::npos; }

// Conditions 0 (total kills) and 1 (deaths) and 3 (assists) carry levels;
// condition 2 has none. The profile has 50 deaths.
class Challenges : public ::testing::Test
{
protected:
    Challenges()
    {
        // Pinned before the profile is made, so that nothing in these tests depends on the real
        // time.
        WallClock::Pin(1700000000);
        std::vector<contentkit::ActionSource> actions(4);
        for (std::size_t i = 0; i < actions.size(); ++i)
            actions[i].profileTitle = "action" + std::to_string(i);
        // The actions are set before the challenges because the number of challenges that fit
        // depends on how many actions there are.
        tables.SetActions(actions);
        // Deaths' levels stored out of order; its lowest target's title wins.
        tables.SetChallenges(4, {7001, 7002},
                             {Level(1, 1, 100, 31), Level(0, 0, 5), Level(1, 1, 10, 30), Level(1, 1, 50, 32),
                              Level(0, 3, 1)});
        profile = std::make_unique<PlayerProfileLocal>();
        // The level queries refuse an invalid profile with a log line of their own, so the profile
        // is made valid before any test uses it.
        profile->ValidateProfile();
        // Fifty deaths meet the targets 10 and 50, the second exactly, and leave 100 open.
        profile->AddDeaths(50);
    }

    // The table is fetched anew at each call, since some tests load other challenges after the
    // fixture has set its own.
    const ChallengesMP& Table() const { return *ChallengesMP::Get(); }

    gametest::ProgressionTables tables;
    std::unique_ptr<PlayerProfileLocal> profile;
};

TEST_F(Challenges, LevelsAreGroupedByConditionSortedByTargetAndNumberedAroundGaps)
{
    const ChallengesMP& table = Table();
    // Four conditions but three challenges, as condition 2 has no level. From here on, the getters
    // take the challenge number, not the condition.
    ASSERT_EQ(table.GetChallengeCount(), 3);
    EXPECT_EQ(table.GetChallengeIndex(0), 0);
    EXPECT_EQ(table.GetChallengeIndex(1), 1);
    EXPECT_EQ(table.GetChallengeIndex(2), -1) << "no level uses condition 2";
    EXPECT_EQ(table.GetChallengeIndex(3), 2) << "one lower for the gap";
    ASSERT_EQ(table.GetLevelCount(1), 3);
    EXPECT_EQ(table.GetConditionValue(1, 0), 10);
    EXPECT_EQ(table.GetConditionValue(1, 1), 50);
    EXPECT_EQ(table.GetConditionValue(1, 2), 100);
    // Level 2 is the one with target 100, though it was stored first of the deaths' levels: 100 *
    // 10 is 1000. Likewise level 1 gives 50 * 2 credits and level 0 gives image 900 + 10.
    EXPECT_EQ(table.GetXp(1, 2), 1000);
    EXPECT_EQ(table.GetCredits(1, 1), 100);
    EXPECT_EQ(table.GetImageId(1, 0), 910);
    EXPECT_EQ(table.GetCondition(1), 1);
    EXPECT_EQ(table.GetCategory(1), 1);
    EXPECT_EQ(table.GetCategoryDescription(1), 7002);
    EXPECT_EQ(table.GetLevelRecordCount(), 5);
}

TEST_F(Challenges, BadIndexesLogTheirLineAndAnswerTheFallback)
{
    const ChallengesMP& table = Table();
    struct Case
    {
        std::function<std::int32_t()> call;
        std::int32_t fallback;
        const char* line;
    };
    // The lines are matched as they are logged, including the method name inside them:
    // GetImageId's line carries GetConditionValue, and GetCategoryProgression's carries
    // GetCategoryDescription. The GetLevelProgression row has both a bad challenge and a null
    // profile, and it is the profile that must be reported.
    const Case cases[] = {
        {[&] { return table.GetConditionValue(1, 3); }, 0,
         "Error in : ChallengesMP::GetConditionValue(int challenge = 1, int level = 3). Invalid challenge or level"},
        {[&] { return table.GetImageId(3, 0); }, 0,
         "Error in : ChallengesMP::GetConditionValue(int challenge = 3, int level = 0). Invalid challenge or level"},
        {[&] { return table.GetCredits(-1, 0); }, 0,
         "Error in : ChallengesMP::GetCredits(int challenge = -1, int level = 0). Invalid challenge or level"},
        {[&] { return table.GetXp(0, -1); }, 0,
         "Error in : ChallengesMP::GetXp(int challenge = 0, int level = -1). Invalid challenge or level"},
        {[&] { return table.GetCategory(3); }, 0, "Error in : ChallengesMP::GetCategory(int challenge = 3). Invalid challenge"},
        {[&] { return table.GetLevelCount(3); }, 0,
         "Error in : ChallengesMP::GetLevelCount(int challenge = 3). Invalid challenge"},
        {[&] { return table.GetCategoryDescription(2); }, -1,
         "Error in : ChallengesMP::GetCategoryDescription(int category = 2). Category out of bounds"},
        {[&] { return table.GetCurrentLevel(3, profile.get()); }, 0,
         "Error in : ChallengesMP::GetCurrentLevel(int challenge = 3). challenge is out of bounds"},
        {[&] { return table.GetCurrentLevel(1, nullptr); }, 0,
         "Error in : ChallengesMP::GetCurrentLevel(int challenge = 1). profil is null"},
        {[&] { return table.GetChallengeProgression(3, profile.get()).second; }, 0,
         "Error in : ChallengesMP::GetChallengeProgression(int challenge = 3). challenge out of bounds"},
        {[&] { return table.GetLevelProgression(3, 0, nullptr).second; }, 0,
         "Error in : ChallengesMP::GetLevelProgression(int category = 3, int level = 0). Profile is null"},
        {[&] { return table.GetCategoryProgression(2, profile.get()).second; }, 0,
         "Error in : ChallengesMP::GetCategoryDescription(int category = 2). Category out of bounds"},
    };
    for (const Case& c : cases) {
        // A start value that is none of the fallbacks, so the comparison passes only if the call
        // really returned one.
        std::int32_t got = 12345;
        const std::string log = gametest::TableLog([&] { got = c.call(); });
        EXPECT_EQ(got, c.fallback) << c.line;
        EXPECT_TRUE(Logged(log, c.line)) << log;
    }
    // These return text pointers and don't fit the table of integer calls, so only their null
    // answer is checked.
    EXPECT_EQ(table.GetDescription(3), nullptr);
    EXPECT_EQ(table.GetDescription(1, 3), nullptr);
    EXPECT_EQ(table.GetRewardDescription(-1, 0), nullptr);
}

TEST_F(Challenges, ThePlayersLevelAndProgressFollowTheMetPrefix)
{
    const ChallengesMP& table = Table();
    // Deaths 50 against targets 10, 50 and 100.
    EXPECT_EQ(table.GetCurrentLevel(1, profile.get()), 2);
    // Two of the three levels are met, and the current level is the first unmet one, index 2. A
    // challenge is complete only once its last target is met as well.
    EXPECT_FALSE(table.IsCompleted(1, profile.get()));
    EXPECT_EQ(table.GetChallengeProgression(1, profile.get()), ChallengesMP::Progression(2, 3));
    // An open level shows the plain value against its target, 50 of 100. A met one is capped at
    // its target, so 50 deaths count as 10 of 10 on level 0.
    EXPECT_EQ(table.GetLevelProgression(1, 2, profile.get()), ChallengesMP::Progression(50, 100));
    EXPECT_EQ(table.GetLevelProgression(1, 0, profile.get()), ChallengesMP::Progression(10, 10));

    // Nothing met: level 0 with its log, progression (0, m).
    std::string log = gametest::TableLog([&] { EXPECT_EQ(table.GetCurrentLevel(0, profile.get()), 0); });
    EXPECT_TRUE(Logged(log, "Error in : ChallengesMP::GetCurrentLevel(int challenge = 0). Unable to find the current level"))
        << log;
    EXPECT_EQ(table.GetChallengeProgression(0, profile.get()), ChallengesMP::Progression(0, 1));

    // Completed: stays on its last level, (m, m); the level search still logs.
    profile->AddDeaths(50);
    // The deaths now equal the last target, 100, and reaching it exactly is enough. The index
    // stays at 2 instead of moving past the end, so it can't tell a completed challenge from one
    // on its last level.
    EXPECT_EQ(table.GetCurrentLevel(1, profile.get()), 2);
    log = gametest::TableLog([&] { EXPECT_TRUE(table.IsCompleted(1, profile.get())); });
    EXPECT_TRUE(Logged(log, "Error in : ChallengesMP::GetCurrentLevel(int challenge = 1). Unable to find the current level"))
        << log;
    EXPECT_EQ(table.GetChallengeProgression(1, profile.get()), ChallengesMP::Progression(3, 3));
    // Category 1 holds only the deaths; category 0 the kills and assists.
    EXPECT_EQ(table.GetCategoryProgression(1, profile.get()), ChallengesMP::Progression(3, 3));
    // A category adds up its challenges' levels: one for the kills and one for the assists,
    // neither of them met, makes 0 of 2.
    EXPECT_EQ(table.GetCategoryProgression(0, profile.get()), ChallengesMP::Progression(0, 2));

    // The qualified name calls the base class's version directly, without virtual dispatch. The
    // deaths are still enough for every target, so the false answer that follows comes from the
    // profile's state.
    profile->PlayerProfileBase::InvalidateProfile();
    log = gametest::TableLog([&] { EXPECT_FALSE(table.IsCompleted(1, profile.get())); });
    EXPECT_TRUE(Logged(log, "Error in : ChallengesMP::GetCurrentLevel(int challenge = 1). profil is invalid")) << log;
}

TEST_F(Challenges, RecordsThatCannotBePlacedAreLoggedAndLeftOut)
{
    std::string log = gametest::TableLog([&] {
        // One category and two conditions make category 0 and conditions 0 and 1 the valid values.
        // Each record breaks one rule, and the number in its log line is its position in this
        // list.
        tables.SetChallenges(2, {7001}, {Level(-1, 0, 5), Level(0, -1, 5), Level(0, 1, 5, 0), Level(3, 0, 6),
                                         Level(0, 9, 6)});
    });
    for (const char* line : {"Invalid category for challenge 0", "Invalid condition for challenge 1",
                             "Invalid title for challenge 2", "Invalid category for challenge 3",
                             "Invalid condition for challenge 4"})
        EXPECT_TRUE(Logged(log, line)) << line << "\n" << log;
    // Only the untitled record has a place.
    const ChallengesMP& table = Table();
    ASSERT_EQ(table.GetChallengeCount(), 1);
    // Condition 0 lost its only candidates to the other checks, so the surviving record under
    // condition 1 becomes challenge 0.
    EXPECT_EQ(table.GetCondition(0), 1);
    EXPECT_EQ(table.GetLevelCount(0), 1);
}

// A challenge's experience event carries action count + challenge in its
// action byte, below the rank-up's 255: with four actions, 251 challenges
// fit and 252 are refused whole.
TEST_F(Challenges, MoreChallengesThanAnEventsActionByteCanNameAreRefusedWhole)
{
    // Each condition gets one level, so the number of challenges equals count. The four actions
    // set by the fixture stay in place.
    const auto load = [&](std::int32_t count) {
        std::vector<contentkit::ChallengeSource> levels;
        for (std::int32_t c = 0; c < count; ++c)
            levels.push_back(Level(0, c, 5));
        return gametest::TableLog([&] { tables.SetChallenges(count, {7001}, levels); });
    };
    EXPECT_FALSE(Logged(load(251), "refused"));
    EXPECT_EQ(Table().GetChallengeCount(), 251);
    // The last challenge is number 250, and its event byte is 4 + 250 = 254, the highest value
    // below 255. One more challenge would need 255 itself.
    EXPECT_EQ(Table().GetXp(250, 0), 50);

    const std::string log = load(252);
    EXPECT_TRUE(Logged(log, "holds 252 challenges, more than the 251 that fit beside 4 actions: refused")) << log;
    // The first and the last match being at the same place means the word occurs once; the check
    // before has already ruled out no match at all.
    EXPECT_EQ(log.find("refused"), log.rfind("refused")) << "one line";
    // The 251 challenges loaded before are gone as well: a refused load leaves an empty table, not
    // the previous one.
    EXPECT_EQ(Table().GetChallengeCount(), 0);
    EXPECT_EQ(Table().GetLevelRecordCount(), 0);
    EXPECT_EQ(Table().GetCategoryCount(), 0);
    EXPECT_FALSE(Table().IsCompleted(0, profile.get()));
}

TEST_F(Challenges, TextsFormatTheGroupedAmountIntoTheBoundedBuffer)
{
    constexpr std::int32_t kLanguageFile = 90;
    // With 200 characters ahead of the placeholder, the text overruns the buffer before any value
    // could be put in.
    const std::string longText = std::string(200, 'x') + " %s";
    // A text id holds the pack in its upper 16 bits and the entry below them: 0x10001 is pack 1,
    // entry 1. The default title 1 is thus entry 1 of the first pack, "Deaths".
    const std::vector<contentkit::LanguagePack> packs = {
        gametest::SparseLanguagePack("A", 3, {{1, "Deaths"}}),
        gametest::SparseLanguagePack("Cond", 4, {{0, "Kill %s enemies"}, {1, "Die %s times (%d%% %n %s)"}, {3, longText}}),
        gametest::SparseLanguagePack("Rewards", 229, {{228, "+%s XP"}})};
    gametest::LevelResources resources;
    resources.SetNamed(kLanguageFile, "text_en_lang", contentkit::BuildLanguageFile(packs));
    resources.Mount();
    StringTable strings;
    // An assertion that stops the test, since every text expected below comes from this file.
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    // Conditions 0, 1 and 3 are used, so they become challenges 0, 1 and 2. That makes the deaths
    // challenge 1 and puts the overlong text of condition 3 under challenge 2.
    tables.SetChallenges(4, {7001, 7002}, {Level(1, 1, 12500), Level(0, 0, 5), Level(1, 3, 7)});
    // Condition texts: pack 1, entries 0 to 3.
    tables.SetUnlockConditions({0x10000, 0x10001, 0x10002, 0x10003});
    const ChallengesMP& table = Table();

    // Five digits and one separator make six characters. The expected texts reuse this result, so
    // the test doesn't depend on which separator character is chosen.
    const std::string grouped = formatTAmount<int>(12500, false, false, 0);
    EXPECT_EQ(grouped.size(), 6u) << "a group separator";
    EXPECT_STREQ(table.GetDescription(1), "Deaths");
    // The pointer leads into the shared buffer, so the text must be compared or copied before
    // another call formats into it. In the result %% has become a single %, while %d, %n and the
    // second %s stand as plain characters and take no argument.
    const char* text = table.GetDescription(1, 0);
    EXPECT_EQ(text, ChallengesMP::s_buffer);
    // Only the first string placeholder takes the value; the rest is copied.
    EXPECT_EQ(std::string(text), "Die " + grouped + " times (%d% %n %s)");
    EXPECT_EQ(std::string(table.GetRewardDescription(1, 0)), std::string("+") + formatTAmount<int>(125000, false, false, 0) + " XP");
    // A text longer than the buffer is cut, terminated.
    text = table.GetDescription(2, 0);
    // The last byte is kept for the terminator, so a full buffer holds 127 characters, all from
    // the run of x.
    EXPECT_EQ(std::strlen(text), ChallengesMP::kBufferSize - 1);
    EXPECT_EQ(std::string(text), std::string(127, 'x'));
}

} // namespace challenges_test
