// The aim and ray stage of a shot on the combat level's Bullet world: rays
// from the screen point or the muzzle, pushes, impact effects, the firing
// loop's flags, the objects told that they were shot, tracers, the near-miss
// sound and the aim error.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "support/CallLog.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitWeapons.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"
#include "weapons/BulletTraceManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace charactershotstest {

using vector3df = zanith::core::vector3df;
using Calls = std::vector<std::string>;
using gametest::LoggedCalls;

// ChooseImpactEffect gives this metatype for material 7, so the pool filled under it is the one a
// hit on the test wall draws from.
constexpr std::int32_t kSpark = 900;

// The player at the origin, the camera at its eyes looking along +z, one
// room around everything (hits in it are on the level), a wall 1000 units
// ahead and a pool of sparks (the impact of material 7, a body that is not
// the level's mesh).
class CharacterShots : public ::testing::Test
{
protected:
    // The room must exist before the camera is set in it, and the player before the gun that is
    // made for him. The log is cleared last, so a test sees the calls of its own shots and not
    // those of the setup.
    CharacterShots()
    {
        room = level.rooms.AddRoom({-8000, -8000, -8000}, {8000, 8000, 8000});
        level.rooms.SetCamera({0, 0, 0}, room);
        traces = new BulletTraceManager(&level.rooms.scene);
        level.world.m_bulletTraces = traces;
        player = level.AddPlayer({0, 0, 0});
        gun = gametest::MakeWeapon("Gun", {}, player, &level.world);
        Structs::Weapon& record = gun->GetWeaponDescriptor();
        record.damage = 10;
        record.pelletCount = 1;
        record.effectInterval = 1;
        record.clipCapacity = 30;
        gun->SetClipAmmo(30);
        // The fixture holds this node and the scene's root has it as a child, which is why the
        // destructor has to take it out of the scene as well.
        muzzle = new zanith::scene::CEmptySceneNode(-1);
        level.rooms.scene.getRootSceneNode()->addChild(muzzle);
        gun->m_muzzleFlashNode = muzzle.get();
        gametest::HandWeapon(player, gun.get());
        level.AddWall({-500, -500, 1000}, {500, 500, 1100});
        level.AddPool(kSpark, 2, "Spark");
        level.AimHud(player);
        CallLog::Clear();
    }
    ~CharacterShots() override
    {
        // Members are destroyed after this body, in reverse order of declaration, so the scene and
        // the world still exist here. The world is made to forget the manager before the fixture's
        // own reference to it is released.
        traces->Clear();
        level.world.m_bulletTraces = nullptr;
        muzzle->remove();
    }

    // The player's next pellet goes from the reticle's screen point along
    // the screen ray from `from` to `to`.
    void AimScreen(const vector3df& from, const vector3df& to)
    {
        // The ray serves one pellet, so tests that fire several times set it again before each
        // shot.
        level.rooms.scene.m_hasScreenRay = true;
        level.rooms.scene.m_screenRay[0] = from;
        level.rooms.scene.m_screenRay[1] = to;
    }

    Character* AddSoldier(const std::string& name, const vector3df& at)
    {
        Character* soldier = level.AddCharacter(name, 2, at);
        return soldier;
    }

    // A pooled effect that is placed shows in the log as its reset, named after its pool with a
    // number: the first spark reads "Reset Spark1". An empty result therefore means that no effect
    // was placed.
    static Calls Resets() { return LoggedCalls("Reset "); }
    // The shooter's aim for the shot, with a fresh aim error from the draws.
    static void AimFresh(Character* shooter, Weapon* weapon, const Character::ShotRecord& shot,
                         std::initializer_list<std::int32_t> errorDraws, vector3df& from, vector3df& aim)
    {
        // A non-zero error counts as the previous shot's, and the next one would drift from it in
        // small steps. Zeroing both parts makes AimShot draw a new error over the full range, the
        // horizontal part first and the vertical part second.
        shooter->aimJitter[0] = shooter->aimJitter[1] = 0.0f;
        gametest::ScriptedDraws draws(errorDraws);
        shooter->AimShot(shot, weapon, from, aim);
    }
    // Every pooled effect back in its pool.
    void FreeEffects()
    {
        // Marking the object inactive is what ends the inner loop, since the lookup then stops
        // returning it. 899 is the pool for impacts outside the view; in a test that has not
        // filled it, the loop has nothing to do.
        for (const std::int32_t metatype : {kSpark, 899})
            while (GameObject* o = level.world.GetOldestObjectOfMetatype(metatype, true))
                o->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }

