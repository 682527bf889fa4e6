#include <gtest/gtest.h>

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "characters/Character.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContactListener.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "records/Grenade.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitGrenades.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "records/GrenadeRackZone.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeRack.h"
#include "weapons/ThrownKinds.h"

namespace {

using zanith::core::aabbox3df;
using zanith::core::vector3df;

constexpr std::int32_t kGrenadeFile = 1;
constexpr std::int32_t kStepMs = 16;

// Grenades of the combat level with a real rigid body (a 5 cm box of 0.4 kg)
// over a level mesh, moved by the physics kit step by step.
class GrenadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The body's physics file is read through the level application's device.
        Application::s_instance = &level.app;
        level.app.device->UseFileSystem(&file.resources.FileSystem());
        level.app.m_device = level.app.device;
        thrower = level.AddCharacter("Thrower", 2, {0, 150, -300});
    }

    // A grenade of the metatype at the point with the record's fuse.
    Grenade* AddGrenade(std::int32_t metatype, const vector3df& at, std::int32_t recordFuse = 3000)
    {
        Grenade* grenade = level.AddKind<Grenade>("Grenade" + std::to_string(metatype), GameObject::kTypeGrenade,
                                                 metatype, at);
        grenade->m_physicsObject = PhysicsObject::Create(kGrenadeFile, grenade, level.physics.get(), -1).release();
        grenade->m_defaultFuse = grenade->m_fuseTime = recordFuse;
        return grenade;
    }

    // The level floor: a flat quad at y = 0, or one that rises at the angle
    // (degrees) along x.
    void AddFloor(float slopeDegrees = 0.0f)
    {
        gametest::MeshPartSpec part = gametest::FloorPart(-5, 5, -5, 5, 0);
        const float rise = std::tan(slopeDegrees * 3.14159265f / 180.0f);
        for (auto& vertex : part.vertices)
            vertex.y = vertex.x * rise;
        // Faces wound so that (B - A) x (C - A) points up, as level floors are.
        part.indices = {0, 2, 1, 0, 3, 2};
        PhysicsEnvironmentMesh* mesh = level.physics->GetEnvironmentMesh();
        ASSERT_TRUE(gametest::AddMeshPart(mesh, part, nullptr));
        mesh->Compile(-1, false);
    }

    void Run(Grenade* grenade, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            level.physics->Step(PhysicsManager::kFixedStep);
            grenade->Update(kStepMs);
        }
    }

    static std::int32_t Plays(std::int32_t soundId)
    {
        std::int32_t count = 0;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            count += play.soundId == soundId ? 1 : 0;
        return count;
    }

    static float Damping(const Grenade* grenade)
    {
        return grenade->m_physicsObject->GetBody()->GetRigidBody()->getLinearDamping();
    }

    // A contact of the grenade's body with the object's body, as the kit
    // reports it after a step.
    static void Touch(Grenade* grenade, PhysicsObject* other)
    {
        PhysicsContactPoint point;
        point.bodyA = grenade->m_physicsObject->GetBody();
        point.bodyB = other->GetBody();
        grenade->m_physicsObject->ContactPointCallback(point);
    }

    // A body for the object (a box around its own box), as a character or
    // crate that a grenade can touch.
    PhysicsObject* GiveBody(GameObject* object)
    {
        object->m_localBox = aabbox3df(-30, -30, -30, 30, 30, 30);
        level.physicsObjects.push_back(PhysicsObject::Create(-1, object, level.physics.get(), -1));
        const float at[3] = {object->m_position.X, object->m_position.Y, object->m_position.Z};
        level.physicsObjects.back()->SetPosition(at);
        return level.physicsObjects.back().get();
    }

    gametest::LogFilterScope filters{false, 0};
    // The grenade's physics file, in place before the level starts.
    gametest::GrenadeBodyFile file{kGrenadeFile};
    gametest::CombatLevel level;
    Character* thrower = nullptr;
};

