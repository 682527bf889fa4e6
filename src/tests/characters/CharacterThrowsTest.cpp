#include <gtest/gtest.h>

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAwareness.h"
#include "characters/AnimDope.h"
#include "characters/AnimScript.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "multiplayer/WorldSynchronizer.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitGrenades.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "support/ScriptedDraws.h"
#include "support/SyncRole.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"
#include "weapons/Grenade.h"
#include "weapons/Rocket.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "weapons/ThrownKinds.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kGrenadeFile = 1;
constexpr std::int32_t kFrag = 1310;
constexpr std::int32_t kPlayerFrag = 1309;
constexpr std::int32_t kMarkerNear = 1299;
constexpr std::int32_t kMarkerFar = 1300;
// A dope resource that no file holds: its events are handed in directly.
constexpr std::int32_t kNoDopeFile = 77;

// A little-endian s32 of the last message the synchroniser built.
std::int32_t SentInt(std::size_t at)
{
    const std::uint8_t* bytes = WorldSynchronizer::s_messageBuffer + at;
    return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Throws in the combat level: grenades with a real rigid body (a 5 cm box
// of 0.4 kg) taken from the pool, thrown by a soldier at the origin looking
// along +z (yaw 0) or by the player.
class CharacterThrows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Application::s_instance = &level.app;
        level.app.device->UseFileSystem(&file.resources.FileSystem());
        level.app.m_device = level.app.device;
        soldier = level.AddCharacter("Soldier", 2, {0, 100, 0});
    }
    void TearDown() override
    {
        level.gameplay.m_synchronizer = nullptr;
        level.world.m_pathFinding = nullptr;
    }

    // An inactive grenade of the pool with the record's fuse.
    Grenade* PoolGrenade(std::int32_t metatype, std::int32_t recordFuse = 3000)
    {
        Grenade* grenade = level.AddKind<Grenade>("Grenade" + std::to_string(++m_grenades), GameObject::kTypeGrenade,
                                                 metatype, {});
        grenade->m_physicsObject = PhysicsObject::Create(kGrenadeFile, grenade, level.physics.get(), -1).release();
        grenade->m_defaultFuse = grenade->m_fuseTime = recordFuse;
        grenade->m_runtimeFlags |= GameObject::kRuntimeInactive;
        return grenade;
    }
    Grenade* InHand(Character* character, std::int32_t metatype, std::int32_t recordFuse = 3000)
    {
        Grenade* grenade = PoolGrenade(metatype, recordFuse);
        character->TakeObjectInHand(grenade);
        return grenade;
    }
    // The body's speed in game units per second.
    static vector3df Velocity(const Grenade* grenade)
    {
        const btVector3 v = grenade->m_physicsObject->GetBody()->GetRigidBody()->getLinearVelocity();
        return vector3df(v.x(), v.y(), v.z()) / PhysicsManager::kToPhysics;
    }
    static void ExpectNear(const vector3df& actual, const vector3df& expected, float tolerance = 0.05f)
    {
        EXPECT_NEAR(actual.X, expected.X, tolerance);
        EXPECT_NEAR(actual.Y, expected.Y, tolerance);
        EXPECT_NEAR(actual.Z, expected.Z, tolerance);
    }
    // The gravity that Bullet flies the grenade under (units per second
    // squared).
    static float Gravity(const Grenade* grenade)
    {
        return grenade->m_physicsObject->GetBody()->GetRigidBody()->getGravity().y() / PhysicsManager::kToPhysics;
    }
    // The aimed throw's velocity for a displacement d of horizontal speed v
    // and flight time t under gravity g: the one that reaches d.
    static vector3df Arc(const vector3df& d, float v, float t, float g)
    {
        const float h = std::sqrt(d.X * d.X + d.Z * d.Z);
        return vector3df(d.X * v / h, (d.Y - 0.5f * g * t * t) / t, d.Z * v / h);
    }
    // A soldier's aim at a target up and ahead: capped at 1500, then 0.8 of it.
    static vector3df Short(float up, float ahead)
    {
        vector3df d(0, up, ahead);
        d.setLength(std::min(d.getLength(), 1500.0f) * 0.8f);
        return d;
    }
    static float Flat(const vector3df& d) { return std::sqrt(d.X * d.X + d.Z * d.Z); }
    static float Speed(const vector3df& d) { return 500.0f + 0.5f * Flat(d); }
    // The world's two aim markers in the pool; the near one then taken and
    // placed at the point, shown or not.
    GameObject* TakeMarker(const vector3df& at, bool shown)
    {
        if (!m_markersPooled)
            for (std::int32_t metatype : {kMarkerNear, kMarkerFar})
                level.AddPool(metatype, 1, "Marker" + std::to_string(metatype));
        m_markersPooled = true;
        level.world.SetDesignatorActive(true);
        GameObject* marker = level.world.GetGrenadeAimMarker();
        marker->SetPosition(at);
        marker->SetVisible(shown);
        return marker;
    }
    // The arms' camera made the one the scene looks through, looking along
    // the direction.
    void LookThroughArms(Character* player, const vector3df& direction)
    {
        camera = new zanith::scene::CCameraSceneNode(-1, player->m_position, player->m_position + direction, false);
        camera->updateAbsolutePosition();
        player->fpArms->camera = camera.get();
        level.rooms.scene.SetActiveCamera(CustomSceneManager::CameraPtr(camera));
    }
    void StartMatch(bool server = true)
    {
        level.gameplay.m_synchronizer = &level.synchronizer;
        gametest::SetSyncRole(server);
    }
    // Multiplayer lines from the level on.
    static std::string Logged(int minimumLevel, const std::function<void()>& action)
    {
        return gametest::LoggedLines(AKLP_MULTIPLAYER, minimumLevel, action);
    }

    gametest::LogFilterScope filters{false, 0};
    gametest::GrenadeBodyFile file{kGrenadeFile};
    gametest::CombatLevel level;
    Character* soldier = nullptr;
    boost::intrusive_ptr<zanith::scene::CCameraSceneNode> camera;
    std::int32_t m_grenades = 0;
    bool m_markersPooled = false;
};

