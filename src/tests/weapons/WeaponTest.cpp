/*
 * Checks a single weapon's rules: reading its record, shots and clip, spread, shot cone, damage,
 * tracers, recharging, pooled effects and handling times. Make writes the chosen record words into
 * bytes, reads them back through the record reader and builds the weapon on the result, so each
 * test also passes through the file format. Tests then set the holder's crouch, movement or
 * position and call the weapon's methods directly. Movement is judged from the holder's previous
 * and current positions, or from the input vector where spread is concerned.
 */
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "records/RecordReader.h"
#include "records/Weapon.h"
#include "settings/GameSettings.h"
#include "support/ProgressionTables.h"
#include "profile/PlayerProfileLocal.h"
#include "weapons/BulletTraceManager.h"
#include "level/SceneObject.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitObjects.h"
#include "support/ScriptedDraws.h"
#include "support/LocalProfileKit.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::WeaponRecordFields;

// A weapon read from record bytes with the fields given, held by a
// character whose crouch, movement and position tests set.
class WeaponTest : public ::testing::Test
{
protected:
    WeaponTest() : holder(gametest::MakeCharacter("Soldier", 2, 0, GameObject::kTypeCharacter, nullptr, &world)) {}

    // Replaces the fixture's weapon, so a reference returned by an earlier call is no longer valid
    // after the next one.
    Weapon& Make(const WeaponRecordFields& fields, GameObject* owner = nullptr)
    {
        gametest::BasicFields basic;
        basic.type = GameObject::kTypeWeapon;
        basic.name = "Gun";
        gametest::RecordBytes bytes;
        bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildWeaponFields(fields));
        std::unique_ptr<Structs::GameObjectBasic> record = gametest::ReadObjectRecord(bytes.Get());
        EXPECT_TRUE(record);
        // The weapon takes over the record through release, so the unique_ptr must not free it as
        // well.
        weapon = std::make_unique<Weapon>(GameObject::kTypeWeapon, record.release(), owner, &world);
        return *weapon;
    }
    Weapon& Held(const WeaponRecordFields& fields) { return Make(fields, holder.get()); }

    World world;
    std::unique_ptr<Character> holder;
    // Declared last and so destroyed first, while its holder and the world still exist.
    std::unique_ptr<Weapon> weapon;
};

TEST_F(WeaponTest, ReadsTheRecordInFileOrderAndKeepsADeepCopy)
{
    WeaponRecordFields fields;
    // The pairs are the word's index in the weapon fields and its value. Words that are not named
    // keep the builder's defaults.
    fields.words = {{1, 11}, {58, 40}, {61, 10}, {86, 7}, {87, 12}, {88, 1}};
    fields.attachTargetName = "Mount";
    fields.nameSuffix = "sniper";
    fields.hitZoneFactors = {131072, 32768};
    fields.spreadTable = {2, 6, 20};
    Weapon& gun = Make(fields);
    const Structs::Weapon& copy = gun.GetWeaponDescriptor();
    EXPECT_EQ(copy.cameraKickScaleA, 11);
    EXPECT_EQ(copy.damage, 40);
    EXPECT_EQ(copy.farDamage, 10);
    EXPECT_EQ(copy.weaponClass, 7);
    EXPECT_EQ(copy.weaponId, 12);
    EXPECT_EQ(copy.lodByZoom, 1);
    // This word was not set above, and its default is read as -1, not 0.
    EXPECT_EQ(copy.pooledMetatypeA, -1);
    EXPECT_STREQ(copy.nameSuffix, "sniper");
    // The factors are fixed point with 65536 as one: 131072 / 65536 is 2 and 32768 / 65536 is 0.5.
    EXPECT_FLOAT_EQ(Structs::Weapon::FixedAt(copy.hitZoneDamageFactors, copy.hitZoneDamageFactorCount, 0), 2.0f);
    EXPECT_FLOAT_EQ(Structs::Weapon::FixedAt(copy.hitZoneDamageFactors, copy.hitZoneDamageFactorCount, 1), 0.5f);
    // A zone past the array reads 0.
    EXPECT_EQ(Structs::Weapon::FixedAt(copy.hitZoneDamageFactors, copy.hitZoneDamageFactorCount, 5), 0.0f);

    // The copy owns its strings and arrays: changing it leaves the shared record.
    const Structs::Weapon* shared = gun.GetBaseDescriptor();
    ASSERT_TRUE(shared);
    EXPECT_NE(shared, &copy);
    // These compare addresses, not text: the same string must be stored twice, or changing one
    // weapon would change the record it came from.
    EXPECT_NE(shared->nameSuffix, copy.nameSuffix);
    EXPECT_NE(shared->spreadTable.data, copy.spreadTable.data);
    gun.GetWeaponDescriptor().spreadTable.data[0] = 9;
    gun.GetWeaponDescriptor().damage = 1;
    EXPECT_EQ(shared->spreadTable.At(0), 2);
    EXPECT_EQ(shared->damage, 40);
    EXPECT_EQ(gun.GetDescriptor(), &gun.GetWeaponDescriptor());
}

