/*
 * Tests how a computer-controlled character decides to shoot: its hit chance, whether a shot
 * lands, the damage it deals, and the rhythm of bursts and pauses. The base fixture supplies a
 * soldier, a player as its target and an awareness table, and the tests change that scene and
 * compare against worked numbers. Where a result hangs on a roll, scripted draws replace the
 * random source, so a case can sit exactly on either side of a chance. A derived fixture adds a
 * gun and a frame step that advances world time, lowers the timers and then runs the firing
 * control, which therefore judges timers already reduced for that frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "objects/AnimationList.h"
#include "objects/CoverZone.h"
#include "ai/AIAwareness.h"
#include "profile/PlayerProfileLocal.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "support/ScriptedDraws.h"
#include "support/LocalProfileKit.h"
#include "weapons/Weapon.h"

namespace {

using vector3df = zanith::core::vector3df;
using Record = Structs::Character;

// A campaign level with an enemy soldier at the origin facing +z whose
// hit chance is 90, 60 and 20 percent at 0, 1000 and 3000 units, and its
// target, the player, 500 units ahead.
class CharacterAiFiring : public ::testing::Test
{
protected:
    // Sets up both things a shot needs: without a target the hit chance is 0, and without an
    // awareness table WillShotHit refuses. At the starting distance of 500 the chance lies halfway
    // between 90 and 60, so tests that move nobody work with 75.
    CharacterAiFiring()
    {
        level.settings.currentDifficulty = 1;
        gametest::CharacterFields fields;
        fields.words[Record::kFaction] = 2;
        fields.hitChanceDistances = {0, 1000, 3000};
        fields.hitChances = {90, 60, 20};
        soldier = level.Join(gametest::ConstructCharacter<Character>("Soldier", fields, 0, GameObject::kTypeCharacter,
                                                                     nullptr, &level.world));
        gametest::PrepareCharacter(soldier);
        soldier->m_flags |= GameObject::kFlagFlashBlindable;
        player = level.AddPlayer({0, 0, 500});
        soldier->target = player;
        tables.emplace_back();
        gametest::Know(tables.back(), player, 1);
        soldier->awarenessManager = &tables.back();
    }

    // A deque keeps its elements in place when it grows at the end, so the soldier's pointer to
    // the first table stays valid when a test appends another. Declared before the level, the
    // tables are also destroyed after it and outlive the characters that point to them.
    std::deque<AIAwareness> tables;
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    Character* soldier = nullptr;
    Character* player = nullptr;
};

TEST_F(CharacterAiFiring, TheChanceFollowsTheTableAndTheSituation)
{
    // Between two entries the chance is interpolated: at 2000, halfway from 1000 to 3000, it is
    // halfway from 60 to 20, which is 40. Past the last distance the last chance holds, so 5000
    // still gives 20.
    const struct
    {
        float distance;
        float chance;
    } table[] = {{0, 90}, {500, 75}, {2000, 40}, {3000, 20}, {5000, 20}};
    for (const auto& k : table) {
        player->m_position = {0, 0, k.distance};
        EXPECT_FLOAT_EQ(soldier->GetHitChance(), k.chance) << k.distance;
    }

    player->m_position = {0, 0, 1000};
    // The base here is 60, and difficulty multiplies it: 60 x 0.85 = 51, 60 x 1.25 = 75 and 60 x
    // 1.75 = 105. The result is not capped at 100.
    const struct
    {
        std::int32_t difficulty;
        float chance;
    } difficulties[] = {{0, 51}, {1, 60}, {2, 75}, {3, 105}};
    for (const auto& k : difficulties) {
        level.settings.currentDifficulty = k.difficulty;
        EXPECT_FLOAT_EQ(soldier->GetHitChance(), k.chance) << k.difficulty;
    }
    // Not in a match, nor for an ally.
    level.world.m_isMultiplayer = true;
    // Difficulty is still 3 from the loop above, so 60 instead of 105 shows that a match drops the
    // scaling.
    EXPECT_FLOAT_EQ(soldier->GetHitChance(), 60);
    level.world.m_isMultiplayer = false;
    level.settings.currentDifficulty = 1;

    // The record's value is a percentage applied while the last stand reaction is pending: 60 x 50
    // / 100 = 30.
    soldier->GetCharacterRecord()->words[Record::kLyingAccuracy] = 50;
    soldier->pendingReaction = Character::kReactionLastStand;
    EXPECT_FLOAT_EQ(soldier->GetHitChance(), 30);
    // Cleared before the boost is tried, so that the two factors do not mix.
    soldier->pendingReaction = 0;
    ASSERT_TRUE(gametest::StartTimedBoost(*level.settings.GetLocalProfile()));
    // A running boost multiplies the chance by 1.5: 60 becomes 90.
    EXPECT_FLOAT_EQ(soldier->GetHitChance(), 90);
    gametest::FreshLocalProfile(*level.settings.GetLocalProfile());

    soldier->target = nullptr;
    EXPECT_EQ(soldier->GetHitChance(), 0.0f);
}

TEST_F(CharacterAiFiring, TablesOfDifferentLengthUseTheShorter)
{
    Record* record = soldier->GetCharacterRecord();
    // Two chances now face three distances, so the third distance is ignored. At 2000 the last
    // usable entry, 60, holds where the full tables would give 40. With no distances at all there
    // is no usable pair and the chance is 0.
    record->hitChances.count = 2;
    player->m_position = {0, 0, 2000};
    EXPECT_FLOAT_EQ(soldier->GetHitChance(), 60);
    record->hitChanceDistances.count = 0;
    EXPECT_FLOAT_EQ(soldier->GetHitChance(), 0);
    record->hitChances.count = record->hitChanceDistances.count = 3;
}

TEST_F(CharacterAiFiring, AShotHitsWhenTheChanceBeatsTheDraw)
{
    // Unarmed: 75 against draws of 74 and 75.
    gametest::ScriptedDraws draws{74, 75};
    // The comparison is strict: a draw of 74 is below 75 and hits, while a draw equal to the
    // chance misses.
    EXPECT_TRUE(soldier->WillShotHit());
    EXPECT_FALSE(soldier->WillShotHit());
    // 105 at difficulty 3 hits whatever the draw, without drawing.
    level.settings.currentDifficulty = 3;
    player->m_position = {0, 0, 1000};
    draws.Set({99});
    EXPECT_TRUE(soldier->WillShotHit());
    // The draw is still waiting, which proves that a chance above 100 was settled without a roll.
    // A change that always rolls would shift the sequence of draws for later callers.
    EXPECT_EQ(draws.Remaining(), 1u);
    level.settings.currentDifficulty = 1;

    // Not aware, or not an enemy: never.
    draws.Set({0, 0});
    // Draws of 0 would hit at any positive chance, so a miss here can come from the refusal alone
    // and not from the dice.
    soldier->awarenessManager = nullptr;
    EXPECT_FALSE(soldier->WillShotHit());
    soldier->awarenessManager = &tables.back();
    Character* mate = level.AddCharacter("Mate", 2, {0, 0, 100});
    // The mate is entered in the table, so lack of awareness cannot explain the miss; sharing the
    // soldier's faction does.
    gametest::Know(tables.back(), mate, 1);
    soldier->target = mate;
    EXPECT_FALSE(soldier->WillShotHit());
}

TEST_F(CharacterAiFiring, ArmedShotsTakeTheSituationBonuses)
{
    Weapon gun(GameObject::kTypeWeapon, nullptr, nullptr, &level.world);
    gametest::HandWeapon(soldier, &gun);
    Record* record = soldier->GetCharacterRecord();
    record->words[Record::kAimedAtBonus] = 50;
    record->words[Record::kSprintTargetBonus] = 200;
    Character* other = level.AddCharacter("Other", 2, {});
    gametest::ScriptedDraws draws;
    // The bonuses are percentages of the table chance: 60 x 50 / 100 = 30 and 60 x 200 / 100 =
    // 120. Pairs of draws one apart, 59 and 60 or 29 and 30, pin down the exact bound. At 500
    // units the sprint bonus lifts 75 to 150, so even a draw of 99 hits.
    const struct
    {
        const char* name;
        float distance;
        bool aimedAtByOther;
        bool sprintHit;
        bool sprinting;
        std::int32_t draw;
        bool hit;
    } cases[] = {
        // 60 at 1000; 30 when another aims at the target; 120 after a sprint hit.
        {"far", 1000, false, false, false, 59, true},
        {"far, at the draw", 1000, false, false, false, 60, false},
        {"far, aimed at by another", 1000, true, false, false, 30, false},
        {"far, aimed at by another, below", 1000, true, false, false, 29, true},
        {"far, hit while sprinting", 1000, false, true, false, 99, true},
        // 75 at 500, doubled against a sprinting player.
        {"near", 500, false, false, false, 80, false},
        {"near, sprinting", 500, false, false, true, 99, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        player->m_position = {0, 0, k.distance};
        player->aimedAtBy = k.aimedAtByOther ? other : nullptr;
        player->lastDamageSprintFlag = k.sprintHit ? 1 : 0;
        player->sprinting = k.sprinting ? 1 : 0;
        player->stamina = 100.0f;
        draws.Set({k.draw});
        EXPECT_EQ(soldier->WillShotHit(), k.hit);
    }
    player->aimedAtBy = nullptr;
}

TEST_F(CharacterAiFiring, AllySoldiersInCoverAreSparedAndAllyMissesAreHeard)
{
    Character* ally = level.AddCharacter("Ally", 1, {0, 0, 300});
    gametest::Know(tables.back(), ally, 1);
    soldier->target = ally;
    auto* zone = level.AddKind<CoverZone>("Cover", GameObject::kTypeCoverZone, 0, {});
    ally->coverZone = zone;
    // The ally is given a cover zone and is crouched as well. At 300 units the chance would be 81,
    // and a draw of 0 would hit if cover did not spare it.
    ally->crouched = 1;
    gametest::ScriptedDraws draws{0};
    EXPECT_FALSE(soldier->WillShotHit());
    ally->coverZone = nullptr;
    ally->crouched = 0;

    // An ally soldier's miss at an enemy soldier sounds at its eyes.
    Character* enemy = level.AddCharacter("Enemy", 2, {0, 0, 2500});
    // The ally needs its own table to be aware of the enemy. From here on tables.back() is this
    // one, while the soldier keeps the first.
    AIAwareness& allyTable = tables.emplace_back();
    gametest::Know(allyTable, enemy, 1);
    ally->awarenessManager = &allyTable;
    ally->target = enemy;
    // The recorder is reached through a shared accessor, so earlier sounds are dropped to let the
    // list below hold just those of this shot.
    gametest::RecordingSoundManager::Get().plays.clear();
    draws.Set({99});
    EXPECT_FALSE(ally->WillShotHit());
    std::vector<std::int32_t> sounds;
    for (const auto& play : gametest::RecordingSoundManager::Get().plays)
        sounds.push_back(play.soundId);
    EXPECT_EQ(sounds, std::vector<std::int32_t>{Character::kSoundAllyMiss});
    // The sound is placed at the eyes of the shooter, not at those of the enemy it missed.
    EXPECT_EQ(gametest::RecordingSoundManager::Get().plays.back().position, ally->GetEyePosition());
    ally->awarenessManager = nullptr;
}

TEST_F(CharacterAiFiring, ShotDamageByHolderAndTarget)
{
    Record* record = soldier->GetCharacterRecord();
    record->words[Record::kWeaponDamage] = 12;
    record->words[Record::kUnarmedDamage] = 5;
    EXPECT_EQ(soldier->GetShotDamage(), 5.0f);
    Weapon gun(GameObject::kTypeWeapon, nullptr, nullptr, &level.world);
    gametest::HandWeapon(soldier, &gun);
    EXPECT_EQ(soldier->GetShotDamage(), 12.0f);
    // A sprinting player nearer than 500 units takes double.
    player->sprinting = 1;
    player->stamina = 100.0f;
    // The fixture's player stands at exactly 500 units, so the bound is exclusive: no doubling
    // here, but 12 x 2 = 24 at 499.
    EXPECT_EQ(soldier->GetShotDamage(), 12.0f);
    player->m_position = {0, 0, 499};
    EXPECT_EQ(soldier->GetShotDamage(), 24.0f);
    soldier->target = nullptr;
    // Without a target there is nobody to test for sprinting, and the plain weapon damage is
    // returned.
    EXPECT_EQ(soldier->GetShotDamage(), 12.0f);
    // The player deals its weapon's damage, or its record's unarmed one.
    player->GetCharacterRecord()->words[Record::kUnarmedDamage] = 3;
    EXPECT_EQ(player->GetShotDamage(), 3.0f);
}

// The firing control of a soldier that moved this frame, with a plain gun
// (no model: its shooting animation lasts 1 ms).
class AiFiringControl : public CharacterAiFiring
{
protected:
    // Equal lower and upper bounds take the chance out of the burst and pause lengths. Both timers
    // start below zero, meaning run out, so a test that wants a burst already under way sets
    // burstTimer itself. The gun can use the level's world because the base fixture is built
    // first.
    AiFiringControl() : gun(GameObject::kTypeWeapon, nullptr, nullptr, &level.world)
    {
        gametest::HandWeapon(soldier, &gun);
        Record* record = soldier->GetCharacterRecord();
        record->words[Record::kBurstMin] = record->words[Record::kBurstMax] = 300;
        record->words[Record::kPauseMin] = record->words[Record::kPauseMax] = 700;
        record->words[Record::kFireChance] = 40;
        soldier->movedThisFrame = 1;
        soldier->burstTimer = -1;
        soldier->pauseTimer = -1;
    }
    // The update's timers over dt, then the firing control.
    void Frame(std::int32_t dt)
    {
        // Time moves before the control runs, because decisions are stamped with the world time.
        // The pause timer falls just while a pause is active, whereas the burst timer falls in
        // each frame.
        level.world.m_time += dt;
        soldier->burstTimer -= dt;
        if (soldier->pauseActive)
            soldier->pauseTimer -= dt;
        soldier->UpdateAiFiring(dt);
    }

    Weapon gun;
};

TEST_F(AiFiringControl, EqualBoundsGiveExactBurstsAndPauses)
{
    gametest::ScriptedDraws draws;
    std::vector<std::int32_t> burstStarts;
    std::vector<std::int32_t> pauseStarts;
    for (std::int32_t t = 0; t < 3000; t += 10) {
        // The values from before the frame reveal the switches. Frame itself can only lower
        // burstTimer, so a rise means that the control started a new burst; a pause starts where
        // pauseActive goes from 0 to set.
        const std::int32_t burst = soldier->burstTimer;
        const std::int32_t pause = soldier->pauseActive;
        Frame(10);
        if (soldier->burstTimer > burst)
            burstStarts.push_back(level.world.m_time);
        if (soldier->pauseActive && !pause)
            pauseStarts.push_back(level.world.m_time);
    }
    // These checks are fatal because the lines below index the second entry. One cycle takes 310 +
    // 710 = 1020 ms, so 3000 ms leave room for two of each.
    ASSERT_GE(burstStarts.size(), 2u);
    ASSERT_GE(pauseStarts.size(), 2u);
    // A burst of 300 ms, a pause of 700 ms, and one frame each to switch.
    EXPECT_EQ(pauseStarts[0] - burstStarts[0], 310);
    // A timer must fall below zero to count as run out. 700 reaches 0 after 70 frames of 10 ms,
    // and the switch comes in the 71st, at 710.
    EXPECT_EQ(burstStarts[1] - pauseStarts[0], 710);
    EXPECT_EQ(burstStarts[1] - burstStarts[0], pauseStarts[1] - pauseStarts[0]);
}

TEST_F(AiFiringControl, LyingWithoutATargetFiresShortBursts)
{
    soldier->fireWithoutTarget = 1;
    soldier->movedThisFrame = 0;
    // In this reaction the lengths come from the two lying constants, not from the bounds of 300
    // and 700 in the record.
    soldier->pendingReaction = Character::kReactionLastStand;
    Frame(10);
    EXPECT_EQ(soldier->burstTimer, Character::kLyingBurstMs);
    EXPECT_EQ(soldier->pauseActive, 0);
    // Ends the burst at once instead of stepping through it, so the next frame has to open the
    // pause.
    soldier->burstTimer = -1;
    Frame(10);
    EXPECT_EQ(soldier->pauseTimer, Character::kLyingPauseMs);
    EXPECT_EQ(soldier->pauseActive, 1);
    // Still pausing: nothing changes.
    Frame(10);
    // The 10 ms were taken off by Frame; the control neither restarted nor ended the pause.
    EXPECT_EQ(soldier->pauseTimer, Character::kLyingPauseMs - 10);
}

TEST_F(AiFiringControl, ARunningBurstRollsTheFireChanceAndReloads)
{
    // After the 10 ms of the first frame 190 are left, so the burst timer cannot be what holds the
    // fire.
    soldier->burstTimer = 200;
    // An empty clip of 8 with rounds in reserve.
    gun.GetWeaponDescriptor().clipCapacity = 8;
    gun.SetClipAmmo(0);
    soldier->SetReserveAmmo(gun.GetAmmoType(), 20);
    // 40 percent: a draw of 40 holds fire and stamps the decision time.
    gametest::ScriptedDraws draws{40};
    Frame(10);
    EXPECT_EQ(soldier->lastFireDecisionTime, level.world.m_time);
    EXPECT_EQ(gun.GetClipAmmo(), 0);
    // Within the shooting animation's length of that decision: no roll.
    draws.Set({0});
    // Called directly, with no time passing, so 0 ms have gone by since the decision, less than
    // the 1 ms animation. The waiting draw stays unused.
    soldier->UpdateAiFiring(0);
    EXPECT_EQ(draws.Remaining(), 1u);
    Frame(10);
    // Ten ms later the roll is allowed again, and a draw of 0 is below 40. With an empty clip the
    // soldier reloads, filling all 8 places from the 20 in reserve.
    EXPECT_EQ(gun.GetClipAmmo(), 8);
}

TEST_F(AiFiringControl, WithoutATargetTheMostFrontalTrackedCharacterIsTaken)
{
    soldier->burstTimer = 200;
    soldier->engaging = 1;
    soldier->target = nullptr;
    Character* side = level.AddCharacter("Side", 1, {400, 0, 400});
    Character* front = level.AddCharacter("Front", 1, {100, 0, 400});
    Character* wide = level.AddCharacter("Wide", 1, {300, 0, 400});
    AIAwareness& table = tables.back();
    // The fixture entered the player, who stands straight ahead and would be chosen at once, so
    // the table is emptied first.
    table.Reset();
    gametest::Know(table, side, 1);
    gametest::Know(table, wide, 1);
    Frame(10);
    // Side lies 45 degrees off, Wide about 37: only within 30 degrees counts.
    EXPECT_EQ(soldier->target, nullptr);
    // Front lies about 14 degrees off, atan(100 / 400). It stood in the level during the previous
    // frame too, but is considered only once the table knows it.
    gametest::Know(table, front, 1);
    Frame(10);
    EXPECT_EQ(soldier->target, front);
}

} // namespace

namespace {

// A gun with a model whose shooting animation is index 1: the control
// starts it for a known target and sets the gun back to its idle pose once
// the shot's animation has ended.
TEST_F(AiFiringControl, TheShotAnimationStartsForAKnownTargetAndEndsInIdle)
{
    SceneObject model;
    gun.m_sceneObject = &model;
    gun.m_shootAnimations = new AnimationList();
    gun.m_shootAnimations->Load("&", &gun);
    soldier->burstTimer = 200;
    soldier->engaging = 1;
    // With no awareness the target is not known, so the running burst alone must not start the
    // animation.
    soldier->awarenessManager = nullptr;
    Frame(10);
    EXPECT_FALSE(gun.IsPlayingShootAnimation());
    soldier->awarenessManager = &tables.back();
    Frame(10);
    EXPECT_TRUE(gun.IsPlayingShootAnimation());

    // While the shot plays nothing new starts; at its end the idle pose.
    gametest::SetMainSlotAtEnd(model, false);
    // The mark lets the next check tell a shot that goes on playing from one that was started
    // afresh.
    gametest::MarkAnimationTime(model);
    Frame(10);
    EXPECT_TRUE(gun.IsPlayingShootAnimation());
    EXPECT_FALSE(gametest::StartedSinceMark(model));
    gametest::SetMainSlotAtEnd(model, true);
    // Four frames leave 160 of the 200 ms, so it is the end of the animation that brings back the
    // idle pose, not the end of the burst.
    Frame(10);
    EXPECT_FALSE(gun.IsPlayingShootAnimation());
    // The model lives on this test's stack while the gun belongs to the fixture and outlives it,
    // so the pointer must be dropped before the model is gone.
    gun.m_sceneObject = nullptr;
}

} // namespace
