/*
 * Checks how the AI manager lends its two pools, controllers and awareness tables, to characters,
 * and how it hands out grenade throws, squad alerts and turns. A loan is recorded at both ends:
 * the slot knows its owner and the character points at the slot, so the tests look at the two
 * together. Characters are made in the fixture's level, given slots, and then changed by hand
 * (health, flags, position) before Update or a release runs. Random draws are scripted and console
 * output is captured, so that choices and warnings can be checked exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "characters/Character.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "world/World.h"

namespace {

using vector3df = zanith::core::vector3df;

// A level of the kit whose World owns the AI manager; its clock stands at
// 10000 ms.
class AIManagerTest : public ::testing::Test
{
protected:
    AIManagerTest()
    {
        ai = level.world.m_aiManager = new AIManager(&level.world);
        // Late enough that the activation times used below, up to 9500, all lie in the past.
        level.world.m_time = 10000;
    }
    // The body runs before the members are destroyed, so a test that left the level in a match is
    // taken offline while the level is still whole.
    ~AIManagerTest() override { level.Offline(); }

    // A computer-controlled soldier activated at the time.
    Character* Soldier(std::int32_t faction, const vector3df& at = {}, std::int32_t activated = 0)
    {
        // The counter gives each soldier of a test a name of its own: Soldier1, Soldier2 and so
        // on.
        Character* c = level.AddCharacter("Soldier" + std::to_string(++made), faction, at);
        c->m_activationTime = activated;
        return c;
    }
    // Fills slots 1 to 15 with soldiers activated at 100 + slot, except the
    // two given older times at slots 3 and 9 (a tie: the lower one is older).
    std::vector<Character*> FillControllers()
    {
        std::vector<Character*> soldiers;
        for (std::int32_t slot = 1; slot < AIManager::k_slots; ++slot) {
            // Slots 3 and 9 get time 5 and the rest get 101 to 115, so the two are clearly the
            // oldest and only the tie between them is left to settle.
            soldiers.push_back(Soldier(2, {}, slot == 3 || slot == 9 ? 5 : 100 + slot));
            // Free slots must be handed out in rising order. The soldier of a slot therefore sits
            // at index slot - 1 of the returned vector.
            EXPECT_EQ(ai->AssignController(soldiers.back(), false), ai->GetController(slot));
        }
        return soldiers;
    }

    // Declared before the level, so it is destroyed after it and still applies while the level is
    // torn down.
    gametest::LogFilterScope filters;
    gametest::CombatLevel level;
    AIManager* ai = nullptr;
    std::int32_t made = 0;
};

TEST_F(AIManagerTest, ControllersComeFromSlotsOneToFifteenThenFromTheOldestOwner)
{
    Character* player = level.AddPlayer({});
    EXPECT_EQ(ai->AssignController(player, false), nullptr);
    EXPECT_EQ(player->aiController, nullptr);

    std::vector<Character*> soldiers = FillControllers();
    // Index 4 is slot 5, because the vector starts at slot 1. Both ends of the loan are checked.
    EXPECT_EQ(soldiers[4]->aiController, ai->GetController(5));
    EXPECT_EQ(ai->GetController(5)->GetOwner(), soldiers[4]);

    // All busy and alive: the oldest (the lower of the tie) gives way, loudly.
    Character* newcomer = Soldier(2, {}, 9000);
    std::string log;
    {
        gametest::ConsoleCapture console;
        // Slots 3 and 9 are both at time 5, and the lower slot number wins. The newcomer's own
        // time of 9000 does not keep him out.
        EXPECT_EQ(ai->AssignController(newcomer, false), ai->GetController(3));
        log = console.Take();
    }
    EXPECT_NE(log.find("too many characters"), std::string::npos) << log;
    // The evicted owner must lose his pointer too, or two characters would drive the same
    // controller.
    EXPECT_EQ(soldiers[2]->aiController, nullptr);
    EXPECT_EQ(newcomer->aiController, ai->GetController(3));

    // A dead owner's controller is taken first, silently.
    soldiers[5]->health = 0.0f;
    // The dead man in slot 6 was activated at 106, later than slot 9 at 5, so taking slot 6 shows
    // that death counts before age.
    Character* another = Soldier(2, {}, 9500);
    {
        gametest::ConsoleCapture console;
        EXPECT_EQ(ai->AssignController(another, false), ai->GetController(6));
        EXPECT_EQ(console.Take().find("too many characters"), std::string::npos);
    }
    EXPECT_EQ(soldiers[5]->aiController, nullptr);

    // A player takes one only when forced; controller 0 is never lent.
    EXPECT_NE(ai->AssignController(player, true), nullptr);
    // Even the forced loan to the player came from the slots above 0.
    EXPECT_EQ(ai->GetController(0)->GetOwner(), nullptr);
    // Numbers just outside the range, below and above, give null instead of reaching past the
    // pool.
    EXPECT_EQ(ai->GetController(-1), nullptr);
    EXPECT_EQ(ai->GetController(AIManager::k_slots), nullptr);
}

TEST_F(AIManagerTest, TablesGoToThePlayerAtZeroAndToOthersLikeControllers)
{
    Character* first = level.AddPlayer({});
    Character* second = level.AddPlayer({}, "Second");
    EXPECT_EQ(ai->AssignAwareness(first), ai->GetAwareness(0));
    // Slot 0 is shared by the players: the second takes it over, and the first is left without a
    // table.
    EXPECT_EQ(ai->AssignAwareness(second), ai->GetAwareness(0));
    EXPECT_EQ(first->awarenessManager, nullptr);
    EXPECT_EQ(ai->GetAwareness(0)->GetOwner(), second);

    std::vector<Character*> soldiers;
    for (std::int32_t slot = 1; slot < AIManager::k_slots; ++slot) {
        // Slot 7 alone has time 1 against 100 elsewhere, so there is exactly one oldest owner to
        // evict.
        soldiers.push_back(Soldier(2, {}, slot == 7 ? 1 : 100));
        EXPECT_EQ(ai->AssignAwareness(soldiers.back()), ai->GetAwareness(slot));
    }
    // The evicted table starts afresh for its new owner.
    gametest::Know(*ai->GetAwareness(7), second, 2);
    Character* newcomer = Soldier(2, {}, 500);
    {
        gametest::ConsoleCapture console;
        EXPECT_EQ(ai->AssignAwareness(newcomer), ai->GetAwareness(7));
        // Evicting a living owner from a table prints no warning, unlike the same step for
        // controllers.
        EXPECT_EQ(console.Take().find("too many characters"), std::string::npos);
    }
    EXPECT_EQ(soldiers[6]->awarenessManager, nullptr);
    EXPECT_EQ(ai->GetAwareness(7)->GetTrackedCount(), 0);

    // Release lets go of both sides of both pools; ReleaseAll of every slot.
    ai->AssignController(newcomer, false);
    // The newcomer now has table 7 but controller 1, since a slot is found in each pool
    // separately. Release(1) therefore hits two different characters: the first soldier loses his
    // table and the newcomer his controller, while the newcomer keeps table 7.
    ASSERT_EQ(newcomer->aiController, ai->GetController(1));
    ai->Release(1);
    EXPECT_EQ(soldiers[0]->awarenessManager, nullptr);
    EXPECT_EQ(ai->GetAwareness(1)->GetOwner(), nullptr);
    EXPECT_EQ(newcomer->aiController, nullptr);
    EXPECT_EQ(ai->GetController(1)->GetOwner(), nullptr);
    EXPECT_EQ(newcomer->awarenessManager, ai->GetAwareness(7));
    ai->ReleaseAll();
    EXPECT_EQ(newcomer->awarenessManager, nullptr);
    // The second player has held slot 0 since the start, so this shows that the players' slot is
    // emptied as well.
    EXPECT_EQ(second->awarenessManager, nullptr);
    for (std::int32_t slot = 0; slot < AIManager::k_slots; ++slot)
        EXPECT_EQ(ai->GetAwareness(slot)->GetOwner(), nullptr);
}

TEST_F(AIManagerTest, InAMatchOnlyPlayersAndHumansAreServed)
{
    level.Network(true);
    Character* soldier = Soldier(2);
    Character* player = level.AddPlayer({});
    Character* human = Soldier(1);
    // Added with an OR so that flags already set on the character stay.
    human->m_flags |= GameObject::kFlagHumanControlled;
    EXPECT_EQ(ai->AssignAwareness(soldier), nullptr);
    // Forcing helps a player to a controller, but it does not get a computer-controlled soldier
    // served in a match.
    EXPECT_EQ(ai->AssignController(soldier, true), nullptr);
    EXPECT_EQ(ai->AssignAwareness(player), ai->GetAwareness(0));
    EXPECT_EQ(ai->AssignController(player, false), nullptr);
    // The human gets a controller without force, where the player just above is refused. Slot 1 is
    // still free because the refused soldier took nothing.
    EXPECT_EQ(ai->AssignController(human, false), ai->GetController(1));
    EXPECT_EQ(ai->AssignAwareness(human), ai->GetAwareness(1));
    ai->ReleaseAll();
}

TEST_F(AIManagerTest, AGrenadeRequestPicksTheThrowerByDistanceChanceAndStock)
{
    // The target: a friendly soldier; the throwers come from the hostile side.
    Character* target = Soldier(1, {0, 0, 0});
    // The request is kept whatever the result says: this one returns false and is still stored. It
    // is filed by the side of the target, so a friendly and a hostile target can wait at the same
    // time.
    EXPECT_FALSE(ai->RequestGrenade(target));
    EXPECT_EQ(ai->GetFriendlyGrenadeRequest(), target);
    Character* hostileTarget = Soldier(2, {0, 0, 50000});
    EXPECT_TRUE(ai->RequestGrenade(hostileTarget));
    EXPECT_EQ(ai->GetHostileGrenadeRequest(), hostileTarget);
    // One update uses up both requests even when nobody throws. The two soldiers are 50000 units
    // apart, far beyond throwing range, so neither can answer for the other.
    ai->Update(16);
    EXPECT_EQ(ai->GetFriendlyGrenadeRequest(), nullptr);
    EXPECT_EQ(ai->GetHostileGrenadeRequest(), nullptr);
    // Takes him out of the running, so that the thrower made in each case below is the one living
    // soldier of his side.
    hostileTarget->health = 0.0f;

    struct Case
    {
        const char* name;
        float distance;
        std::int32_t chance;
        // Counts modulo 100 and must fall below the chance: 149 becomes 49, which is under 50 and
        // succeeds, while 50 is not under 50 and fails.
        std::int32_t draw;
        std::int32_t grenades;
        bool picked;
    };
    // Each refused case breaks a single condition and meets the others, so a failure points at one
    // rule. The distances show that 1000 is in range and 400 and 5000 are not; the exact limits
    // are not pinned down here.
    const Case cases[] = {
        {"400 units is too near", 400, 100, 0, 1, false},
        {"1000 units with chance 100", 1000, 100, 99, 1, true},
        {"a draw of 50 against chance 50", 1000, 50, 50, 1, false},
        {"a draw of 49 against chance 50", 1000, 50, 149, 1, true},
        {"no type-0 grenade", 1000, 100, 0, 0, false},
        {"5000 units is too far", 5000, 100, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* thrower = Soldier(2, {c.distance, 0, 0});
        thrower->grenadeChance = c.chance;
        // The count comes first and the grenade type second.
        thrower->SetGrenadeCount(c.grenades, 0);
        gametest::ScriptedDraws draws({c.draw});
        // Called directly, without a request or an update, so the cooldown does not run between
        // cases.
        ai->PickGrenadeThrower(target);
        EXPECT_EQ(thrower->grenadeTarget, c.picked ? target : nullptr);
        EXPECT_EQ(thrower->throwGrenadeNow, c.picked ? 1 : 0);
        // The level keeps the soldier after this pass. Left alive he could be chosen in the next
        // case, and with his target still set he could pass for someone already on the job.
        thrower->health = -1.0f;
        thrower->grenadeTarget = nullptr;
        thrower->throwGrenadeNow = 0;
    }
}

TEST_F(AIManagerTest, TheNearestCandidateDrawsOnceAndThrowsOnlyWhenClearAndCooledDown)
{
    Character* target = Soldier(1, {0, 0, 0});
    // The number of draws checked below depends on the soldiers being visited in this order, the
    // middle distance first.
    Character* far = Soldier(2, {0, 0, 2000});
    Character* near = Soldier(2, {0, 0, 1000});
    Character* farther = Soldier(2, {0, 0, 3000});
    for (Character* c : {far, near, farther}) {
        c->grenadeChance = 100;
        c->SetGrenadeCount(1, 0);
    }
    // far draws, near draws (nearer), farther is no better: no draw.
    gametest::ScriptedDraws draws({0, 0, 0});
    ai->PickGrenadeThrower(target);
    // Distance is compared before drawing: 2000 draws, 1000 is nearer and draws, 3000 is dropped
    // without a draw, which leaves one of the three.
    EXPECT_EQ(draws.Remaining(), 1u);
    EXPECT_EQ(near->grenadeTarget, target);
    EXPECT_EQ(near->throwGrenadeNow, 1);
    // His draw succeeded too, but he was overtaken, and only the final choice may receive the
    // target.
    EXPECT_EQ(far->grenadeTarget, nullptr);

    // Someone on it already: nobody else is chosen.
    near->throwGrenadeNow = 0;
    ai->PickGrenadeThrower(target);
    EXPECT_EQ(far->grenadeTarget, nullptr);
    EXPECT_EQ(near->throwGrenadeNow, 0);

    // Within the cooldown the thrower is chosen but holds the throw; an ally
    // of the thrower beside the target holds it too.
    near->grenadeTarget = nullptr;
    ai->SetGrenadeCooldown(AIManager::k_grenadeCooldown);
    ai->RequestGrenade(target);
    // The list is filled anew because the earlier pick used up two draws.
    draws.Set({0, 0, 0});
    ai->Update(16);
    // The update takes its 16 ms off the cooldown, which leaves it well above zero, so the throw
    // is still held back.
    EXPECT_EQ(ai->GetGrenadeCooldown(), AIManager::k_grenadeCooldown - 16);
    EXPECT_EQ(near->grenadeTarget, target);
    EXPECT_EQ(near->throwGrenadeNow, 0);

    ai->SetGrenadeCooldown(0);
    near->grenadeTarget = nullptr;
    // At 249 units from the target he holds the throw, at 251 he no longer does, so the limit lies
    // between the two. He is himself too near to be chosen as the thrower.
    Character* beside = Soldier(2, {0, 0, 249});
    draws.Set({0, 0, 0});
    ai->PickGrenadeThrower(target);
    EXPECT_EQ(near->grenadeTarget, target);
    EXPECT_EQ(near->throwGrenadeNow, 0);
    near->grenadeTarget = nullptr;
    beside->m_position.Z = 251;
    draws.Set({0, 0, 0});
    ai->PickGrenadeThrower(target);
    EXPECT_EQ(near->throwGrenadeNow, 1);
}

TEST_F(AIManagerTest, ASquadAlertSpreadsToItsMembersOnly)
{
    Character::Squad squad;
    Character::Squad other;
    Character* caller = Soldier(2);
    Character* member = Soldier(2);
    Character* alert = Soldier(2);
    Character* outsider = Soldier(2);
    Character* noticed = Soldier(1);
    caller->squad = member->squad = alert->squad = &squad;
    outsider->squad = &other;
    // The caller's detected object travels with the alert and ends up on the members who are
    // raised.
    caller->detectedObject = noticed;
    alert->alertLevel = 3;
    ai->AlertSquad(caller, 2);
    EXPECT_EQ(squad.alertLevel, 2);
    EXPECT_EQ(member->alertLevel, 2);
    EXPECT_EQ(member->detectedObject, noticed);
    // Already at 3, above the alert of 2, this member keeps both his level and his empty target.
    EXPECT_EQ(alert->alertLevel, 3);
    EXPECT_EQ(alert->detectedObject, nullptr);
    EXPECT_EQ(outsider->alertLevel, 0);
    EXPECT_EQ(other.alertLevel, 0);
    // The squad's level only rises.
    ai->AlertSquad(caller, 1);
    EXPECT_EQ(squad.alertLevel, 2);

    // In a match a computer-controlled soldier spreads nothing.
    level.Network(true);
    // A level of 3 would raise the squad's 2 if it were accepted, so an unchanged 2 shows the
    // refusal.
    ai->AlertSquad(caller, 3);
    EXPECT_EQ(squad.alertLevel, 2);
    EXPECT_EQ(member->alertLevel, 2);
}

TEST_F(AIManagerTest, RequestsAndHaltPositionsAreClearedForTheirOwners)
{
    Character* walker = Soldier(2);
    Character* bystander = Soldier(2);
    Character* attacker = Soldier(1);
    // The walker gets a slot in both pools and the bystander in neither. The test does not tell
    // which of the two makes him count as an owner.
    ai->AssignAwareness(walker);
    ai->AssignController(walker, false);
    walker->AddRecentAttacker(attacker);
    bystander->AddRecentAttacker(attacker);
    walker->haltPosition = bystander->haltPosition = {1, 2, 3};
    ai->ClearRequests();
    EXPECT_EQ(walker->GetRecentAttackerCount(), 0);
    EXPECT_EQ(bystander->GetRecentAttackerCount(), 1);
    ai->ResetHaltPositions();
    // Resetting writes this far-off point on all three axes and not zero, which could be a real
    // place in the level.
    EXPECT_EQ(walker->haltPosition, vector3df(-1e7f, -1e7f, -1e7f));
    EXPECT_EQ(bystander->haltPosition, vector3df(1, 2, 3));
}

TEST_F(AIManagerTest, UpdateReleasesTheDeadAndPassesTheTurnAlongLivingSoldiers)
{
    Character* player = level.AddPlayer({});
    ai->AssignAwareness(player);
    std::vector<Character*> soldiers;
    for (std::int32_t slot = 1; slot < AIManager::k_slots; ++slot) {
        soldiers.push_back(Soldier(2, {0, 0, 100.0f * static_cast<float>(slot)}));
        ai->AssignAwareness(soldiers.back());
        ai->AssignController(soldiers.back(), false);
    }
    // One step per update: the cursor starts below slot 1 and names slots 1, 2 and 3 in turn, and
    // the owner of a slot is at index slot - 1.
    for (std::int32_t expected = 1; expected <= 3; ++expected) {
        ai->Update(16);
        EXPECT_EQ(ai->GetTurnCursor(), expected);
        EXPECT_TRUE(ai->IsTurnOf(soldiers[static_cast<std::size_t>(expected - 1)]));
    }
    // Slot 4's owner dies: released on both sides, and the turn skips it.
    soldiers[3]->health = 0.0f;
    ai->Update(16);
    EXPECT_EQ(soldiers[3]->awarenessManager, nullptr);
    EXPECT_EQ(soldiers[3]->aiController, nullptr);
    // The cursor goes from 3 straight to 5 in the same update that released slot 4.
    EXPECT_EQ(ai->GetTurnCursor(), 5);
    // A disabled owner goes the same way.
    soldiers[9]->m_runtimeFlags |= GameObject::kRuntimeInactive;
    // Index 9 is slot 10, which the turn has not reached yet, so release does not wait for the
    // owner's turn.
    ai->Update(16);
    EXPECT_EQ(soldiers[9]->awarenessManager, nullptr);

    // Nobody else alive: the cursor stays where it is.
    for (Character* c : soldiers)
        c->health = 0.0f;
    ai->Update(16);
    // Read after the update that releases everybody, so the next one starts with no soldier to
    // pass the turn to.
    const std::int32_t cursor = ai->GetTurnCursor();
    ai->Update(16);
    EXPECT_EQ(ai->GetTurnCursor(), cursor);
    // The living player keeps his table through all of this.
    EXPECT_EQ(ai->GetAwareness(0)->GetOwner(), player);
}

// On a match client only slot 0 is looked after, unless the device has no
// local slot or hosts the match; a special mode without a synchroniser runs
// the whole update.
TEST_F(AIManagerTest, AMatchClientLooksAfterSlotZeroOnly)
{
    Character* player = level.AddPlayer({});
    // A human player's character: served in any mode.
    Character* dead = Soldier(1);
    dead->m_flags |= GameObject::kFlagHumanControlled;
    ai->AssignAwareness(player);
    // Handed out while the level is still offline; the match starts only once the dead man's loans
    // are in place.
    ai->AssignAwareness(dead);
    ai->AssignController(dead, false);
    dead->health = 0.0f;
    level.Network(false);
    level.synchronizer.m_localSlot = 2;
    // Serves as a probe: it goes down only when the whole update runs, so an unchanged 100 shows
    // that the client's update stopped short.
    ai->SetGrenadeCooldown(100);
    ai->Update(16);
    EXPECT_EQ(ai->GetGrenadeCooldown(), 100);
    EXPECT_EQ(dead->aiController, ai->GetController(1));
    EXPECT_EQ(player->awarenessManager, ai->GetAwareness(0));
    // The player's table goes once the player is dead.
    player->health = 0.0f;
    ai->Update(16);
    EXPECT_EQ(player->awarenessManager, nullptr);

    level.synchronizer.m_localSlot = -1;
    ai->Update(16);
    // The whole update ran this time: 100 - 16 = 84, and the dead owner was released.
    EXPECT_EQ(ai->GetGrenadeCooldown(), 84);
    EXPECT_EQ(dead->aiController, nullptr);

    level.Offline();
    level.world.m_isMultiplayer = true;
    ai->AssignAwareness(dead);
    ai->AssignController(dead, false);
    ai->Update(16);
    // A second whole update has been counted: 84 - 16 = 68.
    EXPECT_EQ(ai->GetGrenadeCooldown(), 68);
    EXPECT_EQ(dead->aiController, nullptr);
    // This flag was set by hand and not through the level's network switch, so it is put back by
    // hand.
    level.world.m_isMultiplayer = false;
}

TEST_F(AIManagerTest, AnIdlePlayerIsKeptWithTheWorldTime)
{
    Character* player = level.AddPlayer({});
    ai->ReportIdlePlayer(player);
    EXPECT_EQ(ai->GetIdlePlayer(), player);
    // The stamp is the world clock set by the fixture.
    EXPECT_EQ(ai->GetIdlePlayerTime(), 10000);
}

// A character destroyed while it holds a table and a controller leaves no
// owner behind.
TEST_F(AIManagerTest, ADestroyedCharacterLeavesThePool)
{
    // Held by the test itself and not added to the level, so that it can be destroyed in the
    // middle of the test.
    auto soldier = gametest::MakeCharacter("Gone", 2, 0, GameObject::kTypeCharacter, nullptr, &level.world);
    ai->AssignAwareness(soldier.get());
    ai->AssignController(soldier.get(), false);
    soldier.reset();
    EXPECT_EQ(ai->GetAwareness(1)->GetOwner(), nullptr);
    EXPECT_EQ(ai->GetController(1)->GetOwner(), nullptr);
    // An update walks the slots again; an owner left behind would now be a pointer to a destroyed
    // character.
    ai->Update(16);
}

} // namespace