TEST_F(WeaponTest, CategoryLabelsFollowTheClass)
{
    struct Case
    {
        std::int32_t weaponClass, ammoType, oneHanded;
        const char* label;
    };
    // In class 2 the ammunition type is looked at before the one-handed flag: type 6 gives
    // "assault_smg" although the flag is set. With type 3 the flag chooses between the two rifle
    // labels.
    const Case cases[] = {{1, 0, 0, "pistols"},      {2, 6, 1, "assault_smg"},     {2, 3, 1, "assaultrifles_1h"},
                          {2, 3, 0, "assaultrifles"}, {3, 0, 0, "shotguns"},       {4, 0, 0, "assault_smg"},
                          {5, 0, 0, "machineguns"},   {6, 0, 0, "launchers"},      {9, 0, 0, "launchers"},
                          {7, 0, 0, "snipers"},       {8, 0, 0, "knife"},          {12, 0, 0, "knife"}};
    for (const Case& c : cases) {
        WeaponRecordFields fields;
        fields.words = {{86, c.weaponClass}, {9, c.ammoType}, {53, c.oneHanded}};
        // Every case carries this suffix, so the other labels prove that their classes do not use
        // it.
        fields.nameSuffix = "knife";
        EXPECT_STREQ(Make(fields).GetCategoryName(), c.label) << "class " << c.weaponClass;
    }
}

TEST_F(WeaponTest, ShotsCountSpendAndBoundTheSpread)
{
    WeaponRecordFields fields;
    fields.words = {{21, 8}, {23, 50}, {63, 2}, {76, 3}, {78, 400}};
    fields.spreadTable = {2, 6, 20};
    Weapon& gun = Held(fields);
    gun.SetClipAmmo(2);
    // The bound is the table's last entry, 20, and word 23 scales it by 50 percent for a crouching
    // holder, which gives the 10 checked after the shot.
    gun.SetSpread(2.0f);
    holder->crouched = 1;
    gun.OnShot();
    EXPECT_EQ(gun.GetClipAmmo(), 1);
    EXPECT_EQ(gun.GetShotCounter(), 0);
    EXPECT_EQ(gun.GetReloadTimer(), 400) << "a self-recharging clip starts its countdown";
    EXPECT_FLOAT_EQ(gun.GetSpread(), 10.0f) << "crouched, the bound of 20 is halved";
    // 150 differs from the full 400, so a second shot that restarted the countdown would be
    // noticed.
    gun.SetReloadTimer(150);
    gun.OnShot();
    EXPECT_EQ(gun.GetReloadTimer(), 150) << "a running countdown goes on";
    // A soldier standing still runs dry.
    EXPECT_EQ(gun.GetClipAmmo(), 0);
}