    // Declared ahead of the level so that the filter is in place while the level is built and
    // still there while it is torn down.
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    SceneRoom* room = nullptr;
    boost::intrusive_ptr<BulletTraceManager> traces;
    Character* player = nullptr;
    std::unique_ptr<Weapon> gun;
    zanith::scene::ISceneNode::Ptr muzzle;
};

TEST_F(CharacterShots, PlayerRayFromTheScreenPointStrikesTheWallAndKeepsTheFiringLoop)
{
    AimScreen({0, 0, 0}, {0, 0, 5000});
    gametest::ScriptedDraws draws;

    player->FireWeapon(-1, false);

    // With a pellet count of 1, exactly one screen ray may be asked for, at the reticle's point.
    EXPECT_EQ(level.rooms.scene.m_rayPoints, (std::vector<std::array<std::int32_t, 2>>{{640, 360}}));
    // The wall is a body of its own, not the level's mesh: material 7.
    EXPECT_EQ(Resets(), Calls{"Reset Spark1"});
    // The loop's kind takes the material that was struck, here the wall's 7.
    EXPECT_EQ(level.world.m_fireLoopKind, 7);
    EXPECT_TRUE(level.world.m_fireLoopActive);
    EXPECT_TRUE(level.world.m_fireTailPending);
    // The tracer runs from the muzzle to the hit.
    ASSERT_EQ(traces->GetTraceCount(), 1);
    EXPECT_NEAR(traces->GetTrace(0).end.Z, 1000.0f, 0.5f);
}

TEST_F(CharacterShots, ShotIntoTheSkyClearsTheFiringLoopAndPlacesNothing)
{
    // Set beforehand, so that finding it false after the shot shows that the miss cleared it.
    level.world.m_fireLoopActive = true;
    // The ray climbs at z 0, while the wall begins at z 1000, so it cannot meet it.
    AimScreen({0, 0, 0}, {0, 5000, 0});
    gametest::ScriptedDraws draws;

    player->FireWeapon(-1, false);

    EXPECT_TRUE(Resets().empty());
    EXPECT_EQ(level.world.m_fireLoopKind, -1);
    EXPECT_FALSE(level.world.m_fireLoopActive);
    EXPECT_TRUE(level.world.m_fireTailPending);
}

TEST_F(CharacterShots, HeadArmourTailKindIsKeptAndALastRoundEndsTheLoopAtOnce)
{
    gametest::ScriptedDraws draws;
    // The wall's material would turn the kind into 7, as in the plain wall test. Finding 3
    // afterwards shows that this kind is not overwritten by an ordinary hit.
    level.world.m_fireLoopKind = 3;
    AimScreen({0, 0, 0}, {0, 0, 5000});
    player->FireWeapon(-1, false);
    EXPECT_TRUE(level.world.m_fireLoopActive);
    EXPECT_EQ(level.world.m_fireLoopKind, 3);

    // The last round's hit plays the tail at once: the loop is over.
    gun->SetClipAmmo(0);
    AimScreen({0, 0, 0}, {0, 0, 5000});
    player->FireWeapon(-1, false);
    // The first shot left the loop active with kind 3. Both values changing shows that FireWeapon
    // handles the loop even with an empty clip, rather than returning early.
    EXPECT_FALSE(level.world.m_fireLoopActive);
    EXPECT_EQ(level.world.m_fireLoopKind, -1);
}