// A soldier throws at the target the AI manager chose: 0.8 of the distance
// capped at 1500, scattered by the two draws, on an arc whose flight time
// the record's fuse bounds; the target learns of the grenade, the hand and
// the AI's choice are emptied and the real body flies off with that speed.
TEST_F(CharacterThrows, ASoldierThrowsAtItsTargetShortAndScattered)
{
    struct Case
    {
        const char* what;
        vector3df targetAt;
        std::int32_t lengthDraw;
        std::int32_t turnDraw;
        std::int32_t recordFuse;
        // The thrower's awareness of the target.
        std::int32_t awareness;
        // The displacement aimed at, its horizontal speed and flight time,
        // and the fuse the throw sets.
        vector3df d;
        float v;
        float t;
        std::int32_t fuse;
    } cases[] = {
        {"2000 away aims at 1200", {0, 100, 2000}, 0, 0, 3000, 3, {0, 0, 1200}, 1100.0f, 1200.0f / 1100.0f, 3000},
        {"500 away aims at 400", {0, 100, 500}, 0, 0, 3000, 3, {0, 0, 400}, 700.0f, 400.0f / 700.0f, 3000},
        // Draws 5 and 5: 250 units turned by half a turn from +x.
        {"scatter", {0, 100, 2000}, 5, 5, 3000, 3, {-250, 0, 1200}, 0, 0, 3000},
        {"the fuse bounds the flight", {0, 100, 2000}, 0, 0, 1000, 3, {0, 0, 1200}, 1200.0f, 1.0f, 1000},
        // A fuse that waits for the grenade to settle bounds nothing (read
        // as a bound it would send the grenade backwards).
        {"a fuse that waits for rest", {0, 100, 2000}, 0, 0, -500, 3, {0, 0, 1200}, 1100.0f, 1200.0f / 1100.0f, -500},
        // 300 up and 2000 ahead, capped at 1500 and shortened: a target
        // only just noticed is thrown at 0.6 as fast.
        {"barely noticed above", {0, 400, 2000}, 0, 0, 3000, 1, Short(300, 2000), 0.6f * Speed(Short(300, 2000)),
         Flat(Short(300, 2000)) / (0.6f * Speed(Short(300, 2000))), 3000},
        {"well known above", {0, 400, 2000}, 0, 0, 3000, 2, Short(300, 2000), 0, 0, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Character* target = level.AddCharacter(std::string("Target") + c.what, 1, c.targetAt);
        AIAwareness table;
        gametest::Know(table, target, c.awareness);
        table.SetOwner(soldier);
        soldier->awarenessManager = &table;
        soldier->grenadeTarget = target;
        soldier->throwGrenadeNow = 1;
        soldier->grenadeToThrowType = 0;
        Grenade* grenade = InHand(soldier, kFrag, c.recordFuse);
        gametest::ScriptedDraws draws{c.lengthDraw, c.turnDraw};
        soldier->ReleaseThrow(-1.0f);

        // A case without a speed reckons it from the displacement.
        const float h = std::sqrt(c.d.X * c.d.X + c.d.Z * c.d.Z);
        const float v = c.v > 0.0f ? c.v : 500.0f + 0.5f * h;
        const vector3df expected = Arc(c.d, v, c.v > 0.0f ? c.t : h / v, Gravity(grenade));
        ExpectNear(Velocity(grenade), expected, 0.1f);
        EXPECT_EQ(grenade->GetThrower(), soldier);
        EXPECT_EQ(grenade->GetFuseTime(), c.fuse);
        EXPECT_EQ(target->incomingGrenade, grenade);
        EXPECT_EQ(soldier->heldObject, nullptr);
        EXPECT_EQ(soldier->grenadeToThrowType, -1);
        EXPECT_EQ(soldier->grenadeTarget, nullptr);
        EXPECT_EQ(soldier->throwGrenadeNow, 0);

        // Bullet carries it along the throw (the flight stays clear of the
        // kit's walls: there are none).
        for (int i = 0; i < 30; ++i)
            level.physics->Step(PhysicsManager::kFixedStep);
        grenade->Update(0);
        EXPECT_NEAR(grenade->m_position.Z, expected.Z * 30 * PhysicsManager::kFixedStep, 5.0f);
        EXPECT_GT(grenade->m_position.Y, 100.0f) << "still rising";
        grenade->Deactivate(0);
        soldier->awarenessManager = nullptr;
    }
}

// Without a target the soldier throws ahead, lifted by 0.09 before the
// normalising, at the default or given speed; a throwing knife flies flat
// at 6000. A target straight above leaves no flight time to reckon: that
// throw goes ahead too.
TEST_F(CharacterThrows, UntargetedThrowsGoAheadAtTheirSpeed)
{
    struct Case
    {
        const char* what;
        std::int32_t metatype;
        float speed;
        bool targetAbove;
        vector3df velocity;
    } cases[] = {
        {"default", kFrag, -1.0f, false, vector3df(0, 0.09f, 1).normalize() * 1900.0f},
        {"given speed", kFrag, 800.0f, false, vector3df(0, 0.09f, 1).normalize() * 800.0f},
        {"knife", weapons::kMetatypeThrowingKnife, -1.0f, false, vector3df(0, 0, 6000)},
        {"target straight above", kFrag, -1.0f, true, vector3df(0, 0.09f, 1).normalize() * 1900.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        soldier->target = c.targetAbove ? level.AddCharacter("Above", 1, {0, 600, 0}) : nullptr;
        gametest::ScriptedDraws draws{0, 0};
        Grenade* grenade = InHand(soldier, c.metatype);
        soldier->ReleaseThrow(c.speed);
        ExpectNear(Velocity(grenade), c.velocity, 0.5f);
        EXPECT_EQ(grenade->GetFuseTime(), 3000) << "the record's fuse";
        grenade->Deactivate(0);
    }
}

// The player lets go 55 above itself: at the shown aim marker on the arc
// with the record's fuse, the markers then removed; along the view with a
// hidden marker (removed too), with the quick-throw option, or with an
// object picked up in the world. The hand's first-person mark and the
// throw preview go.
TEST_F(CharacterThrows, ThePlayerThrowsAtTheShownMarkerOrAlongTheView)
{
    Character* player = level.AddPlayer({0, 100, 0});
    struct Case
    {
        const char* what;
        bool marker;
        bool shown;
        bool quick;
        bool fromWorld;
        bool aimed;
    } cases[] = {
        {"shown marker", true, true, false, false, true},
        {"hidden marker", true, false, false, false, false},
        {"no marker", false, false, false, false, false},
        {"quick throw", true, true, true, false, false},
        {"picked up", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level.settings.quickGrenadeThrow = c.quick;
        GameObject* marker = c.marker ? TakeMarker({0, 155, 1000}, c.shown) : nullptr;
        level.world.m_throwPreview.index = 3;
        level.world.m_throwPreview.count = 12;
        Grenade* grenade = InHand(player, kPlayerFrag, 2500);
        ASSERT_TRUE(grenade->m_flags & Character::kGameDataFirstPerson);
        player->heldObjectFromWorld = c.fromWorld ? 1 : 0;
        player->ReleaseThrow(-1.0f);

        ExpectNear(grenade->m_position, {0, 155, 0});
        EXPECT_FALSE(grenade->m_flags & Character::kGameDataFirstPerson);
        EXPECT_EQ(level.world.m_throwPreview.index, -1);
        EXPECT_EQ(level.world.m_throwPreview.count, 0);
        if (c.aimed) {
            ExpectNear(Velocity(grenade), Arc({0, 0, 1000}, 1000.0f, 1.0f, Gravity(grenade)), 0.1f);
        } else {
            ExpectNear(Velocity(grenade), vector3df(0, 0.09f, 1).normalize() * 1900.0f, 0.5f);
        }
        EXPECT_EQ(grenade->GetFuseTime(), 2500);
        // Only the aiming path takes the markers down.
        const bool removed = c.marker && !c.quick && !c.fromWorld;
        EXPECT_EQ(level.world.GetGrenadeAimMarker() == nullptr, !c.marker || removed);
        if (marker) {
            EXPECT_EQ(marker->IsInactive(), removed);
        }
        level.world.SetDesignatorActive(false);
        grenade->Deactivate(0);
    }
    level.settings.quickGrenadeThrow = false;
}

// While the arms' view is on, the throw follows the camera and carries the
// player's own motion (last step per frame time; none without a frame time).
TEST_F(CharacterThrows, ThroughTheArmsTheThrowFollowsTheCameraAndTheRun)
{
    Character* player = level.AddPlayer({0, 100, 0});
    LookThroughArms(player, {1, 0, 0});
    ASSERT_TRUE(player->fpArms->IsFirstPersonViewActive());
    player->m_lastMove = {0, 0, 4};
    for (const auto& [frameTime, run] : {std::pair{20, 200.0f}, std::pair{0, 0.0f}}) {
        SCOPED_TRACE(frameTime);
        level.world.m_frameTime = frameTime;
        Grenade* grenade = InHand(player, kPlayerFrag);
        player->ReleaseThrow(-1.0f);
        ExpectNear(Velocity(grenade), vector3df(1, 0.09f, 0).normalize() * 1900.0f + vector3df(0, 0, run), 0.5f);
        grenade->Deactivate(0);
    }
}

// In a match the synchroniser hears of every throw, with what is left of a
// cooking fuse; accepted, the grenade is a network object and flies;
// refused, it is deactivated, the hand emptied and nothing thrown.
TEST_F(CharacterThrows, InAMatchTheSynchroniserMayRefuseAThrow)
{
    StartMatch();
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        // A thrower whose throws reach this machine by message is refused.
        if (accepted)
            soldier->m_flags &= ~GameObject::kFlagHumanControlled;
        else
            soldier->m_flags |= GameObject::kFlagHumanControlled;
        gametest::ScriptedDraws draws{0, 0};
        Grenade* grenade = InHand(soldier, kFrag);
        grenade->Update(700); // cooking in the hand
        std::memset(WorldSynchronizer::s_messageBuffer, 0, 31);
        const std::string log = Logged(1, [&] { soldier->ReleaseThrow(-1.0f); });
        EXPECT_EQ(accepted, log.find("[SENDING] -- size: 31 -- message: kThrowGrenade --") != std::string::npos)
            << log;
        if (accepted) {
            EXPECT_EQ(2300, SentInt(27)) << "what is left of the cooking fuse";
        }
        EXPECT_EQ(soldier->heldObject, nullptr);
        EXPECT_EQ(grenade->IsInactive(), !accepted);
        EXPECT_EQ(grenade->GetThrower(), accepted ? soldier : nullptr);
        EXPECT_EQ((grenade->m_flags & Character::kFlagNetworkObject) != 0, accepted);
        grenade->Deactivate(0);
    }
}

// The animation's release event lets the grenade go from the hand of the
// character, through its arms too, but not from dead arms; the grab event
// put it there first.
TEST_F(CharacterThrows, TheReleaseEventLetsTheGrenadeGoFromTheHand)
{
    Character* player = level.AddPlayer({0, 100, 0});
    Structs::AnimDopeGrabGrenade grab;
    grab.kind = Structs::AnimDope::kGrabGrenade;
    Structs::AnimDopeGrenade release;
    release.kind = Structs::AnimDope::kGrenade;
    struct Case
    {
        GameObject* owner;
        float health;
        bool thrown;
    } cases[] = {{soldier, 100.0f, true}, {player->fpArms, 100.0f, true}, {player->fpArms, 0.0f, false}};
    // One grenade of each kind in the pool, back in it after each case.
    PoolGrenade(kFrag);
    PoolGrenade(kPlayerFrag);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner->GetName()) + " " + std::to_string(c.health));
        Character* thrower = c.owner == soldier ? soldier : player;
        thrower->health = c.health;
        thrower->grenadeToThrowType = 0;
        AnimScript script(kNoDopeFile, c.owner);
        script.OnDopeEvent(&grab);
        auto* grenade = dynamic_cast<Grenade*>(thrower->heldObject);
        ASSERT_NE(grenade, nullptr);
        EXPECT_EQ(grenade->m_metatype, thrower == player ? kPlayerFrag : kFrag);
        EXPECT_EQ(grenade->GetThrower(), nullptr);
        gametest::ScriptedDraws draws{0, 0};
        script.OnDopeEvent(&release);
        EXPECT_EQ(thrower->heldObject == nullptr, c.thrown);
        EXPECT_EQ(grenade->GetThrower(), c.thrown ? thrower : nullptr);
        if (c.thrown) {
            EXPECT_GT(Velocity(grenade).getLength(), 1000.0f);
        }
        thrower->heldObject = nullptr;
        grenade->Deactivate(0);
    }
}