TEST_F(WeaponTest, AMovingSoldierKeepsFiringExceptWithLaunchersAndSnipers)
{
    for (std::int32_t weaponClass : {2, 6, 7}) {
        WeaponRecordFields fields;
        fields.words = {{86, weaponClass}, {63, 5}};
        Weapon& gun = Held(fields);
        // The two positions differ, and that is what makes the holder count as moving. With equal
        // positions the clip would run dry for class 2 as well.
        holder->m_previousPosition = {0, 0, 0};
        holder->SetPosition({5, 0, 0});
        gun.SetClipAmmo(1);
        gun.OnShot();
        EXPECT_EQ(gun.GetClipAmmo(), weaponClass == 2 ? 1 : 0) << "class " << weaponClass;
    }
}

TEST_F(WeaponTest, SpreadSettlesOnItsTargetWithoutPassingIt)
{
    WeaponRecordFields fields;
    fields.words = {{20, 100}, {22, 10}};
    fields.spreadTable = {2, 6, 20};
    Weapon& gun = Held(fields);
    gun.SetSpread(2.0f);
    // Input of half strength puts the target halfway between the first two table entries: 2 + 0.5
    // * (6 - 2) = 4.
    holder->m_inputVector = {0.5f, 0, 0};
    gun.UpdateSpread(10);
    EXPECT_FLOAT_EQ(gun.GetSpread(), 2.3f);
    // A step this long would carry the spread far beyond 4, so it must be cut off at the target.
    gun.UpdateSpread(100000);
    EXPECT_EQ(gun.GetSpread(), 4.0f);
    gun.UpdateSpread(10);
    EXPECT_EQ(gun.GetSpread(), 4.0f);
    // Without input the target is the first entry again, and the same long step must stop at 2 on
    // the way down.
    holder->m_inputVector = {};
    gun.UpdateSpread(100000);
    EXPECT_EQ(gun.GetSpread(), 2.0f);
    // Turning widens the spread up to the bound.
    gun.RecoverSpread(3.0f, 4.0f);
    EXPECT_EQ(gun.GetSpread(), 20.0f);
}

TEST_F(WeaponTest, AShortSpreadTableReadsZeroPastItsEnd)
{
    WeaponRecordFields fields;
    fields.words = {{20, 100}, {21, 5}};
    // With one entry, both the moving value and the bound lie past the end of the table and are
    // read as 0.
    fields.spreadTable = {3};
    Weapon& gun = Held(fields);
    gun.SetClipAmmo(5);
    gun.OnShot();
    EXPECT_EQ(gun.GetSpread(), 0.0f) << "a missing bound is 0";
    holder->m_inputVector = {1, 0, 0};
    // At full input the target is the missing second entry, so the spread falls from 3 to 0.
    gun.SetSpread(3.0f);
    gun.UpdateSpread(100000);
    EXPECT_EQ(gun.GetSpread(), 0.0f);
}

TEST_F(WeaponTest, TheShotConeKicksUpAndNeverDividesByZero)
{
    struct Case
    {
        std::int32_t coneYaw, kickMax, kickMin, draw;
        float yawCenti, pitchCenti;
    };
    // The kick is the draw modulo the range plus the minimum. A range of 0, as with 50 and 50, or
    // a negative one, as with 40 and 60, would make no valid modulo, so the minimum is used
    // directly.
    const Case cases[] = {
        {0, 50, 50, 7, 0.0f, -50.0f},  // no cone width: no yaw error, no draw
        {1, 50, 50, 0, -1.0f, -50.0f}, // yaw -0.01 degree
        {1, 50, 50, 1, 0.0f, -50.0f},  // or 0
        {-3, 40, 60, 0, 0.0f, -60.0f}, // an inverted kick range kicks by its minimum
        {0, 80, 20, 30, 0.0f, -50.0f}, // 30 % 60 + 20
    };
    for (const Case& c : cases) {
        WeaponRecordFields fields;
        fields.words = {{64, c.coneYaw}, {65, c.kickMax}, {67, c.kickMin}};
        Weapon& gun = Held(fields);
        // The same number is queued twice, so the pitch gets it whether or not the yaw has taken a
        // draw before.
        gametest::ScriptedDraws draws({c.draw, c.draw});
        // Both start at 1, so an output that was left unwritten would fail the comparison.
        float yaw = 1.0f;
        float pitch = 1.0f;
        gun.ComputeShotCone(yaw, pitch);
        // The factor is pi / 18000, which turns hundredths of a degree into radians.
        EXPECT_FLOAT_EQ(yaw, c.yawCenti * 0.00017453292f) << c.coneYaw;
        EXPECT_FLOAT_EQ(pitch, c.pitchCenti * 0.00017453292f) << c.kickMax << " " << c.kickMin;
    }
}

