#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsManager.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"

namespace {

constexpr float kBounds[6] = {-1000.0f, -1000.0f, -1000.0f, 1000.0f, 1000.0f, 1000.0f};

class RagdollPoolTest : public ::testing::Test
{
protected:
    void Mount(const gametest::Bytes& ragdoll)
    {
        resources.Set(PhysicsManager::kRagdollResource, ragdoll);
        resources.Mount();
        manager = std::make_unique<PhysicsManager>(kBounds);
        for (const char* name : {"First", "Second", "Third"})
            characters.push_back(gametest::MakeObject(0, 0, name));
    }

    gametest::LogFilterScope filters;
    gametest::LevelResources resources;
    std::unique_ptr<PhysicsManager> manager;
    std::vector<std::unique_ptr<GameObject>> characters;
};

TEST_F(RagdollPoolTest, EachRagdollIsAGroupWhoseJoinedBonesNeverCollide)
{
    Mount(gametest::BuildRagdollFile());
    manager->CreateRagdollPool(2);
    ASSERT_EQ(manager->GetRagdollPoolSize(), 2);
    PhysicsSystem* first = manager->AcquireRagdoll(characters[0].get());
    PhysicsSystem* second = manager->AcquireRagdoll(characters[1].get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->GetBodyCount(), 3);
    std::set<std::uint32_t> groups;
    for (PhysicsSystem* system : {first, second})
        for (std::int32_t i = 0; i < system->GetBodyCount(); ++i) {
            const std::uint32_t info = system->GetBody(i)->GetFilterInfo();
            EXPECT_EQ(CollisionFilter::Layer(info), 5u);
            groups.insert(CollisionFilter::SystemGroup(info));
        }
    EXPECT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.count(0u), 0u);

    const CollisionFilter& filter = manager->GetFilter();
    auto info = [](PhysicsSystem* system, int i) { return system->GetBody(i)->GetFilterInfo(); };
    // Root and forearm are joined; the two forearms are not; nor are bones of two ragdolls.
    EXPECT_FALSE(filter.IsCollisionEnabled(info(first, 0), info(first, 1)));
    EXPECT_FALSE(filter.IsCollisionEnabled(info(first, 2), info(first, 0)));
    EXPECT_TRUE(filter.IsCollisionEnabled(info(first, 1), info(first, 2)));
    EXPECT_TRUE(filter.IsCollisionEnabled(info(first, 0), info(second, 1)));
}

TEST_F(RagdollPoolTest, APoolOfTwoServesAThirdDeathOnlyAfterAStop)
{
    Mount(gametest::BuildRagdollFile());
    manager->CreateRagdollPool(2);
    GameObject* first = characters[0].get();
    PhysicsSystem* firstRagdoll = manager->AcquireRagdoll(first);
    ASSERT_NE(manager->AcquireRagdoll(characters[1].get()), nullptr);
    EXPECT_EQ(manager->AcquireRagdoll(characters[2].get()), nullptr);
    const PhysicsUserData* data = firstRagdoll->GetBody(0)->GetUserData();
    EXPECT_EQ(data->kind, PhysicsUserData::kRagdollBone);
    EXPECT_EQ(data->object, first);

    manager->AddToWorld(firstRagdoll);
    EXPECT_TRUE(manager->StopRagdoll(first));
    EXPECT_EQ(firstRagdoll->GetWorld(), nullptr);
    EXPECT_EQ(data->kind, PhysicsUserData::kNone);
    EXPECT_FALSE(manager->StopRagdoll(first));
    EXPECT_EQ(manager->AcquireRagdoll(characters[2].get()), firstRagdoll);
}

TEST_F(RagdollPoolTest, ABoneLeavingTheWorldBoxStopsItsRagdoll)
{
    Mount(gametest::BuildRagdollFile());
    manager->CreateRagdollPool(1);
    PhysicsSystem* ragdoll = manager->AcquireRagdoll(characters[0].get());
    ASSERT_NE(ragdoll, nullptr);
    btRigidBody* root = ragdoll->GetBody(0)->GetRigidBody();
    btTransform far = root->getWorldTransform();
    far.setOrigin(btVector3(0, 20, 0));
    root->setWorldTransform(far);
    gametest::ConsoleCapture console;
    manager->AddToWorld(ragdoll);
    EXPECT_EQ(console.Take(), "WARNING: Entity Ragdoll_Bip01_Pelvis exited broadphase border\n");
    EXPECT_EQ(ragdoll->GetWorld(), nullptr);
    EXPECT_EQ(manager->AcquireRagdoll(characters[1].get()), ragdoll);
}

TEST_F(RagdollPoolTest, ARagdollFileWithoutDataGivesNoEntries)
{
    Mount(gametest::BuildPhysicsFile({}));
    gametest::ConsoleCapture console;
    manager->CreateRagdollPool(2);
    EXPECT_EQ(manager->GetRagdollPoolSize(), 0);
    EXPECT_EQ(manager->AcquireRagdoll(characters[0].get()), nullptr);
    EXPECT_FALSE(manager->StopRagdoll(characters[0].get()));
    EXPECT_NE(console.Take().find("holds no physics data"), std::string::npos);
}

} // namespace