// The weapon's grenade: 1565 in the campaign, at 3500 from the character
// (no weapon in hand) towards its target's aim point, else ahead, and the
// character's hand is left as it was. In a match only the player launches,
// 1566 by default, and the synchroniser may refuse.
TEST_F(CharacterThrows, LaunchedGrenadesFlyAt3500)
{
    PoolGrenade(Character::kMetatypeLaunchedGrenade);
    GameObject* launched = soldier->LaunchGrenade(-1);
    ASSERT_NE(launched, nullptr);
    EXPECT_EQ(launched->m_metatype, Character::kMetatypeLaunchedGrenade);
    auto* grenade = static_cast<Grenade*>(launched);
    ExpectNear(Velocity(grenade), {0, 0, 3500}, 0.5f);
    ExpectNear(grenade->m_position, soldier->m_position);
    EXPECT_NEAR(grenade->m_rotation.Y, 1.5707964f, 1e-6f) << "turned a quarter from the yaw";
    EXPECT_EQ(grenade->GetThrower(), soldier);
    EXPECT_EQ(soldier->heldObject, nullptr);
    EXPECT_TRUE(soldier->m_runtimeFlags & GameObject::kRuntimeIsOwner);
    EXPECT_EQ(soldier->LaunchGrenade(-1), nullptr) << "the pool is empty";

    soldier->target = level.AddCharacter("Target", 1, {300, 100, 400});
    vector3df aim;
    Character::GetAimPoint(aim, soldier->target);
    Grenade* aimed = PoolGrenade(Character::kMetatypeLaunchedGrenade);
    ASSERT_EQ(soldier->LaunchGrenade(-1), aimed);
    ExpectNear(Velocity(aimed), (aim - soldier->m_position).normalize() * 3500.0f, 0.5f);

    StartMatch();
    Character* player = level.AddPlayer({0, 100, 500});
    Grenade* matchGrenade = PoolGrenade(Character::kMetatypeLaunchedGrenadeMP, 4000);
    EXPECT_EQ(soldier->LaunchGrenade(-1), nullptr) << "only the player launches in a match";
    EXPECT_EQ(soldier->LaunchGrenade(Character::kMetatypeLaunchedGrenadeMP), nullptr);
    const std::uint32_t flags = player->m_flags;
    player->m_flags |= GameObject::kFlagHumanControlled;
    EXPECT_EQ(player->LaunchGrenade(-1), nullptr) << "a player whose throws come by message";
    EXPECT_TRUE(matchGrenade->IsInactive());
    player->m_flags = flags & ~GameObject::kFlagHumanControlled;
    std::memset(WorldSynchronizer::s_messageBuffer, 0, 31);
    ASSERT_EQ(player->LaunchGrenade(-1), matchGrenade);
    EXPECT_EQ(WorldSynchronizer::GetGrenadeKindIndex(1566),
              static_cast<std::int8_t>(WorldSynchronizer::s_messageBuffer[1]));
    EXPECT_EQ(4000, SentInt(27)) << "the launched grenade's own fuse";
    EXPECT_TRUE(matchGrenade->m_flags & Character::kFlagNetworkObject);
}

