/*
 * Exercises a character's inventory through its public methods and fields: weapon availability and
 * selection, rack exchanges, clips and reserves, recoil, stocking from the record, grenades and
 * the object in hand. Each test builds characters through the fixture's Arm, sets the few fields
 * that matter, calls one operation or a short chain of them, and reads the resulting fields back.
 * The weapons belong to the fixture, while the level takes the characters, so both live until the
 * test ends. The profile, the multiplayer flag and the call log are shared by everything in a
 * test, so tests that loop over cases reset or set them between steps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "records/Weapon.h"
#include "settings/GameSettings.h"
#include "ai/AIManager.h"
#include "support/ProgressionTables.h"
#include "support/CallLog.h"
#include "weapons/Grenade.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/WeaponRack.h"
#include "weapons/Weapon.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/LocalProfileKit.h"

namespace {

using gametest::CharacterFields;

// The values that MakeGun writes to a new weapon. The defaults describe an ordinary rifle, so an
// empty pair of braces in a list given to Arm stands for one such gun, and a test names only what
// it cares about.
struct Gun
{
    std::int32_t weaponClass = Weapon::kClassAssaultRifle;
    std::int32_t ammoType = 0;
    std::int32_t clipCapacity = 30;
    // Guns share id 0 unless WithId is used. The rack test relies on this, and a look-up by id
    // needs distinct values to tell slots apart.
    std::int32_t weaponId = 0;
    std::int32_t temporary = 0;
    std::int32_t metatype = 0;
};

Gun OfAmmo(std::int32_t type)
{
    Gun gun;
    gun.ammoType = type;
    return gun;
}

// The three parameters are plain integers, so a swapped class and capacity still compile. The
// capacity matters to the refill tests, which expect a clip to be filled to exactly this number.
Gun OfClass(std::int32_t weaponClass, std::int32_t capacity, std::int32_t ammoType = 0)
{
    Gun gun;
    gun.weaponClass = weaponClass;
    gun.clipCapacity = capacity;
    gun.ammoType = ammoType;
    return gun;
}

Gun WithId(std::int32_t id)
{
    Gun gun;
    gun.weaponId = id;
    return gun;
}

Gun Temporary()
{
    Gun gun;
    gun.temporary = 1;
    return gun;
}

// A level with characters carrying weapons of assorted classes and ammunition
// types, the AI manager and the settings' local profile.
class Inventory : public ::testing::Test
{
protected:
    // The call log is static and outlives a test, so it is emptied here; otherwise the checks for
    // an empty log would see calls of an earlier test.
    Inventory() : filters(false)
    {
        level.world.m_aiManager = &ai;
        CallLog::Clear();
    }
    // Members are destroyed in reverse order, so ai goes before level. Clearing the pointer here
    // keeps the world from holding the address of a destroyed manager while the level is torn
    // down.
    ~Inventory() override { level.world.m_aiManager = nullptr; }

    // Builds a weapon that the fixture owns and returns a plain pointer for a character's slot.
    // The values go into the weapon's own descriptor, except for the metatype, which sits on the
    // object itself. The clip is not loaded from the capacity, so a test that needs rounds sets
    // them.
    Weapon* MakeGun(const Gun& gun)
    {
        guns.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, nullptr, nullptr, nullptr));
        Weapon* weapon = guns.back().get();
        Structs::Weapon& record = weapon->GetWeaponDescriptor();
        record.weaponClass = gun.weaponClass;
        record.ammoType = gun.ammoType;
        record.clipCapacity = gun.clipCapacity;
        record.weaponId = gun.weaponId;
        record.temporaryWeapon = gun.temporary;
        weapon->m_metatype = gun.metatype;
        return weapon;
    }

    // A soldier (or the player) over the fields, carrying the guns, all
    // usable, none in hand.
    Character* Arm(const std::vector<Gun>& carried, const CharacterFields& fields = {}, bool player = false)
    {
        auto made = gametest::ConstructCharacter(player ? "Player" : "Soldier", fields, 0, GameObject::kTypeCharacter,
                                                 nullptr, &level.world);
        gametest::PrepareCharacter(made.get());
        // Ownership moves to the level here; the returned pointer is the one to use from now on,
        // since made is empty after the move.
        Character* character = level.Join(std::move(made));
        if (player) {
            character->characterFlags |= Character::kCharacterPlayer;
            // A later call for a player replaces the world's main character, so in a loop the
            // newest one counts as the player.
            level.world.m_mainCharacter = character;
        }
        // The two arrays run in parallel and both have weaponCount entries. The count of usable
        // weapons is set by hand below and must agree with the ones written to weaponAvailable,
        // because SetWeaponAvailable adjusts it by differences and does not recount.
        character->weaponCount = static_cast<std::int32_t>(carried.size());
        character->weapons = new Weapon*[carried.size()];
        character->weaponAvailable = new std::int32_t[carried.size()];
        for (std::size_t i = 0; i < carried.size(); ++i) {
            character->weapons[i] = MakeGun(carried[i]);
            character->weaponAvailable[i] = 1;
        }
        character->availableWeaponCount = character->weaponCount;
        return character;
    }

    // Returns the stored numbers, not a yes or no, so a slot set to 5 appears as 5.
    static std::vector<std::int32_t> Available(const Character* c)
    {
        return std::vector<std::int32_t>(c->weaponAvailable, c->weaponAvailable + c->weaponCount);
    }
    // The inventory weapons that show, by index.
    static std::vector<std::int32_t> Shown(const Character* c)
    {
        std::vector<std::int32_t> shown;
        for (std::int32_t i = 0; i < c->weaponCount; ++i)
            if (c->weapons[i] && (c->weapons[i]->m_flags & GameObject::kFlagVisible))
                shown.push_back(i);
        return shown;
    }

    // Owning the ammunition upgrade in the settings' profile.
    void OwnUpgrade()
    {
        level.settings.GetLocalProfile()->SetItemBought(
            gametest::ArmorUpgradeItem(Character::kAmmoUpgrade));
    }

    // Declared before the level, so it is constructed first and destroyed last, and the filter
    // spans the level's set-up and teardown.
    gametest::LogFilterScope filters;
    gametest::CombatLevel level;
    // Must come after level, whose world it points to.
    AIManager ai{&level.world};
    // The armour upgrades name store items 1000 + n.
    gametest::ProgressionTables tables;
    // Each weapon is allocated on its own, so the plain pointers in the characters' slots stay
    // valid when this vector grows.
    std::vector<std::unique_ptr<Weapon>> guns;
};

// Shows where the stored count and the slots agree and where they part. Switching slot 1 off twice
// lowers the count once, from 4 to 3; giving the usable slot 2 the value 5 stores 5 but leaves the
// count alone; slots 4 and -1 lie outside the inventory and are ignored.
TEST_F(Inventory, AvailabilityKeepsTheCountExceptTheTwoSetToOneOperations)
{
    Character* c = Arm({{}, {}, {}, {}});
    c->SetWeaponAvailable(1, 0);
    c->SetWeaponAvailable(1, 0);
    c->SetWeaponAvailable(2, 5);
    c->SetWeaponAvailable(4, 0);
    c->SetWeaponAvailable(-1, 0);
    EXPECT_EQ(c->availableWeaponCount, 3);
    EXPECT_EQ(Available(c), (std::vector<std::int32_t>{1, 0, 5, 1}));

    // The search starts after the weapon in hand: from slot 3 it wraps to 0, and from 0 it passes
    // the unusable slot 1 and finds 2.
    c->currentWeaponIndex = 3;
    EXPECT_EQ(c->GetNextAvailableWeapon(), c->weapons[0]);
    c->currentWeaponIndex = 0;
    EXPECT_EQ(c->GetNextAvailableWeapon(), c->weapons[2]);

    // Both slots with metatype 77 become usable and the last match, slot 3, is put in hand, yet
    // the count is set to 1. Without a match the index becomes -1.
    c->weapons[1]->m_metatype = 77;
    c->weapons[3]->m_metatype = 77;
    c->MakeOnlyMetatypeAvailable(77);
    EXPECT_EQ(Available(c), (std::vector<std::int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(c->currentWeaponIndex, 3);
    EXPECT_EQ(c->availableWeaponCount, 1);
    c->MakeOnlyMetatypeAvailable(5);
    EXPECT_EQ(c->currentWeaponIndex, -1);

    // The slot in hand keeps its own value, here 0, while the others take the argument. The count
    // is again set to 1 although three slots are usable, so code that needs the true number must
    // look at the slots.
    c->currentWeaponIndex = 2;
    c->SetOtherWeaponsAvailable(1);
    EXPECT_EQ(Available(c), (std::vector<std::int32_t>{1, 1, 0, 1}));
    EXPECT_EQ(c->availableWeaponCount, 1);

    // The count alone decides here: slots 0, 1 and 3 are still usable, but a count of 0 gives
    // null.
    c->availableWeaponCount = 0;
    EXPECT_EQ(c->GetNextAvailableWeapon(), nullptr);
}

// The direction comes from pendingAction: 17 goes backward, while 0 and 16 go forward. An index of
// -1 means that no slot is named. A named slot that is unusable becomes the start of a forward
// search, even with 17 pending: from slot 1 of {1, 0, 0, 1} it passes 2 and lands on 3, where a
// search from the current slot 3 would have wrapped to 0.
TEST_F(Inventory, CycleWrapsSkipsUnusableWeaponsAndAdvancesTheSlotCursor)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> available;
        std::int32_t current;
        std::int32_t pending;
        std::int32_t index;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"forward", {1, 1, 1}, 0, 0, -1, 1},
        {"forward from the last wraps", {1, 1, 1}, 2, 16, -1, 0},
        {"forward skips the unusable", {1, 0, 0, 1}, 0, 16, -1, 3},
        {"forward from nothing in hand", {0, 1, 1}, -1, 0, -1, 1},
        {"backward", {1, 1, 1}, 2, 17, -1, 1},
        {"backward from the first wraps", {1, 1, 1}, 0, 17, -1, 2},
        {"backward skips the unusable", {1, 1, 0, 0}, 0, 17, -1, 1},
        {"an explicit index", {1, 1, 1}, 0, 17, 2, 2},
        {"an explicit unusable index moves forward", {1, 0, 0, 1}, 3, 17, 1, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets a fresh character, so no visibility or cursor is carried over from the
        // case before.
        Character* c = Arm(std::vector<Gun>(k.available.size()));
        for (std::size_t i = 0; i < k.available.size(); ++i)
            c->SetWeaponAvailable(static_cast<std::int32_t>(i), k.available[i]);
        c->currentWeaponIndex = k.current;
        c->pendingAction = k.pending;
        // The cursor starts on the last usable position, so one step must wrap to 0. With two
        // usable weapons it goes from 1 to 0.
        c->weaponSlotCursor = c->availableWeaponCount - 1;
        CallLog::Clear();
        EXPECT_TRUE(c->CycleWeapon(k.index));
        EXPECT_EQ(c->currentWeaponIndex, k.expected);
        EXPECT_EQ(c->weaponSlotCursor, 0);
        // Only the weapon now in hand shows.
        EXPECT_EQ(Shown(c), std::vector<std::int32_t>{k.expected});
    }

    // Without weapons nothing happens.
    Character* empty = Arm({});
    EXPECT_FALSE(empty->CycleWeapon(-1));
    EXPECT_EQ(empty->currentWeaponIndex, -1);
}

// With a temporary weapon in hand, RemoveTemporaryWeapons only sets the pending flag and leaves
// the slots usable. The next CycleWeapon carries the removal out for both temporary slots,
// lowering the count from 3 to 1, and clears the flag.
TEST_F(Inventory, TemporaryWeaponsGoAtTheNextSelectionWhenOneIsInHand)
{
    Character* c = Arm({{}, Temporary(), Temporary()});
    c->currentWeaponIndex = 1;
    c->RemoveTemporaryWeapons();
    EXPECT_EQ(c->removeTemporaryWeaponsPending, 1);
    EXPECT_EQ(Available(c), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_TRUE(c->CycleWeapon(0));
    EXPECT_EQ(Available(c), (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(c->availableWeaponCount, 1);
    EXPECT_EQ(c->removeTemporaryWeaponsPending, 0);

    // With an ordinary weapon in hand they go at once.
    Character* d = Arm({{}, Temporary()});
    d->currentWeaponIndex = 0;
    d->RemoveTemporaryWeapons();
    EXPECT_EQ(d->removeTemporaryWeaponsPending, 0);
    EXPECT_EQ(Available(d), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(d->availableWeaponCount, 1);
}

// Whether the weapon in hand is given up depends on the usable weapons that are not temporary.
// With one, the new gun is added; with two, slot 0 is switched off as slot 2 is switched on, so
// the count stays 2 and the 12 rounds of the old clip go to the rack. When one of the two is
// temporary, the new gun is added and the count rises to 3.
TEST_F(Inventory, RackWeaponIsAddedOrReplacesTheOneInHand)
{
    struct Case
    {
        const char* name;
        std::vector<Gun> guns;
        std::vector<std::int32_t> available;
        std::int32_t requested;
        std::int32_t rackRounds;
        std::vector<std::int32_t> expectedAvailable;
        std::int32_t expectedCount;
        std::int32_t expectedOldClip;
        std::int32_t expectedNewClip;
        std::int32_t expectedReserve;
        // The rounds the rack's slot holds afterwards: those handed over.
        std::int32_t handedOver;
    };
    const Gun rifle;
    const Gun temporary = Temporary();
    // Uses ammunition type 4, so its surplus goes to a different reserve from the rifles' type 0.
    // Of 3 rounds from the rack, 1 fills the clip and 2 go to the reserve.
    const Gun launcher = OfClass(Weapon::kClassLauncher, 1, 4);
    const Case cases[] = {
        {"one usable: added", {rifle, rifle, rifle}, {1, 0, 0}, 2, 20, {1, 0, 1}, 2, 12, 20, 0, 0},
        {"two usable: replaced, its clip handed over", {rifle, rifle, rifle}, {1, 1, 0}, 2, 20, {0, 1, 1}, 2, 0, 20, 0,
         12},
        {"two usable with a temporary one: added", {rifle, temporary, rifle}, {1, 1, 0}, 2, 20, {1, 1, 1}, 3, 12, 20,
         0, 0},
        {"more than the clip holds: the rest to the reserve", {rifle, rifle}, {1, 0}, 1, 50, {1, 1}, 2, 12, 30, 20, 0},
        {"a launcher takes one round", {rifle, launcher}, {1, 0}, 1, 3, {1, 1}, 2, 12, 1, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The player's: a soldier's clips are refilled by every refresh.
        Character* c = Arm(k.guns, {}, true);
        for (std::size_t i = 0; i < k.available.size(); ++i)
            c->SetWeaponAvailable(static_cast<std::int32_t>(i), k.available[i]);
        // Sets room for both ammunition types used in the cases, so that the surplus is not cut
        // off. With 50 rounds and a clip of 30, the remaining 20 must fit into the reserve.
        c->maxReserveAmmo[0] = c->maxReserveAmmo[4] = 100;
        c->currentWeaponIndex = 0;
        c->weapons[0]->SetClipAmmo(12);
        // One slot of the weapon taken: every gun here has the same id, so
        // the rack swaps it in place for the one handed over.
        WeaponRack* rack = level.AddKind<WeaponRack>("Rack", GameObject::kTypeWeaponRack, 0, {});
        const Weapon* taken = c->weapons[k.requested];
        // The rack keeps icon, weapon id and rounds in parallel lists, so all three need an entry
        // for the one slot. The id must be that of the requested weapon.
        rack->m_slotIcons = {taken->GetWeaponDescriptor().rackIconFrame};
        rack->m_slotWeaponIds = {taken->GetWeaponDescriptor().weaponId};
        rack->m_slotRounds = {k.rackRounds};
        // TakeWeaponFromRack has no parameters: the rack comes from m_triggerer and the slot from
        // requestedWeaponIndex, so both must be set before the call.
        c->m_triggerer = rack;
        c->requestedWeaponIndex = k.requested;
        CallLog::Clear();
        c->TakeWeaponFromRack();
        EXPECT_EQ(Available(c), k.expectedAvailable);
        EXPECT_EQ(c->availableWeaponCount, k.expectedCount);
        EXPECT_EQ(c->currentWeaponIndex, k.requested);
        EXPECT_EQ(c->weapons[0]->GetClipAmmo(), k.expectedOldClip);
        EXPECT_EQ(c->weapons[k.requested]->GetClipAmmo(), k.expectedNewClip);
        EXPECT_EQ(c->GetReserveAmmo(c->weapons[k.requested]->GetAmmoType()), k.expectedReserve);
        EXPECT_EQ(rack->m_slotRounds[0], k.handedOver);
    }
}

// Slots -1 and 2 are the nearest values outside an inventory of two. Slot 1 lies inside it, so the
// last part is about the turret. A refusal changes neither the weapon in hand nor the count and
// leaves nothing in the call log.
TEST_F(Inventory, RackWeaponIsRefusedOnATurretOrForASlotOutsideTheInventory)
{
    Character* c = Arm({{}, {}});
    c->currentWeaponIndex = 0;
    c->SetWeaponAvailable(1, 0);
    CallLog::Clear();
    for (std::int32_t requested : {-1, 2}) {
        c->requestedWeaponIndex = requested;
        c->TakeWeaponFromRack();
        EXPECT_EQ(c->currentWeaponIndex, 0);
        EXPECT_EQ(c->availableWeaponCount, 1);
    }
    c->requestedWeaponIndex = 1;
    c->mountedOnTurret = 1;
    c->TakeWeaponFromRack();
    EXPECT_EQ(c->currentWeaponIndex, 0);
    EXPECT_EQ(c->availableWeaponCount, 1);
    EXPECT_TRUE(CallLog::Calls().empty());
}

// Id 4 sits in slots 0 and 2, so the result shows the direction of the search: only team 1 in a
// match gets slot 2. Slot 2 is unusable, and the look-up still returns it; IsWeaponIdAvailable is
// the method that also asks whether the slot found is usable, and so answers false there.
TEST_F(Inventory, WeaponIdLookUpRunsFromTheLastForTeamOneInAMatch)
{
    Character* c = Arm({WithId(4), WithId(9), WithId(4)});
    c->SetWeaponAvailable(2, 0);
    struct Case
    {
        bool match;
        std::int32_t team;
        std::int32_t id;
        std::int32_t expected;
    };
    const Case cases[] = {
        {false, 1, 4, 0}, {true, 0, 4, 0}, {true, 1, 4, 2}, {true, 1, 9, 1}, {false, 0, 5, -1}, {true, 1, 5, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.team) + (k.match ? " in a match" : "") + " id " + std::to_string(k.id));
        level.world.m_isMultiplayer = k.match;
        c->m_team = k.team;
        EXPECT_EQ(c->FindWeaponIndexById(k.id), k.expected);
        EXPECT_EQ(c->FindWeaponById(k.id), k.expected >= 0 ? c->weapons[k.expected] : nullptr);
        EXPECT_EQ(c->IsWeaponIdAvailable(k.id), k.expected == 0 || k.expected == 1);
    }
}

// Each matching clip is filled to its own capacity, 8 and 6, even in slot 2, which is unusable.
// The pistol's clip stays at 0 because its class differs.
TEST_F(Inventory, ClipsOfAClassAreRefilled)
{
    Character* c = Arm({OfClass(Weapon::kClassShotgun, 8),
                        OfClass(Weapon::kClassPistol, 12),
                        OfClass(Weapon::kClassShotgun, 6)});
    c->SetWeaponAvailable(2, 0);
    c->RefillClipsOfClass(Weapon::kClassShotgun);
    EXPECT_EQ(c->weapons[0]->GetClipAmmo(), 8);
    EXPECT_EQ(c->weapons[1]->GetClipAmmo(), 0);
    EXPECT_EQ(c->weapons[2]->GetClipAmmo(), 6);
}

TEST_F(Inventory, RecoilRecoversByTheWeaponsRateOrFortyThreeDegreesUnarmed)
{
    Character* c = Arm({});
    c->recoilPitchAccum = -1.0f;
    const Character::RecoilStep unarmed = c->RecoverRecoil(1000);
    EXPECT_FLOAT_EQ(unarmed.pitch, 43.0f * 3.14159265f / 180.0f);
    EXPECT_EQ(unarmed.yaw, 0.0f);

    Character* d = Arm({{}});
    d->currentWeaponIndex = 0;
    // A high rate over 5000 ms would recover far more than the 0.01 outstanding. The step is
    // limited to what remains, and the accumulator ends at exactly 0 instead of passing it.
    d->weapons[0]->GetWeaponDescriptor().recoilRecoveryRate = 9000;
    d->recoilPitchAccum = -0.01f;
    EXPECT_EQ(d->RecoverRecoil(5000).pitch, 0.01f);
    EXPECT_EQ(d->recoilPitchAccum, 0.0f);

    // Nothing while a switch is under way, nor without recoil.
    d->recoilPitchAccum = -0.5f;
    d->pendingAction = Character::kActionWeaponSwitch;
    EXPECT_EQ(d->RecoverRecoil(5000).pitch, 0.0f);
    EXPECT_EQ(d->recoilPitchAccum, -0.5f);
    d->pendingAction = 0;
    d->recoilPitchAccum = 0.0f;
    EXPECT_EQ(d->RecoverRecoil(5000).pitch, 0.0f);
}

// SelectWeapon(-1) lands on slot 2, the last of the three, and clears the pending action. A
// refused slot returns before either is touched, so the index stays 2 and the action 16.
TEST_F(Inventory, SelectionHolsterAndRemovalEndWithARefresh)
{
    Character* c = Arm({{}, {}, {}});
    c->pendingAction = 16;
    c->SelectWeapon(-1);
    EXPECT_EQ(c->currentWeaponIndex, 2);
    EXPECT_EQ(c->pendingAction, 0);
    // Slots from scripts and exchanges outside the inventory are refused.
    c->pendingAction = 16;
    c->SelectWeapon(3);
    EXPECT_EQ(c->currentWeaponIndex, 2);
    EXPECT_EQ(c->pendingAction, 16);

    // Slot 0 is made unusable first, so that the exchange has to switch it on. It also switches
    // slot 1 off, puts slot 0 in hand and fills its clip to the capacity of 30.
    c->SetWeaponAvailable(0, 0);
    c->exchangeOutgoingSlot = 1;
    c->exchangeIncomingSlot = 0;
    c->SelectQueuedWeapon();
    EXPECT_EQ(Available(c), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(c->currentWeaponIndex, 0);
    EXPECT_EQ(c->weapons[0]->GetClipAmmo(), 30);
    c->exchangeIncomingSlot = 3;
    c->SelectQueuedWeapon();
    EXPECT_EQ(c->currentWeaponIndex, 0);

    c->HolsterWeapon();
    EXPECT_EQ(c->currentWeaponIndex, -1);
    c->currentWeaponIndex = 2;
    CallLog::Clear();
    c->RemoveAllWeapons();
    EXPECT_EQ(Available(c), (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(c->availableWeaponCount, 0);
    EXPECT_EQ(c->currentWeaponIndex, -1);
    EXPECT_TRUE(Shown(c).empty());
}

// The trigger stays clear only for an armed character with neither clip nor reserve. A reserve of
// -1 means unlimited and so counts as rounds. With nothing in hand there is no ammunition to check
// and the trigger is held. Pulling it fires nothing by itself: the clip is the same afterwards.
TEST_F(Inventory, TriggerStaysClearOnlyWithoutRoundsAndReserve)
{
    struct Case
    {
        bool armed;
        std::int32_t clip;
        std::int32_t reserve;
        bool held;
    };
    const Case cases[] = {
        {true, 0, 0, false}, {true, 0, 5, true}, {true, 0, -1, true}, {true, 3, 0, true}, {false, 0, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.clip) + " in the clip, " + std::to_string(k.reserve) + " in reserve");
        Character* c = Arm({OfAmmo(2)});
        c->currentWeaponIndex = k.armed ? 0 : -1;
        c->weapons[0]->SetClipAmmo(k.clip);
        c->reserveAmmo[2] = k.reserve;
        c->PullTrigger();
        EXPECT_EQ(c->IsTriggerHeld(), k.held);
        EXPECT_EQ(c->GetCurrentClipAmmo(), k.armed ? k.clip : 0);
    }
}

// ---- Ammunition.

TEST_F(Inventory, ReserveIsTakenAndAddedWithinTheEightTypes)
{
    // No weapon is needed, since reserves belong to the character and are indexed by ammunition
    // type.
    Character* c = Arm({});
    struct Case
    {
        std::int32_t type;
        std::int32_t reserve;
        std::int32_t n;
        std::int32_t given;
        std::int32_t left;
    };
    // A request gets at most what is there: 30 out of 12 gives 12. The unlimited -1 gives the full
    // 30 and stays -1. Types -1 and 8 lie just outside the valid range of 0 to 7 and give 0, both
    // when taking and when reading.
    const Case cases[] = {
        {1, 12, 30, 12, 0}, {1, -1, 30, 30, -1}, {1, 50, 30, 30, 20}, {-1, 50, 30, 0, 0}, {8, 50, 30, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("type " + std::to_string(k.type) + " reserve " + std::to_string(k.reserve));
        c->SetReserveAmmo(1, k.reserve);
        EXPECT_EQ(c->TakeReserveAmmo(k.type, k.n), k.given);
        EXPECT_EQ(c->GetReserveAmmo(k.type), k.left);
    }

    // Adding 25 to 30 would make 55, which is cut to the maximum of 40. Type 9 is ignored. An
    // unlimited reserve must not be added to, or -1 would become the ordinary number 24.
    c->maxReserveAmmo[3] = 40;
    c->SetReserveAmmo(3, 30);
    c->AddReserveAmmo(3, 25);
    EXPECT_EQ(c->GetReserveAmmo(3), 40);
    EXPECT_TRUE(c->IsReserveAmmoFull(3));
    c->AddReserveAmmo(9, 25);
    c->SetReserveAmmo(3, -1);
    c->AddReserveAmmo(3, 25);
    EXPECT_EQ(c->GetReserveAmmo(3), -1);
}

// The upgrade adds half, rounded down: 201 becomes 301 and 60 becomes 90. It is worked out when
// GetMaxReserveAmmo is called and not stored, so switching to multiplayer brings 201 back at once.
TEST_F(Inventory, TheUpgradeRaisesMaximaInSinglePlayerOnly)
{
    Character* c = Arm({OfAmmo(0), OfAmmo(1)});
    c->maxReserveAmmo[0] = 201;
    c->maxReserveAmmo[1] = 60;
    EXPECT_EQ(c->GetMaxReserveAmmo(0), 201);
    OwnUpgrade();
    EXPECT_EQ(c->GetMaxReserveAmmo(0), 301);
    level.world.m_isMultiplayer = true;
    EXPECT_EQ(c->GetMaxReserveAmmo(0), 201);
    level.world.m_isMultiplayer = false;

    // Both reserves stand at their upgraded maxima, so nothing is needed; one round fewer in type
    // 1 is enough to change that. An unlimited reserve needs nothing, but RefillAllReserveAmmo
    // still replaces its -1 with the maximum, 90. Type 2, which no gun here uses, stays at 0.
    c->SetReserveAmmo(0, 301);
    c->SetReserveAmmo(1, 90);
    EXPECT_FALSE(c->NeedsAmmo());
    c->SetReserveAmmo(1, 89);
    EXPECT_TRUE(c->NeedsAmmo());
    c->SetReserveAmmo(1, -1);
    EXPECT_FALSE(c->NeedsAmmo());
    c->RefillAllReserveAmmo();
    EXPECT_EQ(c->GetReserveAmmo(0), 301);
    EXPECT_EQ(c->GetReserveAmmo(1), 90);
    EXPECT_EQ(c->GetReserveAmmo(2), 0);
}

// A count of 0 means as many as fit. With 7 of 30 in the clip that is 23, leaving 77 of 100 in
// reserve; if the reserve holds only 10, the clip reaches 17. An explicit 40 goes in whole, so the
// clip ends at 47, above its capacity.
TEST_F(Inventory, ClipRefillTakesFromTheReserve)
{
    struct Case
    {
        std::int32_t n;
        std::int32_t clip;
        std::int32_t reserve;
        std::int32_t expectedClip;
        std::int32_t expectedReserve;
    };
    // A count above the free room is not trimmed.
    const Case cases[] = {{0, 7, 10, 17, 0}, {0, 7, 100, 30, 77}, {5, 7, 100, 12, 95}, {40, 7, 100, 47, 60}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.n) + " with " + std::to_string(k.clip));
        Character* c = Arm({OfAmmo(1)});
        c->currentWeaponIndex = 0;
        c->weapons[0]->SetClipAmmo(k.clip);
        c->SetReserveAmmo(1, k.reserve);
        c->RefillClip(k.n);
        EXPECT_EQ(c->weapons[0]->GetClipAmmo(), k.expectedClip);
        EXPECT_EQ(c->GetReserveAmmo(1), k.expectedReserve);
    }
}

// The limit keeps that many slots usable from the front, and -1 keeps them all. Reserves are
// filled only for types that a usable gun takes: with a limit of 2, type 2 gets nothing because
// its gun is in slot 3. Unusable guns also lose their clips.
TEST_F(Inventory, StockingFromTheRecord)
{
    struct Case
    {
        const char* name;
        std::int32_t limit;
        std::vector<std::int32_t> initial;
        std::vector<std::int32_t> maxima;
        bool upgrade;
        std::vector<std::int32_t> available;
        std::vector<std::int32_t> reserve;
        std::vector<std::int32_t> maxReserve;
        std::vector<std::int32_t> clips;
    };
    // The guns use ammunition types 0, 1, 1 and 2.
    const Case cases[] = {
        {"a limit of 2", 2, {40, 50, 60}, {80, 80, 80}, false, {1, 1, 0, 0}, {40, 50, 0, 0}, {80, 80, 80, 100},
         {9, 9, 0, 0}},
        {"no limit", -1, {40, 50, 60}, {80, 80, 80}, false, {1, 1, 1, 1}, {40, 50, 60, 0}, {80, 80, 80, 100},
         {9, 9, 9, 9}},
        {"none usable", 0, {40, 50, 60}, {80, 80, 80}, false, {0, 0, 0, 0}, {0, 0, 0, 0}, {80, 80, 80, 100},
         {0, 0, 0, 0}},
        {"no entry gives 100; the maximum rises to the reserve", -1, {40}, {20}, false, {1, 1, 1, 1},
         {40, 100, 100, 0}, {40, 100, 100, 100}, {9, 9, 9, 9}},
        {"an empty reserve empties the first clip of its type", -1, {40, 0, 60}, {80, 80, 80}, false, {1, 1, 1, 1},
         {40, 0, 60, 0}, {80, 80, 80, 100}, {9, 0, 9, 9}},
        {"the upgrade", -1, {90, 50, 60}, {80, 80, 80}, true, {1, 1, 1, 1}, {135, 75, 90, 0}, {135, 80, 80, 100},
         {9, 9, 9, 9}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.upgrade)
            OwnUpgrade();
        // The record has to be filled before Arm, because the character is constructed over these
        // fields and StockInventoryFromRecord reads them later.
        CharacterFields fields;
        fields.words[Structs::Character::kAvailableWeaponLimit] = k.limit;
        fields.initialAmmo = k.initial;
        fields.maxAmmo = k.maxima;
        Character* c = Arm({OfAmmo(0), OfAmmo(1), OfAmmo(1), OfAmmo(2)}, fields);
        // Any clip that stocking leaves alone keeps this 9, which tells it from one that was
        // emptied.
        for (std::int32_t i = 0; i < 4; ++i)
            c->weapons[i]->SetClipAmmo(9);
        c->StockInventoryFromRecord();
        EXPECT_EQ(Available(c), k.available);
        EXPECT_EQ(c->availableWeaponCount, k.limit == -1 ? 4 : k.limit);
        for (std::int32_t t = 0; t < 4; ++t) {
            EXPECT_EQ(c->GetReserveAmmo(t), k.reserve[t]) << "type " << t;
            EXPECT_EQ(c->maxReserveAmmo[t], k.maxReserve[t]) << "type " << t;
            EXPECT_EQ(c->weapons[t]->GetClipAmmo(), k.clips[t]) << "weapon " << t;
        }
        // The bought upgrade lives in the fixture's profile and not in the character, so it would
        // otherwise carry over into a following case.
        gametest::FreshLocalProfile(*level.settings.GetLocalProfile());
    }
}

// The remembered type wins only for the player, and only if the record or the shop has some of it;
// otherwise the lowest stocked type is taken, or 0 when there is none. In a match, the shop's
// grenade of type 4 does not help, so the choice is 0.
TEST_F(Inventory, GrenadeStockingChoosesTheFirstStockedOrTheRememberedType)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> grenades;
        bool player;
        bool match;
        std::int32_t remembered;
        std::int32_t shop;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"the first stocked", {0, 0, 3, 1}, false, false, -1, 0, 2},
        {"nothing stocked", {0, 0}, false, false, -1, 0, 0},
        {"nothing stocked in a match", {}, true, true, 4, 1, 0},
        {"the remembered type in stock", {0, 0, 3, 0, 2}, true, false, 4, 0, 4},
        {"the remembered type in the shop", {0, 0, 3}, true, false, 4, 1, 4},
        {"the remembered type nowhere", {0, 0, 3}, true, false, 4, 0, 2},
        {"only for the player", {0, 0, 3, 0, 2}, false, false, 4, 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        level.world.m_isMultiplayer = k.match;
        GameSettings::SetMainCharacterGrenadeId(k.remembered);
        gametest::SetExtraGrenades(*level.settings.GetLocalProfile(), 4, k.shop);
        CharacterFields fields;
        fields.initialGrenades = k.grenades;
        Character* c = Arm({{}}, fields, k.player);
        c->StockInventoryFromRecord();
        EXPECT_EQ(c->GetSelectedGrenadeType(), k.expected);
        // Types beyond the end of the record's list count as 0. Shop grenades are not copied into
        // these counts: with type 4 only in the shop, its count here stays 0 although it is
        // selected.
        for (std::int32_t g = 0; g < Character::kGrenadeTypes; ++g)
            EXPECT_EQ(c->grenadeCounts[g], g < static_cast<std::int32_t>(k.grenades.size()) ? k.grenades[g] : 0);
    }
    // The remembered grenade is set through a static call and is not part of the fixture, so it is
    // put back to -1 for the tests that follow.
    GameSettings::SetMainCharacterGrenadeId(-1);
    level.world.m_isMultiplayer = false;
}

// The search starts after type 5 and wraps. It finds type 3 first, then type 1 once the shop has
// some, and type 3 again in a match, where the shop is ignored. With nothing anywhere the
// selection stays at 5.
TEST_F(Inventory, NextStockedGrenadeTypeWrapsFromTheSelectedOne)
{
    Character* c = Arm({}, {}, true);
    c->grenadeCounts[3] = 1;
    c->selectedGrenadeType = 5;
    c->SelectNextStockedGrenadeType();
    EXPECT_EQ(c->GetSelectedGrenadeType(), 3);
    // The shop counts in single player only.
    gametest::SetExtraGrenades(*level.settings.GetLocalProfile(), 1, 2);
    c->selectedGrenadeType = 5;
    c->SelectNextStockedGrenadeType();
    EXPECT_EQ(c->GetSelectedGrenadeType(), 1);
    level.world.m_isMultiplayer = true;
    c->selectedGrenadeType = 5;
    c->SelectNextStockedGrenadeType();
    EXPECT_EQ(c->GetSelectedGrenadeType(), 3);
    level.world.m_isMultiplayer = false;
    c->grenadeCounts[3] = 0;
    gametest::FreshLocalProfile(*level.settings.GetLocalProfile());
    c->selectedGrenadeType = 5;
    c->SelectNextStockedGrenadeType();
    EXPECT_EQ(c->GetSelectedGrenadeType(), 5);
}

// Ending a throw clears the action and restarts the AI manager's grenade cooldown. The selection
// stays on type 1 while one is left.
TEST_F(Inventory, EndingAGrenadeActionRearmsTheAiTimerAndMovesOnWhenEmpty)
{
    Character* c = Arm({}, {}, true);
    c->grenadeCounts[1] = 1;
    c->grenadeCounts[4] = 2;
    c->selectedGrenadeType = 1;
    c->pendingAction = Character::kActionGrenadeThrow;
    c->EndGrenadeAction();
    EXPECT_EQ(c->pendingAction, 0);
    EXPECT_EQ(ai.GetGrenadeCooldown(), Character::kAiGrenadeTimerMs);
    EXPECT_EQ(c->GetSelectedGrenadeType(), 1);

    // Type 1 has run out in the counts, but one in the shop still keeps it selected. Only after
    // the profile is reset does the selection move on to type 4, which has 2. Action 13 is not the
    // throw, so it is left pending.
    c->grenadeCounts[1] = 0;
    gametest::SetExtraGrenades(*level.settings.GetLocalProfile(), 1, 1);
    c->pendingAction = 13;
    c->EndGrenadeAction();
    EXPECT_EQ(c->pendingAction, 13);
    EXPECT_EQ(c->GetSelectedGrenadeType(), 1);
    gametest::FreshLocalProfile(*level.settings.GetLocalProfile());
    c->EndGrenadeAction();
    EXPECT_EQ(c->GetSelectedGrenadeType(), 4);
}

// The held object's metatype decides which count goes down, and 1309 belongs to type 0. A grenade
// picked up from the world was never part of the stock, so the first call leaves the 2 alone and
// only the second takes one.
TEST_F(Inventory, HeldGrenadesComeOffTheStockOrTheShop)
{
    Character* c = Arm({}, {}, true);
    auto grenade = gametest::MakePooledObject("Frag", 1309);
    c->heldObject = grenade.get();
    c->grenadeCounts[0] = 2;
    c->heldObjectFromWorld = 1;
    c->ConsumeHeldGrenade();
    EXPECT_EQ(c->grenadeCounts[0], 2);
    c->heldObjectFromWorld = 0;
    c->ConsumeHeldGrenade();
    EXPECT_EQ(c->grenadeCounts[0], 1);

    // A shop grenade (type 1) comes off the shop's count, saved at once.
    auto shopGrenade = gametest::MakePooledObject("Flash", 1306);
    c->heldObject = shopGrenade.get();
    gametest::SetExtraGrenades(*level.settings.GetLocalProfile(), 1, 1);
    gametest::SettingsSaveWatch saves;
    c->ConsumeHeldGrenade();
    EXPECT_EQ(level.settings.GetLocalProfile()->GetShopItemCount(1), 0);
    EXPECT_TRUE(saves.Saved());
    // The shop has none left, so there is nothing to take off and no reason to save.
    c->ConsumeHeldGrenade();
    EXPECT_FALSE(saves.Saved());

    // Metatype 42 is no grenade, so holding it must not use up the stock.
    auto crate = gametest::MakePooledObject("Crate", 42);
    c->heldObject = crate.get();
    c->grenadeCounts[0] = 1;
    c->ConsumeHeldGrenade();
    EXPECT_EQ(c->grenadeCounts[0], 1);
    // The held objects are locals of this test and are destroyed before the character, so the
    // pointer is cleared while the crate still exists.
    c->heldObject = nullptr;
}

} // namespace

namespace {

// ---- The object in hand.

TEST_F(Inventory, GrenadesInHandComeFromThePoolByType)
{
    // Player and soldier use different metatypes for the same grenade type 0: 1309 and 1310. One
    // object of each is enough to show who takes which.
    Character* player = Arm({}, {}, true);
    Character* soldier = Arm({});
    GameObject* frags[2] = {};
    const std::int32_t metatypes[2] = {1309, 1310};
    for (std::int32_t i = 0; i < 2; ++i) {
        frags[i] = level.Join(gametest::MakePooledObject("Frag" + std::to_string(i), metatypes[i], nullptr,
                                                         &level.world));
        // The inactive flag marks an object as free in the pool; without it neither grenade could
        // be taken.
        frags[i]->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
    player->grenadeToThrowType = 0;
    player->TakeGrenadeInHand();
    EXPECT_EQ(player->heldObject, frags[0]);
    soldier->grenadeToThrowType = 0;
    soldier->TakeGrenadeInHand();
    EXPECT_EQ(soldier->heldObject, frags[1]);
    EXPECT_EQ(frags[1]->m_owner, soldier);
    EXPECT_TRUE(soldier->m_runtimeFlags & GameObject::kRuntimeIsOwner);
    // The player's is drawn with the first-person view, the soldier's not.
    EXPECT_TRUE(frags[0]->m_flags & Character::kGameDataFirstPerson);
    EXPECT_FALSE(frags[1]->m_flags & Character::kGameDataFirstPerson);

    // Type 2 has no object; nothing is taken while a hand is full, nor when
    // the pool has none.
    Character* other = Arm({});
    for (std::int32_t type : {2, 10, -1, 3}) {
        other->grenadeToThrowType = type;
        other->TakeGrenadeInHand();
        EXPECT_EQ(other->heldObject, nullptr) << type;
    }

    // Dropping undoes the taking: the hand is emptied, the type to throw goes back to -1, the
    // first-person flag is removed and the object is inactive again, free for the next taker. The
    // pending action ends as well.
    player->pendingAction = 15;
    player->DropHeldObjectAndEndAction();
    EXPECT_EQ(player->heldObject, nullptr);
    EXPECT_EQ(player->grenadeToThrowType, -1);
    EXPECT_EQ(player->pendingAction, 0);
    EXPECT_FALSE(frags[0]->m_flags & Character::kGameDataFirstPerson);
    EXPECT_TRUE(frags[0]->IsInactive());
    EXPECT_EQ(Character::GetGrenadeMetatype(0, true), 1309);
    EXPECT_EQ(Character::GetGrenadeMetatype(9, false), 1301);
}

// With an empty pool the call does nothing. Otherwise the free grenade is activated at the
// character's position, with the character as both thrower and owner, and its fuse is set from the
// grenade's own default of 2500.
TEST_F(Inventory, ALiveGrenadeIsLeftWhereTheCharacterFalls)
{
    Character* c = Arm({});
    c->m_position = {10, 20, 30};
    c->DropLiveGrenade(1310);
    EXPECT_TRUE(CallLog::Calls().empty()) << "no grenade in the pool";

    Grenade* grenade = level.AddKind<Grenade>("Frag", GameObject::kTypeGrenade, 1310, {});
    grenade->m_runtimeFlags |= GameObject::kRuntimeInactive;
    grenade->m_defaultFuse = 2500;
    // Creating the grenade may itself write to the log, so it is emptied again before the second
    // drop.
    CallLog::Clear();
    c->DropLiveGrenade(1310);
    EXPECT_EQ(grenade->GetThrower(), c);
    EXPECT_EQ(grenade->GetFuseTime(), 2500);
    EXPECT_EQ(grenade->m_owner, c);
    EXPECT_TRUE(c->m_runtimeFlags & GameObject::kRuntimeIsOwner);
    EXPECT_EQ(grenade->GetPosition(), c->m_position);
    EXPECT_FALSE(grenade->IsInactive());
    EXPECT_TRUE(grenade->m_flags & Character::kFlagLiveGrenade);
    EXPECT_TRUE(grenade->m_flags & GameObject::kFlagEnabled);
}

} // namespace