TEST_F(WeaponTest, DamageFallsOffInAStraightLine)
{
    WeaponRecordFields fields;
    // Damage is 40 up to a distance of 100 and 10 from 300 on. At 200 it is halfway, 25, and 25 /
    // 40 gives the factor 0.625; at the far end 10 / 40 gives 0.25.
    fields.words = {{58, 40}, {59, 100}, {60, 300}, {61, 10}};
    Weapon& gun = Held(fields);
    holder->SetPosition({0, 0, 0});
    auto target = gametest::MakeObject(0, 0, "Target");
    const struct
    {
        float distance, factor;
    } cases[] = {{50, 1.0f}, {100, 1.0f}, {200, 0.625f}, {300, 0.25f}, {900, 0.25f}};
    for (const auto& c : cases) {
        target->SetPosition({c.distance, 0, 0});
        EXPECT_FLOAT_EQ(gun.GetDistanceFactor(target.get()), c.factor) << c.distance;
    }
    // Without damage to fall from the factor stays 1.
    gun.GetWeaponDescriptor().damage = 0;
    EXPECT_EQ(gun.GetDistanceFactor(target.get()), 1.0f);
    // Without a character holder there is no damage.
    EXPECT_EQ(Make(fields).GetDamage(), 0.0f);
}

TEST_F(WeaponTest, TracerAndEffectSchedules)
{
    struct Case
    {
        std::int32_t tracerInterval, effectInterval, counter;
        bool tracer, effect;
    };
    // A shot is marked when its counter divides evenly by the interval: 3 fits the tracer's 3 but
    // not the effect's 2, and 4 the other way round. An interval of 0 or less means opposite
    // things for the two: each shot is a tracer with 0, but no effect is made with 0 or -1.
    const Case cases[] = {
        {3, 2, -1, false, false}, // a negative counter marks nothing
        {3, 2, 0, true, true},    // the first shot after a reset
        {3, 2, 3, true, false},   {3, 2, 4, false, true},
        {0, 0, 5, true, false},   // an interval of 0 passes every shot; no effect ever
        {1, -1, 7, true, false},
    };
    for (const Case& c : cases) {
        WeaponRecordFields fields;
        fields.words = {{84, c.tracerInterval}, {42, c.effectInterval}, {63, 99}};
        Weapon& gun = Held(fields);
        // Enough rounds for the longest case, so the clip does not run out while the counter is
        // brought up.
        gun.SetClipAmmo(99);
        gun.ResetShotCounter();
        // A reset puts the counter at -1, so starting there leaves it at exactly the wanted
        // number. For the case of -1 no shot is fired.
        for (std::int32_t i = -1; i < c.counter; ++i)
            gun.OnShot();
        EXPECT_EQ(gun.IsTracerShot(), c.tracer) << c.tracerInterval << " at " << c.counter;
        EXPECT_EQ(gun.IsEffectShot(), c.effect) << c.effectInterval << " at " << c.counter;
    }
}