TEST_F(CharacterShots, BloodFollowsEveryEffectHitWhileImpactsWaitForTheTracerShot)
{
    // The application's camera, from which the blood's distance is taken.
    level.app.m_device = level.app.device;
    zanith::scene::CSceneManager* appScene = level.app.device->getSceneManager();
    boost::intrusive_ptr<zanith::scene::ICameraSceneNode> camera(
        new zanith::scene::CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 0, 100), false));
    appScene->getRootSceneNode()->addChild(camera);
    // Brings the camera's absolute position up to date by hand, because the test does not draw the
    // scene before the shots measure from it.
    camera->updateAbsolutePosition();
    appScene->setActiveCamera(camera);

    // Its body under the reticle: the player's shots hit it there.
    gametest::TargetDouble* enemy = level.AddZoneTarget("Enemy", {0, 0, 700});
    enemy->m_localBox = zanith::core::aabbox3df(-50, -50, -50, 50, 50, 50);
    level.SeeUnderReticle(enemy, 1);
    // Far more than three shots at damage 10 should take, so the enemy is still alive to bleed at
    // the third.
    enemy->health = 1000.0f;
    enemy->canBleed = 1;
    enemy->characterFlags |= Character::kCharacterBleeds;
    // The scene object is allocated here and not deleted by the test; the flag below marks it as
    // the enemy's own.
    enemy->m_sceneObject = new SceneObject();
    enemy->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
    level.AddPool(Character::kMetatypeBloodBody, 3, "Spray");
    // 896 is what ChooseImpactEffect returns for a body hit when the ray goes on past the target,
    // so the wall gets a splat instead of a spark.
    level.AddPool(896, 3, "Splat");
    // One shot in three traces rays. The spray does not depend on this interval, which is why the
    // counts below are three sprays against one splat and one tracer.
    gun->GetWeaponDescriptor().tracerInterval = 3;
    gametest::ScriptedDraws draws;
    for (std::int32_t shot = 0; shot < 3; ++shot) {
        AimScreen({0, 0, 0}, {0, 0, 5000});
        player->FireWeapon(-1, false);
    }
    // The wall behind the enemy takes one blood splat (the one ray shot),
    // the enemy bleeds at every shot.
    EXPECT_EQ(LoggedCalls("Reset Spray").size(), 3u);
    EXPECT_EQ(LoggedCalls("Reset Splat"), Calls{"Reset Splat1"});
    EXPECT_EQ(traces->GetTraceCount(), 1);
    camera->remove();
}

TEST_F(CharacterShots, TracerIntervalGatesRaysTracersAndImpacts)
{
    gun->GetWeaponDescriptor().tracerInterval = 3;
    gametest::ScriptedDraws draws;
    std::vector<std::int32_t> impactsPerShot;
    for (std::int32_t shot = 0; shot < 6; ++shot) {
        AimScreen({0, 0, 0}, {0, 0, 5000});
        // Cleared for each shot, so that the resets counted after it belong to that shot alone.
        CallLog::Clear();
        player->FireWeapon(-1, false);
        impactsPerShot.push_back(static_cast<std::int32_t>(Resets().size()));
        // The spark pool holds two objects. Returning them after each shot keeps the pool's size
        // from influencing the counts.
        FreeEffects();
    }
    std::int32_t rayShots = 0;
    for (std::int32_t n : impactsPerShot)
        rayShots += n;
    EXPECT_EQ(rayShots, 2);
    EXPECT_EQ(traces->GetTraceCount(), 2);
    // Together with the total of 2 this puts one ray shot in each group of three, without fixing
    // which of the three it is.
    EXPECT_EQ(impactsPerShot[0] + impactsPerShot[1] + impactsPerShot[2], 1);
}