// A throw across a flat floor: the body flies off along the velocity, lands,
// plays one bounce sound and comes to rest heavily damped; the fuse counts
// from the reset and the automaton's conditions follow.
TEST_F(GrenadeTest, ThrownGrenadeFliesLandsAndSettlesOnAFloor)
{
    AddFloor();
    Grenade* grenade = AddGrenade(1310, {0, 100, 0});
    grenade->Reset();
    EXPECT_EQ(grenade->GetConditionValue(nullptr, Grenade::kConditionThrown), 0);
    grenade->Throw(thrower, {300, 0, 0}, 0);
    EXPECT_EQ(grenade->GetThrower(), thrower);
    EXPECT_EQ(grenade->GetConditionValue(nullptr, Grenade::kConditionThrown), 1);
    EXPECT_EQ(grenade->GetConditionValue(nullptr, Grenade::kConditionFuseTime), 3000);
    EXPECT_FLOAT_EQ(grenade->m_physicsObject->GetBody()->GetRigidBody()->getLinearVelocity().x(), 3.0f);
    EXPECT_FLOAT_EQ(Damping(grenade), 0.0f);

    Run(grenade, 10);
    EXPECT_GT(grenade->m_position.X, 30.0f) << "flies along the throw";
    EXPECT_FALSE(grenade->IsSettled());
    int steps = 10;
    while (!grenade->IsSettled() && steps < 120) {
        Run(grenade, 1);
        ++steps;
    }
    EXPECT_TRUE(grenade->IsSettled()) << "settles on landing";
    EXPECT_GE(Plays(Grenade::kSoundBounce), 1);
    EXPECT_LT(grenade->m_position.Y, 10.0f) << "on the floor";
    // Bullet keeps damping within [0, 1]: the resting value is its full damping.
    EXPECT_FLOAT_EQ(Damping(grenade), std::min(Grenade::kRestingDamping, 1.0f));
    Run(grenade, 60);
    steps += 60;
    EXPECT_GT(grenade->m_position.Y, 0.0f) << "rests on the floor";
    EXPECT_EQ(Plays(Grenade::kSoundBounce), Grenade::kBounceSounds) << "resting contacts sound up to the cap";
    EXPECT_EQ(grenade->GetFuseElapsed(), steps * kStepMs);
    EXPECT_EQ(grenade->GetConditionValue(nullptr, Grenade::kConditionFuseOver), 0);
    grenade->Update(3000 - steps * kStepMs - 1);
    EXPECT_EQ(grenade->GetConditionValue(nullptr, Grenade::kConditionFuseOver), 0);
    grenade->Update(1);
    EXPECT_EQ(grenade->GetConditionValue(nullptr, Grenade::kConditionFuseOver), 1);
}

// On a slope steeper than the resting limit the grenade keeps sliding: it
// never settles and only its first three contacts sound.
TEST_F(GrenadeTest, SteepSlopeNeverSettlesAndBouncesSoundAtMostThreeTimes)
{
    AddFloor(60.0f);
    Grenade* grenade = AddGrenade(1310, {0, 100, 0});
    grenade->Reset();
    grenade->Throw(thrower, {0, 0, 0}, 0);
    Run(grenade, 60);
    EXPECT_FALSE(grenade->IsSettled());
    EXPECT_LT(grenade->m_position.Y, 50.0f) << "slid down the slope";
    EXPECT_EQ(grenade->GetBounceCount(), Grenade::kBounceSounds);
    EXPECT_EQ(Plays(Grenade::kSoundBounce), Grenade::kBounceSounds);
}

