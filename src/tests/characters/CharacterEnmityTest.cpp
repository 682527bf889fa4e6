/*
 * Checks who is an enemy of whom and the two features tested beside it: the opponent team and
 * player tagging. The same question has two answers: outside multiplayer the side number given to
 * AddCharacter decides, in multiplayer m_team does, so a test has to switch the mode before it
 * asks. Launched drones add a step, as the launcher chain is followed first and the result judged.
 * Each test runs on a new fixture, hence on its own level.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/CallLog.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"

namespace {

class CharacterEnmity : public ::testing::Test
{
protected:
    // A drone (no head) launched by the launcher, in the level.
    Character* Drone(const std::string& name, GameObject* launcher)
    {
        Character* drone = level.Join(gametest::MakeMachine(name, 0, 0, &level.world));
        // A null launcher is accepted, which lets a test build one drone first and close a
        // launcher loop afterwards.
        drone->m_launcher = launcher;
        return drone;
    }

    // Declared before the level, so it is constructed first and destroyed last, spanning the
    // level's setup and teardown.
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
};

TEST_F(CharacterEnmity, TheCampaignJudgesByRecordSide)
{
    Character* ally = level.AddCharacter("Ally", 1, {});
    Character* friendly = level.AddCharacter("Friendly", 1, {});
    Character* enemy = level.AddCharacter("Enemy", 2, {});
    Character* both = level.AddCharacter("Both", 3, {});
    // Teams count only in a multiplayer game.
    ally->m_team = 0;
    // By team, 0 against 1 would make these two enemies, so the false below can come only from
    // their shared side 1.
    friendly->m_team = 1;
    EXPECT_FALSE(ally->IsEnemyOf(ally));
    EXPECT_FALSE(ally->IsEnemyOf(friendly));
    EXPECT_TRUE(ally->IsEnemyOf(enemy));
    EXPECT_TRUE(enemy->IsEnemyOf(ally));
    EXPECT_TRUE(both->IsEnemyOf(enemy));
    EXPECT_FALSE(ally->IsEnemyOf(nullptr));
}

TEST_F(CharacterEnmity, AMatchJudgesByTeamAndTeamlessPlayersFightEverybody)
{
    level.Network(true);
    Character* a = level.AddCharacter("A", 1, {});
    Character* b = level.AddCharacter("B", 1, {});
    // No team is assigned to the loner, so the checks below rely on a new character starting at
    // -1.
    Character* loner = level.AddCharacter("Loner", 2, {});
    a->m_team = 0;
    b->m_team = 1;
    EXPECT_TRUE(a->IsEnemyOf(b));
    b->m_team = 0;
    EXPECT_FALSE(a->IsEnemyOf(b));
    // Team -1: everybody but itself, whatever the others' teams.
    EXPECT_TRUE(loner->IsEnemyOf(a));
    EXPECT_TRUE(loner->IsEnemyOf(b));
    EXPECT_FALSE(loner->IsEnemyOf(loner));
}

TEST_F(CharacterEnmity, ADroneIsJudgedAsItsLauncher)
{
    // A multiplayer world without a synchroniser is a multiplayer game too.
    level.world.m_isMultiplayer = true;
    // All three share side 1, so any enmity below has to come from the teams.
    Character* p = level.AddCharacter("P", 1, {});
    Character* mate = level.AddCharacter("Mate", 1, {});
    Character* foe = level.AddCharacter("Foe", 1, {});
    p->m_team = mate->m_team = 0;
    foe->m_team = 1;
    Character* drone = Drone("Drone", p);
    Character* second = Drone("Second", p);
    // Team 5 matches nobody else's. Judged by its own team the drone would be an enemy of the mate
    // (5 against 0); judged as its launcher it is not (0 against 0).
    drone->m_team = second->m_team = 5;

    EXPECT_FALSE(drone->IsEnemyOf(p));
    EXPECT_FALSE(p->IsEnemyOf(drone));
    EXPECT_FALSE(drone->IsEnemyOf(mate));
    EXPECT_TRUE(drone->IsEnemyOf(foe));
    EXPECT_TRUE(foe->IsEnemyOf(drone));
    EXPECT_FALSE(drone->IsEnemyOf(second));

    // Two drones that name each other as launcher: the walk stops after a
    // few steps and they are judged as they stand then.
    Character* x = Drone("X", nullptr);
    Character* z = Drone("Z", x);
    x->m_launcher = z;
    // With team 0 on both, the outcome is the same whichever drone the walk stops at: enemy to
    // team 1, not to team 0.
    x->m_team = z->m_team = 0;
    EXPECT_TRUE(x->IsEnemyOf(foe));
    EXPECT_FALSE(x->IsEnemyOf(mate));
}

TEST_F(CharacterEnmity, TheOpponentTeamNeedsASynchroniser)
{
    Character* c = level.AddCharacter("C", 1, {});
    c->m_team = 0;
    // Team 0 alone is not enough: without the synchroniser the answer is -1, while the same team
    // gives 1 in the table below.
    EXPECT_EQ(c->GetOpponentTeam(), -1);
    level.Network(true);
    // Only team 0 gets 1 here; the teamless -1 and the out-of-range 4 get 0, just as team 1 does.
    const struct
    {
        std::int32_t team;
        std::int32_t opponent;
    } cases[] = {{0, 1}, {1, 0}, {-1, 0}, {4, 0}};
    for (const auto& k : cases) {
        c->m_team = k.team;
        EXPECT_EQ(c->GetOpponentTeam(), k.opponent) << k.team;
    }
}

TEST_F(CharacterEnmity, TaggingFillsElevenSlotsAndMarksTheTagged)
{
    level.Network(true);
    Character* main = level.AddPlayer({});
    Character* mate = level.AddCharacter("Mate", 1, {});
    Character* foe = level.AddCharacter("Foe", 2, {});
    main->m_team = mate->m_team = 0;
    foe->m_team = 1;
    CallLog::Clear();

    // An enemy's tag is ignored.
    main->TagPlayer(main, foe);
    EXPECT_EQ(main->tagTimer, 0);
    // The first argument is the tagged character, the second the one who tags.
    main->TagPlayer(foe, mate);
    EXPECT_EQ(foe->tagTimer, Character::kTagTime);
    EXPECT_EQ(level.synchronizer.m_taggedPlayers[0], foe);
    // Tagged again: the same slot.
    foe->tagTimer = 10;
    // The timer was lowered to 10 to make the refresh visible, and a different tagger is used, so
    // the slot follows the tagged character and not who tagged it.
    main->TagPlayer(foe, main);
    EXPECT_EQ(foe->tagTimer, Character::kTagTime);
    EXPECT_EQ(level.synchronizer.m_taggedPlayers[0], foe);
    EXPECT_EQ(level.synchronizer.m_taggedPlayers[1], nullptr);

    // All eleven slots hold others: nothing changes and no timer runs.
    std::vector<std::unique_ptr<Character>> others;
    for (GameObject*& slot : level.synchronizer.m_taggedPlayers) {
        others.push_back(gametest::MakeCharacter("Other", 2));
        slot = others.back().get();
    }
    Character* late = level.AddCharacter("Late", 2, {});
    // Team 1 makes this a valid target for the mate, which leaves the full slots as the reason for
    // the refusal.
    late->m_team = 1;
    main->TagPlayer(late, mate);
    EXPECT_EQ(late->tagTimer, 0);
    for (GameObject* slot : level.synchronizer.m_taggedPlayers)
        EXPECT_NE(slot, late);
    // The slots point at characters owned by the local vector, which dies before the fixture's
    // level, so they are cleared to leave no dangling pointers.
    for (GameObject*& slot : level.synchronizer.m_taggedPlayers)
        slot = nullptr;
}

} // namespace