TEST_F(CharacterShots, StruckBodiesWithMassArePushedAlongTheRay)
{
    PhysicsBody* crate = level.AddCrate({0, 0, 500});
    AimScreen({0, 0, 0}, {0, 0, 5000});
    gametest::ScriptedDraws draws;

    player->FireWeapon(-1, false);

    // The test runs no simulation step. In Bullet an impulse changes the velocity at once, while a
    // force would show only after a step, so the push must already be in the velocity here.
    const btVector3 velocity = crate->GetRigidBody()->getLinearVelocity();
    EXPECT_GT(velocity.z(), 0.0f);
    EXPECT_NEAR(velocity.x(), 0.0f, 1e-4f);
}

TEST_F(CharacterShots, ObjectsAlongTheFirstRayAreToldWhoShotThem)
{
    // The bystander stands at z 3000, behind the wall at z 1000, so the ray does not reach his
    // position. He is told because the crate at z 600 is registered as his.
    Character* bystander = AddSoldier("Bystander", {0, 0, 3000});
    level.AddCrate({0, 0, 600}, bystander);
    AimScreen({0, 0, 0}, {0, 0, 5000});
    gametest::ScriptedDraws draws;

    player->FireWeapon(-1, false);

    EXPECT_EQ(bystander->m_eventBits & 1u, 1u);
    EXPECT_EQ(bystander->m_user, player);
}

TEST_F(CharacterShots, ImpactEffectByHitKindAndMaterial)
{
    // A value that no other row expects, so a row that falls through to the world's default cannot
    // be mistaken for a fixed effect.
    level.world.m_defaultPoolMetatype = 777;
    struct Case
    {
        std::int32_t hitKind;
        std::int32_t material;
        bool beyondTarget;
        bool decalRoom;
        bool blood;
        std::int32_t effect;
    };
    // Material counts only when no character was hit; 0 and -1 then give the default. For body and
    // head hits the effect is blood, and needs both the blood setting and a surface beyond the
    // target. A head hit gives 897 in a decal room and 896 elsewhere.
    const Case cases[] = {
        {Character::kPelletHitNone, 1, false, false, true, 898},
        {Character::kPelletHitNone, 2, false, false, true, 905},
        {Character::kPelletHitNone, 3, false, false, true, 902},
        {Character::kPelletHitNone, 4, false, false, true, 901},
        {Character::kPelletHitNone, 5, false, false, true, 903},
        {Character::kPelletHitNone, 6, false, false, true, 904},
        {Character::kPelletHitNone, 7, false, false, true, 900},
        {Character::kPelletHitNone, 0, false, false, true, 777},
        {Character::kPelletHitNone, -1, false, false, true, 777},
        {Character::kPelletHitOther, 1, true, false, true, 777},
        {Character::kPelletHitBody, -1, true, false, true, 896},
        {Character::kPelletHitHead, -1, true, true, true, 897},
        {Character::kPelletHitHead, -1, true, false, true, 896},
        {Character::kPelletHitBody, -1, false, false, true, 777},
        {Character::kPelletHitHead, -1, true, true, false, 777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitKind * 100 + c.material);
        level.settings.blood = c.blood;
        EXPECT_EQ(player->ChooseImpactEffect(c.hitKind, c.material, c.beyondTarget, c.decalRoom), c.effect);
    }
}