TEST_F(WeaponTest, ASelfRechargingClipStepsUntilFull)
{
    WeaponRecordFields fields;
    fields.words = {{63, 5}, {75, 2}, {76, 3}, {78, 100}};
    Weapon& gun = Held(fields);
    gun.SetClipAmmo(5);
    for (std::int32_t i = 0; i < 5; ++i)
        gun.OnShot();
    EXPECT_EQ(gun.GetClipAmmo(), 0);
    // Each full period of 100 ms adds 2 rounds. The third would make 6 and is cut to the capacity
    // of 5.
    const std::int32_t expected[] = {2, 4, 5};
    for (std::int32_t clip : expected) {
        // The period is split into 60 and 40 ms to show that elapsed time is carried over between
        // calls.
        gun.ReloadStep(60);
        gun.ReloadStep(40);
        EXPECT_EQ(gun.GetClipAmmo(), clip);
    }
    EXPECT_LE(gun.GetReloadTimer(), 0) << "a full clip stops the countdown";
    EXPECT_TRUE(gun.CannotReload());
}

TEST_F(WeaponTest, PooledRequestsAreRaisedNeverLoweredAndTheListDropsOverflow)
{
    WeaponRecordFields fields;
    fields.words = {{9, 2}, {10, 77}, {11, 76}};
    World::PoolTable table;
    table.Add(9, 1869);
    // A living enemy's launcher needs no rocket trails.
    Held(fields).CollectPooledMetatypes(table, 3);
    // Asks for less than the call before it. Metatypes 76 and 77, taken from words 11 and 10, must
    // still stand at 3 in the table, and the 9 entered for 1869 must stay too.
    Make(fields).CollectPooledMetatypes(table, 1);
    const std::int32_t expected[][2] = {{9, 1869}, {2, 1870}, {3, 76}, {3, 77}, {4, 1859}, {4, 1860}};
    ASSERT_EQ(table.count, 6);
    for (std::int32_t i = 0; i < table.count; ++i) {
        EXPECT_EQ(table.pairs[i][0], expected[i][0]) << i;
        EXPECT_EQ(table.pairs[i][1], expected[i][1]) << i;
    }
    World::PoolTable full;
    // Different metatypes, because a repeated one would raise an existing pair and not take a new
    // place.
    for (std::int32_t i = 0; i < World::PoolTable::kMaxPairs; ++i)
        full.Add(0, 5000 + i);
    Make(fields).CollectPooledMetatypes(full, 3);
    EXPECT_EQ(full.count, World::PoolTable::kMaxPairs);
    // The table was full, so the request for 1869 is dropped without pushing out a pair that was
    // there before.
    EXPECT_EQ(full.Find(1869), -1);
}

TEST_F(WeaponTest, AShotgunDrawsSixTracersAroundThePointAhead)
{
    WeaponRecordFields fields;
    fields.words = {{86, 3}, {17, 4}, {15, 30}};
    Weapon& gun = Held(fields);
    SceneObject model;
    // The model is a local lent to the weapon. It is taken back at the end so that the weapon does
    // not hold it when it is destroyed.
    gun.m_sceneObject = &model;
    model.m_rootNode = new zanith::scene::CEmptySceneNode(-1);
    world.m_bulletTraces = new BulletTraceManager(nullptr);
    // Two scatter draws for each pellet, then the tracer's head start.
    gametest::ScriptedDraws draws({0, 199, 0, 100, 100, 0, 0, 0, 0, 199, 199, 0, 50, 150, 0, 100, 0, 0});
    gun.AddShotTracers({0, 0, 0}, {0, 0, 1000});
    const BulletTraceManager& traces = *world.m_bulletTraces;
    ASSERT_EQ(traces.GetTraceCount(), 6);
    // A draw from 0 to 199 becomes (draw - 100) / 4: the first pair, 0 and 199, gives -25 and
    // 24.75. A draw of 100 lands on the axis.
    EXPECT_EQ(traces.GetTrace(0).end.X, -25.0f);
    EXPECT_FLOAT_EQ(traces.GetTrace(0).end.Y, 24.75f);
    for (std::int32_t i = 0; i < traces.GetTraceCount(); ++i) {
        const BulletTraceManager::Trace& trace = traces.GetTrace(i);
        // The tracers end 300 units ahead, although the point aimed at lies 1000 away.
        EXPECT_EQ(trace.end.Z, 300.0f);
        EXPECT_LE(std::fabs(trace.end.X), 25.0f);
        EXPECT_LE(std::fabs(trace.end.Y), 25.0f);
        EXPECT_EQ(trace.width, 4);
        // The length is stored as a fraction of the path. Times the path's own distance it gives
        // back the 30 from word 15, however far the pellet scattered.
        EXPECT_FLOAT_EQ(trace.length * trace.end.getDistanceFrom(trace.start), 30.0f);
    }
    world.m_bulletTraces.reset();
    gun.m_sceneObject = nullptr;
}