// The fuse rules: the throw's fuse replaces the record's for that throw
// only, a negative record fuse waits for the rest, and time in the hand
// counts (cooking).
TEST_F(GrenadeTest, FuseRules)
{
    AddFloor();
    struct Case
    {
        std::int32_t recordFuse;
        std::int32_t throwFuse;
        std::int32_t expectedFuse;
    } cases[] = {{3000, 0, 3000}, {3000, 1200, 1200}, {-500, 0, -500}};
    for (const Case& c : cases) {
        Grenade* grenade = AddGrenade(1310, {0, 400, 0}, c.recordFuse);
        grenade->Reset();
        grenade->Update(500); // cooking in the hand
        grenade->Throw(thrower, {0, 0, 0}, c.throwFuse);
        EXPECT_EQ(grenade->GetFuseTime(), c.expectedFuse) << c.throwFuse;
        EXPECT_EQ(grenade->GetFuseElapsed(), 500);
        if (c.recordFuse < 0) {
            // Long past any fuse but still in the air: not yet.
            Run(grenade, 20);
            EXPECT_FALSE(grenade->IsSettled());
            EXPECT_FALSE(grenade->IsFuseOver());
            Run(grenade, 100);
            EXPECT_TRUE(grenade->IsSettled());
            EXPECT_TRUE(grenade->IsFuseOver());
        } else {
            grenade->m_fuseElapsed = c.expectedFuse - 1;
            EXPECT_FALSE(grenade->IsFuseOver());
            grenade->m_fuseElapsed = c.expectedFuse;
            EXPECT_TRUE(grenade->IsFuseOver());
        }
        grenade->Reset();
        EXPECT_EQ(grenade->GetFuseTime(), c.recordFuse) << "the next throw starts from the record";
        EXPECT_EQ(grenade->GetFuseElapsed(), 0);
        EXPECT_EQ(grenade->GetThrower(), nullptr);
        EXPECT_FALSE(grenade->m_physicsObject->IsInWorld());
        grenade->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
}

// What the grenade touches: a crate (any other object) stops it at once
// without a sound; a character stops a grenade that settles on character
// hits and takes a throwing knife's damage.
TEST_F(GrenadeTest, ContactsWithObjectsAndCharacters)
{
    GameObject* crate = level.AddKind<GameObject>("Crate", 0, 0, {200, 0, 0});
    Grenade* grenade = AddGrenade(1310, {0, 100, 0});
    grenade->Reset();
    grenade->Throw(thrower, {0, 0, 0}, 0);
    Touch(grenade, GiveBody(crate));
    grenade->Update(kStepMs);
    EXPECT_TRUE(grenade->IsSettled());
    EXPECT_EQ(Plays(Grenade::kSoundBounce), 0);

    Character* soldier = level.AddCharacter("Soldier", 1, {0, 100, 200});
    soldier->health = 100.0f;
    PhysicsObject* soldierBody = GiveBody(soldier);
    Grenade* frag = AddGrenade(1310, {0, 100, 0});
    frag->Reset();
    frag->Throw(thrower, {0, 0, 500}, 0);
    Touch(frag, soldierBody);
    frag->Update(kStepMs);
    EXPECT_FALSE(frag->IsSettled()) << "the record does not settle on characters";
    EXPECT_EQ(frag->m_physicsObject->GetBody()->GetRigidBody()->getLinearVelocity().length(), 0.0f) << "drops";
    EXPECT_FLOAT_EQ(soldier->health, 100.0f);

    Grenade* knife = AddGrenade(weapons::kMetatypeThrowingKnife, {0, 100, 0});
    knife->m_record->damage = 40;
    knife->m_settleOnCharacterHit = true;
    knife->Reset();
    knife->Throw(thrower, {0, 0, 500}, 0);
    Touch(knife, soldierBody);
    knife->Update(kStepMs);
    EXPECT_TRUE(knife->IsSettled());
    EXPECT_LT(soldier->health, 100.0f) << "the knife damages what it strikes";
    EXPECT_EQ(Plays(Grenade::kSoundBounce), 0);
}

// A sticky grenade stops at its first contact of any kind and leaves the
// physics world; in a match another player's sticky grenade is that
// player's machine's to place, so here it deactivates itself.
TEST_F(GrenadeTest, StickyGrenadeStopsAtItsFirstContact)
{
    AddFloor(60.0f);
    Grenade* sticky = AddGrenade(1319, {0, 100, 0});
    sticky->Reset();
    sticky->Throw(thrower, {0, 0, 0}, 0);
    Run(sticky, 40);
    EXPECT_FALSE(sticky->m_physicsObject->IsInWorld());
    EXPECT_FALSE(sticky->IsSettled()) << "a steep wall holds it without resting";
    EXPECT_FALSE(sticky->IsInactive());
    const vector3df stuck = sticky->m_position;
    Run(sticky, 20);
    EXPECT_EQ(sticky->m_position, stuck);

    level.Network(false);
    Grenade* theirs = AddGrenade(1569, {0, 100, 0});
    theirs->Reset();
    theirs->Throw(thrower, {0, 0, 0}, 0);
    Run(theirs, 40);
    EXPECT_TRUE(theirs->IsInactive() || (theirs->m_runtimeFlags & GameObject::kRuntimeDeactivationRequested));
    level.Offline();
}

TEST_F(GrenadeTest, ThrowWithoutThrowerIsRefused)
{
    Grenade* grenade = AddGrenade(1310, {0, 100, 0});
    grenade->Reset();
    AKLogger::SetCategoryEnabled(AKLP_WEAPON, true);
    AKLogger::s_akLogLevel = 2;
    gametest::ConsoleCapture console;
    grenade->Throw(nullptr, {0, 0, 0}, 1200);
    EXPECT_EQ(console.Take(), "Grenade::Throw - no thrower for Grenade1310\n");
    EXPECT_EQ(grenade->GetFuseTime(), 3000);
    EXPECT_FALSE(grenade->m_physicsObject->IsInWorld());
}

// At a rack a character's old grenades go into a holder of the kind of its
// old type, with their count; the character takes the rack's count, which
// the rack keeps. Nothing old, nothing left.
TEST_F(GrenadeTest, RackExchangeLeavesTheOldGrenadesInAHolder)
{
    GrenadeRack* rack = level.Join(gametest::MakeRecordKind<GrenadeRack>("Rack", 3, nullptr, &level.world));
    rack->m_position = {50, 0, 50};
    auto* record = const_cast<Structs::GrenadeRackZone*>(dynamic_cast<const Structs::GrenadeRackZone*>(rack->m_record));
    ASSERT_NE(record, nullptr);
    record->initialCount = 4;
    record->grenadeType = 2;
    rack->Reset();
    GrenadeRack* holders[2] = {};
    const std::int32_t metatypes[2] = {GrenadeRack::kMetatypeHolder, GrenadeRack::kMetatypeHolderFrag};
    for (int i = 0; i < 2; ++i) {
        holders[i] = level.AddKind<GrenadeRack>("Holder" + std::to_string(i), 3, metatypes[i], {});
        holders[i]->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }
    struct Case
    {
        std::int32_t oldType, oldCount;
        int holder; // -1: none placed
    } cases[] = {{0, 0, -1}, {3, 0, -1}, {3, 5, 0}, {0, 2, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(rack->ExchangeGrenades(c.oldType, 2, c.oldCount), 4) << c.oldType << " " << c.oldCount;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(!holders[i]->IsInactive(), i == c.holder) << c.oldType << " " << c.oldCount;
        if (c.holder >= 0) {
            EXPECT_EQ(holders[c.holder]->m_grenadeCount, c.oldCount);
            EXPECT_EQ(holders[c.holder]->m_position, rack->m_position);
            holders[c.holder]->m_runtimeFlags |= GameObject::kRuntimeInactive;
        }
    }
    EXPECT_EQ(rack->m_grenadeCount, 4);

    Character* player = level.AddPlayer({0, 150, 0});
    for (std::int32_t selected : {2, 3}) {
        player->selectedGrenadeType = selected;
        EXPECT_EQ(rack->GetConditionValue(nullptr, GrenadeRack::kConditionSelectedType), selected == 2 ? 1 : 0);
    }
}

} // namespace
