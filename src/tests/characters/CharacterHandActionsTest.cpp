/*
 * Exercises what a character does with its weapons, grenades, turrets and stance by calling its
 * methods directly, then reading back its fields, the objects it touched and the sounds it played.
 * A shared fixture builds a small level with an enemy soldier and a player, and keeps ownership of
 * the weapons it hands out. Tests set the starting state by writing fields, above all
 * pendingAction: a pending action can make a call refuse, so it goes back to 0 between steps. The
 * sound recorder is shared between tests and is emptied before and after each one. The characters
 * outlive a test's local objects, which is why several tests null such pointers at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "level/SceneObject.h"
#include "records/Weapon.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "weapons/GrenadeRack.h"
#include "weapons/SpawnPoint.h"
#include "weapons/Turret.h"
#include "weapons/WeaponRack.h"
#include "weapons/Weapon.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitNavigation.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/RecordingSoundManager.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::LoggedCalls;
using Calls = std::vector<std::string>;
using vector3df = zanith::core::vector3df;

// A pooled pick-up that notes whether it was kept off the ground snap while
// it came to life.
class Pickup : public gametest::PooledObject
{
public:
    using PooledObject::PooledObject;
    // Wakes the object by clearing its inactive flag, which is how the drop test tells the one
    // pick-up that was used from those left in the pool, and samples the snap flag at that moment.
    void Reset() override
    {
        m_runtimeFlags &= ~kRuntimeInactive;
        snapDuringReset = (m_flags & kFlagKeepOnGround) != 0;
    }
    // Records the time step and the snap flag. Since each call adds an entry, comparing the list
    // with a single 0 checks the number of updates as well as their step.
    void Update(std::int32_t dt) override
    {
        updates.push_back(dt);
        snapDuringUpdate = (m_flags & kFlagKeepOnGround) != 0;
    }
    // Both start as true, the value the drop test rejects, so its checks can pass only if Reset
    // and Update really ran with the flag off.
    bool snapDuringReset = true;
    bool snapDuringUpdate = true;
    std::vector<std::int32_t> updates;
};

// A level with the player (with arms) and an enemy soldier, on a floor at
// height 0 over x and z in [-1000, 1000], and a pool of weapons made here.
class HandActions : public ::testing::Test
{
protected:
    // The floor is finished before the world gets its search, and the characters are added after
    // that. Sounds and calls logged during this setup are thrown away last, so a test starts with
    // empty records.
    HandActions() : filters(false)
    {
        floor.AddSquare(-1000, -1000, 1000, 1000, 0);
        floor.Finish();
        level.world.m_pathFinding = &floor.search;
        soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
        player = level.AddPlayer({100, 0, 0});
        // Both records permit crouching from the start; the crouch test takes the permission away
        // from the soldier to see the refusal.
        for (Character* c : {soldier, player})
            c->GetCharacterRecord()->words[Structs::Character::kCharacterFlags] |= Character::kCharacterCrouches;
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
    }
    ~HandActions() override
    {
        // Members are destroyed in reverse order of declaration, so the floor goes before the
        // level. The world must let go of the floor's search here, or it would hold a dangling
        // pointer while it is torn down.
        level.world.m_pathFinding = nullptr;
        gametest::RecordingSoundManager::Get().plays.clear();
        gametest::RecordingSoundManager::Get().playing.clear();
    }

    // Makes a weapon without a holder that the fixture owns; the returned pointer stays good until
    // the fixture is destroyed. The default capacity of 30 is the full clip the refresh test
    // expects for soldiers.
    Weapon* Gun(std::int32_t weaponId = 0, std::int32_t capacity = 30)
    {
        guns.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, nullptr, nullptr, &level.world));
        Weapon* weapon = guns.back().get();
        weapon->GetWeaponDescriptor().clipCapacity = capacity;
        weapon->GetWeaponDescriptor().weaponId = weaponId;
        weapon->GetWeaponDescriptor().field46 = 1;
        return weapon;
    }
    // Kept in the same list as the plain weapons. The downcast is valid because the element just
    // added was created as a Turret.
    Turret* TurretGun()
    {
        guns.push_back(std::make_unique<Turret>(GameObject::kTypeTurret, nullptr, nullptr, &level.world));
        return static_cast<Turret*>(guns.back().get());
    }
    static bool Shown(const GameObject* object) { return (object->m_flags & GameObject::kFlagVisible) != 0; }
    // Returns the ids in the order they were played, so comparing the whole list also catches a
    // sound too many or one played twice.
    static std::vector<std::int32_t> SoundsPlayed()
    {
        std::vector<std::int32_t> ids;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            ids.push_back(play.soundId);
        return ids;
    }
    // Empties the list of played sounds but not the recorder's separate list of sounds still
    // playing, which a test sets and clears itself.
    static void ClearSounds()
    {
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
    }

    gametest::LogFilterScope filters;
    gametest::CombatLevel level;
    gametest::NavMeshKit floor;
    Character* soldier = nullptr;
    Character* player = nullptr;
    // Declared last and so destroyed first, while the level whose world the weapons were given
    // still exists.
    std::vector<std::unique_ptr<Weapon>> guns;
};

// Runs the same steps for the player and the soldier, because the two differ in two ways: arms
// that must be refreshed, and clips that are or are not refilled.
TEST_F(HandActions, RefreshShowsOnlyTheWeaponInHandAndOnATurretOnlyTheTurret)
{
    for (Character* c : {player, soldier}) {
        SCOPED_TRACE(c->GetName());
        Weapon* a = Gun();
        Weapon* b = Gun();
        Turret* turret = TurretGun();
        gametest::GiveWeapons(c, {a, b});
        a->SetVisible(true);
        // Two different counts below the capacity of 30, so that a refill shows, and so does a
        // mix-up between the two weapons.
        a->SetClipAmmo(3);
        b->SetClipAmmo(4);
        c->turretWeapon = turret;
        c->m_position = {10, 200, 30};

        // On the turret every inventory weapon goes, even the one in hand.
        c->currentWeaponIndex = 0;
        c->mountedOnTurret = 1;
        // A marker node for the arms to forget. The smart pointer keeps it alive for the whole
        // round, so the raw pointer stored in the arms is valid until the refresh replaces it.
        zanith::scene::ISceneNode::Ptr stale(new zanith::scene::CEmptySceneNode(-1));
        if (c->fpArms)
            c->fpArms->upVectorNode = stale.get();
        CallLog::Clear();
        c->RefreshWeaponAttachment();
        EXPECT_FALSE(Shown(a));
        EXPECT_FALSE(Shown(b));
        EXPECT_TRUE(Shown(turret));
        EXPECT_EQ(turret->GetHolder(), c);
        // The player's arms look their cameras and up-vector node up again
        // (the kit's arms have no model, so none is found).
        if (c->fpArms) {
            EXPECT_EQ(c->fpArms->GetUpVectorNode(), nullptr);
        }

        // Off it the weapon in hand comes back, below the character.
        c->mountedOnTurret = 0;
        // Picks the second weapon rather than the one in hand before, so the refresh has to follow
        // the index and not simply show the earlier weapon again.
        c->currentWeaponIndex = 1;
        c->RefreshWeaponAttachment();
        EXPECT_FALSE(Shown(turret));
        EXPECT_FALSE(Shown(a));
        EXPECT_TRUE(Shown(b));
        EXPECT_EQ(b->GetHolder(), c);
        // The character stands at height 200 and the weapon is expected at 150, which is 50 units
        // lower with x and z unchanged.
        EXPECT_EQ(b->m_position, vector3df(10, 150, 30));
        // Soldiers' clips are filled by every refresh, the player's are not.
        EXPECT_EQ(a->GetClipAmmo(), c == player ? 3 : 30);
        EXPECT_EQ(b->GetClipAmmo(), c == player ? 4 : 30);
    }
}

// Each round enters a turret from another spot, leaves it, then enters the same one again. The
// steps depend on each other: the exit place is fixed on entering and used on leaving, and the
// turret remembered on leaving decides about the heat on the way back.
TEST_F(HandActions, TheTurretSeatsTheCharacterAndItsExitLeavesIt)
{
    struct Case
    {
        float x;
        float z;
        float exitX;
        float exitZ;
    };
    // The expected exit coordinates fit a grid of 100 units: divide by 100, drop the fraction,
    // multiply back, then add 50 if the result is above zero and subtract 50 otherwise. So 149
    // gives 100 + 50 = 150 and -100.5 gives -100 - 50 = -150, while 40 and 99 both give 0 - 50 =
    // -50, on the other side of zero. The height goes from 20 to 120.
    const Case cases[] = {{-149, 149, -150, 150}, {40, -40, -50, -50}, {250, -250, 250, -250}, {-100.5f, 99, -150, -50}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + " " + std::to_string(k.z));
        Turret* seat = TurretGun();
        player->turretWeapon = seat;
        // Forgets the turret of the round before. Otherwise a new object could be taken for the
        // remembered one, and its heat would be kept instead of reset.
        player->previousMountedTurret = nullptr;
        player->pendingAction = 0;
        player->m_position = {k.x, 20, k.z};
        auto turret = gametest::MakePooledObject("Turret", 0, nullptr, &level.world);
        turret->m_position = {5, 6, 7};
        seat->m_heat = 0.7f;
        EXPECT_TRUE(player->EnterTurret(turret.get()));
        EXPECT_EQ(player->turretExitPosition, vector3df(k.exitX, 120, k.exitZ));
        EXPECT_EQ(player->pendingAction, Character::kActionEnterTurret);
        EXPECT_EQ(player->mountedTurret, turret.get());
        EXPECT_EQ(turret->m_user, player);
        EXPECT_EQ(seat->m_position, turret->m_position);
        EXPECT_EQ(seat->m_heat, 0.0f);

        // Leaving with the place restored, the turret remembered.
        player->m_position = {0, 0, 0};
        // Given a value other than 0, so that the check after the exit shows the aim being centred
        // again.
        seat->m_aimYaw = 0.4f;
        CallLog::Clear();
        EXPECT_TRUE(player->ExitTurret(turret.get(), true, false));
        EXPECT_EQ(player->m_position.X, k.exitX);
        EXPECT_EQ(player->m_position.Z, k.exitZ);
        EXPECT_EQ(player->pendingAction, Character::kActionExitTurret);
        EXPECT_EQ(player->mountedTurret, nullptr);
        EXPECT_EQ(player->previousMountedTurret, turret.get());
        EXPECT_EQ(turret->m_user, nullptr);
        EXPECT_EQ(seat->m_aimYaw, 0.0f);
        // The HUD's on-foot buttons are back.
        for (const std::int32_t entry : {0, 3, 4, 5, 7, 9})
            EXPECT_EQ(level.hud.GetButtonState(entry), Hud::kButtonShown) << entry;

        // The same turret again keeps its heat.
        player->pendingAction = 0;
        seat->m_heat = 0.3f;
        EXPECT_TRUE(player->EnterTurret(turret.get()));
        EXPECT_EQ(seat->m_heat, 0.3f);
        // Unseats the player before the round ends, because the turret object is local to the
        // round and the player is not.
        player->ExitTurret(turret.get(), false, false);
    }
}

TEST_F(HandActions, TurretRefusalsTheSoldiersPlaceAndTurningRound)
{
    auto turret = gametest::MakePooledObject("Turret", 0, nullptr, &level.world);
    turret->m_position = {500, 0, 500};
    // Busy with a reload: refused; seating actions 5 to 8 let it through.
    soldier->pendingAction = 4;
    EXPECT_FALSE(soldier->EnterTurret(turret.get()));
    EXPECT_EQ(soldier->mountedTurret, nullptr);
    soldier->pendingAction = 6;
    EXPECT_TRUE(soldier->EnterTurret(turret.get()));
    // A soldier stands 105 units behind it, on the floor.
    const vector3df behind = turret->m_position - turret->GetForwardVector() * 105.0f;
    EXPECT_FLOAT_EQ(soldier->m_position.X, behind.X);
    EXPECT_FLOAT_EQ(soldier->m_position.Z, behind.Z);

    // The keep-user exit keeps the seat taken; without a turret it is true
    // and changes nothing.
    soldier->ExitTurret(turret.get(), false, true);
    EXPECT_EQ(soldier->mountedTurret, turret.get());
    EXPECT_EQ(turret->m_user, soldier);
    // Drops the link that the keep-user exit left in place, so that the next exit finds the
    // soldier without a turret. With the action at 0 beforehand, a wrongly started exit action
    // would show.
    soldier->ClearMountedTurret();
    soldier->pendingAction = 0;
    EXPECT_TRUE(soldier->ExitTurret(turret.get(), true, false));
    EXPECT_EQ(soldier->pendingAction, 0);

    Turret* seat = TurretGun();
    soldier->turretWeapon = seat;
    soldier->TurnTurretAround();
    soldier->TurnTurretAround();
    // Two half turns add up to a full 2 pi: the target yaw accumulates and is not wrapped back to
    // 0.
    EXPECT_FLOAT_EQ(seat->m_baseYawTarget, 2.0f * 3.14159265f);
}

// Runs the drop once per row with fresh weapons and four sleeping pick-ups, one for each metatype
// a weapon could name. A wrong choice therefore wakes the wrong pick-up and is caught, as is a
// drop where none is due.
TEST_F(HandActions, ADyingSoldierLeavesItsWeaponPickupOnTheFloorBelow)
{
    // In the campaign rows a one-handed weapon in hand gives way to the first weapon, 2201 instead
    // of 2202. The match row with the local player's kill is one-handed too and still expects
    // 2202, so the exchange does not apply there.
    struct Case
    {
        const char* name;
        bool match;
        bool killedByPlayer;
        bool allowed;
        bool oneHanded;
        std::int32_t team;
        // Height of both feet. The floor is at 0, so this is also the distance down to it: 50 is
        // near enough for a drop, 150 is too far, and -20 puts the floor above the feet.
        float feetHeight;
        std::int32_t dropped;
    };
    // Pick-up metatypes: the weapon in hand 2102 (team 0) and 2202 (other
    // teams); the first weapon 2101 and 2201; 0 for none.
    const Case cases[] = {
        {"campaign, allowed by the spawn point", false, false, true, false, -1, 50, 2202},
        {"campaign, team 0", false, false, true, false, 0, 50, 2102},
        {"campaign, one-handed: the first weapon instead", false, false, true, true, -1, 50, 2201},
        {"not allowed", false, false, false, false, -1, 50, 0},
        {"the floor too far below", false, false, true, false, -1, 150, 0},
        {"the floor above the feet", false, false, true, false, -1, -20, 0},
        {"match, the local player's kill", true, true, true, true, 1, 50, 2202},
        {"match, someone else's kill", true, false, true, false, 1, 50, 0},
    };
    SpawnPoint spawner(GameObject::kTypeSpawnPoint, nullptr, nullptr, &level.world);
    zanith::scene::CEmptySceneNode right(-1);
    zanith::scene::CEmptySceneNode left(-1);
    // These nodes live on the test's stack while the soldier belongs to the fixture, hence the
    // reset to null at the end.
    soldier->rightFootBone = &right;
    soldier->leftFootBone = &left;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        level.world.m_isMultiplayer = k.match;
        Weapon* first = Gun();
        Weapon* held = Gun();
        first->GetWeaponDescriptor().pooledMetatypeA = 2101;
        first->GetWeaponDescriptor().pooledMetatypeB = 2201;
        held->GetWeaponDescriptor().pooledMetatypeA = 2102;
        held->GetWeaponDescriptor().pooledMetatypeB = 2202;
        held->GetWeaponDescriptor().oneHanded = k.oneHanded ? 1 : 0;
        gametest::GiveWeapons(soldier, {first, held});
        soldier->currentWeaponIndex = 1;
        soldier->m_team = k.team;
        // Naming the soldier as its own attacker stands for a kill that is not the local player's.
        soldier->lastAttacker = k.killedByPlayer ? player : soldier;
        spawner.m_allowsWeaponDrop = k.allowed;
        soldier->m_spawner = &spawner;
        std::vector<Pickup*> drops;
        for (std::int32_t metatype : {2101, 2102, 2201, 2202}) {
            drops.push_back(level.AddKind<Pickup>("Drop" + std::to_string(metatype), 0, metatype, {}));
            // Put to sleep so that waking up can be observed, with the ground flag on so that its
            // removal and return can be seen too.
            drops.back()->m_runtimeFlags |= GameObject::kRuntimeInactive;
            drops.back()->m_flags |= GameObject::kFlagKeepOnGround;
        }
        right.setPosition({100, k.feetHeight, 200});
        left.setPosition({140, k.feetHeight, 240});
        // The nodes hang in no scene that would refresh them, so their absolute positions are
        // brought up to date by hand after each move.
        right.updateAbsolutePosition();
        left.updateAbsolutePosition();

        soldier->DropWeaponPickup();
        for (Pickup* drop : drops) {
            SCOPED_TRACE(drop->m_metatype);
            const bool expected = drop->m_metatype == k.dropped;
            EXPECT_EQ(drop->IsInactive(), !expected);
            if (!expected)
                continue;
            // The drop lands midway between the feet: (100 + 140) / 2 = 120 in x and (200 + 240) /
            // 2 = 220 in z.
            EXPECT_EQ(drop->m_position.X, 120.0f);
            EXPECT_EQ(drop->m_position.Z, 220.0f);
            EXPECT_EQ(drop->updates, std::vector<std::int32_t>{0});
            // Off the ground snap while it comes to life, and back after.
            EXPECT_FALSE(drop->snapDuringReset);
            EXPECT_FALSE(drop->snapDuringUpdate);
            EXPECT_TRUE(drop->m_flags & GameObject::kFlagKeepOnGround);
        }
        // The level keeps the pick-ups of past rounds. Without a metatype they can no longer be
        // found, so the next round draws from its own four.
        for (Pickup* drop : drops)
            drop->m_metatype = 0;
    }
    level.world.m_isMultiplayer = false;
    soldier->rightFootBone = soldier->leftFootBone = nullptr;
    soldier->m_spawner = nullptr;
}

TEST_F(HandActions, TheWeaponChangesHandsOnlyWhenTheHandChanges)
{
    auto model = std::make_unique<SceneObject>();
    soldier->m_sceneObject = model.get();
    zanith::scene::ISceneNode* right = gametest::LifecycleLevel::AddNode(soldier, "HandGunHold");
    zanith::scene::ISceneNode* left = gametest::LifecycleLevel::AddNode(soldier, "HandLeftGunHold");
    // With no weapon in hand there is nothing to move, so the hand stays at -1, its unset value.
    soldier->SetWeaponHand(0);
    EXPECT_EQ(soldier->weaponHand, -1);
    Weapon* gun = Gun();
    gametest::HandWeapon(soldier, gun);
    gun->SetHolder(soldier);
    soldier->SetWeaponHand(0);
    EXPECT_EQ(soldier->weaponHand, 0);
    // Hand 0 attaches to the left node and hand 1 to the right one, each found by name in the
    // soldier's model.
    EXPECT_EQ(gun->m_attachNode, left);
    soldier->SetWeaponHand(1);
    EXPECT_EQ(soldier->weaponHand, 1);
    EXPECT_EQ(gun->m_attachNode, right);
    // The same hand again does not attach anew.
    gun->Detach();
    // The node was cleared by hand just before. It stays null only if a request for the current
    // hand returns without attaching.
    soldier->SetWeaponHand(1);
    EXPECT_EQ(gun->m_attachNode, nullptr);
    soldier->m_sceneObject = nullptr;
}

TEST_F(HandActions, ReloadStartsUnlessBusyOrTheWeaponCannotReload)
{
    Weapon* gun = Gun();
    gametest::HandWeapon(soldier, gun);
    // Starts in hand 0 so that the reload can be seen moving the weapon to hand 1.
    soldier->weaponHand = 0;
    gun->GetWeaponDescriptor().reloadMode = Character::kReloadModeNone;
    EXPECT_FALSE(soldier->StartReload());
    gun->GetWeaponDescriptor().reloadMode = Character::kReloadModeStep;
    gun->GetWeaponDescriptor().reloadStepTime = 450;
    gun->GetWeaponDescriptor().field46 = 0;
    // An action under way refuses the reload and must itself survive the refusal, which is why its
    // value is checked again afterwards.
    soldier->pendingAction = 2;
    EXPECT_FALSE(soldier->StartReload());
    EXPECT_EQ(soldier->pendingAction, 2);
    soldier->pendingAction = 0;
    CallLog::Clear();
    EXPECT_TRUE(soldier->StartReload());
    EXPECT_EQ(soldier->pendingAction, Character::kActionReload);
    EXPECT_EQ(soldier->weaponHand, 1);
    EXPECT_EQ(gun->GetReloadTimer(), 450);
    // An enemy says nothing; an ally calls its reload at its eyes.
    EXPECT_TRUE(SoundsPlayed().empty());
    Character* ally = level.AddCharacter("Ally", 1, {300, 40, 0});
    EXPECT_TRUE(ally->StartReload());
    // A fatal check, because the next line reads the first entry and would be out of range on an
    // empty list.
    ASSERT_EQ(SoundsPlayed(), std::vector<std::int32_t>{Character::kSoundReloadBark});
    EXPECT_TRUE(gametest::RecordingSoundManager::Get().plays[0].hasPosition);
}

// Goes through throw, ready and release in one run. Each part ends by dropping the held object or
// zeroing the action, as a throw still under way with something in hand would swallow the next
// request.
TEST_F(HandActions, GrenadeActionsPutTheirGrenadeInHand)
{
    level.AddPool(1309, 1, "PlayerFrag");
    level.AddPool(1312, 1, "Instant");
    // Type 2 has no object: nothing in hand, yet the throw starts.
    EXPECT_TRUE(player->StartGrenadeThrow(nullptr, 2));
    EXPECT_EQ(player->pendingAction, Character::kActionGrenadeThrow);
    EXPECT_EQ(player->heldObject, nullptr);
    // The selected type (-1): the player's frag.
    player->pendingAction = 0;
    player->selectedGrenadeType = 0;
    EXPECT_TRUE(player->StartGrenadeThrow(nullptr, -1));
    ASSERT_NE(player->heldObject, nullptr);
    EXPECT_EQ(player->heldObject->m_metatype, 1309);
    EXPECT_EQ(player->heldObjectFromWorld, 0);
    // A throw already under way with something in hand is left as it is.
    GameObject* held = player->heldObject;
    // The call still answers true, so true does not mean that the requested type was taken: the
    // grenade in hand is the earlier one.
    EXPECT_TRUE(player->StartGrenadeThrow(nullptr, 3));
    EXPECT_EQ(player->heldObject, held);
    player->DropHeldObjectAndEndAction();

    // Readying type 4 takes it in hand and throws at once.
    EXPECT_TRUE(player->StartGrenadeReady(4));
    ASSERT_NE(player->heldObject, nullptr);
    EXPECT_EQ(player->heldObject->m_metatype, 1312);
    EXPECT_EQ(player->pendingAction, Character::kActionGrenadeThrow);
    player->DropHeldObjectAndEndAction();
    // Unlike type 4, this one stops at the ready action and waits. The type is remembered for the
    // throw, and a separate release call moves the action on.
    player->selectedGrenadeType = 7;
    EXPECT_TRUE(player->StartGrenadeReady(-1));
    EXPECT_EQ(player->grenadeToThrowType, 7);
    EXPECT_EQ(player->pendingAction, Character::kActionGrenadeReady);
    EXPECT_TRUE(player->StartGrenadeRelease());
    EXPECT_EQ(player->pendingAction, Character::kActionGrenadeRelease);

    // An ally throwing a frag picked up in the world warns; it came from
    // the world.
    Character* ally = level.AddCharacter("Ally", 1, {300, 40, 0});
    auto frag = gametest::MakePooledObject("Frag", 1310, nullptr, &level.world);
    ClearSounds();
    EXPECT_TRUE(ally->StartGrenadeThrow(frag.get(), -1));
    EXPECT_EQ(ally->heldObject, frag.get());
    EXPECT_EQ(ally->heldObjectFromWorld, 1);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::int32_t>{Character::kSoundFragBark});
    ally->DropHeldObjectAndEndAction();
    ClearSounds();
    // Two throws but one expected bark: type 1 is silent and type 3 calls out. The drop in between
    // ends the first action so that the second throw can start.
    ally->StartGrenadeThrow(nullptr, 1);
    ally->DropHeldObjectAndEndAction();
    ally->StartGrenadeThrow(nullptr, 3);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::int32_t>{Character::kSoundFlashBark});
}

TEST_F(HandActions, PickingUpAWeaponStartsForANewOneAndTakesRoundsForACarriedOne)
{
    Weapon* carried = Gun(11);
    Weapon* fresh = Gun(12);
    carried->GetWeaponDescriptor().ammoType = 2;
    gametest::GiveWeapons(player, {carried, fresh});
    // Marks the second weapon as not carried although it is in the inventory list. This is what
    // separates the pick-up action from the mere taking of rounds.
    player->SetWeaponAvailable(1, 0);
    player->currentWeaponIndex = 0;
    // The limit of 100 lies well above the 10 + 25 = 35 rounds expected later, so it does not cut
    // the transfer short.
    player->maxReserveAmmo[2] = 100;
    player->reserveAmmo[2] = 10;
    WeaponRack* rack = level.AddKind<WeaponRack>("Rack", GameObject::kTypeWeaponRack, 0, {});
    rack->m_slotIcons = {carried->GetWeaponDescriptor().rackIconFrame};
    rack->m_slotWeaponIds = {11};
    rack->m_slotRounds = {25};
    player->m_user = rack;

    // An unknown id, a busy character and a seated one: nothing.
    EXPECT_FALSE(player->PickUpWeapon(99));
    EXPECT_EQ(player->requestedWeaponIndex, -1);
    player->mountedOnTurret = 1;
    EXPECT_FALSE(player->PickUpWeapon(12));
    player->mountedOnTurret = 0;
    player->pendingAction = 4;
    EXPECT_FALSE(player->PickUpWeapon(12));
    player->pendingAction = 0;
    EXPECT_TRUE(SoundsPlayed().empty());

    // A weapon not carried yet: the pick-up action starts.
    EXPECT_TRUE(player->PickUpWeapon(12));
    EXPECT_EQ(player->requestedWeaponIndex, 1);
    EXPECT_EQ(player->pendingAction, Character::kActionPickUpWeapon);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::int32_t>{Character::kSoundPickUpWeapon});

    // The one in hand: the rack's rounds go to the reserve.
    player->pendingAction = 0;
    CallLog::Clear();
    // False here means that no pick-up action started, not that nothing happened: the rounds have
    // moved to the reserve and the rack's slot is left at 0.
    EXPECT_FALSE(player->PickUpWeapon(11));
    EXPECT_EQ(player->reserveAmmo[2], 35);
    EXPECT_EQ(player->requestedWeaponIndex, -1);
    EXPECT_EQ(rack->m_slotRounds[0], 0);
}

TEST_F(HandActions, CrouchRefusalsSlideAndSounds)
{
    // Refused without permission, when crouched, or by the record.
    soldier->crouchAllowed = 0;
    soldier->Crouch(false);
    soldier->crouchAllowed = 1;
    soldier->GetCharacterRecord()->words[Structs::Character::kCharacterFlags] &= ~Character::kCharacterCrouches;
    soldier->Crouch(false);
    EXPECT_EQ(soldier->crouched, 0);
    soldier->GetCharacterRecord()->words[Structs::Character::kCharacterFlags] |= Character::kCharacterCrouches;
    EXPECT_TRUE(SoundsPlayed().empty());

    // An enemy's crouch is heard at the player's eyes; a silent one is not.
    level.rooms.SetCamera({100, 50, 0});
    // Set above 0 to show that an ordinary crouch wipes the recovery, in contrast to the slide
    // further down.
    soldier->sprintRecovery = 300;
    soldier->Crouch(false);
    EXPECT_EQ(soldier->crouched, 1);
    EXPECT_EQ(soldier->crouchChanged, 1);
    EXPECT_EQ(soldier->sprintRecovery, 0);
    ASSERT_EQ(SoundsPlayed(), std::vector<std::int32_t>{Character::kSoundCrouch});
    EXPECT_TRUE(gametest::RecordingSoundManager::Get().plays[0].hasPosition);
    soldier->Crouch(false);
    // Stands the soldier up by hand, as a crouched one would be refused and the silent crouch
    // would prove nothing.
    soldier->crouched = 0;
    ClearSounds();
    soldier->Crouch(true);
    EXPECT_TRUE(SoundsPlayed().empty());

    // The player sprinting into room ahead slides: no crouch sound, the
    // recovery kept; without room it is a crouch with its sound.
    level.world.m_stepHeight = 30;
    level.world.m_stepDivisor = 1;
    struct Case
    {
        const char* name;
        bool onFloor;
        bool blocked;
        bool slide;
    };
    const Case cases[] = {{"room ahead", true, false, true},
                          {"off the floor", false, false, false},
                          {"the last step blocked", true, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        player->crouched = 0;
        player->sprintSlide = 0;
        // Every row starts from the same full sprint, since the crouch before it cleared these
        // fields. Only the floor node and the blocked flag differ between the rows.
        player->sprinting = 1;
        player->sprintTime = 100;
        player->sprintRequested = player->sprintHeld = 1;
        player->sprintInput = 1.0f;
        player->m_moveBlocked = k.blocked ? 1 : 0;
        player->m_position = {100, 10, 0};
        player->m_navNode = k.onFloor ? floor.At(100, 0) : nullptr;
        ClearSounds();
        player->Crouch(false);
        EXPECT_EQ(player->crouched, 1);
        EXPECT_EQ(player->sprinting, 0);
        EXPECT_EQ(player->sprintRequested + player->sprintHeld, 0);
        EXPECT_EQ(player->sprintSlide, k.slide ? 1 : 0);
        // A slide leaves a recovery equal to the sprint time of 100 set above; an ordinary crouch
        // leaves none.
        EXPECT_EQ(player->sprintRecovery, k.slide ? 100 : 0);
        EXPECT_EQ(SoundsPlayed(), k.slide ? std::vector<std::int32_t>{}
                                          : std::vector<std::int32_t>{Character::kSoundCrouchPlayer});
    }
}

TEST_F(HandActions, ALowObstacleIsLevelGeometryAhead)
{
    player->m_position = {0, 100, 0};
    player->m_rotation = {0, 0, 0};
    EXPECT_FALSE(player->IsLowObstacleAhead());
    const vector3df ahead = player->GetForwardVector() * 100.0f;
    // A box 40 units wide around the point 100 units ahead, reaching from 40 to 90 above it. The
    // check before it is placed shows that the empty level reports no obstacle.
    level.AddWall(ahead + vector3df(-20, 40, -20), ahead + vector3df(20, 90, 20));
    EXPECT_TRUE(player->IsLowObstacleAhead());
    // Carried by something: always.
    auto carrier = gametest::MakePooledObject("Carrier", 0, nullptr, &level.world);
    // Far from the box and beyond the edge of the floor, so that only the carrier can make the
    // answer true.
    soldier->m_position = {5000, 100, 5000};
    soldier->m_attachParent = carrier.get();
    EXPECT_TRUE(soldier->IsLowObstacleAhead());
    soldier->m_attachParent = nullptr;
}

TEST_F(HandActions, CutscenesStretchTheCameraAndTakeTheArmsOutOfTheFirstPersonView)
{
    level.rooms.SetCamera({0, 0, 0});
    zanith::scene::ICameraSceneNode* camera = level.rooms.scene.getActiveCamera();
    ASSERT_NE(camera, nullptr);
    auto armsModel = std::make_unique<SceneObject>();
    player->fpArms->m_sceneObject = armsModel.get();
    armsModel->SetGameData(Character::kGameDataFirstPerson);
    // A sprint in progress with its breathing sound listed as playing, so that the cutscene has
    // both to stop.
    player->sprinting = 1;
    player->sprintTime = 800;
    gametest::RecordingSoundManager::Get().playing = {Character::kSoundSprintBreathing};
    // The HUD's menu movie (where a single-player level's HUD loads it), its
    // controller off until the cutscene.
    MenuManager menus;
    level.hud.m_inGameMenuMovieIndex = 14218;
    gametest::HeldMenuMovie menuMovie({});
    menuMovie.HandTo(menus, level.hud.m_inGameMenuMovieIndex);
    // Switched off first, otherwise finding it enabled during the cutscene would prove nothing.
    menuMovie.fx.setControllerEnabled(0, false);

    player->SetInCutscene(true);
    EXPECT_EQ(player->inCutscene, 1);
    EXPECT_EQ(camera->getNearValue(), 10.0f);
    EXPECT_EQ(camera->getFarValue(), 250000.0f);
    EXPECT_EQ(armsModel->GetGameData() & Character::kGameDataFirstPerson, 0u);
    EXPECT_EQ(player->sprinting, 0);
    EXPECT_EQ(player->sprintTime, 0);
    const Calls stops = LoggedCalls("SoundManager::StopSound");
    // Guards the access to the first entry. Only the first stop is compared, so further sounds may
    // be stopped after it.
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.front(), "SoundManager::StopSound 6810 1000");
    EXPECT_TRUE(menuMovie.fx.isControllerEnabled(0)) << "the cutscene's menus take the controller";

    gametest::RecordingSoundManager::Get().playing.clear();
    player->SetInCutscene(false);
    EXPECT_EQ(player->inCutscene, 0);
    EXPECT_EQ(camera->getFarValue(), 100000.0f);
    EXPECT_EQ(armsModel->GetGameData() & Character::kGameDataFirstPerson, Character::kGameDataFirstPerson);
    player->fpArms->m_sceneObject = nullptr;

    // Others only keep the flag.
    camera->setFarValue(5.0f);
    soldier->SetInCutscene(true);
    EXPECT_EQ(soldier->inCutscene, 1);
    EXPECT_EQ(camera->getFarValue(), 5.0f);
}

TEST_F(HandActions, SwappingGrenadesAtARackTakesItsCountAndRefusesABadType)
{
    GrenadeRack* rack = level.AddKind<GrenadeRack>("Rack", 3, 0, {});
    rack->m_grenadeCount = 4;
    player->m_triggerer = rack;
    player->selectedGrenadeType = 0;
    player->grenadeCounts[0] = 2;
    // One value below the accepted types and one above them. Both must leave the selection alone,
    // even with a rack at hand.
    for (std::int32_t bad : {-1, 10}) {
        player->queuedGrenadeType = bad;
        player->SwapGrenadeType();
        EXPECT_EQ(player->selectedGrenadeType, 0);
    }
    player->queuedGrenadeType = 3;
    player->SwapGrenadeType();
    EXPECT_EQ(player->selectedGrenadeType, 3);
    // The count for type 3 comes from the rack's 4 grenades, not from the 2 the player carried of
    // type 0.
    EXPECT_EQ(player->GetGrenadeCount(3), 4);
}

// One player goes through several situations in a row, and each step builds on the state the last
// one left. Moving or removing a step means setting its fields up again for those that follow.
TEST_F(HandActions, TheUpdateRunsReloadsStopsTheLoopAndKeepsTheHandsInOrder)
{
    Weapon* a = Gun();
    Weapon* b = Gun();
    gametest::GiveWeapons(player, {a, b});
    player->currentWeaponIndex = 0;
    player->m_navNode = floor.At(100, 0);
    for (Weapon* w : {a, b}) {
        w->GetWeaponDescriptor().reloadStepTime = 300;
        // Both timers run down by the 50 of the first update, 200 - 50 = 150, including that of
        // the weapon not in hand.
        w->SetReloadTimer(200);
    }
    auto prop = gametest::MakePooledObject("Prop", 0, nullptr, &level.world);
    player->leftHandProp = prop.get();
    prop->SetVisible(true);
    player->pendingAction = Character::kActionMelee;
    player->fireLoopSoundActive = 1;
    player->weaponHand = 0;
    // The HUD's scope request of the last frame ended in this one.
    level.hud.m_scopeActionPrevious = true;
    level.hud.m_scopeActionPending = false;
    player->Update(50);
    EXPECT_EQ(a->GetReloadTimer(), 150);
    EXPECT_EQ(b->GetReloadTimer(), 150);
    EXPECT_EQ(player->fireLoopSoundActive, 0);
    EXPECT_EQ(player->weaponHand, 1);
    // The prop stays for the melee, and goes after it.
    EXPECT_TRUE(Shown(prop.get()));
    player->pendingAction = 0;
    player->Update(16);
    EXPECT_FALSE(Shown(prop.get()));
    level.hud.m_scopeActionPrevious = false;

    // A switching soldier marks its target as aimed at.
    soldier->target = player;
    soldier->pendingAction = Character::kActionWeaponSwitch;
    soldier->Update(16);
    EXPECT_EQ(player->aimedAtBy, soldier);

    // Seated on a turret the player faces where the turret points.
    Turret* seat = TurretGun();
    seat->m_rotation.Y = 0.5f;
    seat->m_aimYaw = 0.25f;
    seat->m_baseYaw = 0.125f;
    player->turretWeapon = seat;
    player->mountedOnTurret = 1;
    player->Update(16);
    // The facing is the sum of the turret's rotation, aim and base yaw: 0.5 + 0.25 + 0.125 =
    // 0.875. Three different values make a missing term visible.
    EXPECT_FLOAT_EQ(player->m_rotation.Y, 0.875f);

    // With nothing else to carry the player mans its turret weapon where it
    // stands, once.
    player->mountedOnTurret = 0;
    // Emptying the inventory while turretWeapon still points to the seat is what makes the next
    // update man it.
    gametest::GiveWeapons(player, {});
    player->m_position = {300, 93.5f, 40};
    player->m_navNode = floor.At(300, 40);
    player->Update(16);
    EXPECT_EQ(player->mountedTurret, seat);
    EXPECT_EQ(player->pendingAction, Character::kActionEnterTurret);
    EXPECT_EQ(seat->m_position.X, 300.0f);
    EXPECT_EQ(seat->m_position.Z, 40.0f);
    // Clears the action as if the entry had finished. The second update must then leave it at 0,
    // because the player already has this turret; otherwise it would enter anew on each update.
    player->pendingAction = 0;
    CallLog::Clear();
    player->Update(16);
    EXPECT_EQ(player->pendingAction, 0);
    EXPECT_EQ(player->mountedTurret, seat);
}

} // namespace
