/*
 * Runs numbered script actions through Character::ExecuteScriptAction, and view changes through
 * Character::ApplyWeaponView, in a small test level, then checks the fields, links, sounds and
 * console lines they leave behind. CharacterActions builds the level and owns the weapons and
 * cover zones that tests make with Gun and Zone. Many tests give RunCases a table of rows that run
 * in order on one soldier, so a row may rely on what the row before it left. WeaponView adds arm
 * nodes, an arms camera and an aim camera, so a change of view can be followed in the level's
 * scene manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/CoverZone.h"
#include "records/CoverZone.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "weapons/Weapon.h"
#include "zanith/collada/CCameraSceneNode.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitLifecycle.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::LoggedCalls;
using vector3df = zanith::core::vector3df;
using CharacterRecord = Structs::Character;

class TestCamera : public zanith::scene::CCameraSceneNode
{
public:
    // The base constructor needs its arguments, so fixed ones are given here and tests can create
    // the camera with no parameters.
    TestCamera() : CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 1}, false) {}
    // Reports the collada camera type, so code that asks a node for its type before using it as a
    // camera gets that answer from this plain one.
    std::uint32_t getType() const override { return zanith::collada::ESNT_DAE_CAMERA; }
};

// A level with an enemy soldier and the player (with arms), and weapons and
// cover zones made here.
class CharacterActions : public ::testing::Test
{
public:
    // The log filter is a member declared before the level, so it is already in force while the
    // level and its characters are built.
    CharacterActions() : filters(false)
    {
        soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
        player = level.AddPlayer({100, 0, 0});
        // Building the level may itself play sounds or log calls. Both records are emptied last,
        // so a test starts from nothing and sees what it caused itself.
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
    }
    // This body runs while all members still exist. Afterwards zones and guns are destroyed before
    // the level, because they are declared after it, so a character still pointing at one of them
    // would hold a dangling pointer while the level is torn down.
    ~CharacterActions() override
    {
        player->m_attachParent = nullptr;
        for (Character* c : {soldier, player}) {
            c->coverZone = nullptr;
            c->m_linkedObject = nullptr;
        }
        gametest::RecordingSoundManager::Get().plays.clear();
    }

    // The fixture owns the weapon and the caller gets a plain pointer. The vector holds
    // unique_ptrs, so earlier weapons stay where they are in memory when it grows, and a test may
    // keep several pointers at once.
    Weapon* Gun(std::int32_t weaponId = 0)
    {
        guns.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, nullptr, nullptr, &level.world));
        Weapon* weapon = guns.back().get();
        // The weapon was made without a record, yet its descriptor can be written, so tests shape
        // a weapon by changing these values after the call.
        weapon->GetWeaponDescriptor().weaponId = weaponId;
        weapon->GetWeaponDescriptor().clipCapacity = 30;
        return weapon;
    }
    // A cover zone of the kind with slots; the character is in it.
    CoverZone* Zone(std::int32_t kind, std::int32_t slots = 2)
    {
        // The zone owns its record.
        auto* record = new Structs::CoverZone;
        record->kind = kind;
        zones.push_back(std::make_unique<CoverZone>(GameObject::kTypeCoverZone, record, nullptr, &level.world));
        CoverZone* zone = zones.back().get();
        // The slot count and the size of the slot array must agree. All slots start empty, and the
        // zone is not tied to a character here: tests set coverZone themselves.
        zone->m_slotCount = slots;
        zone->m_slots.assign(static_cast<std::size_t>(slots), nullptr);
        return zone;
    }
    // Gives the ids in playing order, counted from the last time the recorder was cleared, so a
    // test can compare a whole sequence such as 859 then 860.
    std::vector<std::int32_t> SoundsPlayed() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            ids.push_back(play.soundId);
        return ids;
    }
    // The field is an index into the record's words, taken from the CharacterRecord constants. It
    // is used without a range check, so pass one of those constants.
    void SetRecordWord(Character* c, std::int32_t field, std::int32_t value)
    {
        c->GetCharacterRecord()->words[field] = value;
    }

    // Declared first, so it is built before the level and destroyed after it, and covers the
    // level's own set-up and tear-down.
    gametest::LogFilterScope filters;
    gametest::CombatLevel level;
    Character* soldier = nullptr;
    Character* player = nullptr;
    // Guns and zones come after the level, so they are destroyed while the world they were made
    // with still exists.
    std::vector<std::unique_ptr<Weapon>> guns;
    std::vector<std::unique_ptr<CoverZone>> zones;
};

// One action on the soldier: the set-up, the id and argument, and what the
// character looks like afterwards.
struct ActionCase
{
    // Shown by SCOPED_TRACE when a check fails. Starting it with the action id makes the failing
    // row easy to find.
    const char* name;
    // May be null. The row then runs on whatever state the row before it left.
    std::function<void(CharacterActions&, Character&)> setUp;
    std::int32_t id;
    std::int32_t argument;
    // Must be set: RunCases calls it without looking, and calling an empty std::function throws.
    std::function<void(CharacterActions&, Character&)> check;
};

// Nothing is reset between rows, so their order is part of the test. In HealthActions, for
// example, action 104 with 15 expects 25 because the row before it left the health at 10. Adding
// or moving a row can change what later rows should expect.
void RunCases(CharacterActions& fixture, Character& c, const std::vector<ActionCase>& cases)
{
    for (const ActionCase& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.setUp)
            test.setUp(fixture, c);
        c.ExecuteScriptAction(test.id, test.argument);
        test.check(fixture, c);
    }
}

TEST_F(CharacterActions, AiOrdersAndFlagsChangeWhatTheTableSays)
{
    // Another character to serve as target, detected object and move target in the rows below. It
    // is captured by reference, so it must be made before the table.
    Character* other = level.AddCharacter("Other", 2, {300, 0, 0});
    const std::vector<ActionCase> cases = {
        {"4 clears the targets",
         [&](CharacterActions&, Character& c) {
             c.target = other;
             c.lostTarget = other;
             // Not zero, so the 0 expected afterwards shows that the action also resets the search
             // sector along with the two targets.
             c.targetSearchSector = 3;
         },
         4, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.target, nullptr);
             EXPECT_EQ(c.lostTarget, nullptr);
             EXPECT_EQ(c.targetSearchSector, 0);
         }},
        {"5 clears both readiness flags", [](CharacterActions&, Character& c) { c.fireReadyFlag = c.weaponReadyFlag = 1; },
         5, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.fireReadyFlag, 0);
             EXPECT_EQ(c.weaponReadyFlag, 0);
         }},
        {"9 sets the threat weight", nullptr, 9, 37, [](CharacterActions&, Character& c) { EXPECT_EQ(c.threatWeight, 37); }},
        {"21 follows the detected object",
         [&](CharacterActions&, Character& c) {
             // A mode other than 0 beforehand, so the check proves that following the object also
             // puts the mode back.
             c.aiMode = 2;
             c.detectedObject = other;
         },
         21, 0,
         [&](CharacterActions&, Character& c) {
             EXPECT_EQ(c.aiMode, 0);
             EXPECT_EQ(c.GetLinkedObject(), other);
         }},
        {"39 stops the pause", [](CharacterActions&, Character& c) { c.pauseTimer = c.pauseActive = 5; }, 39, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.pauseTimer, 0);
             EXPECT_EQ(c.pauseActive, 0);
         }},
        {"79 disables the cover exit for a positive argument only", nullptr, 79, 1,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.coverExitDisabled, 1); }},
        {"79 with -1 enables it", nullptr, 79, -1, [](CharacterActions&, Character& c) { EXPECT_EQ(c.coverExitDisabled, 0); }},
        {"80 sets the own-steering bit", nullptr, 80, 5,
         [](CharacterActions&, Character& c) { EXPECT_NE(c.characterFlags & Character::kCharacterOwnSteering, 0u); }},
        {"80 with 0 clears it", nullptr, 80, 0,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.characterFlags & Character::kCharacterOwnSteering, 0u); }},
        {"83 turns toward the detected object at the rate given",
         [&](CharacterActions&, Character& c) { c.detectedObject = other; }, 83, 100,
         [&](CharacterActions&, Character& c) {
             // The factor 1.7453292e-05 is pi / 180000, a thousandth of a degree in radians, so
             // 100 gives a tenth of a degree, about 0.0017453. EXPECT_EQ compares floats exactly,
             // so the action must do the same single-precision multiplication.
             EXPECT_EQ(c.m_turnSpeed, 100 * 1.7453292e-05f);
             EXPECT_EQ(c.m_turnTarget, other);
         }},
        {"87 ends the last stand",
         [](CharacterActions&, Character& c) {
             c.lastStandTimer = 900;
             c.pendingReaction = Character::kReactionLastStand;
             // Both bits are cleared first so the check can see action 87 set them again. They are
             // the same two bits that actions 14 and 15 save and bring back in a later test.
             c.m_flags &= ~0x1000u;
             c.characterFlags &= ~0x80u;
         },
         87, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.lastStandTimer, 0);
             EXPECT_EQ(c.pendingReaction, 0);
             EXPECT_NE(c.m_flags & 0x1000u, 0u);
             EXPECT_NE(c.characterFlags & 0x80u, 0u);
         }},
        {"112 cancels the move order", [](CharacterActions&, Character& c) { c.moveOrderState = 2; }, 112, 0,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.moveOrderState, -1); }},
        {"115 takes the argument", nullptr, 115, 40,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.damageReactionChance, 40); }},
        {"115 with a negative argument takes the record's chance",
         [](CharacterActions& f, Character& c) { f.SetRecordWord(&c, CharacterRecord::kDamageReactionChance, 65); }, 115,
         -1, [](CharacterActions&, Character& c) { EXPECT_EQ(c.damageReactionChance, 65); }},
        {"117 starts healing over time", [](CharacterActions&, Character& c) { c.healOverTimeDelay = 300; }, 117, 12,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.healOverTimeRate, 12);
             // The leftover delay of 300 is dropped, so healing at the new rate does not inherit
             // an old wait. The next row, 118, has no set-up and relies on the rate of 12 left
             // here.
             EXPECT_EQ(c.healOverTimeDelay, 0);
         }},
        {"118 stops it", nullptr, 118, 0,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.healOverTimeRate + c.healOverTimeDelay, 0); }},
        {"120 starts the cover search cooldown", nullptr, 120, 0,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.coverSearchCooldown, 5000); }},
        {"131 locks the target", [&](CharacterActions&, Character& c) { c.target = other; }, 131, 0,
         [](CharacterActions&, Character& c) {
             // Locking does not hold on to the current target: the one given in the set-up is gone
             // once the flag is on.
             EXPECT_EQ(c.target, nullptr);
             EXPECT_NE(c.characterFlags & Character::kCharacterTargetLock, 0u);
         }},
        {"152 follows the main character", nullptr, 152, 0,
         [](CharacterActions& f, Character& c) {
             // In this level the fixture's player is the main character. The action records it as
             // the detected object and links it too, where action 21 links an object already
             // detected.
             EXPECT_EQ(c.detectedObject, f.player);
             EXPECT_EQ(c.GetLinkedObject(), f.player);
         }},
        {"267 enables melee for 0", nullptr, 267, 0, [](CharacterActions&, Character& c) { EXPECT_EQ(c.meleeEnabled, 1); }},
        {"267 disables it otherwise", nullptr, 267, 3, [](CharacterActions&, Character& c) { EXPECT_EQ(c.meleeEnabled, 0); }},
        {"378 makes the move target a cover target", [&](CharacterActions&, Character& c) { c.moveTargetObject = other; },
         378, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.moveTargetKind, 3);
             // Turning the target into the cover kind also drops the object that was the move
             // target before, so no stale pointer stays beside the new kind.
             EXPECT_EQ(c.moveTargetObject, nullptr);
         }},
        {"466 sets the speed factor but not its copy",
         [](CharacterActions&, Character& c) { c.SetSpeedFactor(1.0f); }, 466, 45,
         [](CharacterActions&, Character& c) {
             // The argument is a percentage: 45 gives 0.45. The copy still reads 1.0, the value
             // handed to SetSpeedFactor in the set-up, so the action must not go through code that
             // writes both.
             EXPECT_EQ(c.speedFactor, 45 * 0.01f);
             EXPECT_EQ(c.speedFactorCopy, 1.0f);
         }},
    };
    RunCases(*this, *soldier, cases);
}

// The set-ups give stance fields values other than those expected, so a change can be seen. Action
// 125 has no set-up and ends the slide that 124 began, and 33 ends the fall that 123 began, so
// these pairs must stay together.
TEST_F(CharacterActions, MovementAndSlideActionsSetTheStance)
{
    const std::vector<ActionCase> cases = {
        {"63 starts a slide crouched",
         [](CharacterActions&, Character& c) {
             c.crouched = 0;
             c.slideTime = c.sprintTime = c.sprintRecovery = 50;
             // Starting a slide takes the character off the ground flag, so it has to be on
             // beforehand. Actions 74 and 125 turn it on again when the slide ends.
             c.groundedFlag = 1;
         },
         63, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.crouched, 1);
             EXPECT_EQ(c.sliding, 1);
             EXPECT_EQ(c.groundedFlag, 0);
             // One check for three timers: as long as none is negative, the sum is 0 just when all
             // three are 0.
             EXPECT_EQ(c.slideTime + c.sprintTime + c.sprintRecovery, 0);
         }},
        {"74 crouches and ends slide and sprint",
         [](CharacterActions&, Character& c) {
             c.sliding = c.sprinting = c.sprintHeld = 1;
             // Standing up beforehand, because the slide of the row above left the soldier
             // crouched and the check for 1 would then prove nothing.
             c.crouched = 0;
         },
         74, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.crouched, 1);
             EXPECT_EQ(c.groundedFlag, 1);
             EXPECT_EQ(c.sliding, 0);
             EXPECT_EQ(c.sprinting + c.sprintHeld + c.sprintRecovery, 0);
         }},
        {"124 slides keeping the stance",
         [](CharacterActions&, Character& c) {
             c.crouched = 0;
             c.fallDistance = 30.0f;
             c.slideTime = 70;
         },
         124, 0,
         [](CharacterActions&, Character& c) {
             // The difference from action 63: the slide begins, but a standing character stays
             // standing. The slide time and the fall distance are reset all the same.
             EXPECT_EQ(c.crouched, 0);
             EXPECT_EQ(c.sliding, 1);
             EXPECT_EQ(c.slideTime, 0);
             EXPECT_EQ(c.fallDistance, 0.0f);
         }},
        {"125 ends the slide crouched", nullptr, 125, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.crouched, 1);
             EXPECT_EQ(c.groundedFlag, 1);
             EXPECT_EQ(c.sliding, 0);
         }},
        {"121 launches with the velocity per second",
         [](CharacterActions&, Character& c) { c.GameObject::m_velocity = vector3df(0.0f, 100.0f, 400.0f); }, 121, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.airborne, 1);
             // The velocity is taken over unchanged, with no scaling by frame time: 100 up and 400
             // forward come out as 100 and 400.
             EXPECT_EQ(c.airVelocity.Y, 100.0f);
             EXPECT_EQ(c.airVelocity.Z, 400.0f);
         }},
        {"123 leaves a ledge with the horizontal velocity only",
         [](CharacterActions&, Character& c) {
             // Action 121 in the row above left the soldier airborne, so the flag is lowered to
             // show that 123 raises it by itself.
             c.airborne = 0;
             c.GameObject::m_velocity = vector3df(0.0f, 150.0f, 450.0f);
         },
         123, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.airborne, 1);
             // The upward 150 is dropped and the 450 along Z kept, so walking off a ledge does not
             // turn into a jump. Action 121 keeps both parts.
             EXPECT_EQ(c.airVelocity.Y, 0.0f);
             EXPECT_EQ(c.airVelocity.Z, 450.0f);
             // This stance stays on the soldier for the next row, where action 33 must bring it
             // back to 0.
             EXPECT_EQ(c.m_stance, 0x80u);
         }},
        {"33 ends the fall", nullptr, 33, 0, [](CharacterActions&, Character& c) { EXPECT_EQ(c.m_stance, 0u); }},
    };
    RunCases(*this, *soldier, cases);
}

TEST_F(CharacterActions, SavedReactionBitsAndFlagMasksComeBack)
{
    // Both starting states are needed. With the bits on, 14 must clear them and 15 set them again;
    // with the bits off, 15 must leave them off, which tells a real restore from simply setting
    // them.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        soldier->m_flags = on ? (soldier->m_flags | 0x1000u) : (soldier->m_flags & ~0x1000u);
        soldier->characterFlags = on ? (soldier->characterFlags | 0x80u) : (soldier->characterFlags & ~0x80u);
        soldier->ExecuteScriptAction(14, 0);
        // After 14 both bits are off whichever way they began, so the earlier state must be kept
        // somewhere else for 15 to use.
        EXPECT_EQ(soldier->m_flags & 0x1000u, 0u);
        EXPECT_EQ(soldier->characterFlags & 0x80u, 0u);
        soldier->ExecuteScriptAction(15, 0);
        EXPECT_EQ((soldier->m_flags & 0x1000u) != 0, on);
        EXPECT_EQ((soldier->characterFlags & 0x80u) != 0, on);
    }
    // 171 then 172 with the same mask gives back the flags when the mask's
    // bits were clear.
    const std::uint32_t before = soldier->characterFlags;
    // The argument is used as a bit mask. 0x30000 covers bits 16 and 17, and the other flags must
    // come through untouched.
    soldier->ExecuteScriptAction(171, 0x30000);
    EXPECT_EQ(soldier->characterFlags, before | 0x30000u);
    soldier->ExecuteScriptAction(172, 0x30000);
    EXPECT_EQ(soldier->characterFlags, before);
}

// One health value runs through the first rows: 50 is raised to 80, lowered to 30 and then 10, 15
// is added to give 25, and 500 more stops at 120. A row put in between shifts the numbers expected
// after it.
TEST_F(CharacterActions, HealthActions)
{
    Character* victim = level.AddCharacter("Victim", 1, {200, 0, 0});
    // This is the ceiling the row that adds 500 runs into: 25 + 500 would be 525, but the health
    // stops at 120.
    soldier->SetMaxHealthBase(120);
    const std::vector<ActionCase> cases = {
        {"103 above the health only sets it", [](CharacterActions&, Character& c) { c.health = 50.0f; }, 103, 80,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.health, 80.0f);
         }},
        {"103 below it deals the difference as scripted damage", nullptr, 103, 30,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.health, 30.0f);
         }},
        {"103 below it on a ground drone only sets",
         [](CharacterActions&, Character& c) { c.m_metatype = Character::kMetatypeGroundDrone; },
         103, 10,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.health, 10.0f);
             // Set back to no such metatype, so the rows that follow do not run on a ground drone.
             c.m_metatype = -1;
         }},
        {"104 adds", nullptr, 104, 15, [](CharacterActions&, Character& c) { EXPECT_EQ(c.health, 25.0f); }},
        {"104 never passes the base maximum", nullptr, 104, 500,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.health, 120.0f); }},
        {"101 hurts a linked character with the argument",
         [&](CharacterActions&, Character& c) {
             victim->health = 100.0f;
             // The link decides who is hurt. Action 101 takes its victim from the linked object,
             // not from the target.
             c.m_linkedObject = victim;
         },
         101, 25,
         [&](CharacterActions&, Character& c) {
             // 100 less the argument of 25 leaves 75, and the victim remembers the soldier as the
             // one who did it.
             EXPECT_EQ(victim->health, 75.0f);
             EXPECT_EQ(victim->lastAttacker, &c);
         }},
        {"101 kills and lets the target go",
         [&](CharacterActions&, Character& c) {
             c.target = victim;
             c.lostTarget = victim;
             // 5 health against 25 damage, so this hit kills. The link to the victim is still the
             // one set in the row above.
             victim->health = 5.0f;
         },
         101, 25,
         [](CharacterActions&, Character& c) {
             // Both pointers named the victim, and both must be gone once it is dead, so the
             // attacker does not go on aiming at or searching for it.
             EXPECT_EQ(c.target, nullptr);
             EXPECT_EQ(c.lostTarget, nullptr);
             // Takes away the link that the two rows for action 101 shared, so the next row runs
             // on an unlinked soldier.
             c.m_linkedObject = nullptr;
         }},
        {"98 restores the maximum", [](CharacterActions&, Character& c) { c.health = 1.0f; }, 98, 0,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.health, c.GetMaxHealth(false)); }},
    };
    RunCases(*this, *soldier, cases);

    // The lower value kills through the damage entry like any other hit.
    soldier->health = 40.0f;
    // The difference is 40 - (-5) = 45, more than the health left. The check accepts 0 or below,
    // so it does not fix whether the damage entry stops at 0.
    soldier->ExecuteScriptAction(103, -5);
    EXPECT_LE(soldier->health, 0.0f);
}

// The rows follow one stay in cover. Action 19 links the zone, the next rows use it, 32 leaves it,
// and the rows after that repeat some of the actions outside cover. The later ones depend on the
// zone having been left.
TEST_F(CharacterActions, CoverActionsNeedAZoneAndLetItGo)
{
    CoverZone* zone = Zone(1);
    // A floor quad around the soldier (edges 0-1 and 2-3 face each other).
    const vector3df corners[4] = {{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50}, {50, 0, 50}};
    CoverZone* elsewhere = Zone(1);
    for (std::int32_t i = 0; i < 4; ++i) {
        zone->m_quad[i] = corners[i];
        // The same floor moved 1000 along X. The soldier stands at the origin, well outside it,
        // which gives action 32 a zone he belongs to but does not stand in.
        elsewhere->m_quad[i] = corners[i] + vector3df(1000, 0, 0);
    }
    // The rows for action 32 differ just in whether the soldier stands in his zone, so both facts
    // are settled before any row runs.
    ASSERT_TRUE(zone->ContainsObject(soldier));
    ASSERT_FALSE(elsewhere->ContainsObject(soldier));
    const std::vector<ActionCase> cases = {
        {"19 links the zone", [&](CharacterActions&, Character& c) { c.coverZone = zone; }, 19, 0,
         [&](CharacterActions&, Character& c) { EXPECT_EQ(c.GetLinkedObject(), zone); }},
        {"469 marks the cover", nullptr, 469, 0, [](CharacterActions&, Character& c) { EXPECT_EQ(c.coverFlag, 1); }},
        {"177 seats the character for 1", nullptr, 177, 1,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.seatedOnMount, 1); }},
        {"176 takes the zone's yaw", [&](CharacterActions&, Character&) { zone->m_rotation.Y = 0.75f; }, 176, 0,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.m_rotation.Y, 0.75f); }},
        {"36 takes a linked zone as the alternate", nullptr, 36, 0,
         [&](CharacterActions&, Character& c) { EXPECT_EQ(c.alternateCoverZone, zone); }},
        {"37 keeps it while the link is a zone", nullptr, 37, 0,
         [&](CharacterActions&, Character& c) { EXPECT_EQ(c.alternateCoverZone, zone); }},
        {"32 leaves the zone it stands in",
         [](CharacterActions&, Character& c) {
             // Raised so that leaving cover can be seen to lower them, together with the cover
             // flag that action 469 set earlier.
             c.lineFollowing = 1;
             c.enemiesNear = 1;
         },
         32, 0,
         [&](CharacterActions&, Character& c) {
             // The zone he stands in becomes the previous one, while the link and the current zone
             // are cleared.
             EXPECT_EQ(c.previousCoverZone, zone);
             EXPECT_EQ(c.GetLinkedObject(), nullptr);
             EXPECT_EQ(c.coverZone, nullptr);
             EXPECT_EQ(c.coverFlag + c.lineFollowing + c.enemiesNear, 0);
         }},
        {"36 without a linked zone forgets the alternate", nullptr, 36, 0,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.alternateCoverZone, nullptr); }},
        {"177 outside cover unseats", nullptr, 177, 1,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.seatedOnMount, 0); }},
        {"469 outside cover does nothing", [](CharacterActions&, Character& c) { c.coverFlag = 0; }, 469, 0,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.coverFlag, 0); }},
        {"32 from a zone elsewhere keeps the last zone",
         [&](CharacterActions&, Character& c) {
             c.coverZone = elsewhere;
             // He stands in this zone but his current zone is the other one, so what happens to
             // the link and to the previous zone can be told apart.
             c.m_linkedObject = zone;
         },
         32, 0,
         [&](CharacterActions&, Character& c) {
             // Still the zone from the earlier exit: leaving a zone he does not stand in neither
             // replaces the previous one nor clears the link. The current zone is cleared in both
             // cases.
             EXPECT_EQ(c.previousCoverZone, zone);
             EXPECT_EQ(c.GetLinkedObject(), zone);
             EXPECT_EQ(c.coverZone, nullptr);
         }},
        {"37 with a link that is no zone forgets the alternate",
         [&](CharacterActions& f, Character& c) {
             c.alternateCoverZone = zone;
             // The player serves as a linked object of another type. Action 37 must look at what
             // the link is, not just at whether there is one.
             c.m_linkedObject = f.player;
         },
         37, 0, [](CharacterActions&, Character& c) { EXPECT_EQ(c.alternateCoverZone, nullptr); }},
    };
    RunCases(*this, *soldier, cases);
}

TEST_F(CharacterActions, InvestigationGoesToTheFirstKnownGoalOrTheNoise)
{
    // Placed well away from the noise at (70, 0, 80), so the resulting move target shows which
    // goal was taken.
    Character* other = level.AddCharacter("Other", 2, {300, 0, 40});
    const std::vector<ActionCase> cases = {
        {"nothing known: no order", [](CharacterActions&, Character& c) { c.moveOrderState = -1; }, 111, 0,
         [](CharacterActions&, Character& c) { EXPECT_EQ(c.moveOrderState, -1); }},
        {"the noise",
         [](CharacterActions&, Character& c) {
             c.aiMode = 2;
             // This makes the noise position known. The row then checks that action 111 turns it
             // into a move order.
             c.InvestigatePosition(vector3df(70, 0, 80));
         },
         111, 0,
         [](CharacterActions&, Character& c) {
             EXPECT_EQ(c.moveTarget, vector3df(70, 0, 80));
             EXPECT_EQ(c.moveTargetObject, nullptr);
             // A noise is a bare position, so there is no object to link or to move to. The row
             // for the lost target expects the object in both places.
             EXPECT_EQ(c.GetLinkedObject(), nullptr);
             EXPECT_EQ(c.aiMode, 0);
         }},
        {"the lost target before the noise", [&](CharacterActions&, Character& c) { c.lostTarget = other; }, 111, 0,
         [&](CharacterActions&, Character& c) {
             EXPECT_EQ(c.moveTarget, other->m_position);
             EXPECT_EQ(c.moveTargetObject, other);
             EXPECT_EQ(c.GetLinkedObject(), other);
         }},
    };
    RunCases(*this, *soldier, cases);
}

TEST_F(CharacterActions, StealthKillLinksPlacesAndStartsTheLevelsObject)
{
    GameObject* knife = level.AddKind<GameObject>("Knife", GameObject::kTypePlain, 0, {500, 0, 500});
    // The test owns the model and the object gets a plain pointer to it, which has to be taken
    // back before the test ends.
    auto model = std::make_unique<SceneObject>();
    knife->m_sceneObject = model.get();
    knife->m_runtimeFlags &= ~GameObject::kRuntimeSceneObjectReturned;
    zanith::scene::ISceneNode* bip = gametest::LifecycleLevel::AddNode(knife, "Bip01");
    // Moves the node off the object's origin, so a player placed at the node can be told from one
    // placed at the origin.
    bip->setPosition(vector3df(0, 0, -60));

    // Without the object, or without a melee target, nothing happens.
    player->meleeTarget = soldier;
    // First try: a melee target is there, but the level has no stealth kill object. The second try
    // below turns this round, so each condition is shown to stop the action by itself.
    player->ExecuteScriptAction(47, 0);
    EXPECT_EQ(player->stealthKillActive, 0);
    level.world.m_stealthKillObject = knife;
    player->meleeTarget = nullptr;
    player->ExecuteScriptAction(47, 0);
    EXPECT_EQ(player->stealthKillActive, 0);

    // Away from the object's own place at (500, 0, 500) and turned, so the check can see that the
    // object is brought to the victim and takes his yaw.
    soldier->m_position = vector3df(200, 0, 300);
    soldier->m_rotation.Y = 0.5f;
    player->meleeTarget = soldier;
    player->ExecuteScriptAction(47, 0);
    EXPECT_EQ(player->stealthKillActive, 1);
    EXPECT_EQ(soldier->stealthKillActive, 1);
    // For the player the link goes on the first-person arms, while the victim carries it himself.
    // Action 48 makes the same distinction below.
    EXPECT_EQ(player->fpArms->GetLinkedObject(), knife);
    EXPECT_EQ(soldier->GetLinkedObject(), knife);
    EXPECT_EQ(knife->m_position, soldier->m_position);
    EXPECT_EQ(knife->m_rotation.Y, 0.5f);
    EXPECT_EQ(soldier->health, 0.0f);
    // The player stands at the object's Bip01 node (here the level's model
    // stays where it was: the test object has no pooled model to place).
    EXPECT_EQ(player->m_position, bip->getAbsolutePosition());

    // 48 links the arms (or the character without them); 49 starts the
    // object for the character.
    player->fpArms->m_linkedObject = nullptr;
    player->ExecuteScriptAction(48, 0);
    EXPECT_EQ(player->fpArms->GetLinkedObject(), knife);
    // Action 47 linked the soldier already, so the link is removed and action 48 has to make it
    // anew.
    soldier->m_linkedObject = nullptr;
    soldier->ExecuteScriptAction(48, 0);
    EXPECT_EQ(soldier->GetLinkedObject(), knife);
    // Cleared first, so any bit found afterwards comes from action 49.
    knife->m_eventBits = 0;
    player->ExecuteScriptAction(49, 0);
    EXPECT_NE(knife->m_eventBits, 0u);

    // 2 counts the stealth kill.
    const std::int32_t before = level.world.m_stealthKillCount;
    // Action 47 left the soldier at 0 health, so he is given some back before action 2 runs on
    // him.
    soldier->health = 10.0f;
    soldier->ExecuteScriptAction(2, 0);
    EXPECT_EQ(level.world.m_stealthKillCount, before + 1);

    player->fpArms->m_linkedObject = nullptr;
    player->meleeTarget = nullptr;
    level.world.m_stealthKillObject = nullptr;
    // The model is a local of this test and is destroyed before the fixture's level is, so the
    // object has to let go of it here.
    knife->m_sceneObject = nullptr;
}

// Actions 40 and 42 follow the same rule on different record fields and timers, so one loop runs
// both through the same ranges.
TEST_F(CharacterActions, RandomTimersDrawFromTheRecordRangeAndTakeTheMinimumOtherwise)
{
    struct Timer
    {
        std::int32_t id;
        std::int32_t minField;
        std::int32_t maxField;
        // A pointer to member, so the loop can read the right timer of the soldier for each action
        // without a branch.
        std::int32_t Character::*value;
    };
    const Timer timers[] = {
        {40, CharacterRecord::kScriptTimerMin, CharacterRecord::kScriptTimerMax, &Character::aiTimerC},
        {42, CharacterRecord::kBurstMin, CharacterRecord::kBurstMax, &Character::burstTimer},
    };
    struct Range
    {
        std::int32_t min;
        std::int32_t max;
        std::int32_t expected;
        // How many scripted draws remain afterwards. One is supplied, so 0 means the action drew
        // and 1 means it did not.
        std::size_t drawsLeft;
    };
    // Draw 1234: 1000 + 1234 % 500; equal and reversed ranges draw nothing.
    const Range ranges[] = {{1000, 1500, 1234, 0}, {700, 700, 700, 1}, {900, 400, 900, 1}};
    for (const Timer& timer : timers) {
        for (const Range& range : ranges) {
            SCOPED_TRACE(std::to_string(timer.id) + " " + std::to_string(range.min) + ".." + std::to_string(range.max));
            // A fresh script with a single draw per case, so a draw left over from one case cannot
            // serve the next.
            gametest::ScriptedDraws draws{1234};
            SetRecordWord(soldier, timer.minField, range.min);
            SetRecordWord(soldier, timer.maxField, range.max);
            soldier->ExecuteScriptAction(timer.id, 0);
            // 1234 in the table marks the range that draws. There 1234 % 500 is 234, and 1000 +
            // 234 gives 1234 again. The remainder is at most 499, so the timer stays below the
            // maximum of 1500. The other two ranges give their minimum, 700 and 900.
            EXPECT_EQ(soldier->*timer.value, range.expected == 1234 ? 1000 + 1234 % 500 : range.expected);
            EXPECT_EQ(draws.Remaining(), range.drawsLeft);
        }
    }
    // Action 40 also switches its timer on, whichever range it was given.
    EXPECT_EQ(soldier->aiTimerCActive, 1);
}

TEST_F(CharacterActions, CoverPeekModeAndSide)
{
    // 30: outside cover 0; kind 3 always 1; kinds 1 and 2 always 0; others
    // by the draw.
    struct Peek
    {
        // A negative kind stands for no cover zone at all.
        std::int32_t kind;
        std::int32_t draw;
        std::int32_t expected;
    };
    // The rows of kinds 0 and 4 fit a draw taken modulo 100: below 20 gives 0, from 20 to 39 gives
    // 1, and from 40 up gives 2. So 19 gives 0 and 20 gives 1, while 139 counts as 39 and gives 1
    // too.
    const Peek peeks[] = {{-1, 50, 0}, {3, 99, 1}, {1, 99, 0}, {2, 10, 0}, {0, 19, 0},
                          {0, 20, 1}, {0, 139, 1}, {0, 40, 2}, {4, 99, 2}};
    for (const Peek& peek : peeks) {
        SCOPED_TRACE(std::to_string(peek.kind) + " draw " + std::to_string(peek.draw));
        gametest::ScriptedDraws draws{peek.draw};
        soldier->coverZone = peek.kind < 0 ? nullptr : Zone(peek.kind);
        // 7 is none of the expected modes, so a result of 0 shows that the action wrote it and did
        // not leave the field alone.
        soldier->coverPeekMode = 7;
        soldier->ExecuteScriptAction(30, 0);
        EXPECT_EQ(soldier->coverPeekMode, peek.expected);
    }

    // 18 in a zone of kind 3 takes the lean side from the open ends; with
    // both open it swaps 0 and 1 and leaves 2.
    struct Side
    {
        std::uint32_t sideFlags;
        std::int32_t before;
        std::int32_t expected;
    };
    CoverZone* zone = Zone(3);
    soldier->coverZone = zone;
    soldier->crouched = 0;
    const std::uint32_t none = 0;
    zone->m_sideFlags = none;
    const bool leftOpen = zone->IsSideOpenAtStart(false);
    const bool rightOpen = zone->IsSideOpen(false);
    // Settles that a zone without side bits is closed at both ends for a standing character, which
    // the next check builds on.
    ASSERT_FALSE(leftOpen || rightOpen);
    soldier->coverLeanSide = 0;
    soldier->ExecuteScriptAction(18, 0);
    EXPECT_EQ(soldier->coverLeanSide, 2);
    // Every combination of the zone's side bits, both stances.
    for (std::uint32_t bits = 0; bits < 256; ++bits) {
        zone->m_sideFlags = bits;
        for (const std::uint8_t low : {0, 1}) {
            soldier->crouched = low;
            // Both questions are asked for the stance being tested, as an end may be open for one
            // stance and closed for the other.
            const bool left = zone->IsSideOpenAtStart(low != 0);
            const bool right = zone->IsSideOpen(low != 0);
            for (const std::int32_t before : {0, 1, 2}) {
                soldier->coverLeanSide = before;
                soldier->ExecuteScriptAction(18, 0);
                // A single open end decides by itself, whatever the side was before. With both
                // open, a side of 0 becomes 1 - 0 = 1 and a side of 1 becomes 0, so repeated calls
                // go back and forth.
                const std::int32_t expected = left && !right   ? 0
                                              : right && !left ? 1
                                              : !left          ? 2
                                              : before == 2    ? 2
                                                               : 1 - before;
                // An ASSERT, so the first mismatch ends the test instead of printing up to 1536
                // failures. The message gives the bits, the stance and the side before.
                ASSERT_EQ(soldier->coverLeanSide, expected) << bits << " " << int(low) << " " << before;
            }
        }
    }
    // A zone with two occupants changes nothing.
    zone->m_occupiedCount = 2;
    // 5 is none of the sides the action gives, so finding it again proves the field was not
    // written.
    soldier->coverLeanSide = 5;
    soldier->ExecuteScriptAction(18, 0);
    EXPECT_EQ(soldier->coverLeanSide, 5);
}

TEST_F(CharacterActions, ArgumentsUsedAsIndicesOrTypesAreCheckedAndRefusedWithALine)
{
    // A threshold of 0 lets the level-2 refusal lines through. The block further down raises it to
    // 3 and the same kind of line disappears.
    gametest::LogFilterScope all(true, 0);
    Weapon* a = Gun();
    Weapon* b = Gun();
    // Two weapons fill slots 0 and 1, which makes 2 the first slot out of range for action 26.
    gametest::GiveWeapons(soldier, {a, b});
    soldier->grenadeCounts[1] = 2;
    // Three slots, numbered 0 to 2, so 3 is the first one refused. The soldier starts in slot 1,
    // and a refusal must leave him there.
    soldier->coverZone = Zone(0, 3);
    soldier->coverSlot = 1;
    struct Refusal
    {
        std::int32_t id;
        std::int32_t argument;
        const char* line;
    };
    const Refusal refusals[] = {
        {26, 2, "script action 26 ignored: weapon slot 2 out of range\n"},
        {29, 3, "script action 29 ignored: cover slot 3 out of range\n"},
        {29, -2, "script action 29 ignored: cover slot -2 out of range\n"},
        {45, 10, "script action 45 ignored: grenade type 10 out of range\n"},
        {45, -1, "script action 45 ignored: grenade type -1 out of range\n"},
        {52, 20, "script action 52 ignored: hand action 20 out of range\n"},
        {52, -6, "script action 52 ignored: hand action -6 out of range\n"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.line);
        gametest::ConsoleCapture console;
        soldier->ExecuteScriptAction(refusal.id, refusal.argument);
        EXPECT_EQ(console.Take(), refusal.line);
        // All four fields are checked after every refusal, so an action that refuses its argument
        // may not disturb the fields of the others either.
        EXPECT_EQ(soldier->currentWeaponIndex, -1);
        EXPECT_EQ(soldier->coverSlot, 1);
        EXPECT_EQ(soldier->selectedGrenadeType, 0);
        EXPECT_EQ(soldier->pendingAction, 0);
    }
    // The player's weapon switch names a slot of its own inventory.
    {
        // The player holds one weapon, in slot 0, so slot 1 is refused for him although the
        // soldier has a weapon there.
        gametest::HandWeapon(player, a);
        gametest::ConsoleCapture console;
        player->ExecuteScriptAction(44, 1);
        EXPECT_EQ(console.Take(), "script action 44 ignored: weapon slot 1 out of range\n");
        EXPECT_EQ(player->pendingAction, 0);
    }
    // The refusals are level-2 lines.
    {
        gametest::LogFilterScope errorsOnly(true, 3);
        gametest::ConsoleCapture console;
        soldier->ExecuteScriptAction(45, 11);
        EXPECT_EQ(console.Take(), "");
    }
    // In range, each takes effect: slot -1 is the last one, -1 leaves the
    // cover slot, the last hand action code is 24.
    soldier->ExecuteScriptAction(26, -1);
    // With two weapons the last slot is 1, which is what -1 selects. Action 29 reads -1
    // differently: as leaving the slot.
    EXPECT_EQ(soldier->currentWeaponIndex, 1);
    soldier->ExecuteScriptAction(29, -1);
    EXPECT_EQ(soldier->coverSlot, -1);
    // Leaving keeps the old slot number, 1, as the previous one.
    EXPECT_EQ(soldier->previousCoverSlot, 1);
    soldier->ExecuteScriptAction(52, 19);
    // 19 gives code 24, five more than the argument. By the same step the refused 20 would give
    // 25, past the last code, and the refused -6 would give -1.
    EXPECT_EQ(soldier->pendingAction, 24);
    // An action already under way keeps its code.
    soldier->ExecuteScriptAction(52, 0);
    EXPECT_EQ(soldier->pendingAction, 24);
}

TEST_F(CharacterActions, GrenadeThrowSelectsTheTypeAndHoldsTheSecondFlashBack)
{
    for (const std::int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        level.world.m_timerA = 0;
        // An action under way keeps its code, so the throw from the first pass has to be cleared
        // or the second would be ignored.
        soldier->pendingAction = 0;
        soldier->ExecuteScriptAction(45, type);
        EXPECT_EQ(soldier->selectedGrenadeType, type);
        EXPECT_EQ(soldier->grenadeToThrowType, type);
        // The throw is begun as a pending action. The selected type and the type to throw are both
        // set at once.
        EXPECT_EQ(soldier->pendingAction, Character::kActionGrenadeThrow);
        // The timer that condition 228 waits for and the world's update
        // lowers.
        EXPECT_EQ(level.world.m_timerA, type == 1 ? 2000 : 0);
    }
}

TEST_F(CharacterActions, ShootTargetWarningAndTheBarksMaskNotice)
{
    gametest::LogFilterScope all(true, 0);
    Character* other = level.AddCharacter("Other", 1, {300, 0, 0});
    // A game object that is not a character. It is a local of this test, so the soldier's link to
    // it is removed further down, before it goes.
    std::unique_ptr<Weapon> notCharacter = std::make_unique<Weapon>(GameObject::kTypeWeapon, nullptr, nullptr, &level.world);
    soldier->scriptTarget = other;
    soldier->m_linkedObject = notCharacter.get();
    {
        gametest::ConsoleCapture console;
        soldier->ExecuteScriptAction(22, 0);
        EXPECT_EQ(gametest::WithoutLineEnds(console.Take()),
                  "WARNING: Calling SetWantedShootTarget without a targetting a character");
    }
    // The refused call leaves the earlier script target in place instead of clearing it.
    EXPECT_EQ(soldier->scriptTarget, other);
    soldier->m_linkedObject = nullptr;
    {
        gametest::ConsoleCapture console;
        // No link at all is answered with the same warning as a link to a weapon.
        soldier->ExecuteScriptAction(22, 0);
        EXPECT_EQ(gametest::WithoutLineEnds(console.Take()),
                  "WARNING: Calling SetWantedShootTarget without a targetting a character");
    }
    soldier->m_linkedObject = player;
    {
        gametest::ConsoleCapture console;
        soldier->ExecuteScriptAction(22, 0);
        EXPECT_EQ(console.Take(), "");
    }
    // With a character linked, the script target moves from the earlier one to the player and
    // nothing is printed.
    EXPECT_EQ(soldier->scriptTarget, player);
    {
        gametest::ConsoleCapture console;
        // The argument is repeated in the notice, so 6 has to appear in the line.
        soldier->ExecuteScriptAction(418, 6);
        EXPECT_EQ(gametest::WithoutLineEnds(console.Take()), "change barks mask used for 6");
    }
}

TEST_F(CharacterActions, MatchEventNeedsASynchroniserAndACharacterAsLastAttacker)
{
    // Only the multiplayer category at error level lets the lines through.
    gametest::LogFilterScope errors(false, 3);
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    Weapon* gun = Gun();
    level.world.m_isMultiplayer = true;
    // The host pays the action: the player's award is queued.
    level.Network(true);
    // Eight entries make 7, the action the script pays below, the last valid index.
    level.tables.SetActions(std::vector<contentkit::ActionSource>(8));
    // The player has to be known to the statistics before an award can be queued for him.
    level.stats.PlayerConnected(player);
    struct Case
    {
        const char* name;
        bool synchroniser;
        GameObject* attacker;
        // The expected error line. An empty one marks the case that is accepted and must queue an
        // award.
        const char* line;
    };
    const Case cases[] = {
        {"no synchroniser", false, player, "ERROR in SA_Script.AddMPAction : worldsynchronizer is NULL"},
        {"no attacker", true, nullptr, "ERROR in SA_Script.AddMPAction : last attacker is NULL"},
        {"a weapon", true, gun, "ERROR in SA_Script.AddMPAction : last attacker is not a character"},
        {"the player", true, player, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Set anew for each case, as the first one needs it missing and the rest need it present.
        level.gameplay.m_synchronizer = test.synchroniser ? &level.synchronizer : nullptr;
        level.synchronizer.m_stats = &level.stats;
        soldier->lastAttacker = test.attacker;
        CallLog::Clear();
        gametest::ConsoleCapture console;
        soldier->ExecuteScriptAction(403, 7);
        // The paid award may add its own profile lines; no refusal is said.
        const std::string said = gametest::WithoutLineEnds(console.Take());
        // A refusal must print its line and nothing else. The accepted case is searched for the
        // error prefix instead of being compared whole.
        if (*test.line) {
            EXPECT_EQ(said, test.line);
        } else {
            EXPECT_EQ(said.find("SA_Script.AddMPAction"), std::string::npos) << said;
        }
        std::int32_t queued = 0;
        const std::uint8_t* events = level.stats.GetXPEvents(player, &queued);
        // One award when accepted, none when refused. It is an ASSERT so that a wrong count stops
        // the test before the event bytes are read.
        ASSERT_EQ(queued, *test.line ? 0 : 1);
        if (queued > 0) {
            // The first byte of the queued event is the action index, here the argument 7.
            EXPECT_EQ(events[0], 7) << "the script's action, paid by the host";
        }
        // Empties the queue, so the next case counts from 0 again.
        level.stats.ClearXPEvents(player);
    }
    // In single player nothing is counted and nothing said.
    level.world.m_isMultiplayer = false;
    // A missing synchroniser is an error in multiplayer, as the first case shows. Here it must
    // stay silent, so the game mode has to be looked at before the synchroniser.
    level.gameplay.m_synchronizer = nullptr;
    gametest::ConsoleCapture console;
    soldier->ExecuteScriptAction(403, 7);
    EXPECT_EQ(console.Take(), "");
    soldier->lastAttacker = nullptr;
    level.synchronizer.m_stats = nullptr;
}

TEST_F(CharacterActions, IdsOutsideTheTableReachTheGameObjectWithTheirArgument)
{
    // 314 and 304 are game-object actions: the script value and flag.
    soldier->ExecuteScriptAction(314, 77);
    EXPECT_EQ(soldier->m_scriptValue, 77);
    soldier->ExecuteScriptAction(304, 5);
    EXPECT_EQ(soldier->m_scriptFlag, 5u);
    // The character's own ids do not reach it.
    soldier->ExecuteScriptAction(9, 11);
    soldier->ExecuteScriptAction(0, 12);
    // Still the 77 stored through action 314: neither 11 nor 12 got through to the game object's
    // value.
    EXPECT_EQ(soldier->m_scriptValue, 77);
}

// ---- The weapon view, the pick-up's end and the turret's gun.

class WeaponView : public CharacterActions
{
protected:
    // Puts the player in first-person view with a weapon in hand: the arms' camera is the active
    // one, the arms have both left-hand nodes, and the weapon has an aim camera. ApplyWeaponView
    // starts from this state, and the tests take single parts of it away.
    WeaponView()
    {
        armsModel = std::make_unique<SceneObject>();
        player->fpArms->m_sceneObject = armsModel.get();
        // Two nodes the left hand can attach the weapon to. They are kept apart so a test can tell
        // which one was chosen.
        grip = gametest::LifecycleLevel::AddNode(player->fpArms, "HandLeftGunHold_Grip");
        hold = gametest::LifecycleLevel::AddNode(player->fpArms, "HandLeftGunHold");
        armsCamera.reset(new TestCamera);
        player->fpArms->camera = armsCamera.get();
        level.rooms.scene.SetActiveCamera(armsCamera);
        aimCamera.reset(new TestCamera);
        gun = Gun();
        gun->m_aimCamera = aimCamera.get();
        gun->GetWeaponDescriptor().aimTime = 300;
        gun->GetWeaponDescriptor().aimFov = 30;
        // With 1 here the player's Update applies the view without being asked, as a later test
        // shows by comparing 0 and 1.
        gun->GetWeaponDescriptor().field46 = 1;
        gametest::HandWeapon(player, gun);
        gun->SetHolder(player);
        level.hud.leftHandGripOption = true;
        // The hand starts at 1, so its change to 0 when the weapon is attached can be seen.
        player->weaponHand = 1;
    }
    // Runs before this class's members and before the base fixture's tear-down, so the model,
    // nodes and cameras still exist while the weapon, the arms and the scene let go of them.
    ~WeaponView() override
    {
        gun->Detach();
        player->fpArms->camera = nullptr;
        player->fpArms->m_sceneObject = nullptr;
        level.rooms.scene.SetActiveCamera(nullptr);
    }

    std::unique_ptr<SceneObject> armsModel;
    zanith::scene::ISceneNode* grip = nullptr;
    zanith::scene::ISceneNode* hold = nullptr;
    // Counted pointers, because the scene manager takes a share in the active camera. The arms and
    // the weapon get plain pointers, which the destructor and the fixture's order of destruction
    // have to allow for.
    boost::intrusive_ptr<TestCamera> armsCamera;
    boost::intrusive_ptr<TestCamera> aimCamera;
    Weapon* gun = nullptr;
};

TEST_F(WeaponView, BlendsToTheAimCameraOverTheAimTimeWithTheHoldTwice)
{
    level.hud.overlayFlag = 1;
    // A time of -1 makes the blend use the weapon's own aim time of 300. The second argument is
    // the hold time.
    player->ApplyWeaponView(-1, 100);
    // 300 + 2 x 100 ms.
    EXPECT_EQ(level.rooms.scene.m_transitionRate, 1000.0f / 500.0f);
    EXPECT_EQ(level.rooms.scene.GetDestinationCamera().get(), aimCamera.get());
    EXPECT_EQ(aimCamera->getFOV(), gun->GetAimFov());
    EXPECT_EQ(level.hud.overlayFlag, 0);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::int32_t>{859});
    EXPECT_EQ(player->weaponHand, 0);

    // An aim time of 1 or less takes no hold time.
    level.rooms.scene.SetActiveCamera(armsCamera);
    gun->GetWeaponDescriptor().aimTime = 1;
    player->ApplyWeaponView(-1, 100);
    // 1000 / 1 = 1000. Had the hold been added, the time would be 201 and the rate about 4.98.
    EXPECT_EQ(level.rooms.scene.m_transitionRate, 1000.0f);
}

// The aim button, as the HUD takes it: one press raises the sights (the
// view blends to the weapon's aim camera over its aim time, with its field
// of view, and the aimed values hold: the weapon is busy in the hands and
// hits harder), the request lasting until the blend is over; the next
// press lowers them, the view blending back to the arms' own camera over
// the same time.
TEST_F(WeaponView, OnePressRaisesTheSightsAndTheNextLowersThem)
{
    Structs::Weapon& record = gun->GetWeaponDescriptor();
    // Cleared so that the view changes in this test come from the aim button.
    record.field46 = 0;
    record.damage = 40;
    record.aimDamageBonus = 5;
    level.AimHud(player);
    Hud& hud = level.hud;
    CustomSceneManager& scene = level.rooms.scene;

    hud.ToggleIronSight(16);
    EXPECT_EQ(scene.GetDestinationCamera().get(), aimCamera.get());
    EXPECT_EQ(scene.m_transitionRate, 1000.0f / 300.0f);
    EXPECT_FLOAT_EQ(aimCamera->getFOV(), gun->GetAimFov());
    EXPECT_TRUE(player->IsAimingDownSights());
    EXPECT_TRUE(player->IsWeaponBusy());
    // The record's damage of 40 plus the aim bonus of 5. The bonus goes with the sights: the check
    // after the second press finds 40 again.
    EXPECT_EQ(gun->GetDamage(), 45.0f);
    EXPECT_TRUE(hud.IsAimRequested());
    // The destination is already the aim camera, but the active one is still the arms' camera, so
    // the blend is not over and the request has to stay.
    hud.UpdateAim(16);
    EXPECT_TRUE(hud.IsAimRequested()) << "the blend still runs";
    // No frames are drawn here, so the end of the blend is produced by making its destination the
    // active camera. The next UpdateAim then drops the request.
    scene.SetActiveCamera(aimCamera);
    hud.UpdateAim(16);
    EXPECT_FALSE(hud.IsAimRequested());

    hud.ToggleIronSight(16);
    EXPECT_EQ(scene.GetDestinationCamera().get(), armsCamera.get());
    EXPECT_EQ(scene.m_transitionRate, 1000.0f / 300.0f);
    EXPECT_FALSE(player->IsAimingDownSights());
    EXPECT_FALSE(player->IsWeaponBusy());
    EXPECT_EQ(gun->GetDamage(), 40.0f);
    // 859 goes with raising the sights and 860 with lowering them. Comparing the whole list also
    // shows that neither is played twice.
    EXPECT_EQ(SoundsPlayed(), (std::vector<std::int32_t>{859, 860}));
}

TEST_F(WeaponView, AnAimCameraThatIsTheArmsOwnTakesTheirViewAndSwitchesKeepingIt)
{
    // Now the weapon's aim camera is also the arms' weapon camera, which selects the path that
    // switches cameras instead of blending between them.
    player->fpArms->weaponCamera = aimCamera;
    armsCamera->setFOV(1.1f);
    armsCamera->setPosition(vector3df(3, 4, 5));
    // Setting the position changes the node's own transform. The absolute one is brought up to
    // date by this call, so code reading either finds the same place.
    armsCamera->updateAbsolutePosition();
    player->ApplyWeaponView(250, 0);
    CustomSceneManager& scene = level.rooms.scene;
    EXPECT_EQ(scene.getActiveCamera(), aimCamera.get());
    // The camera changes at once and the field of view alone is blended: 1000 / 250 = 4 per
    // second, towards the 1.1 of the arms' camera.
    EXPECT_EQ(scene.m_fovBlendRate, 1000.0f / 250.0f);
    EXPECT_EQ(scene.m_fovBlendTo, 1.1f);
    EXPECT_EQ(aimCamera->getPosition(), vector3df(3, 4, 5));
    EXPECT_EQ(SoundsPlayed(), std::vector<std::int32_t>{859});
    player->fpArms->weaponCamera = nullptr;
}

// Weapon id 17 takes the grip node even with hasGrip at 0, while other ids need hasGrip and
// otherwise take the hold node. A one-handed weapon, the option switched off or a transition time
// of 0 leaves the weapon unattached.
TEST_F(WeaponView, TheLeftHandTakesTheGripOrTheHold)
{
    struct Case
    {
        const char* name;
        std::int32_t weaponId;
        std::int32_t hasGrip;
        std::int32_t oneHanded;
        bool option;
        std::int32_t t;
        bool gripNode;
        bool attached;
    };
    const Case cases[] = {
        {"weapon 17", 17, 0, 0, true, 200, true, true},
        {"with a grip", 3, 1, 0, true, 200, true, true},
        {"without a grip", 3, 0, 0, true, 200, false, true},
        {"one-handed", 17, 0, 1, true, 200, false, false},
        {"option off", 17, 0, 0, false, 200, false, false},
        {"no transition", 17, 0, 0, true, 0, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        level.rooms.scene.SetActiveCamera(armsCamera);
        // Undoes the attachment of the case before, so a case that expects none does not find an
        // old one.
        gun->Detach();
        player->weaponHand = 1;
        gun->GetWeaponDescriptor().weaponId = test.weaponId;
        gun->GetWeaponDescriptor().hasGrip = test.hasGrip;
        gun->GetWeaponDescriptor().oneHanded = test.oneHanded;
        level.hud.leftHandGripOption = test.option;
        player->ApplyWeaponView(test.t, 0);
        EXPECT_EQ(gun->m_attachNode, test.attached ? (test.gripNode ? grip : hold) : nullptr);
        // The hand changes together with the attachment: it goes to 0 when the weapon is attached
        // and stays 1 when it is not.
        EXPECT_EQ(player->weaponHand, test.attached ? 0 : 1);
    }
}

// A launcher fades without an infrared sight and an assault rifle fades with one. The rifle
// without it is the case that must not.
TEST_F(WeaponView, ScopeFadesStartForLaunchersAndInfraredSightsOnly)
{
    struct Case
    {
        std::int32_t weaponClass;
        std::int32_t infrared;
        bool fades;
    };
    const Case cases[] = {{Weapon::kClassLauncher, 0, true}, {Weapon::kClassAssaultRifle, 1, true},
                          {Weapon::kClassAssaultRifle, 0, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.weaponClass * 10 + test.infrared);
        level.rooms.scene.SetActiveCamera(armsCamera);
        // Lowered for each case, since a fade started by the case before would make the last one
        // look as if it had faded too.
        gun->m_scopeIn = false;
        gun->GetWeaponDescriptor().weaponClass = test.weaponClass;
        gun->GetWeaponDescriptor().infraredSight = test.infrared;
        player->ApplyWeaponView(100, 0);
        EXPECT_EQ(gun->m_scopeIn, test.fades);
    }
}

TEST_F(WeaponView, WithoutTheFirstPersonViewOnlyTheStanceIsKept)
{
    // The view is elsewhere: no blend, no sound; the player under a low
    // obstacle (a carrier counts as one) stands up and remembers the crouch.
    level.rooms.scene.SetActiveCamera(nullptr);
    player->crouched = 1;
    // The soldier acts as the carrier. The link is removed further down to show the player with
    // nothing above him.
    player->m_attachParent = soldier;
    player->ApplyWeaponView(0, 0);
    // Just the sound of raising the sights is ruled out, so the change of stance may play sounds
    // of its own.
    for (const std::int32_t sound : SoundsPlayed())
        EXPECT_NE(sound, 859);
    EXPECT_EQ(player->crouched, 0);
    EXPECT_EQ(player->crouchPending, 1);
    player->m_attachParent = nullptr;
    player->ApplyWeaponView(0, 0);
    // With the carrier gone and the player standing, the same call takes the remembered crouch
    // away.
    EXPECT_EQ(player->crouchPending, 0);

    // Without a weapon nothing happens at all.
    gametest::HandWeapon(player, nullptr);
    // With a weapon in hand the call above put this to 0. Finding it still 1 shows that without a
    // weapon the method returns before it touches the stance.
    player->crouchPending = 1;
    player->ApplyWeaponView(0, 0);
    EXPECT_EQ(player->crouchPending, 1);
}

TEST_F(WeaponView, TheLivingPlayersUpdateAppliesTheViewOfAWeaponThatAsksForIt)
{
    for (const std::int32_t field46 : {0, 1}) {
        SCOPED_TRACE(field46);
        level.rooms.scene.SetActiveCamera(armsCamera);
        gametest::RecordingSoundManager::Get().plays.clear();
        gun->GetWeaponDescriptor().field46 = field46;
        player->Update(16);
        const std::vector<std::int32_t> sounds = SoundsPlayed();
        // Counts the one sound, since Update may play others. The number expected is field46
        // itself: no sound for 0 and exactly one for 1.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 859), field46);
    }
}

TEST_F(WeaponView, PickupEndsOnlyItsOwnActionsAndTheTurretGunNeedsATurret)
{
    // 15 and 19 lie just outside the range of 16 to 18 and test both of its ends.
    for (const std::int32_t action : {15, 16, 17, 18, 19}) {
        SCOPED_TRACE(action);
        level.rooms.scene.SetActiveCamera(armsCamera);
        gametest::RecordingSoundManager::Get().plays.clear();
        player->pendingAction = action;
        player->ExecuteScriptAction(67, 0);
        const bool ends = action >= 16 && action <= 18;
        EXPECT_EQ(player->pendingAction, ends ? 0 : action);
        // Ending the pick-up applies the weapon view again, which is heard as 859. An action that
        // is not a pick-up keeps its code and plays nothing.
        EXPECT_EQ(SoundsPlayed(), ends ? std::vector<std::int32_t>{859} : std::vector<std::int32_t>{});
    }

    // 60 without a turret gun changes nothing.
    player->pendingAction = Character::kActionEnterTurret;
    // Without a gun the action must not end the entry into the turret halfway: the player stays
    // unmounted and the pending action stays.
    player->ExecuteScriptAction(60, 200);
    EXPECT_EQ(player->mountedOnTurret, 0);
    EXPECT_EQ(player->pendingAction, Character::kActionEnterTurret);

    // With one, it is the weapon in hand and the blend takes the time given.
    Weapon* turretGun = Gun();
    turretGun->m_aimCamera = aimCamera.get();
    player->turretWeapon = turretGun;
    level.rooms.scene.SetActiveCamera(armsCamera);
    player->ExecuteScriptAction(60, 200);
    EXPECT_EQ(player->mountedOnTurret, 1);
    // While mounted, the turret's gun takes the place of the weapon in the inventory as the
    // current one.
    EXPECT_EQ(player->GetCurrentWeapon(), turretGun);
    EXPECT_EQ(player->pendingAction, 0);
    // The action's argument is the blend time: 1000 / 200 = 5 per second, not the aim time of the
    // weapon.
    EXPECT_EQ(level.rooms.scene.m_transitionRate, 1000.0f / 200.0f);
    // The turret's gun belongs to the fixture and is destroyed before the level, so the player
    // leaves it and forgets it here.
    player->mountedOnTurret = 0;
    player->turretWeapon = nullptr;
}

} // namespace
