/*
 * Builds a small combat level around one plain box and checks the numbers that GetConditionValue
 * returns for condition ids, where 0 and 1 mostly stand for no and yes. The Conditions fixture
 * serves tests that lead one level through several states, which matters for ids whose asking
 * changes what the next ask returns. ConditionScene serves the table test at the end: a row asks
 * an untouched scene, arranges objects around the box and asks again. In both, answers depend on
 * the box's links (m_linkedObject, m_owner, m_user, m_triggerer) and on world, match and player
 * state, so objects are placed before the id is asked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectState.h"
#include "physics/RagdollBindingParameters.h"
#include "records/StructsGameObjectState.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "characters/CharacterManager.h"
#include "ai/AIAwareness.h"
#include "support/ProgressionTables.h"
#include "level/SceneObject.h"
#include "support/LevelKitAnimations.h"
#include "support/RecordingSoundManager.h"
#include "weapons/SpawnGroup.h"
#include "records/Weapon.h"
#include "weapons/TriggerZone.h"
#include "weapons/Weapon.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/SyncRole.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::CombatLevel;
using gametest::PooledObject;
using zanith::core::vector3df;

class Conditions : public ::testing::Test
{
protected:
    Conditions()
    {
        // A clock well above zero leaves room for moments in the past: the respawn test puts a
        // state's start at 100000 - 30000 = 70000.
        level.world.m_time = 100000;
        box = level.AddKind<PooledObject>("Box", 0, 0, {});
    }
    // Asks the box unless another object is given. The state defaults to null, so id -1 asked this
    // way takes the path without a state, which the first test expects to answer 1.
    std::int32_t Ask(std::int32_t id, GameObject* object = nullptr, StateAutomat::State* state = nullptr)
    {
        return (object ? object : box)->GetConditionValue(state, id);
    }

    // Declared ahead of the level, so it is constructed first and destroyed last, and the filter
    // stays in place while the level is built and torn down.
    gametest::LogFilterScope filters{false, 0};
    CombatLevel level;
    GameObject* box = nullptr;
};

// Ids the table does not list, and ids outside -1 to 440, answer 0; a few
// plain rows answer their fixed values.
TEST_F(Conditions, UnlistedAndOutOfRangeIdsAnswerZero)
{
    // Read back by the row for id 11, which expects exactly this 7 and not a plain 0 or 1.
    box->m_scriptValue = 7;
    box->m_flags |= GameObject::kFlagEnabled;
    struct Case
    {
        std::int32_t id;
        std::int32_t value;
    };
    // -2 and 441 lie one step outside the valid range on either side, while 34 and 438 lie inside
    // it and still answer 0. Id 152 is 0 here because the box has no linked object; the table at
    // the end shows it turning to 1 once there is one.
    for (const Case& c : {Case{-2, 0}, Case{441, 0}, Case{100000, 0}, Case{-100000, 0}, Case{34, 0}, Case{438, 0},
                          Case{50, 0}, Case{51, 0}, Case{29, 1}, Case{11, 7}, Case{30, 1}, Case{152, 0}, Case{-1, 1}})
        EXPECT_EQ(Ask(c.id), c.value) << c.id;
}

// Id 24: 1 for an object that never moved, 0 during a move from its first
// frame (elapsed 0) on, 1 again once the move ended.
TEST_F(Conditions, NoMoveRunsUntilAMoveStartsAndAfterItEnds)
{
    EXPECT_EQ(Ask(24), 1);
    GameObject* target = level.AddKind<PooledObject>("Target", 0, 0, {100, 0, 0});
    box->StartMoveTo(target, 1000, false);
    // Pins that a running move may have an elapsed time of 0. "Not moving" must therefore be told
    // by some other value, and a test for elapsed greater than 0 would miss the first frame.
    // ConditionScene::Move relies on the same rule.
    ASSERT_EQ(box->m_moveElapsed, 0);
    EXPECT_EQ(Ask(24), 0);
    // One step as long as the whole 1000 move, so the move is over after this single call.
    box->UpdateInterpolatedMove(1000);
    EXPECT_EQ(Ask(24), 1);
}

// Ids 53 to 68 consume their own bit only; 52 consumes every bit; a bit set
// twice before a test reads as one event.
TEST_F(Conditions, ScriptEventsAreConsumedBitByBitOrAllAtOnce)
{
    // The second argument is the event's bit, and id 53 + bit tests it. Bit 3 is raised twice
    // before anything asks, and the second ask of id 56 must already find it gone.
    box->Trigger(nullptr, 3, nullptr);
    box->Trigger(nullptr, 3, nullptr);
    box->Trigger(nullptr, 15, nullptr);
    EXPECT_EQ(Ask(53 + 3), 1);
    EXPECT_EQ(Ask(53 + 3), 0);
    // Bit 15 is the last of the range (53 + 15 = 68). It must still be set after bit 3 was
    // consumed, which shows that consuming one bit leaves the others alone.
    EXPECT_EQ(Ask(53 + 15), 1);
    // Bits 3 and 15 have both been consumed through their own ids, so the catch-all id finds
    // nothing left.
    EXPECT_EQ(Ask(52), 0);

    // Two different bits are raised so that the single ask of 52 has to clear both: ids 53 and 62
    // answer 0 afterwards, although neither was asked before.
    box->Trigger(nullptr, 0, nullptr);
    box->Trigger(nullptr, 9, nullptr);
    EXPECT_EQ(Ask(52), 1);
    EXPECT_EQ(Ask(53), 0);
    EXPECT_EQ(Ask(53 + 9), 0);
}

// Id 309 answers the prompt's success once and marks it consumed, after
// which 308, 309 and 310 all answer 0.
TEST_F(Conditions, APromptSuccessIsConsumedOnce)
{
    level.world.m_promptResult = 1;
    // Id 308 is asked before 309 because it looks without consuming; in the other order the result
    // would already be -1 and 308 would answer 0.
    EXPECT_EQ(Ask(308), 1);
    EXPECT_EQ(Ask(309), 1);
    EXPECT_EQ(level.world.m_promptResult, -1);
    EXPECT_EQ(Ask(308), 0);
    EXPECT_EQ(Ask(309), 0);
    EXPECT_EQ(Ask(310), 0);
    // A result of 0 is the state that id 310 reports, distinct from the consumed -1 for which it
    // answered 0 just above.
    level.world.m_promptResult = 0;
    EXPECT_EQ(Ask(310), 1);
}

// Id 76: the linked character's health in whole per cent of its maximum;
// a maximum of 0 answers 0 instead of dividing.
TEST_F(Conditions, HealthPercentTruncatesAndGuardsAZeroMaximum)
{
    Character* linked = level.AddCharacter("Linked", 2, {});
    box->m_linkedObject = linked;
    struct Case
    {
        float health;
        float maximum;
        std::int32_t percent;
    };
    // 50 of 200 is 25 per cent. 0.5 of 100 is half a per cent and truncates to 0, so a living
    // character can read as 0. 30 of 0 takes the guarded path.
    for (const Case& c : {Case{50, 200, 25}, Case{0.5f, 100, 0}, Case{30, 0, 0}, Case{100, 100, 100}}) {
        linked->health = c.health;
        linked->SetMaxHealthBase(static_cast<std::int32_t>(c.maximum));
        EXPECT_EQ(Ask(76), c.percent) << c.health << " of " << c.maximum;
    }
}

// Pending actions: ids 39 and 41 only look; 323 to 330 report their codes
// once and consume them.
TEST_F(Conditions, PendingActionsAreConsumedOnlyByTheConsumingIds)
{
    Character* linked = level.AddCharacter("Linked", 2, {});
    // Ids 259, 260 and 330 read the main character's pending action, while the other ids here read
    // that of the box's linked character, so the two kinds of row set their code on different
    // characters.
    Character* player = level.AddPlayer({});
    box->m_linkedObject = linked;
    struct Case
    {
        Character* character;
        std::int32_t code;
        std::int32_t id;
        bool consumed;
    };
    // Each row pairs one action code with the id that recognises it. Id 329 is absent because it
    // is no pending-action test: the table at the end has it answering a value from the linked
    // object's record.
    for (const Case& c : {Case{linked, 4, 39, false}, Case{linked, 17, 41, false}, Case{linked, 10, 324, true},
                          Case{linked, 7, 326, true}, Case{linked, 6, 328, true}, Case{player, 8, 330, true},
                          Case{player, 23, 259, false}, Case{linked, 9, 323, true}, Case{linked, 11, 325, true},
                          Case{linked, 5, 327, true}, Case{player, 24, 260, false}}) {
        c.character->pendingAction = c.code;
        // Asking twice separates the two kinds of id. A consuming id answers 1, leaves the code at
        // 0 and then answers 0; a looking id answers 1 both times and leaves the code as it was.
        EXPECT_EQ(Ask(c.id), 1) << c.id;
        EXPECT_EQ(c.character->pendingAction, c.consumed ? 0 : c.code) << c.id;
        EXPECT_EQ(Ask(c.id), c.consumed ? 0 : 1) << c.id;
        // Looking ids leave their code behind and the two characters are reused, so the code is
        // cleared before a row for the other character runs.
        c.character->pendingAction = 0;
    }
    // Id 324 belongs to code 10. Asked while code 9 is pending it must answer 0 and leave the 9 in
    // place, so that the id for 9 can still report it.
    linked->pendingAction = 9;
    EXPECT_EQ(Ask(324), 0);
    EXPECT_EQ(linked->pendingAction, 9);
}

// Id 261: free without a user, with a plain user and with a player user;
// an AI character user only while on no turret. Id 258 answers the main
// character's first input mark for players (and no user), else id 261.
TEST_F(Conditions, UserRulesForPlayersAndAICharacters)
{
    Character* player = level.AddPlayer({});
    // With the mark set, id 258 answers 1 without a user and for the player. The last row still
    // expects 0 from it, which proves that an AI user's answer comes from the turret rule and not
    // from the mark.
    player->m_inputMarks[0] = true;
    Character* ai = level.AddCharacter("Guard", 2, {});
    GameObject* plain = level.AddKind<PooledObject>("Lever", 0, 0, {});
    GameObject* turret = level.AddKind<PooledObject>("Turret", GameObject::kTypeTurret, 0, {});

    struct Case
    {
        GameObject* user;
        GameObject* turret;
        std::int32_t free;
        std::int32_t input;
    };
    // The AI character appears twice, first without a turret and then on one, so the turret is the
    // one thing that changes its answer from 1 to 0.
    for (const Case& c : {Case{nullptr, nullptr, 1, 1}, Case{plain, nullptr, 1, 1}, Case{player, nullptr, 1, 1},
                          Case{ai, nullptr, 1, 1}, Case{ai, turret, 0, 0}}) {
        box->m_user = c.user;
        ai->mountedTurret = c.turret;
        EXPECT_EQ(Ask(261), c.free) << (c.user ? c.user->GetName() : "none");
        EXPECT_EQ(Ask(258), c.input) << (c.user ? c.user->GetName() : "none");
    }
    // A plain user is no player: 258 answers 261 for it.
    player->m_inputMarks[0] = false;
    // Now the mark is off, so the two sources of id 258 disagree: a plain user still gets 1 from
    // the rule of id 261, while the player gets the mark's 0.
    box->m_user = plain;
    EXPECT_EQ(Ask(258), 1);
    box->m_user = player;
    EXPECT_EQ(Ask(258), 0);
}

// Team ids compare unsigned: -1 (no team) never counts as team 0. Single
// player answers 0 throughout; conquest zones take the team that captured
// their zone.
TEST_F(Conditions, TeamsCompareUnsignedAndConquestZonesTakeTheirCaptor)
{
    Character* runner = level.AddCharacter("Runner", 1, {});
    GameObject* zone = level.AddKind<PooledObject>("Zone", 0, 925, {});
    // Ids 428 and 429 judge the box's triggerer, whereas 430 to 432 judge the object that is
    // asked. The runner plays both parts, so a single slot assignment drives all five ids.
    box->m_triggerer = runner;
    // The runner already triggers the box here, so the zeros come from the level not being
    // networked yet and not from a missing character.
    for (std::int32_t id : {428, 429, 430, 431, 432})
        EXPECT_EQ(Ask(id, runner) + Ask(id), 0) << id;

    // Comes before the slots are filled and stays on for the rest of the test. The true argument
    // makes this side the server, as the rows for id 75 in the table below show.
    level.Network(true);
    struct Case
    {
        std::int32_t team;
        std::int32_t ids[5]; // 428 to 432, asked of the runner (430-432) and the box (428, 429)
    };
    // Without a team (-1) only id 430 answers 1. Team 0 answers through 428 and 431, team 1
    // through 429 and 432. A signed "below 1" comparison would wrongly take -1 for team 0.
    for (const Case& c : {Case{-1, {0, 0, 1, 0, 0}}, Case{0, {1, 0, 0, 1, 0}}, Case{1, {0, 1, 0, 0, 1}}}) {
        // Slot 0 is reused for every row, so the same runner changes team instead of taking up a
        // second slot.
        gametest::PutInSlot(level.synchronizer, 0, runner, c.team);
        EXPECT_EQ(Ask(428), c.ids[0]) << c.team;
        EXPECT_EQ(Ask(429), c.ids[1]) << c.team;
        for (std::int32_t id = 430; id <= 432; ++id)
            EXPECT_EQ(Ask(id, runner), c.ids[id - 428]) << c.team << " " << id;
    }

    // A zone without an index has no team value at all (every id 0); with
    // one, the captor's team, -1 while not captured.
    for (std::int32_t id = 430; id <= 432; ++id)
        EXPECT_EQ(Ask(id, zone), 0) << id;
    // Gives the zone index 1, which selects the second entry of m_zoneOwnerTeams. While that entry
    // is -1 the zone counts as having no team and id 430 answers 1, unlike before, when it had no
    // index and 430 answered 0.
    level.synchronizer.m_zoneObjects = {{zone, 1}};
    level.synchronizer.m_zoneOwnerTeams = {-1, -1};
    EXPECT_EQ(Ask(430, zone), 1);
    // Entry 0 stays -1 and entry 1 becomes team 0, so reading the wrong entry would still answer
    // 430 instead of 431.
    level.synchronizer.m_zoneOwnerTeams = {-1, 0};
    EXPECT_EQ(Ask(431, zone), 1);
    EXPECT_EQ(Ask(430, zone), 0);
}

// Id 363 answers the hitting launcher's metatype once; id 361 answers a
// rocket of the victim's own faction once (clearing the hit mark) and
// leaves the mark of an enemy's rocket alone.
TEST_F(Conditions, HitsByLaunchersAndRocketsAreConsumed)
{
    Character* victim = level.AddCharacter("Victim", 1, {});
    Character* friendly = level.AddCharacter("Friend", 1, {});
    Character* enemy = level.AddCharacter("Enemy", 2, {});
    box->m_linkedObject = victim;
    // The 1201 given here is the value id 363 must return for a hit by this rocket; the answer is
    // a number to compare and not just a yes.
    Rocket* rocket = level.AddKind<Rocket>("Rocket", Rocket::kTypeRocket, 1201, {});

    victim->m_lastHitBy = rocket;
    EXPECT_EQ(Ask(363), 1201);
    EXPECT_EQ(Ask(363), 0);

    // The hit has to be set again because id 363 consumed it above. Id 361 also needs the hit
    // mark, which is set separately.
    victim->m_lastHitBy = rocket;
    victim->m_hitMark = true;
    // The enemy case runs first because it consumes nothing; the same hit and mark then serve the
    // friendly case. In the reverse order the mark would already be cleared.
    rocket->m_shooter = enemy;
    EXPECT_EQ(Ask(361), 0);
    EXPECT_TRUE(victim->m_hitMark);
    rocket->m_shooter = friendly;
    EXPECT_EQ(Ask(361), 1);
    EXPECT_FALSE(victim->m_hitMark);
    EXPECT_EQ(Ask(361), 0);
}

// Ids 368 and 369 without a (character) multiplayer owner warn in the
// multiplayer category at level 3 and answer 0.
TEST_F(Conditions, ReconPlaneAndAllyTestsWarnWithoutAnOwner)
{
    // The warning of id 369 contains the metatype of the asking object, so the expected text below
    // ends in this 77.
    box->m_metatype = 77;
    struct Case
    {
        GameObject* owner;
        std::int32_t id;
        const char* text;
    };
    GameObject* plain = level.AddKind<PooledObject>("Crate", 0, 0, {});
    // Id 368 has two different warnings: one for no owner, one for an owner that is no character.
    // Both cases still answer 0, so the text is what tells them apart.
    for (const Case& c : {Case{nullptr, 368, "SA_Condition IsInReconPlane - Owner mp is null"},
                          Case{plain, 368, "SA_Condition IsInReconPlane - Owner mp should be a character"},
                          Case{nullptr, 369, "SA_Condition::OwnerMPIsAKAlly - No owner mp on object of metatype 77"}}) {
        box->m_ownerMP = c.owner;
        // The warnings have level 3: a filter at 3 lets them through and a filter at 4 hides them.
        // The answer must be 0 either way, so the result does not depend on logging.
        for (int level3 : {3, 4}) {
            // Takes over from the fixture's filter until the end of this pass. The multiplayer
            // category is switched on inside it, and the capture starts last, so it holds the
            // output of this one ask.
            gametest::LogFilterScope only(false, level3);
            AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
            gametest::ConsoleCapture console;
            EXPECT_EQ(Ask(c.id), 0);
            const bool seen = console.Take().find(c.text) != std::string::npos;
            EXPECT_EQ(seen, level3 == 3) << c.text;
        }
    }

    Character* owner = level.AddCharacter("Owner", 2, {});
    box->m_ownerMP = owner;
    EXPECT_EQ(Ask(368), 0);
    // A character as owner is not enough, as the 0 above shows; a running recon timer turns the
    // answer to 1.
    owner->m_reconTimers[1] = 5;
    EXPECT_EQ(Ask(368), 1);

    // 369: the main character itself, else the same team outside mode 0.
    Character* player = level.AddPlayer({});
    // Both characters share team 1 while the game mode is still at its starting value. The answer
    // 0 shows that the team is ignored there; the same pair answers 1 once the mode is 2.
    player->m_team = owner->m_team = 1;
    EXPECT_EQ(Ask(369), 0);
    level.settings.matchSettings.gameMode = 2;
    EXPECT_EQ(Ask(369), 1);
    owner->m_team = 0;
    EXPECT_EQ(Ask(369), 0);
    // The owner is now the main character itself, which answers 1 by identity, without a second
    // character on its team.
    box->m_ownerMP = player;
    EXPECT_EQ(Ask(369), 1);
}

// Id 72: 0 once the game is over, 1 while the main character waits for no
// respawn, else whether the 900 frames of the wait (30 per second in the
// arms' state) have passed.
TEST_F(Conditions, RespawnWaitCountsTheArmsTimeInState)
{
    Character* player = level.AddPlayer({});
    FPArms* arms = player->fpArms;
    // The player is not waiting for a respawn yet, so the answer is 1 whatever time the arms have
    // spent in their state.
    EXPECT_EQ(Ask(72), 1);
    player->m_deathWait = true;
    struct Case
    {
        std::int32_t msInState;
        std::int32_t over;
    };
    // 900 frames at 30 per second are 30 seconds, or 30000 ms. One millisecond less must still
    // answer 0, and reaching the limit exactly counts as over.
    for (const Case& c : {Case{0, 0}, Case{29999, 0}, Case{30000, 1}, Case{500000, 1}}) {
        // Moves the start of the state back instead of advancing the clock. For 500000 this gives
        // 100000 - 500000 = -400000, so the time must be signed and the difference taken as a
        // signed number.
        arms->m_stateTime = level.world.m_time - c.msInState;
        EXPECT_EQ(Ask(72), c.over) << c.msInState;
    }
    // The last row left the wait long over, which alone would answer 1. Game over must win against
    // that, and also against the case below in which nobody waits.
    level.gameplay.gameOver = true;
    EXPECT_EQ(Ask(72), 0);
    player->m_deathWait = false;
    EXPECT_EQ(Ask(72), 0);
    // The in-game state's wait is 2700 once the game is over.
    EXPECT_EQ(level.gameplay.GetRemainingRespawnTime(30000), 1800);
}

// Id 192: any of the 16 listener entries of the census (kept from the last
// frame) that is aware (counter at least 1), alive and aware of the main
// character or detected it.
TEST_F(Conditions, EnemiesSeeingTheMainCharacter)
{
    Character* player = level.AddPlayer({});
    auto* manager = new CharacterManager(&level.world, false);
    level.world.m_characterManager = manager;
    EXPECT_EQ(Ask(192), 0);
    Character* watcher = level.AddCharacter("Watcher", 2, {});
    manager->RegisterCharacter(watcher);
    // The count of listeners is taken during Update, so registering the watcher is not enough:
    // without this call the ask would find no entry. The later changes need no further Update
    // because the entry leads to the live character.
    manager->Update(16);
    // Detection alone must not count: the awareness counter is still 0, and the answer turns to 1
    // only when it reaches 1 below.
    watcher->detectedObject = player;
    EXPECT_EQ(Ask(192), 0);
    watcher->m_awareness = 1;
    EXPECT_EQ(Ask(192), 1);
    watcher->health = 0;
    EXPECT_EQ(Ask(192), 0);
    watcher->health = 10;
    watcher->detectedObject = nullptr;
    // The second way to notice the player: detection is cleared and the watcher's awareness table
    // knows the player instead. Its counter is still 1 from above, so just the source of the
    // knowledge changes.
    AIAwareness table;
    table.Track(player);
    table.SetAwareness(player, 1);
    watcher->awarenessManager = &table;
    EXPECT_EQ(Ask(192), 1);
    // The table is a local that goes away when this test body ends, before the fixture's level is
    // torn down, so the watcher must not keep pointing at it.
    watcher->awarenessManager = nullptr;
}

// Id 22 (and -1 for a state with an animation): without a model or an
// animation in the state it has finished; a queued animation holds it; an
// animation of the model's set answers its mixed channel, a single
// animation its last frame; a humanoid with ragdoll bindings in a character weapon state
// asks the character instead.
TEST_F(Conditions, StateAnimationFinishes)
{
    Character* hero = level.AddCharacter("Hero", 1, {});
    Structs::GameObjectState record;
    record.type = 10;
    // The state keeps reading this record through the pointer. Changing record.type further down
    // therefore changes how the same state behaves, without building a new one.
    GameObjectState state(nullptr, &record, hero);
    EXPECT_EQ(Ask(22, hero, &state), 1);
    gametest::AnimationTable animations(5, {{4, 1000.0f}});
    SceneObject model;
    hero->m_sceneObject = &model;
    EXPECT_EQ(Ask(22, hero, &state), 1);
    // Until this call the state has no animation and answers "finished" with or without a model.
    // The assertion after it guards the rest of the test, since without an animation the later 1s
    // would prove nothing.
    state.m_mainList.Load("self", hero);
    ASSERT_TRUE(state.HasAnimation());

    gametest::PlayOwnClipAtEnd(model, false);
    EXPECT_EQ(Ask(22, hero, &state), 0);
    EXPECT_EQ(Ask(-1, hero, &state), 0);
    gametest::PlayOwnClipAtEnd(model, true);
    EXPECT_EQ(Ask(-1, hero, &state), 1);
    // The clip is at its end, which would answer 1, yet a queued animation keeps the state open.
    // -1 is the value for nothing queued, because 0 and above are animation numbers.
    hero->m_pendingAnimation = 4;
    EXPECT_EQ(Ask(22, hero, &state), 0);
    hero->m_pendingAnimation = -1;

    // An animation of the model's set plays through its selector: the
    // mixed channel's end answers, whether or not the own clip has ended.
    animations.AttachWithBlender(model);
    model.PlayAnimation(4, 0, 0, false);
    gametest::SetMainSlotAtEnd(model, false);
    EXPECT_EQ(Ask(22, hero, &state), 0);
    gametest::SetMainSlotAtEnd(model, true);
    EXPECT_EQ(Ask(22, hero, &state), 1);

    // Id 23: the mixed channel at its end (no model carries an event time).
    gametest::SetMainSlotAtEnd(model, false);
    EXPECT_EQ(Ask(23, hero, &state), 0);
    gametest::SetMainSlotAtEnd(model, true);
    EXPECT_EQ(Ask(23, hero, &state), 1);

    // An attached object's state ends with its own animation, whatever its
    // parent plays.
    GameObject* parent = level.AddKind<PooledObject>("Parent", 0, 0, {});
    SceneObject parentModel;
    parent->m_sceneObject = &parentModel;
    // The parent's model plays a clip of its own while the hero's channel is first at its end and
    // then not. The answers 1 and 0 follow the hero, so the parent plays no part.
    hero->m_attachParent = parent;
    gametest::PlayOwnProbe(parentModel);
    EXPECT_EQ(Ask(22, hero, &state), 1);
    gametest::SetMainSlotAtEnd(model, false);
    EXPECT_EQ(Ask(22, hero, &state), 0);
    hero->m_attachParent = nullptr;
    parent->m_sceneObject = nullptr;
    // Leaves the hero's channel at its end on purpose. From here on the animation rule would
    // answer 1, so a 0 below can come only from the character's own test.
    gametest::SetMainSlotAtEnd(model, true);

    // The character's own test once any bodies are bound to nodes, in
    // character weapon states (type 23) of humanoids.
    SceneObject ragdollModel;
    // Supplies the physics body that is bound next. The bindings belong to another model than the
    // hero's: it is enough that some exist in the physics world.
    level.AddCrate({});
    level.physics->BindBodiesToNodes(&ragdollModel, level.bodies.back().get(), {});
    record.type = 23;
    // With bindings present, state type 23 and a head bone, the answer comes from this flag and is
    // 0. Taking away the head bone, or going back to type 10, each returns to the animation rule
    // and its 1.
    hero->m_animationAtEnd = false;
    EXPECT_EQ(Ask(22, hero, &state), 0);
    hero->headBone = nullptr;
    EXPECT_EQ(Ask(22, hero, &state), 1);
    hero->headBone = gametest::KitHeadBone();
    record.type = 10;
    EXPECT_EQ(Ask(22, hero, &state), 1);
    // The bound model is a local while the physics world belongs to the fixture and lives longer,
    // so the binding is removed before the model goes away.
    level.physics->RemoveBindings(&ragdollModel);
}

// A fresh level for each row of the table below: the asking box, and what
// a row puts around it.
struct ConditionScene
{
    ConditionScene()
    {
        level.world.m_time = 100000;
        // box is the anchor the helpers attach things to, subject is the object that gets asked.
        // They start out equal; rows about the asking object's own kind, such as a zone or a spawn
        // group, replace subject alone.
        box = subject = level.AddKind<PooledObject>("Box", 0, 0, {});
    }
    // The perk table with one perk's values.
    void SetPerkValues(std::int32_t perk, const std::vector<std::int32_t>& values)
    {
        // Starts from a full set of perks and changes one, because SetPerks takes the whole table.
        // The perk number must lie below kPerkCount, as the index is not checked.
        std::vector<contentkit::PerkSource> perks = gametest::Perks(gametest::kPerkCount);
        perks[static_cast<std::size_t>(perk)].values = values;
        level.tables.SetPerks(perks);
    }

    // Passes a null state until a row creates one, so rows for id -1 are first asked without a
    // state and then with it.
    std::int32_t Ask(std::int32_t id) { return subject->GetConditionValue(state.get(), id); }
    // Adds a character and makes it the box's linked object, replacing an earlier link. Faction 2
    // is the default; in these tests faction 1 is the player's side.
    Character* Linked(std::int32_t faction = 2)
    {
        Character* character = level.AddCharacter("Linked", faction, {});
        box->m_linkedObject = character;
        return character;
    }
    // The C++ class and the type code are chosen separately, because the conditions go by the
    // code. The result keeps its class T, so a row can set fields such as m_insideCount or
    // m_groupActive directly.
    template <typename T = PooledObject>
    T* LinkedKind(std::int32_t type, const vector3df& position = {})
    {
        T* object = level.AddKind<T>("LinkedObject", type, 0, position);
        box->m_linkedObject = object;
        return object;
    }
    Character* Player(const vector3df& at = {}) { return level.AddPlayer(at); }
    // A weapon whose record has the class and field 87, held by the holder
    // as its current weapon when there is one.
    Weapon* MakeWeapon(Character* holder, std::int32_t weaponClass, std::int32_t field87, std::int32_t clip = 0)
    {
        // Steps: create the weapon with the holder as its owner, fill in its record through the
        // returned reference, load the clip, and hand it over last, so that the holder receives a
        // finished weapon. weaponId carries the value that ids 355 and 362 answer, weaponClass the
        // one for id 357.
        Weapon* weapon =
            level.Join(gametest::MakeRecordKind<Weapon>("Rifle", GameObject::kTypeWeapon, holder, &level.world));
        Structs::Weapon& record = weapon->GetWeaponDescriptor();
        record.weaponClass = weaponClass;
        record.weaponId = field87;
        weapon->SetClipAmmo(clip);
        // Without a holder the weapon stays loose in the level, which is what the rows for ids 362
        // and 363 need: there it is just the thing that hit somebody.
        if (holder)
            gametest::HandWeapon(holder, weapon);
        return weapon;
    }
    // A character in a player slot of the match, with its team.
    Character* Teammate(std::int32_t slot, std::int32_t team)
    {
        // The slot number becomes part of the name, so teammates in different slots can be told
        // apart. PutInSlot works on the synchroniser, so rows call Network first.
        Character* character = level.AddCharacter("Mate" + std::to_string(slot), 1, {});
        gametest::PutInSlot(level.synchronizer, slot, character, team);
        return character;
    }
    // Marks a move in its first frame, where the elapsed time is 0, without needing a target or a
    // duration.
    void Move(GameObject* object) { object->m_moveElapsed = 0; }
    Character* WithHealth(const char* name, float health, std::int32_t type = GameObject::kTypeCharacter)
    {
        // The type code can differ from the class: the "Jeep" row makes a Character with the
        // vehicle code, which lets the mount rule for vehicles read a health value.
        Character* character = level.AddCharacter(name, 1, {}, type);
        character->health = health;
        return character;
    }
    // A character's life is the alive bit of its network state.
    static Character* Alive(Character* character)
    {
        // The network state has to be created before its bytes can be written. A character fresh
        // from AddCharacter does not count as alive for ids 36 and 38, even with health left,
        // until this bit is set.
        character->CreateNetworkState();
        character->m_networkState[6] = 0x10;
        return character;
    }

    // Members are destroyed from the last to the first: the state goes, then the level with its
    // objects, and only then the record and models they point at. Moving these below the level
    // would leave its objects with pointers to destroyed models.
    SceneObject model;
    SceneObject hand{1, 0};
    Structs::GameObjectState record;
    gametest::LogFilterScope filters{false, 0};
    CombatLevel level;
    std::unique_ptr<GameObjectState> state;
    GameObject* box = nullptr;
    GameObject* subject = nullptr;
};

// The rows the tests above do not cover: what each id answers with nothing
// around the box (its default), and once the row has put its objects and
// values in place; consumed values answer again what a second test sees.
TEST(ConditionTable, EveryRowAnswersItsDefaultAndItsValue)
{
    using S = ConditionScene;
    // One condition in one situation. unset is the answer before arrange has run and value the one
    // after it. again is filled in just for ids that consume what they report, and holds the
    // answer of one more ask.
    struct Row
    {
        const char* what;
        std::int32_t id;
        std::int32_t unset;
        std::int32_t value;
        std::function<void(S&)> arrange;
        std::optional<std::int32_t> again = std::nullopt;
    };
    // Ids often come in pairs of rows, because a row whose value equals unset proves little alone:
    // "linked object without a model" matters next to the row where id 28 answers 1. Fractions
    // show the rounding: health 42.9 reads as 42, and an angle of -0.5 radians is about -28.6
    // degrees and reads as -28, so values are cut towards zero.
    const Row rows[] = {
        {"move state ends with the move (470)", -1, 1, 0,
         [](S& s) {
             // The action goes into the record before the state is built from it. Actions 470 and
             // 471 tie the state's end to the object's move; the row with action 12 has the same
             // move running and still answers 1.
             s.record.action = 470;
             s.state = std::make_unique<GameObjectState>(nullptr, &s.record, s.box);
             s.Move(s.box);
         }},
        {"move state ends with the move (471)", -1, 1, 0,
         [](S& s) {
             s.record.action = 471;
             s.state = std::make_unique<GameObjectState>(nullptr, &s.record, s.box);
             s.Move(s.box);
         }},
        {"other entry action: finished", -1, 1, 1,
         [](S& s) {
             s.record.action = 12;
             s.state = std::make_unique<GameObjectState>(nullptr, &s.record, s.box);
             s.Move(s.box);
         }},
        {"script sound still playing", 20, 1, 0,
         [](S& s) {
             // A sound number alone does not mean the sound plays: the recorder must also list it.
             // The recorder is global, and the next row uses the same 5 as an ended sound, so that
             // row depends on the list no longer holding it.
             s.box->m_loopSound = 5;
             gametest::RecordingSoundManager::Get().playing.insert(5);
         }},
        {"script sound ended", 20, 1, 1, [](S& s) { s.box->m_loopSound = 5; }},
        {"main character still", 25, 0, 1, [](S& s) { s.Player(); }},
        {"main character moving", 25, 0, 0, [](S& s) { s.Move(s.Player()); }},
        {"linked channel at its end", 26, 0, 1,
         [](S& s) {
             s.LinkedKind(0)->m_sceneObject = &s.model;
             gametest::SetMainSlotAtEnd(s.model, true);
         }},
        {"linked channel running", 26, 0, 0,
         [](S& s) {
             s.LinkedKind(0)->m_sceneObject = &s.model;
             gametest::SetMainSlotAtEnd(s.model, false);
         }},
        {"linked object animated", 28, 0, 1,
         [](S& s) {
             s.LinkedKind(0)->m_sceneObject = &s.model;
             gametest::PlayOwnProbe(s.model);
         }},
        {"linked object without a model", 28, 0, 0, [](S& s) { s.LinkedKind(0)->m_scriptAnimation = 2; }},
        {"linked character dead", 31, 0, 1, [](S& s) { s.Linked()->health = 0; }},
        {"linked character alive", 31, 0, 0, [](S& s) { s.Linked(); }},
        {"linked spawn group finished", 31, 0, 1,
         [](S& s) { s.LinkedKind<SpawnGroup>(GameObject::kTypeSpawnGroup)->m_groupActive = false; }},
        {"linked spawn group active", 31, 0, 0, [](S& s) { s.LinkedKind<SpawnGroup>(GameObject::kTypeSpawnGroup); }},
        {"owner dead", 32, 0, 1, [](S& s) { s.box->m_owner = s.WithHealth("Owner", -3); }},
        {"owner a plain object", 32, 0, 0, [](S& s) { s.box->m_owner = s.level.AddKind<PooledObject>("O", 0, 0, {}); }},
        {"multiplayer owner dead", 33, 0, 1, [](S& s) { s.box->m_ownerMP = s.WithHealth("Owner", 0); }},
        {"owner enabled", 35, 0, 1,
         [](S& s) {
             s.box->m_owner = s.level.AddKind<PooledObject>("Owner", 0, 0, {});
             s.box->m_owner->m_flags |= GameObject::kFlagEnabled;
         }},
        {"owner disabled", 35, 0, 0,
         [](S& s) {
             s.box->m_owner = s.level.AddKind<PooledObject>("Owner", 0, 0, {});
             // Cleared explicitly, so the row does not depend on the flags a new object starts
             // with.
             s.box->m_owner->m_flags &= ~GameObject::kFlagEnabled;
         }},
        {"owner character alive", 36, 0, 1,
         [](S& s) { s.box->m_owner = S::Alive(s.level.AddCharacter("Owner", 1, {})); }},
        {"owner character not alive", 36, 0, 0, [](S& s) { s.box->m_owner = s.level.AddCharacter("Owner", 1, {}); }},
        {"owner alive but no character", 36, 0, 0,
         [](S& s) {
             // A plain object with life time left counts as alive, but id 36 asks for a living
             // character, so the answer stays 0.
             s.box->m_owner = s.level.AddKind<PooledObject>("Owner", 0, 0, {});
             s.box->m_owner->m_lifeTime = 100;
         }},
        {"multiplayer owner has a network id", 37, 1, 0,
         [](S& s) {
             s.level.Network(true);
             s.box->m_ownerMP = s.Teammate(2, 0);
         }},
        {"multiplayer owner without a network id", 37, 1, 1,
         [](S& s) {
             s.level.Network(true);
             s.box->m_ownerMP = s.level.AddCharacter("Owner", 1, {});
         }},
        {"linked character alive", 38, 0, 1, [](S& s) { S::Alive(s.Linked()); }},
        {"linked object alive but no character", 38, 0, 0, [](S& s) { s.LinkedKind(0)->m_lifeTime = 100; }},
        {"linked weapon busy", 40, 0, 1, [](S& s) { s.Linked()->m_weaponBusy = true; }},
        {"grenades of type 0", 42, 0, 3,
         [](S& s) {
             // The first argument is the count, the second the grenade type. The two counts
             // differ, so 3 proves that type 0 was read, and neither type 1 nor the sum of 8.
             Character* linked = s.Linked();
             linked->SetGrenadeCount(3, 0);
             linked->SetGrenadeCount(5, 1);
         }},
        {"selected grenade type", 43, 0, 1, [](S& s) { s.Linked()->selectedGrenadeType = 1; }},
        {"objects inside this zone", 44, 0, 4,
         [](S& s) {
             auto* zone = s.level.AddKind<TriggerZone>("Zone", GameObject::kTypeTriggerZone, 0, {});
             zone->m_insideCount = 4;
             s.subject = zone;
         }},
        {"this zone counted only for zones", 44, 0, 0,
         [](S& s) {
             // The class is TriggerZone, but the type code is 0. The answer 0 despite
             // m_insideCount being 4 shows that the code decides and not the C++ class.
             auto* zone = s.level.AddKind<TriggerZone>("Zone", 0, 0, {});
             zone->m_insideCount = 4;
             s.subject = zone;
         }},
        {"objects inside the linked zone", 45, 0, 4,
         [](S& s) { s.LinkedKind<TriggerZone>(GameObject::kTypeTriggerZone)->m_insideCount = 4; }},
        {"objects inside the linked zone", 46, 0, 2,
         [](S& s) { s.LinkedKind<TriggerZone>(GameObject::kTypeTriggerZone)->m_insideCount = 2; }},
        {"unengaged enemy humanoids", 47, 0, 1,
         [](S& s) {
             auto* manager = new CharacterManager(&s.level.world, false);
             s.level.world.m_characterManager = manager;
             Character* engaged = s.level.AddCharacter("Engaged", 2, {});
             // A removalOrder of 0 marks this character as engaged, so of the two registered
             // enemies just "Free" is counted. Update has to run after both registrations, because
             // it takes the count.
             engaged->removalOrder = 0;
             manager->RegisterCharacter(s.level.AddCharacter("Free", 2, {}));
             manager->RegisterCharacter(engaged);
             manager->Update(16);
         }},
        {"living faction-1 humanoids", 48, 0, 1,
         [](S& s) {
             // One character meets every requirement, and each of the others fails exactly one: no
             // health left, no head bone, inactive, or the wrong faction. Dropping any one of
             // these checks would raise the answer above 1.
             s.level.AddCharacter("Alive", 1, {});
             s.level.AddCharacter("Dead", 1, {})->health = 0;
             s.level.AddCharacter("Robot", 1, {})->headBone = nullptr;
             s.level.AddCharacter("Away", 1, {})->m_runtimeFlags |= GameObject::kRuntimeInactive;
             s.level.AddCharacter("Enemy", 2, {});
         }},
        {"this spawn group finished", 49, 0, 1,
         [](S& s) {
             auto* group = s.level.AddKind<SpawnGroup>("Group", GameObject::kTypeSpawnGroup, 0, {});
             group->m_groupActive = false;
             s.subject = group;
         }},
        {"running cutscene", 69, 0, 12, [](S& s) { s.level.world.m_scriptValueA = 12; }},
        {"multiplayer with a synchroniser", 70, 0, 1, [](S& s) { s.level.Network(false); }},
        {"multiplayer level", 70, 0, 1, [](S& s) { s.level.world.m_isMultiplayer = true; }},
        {"multiplayer online", 71, 0, 1,
         [](S& s) {
             // A networked level is not yet online: the transport's mode must say so too. The
             // following row leaves the mode alone and gets 0.
             s.level.Network(true);
             s.level.transport.m_mode = Comms::COMMS_MODE_ONLINE;
         }},
        {"multiplayer offline", 71, 0, 0, [](S& s) { s.level.Network(true); }},
        {"base animation set", 73, 0, 1, [](S& s) { s.box->m_baseAnimation = 2; }},
        {"base animation 0", 73, 0, 0, [](S& s) { s.box->m_baseAnimation = 0; }},
        {"target count", 74, 0, 2, [](S& s) { s.box->m_targetCount = 2; }},
        {"a client does not decide", 75, 1, 0, [](S& s) { s.level.Network(false); }},
        {"the server decides", 75, 1, 1, [](S& s) { s.level.Network(true); }},
        {"arms pending count", 77, 0, 1, [](S& s) { s.Player()->fpArms->m_pendingCount = 1; }},
        {"moving slowly", 132, 0, 1,
         [](S& s) {
             // Here the linked character carries the player flag, and its moveVelocity is what
             // makes it count as moving slowly. "Moving fast" in the next row is a mark of its
             // own.
             Character* linked = s.Linked();
             linked->characterFlags |= Character::kCharacterPlayer;
             linked->moveVelocity = vector3df(1.0f, 0.0f, 0.0f);
         }},
        {"moving fast", 133, 0, 1, [](S& s) { s.Linked()->m_movingFast = true; }},
        {"sprinting", 134, 0, 1,
         [](S& s) {
             // The player's own sprint, with stamina left.
             Character* linked = s.Linked();
             linked->characterFlags |= Character::kCharacterPlayer;
             linked->sprinting = true;
         }},
        {"switching weapon", 135, 0, 1, [](S& s) { s.Linked()->pendingAction = 1; }},
        {"a linked object", 152, 0, 1, [](S& s) { s.LinkedKind(0); }},
        {"linked cover zone", 153, 0, 1, [](S& s) { s.LinkedKind(GameObject::kTypeCoverZone); }},
        {"linked plain object is no cover zone", 153, 0, 0, [](S& s) { s.LinkedKind(0); }},
        {"linked health", 174, 0, 42, [](S& s) { s.Linked()->health = 42.9f; }},
        {"main health", 175, 0, 63, [](S& s) { s.Player()->health = 63.9f; }},
        {"mount character health", 176, 0, 80, [](S& s) { s.box->m_mount = s.WithHealth("Mount", 80); }},
        {"mount vehicle health", 176, 0, 250,
         [](S& s) { s.box->m_mount = s.WithHealth("Jeep", 250, GameObject::kTypeVehicle); }},
        {"mount a plain object", 176, 0, 0,
         [](S& s) { s.box->m_mount = s.level.AddKind<PooledObject>("M", 0, 0, {}); }},
        {"time since activation", 177, 100000, 1000, [](S& s) { s.box->m_activationTime = 99000; }},
        {"main crouches", 253, 0, 1, [](S& s) { s.Player()->crouched = true; }},
        {"linked crouches", 254, 0, 1, [](S& s) { s.Linked()->crouched = true; }},
        {"main item in use", 255, 0, 1,
         [](S& s) {
             // Three things are set together: an extra item, a node it hangs on and the in-use
             // mark. The node comes from the scene's hand model, which outlives the level.
             Character* player = s.Player();
             player->m_extraItem = s.level.AddKind<PooledObject>("Binoculars", 0, 0, {});
             player->m_extraItem->m_attachNode = s.hand.GetRootNode();
             player->m_itemInUse = true;
         }},
        {"second input mark", 257, 0, 1, [](S& s) { s.Player()->m_inputMarks[1] = true; }},
        {"first input mark is not the second", 257, 0, 0, [](S& s) { s.Player()->m_inputMarks[0] = true; }},
        {"AI user", 276, 0, 1, [](S& s) { s.box->m_user = s.level.AddCharacter("Guard", 2, {}); }},
        {"player user is no AI", 276, 0, 0, [](S& s) { s.box->m_user = s.Player(); }},
        {"player user", 277, 0, 1, [](S& s) { s.box->m_user = s.Player(); }},
        {"plain user is no player", 277, 0, 0,
         [](S& s) { s.box->m_user = s.level.AddKind<PooledObject>("U", 0, 0, {}); }},
        {"main to this, horizontally", 284, 0, 500, [](S& s) { s.Player({300, 900, 400}); }},
        {"main to linked", 285, 0, 500,
         [](S& s) {
             // The distance is measured in the ground plane: 300 and 400 give 500, and the height
             // difference of 70 does not count. The rows for ids 284 and 286 use heights of 900
             // and -50 for the same reason.
             s.Player({0, 0, 0});
             s.LinkedKind(0, {-300, 70, -400});
         }},
        {"main to nothing linked", 285, 0, 0, [](S& s) { s.Player({300, 0, 400}); }},
        {"this to linked", 286, 0, 1000, [](S& s) { s.LinkedKind(0, {600, -50, 800}); }},
        {"crouch height offset", 291, 0, 12, [](S& s) { s.Linked()->m_crouchHeightOffset = 12.75f; }},
        {"prompt icon shown", 311, 1, 0, [](S& s) { s.level.world.m_promptActive = true; }},
        {"prompt icon shown", 312, 0, 1, [](S& s) { s.level.world.m_promptActive = true; }},
        {"linked record value 32", 329, 0, 17, [](S& s) { s.LinkedKind(0)->m_record->value32 = 17; }},
        {"main dead", 331, 0, 1, [](S& s) { s.Player()->health = 0; }},
        {"main alive", 331, 0, 0, [](S& s) { s.Player(); }},
        {"current weapon field 87", 355, -1, 4, [](S& s) { s.MakeWeapon(s.Linked(), 2, 4); }},
        {"no current weapon", 355, -1, -1, [](S& s) { s.Linked(); }},
        {"current weapon class", 357, -1, 6, [](S& s) { s.MakeWeapon(s.Linked(), 6, 4); }},
        {"last hit by a weapon", 362, -1, 3,
         [](S& s) { s.Linked()->m_lastHitBy = s.MakeWeapon(nullptr, 2, 3); }, -1},
        {"last hit by a plain object", 362, -1, -1,
         [](S& s) { s.Linked()->m_lastHitBy = s.level.AddKind<PooledObject>("Rock", 0, 0, {}); }},
        {"launcher weapon hit", 363, 0, 77,
         [](S& s) {
             // The launcher is a weapon of class 6, and the answer is its metatype 77. As with the
             // rocket in the test above, the hit is consumed, hence the 0 for the second ask.
             Weapon* launcher = s.MakeWeapon(nullptr, 6, 0);
             launcher->m_metatype = 77;
             s.Linked()->m_lastHitBy = launcher;
         },
         0},
        {"player stop mark", 370, 0, 1, [](S& s) { s.level.world.m_playerStopMark = true; }},
        {"arms first angle", 371, 0, -28, [](S& s) { s.Player()->fpArms->lookPitchTotal = -0.5f; }},
        {"arms second angle", 372, 0, 57, [](S& s) { s.Player()->fpArms->lookYawTotal = 1.0f; }},
        {"arms first angle, absolute", 373, 0, 28, [](S& s) { s.Player()->fpArms->lookPitchTotal = -0.5f; }},
        {"arms second angle, absolute", 374, 0, 57, [](S& s) { s.Player()->fpArms->lookYawTotal = -1.0f; }},
        {"shots left in the clip", 378, 0, 7, [](S& s) { s.MakeWeapon(s.Linked(), 2, 0, 7); }},
        {"a negative clip", 378, 0, 0, [](S& s) { s.MakeWeapon(s.Linked(), 2, 0, -3); }},
        {"HUD script value, which nothing sets", 380, 0, 0, [](S&) {}},
        {"linked enabled", 422, 0, 1,
         [](S& s) { s.LinkedKind(0)->m_flags |= GameObject::kFlagEnabled; }},
        {"linked inactive", 423, 0, 1,
         [](S& s) { s.LinkedKind(0)->m_runtimeFlags |= GameObject::kRuntimeInactive; }},
        {"HUD's throwback grenades pending", 424, 0, 1, [](S& s) { s.level.hud.m_throwbackCount = 2; }},
        {"team-1 triggerer holds the bomb", 433, 0, 1,
         [](S& s) {
             // Networking comes first, then the triggerer in its slot, then the bomb, whose last
             // argument ties it to the triggerer. The next row differs just in the team, 0 instead
             // of 1, and must answer 0.
             s.level.Network(true);
             s.box->m_triggerer = s.Teammate(0, 1);
             s.level.synchronizer.m_bomb = s.level.AddKind<PooledObject>("Bomb", 0, 0, {}, s.box->m_triggerer);
         }},
        {"team-0 triggerer holds the bomb", 433, 0, 0,
         [](S& s) {
             s.level.Network(true);
             s.box->m_triggerer = s.Teammate(0, 0);
             s.level.synchronizer.m_bomb = s.level.AddKind<PooledObject>("Bomb", 0, 0, {}, s.box->m_triggerer);
         }},
        {"team-0 triggerer, bomb at this object", 434, 0, 1,
         [](S& s) {
             // Here the bomb is tied to the asking box and not to the triggerer, and the teams are
             // swapped compared with id 433: team 0 gets 1 and team 1 gets 0.
             s.level.Network(true);
             s.box->m_triggerer = s.Teammate(0, 0);
             s.level.synchronizer.m_bomb = s.level.AddKind<PooledObject>("Bomb", 0, 0, {}, s.box);
         }},
        {"team-1 triggerer, bomb at this object", 434, 0, 0,
         [](S& s) {
             s.level.Network(true);
             s.box->m_triggerer = s.Teammate(0, 1);
             s.level.synchronizer.m_bomb = s.level.AddKind<PooledObject>("Bomb", 0, 0, {}, s.box);
         }},
        // A perk without values answers the table's -1.
        {"perk 9 value 0", 435, -1, 5, [](S& s) { s.SetPerkValues(9, {5, 6}); }},
        {"perk 9 value 1", 436, -1, 6, [](S& s) { s.SetPerkValues(9, {5, 6}); }},
        {"perk 34 value 0", 437, -1, 7, [](S& s) { s.SetPerkValues(34, {7, 1}); }},
        {"perk 11 value 0", 439, -1, 8, [](S& s) { s.SetPerkValues(11, {8, 1}); }},
        {"perk 19 value 0", 440, -1, 9, [](S& s) { s.SetPerkValues(19, {9, 1}); }},
    };
    for (const Row& row : rows) {
        // Many ids appear in several rows, so the id alone would not identify a failing row; the
        // description is added to the message.
        SCOPED_TRACE(std::to_string(row.id) + ": " + row.what);
        // A new scene for each row keeps links, flags and consumed values from reaching the next
        // one.
        ConditionScene scene;
        // The default is asked on the same scene that is arranged next, so the row also shows that
        // an earlier ask does not fix the later answer.
        EXPECT_EQ(scene.Ask(row.id), row.unset);
        row.arrange(scene);
        EXPECT_EQ(scene.Ask(row.id), row.value);
        // Checked for presence, not for a non-zero value, because 0 is itself an expected second
        // answer: a consumed id 363 gives 0 and a consumed id 362 gives -1.
        if (row.again) {
            EXPECT_EQ(scene.Ask(row.id), *row.again);
        }
    }
}

} // namespace