// Rockets: the metatype by shooter and mode (every rocket of a match is
// 1868), from the character (75 below it on a mounted weapon, counted,
// with sound 654) along its view, launched and enabled; a rocket left from
// before is deactivated first.
TEST_F(CharacterThrows, RocketsTakeTheirMetatypeAndStart)
{
    Character* player = level.AddPlayer({0, 100, 500});
    for (std::int32_t metatype : {Character::kMetatypeRocket, Character::kMetatypeRocketPlayer,
                                  Character::kMetatypeRocketMounted, Character::kMetatypeRocketMP, 1234})
        level.AddPool(metatype, 2, "Rocket" + std::to_string(metatype) + "_");
    struct Case
    {
        const char* what;
        Character* shooter;
        bool mounted;
        bool match;
        std::int32_t argument;
        const char* rocket;
        float startY;
    } cases[] = {
        {"soldier", soldier, false, false, -1, "Rocket1860_1", 100},
        {"player", player, false, false, -1, "Rocket1869_1", 100},
        {"mounted player", player, true, false, -1, "Rocket1870_1", 25},
        {"the weapon's metatype", soldier, false, false, 1234, "Rocket1234_1", 100},
        {"match", player, false, true, 1234, "Rocket1868_1", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.match)
            StartMatch();
        c.shooter->mountedOnTurret = c.mounted ? 1 : 0;
        level.world.m_mountedShotCount = 0;
        gametest::RecordingSoundManager::Get().plays.clear();
        CallLog::Clear();
        GameObject* rocket = c.shooter->SpawnOwnedObject(c.argument);
        ASSERT_NE(rocket, nullptr);
        EXPECT_STREQ(rocket->GetName(), c.rocket);
        // The launch hands the rocket from its owner to its shooter.
        auto* launched = dynamic_cast<Rocket*>(rocket);
        ASSERT_NE(launched, nullptr);
        EXPECT_EQ(launched->m_owner, nullptr);
        EXPECT_EQ(launched->m_shooter, c.shooter);
        EXPECT_FLOAT_EQ(rocket->m_position.Y, c.startY);
        EXPECT_EQ(level.world.m_mountedShotCount, c.mounted ? 1 : 0);
        std::int32_t sounds = 0;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            sounds += play.soundId == Character::kSoundMountedRocket ? 1 : 0;
        EXPECT_EQ(sounds, c.mounted ? 1 : 0);
        // Along the view (+z), at the record's speed.
        EXPECT_FLOAT_EQ(launched->m_flightVelocity.X, 0.0f);
        EXPECT_FLOAT_EQ(launched->m_flightVelocity.Y, 0.0f);
        EXPECT_GT(launched->m_flightVelocity.Z, 0.0f);
        EXPECT_EQ(c.shooter->rocketInFlight, nullptr);
    }
    // Refused by the synchroniser (the shooter's rockets come by message):
    // deactivated, nothing launched.
    player->m_flags |= GameObject::kFlagHumanControlled;
    EXPECT_EQ(player->SpawnOwnedObject(-1), nullptr);
    EXPECT_EQ(player->rocketInFlight, nullptr);
}