TEST_F(WeaponTest, TheSinglePlayerSpeedUpgradeHalvesHandlingTimes)
{
    // The armour upgrades name store items 1000 + n.
    gametest::ProgressionTables tables;
    GameSettings settings;
    WeaponRecordFields fields;
    fields.words = {{50, 201}, {51, 301}};
    Weapon& gun = Held(fields);
    EXPECT_EQ(gun.GetSwitchTime(), 301);
    EXPECT_EQ(gun.GetAimTime(), 201);
    settings.GetLocalProfile()->SetItemBought(gametest::ArmorUpgradeItem(Weapon::kSpeedUpgrade));
    // Halving is done in whole numbers: 301 / 2 gives 150 and 201 / 2 gives 100.
    EXPECT_EQ(gun.GetSwitchTime(), 150);
    EXPECT_EQ(gun.GetAimTime(), 100);
    world.m_isMultiplayer = true;
    EXPECT_EQ(gun.GetSwitchTime(), 301) << "not in a multiplayer game";
    world.m_isMultiplayer = false;
}

TEST_F(WeaponTest, ShotsFromBehindTakeTheRearFactor)
{
    WeaponRecordFields fields;
    fields.words = {{14, 150}};
    Weapon& gun = Held(fields);
    auto target = gametest::MakeObject(0, 0, "Target");
    // The target stands at the origin with its front towards positive Z.
    target->SetPosition({0, 0, 0});
    const struct
    {
        zanith::core::vector3df shooter;
        float factor;
    } cases[] = {{{0, 0, 100}, 1.0f}, {{100, 0, 10}, 1.0f}, {{0, 0, -100}, 1.5f}};
    // A shooter to the side and slightly ahead still gets 1. From behind, word 14 applies as a
    // percentage, so 150 becomes 1.5.
    for (const auto& c : cases) {
        holder->SetPosition(c.shooter);
        EXPECT_FLOAT_EQ(gun.GetRearHitFactor(target.get()), c.factor) << c.shooter.X << " " << c.shooter.Z;
    }
}

TEST_F(WeaponTest, ThePlayersEmptyClipIsFlaggedForTheHud)
{
    WeaponRecordFields fields;
    fields.words = {{63, 5}};
    Weapon& gun = Held(fields);
    world.m_mainCharacter = holder.get();
    holder->characterFlags |= Character::kCharacterPlayer;
    // The holder must count as standing still, because a moving one would keep the last round and
    // the clip would not become empty.
    holder->m_previousPosition = holder->GetPosition();
    gun.SetClipAmmo(1);
    gun.OnShot();
    EXPECT_EQ(gun.GetClipAmmo(), 0);
    EXPECT_EQ(world.m_clipEmpty, 1);
    // The holder is destroyed before the world, so the world's pointer to it is cleared first.
    world.m_mainCharacter = nullptr;
}

} // namespace
