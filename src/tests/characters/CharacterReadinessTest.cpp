/*
 * Tests how a character starts and ends its actions: trigger release, sprint, weapon cycle, melee,
 * weapon switch, hand props and leaving a mounted weapon. The tests write the state they need
 * straight into fields of the character, weapon or world, call the character's method, then read
 * fields back or compare the recorded calls. The call log is reached statically and not through
 * the fixture, so it is cleared before calls whose entries are checked. gtest builds a new fixture
 * for each test, but the loops inside a test reuse one level and must set their state again per
 * case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "records/Weapon.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "sound/SoundManager.h"
#include "support/RecordingSoundManager.h"
#include "weapons/Weapon.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::LoggedCalls;
using Calls = std::vector<std::string>;

// A level with a soldier and the player (with arms), each holding a weapon of
// its own, and the audio engine for the World's firing emitter.
class Readiness : public ::testing::Test
{
protected:
    Readiness() : filters(false)
    {
        soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
        // These two bounds feed the pause timer that the weapon switch test checks: their
        // difference, 300, is the modulus applied to the draw there.
        soldier->GetCharacterRecord()->words[Structs::Character::kPauseMin] = 200;
        soldier->GetCharacterRecord()->words[Structs::Character::kPauseMax] = 500;
        player = level.AddPlayer({100, 0, 0});
        soldierGun = Gun(soldier);
        playerGun = Gun(player);
        // Drops whatever the setup above logged, so a test starts from an empty log.
        CallLog::Clear();
    }

    // The returned pointer owns the weapon while the holder is handed only a raw one, so the
    // caller must keep the result for as long as the holder may use it.
    std::unique_ptr<Weapon> Gun(Character* holder)
    {
        auto weapon = std::make_unique<Weapon>(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
        weapon->GetWeaponDescriptor().clipCapacity = 30;
        // The clip is partly filled on purpose: a clip of 0 takes a different path in
        // ReleaseTrigger.
        weapon->SetClipAmmo(10);
        gametest::HandWeapon(holder, weapon.get());
        return weapon;
    }

    gametest::LogFilterScope filters;
    gametest::AudioEngineScope audio;
    // Declared after the log filter and the audio scope, so the level is built once both exist and
    // is destroyed before them.
    gametest::CombatLevel level;
    Character* soldier = nullptr;
    Character* player = nullptr;
    std::unique_ptr<Weapon> soldierGun;
    std::unique_ptr<Weapon> playerGun;
};

TEST_F(Readiness, ReleasingTheTriggerPlaysTheBurstsTailOnceByKind)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t sound;
    };
    // Kinds 2 to 5 have a tail of their own, while 0, -1 and 9 share 8569 as the fallback. Kind 3,
    // for example, must log "SoundManager::PlaySoundEx 8571 2D".
    const Case cases[] = {{2, 8573}, {3, 8571}, {4, 8570}, {5, 8572}, {0, 8569}, {-1, 8569}, {9, 8569}};
    for (const Case& k : cases) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        audio.End(level.world.m_emitter);
        level.world.m_fireLoopActive = true;
        level.world.m_fireLoopKind = k.kind;
        player->triggerHeld = 1;
        CallLog::Clear();
        player->ReleaseTrigger();
        // The second release finds the loop already inactive and its kind at -1, so the log must
        // still hold a single sound.
        player->ReleaseTrigger();
        EXPECT_FALSE(player->IsTriggerHeld());
        EXPECT_EQ(LoggedCalls("SoundManager::"), Calls{"SoundManager::PlaySoundEx " + std::to_string(k.sound) + " 2D"});
        EXPECT_EQ(level.world.m_fireLoopKind, -1);
        EXPECT_FALSE(level.world.m_fireLoopActive);
    }

    // A clip that ran dry keeps the loop for the reload: no tail.
    playerGun->SetClipAmmo(0);
    // The cases above left the loop ended, so it has to be made active again before the dry clip
    // can be seen to keep it.
    level.world.m_fireLoopActive = true;
    level.world.m_fireLoopKind = 3;
    CallLog::Clear();
    player->ReleaseTrigger();
    EXPECT_TRUE(LoggedCalls("SoundManager::").empty());
    EXPECT_TRUE(level.world.m_fireLoopActive);
    // The weapon's own end of the clip ends the loop without the guard.
    audio.End(level.world.m_emitter);
    // The clip is still at 0 and the kind still 3, so the 8571 tail shows that the empty-clip
    // check belongs to ReleaseTrigger and not to this method.
    player->EndFiringLoopSound();
    EXPECT_EQ(LoggedCalls("SoundManager::"), Calls{"SoundManager::PlaySoundEx 8571 2D"});

    // Launchers have no firing loop.
    playerGun->SetClipAmmo(1);
    // The clip has a round again, so the silence expected below comes from the launcher class and
    // not from a dry clip.
    playerGun->GetWeaponDescriptor().weaponClass = Weapon::kClassLauncher;
    level.world.m_fireLoopActive = true;
    level.world.m_fireTailPending = true;
    CallLog::Clear();
    player->ReleaseTrigger();
    EXPECT_TRUE(LoggedCalls("SoundManager::").empty());
}

TEST_F(Readiness, ReleaseSoundsByWeaponClassOnceAtTheCharacter)
{
    struct Case
    {
        std::int32_t weaponClass;
        std::int32_t sound;
    };
    // The soldier's sounds are expected as positional, unlike the player's 2D tails. The first
    // release uses up the pending flag, which is why the second adds nothing.
    const Case cases[] = {{Weapon::kClassShotgun, 8579}, {Weapon::kClassAssaultRifle, 8578}, {Weapon::kClassPistol, 8578}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.weaponClass);
        soldierGun->GetWeaponDescriptor().weaponClass = k.weaponClass;
        level.world.m_fireTailPending = true;
        CallLog::Clear();
        soldier->ReleaseTrigger();
        soldier->ReleaseTrigger();
        EXPECT_EQ(LoggedCalls("SoundManager::"), Calls{"SoundManager::PlaySoundEx " + std::to_string(k.sound) + " positional"});
        EXPECT_FALSE(level.world.m_fireTailPending);
    }
    // Without a weapon nothing plays and the flag stays.
    gametest::HandWeapon(soldier, nullptr);
    // The last case cleared the flag, so it is set again to show that it is only used up when
    // there is a weapon to choose the sound by.
    level.world.m_fireTailPending = true;
    CallLog::Clear();
    soldier->ReleaseTrigger();
    EXPECT_TRUE(LoggedCalls("SoundManager::").empty());
    EXPECT_TRUE(level.world.m_fireTailPending);
}

TEST_F(Readiness, SprintRecoveryCarriesIntoTheNextSprint)
{
    player->SetSprinting(true);
    EXPECT_EQ(player->sprinting, 1);
    EXPECT_EQ(player->sprintTime, 0);
    // The arms' view starts its sprint blend and drops it at the end.
    EXPECT_TRUE(player->fpArms->sprintFovActive);
    // Stopping stores the sprint time as recovery, and the next start takes it over as its initial
    // time and zeroes the recovery: 250 goes to sprintRecovery and back to sprintTime.
    player->sprintTime = 250;
    player->SetSprinting(false);
    EXPECT_FALSE(player->fpArms->sprintFovActive);
    EXPECT_EQ(player->sprintRecovery, 250);
    player->sprintHeld = 1;
    player->SetSprinting(true);
    EXPECT_EQ(player->sprintTime, 250);
    EXPECT_EQ(player->sprintRecovery, 0);
    EXPECT_EQ(player->sprintHeld, 0);
    // The carried time is capped: 900 leaves a recovery of 500, not 900.
    player->sprintTime = 900;
    player->SetSprinting(false);
    EXPECT_EQ(player->sprintRecovery, 500);
    EXPECT_FALSE(player->fpArms->sprintFovActive);
}

TEST_F(Readiness, SprintStartClearsTheStanceAndCancelsAReload)
{
    player->crouched = 1;
    player->sprintMarker = 1;
    player->sprintRampMs = 300;
    player->pendingAction = 4;
    player->m_weaponBusy = true;
    // Puts the view in the sight first, so that BackFromSight below can tell whether the weapon
    // was reset.
    level.AimThroughSight(player, playerGun.get());
    player->SetSprinting(true);
    EXPECT_EQ(player->crouched, 0);
    EXPECT_EQ(player->sprintMarker, 0);
    EXPECT_EQ(player->sprintRampMs, 500);
    EXPECT_EQ(player->pendingAction, 0);
    // The busy weapon is reset: the view leaves the sight.
    EXPECT_TRUE(level.BackFromSight(player));

    // Not while the camera blends; no change when the state is the same.
    player->SetSprinting(false);
    level.rooms.scene.m_transitionProgress = 0.5f;
    CallLog::Clear();
    player->SetSprinting(true);
    EXPECT_EQ(player->sprinting, 0);
    // The refused start left sprinting at 0, so this call asks for the state already held. The one
    // empty-log check covers both calls.
    player->SetSprinting(false);
    EXPECT_TRUE(CallLog::Calls().empty());
    level.rooms.scene.m_transitionProgress = 1.0f;
}

TEST_F(Readiness, ALongSprintEndsWithTheExhaustedBreath)
{
    struct Case
    {
        bool match;
        std::int32_t time;
        bool exhausted;
    };
    // Outside a match the limit is inclusive at 5000, as 4999 gives no exhausted breath. In a
    // match 5000 is not yet enough, but 7000 is.
    const Case cases[] = {{false, 5000, true}, {false, 4999, false}, {true, 5000, false}, {true, 7000, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.time) + (k.match ? " in a match" : ""));
        level.world.m_isMultiplayer = k.match;
        // Set directly, without a sprint start, so that SetSprinting(false) sees a change and runs
        // the ending with exactly the time of this case.
        player->sprinting = 1;
        player->sprintTime = k.time;
        gametest::RecordingSoundManager::Get().playing = {Character::kSoundSprintBreathing};
        CallLog::Clear();
        player->SetSprinting(false);
        Calls expected = {"SoundManager::StopSound 6810 500"};
        if (k.exhausted)
            expected.push_back("SoundManager::PlaySoundEx 6811 2D");
        EXPECT_EQ(LoggedCalls("SoundManager::"), expected);
    }
    // The recorder comes from a static Get() and not from the fixture, so its list is emptied by
    // hand to keep it out of later tests.
    gametest::RecordingSoundManager::Get().playing.clear();
    level.world.m_isMultiplayer = false;
}

TEST_F(Readiness, ActionStartsAndTheirRefusals)
{
    // A cycle needs two usable weapons, no pending action and no parent node.
    EXPECT_FALSE(soldier->StartWeaponCycle(true));
    auto second = std::make_unique<Weapon>(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    gametest::GiveWeapons(soldier, {soldierGun.get(), second.get()});
    soldier->currentWeaponIndex = 0;
    soldierGun->GetWeaponDescriptor().field46 = 1;
    EXPECT_TRUE(soldier->StartWeaponCycle(false));
    EXPECT_EQ(soldier->pendingAction, Character::kActionPreviousWeapon);
    // The previous-weapon action is still pending and refuses the new cycle. The test clears it by
    // hand before trying the other direction.
    EXPECT_FALSE(soldier->StartWeaponCycle(true));
    soldier->pendingAction = 0;
    soldierGun->GetWeaponDescriptor().field46 = 0;
    EXPECT_TRUE(soldier->StartWeaponCycle(true));
    EXPECT_EQ(soldier->pendingAction, Character::kActionNextWeapon);

    // Melee: refused while busy and for a player without melee.
    EXPECT_FALSE(soldier->StartMelee());
    // The player has no action pending yet, so meleeEnabled alone decides between the refusal and
    // the start below.
    player->meleeEnabled = 0;
    EXPECT_FALSE(player->StartMelee());
    player->meleeEnabled = 1;
    EXPECT_TRUE(player->StartMelee());
    EXPECT_EQ(player->pendingAction, 2);

    // A switch is refused while busy; a soldier re-arms its pause between
    // bursts.
    EXPECT_FALSE(player->StartWeaponSwitch(1));
    // The melee started above is what refused the switch; with it cleared the same call succeeds.
    player->pendingAction = 0;
    CallLog::Clear();
    EXPECT_TRUE(player->StartWeaponSwitch(1));
    EXPECT_EQ(player->pendingAction, Character::kActionWeaponSwitch);
    gametest::ScriptedDraws draws({1234});
    soldier->pendingAction = 0;
    soldier->pauseActive = 1;
    EXPECT_TRUE(soldier->StartWeaponSwitch(0));
    // The scripted draw gives 1234 % 300 = 34, so the timer becomes 234, inside the 200 to 500 set
    // in the fixture.
    EXPECT_EQ(soldier->pauseTimer, 200 + 1234 % 300);
    EXPECT_EQ(soldier->pauseActive, 0);
}

TEST_F(Readiness, SpecialActionsEndTheSwitchAndTheRecoil)
{
    player->pendingAction = Character::kActionWeaponSwitch;
    player->recoilKickYaw = 0.2f;
    player->recoilKickPitch = 0.3f;
    playerGun->GetWeaponDescriptor().weaponClass = Weapon::kClassLauncher;
    player->m_weaponBusy = true;
    level.AimThroughSight(player, playerGun.get());
    player->EndSpecialActions();
    EXPECT_EQ(player->pendingAction, 0);
    EXPECT_EQ(player->recoilKickYaw, 0.0f);
    EXPECT_EQ(player->recoilKickPitch, 0.0f);
    EXPECT_TRUE(level.BackFromSight(player)) << "an empty launcher is reset";

    // Another action stays; a launcher with rounds in reserve is not reset.
    player->pendingAction = 4;
    // Three rounds in reserve slot 0 are enough to keep the launcher in the sight; the clip is not
    // touched between the two halves.
    player->reserveAmmo[0] = 3;
    level.AimThroughSight(player, playerGun.get());
    player->EndSpecialActions();
    EXPECT_EQ(player->pendingAction, 4);
    EXPECT_TRUE(player->IsAimingDownSights());
}

} // namespace

namespace {

TEST_F(Readiness, HandPropsShowAndHide)
{
    auto left = gametest::MakePooledObject("Left", 1490, nullptr, &level.world);
    auto right = gametest::MakePooledObject("Right", 1491, nullptr, &level.world);
    // Both characters use the same two props in turn, so the first must have hidden them before
    // the second shows them.
    for (Character* c : {player, soldier}) {
        SCOPED_TRACE(c->GetName());
        c->leftHandProp = left.get();
        c->rightHandProp = right.get();
        c->ShowLeftHandProp(true);
        c->ShowRightHandProp(true);
        EXPECT_TRUE(left->m_flags & GameObject::kFlagVisible);
        EXPECT_TRUE(right->m_flags & GameObject::kFlagVisible);
        c->ShowLeftHandProp(false);
        c->ShowRightHandProp(false);
        EXPECT_FALSE(left->m_flags & GameObject::kFlagVisible);
        EXPECT_FALSE(right->m_flags & GameObject::kFlagVisible);
        EXPECT_FALSE(left->IsAttachedToNode());
        // The props belong to this test and are destroyed before the fixture's level, so the
        // characters must not keep pointers to them. The show call that follows has no prop to act
        // on and only has to return.
        c->leftHandProp = c->rightHandProp = nullptr;
        c->ShowLeftHandProp(true);
    }
}

TEST_F(Readiness, LeavingTheMountedWeaponEndsTheActionAndRefreshes)
{
    for (Character* c : {player, soldier}) {
        SCOPED_TRACE(c->GetName());
        c->mountedOnTurret = 1;
        c->pendingAction = 24;
        // The weapon in hand, put away while seated, comes back.
        std::unique_ptr<Weapon> gun = Gun(c);
        gun->SetVisible(false);
        c->LeaveMountedWeapon(300);
        EXPECT_EQ(c->mountedOnTurret, 0);
        EXPECT_EQ(c->pendingAction, 0);
        EXPECT_TRUE(gun->m_flags & GameObject::kFlagVisible);
        // The gun dies at the end of this pass, so the hand is emptied first; otherwise the
        // character would keep a dangling pointer.
        gametest::HandWeapon(c, nullptr);
    }
}

} // namespace