// The player's rocket takes the HUD's locked target and clears the lock.
TEST_F(CharacterThrows, ThePlayersRocketClearsTheHudLock)
{
    Character* player = level.AddPlayer({0, 100, 0});
    level.AddPool(Character::kMetatypeRocketPlayer, 1, "Rocket");
    level.hud.m_launcherTarget = soldier;
    level.hud.m_launcherLockTime = 900;
    GameObject* rocket = player->SpawnOwnedObject(-1);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->GetLinkedObject(), level.hud.GetLauncherLockTarget());
    EXPECT_EQ(level.hud.m_launcherTarget, nullptr);
    EXPECT_EQ(level.hud.m_launcherLockTime, 0);
}

// The thrown sentry turret: each refusal logs its line at its level and
// places nothing; the campaign turret (474, else the oldest one) lands 100
// ahead and 75 up, corrected by the drop search, owned and reset; a match
// places the team's turret through the synchroniser, one per character.
TEST_F(CharacterThrows, ThrownTurretsAreRefusedOrPlaced)
{
    gametest::NavMeshKit mesh;
    mesh.AddGrid(4, 4, 100.0f);
    soldier->m_position = {150, 0, 150};
    const std::string turret = "Character::PerformAction_ThrowTurret\n";
    const std::string notAvailable = "Character::PerformAction_ThrowTurret - Turret not available.\n";
    const std::string obstructed =
        "Character::PerformAction_ThrowTurret - Node obstructed, unable to launch a turret here.\n";

    // No turret; no node under the character; no mesh under the point.
    EXPECT_EQ(Logged(1, [&] { EXPECT_FALSE(soldier->PerformAction_ThrowTurret()); }), turret + notAvailable);
    level.AddPool(Character::kMetatypeTurretCampaign, 1, "Sentry");
    EXPECT_EQ(Logged(2, [&] { EXPECT_FALSE(soldier->PerformAction_ThrowTurret()); }), notAvailable);
    soldier->m_navNode = mesh.At(150, 150);
    EXPECT_EQ(Logged(2, [&] { EXPECT_FALSE(soldier->PerformAction_ThrowTurret()); }), obstructed);
    level.world.m_pathFinding = &mesh.search;

    // Placed; a second one takes the oldest when none is free.
    CallLog::Clear();
    ASSERT_TRUE(soldier->PerformAction_ThrowTurret());
    GameObject* sentry = soldier->m_world->GetOldestObjectOfMetatype(Character::kMetatypeTurretCampaign, true);
    ASSERT_NE(sentry, nullptr);
    // 100 ahead, then down on the floor below it (5 units above it), kept
    // out of the walls within the search's 50 units.
    EXPECT_EQ(sentry->m_position.Y, 5.0f);
    EXPECT_LE(vector3df(sentry->m_position.X - 150, 0, sentry->m_position.Z - 250).getLength(), 50.0f);
    EXPECT_EQ(sentry->m_owner, soldier);
    EXPECT_EQ(gametest::LoggedCalls("Reset Sentry1").size(), 1u);
    EXPECT_TRUE(soldier->PerformAction_ThrowTurret()) << "the oldest one";

    // In a match: only the server, the team's metatype, one per character.
    StartMatch(false);
    EXPECT_EQ(Logged(3, [&] { EXPECT_FALSE(soldier->PerformAction_ThrowTurret()); }),
              "Character::PerformAction_ThrowTurret - Can be launched only on server.\n");
    gametest::SetSyncRole(true);
    level.AddPool(Character::kMetatypeTurretTeamA, 1, "TurretA");
    level.AddPool(Character::kMetatypeTurretTeamB, 1, "TurretB");
    GameObject* teamA = level.world.GetFreeObjectOfMetatype(Character::kMetatypeTurretTeamA);
    struct Case
    {
        std::int32_t gameMode;
        std::int32_t team;
        bool teamAFree;
        const char* placed;
    } cases[] = {{0, -1, true, "TurretA1"}, {0, -1, false, "TurretB1"}, {1, 1, true, "TurretB1"}, {1, 0, true, "TurretA1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameMode) + " " + std::to_string(c.team));
        level.settings.matchSettings.gameMode = c.gameMode;
        soldier->m_team = c.team;
        if (c.teamAFree)
            teamA->m_runtimeFlags |= GameObject::kRuntimeInactive;
        else
            teamA->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        CallLog::Clear();
        ASSERT_TRUE(soldier->PerformAction_ThrowTurret());
        // The server deploys the side's turret from the thrower.
        const std::vector<GameObject*>& deployed = level.synchronizer.GetDeployedObjects();
        ASSERT_FALSE(deployed.empty());
        EXPECT_STREQ(deployed.back()->GetName(), c.placed);
        EXPECT_EQ(deployed.back()->m_launcher, soldier);
        // One out per character: the next case starts with none.
        deployed.back()->m_launcher = deployed.back()->m_ownerMP = nullptr;
        deployed.back()->m_owner = nullptr;
        deployed.back()->m_runtimeFlags |= GameObject::kRuntimeInactive;
        level.synchronizer.m_deployedObjects.clear();
    }
    level.settings.matchSettings.gameMode = 0;
    teamA->m_runtimeFlags |= GameObject::kRuntimeInactive;
    // The launched turret is the character's from the network spawn on.
    GameObject* launched = level.world.GetFreeObjectOfMetatype(Character::kMetatypeTurretTeamA);
    ASSERT_NE(launched, nullptr);
    launched->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    launched->m_owner = soldier;
    EXPECT_EQ(Logged(1, [&] { EXPECT_FALSE(soldier->PerformAction_ThrowTurret()); }),
              turret + "Character::PerformAction_ThrowTurret - Character already launched a turret.\n");
}

} // namespace
