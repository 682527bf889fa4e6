/*
 * Builds pick-ups from record bytes, moves a player into them and checks what is handed over.
 * AddPickUp creates a ready pick-up at the origin, and WalkIn puts the player on it and updates it
 * once. Items are given on entry, not for staying inside, so a test that wants a second helping
 * has to move the player out and update in between. Other tests call GiveItem, the corner checks
 * or the spawn table directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "records/PickableObject.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitObjects.h"
#include "support/LogFilterScope.h"
#include "weapons/GrenadeRack.h"
#include "weapons/PickableObject.h"
#include "world/World.h"

namespace {

using zanith::core::vector3df;

class PickUps : public ::testing::Test
{
protected:
    PickUps()
    {
        player = level.AddPlayer({0, 0, 0}, "Soldier");
        // Starts far outside the small pick-ups at the origin, so the first WalkIn is a real
        // entry.
        player->m_position = {5000, 0, 0};
    }
    PickableObject* AddPickUp(const std::vector<std::int32_t>& kinds, const std::vector<std::int32_t>& amounts,
                              std::int32_t radius = 30, GameObject* owner = nullptr, float yaw = 0.0f)
    {
        gametest::BasicFields basic;
        basic.type = GameObject::kTypePickableObject;
        // The counter makes names unique within a test and starts anew for each one, so a test's
        // first pick-up is Ammo1.
        basic.name = "Ammo" + std::to_string(++made);
        gametest::TriggerZoneFields fields;
        // The prefix matches the player's name, which is what lets the player set off the zone.
        // The fixed event 4 appears in the tests as bit 4 of m_eventBits.
        fields.firstPrefixes = {"Soldier"};
        fields.values[TriggerZone::kFieldFixedEvent] = 4;
        gametest::RecordBytes bytes;
        bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildTriggerZoneFields(fields));
        // These follow the basic and trigger zone parts in the order the record is read: kinds,
        // amounts, radius.
        bytes.Words(kinds).Words(amounts).Word(radius);
        std::unique_ptr<Structs::GameObjectBasic> record = gametest::ReadObjectRecord(bytes.Get());
        EXPECT_NE(record, nullptr);
        // The release hands the record to the pick-up, so this function no longer frees it.
        auto pickUp = std::make_unique<PickableObject>(GameObject::kTypePickableObject, record.release(), owner,
                                                       &level.world);
        PickableObject* joined = level.Join(std::move(pickUp));
        joined->Load(nullptr);
        joined->m_flags = GameObject::kFlagEnabled;
        // Placement is set after Load and before BuildCorners, so the corners belong to a pick-up
        // at the origin with scale 1 and the yaw asked for.
        joined->m_position = {};
        joined->m_rotation = {0, yaw, 0};
        joined->m_scale = {1, 1, 1};
        joined->RefreshWatchList();
        joined->BuildCorners();
        return joined;
    }
    // The player walks in and the pick-up updates once.
    void WalkIn(PickableObject* pickUp)
    {
        player->m_position = pickUp->GetPosition();
        pickUp->Update(16);
    }

    gametest::CombatLevel level;
    Character* player = nullptr;
    int made = 0;
};

TEST_F(PickUps, AmmunitionIsCappedAndGrenadesComeOnlyOfTheSelectedKind)
{
    player->maxReserveAmmo[2] = 100;
    player->reserveAmmo[2] = 90;
    player->selectedGrenadeType = 1;
    player->grenadeMaxCounts[0] = player->grenadeMaxCounts[1] = 4;
    player->grenadeCounts[1] = 0;
    // Kind 2 would bring the reserve to 90 + 30 = 120 and is capped at 100. Kinds 9 and 10 are
    // grenades of types 0 and 1; type 1 is selected, so only the 3 of kind 10 are given.
    PickableObject* pickUp = AddPickUp({2, 9, 10, 8, 12}, {30, 2, 3, 5, 5});
    CallLog::Clear();
    WalkIn(pickUp);
    EXPECT_EQ(player->reserveAmmo[2], 100);
    EXPECT_EQ(player->grenadeCounts[0], 0);
    EXPECT_EQ(player->grenadeCounts[1], 3);
    EXPECT_EQ(pickUp->m_eventBits, 1u << 4);

    // Staying inside gives nothing more; walking in again does, up to the cap.
    pickUp->Update(16);
    EXPECT_EQ(player->grenadeCounts[1], 3);
    player->m_position = {5000, 0, 0};
    // This update is needed for the pick-up to notice that the player has left. The next entry
    // then adds 3 to 3, capped at 4.
    pickUp->Update(16);
    WalkIn(pickUp);
    EXPECT_EQ(player->grenadeCounts[1], 4);

    // A reset lets the one still inside enter again.
    player->grenadeCounts[1] = 0;
    pickUp->Reset();
    pickUp->Update(16);
    EXPECT_EQ(player->grenadeCounts[1], 3);
}

TEST_F(PickUps, APlayerOnATurretGetsNothingButTheRackIsToldOnlyForRackOwners)
{
    auto* rack = level.AddKind<GameObject>("Rack", GameObject::kTypeWeaponRackAlt, 0, {9000, 0, 0});
    auto* grenades = level.AddKind<GameObject>("Grenades", GrenadeRack::kTypeGrenadeRack, 0, {9000, 0, 0});
    auto* other = level.AddKind<GameObject>("Shelf", GameObject::kTypeWeaponRack, 0, {9000, 0, 0});
    player->mountedOnTurret = 1;
    player->reserveAmmo[0] = 0;
    player->maxReserveAmmo[0] = 50;
    for (GameObject* owner : {rack, grenades, other}) {
        SCOPED_TRACE(owner->GetName());
        PickableObject* pickUp = AddPickUp({0}, {10}, 30, owner);
        CallLog::Clear();
        WalkIn(pickUp);
        EXPECT_EQ(player->reserveAmmo[0], 0);
        EXPECT_TRUE(CallLog::Calls().empty());
        EXPECT_EQ(pickUp->m_eventBits, 1u << 4);
        // Being told depends on the owner's type: the alternate weapon rack and the grenade rack
        // are, the plain weapon rack is not. It happens even though the player on the turret
        // receives nothing.
        const bool told = owner != other;
        EXPECT_EQ(owner->m_eventBits, told ? 1u << PickableObject::kEventTaken : 0u);
        if (told) {
            EXPECT_EQ(owner->m_user, pickUp);
        }
        // The next pick-up is made at the same spot, so the player is moved out and this one is
        // made inactive first.
        player->m_position = {5000, 0, 0};
        pickUp->Update(16);
        pickUp->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
}

TEST_F(PickUps, GiveItemRefusesObjectsThatAreNotCharacters)
{
    PickableObject* pickUp = AddPickUp({0}, {10});
    auto* crate = level.AddKind<GameObject>("Crate", GameObject::kTypePlain, 0, {});
    EXPECT_FALSE(pickUp->GiveItem(crate, 0, 10));
    EXPECT_FALSE(pickUp->GiveItem(nullptr, 0, 10));
    // Kind 7 is the last one accepted here; 8 and -1 mark the refusals on either side.
    EXPECT_TRUE(pickUp->GiveItem(player, 7, 1));
    EXPECT_FALSE(pickUp->GiveItem(player, 8, 1));
    EXPECT_FALSE(pickUp->GiveItem(player, -1, 1));
}

TEST_F(PickUps, MissingAmountsReadZeroWithOneLine)
{
    gametest::LogFilterScope filters(true, 2);
    // The capture must come before AddPickUp, since the line is logged while the pick-up is being
    // set up.
    gametest::ConsoleCapture console;
    PickableObject* pickUp = AddPickUp({0, 1, 2}, {7});
    EXPECT_EQ(console.Take(), "Pick-up Ammo1 has 3 item kinds and 1 amounts; the others give 0\n");
    EXPECT_EQ(pickUp->m_amounts, (std::vector<std::int32_t>{7, 0, 0}));
}

TEST_F(PickUps, TheColumnFootprintAndItsHeight)
{
    PickableObject* pickUp = AddPickUp({}, {}, 40, nullptr, 0.0f);
    EXPECT_EQ(pickUp->GetCorner(0), vector3df(-40, -200, -40));
    EXPECT_EQ(pickUp->GetCorner(3), vector3df(40, 200, 40));
    struct Case
    {
        vector3df point;
        bool inside;
    };
    // The limits belong to the inside: 40 and 200 count, 41 and 201 do not. The first point is
    // about 57 from the centre, so the footprint is a square and not a circle of radius 40.
    for (const Case& c : std::vector<Case>{{{40, 0, -40}, true},
                                           {{0, 200, 0}, true},
                                           {{0, 201, 0}, false},
                                           {{41, 0, 0}, false},
                                           {{0, -150, 39}, true}})
        EXPECT_EQ(pickUp->IsPointInside(c.point), c.inside) << c.point.X << " " << c.point.Y << " " << c.point.Z;
}

TEST_F(PickUps, PoolRequirementsRaiseTheThrownGrenadesAndTheirEffects)
{
    PickableObject* pickUp = AddPickUp({9, 9, 10, 0, 11}, {1, 1, 1, 1, 1});
    // Each row is an amount and a metatype. Grenade kinds need at least 4 of the grenade and 8 of
    // its effect: the 2 rises to 4, while the 9 already suffices and stays. The second kind 9 adds
    // nothing more, kind 0 needs nothing, and kinds 10 and 11 append two rows each, taking count
    // from 2 to 6.
    std::int32_t pairs[256][2] = {{2, 1309}, {9, 991}};
    std::int32_t count = 2;
    pickUp->CollectSpawnMetatypes(pairs, count);
    std::vector<std::pair<std::int32_t, std::int32_t>> table;
    for (std::int32_t i = 0; i < count; ++i)
        table.emplace_back(pairs[i][0], pairs[i][1]);
    EXPECT_EQ(table, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                         {4, 1309}, {9, 991}, {4, 1306}, {8, 990}, {4, 1303}, {8, 987}}));
}

} // namespace
