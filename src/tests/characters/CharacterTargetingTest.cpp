/*
 * Checks how a character scores threats and picks a target. A shared fixture builds a level with
 * one searching soldier; the tests place characters around it, set record words, flags or
 * awareness tables, call GetThreatScore or ChooseTarget and read the outcome from public fields.
 * ChooseTarget carries state from one call to the next through the target, pause and sector
 * fields, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>

#include "characters/Character.h"
#include "objects/CoverZone.h"
#include "ai/AIAwareness.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"

namespace {

using vector3df = zanith::core::vector3df;
using Record = Structs::Character;

// A soldier of faction 2 at the origin facing +z, scoring threats within
// 1000 units with a distance weight of 100 and searching every 100 to 300 ms.
class CharacterTargeting : public ::testing::Test
{
protected:
    CharacterTargeting()
    {
        soldier = Searcher("Soldier", 2);
    }
    Character* Searcher(const std::string& name, std::int32_t faction)
    {
        Character* c = level.AddCharacter(name, faction, {});
        Record* record = c->GetCharacterRecord();
        record->words[Record::kThreatRange] = 1000;
        record->words[Record::kRangeScore] = 100;
        record->words[Record::kTargetSearchMin] = 100;
        record->words[Record::kTargetSearchMax] = 300;
        return c;
    }
    // c's awareness table tracks the others.
    void Knows(Character* c, std::initializer_list<Character*> others)
    {
        // A deque keeps its existing elements in place when it grows at the end; in a vector a
        // later call could move the tables and leave awarenessManager dangling. Each call makes a
        // new table, so a second call for the same character replaces what it knew instead of
        // adding to it.
        tables.emplace_back();
        for (Character* other : others)
            gametest::Know(tables.back(), other, 1);
        c->awarenessManager = &tables.back();
    }

    // The tables outlive the level's characters.
    std::deque<AIAwareness> tables;
    // Declared before the level, so it is built first and destroyed last and its filter covers the
    // level's setup and teardown.
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    Character* soldier = nullptr;
};

TEST_F(CharacterTargeting, TheThreatScoreWeighsDistanceAndBonuses)
{
    Record* record = soldier->GetCharacterRecord();
    record->words[Record::kPlayerBonus] = 10;
    record->words[Record::kAttackerBonus] = 20;
    record->words[Record::kPreferredTargetBonus] = 30;
    // At 250 of 1000 units three quarters of the distance weight of 100 remain, which is the 75 in
    // the sums below.
    Character* c = level.AddCharacter("C", 1, {0, 0, 250});
    c->threatWeight = 50;
    // (50 x 75) / 100, truncated.
    EXPECT_EQ(soldier->GetThreatScore(c), 37);

    // (50 x (75 + 10)) / 100 is 42.5, cut to 42.
    c->characterFlags |= Character::kCharacterPlayer;
    EXPECT_EQ(soldier->GetThreatScore(c), 42);
    // The bonuses add up: (50 x (75 + 10 + 20)) / 100, then + 30.
    c->target = soldier;
    EXPECT_EQ(soldier->GetThreatScore(c), 52);
    soldier->scriptTarget = c;
    // The third bonus is weighted with the others: (50 x (75 + 10 + 20 + 30)) / 100 is 67.5, cut
    // to 67. Added after the weighting it would have given 82.
    EXPECT_EQ(soldier->GetThreatScore(c), 67);
    c->characterFlags &= ~Character::kCharacterPlayer;
    c->target = nullptr;
    soldier->scriptTarget = nullptr;

    // Leaning out of cover at a known enemy in view.
    auto* zone = level.AddKind<CoverZone>("Cover", GameObject::kTypeCoverZone, 0, {});
    // Cover and peeking alone leave the score at 37. The bonus also needs c in the soldier's table
    // and in front of it: at z = -250 the distance is the same, but c is out of view and the bonus
    // goes.
    soldier->coverZone = zone;
    soldier->coverPeekMode = 1;
    EXPECT_EQ(soldier->GetThreatScore(c), 37);
    Knows(soldier, {c});
    EXPECT_EQ(soldier->GetThreatScore(c), (50 * (75 + Character::kThreatInCoverBonus)) / 100);
    c->m_position = {0, 0, -250};
    EXPECT_EQ(soldier->GetThreatScore(c), 37);
    soldier->coverZone = nullptr;

    // 1200 is past the threat range of 1000, and the score stops at 0 instead of going negative. A
    // threat weight of 0 gives the same even at 10 units.
    c->m_position = {0, 0, 1200};
    EXPECT_EQ(soldier->GetThreatScore(c), 0);
    c->threatWeight = 0;
    c->m_position = {0, 0, 10};
    EXPECT_EQ(soldier->GetThreatScore(c), 0);
}

TEST_F(CharacterTargeting, TheSectorBoundsTheSearch)
{
    // Yaw 0 looks along +z with +x on the right.
    Character* ahead = level.AddCharacter("Ahead", 1, {0, 0, 900});
    // Behind is the nearest at about 510 units, Right and Left stand at about 583 and Ahead at
    // 900. Where a farther one is chosen, the sector must have shut out the nearer: sector 4 takes
    // Right over Behind. Sector 7 searches all round and is stored as 0.
    Character* right = level.AddCharacter("Right", 1, {300, 0, 500});
    Character* left = level.AddCharacter("Left", 1, {-300, 0, 500});
    Character* behind = level.AddCharacter("Behind", 1, {100, 0, -500});
    const struct
    {
        std::int32_t sector;
        std::initializer_list<Character*> present;
        Character* chosen;
        std::int32_t storedSector;
    } cases[] = {{0, {ahead, right, left, behind}, behind, 0}, {1, {ahead, right, left, behind}, right, 1},
                 {3, {ahead, right, left, behind}, left, 3},   {2, {ahead, behind}, ahead, 2},
                 {4, {right, behind}, right, 4},               {7, {ahead, behind}, behind, 0},
                 {2, {behind}, nullptr, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sector);
        // Inactive characters are not searched. All four are switched off before the listed ones
        // come back, so no case inherits another's line-up.
        for (Character* c : {ahead, right, left, behind})
            c->m_runtimeFlags |= GameObject::kRuntimeInactive;
        for (Character* c : k.present)
            c->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        soldier->target = nullptr;
        soldier->ChooseTarget(k.sector);
        EXPECT_EQ(soldier->target, k.chosen);
        if (k.chosen) {
            EXPECT_EQ(soldier->targetSearchSector, k.storedSector);
        }
    }
}

TEST_F(CharacterTargeting, TheSearchIntervalIsDrawnFromTheRecord)
{
    // The interval is 250 % (300 - 100) + 100 = 150.
    gametest::ScriptedDraws draws{250};
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->targetSearchTimer, 150);
    soldier->GetCharacterRecord()->words[Record::kTargetSearchMax] = 100;
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->targetSearchTimer, 100);
    // A maximum below the minimum leaves the minimum standing: 100, not 50.
    soldier->GetCharacterRecord()->words[Record::kTargetSearchMax] = 50;
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->targetSearchTimer, 100);
}

TEST_F(CharacterTargeting, EqualScoresKeepTheFirstUnlessOnlyTheSecondIsAware)
{
    Character* first = level.AddCharacter("First", 1, {0, 0, 500});
    Character* second = level.AddCharacter("Second", 1, {0, 0, -500});
    // Both stand 500 units away with equal weights, so the scores tie. In the second search First
    // is already the target, which gives it no advantage over Second.
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->target, first);
    // The second knows the soldier: the flag counts both ways.
    Knows(second, {soldier});
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->target, second);
    // Both aware: the first again.
    Knows(first, {soldier});
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->target, first);
}

TEST_F(CharacterTargeting, TheChoiceSetsModeClearsThePauseAndRemembersTheDead)
{
    Character* enemy = level.AddCharacter("Enemy", 1, {0, 0, 500});
    soldier->aiMode = 3;
    // A value of 1 leaves the soldier's mode at 3; the 4 set further down replaces it.
    enemy->m_recordValue31 = 1;
    soldier->pauseTimer = 400;
    soldier->pauseActive = 1;
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->target, enemy);
    EXPECT_EQ(soldier->aiMode, 3);
    EXPECT_EQ(soldier->pauseTimer, 0);
    EXPECT_EQ(soldier->pauseActive, 0);
    // The same target again keeps a pause running.
    soldier->pauseTimer = 400;
    soldier->pauseActive = 1;
    enemy->m_recordValue31 = 4;
    soldier->ChooseTarget(2);
    EXPECT_EQ(soldier->aiMode, 4);
    EXPECT_EQ(soldier->pauseTimer, 400);
    EXPECT_EQ(soldier->targetSearchSector, 2);

    // Nobody left: a living target that left the sector is forgotten, a
    // dead one remembered, even under the script's target lock.
    enemy->m_position = {0, 0, -500};
    soldier->ChooseTarget(2);
    EXPECT_EQ(soldier->target, nullptr);
    EXPECT_EQ(soldier->lostTarget, nullptr);
    EXPECT_EQ(soldier->targetSearchSector, 0);
    soldier->target = enemy;
    // The enemy dies while it is still the target. The lock does not stop ChooseTarget from
    // dropping it, and health 0 sends it to lostTarget, where the living one above was not kept.
    soldier->characterFlags |= Character::kCharacterTargetLock;
    enemy->health = 0.0f;
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->target, nullptr);
    EXPECT_EQ(soldier->lostTarget, enemy);
}

TEST_F(CharacterTargeting, AnAllySoldierTakesOnlyWhatItKnows)
{
    // The fixture's soldier is of faction 2 as well and would be a second candidate for the ally.
    soldier->m_runtimeFlags |= GameObject::kRuntimeInactive;
    Character* ally = Searcher("Ally", 1);
    Character* enemy = level.AddCharacter("Enemy", 2, {0, 0, 500});
    ally->ChooseTarget(0);
    EXPECT_EQ(ally->target, nullptr);
    Knows(ally, {enemy});
    ally->ChooseTarget(0);
    EXPECT_EQ(ally->target, enemy);
}

TEST_F(CharacterTargeting, AMatchSearchesEverybodyKnownAndThenTheThirdFaction)
{
    level.Network(true);
    // Foe is the farthest of the four, so distance cannot explain the first choice: Unknown is
    // nearer but not in the table, and Mate is known but on the soldier's own team.
    Character* foe = level.AddCharacter("Foe", 1, {0, 0, 600});
    Character* unknown = level.AddCharacter("Unknown", 1, {0, 0, 100});
    Character* mate = level.AddCharacter("Mate", 2, {0, 0, 50});
    Character* neutral = level.AddCharacter("Neutral", 3, {0, 0, 300});
    // The third faction's character is on the soldier's team: only the
    // second pass takes it.
    soldier->m_team = mate->m_team = neutral->m_team = 0;
    foe->m_team = unknown->m_team = 1;
    Knows(soldier, {foe, mate});
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->target, foe);
    // A nearer third-faction character the soldier knows of wins.
    Knows(soldier, {foe, neutral});
    soldier->ChooseTarget(0);
    EXPECT_EQ(soldier->target, neutral);
}

} // namespace

namespace {

// In cover, a sector search turns with the cover zone: a zone facing -z
// puts an enemy behind the soldier into its left-hand sector.
TEST_F(CharacterTargeting, InCoverTheSectorsFollowTheZone)
{
    Character* enemy = level.AddCharacter("Enemy", 1, {100, 0, -500});
    auto* zone = level.AddKind<CoverZone>("Cover", GameObject::kTypeCoverZone, 0, {});
    // Half a turn makes -z the front and +x the left, so the enemy at x = 100, z = -500 lies ahead
    // and to the left, in sector 3. Without the zone it is behind the soldier and sector 3 is
    // empty.
    zone->m_rotation.Y = 3.14159265f;
    soldier->ChooseTarget(3);
    EXPECT_EQ(soldier->target, nullptr);
    soldier->coverZone = zone;
    soldier->ChooseTarget(3);
    EXPECT_EQ(soldier->target, enemy);
    // The right-hand sector is empty, and the living target found a moment ago is dropped with it.
    soldier->ChooseTarget(1);
    EXPECT_EQ(soldier->target, nullptr);
    soldier->coverZone = nullptr;
}

} // namespace