TEST_F(CharacterShots, ImpactsOutsideTheViewShowOnlyNearATargetedPlayer)
{
    Character* soldier = AddSoldier("Soldier", {0, 0, 2000});
    level.AddPool(899, 1, "Offscreen");
    // Left of the camera's view, and in front of it.
    const vector3df offscreen(-3000, 0, 100);
    const vector3df onscreen(0, 0, 800);
    struct Case
    {
        vector3df point;
        vector3df playerAt;
        bool targetsPlayer;
        std::int32_t hitKind;
        Calls resets;
    };
    // The offscreen point has z 100, so a player at z 350 is 250 units away and one at z 400 is
    // 300 away: the limit lies between, with 300 already too far. The next two rows each change
    // one condition of the first, and the last shows that a point in view needs neither a target
    // nor a near player.
    const Case cases[] = {
        {offscreen, {-3000, 0, 350}, true, Character::kPelletHitNone, {"Reset Offscreen1"}},
        {offscreen, {-3000, 0, 400}, true, Character::kPelletHitNone, {}},
        {offscreen, {-3000, 0, 350}, false, Character::kPelletHitNone, {}},
        {offscreen, {-3000, 0, 350}, true, Character::kPelletHitOther, {}},
        {onscreen, {0, 0, 0}, false, Character::kPelletHitNone, {"Reset Spark1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.X + c.playerAt.Z);
        CallLog::Clear();
        FreeEffects();
        player->m_position = c.playerAt;
        soldier->target = c.targetsPlayer ? player : nullptr;
        Character::ShotRecord shot;
        shot.hitKinds[0] = c.hitKind;
        RayCastResult hit;
        // The hit is reported on the room itself, so the material 7 passed to PlaceImpact is what
        // selects the spark.
        hit.kind = RayCastResult::kKindRoom;
        hit.object = room;
        hit.distance = 10.0f;
        hit.hitPoint[0] = c.point.X;
        hit.hitPoint[1] = c.point.Y;
        hit.hitPoint[2] = c.point.Z;
        soldier->PlaceImpact(shot, 0, 7, hit);
        EXPECT_EQ(Resets(), c.resets);
    }
}

TEST_F(CharacterShots, AimRulesChooseTheAimAndTheErrorRange)
{
    Character* soldier = AddSoldier("Soldier", {0, 0, 0});
    Character* enemy = AddSoldier("Enemy", {0, 0, 3000});
    std::unique_ptr<Weapon> rifle = gametest::MakeWeapon("Rifle", {}, soldier, &level.world);
    gametest::HandWeapon(soldier, rifle.get());

    // A character hit this shot: 40 / 20 about its aim point.
    {
        Character::ShotRecord shot;
        shot.lastTarget = enemy;
        vector3df from;
        vector3df aim;
        // Each draw is taken modulo the range, less half of it: 39 % 40 - 20 = 19 and 0 % 40 - 20
        // = -20.
        AimFresh(soldier, rifle.get(), shot, {39, 0}, from, aim);
        EXPECT_FLOAT_EQ(soldier->aimJitter[0], 19.0f);
        EXPECT_FLOAT_EQ(soldier->aimJitter[1], -20.0f);
        // The aim is an offset from the ray's start, not a world position, hence the subtraction
        // of `from` in the checks.
        vector3df aimPoint;
        Character::GetAimPoint(aimPoint, enemy);
        // Yaw 0: the horizontal error lies along +x.
        EXPECT_NEAR(aim.X, aimPoint.X - from.X + 19.0f, 1e-3f);
        EXPECT_NEAR(aim.Y, aimPoint.Y - from.Y - 20.0f, 1e-3f);
        EXPECT_NEAR(aim.Z, aimPoint.Z - from.Z, 1e-3f);
    }
    // A target 3000 units off: a first error up to 100 either way, then a
    // drift of at most 20 a shot, never beyond 100.
    {
        Character::ShotRecord shot;
        soldier->target = enemy;
        soldier->aimJitter[0] = soldier->aimJitter[1] = 0.0f;
        // Two draws a shot. First 199 - 100 = 99 and 0 - 100 = -100. Then the drift is a fifth of
        // such a value: 99 + 19.8 is cut to 100 and -100 - 20 to -100. In the third shot the
        // vertical part comes back to -80.2. AimFresh would not do here, as it zeroes the error
        // before each call.
        gametest::ScriptedDraws draws({199, 0, 199, 0, 199, 199});
        vector3df from;
        vector3df aim;
        soldier->AimShot(shot, rifle.get(), from, aim);
        EXPECT_FLOAT_EQ(soldier->aimJitter[0], 99.0f);
        EXPECT_FLOAT_EQ(soldier->aimJitter[1], -100.0f);
        soldier->AimShot(shot, rifle.get(), from, aim);
        EXPECT_FLOAT_EQ(soldier->aimJitter[0], 100.0f);
        EXPECT_FLOAT_EQ(soldier->aimJitter[1], -100.0f);
        soldier->AimShot(shot, rifle.get(), from, aim);
        EXPECT_FLOAT_EQ(soldier->aimJitter[0], 100.0f);
        EXPECT_FLOAT_EQ(soldier->aimJitter[1], -100.0f + 0.2f * 99.0f);
        // Without this the blocks below would still aim at the enemy instead of falling back to
        // the muzzle or the forward vector.
        soldier->target = nullptr;
    }
    // Nothing to aim at: along the muzzle's first axis to the far plane.
    {
        Character::ShotRecord shot;
        zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
        level.rooms.scene.getRootSceneNode()->addChild(node);
        node->setRotation({0, -90, 0});
        // Both the shot and the checks below read the absolute transformation, which must first
        // take in the new rotation.
        node->updateAbsolutePosition();
        rifle->m_muzzleFlashNode = node.get();
        vector3df from;
        vector3df aim;
        // A draw of 100 less the half-range of 100 is an error of 0, so the aim must lie exactly
        // on the axis.
        AimFresh(soldier, rifle.get(), shot, {100, 100}, from, aim);
        const float far = level.rooms.scene.getActiveCamera()->getFarValue();
        const zanith::core::CMatrix4& m = node->getAbsoluteTransformation();
        EXPECT_NEAR(aim.X, m[0] * far, 1e-2f);
        EXPECT_NEAR(aim.Y, m[1] * far, 1e-2f);
        EXPECT_NEAR(aim.Z, m[2] * far, 1e-2f);
        // Cleared before the node leaves the scene, and it also gives the next block its weapon
        // without a node.
        rifle->m_muzzleFlashNode = nullptr;
        node->remove();
    }
    // A weapon without that node: the forward vector, lifted by the pitch.
    {
        Character::ShotRecord shot;
        soldier->m_rotation.Y = 0.0f;
        soldier->aimPitch = 0.5f;
        vector3df from;
        vector3df aim;
        AimFresh(soldier, rifle.get(), shot, {100, 100}, from, aim);
        const float far = level.rooms.scene.getActiveCamera()->getFarValue();
        // The lift is added to the forward vector rather than rotating it: at a far value of 1000,
        // Y would be about 479 while Z stays at the full 1000.
        EXPECT_NEAR(aim.Y, std::sin(0.5f) * far, 1e-2f);
        EXPECT_NEAR(aim.Z, far, 1e-2f);
    }
}

TEST_F(CharacterShots, ThroughTheSightsTheMuzzleRisesASniperHoldsStillAndOnlyClassEightTraces)
{
    muzzle->setPosition({0, 10, 0});
    muzzle->updateAbsolutePosition();
    // This camera is what makes the player count as aiming through the sights; the assertion
    // guards the rest of the test against that failing.
    gun->m_aimCamera = gametest::PlaceCamera(level.rooms.scene, {0, 0, 0});
    ASSERT_TRUE(player->IsAimingDownSights());
    gun->GetWeaponDescriptor().weaponClass = Weapon::kClassSniper;
    {
        Character::ShotRecord shot;
        vector3df from;
        vector3df aim;
        AimFresh(player, gun.get(), shot, {150, 151}, from, aim);
        // The node's height of 10 plus a rise of 6.
        EXPECT_EQ(from, vector3df(0, 16, 0));
        // Range 1, half-range 1: every draw gives -1.
        EXPECT_FLOAT_EQ(player->aimJitter[0], -1.0f);
        EXPECT_FLOAT_EQ(player->aimJitter[1], -1.0f);
    }
    for (const std::int32_t weaponClass : {Weapon::kClassSniper, Weapon::kClassSpecial}) {
        SCOPED_TRACE(weaponClass);
        gun->GetWeaponDescriptor().weaponClass = weaponClass;
        // Each class starts from no tracers, so the count below is that of its single shot.
        traces->Clear();
        AimScreen({0, 0, 0}, {0, 0, 5000});
        gametest::ScriptedDraws draws;
        player->FireWeapon(-1, false);
        EXPECT_EQ(traces->GetTraceCount(), weaponClass == Weapon::kClassSpecial ? 1 : 0);
    }
}

TEST_F(CharacterShots, ShootersWithoutAWeaponTraceFromTheirMuzzleAtLeastSixHundredUnits)
{
    Character* turret = AddSoldier("Gunner", {0, 0, 0});
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    level.rooms.scene.getRootSceneNode()->addChild(node);
    node->setPosition({0, 0, 0});
    turret->m_muzzleFlashNode = node.get();
    // The target is only 200 units off, well short of the 600 the tracer must cover, so a tracer
    // that stopped at the target would fail the length check.
    turret->target = AddSoldier("Near", {0, 0, 200});
    turret->target->m_localBox = zanith::core::aabbox3df(-1, -1, -1, 1, 1, 1);
    gametest::ScriptedDraws draws({100, 100});

    Character::ShotRecord shot;
    turret->FireShotRays(shot, nullptr);

    ASSERT_EQ(traces->GetTraceCount(), 1);
    EXPECT_EQ(traces->GetTrace(0).width, 20);
    // One unit below 600 leaves room for rounding.
    EXPECT_GE(traces->GetTrace(0).start.getDistanceFrom(traces->GetTrace(0).end), 599.0f);
    turret->m_muzzleFlashNode = nullptr;
    node->remove();
}

TEST_F(CharacterShots, NearMissOfThePlayerIsHeard)
{
    // Behind the player's back, shooting along +z at whoever is at the
    // origin.
    Character* soldier = AddSoldier("Soldier", {0, 0, -2000});
    Character* other = AddSoldier("Other", {0, 0, 0});
    const Calls nearMiss = {"SoundManager::PlaySoundEx 8575 positional"};
    struct Case
    {
        const char* name;
        bool match;
        bool targetsPlayer;
        bool hitCharacter;
        vector3df playerAt;
        bool heard;
    };
    // In the first three rows the player stands at z -1000, on the line from the soldier at z
    // -2000 to the origin. Outside a match that is not enough: he must be the shooter's target,
    // and no character may have been hit.
    const Case cases[] = {
        {"aimed at the player", false, true, false, {0, 0, -1000}, true},
        {"aimed elsewhere", false, false, false, {0, 0, -1000}, false},
        {"a character was hit", false, true, true, {0, 0, -1000}, false},
        // In a match the shot's line decides.
        {"match: line through the player", true, false, false, {0, 0, -1000}, true},
        {"match: line past the player", true, false, false, {3000, 0, -1000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode outlasts a row, so each row sets it explicitly, whichever way the one before
        // left it.
        if (c.match)
            level.Network(true);
        else
            level.Offline();
        player->m_position = c.playerAt;
        soldier->target = c.targetsPlayer ? player : other;
        Character::ShotRecord shot;
        shot.lastTarget = c.hitCharacter ? player : nullptr;
        gametest::ScriptedDraws draws({100, 100});
        CallLog::Clear();
        soldier->FireShotRays(shot, nullptr);
        EXPECT_EQ(LoggedCalls("SoundManager::PlaySoundEx 8575"), c.heard ? nearMiss : Calls{});
    }
    // The last row ran as a match, so the level is put back offline before it is torn down.
    level.Offline();
}

} // namespace charactershotstest
