// The unlock conditions: every condition id read from its own counter of a
// profile, the ids without a value, a profile that is not valid, and the
// challenge snapshot that reports each newly met level once.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "profile/ChallengeSnapshot.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/UnlockConditionsMP.h"
#include "profile/WallClock.h"
#include "records/Story.h"
#include "support/LevelKit.h"
#include "support/ProgressionTables.h"
#include "support/TableLog.h"

namespace unlock_conditions_test {

// The table sizes are the smallest that Expected's formulas allow. Condition 171 reads mode 9, 149
// reads action 33, 143 reads attachment 66 and 165 reads map 7, so shrinking a table leaves some
// condition without an entry.
constexpr std::int32_t kModes = 10;
constexpr std::int32_t kActions = 34;
constexpr std::int32_t kWeapons = 22;
constexpr std::int32_t kGrenades = 8;
constexpr std::int32_t kKillStreaks = 9;
constexpr std::int32_t kMetatypes = 67;
constexpr std::int32_t kMaps = 8;

// Tables large enough for every condition, multiplayer maps in the story,
// and a valid profile whose every counter holds a value of its own:
// weapon index i 100 + i, grenade index 200 + i, attachment 300 + i,
// killstreak 400 + i, action 500 + i, wins in mode i 600 + i, losses
// 700 + i, map wins 800 + i, map losses 900 + i, melee kills 1000 and
// deaths 1001.
class UnlockConditions : public ::testing::Test
{
protected:
    // The tables and the story are filled before the profile is created, and the counters are
    // added last. Each counter is addressed by table index, while the weapon and grenade
    // conditions go by id.
    UnlockConditions()
    {
        WallClock::Pin(1700000000);
        std::vector<contentkit::GameModeSource> modes(kModes);
        for (std::size_t i = 0; i < modes.size(); ++i)
            modes[i].profileTitle = "mode" + std::to_string(i);
        tables.SetGameModes(modes);
        std::vector<contentkit::ActionSource> actions(kActions);
        for (std::size_t i = 0; i < actions.size(); ++i)
            actions[i].profileTitle = "action" + std::to_string(i);
        tables.SetActions(actions);
        // Weapon ids run backwards so that an id is not its own index.
        std::vector<contentkit::WeaponSource> weapons(kWeapons);
        for (std::int32_t i = 0; i < kWeapons; ++i) {
            // Index 0 gets id 21 and index 21 gets id 0. With an even count no weapon has an id
            // equal to its index, so a lookup that skips the id conversion always reads a wrong
            // number.
            weapons[static_cast<std::size_t>(i)].weaponId = kWeapons - 1 - i;
            weapons[static_cast<std::size_t>(i)].profileTitle = "weapon" + std::to_string(i);
        }
        tables.SetWeapons(weapons);
        std::vector<contentkit::GrenadeSource> grenades(kGrenades);
        for (std::int32_t i = 0; i < kGrenades; ++i) {
            grenades[static_cast<std::size_t>(i)].grenadeId = kGrenades - 1 - i;
            grenades[static_cast<std::size_t>(i)].profileTitle = "grenade" + std::to_string(i);
        }
        tables.SetGrenades(grenades);
        std::vector<contentkit::KillStreakSource> streaks(kKillStreaks);
        for (std::size_t i = 0; i < streaks.size(); ++i)
            streaks[i].profileTitle = "streak" + std::to_string(i);
        tables.SetKillStreaks(streaks);
        std::vector<contentkit::AttachmentSource> attachments(kMetatypes);
        for (std::size_t i = 0; i < attachments.size(); ++i) {
            // The metatype differs from the index as well, and the kills below are added by index,
            // so attachment 5 has metatype 1005 and 305 kills.
            attachments[i].metatype = 1000 + static_cast<std::int32_t>(i);
            attachments[i].profileTitle = "attachment" + std::to_string(i);
        }
        tables.SetAttachments(attachments);
        // Each map is a chapter with a single world of its own, 4000 to 4007, so no two maps share
        // a world.
        std::vector<contentkit::ChapterSpec> maps(kMaps);
        for (std::size_t i = 0; i < maps.size(); ++i)
            maps[i].worlds = {static_cast<std::int32_t>(4000 + i)};
        resources.Set(Structs::Story::kResourceId, gametest::BuildStory(maps, {}));
        resources.Mount();

        profile = std::make_unique<PlayerProfileLocal>();
        // This comes before the counters are filled, because a profile that is not valid reads
        // zero for its conditions.
        profile->ValidateProfile();
        // The bases lie 100 apart and the largest table has 67 entries, so the ranges cannot
        // overlap. A condition that reads the wrong table or the wrong entry therefore gives a
        // number that no other single counter holds.
        for (std::int32_t i = 0; i < kWeapons; ++i)
            profile->AddWeaponKills(i, 100 + i);
        for (std::int32_t i = 0; i < kGrenades; ++i)
            profile->AddGrenadeKills(i, 200 + i);
        for (std::int32_t i = 0; i < kMetatypes; ++i)
            profile->AddAttachmentKills(i, 300 + i);
        for (std::int32_t i = 0; i < kKillStreaks; ++i)
            profile->AddKillStreakKills(i, 400 + i);
        for (std::int32_t i = 0; i < kActions; ++i)
            profile->AddActionCount(i, 500 + i);
        for (std::int32_t i = 0; i < kModes; ++i) {
            profile->AddWins(i, 600 + i);
            profile->AddLoses(i, 700 + i);
        }
        for (std::int32_t i = 0; i < kMaps; ++i) {
            profile->AddMapWins(i, 800 + i);
            profile->AddMapLoses(i, 900 + i);
        }
        profile->AddMeleeKills(1000);
        profile->AddDeaths(1001);
    }

    static std::int32_t SumOf(std::int32_t base, std::int32_t count) { return count * base + count * (count - 1) / 2; }

    // Members are destroyed in reverse order, so the profile goes first while the tables and
    // resources still exist. It is held by pointer because it can only be built once the
    // constructor body has filled them.
    gametest::LevelResources resources;
    gametest::ProgressionTables tables;
    std::unique_ptr<PlayerProfileLocal> profile;
};

// The value every condition id reads, as the condition list gives it.
std::int32_t Expected(std::int32_t id)
{
    // Position is the condition id minus 22, and the value is a weapon id, not an index. Condition
    // 22 takes id 10, which sits at index 21 - 10 = 11 and so reads 111.
    static const std::int32_t weaponIds[] = {10, 11, 12, 0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 6, 19, 20, 21, 13, 14, 17, 18};
    // Starts at condition 44. Grenade id 7 is absent because condition 51 reads it, and id 2 has
    // no condition.
    static const std::int32_t grenadeIds[] = {0, 1, 5, 6, 3, 4};
    // Starts at condition 52 and holds action indexes, which need no conversion. Action 23 is
    // missing here because condition 19 reads it.
    static const std::int32_t actions[] = {10, 13, 12, 11, 20, 17, 18, 16, 19, 21, 22, 24,
                                           25, 15, 14, 4,  5,  6,  26, 27, 7,  8,  9};
    // Entries 2 and 3 are swapped on purpose: condition 77 reads 403 and condition 78 reads 402.
    static const std::int32_t streaks[] = {0, 1, 3, 2, 4, 5, 6, 7, 8};
    // One entry serves a pair of conditions, losses and then wins. Mode 4 is left out because
    // conditions 20 and 21 cover it, and modes 7 to 9 belong to conditions 166 to 171.
    static const std::int32_t modeLosses[] = {0, 1, 2, 6, 5, 3};
    // Weapon and grenade ids run backwards over the table indexes.
    auto weapon = [](std::int32_t weaponId) { return 100 + kWeapons - 1 - weaponId; };
    auto grenade = [](std::int32_t grenadeId) { return 200 + kGrenades - 1 - grenadeId; };
    switch (id) {
    // A sum of actions 0, 1 and 3, which is 1504. Action 2 is not part of it, though condition 3
    // reads it alone.
    case 0:
        return 500 + 501 + 503;
    case 1:
        return 1001;
    case 2:
        return 501;
    case 3:
        return 502;
    case 4:
        return 503;
    // The wins of all modes together: 10 * 600 plus 0 + 1 + ... + 9 gives 6045. The losses below
    // give 7045 the same way.
    case 5:
        return kModes * 600 + kModes * (kModes - 1) / 2;
    case 6:
        return kModes * 700 + kModes * (kModes - 1) / 2;
    case 19:
        return 523;
    case 20:
        return 604;
    case 21:
        return 704;
    case 50:
        return 1000;
    case 51:
        return grenade(7);
    default:
        break;
    }
    // An even distance from 7 means losses. Condition 13 is 6 away, so it takes entry 3, which is
    // mode 6, and reads 706; condition 14 reads 606 for the same mode.
    if (id >= 7 && id <= 18)
        return ((id - 7) % 2 == 0 ? 700 : 600) + modeLosses[(id - 7) / 2];
    if (id >= 22 && id <= 43)
        return weapon(weaponIds[id - 22]);
    if (id >= 44 && id <= 49)
        return grenade(grenadeIds[id - 44]);
    if (id >= 52 && id <= 74)
        return 500 + actions[id - 52];
    if (id >= 75 && id <= 83)
        return 400 + streaks[id - 75];
    // The attachment conditions come in four runs with gaps on both sides. Indexes 9 to 12 and 32
    // to 35 have no condition, and condition 97 lies between two runs without an attachment.
    if (id >= 84 && id <= 92)
        return 300 + id - 84;
    if (id >= 93 && id <= 96)
        return 300 + 13 + id - 93;
    if (id >= 98 && id <= 112)
        return 300 + 17 + id - 98;
    if (id >= 113 && id <= 143)
        return 300 + 36 + id - 113;
    if (id >= 144 && id <= 149)
        return 500 + 28 + id - 144;
    // Wins come first here, the reverse of the mode pairs: condition 150 reads 800, 151 reads 900
    // and 165 reads 907.
    if (id >= 150 && id <= 165)
        return ((id - 150) % 2 == 0 ? 800 : 900) + (id - 150) / 2;
    // Back to losses first: condition 166 reads 707 and 171 reads 609.
    if (id >= 166 && id <= 171)
        return ((id - 166) % 2 == 0 ? 700 : 600) + 7 + (id - 166) / 2;
    return -1;
}

TEST_F(UnlockConditions, EveryConditionReadsItsOwnCounter)
{
    for (std::int32_t id = 0; id <= UnlockConditionsMP::kLastCondition; ++id) {
        // Condition 97 has no counter, and the next test covers its answer and its log line.
        if (id == 97)
            continue;
        EXPECT_EQ(UnlockConditionsMP::GetCurrentValueForCondition(id, profile.get()), Expected(id)) << "condition " << id;
    }
    // The spot checks that pin the conversions.
    EXPECT_EQ(UnlockConditionsMP::GetCurrentValueForCondition(22, profile.get()), 100 + kWeapons - 1 - 10);
    // These expectations are spelled out without Expected, so a mistake in its arrays cannot hide
    // here. Weapon id 18 is at index 3, which makes 103.
    EXPECT_EQ(UnlockConditionsMP::GetCurrentValueForCondition(43, profile.get()), 100 + kWeapons - 1 - 18);
    EXPECT_EQ(UnlockConditionsMP::GetCurrentValueForCondition(52, profile.get()), 510);
    EXPECT_EQ(UnlockConditionsMP::GetCurrentValueForCondition(74, profile.get()), 509);
}

TEST_F(UnlockConditions, IdsWithoutAValueAnswerMinusOneWithALogAndNoConditionIsAlwaysMet)
{
    // One id from the gap inside the range, one just past the last range in Expected, and one
    // negative.
    for (const std::int32_t id : {97, 172, -2}) {
        // Starts at 0 so that the -1 below can only come from the call.
        std::int32_t value = 0;
        const std::string log =
            gametest::TableLog([&] { value = UnlockConditionsMP::GetCurrentValueForCondition(id, profile.get()); });
        EXPECT_EQ(value, -1);
        EXPECT_NE(log.find("UnlockConditionsMP::GetCurrentValueForCondition - Condition " + std::to_string(id) +
                           " doesn't exist"),
                  std::string::npos)
            << log;
    }
    // Met without a profile to read, for any target.
    EXPECT_TRUE(UnlockConditionsMP::IsConditionMet(UnlockConditionsMP::kNoCondition, INT32_MAX, nullptr));
    // The target is inclusive: 1001 deaths meet 1001 but not 1002.
    EXPECT_TRUE(UnlockConditionsMP::IsConditionMet(1, 1001, profile.get()));
    EXPECT_FALSE(UnlockConditionsMP::IsConditionMet(1, 1002, profile.get()));
}

TEST_F(UnlockConditions, AProfileThatIsNotValidReadsZeroEverywhere)
{
    // The base's own: the local profile keeps itself valid.
    profile->PlayerProfileBase::InvalidateProfile();
    for (std::int32_t id = 0; id <= UnlockConditionsMP::kLastCondition; ++id) {
        if (id != 97) {
            // ASSERT stops at the first wrong id, since one broken validity check would otherwise
            // fail for nearly every condition.
            ASSERT_EQ(UnlockConditionsMP::GetCurrentValueForCondition(id, profile.get()), 0) << "condition " << id;
        }
    }
    // The comparison still runs on the zero, so a target of 0 is met. Target 1 is not, although
    // the counters behind condition 0 add up to 1504.
    EXPECT_TRUE(UnlockConditionsMP::IsConditionMet(0, 0, profile.get()));
    EXPECT_FALSE(UnlockConditionsMP::IsConditionMet(0, 1, profile.get()));
}

TEST_F(UnlockConditions, ConditionTextsAreCheckedByIndex)
{
    tables.SetUnlockConditions({7001, 7002});
    const UnlockConditionsMP& conditions = *UnlockConditionsMP::Get();
    EXPECT_EQ(conditions.GetConditionCount(), 2);
    EXPECT_EQ(conditions.GetConditionString(1), 7002);
    gametest::LogFilterScope filters(true, 0);
    gametest::ConsoleCapture console;
    // Index 2 is the first one past a table of two texts. It answers 0 and logs the index it was
    // given.
    EXPECT_EQ(conditions.GetConditionString(2), 0);
    const std::string log = console.Take();
    EXPECT_NE(log.find("Error in : UnlockConditionsMP::GetConditionString(int condition = 2). Invalid condition"),
              std::string::npos)
        << log;
}

// The snapshot over weapon id 10's kills (condition 22) and deaths
// (condition 1).
TEST_F(UnlockConditions, SnapshotReportsEachNewlyMetLevelOnceInRecordOrder)
{
    // Weapon id 10 sits at index 11 and so starts with 111 kills. The index is needed because
    // AddWeaponKills counts by index while the condition goes by id.
    const std::int32_t weapon10 = kWeapons - 1 - 10;
    const std::int32_t kills = 100 + weapon10;
    // Levels: deaths at 1002 and 1003, weapon 10's kills one above now and
    // one already met, another deaths level met.
    std::vector<contentkit::ChallengeSource> levels(5);
    // The records are deliberately not sorted by target. Deaths have 1000, 1002 and 1003 as levels
    // 0, 1 and 2, while their record positions are 4, 2 and 0.
    levels[0].condition = 1;
    levels[0].targetValue = 1003;
    levels[1].condition = 22;
    levels[1].targetValue = kills + 1;
    levels[2].condition = 1;
    levels[2].targetValue = 1002;
    levels[3].condition = 22;
    levels[3].targetValue = kills;
    levels[4].condition = 1;
    levels[4].targetValue = 1000;
    tables.SetChallenges(30, {100}, levels);
    // Records 3 and 4 are already met at this moment, with 111 kills and 1001 deaths. The snapshot
    // remembers them as met, so they are not reported later.
    ChallengeSnapshot snapshot(profile.get());
    // The count is of level records, not of the two challenges they form.
    EXPECT_EQ(snapshot.GetCount(), 5);
    EXPECT_TRUE(snapshot.GetUnlockedChallenges(profile.get()).empty());

    // Kills go from 111 to 112, which meets record 1 alone.
    profile->AddWeaponKills(weapon10, 1);
    using Levels = std::vector<ChallengeSnapshot::UnlockedLevel>;
    // Challenge indexes: condition 1 is 0, condition 22 is 1; levels by target.
    EXPECT_EQ(snapshot.GetUnlockedChallenges(profile.get()), (Levels{{1, 1}}));
    // The previous call also brought the snapshot up to date, so asking again without a new event
    // reports nothing.
    EXPECT_TRUE(snapshot.GetUnlockedChallenges(profile.get()).empty());

    // One event that meets two levels: both, in record order.
    profile->AddDeaths(2);
    // Deaths go from 1001 to 1003. Level 2 comes before level 1 because its record is first in the
    // table, which shows that the result is not sorted by level.
    EXPECT_EQ(snapshot.GetUnlockedChallenges(profile.get()), (Levels{{0, 2}, {0, 1}}));
    EXPECT_TRUE(snapshot.GetUnlockedChallenges(profile.get()).empty());

    // A snapshot taken now equals the one brought up to date.
    EXPECT_EQ(ChallengeSnapshot(profile.get()), snapshot);
}

TEST_F(UnlockConditions, SnapshotWithoutAProfileOrTablesNeverReports)
{
    std::vector<contentkit::ChallengeSource> levels(1);
    levels[0].condition = 1;
    // A target of 0 is met by any count, so the empty result for the missing snapshot cannot be
    // explained by an unmet level.
    levels[0].targetValue = 0;
    tables.SetChallenges(30, {100}, levels);
    ChallengeSnapshot none(nullptr);
    // The count of -1 tells a snapshot that was never taken from one that holds no levels.
    EXPECT_EQ(none.GetCount(), -1);
    EXPECT_TRUE(none.GetUnlockedChallenges(profile.get()).empty()) << "no snapshot taken";
    // Taken while the profile and the tables are both present, so each refusal below has a single
    // cause.
    ChallengeSnapshot taken(profile.get());
    std::string log = gametest::TableLog([&] { EXPECT_TRUE(taken.GetUnlockedChallenges(nullptr).empty()); });
    EXPECT_NE(log.find("GetUnlockedChallenges : invalid profile"), std::string::npos) << log;

    delete tables.Manager().m_unlockConditions;
    // Cleared right after the delete so that the next call finds a null pointer and not freed
    // memory.
    tables.Manager().m_unlockConditions = nullptr;
    log = gametest::TableLog([&] { EXPECT_TRUE(taken.GetUnlockedChallenges(profile.get()).empty()); });
    EXPECT_NE(log.find("GetUnlockedChallenges : unlockConditionMgr not initialized"), std::string::npos) << log;
}

} // namespace unlock_conditions_test
