#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "resources/AKLogger.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitPlacement.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::MakeCharacter;
using gametest::MakeMount;
using gametest::MakePooledObject;
using Calls = std::vector<std::string>;
using gametest::ExpectNear;
using V = zanith::core::vector3df;


// A level with an object manager, a scene manager, a HUD and a turret at
// (1000, 0, 0) whose seat sits 100 units along its x axis, 50 up.
class Mounting : public ::testing::Test
{
protected:
    Mounting()
    {
        world.m_objectManager = new GameObjectManager(&world);
        world.m_sceneManager = &scene;
        gameplay.m_hud = &hud;
        Gameplay::s_instance = &gameplay;
        turret = MakeMount("Turret", GameObject::kTypeTurret, {1000, 0, 0}, {100, 50, 0}, &world);
        CallLog::Clear();
    }
    ~Mounting() override
    {
        Gameplay::s_instance = nullptr;
        world.m_sceneManager = nullptr;
    }

    template <typename T>
    T* Add(std::unique_ptr<T> object)
    {
        return gametest::AddToLevel(world, std::move(object));
    }
    Character* AddPlayer(const std::string& seat = "Seat_")
    {
        Character* player = Add(MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world, seat));
        player->characterFlags |= Character::kCharacterPlayer;
        arms = gametest::MakeArms(player, &world);
        player->fpArms = arms.get();
        return player;
    }
    // The mount turns by the angle since its last frame.
    void Turn(GameObject& mount, float angle)
    {
        mount.m_previousRotation = mount.m_rotation;
        mount.m_rotation.Y += angle;
    }

    gametest::LogFilterScope filters{false, 0};
    const boost::intrusive_ptr<CustomSceneManager> sceneHolder = gametest::MakeSceneManager();
    CustomSceneManager& scene = *sceneHolder;
    Hud hud;
    Gameplay gameplay;
    World world;
    std::unique_ptr<gametest::Mount> turret;
    std::unique_ptr<FPArms> arms;
};

TEST_F(Mounting, AttachingToNodesAndObjects)
{
    GameObject* holder = Add(gametest::MakeObject(0, 0, "Holder"));
    SceneObject holderModel(1, 0);
    zanith::scene::ISceneNode::Ptr hand(new zanith::scene::CEmptySceneNode(-1));
    hand->setName("Hand");
    holderModel.m_rootNode->addChild(hand);
    holder->m_sceneObject = &holderModel;
    GameObject* gun = Add(gametest::MakeObject(0, 0, "Gun", holder));
    SceneObject gunModel(2, 0);
    gunModel.m_rootNode->setPosition(V(5, 5, 5));
    gun->m_sceneObject = &gunModel;

    EXPECT_FALSE(gun->AttachToObject(holder, "Foot"));
    EXPECT_EQ(gun->m_attachNode, nullptr);
    EXPECT_TRUE(gun->AttachToObject(holder, "Hand"));
    EXPECT_EQ(gun->m_attachNode, hand.get());
    EXPECT_EQ(gun->m_attachParent, holder);
    EXPECT_EQ(gunModel.m_rootNode->getParent(), hand.get());
    EXPECT_EQ(gunModel.m_rootNode->getPosition(), V(0, 0, 0));
    EXPECT_TRUE(gunModel.rootAttached);
    EXPECT_TRUE(gun->IsAttachedToNode());
    EXPECT_TRUE(gun->AttachToObject(holder, nullptr));
    EXPECT_EQ(gunModel.m_rootNode->getParent(), holderModel.m_rootNode.get());

    // A null node only detaches.
    gun->AttachToParentNode(nullptr);
    EXPECT_EQ(gun->m_attachNode, nullptr);
    EXPECT_EQ(gun->m_attachParent, nullptr);
    EXPECT_EQ(gunModel.m_rootNode->getParent(), nullptr);
    EXPECT_FALSE(gunModel.rootAttached);

    // Hiding gives the muzzle flash back at rest and takes the owned objects
    // off their nodes before the object.
    zanith::scene::ISceneNode::Ptr flash(new zanith::scene::CEmptySceneNode(-1));
    flash->setName("muzzle_flash");
    flash->setScale(V(2, 2, 2));
    holder->SetMuzzleFlash(flash.get());
    flash->setScale(V(3, 1, 1));
    flash->setRotation(zanith::core::quaternion(0.5f, 0.0f, 0.0f));
    EXPECT_TRUE(gun->AttachToObject(holder, "Hand"));
    zanith::scene::ISceneNode::Ptr rack(new zanith::scene::CEmptySceneNode(-1));
    holder->AttachToParentNode(rack.get());
    holder->Hide();
    EXPECT_EQ(gunModel.GetRootNode()->getParent(), nullptr);
    EXPECT_EQ(holderModel.GetRootNode()->getParent(), nullptr);
    EXPECT_EQ(holder->m_muzzleFlashNode, nullptr);
    EXPECT_EQ(flash->getScale(), V(2, 2, 2));
    EXPECT_EQ(flash->getRotation(), zanith::core::quaternion());
    EXPECT_EQ(gun->m_attachNode, nullptr);
    EXPECT_EQ(holder->m_attachNode, nullptr);
    EXPECT_TRUE(holder->m_runtimeFlags & GameObject::kRuntimeToBeDrawn);
    gun->m_sceneObject = holder->m_sceneObject = nullptr;
}

// Mounting: the seat by prefix, its place and yaw, the table, the flag, the
// HUD; dismounting undoes them.
TEST_F(Mounting, MountAndDismount)
{
    Character* player = AddPlayer();
    player->crouched = true;
    player->m_crouchOffsets[0] = 10.0f;
    player->m_crouchOffsets[1] = 5.0f;
    turret->m_rotation.Y = 0.5f;
    turret->m_flags |= GameObject::kFlagNoPortalTracking;
    SceneRoom room{nullptr, nullptr};
    scene.m_currentRoom = &room;

    player->SetMount(turret.get(), 25);
    EXPECT_FLOAT_EQ(player->m_mountYawFollow, 0.75f);
    EXPECT_FLOAT_EQ(player->m_mountPitchFollow, 0.75f);
    EXPECT_EQ(player->m_mountSeat, turret->m_sceneObject->FindNode("Seat_Gunner"));
    // The seat: 100 along the turret's x axis turned by its yaw, 50 up.
    ExpectNear(player->m_position, {1000 + 100 * std::cos(0.5f), 50, 100 * std::sin(0.5f)});
    EXPECT_NEAR(player->m_rotation.Y, 0.5f, 1e-5f);
    ExpectNear(player->m_mountPosition, player->m_position - V(0, 15, 0));
    ExpectNear(player->m_mountOffset, {0, -15, 0});
    EXPECT_EQ(player->m_mountSeatPitch, 0.0f);
    EXPECT_EQ(world.m_mountedObjects[0], player);
    EXPECT_TRUE(player->m_flags & GameObject::kFlagNoPortalTracking);
    EXPECT_EQ(scene.m_currentRoom, nullptr);
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_TRUE(hud.IsMountedMarkShown());
    // The arms follow their owner's eye on the seat.
    const V eye = gametest::ArmsAtEye(*player, player->fpArms->viewPitch);
    EXPECT_NEAR(player->fpArms->m_position.X, eye.X, 1e-3f);
    EXPECT_NEAR(player->fpArms->m_position.Z, eye.Z, 1e-3f);

    // The same mount: only the factors and the smooth-follow values.
    player->m_mountSmoothFollow = 1;
    player->m_mountYawInertia = player->m_mountPitchLag = 0.5f;
    CallLog::Clear();
    player->SetMount(turret.get(), 0);
    EXPECT_EQ(player->m_mountYawFollow, 1.0f);
    EXPECT_EQ(player->m_mountYawInertia, 0.0f);
    EXPECT_EQ(player->m_mountPitchLag, 0.0f);
    EXPECT_EQ(player->m_mountSmoothFollow, 1);
    EXPECT_TRUE(CallLog::Calls().empty());

    player->SetMount(nullptr, 0);
    EXPECT_EQ(player->m_mount, nullptr);
    EXPECT_EQ(player->m_mountSeat, nullptr);
    EXPECT_EQ(world.m_mountedObjects[0], nullptr);
    EXPECT_FALSE(player->m_flags & GameObject::kFlagNoPortalTracking);
    EXPECT_FALSE(hud.IsMountedMarkShown());

    // A vehicle switches the HUD's layout; without a seat name the root is the seat.
    auto jeep = MakeMount("Jeep", GameObject::kTypeVehicle, {0, 0, 0}, {0, 0, 0}, &world);
    Character* rider = AddPlayer("");
    CallLog::Clear();
    rider->SetMount(jeep.get(), 0);
    EXPECT_EQ(rider->m_mountSeat, jeep->m_sceneObject->GetRootNode());
    // The vehicle's control set: no stick, grenades or sprint; then the
    // on-foot set again.
    for (const std::int32_t entry : {0, 7, 9})
        EXPECT_EQ(hud.GetButtonState(entry), Hud::kButtonHidden) << entry;
    EXPECT_EQ(hud.GetButtonState(3), Hud::kButtonShown);
    EXPECT_TRUE(hud.IsMountedMarkShown());
    rider->SetMount(nullptr, 0);
    for (const std::int32_t entry : {0, 3, 4, 5, 7, 9})
        EXPECT_EQ(hud.GetButtonState(entry), Hud::kButtonShown) << entry;
    EXPECT_FALSE(hud.IsMountedMarkShown());
}

// The seat carries the object: a factor of 1 follows the turn exactly, 0.75
// three quarters of it; the seat turns the rider but does not pitch the view.
TEST_F(Mounting, FollowingTheSeat)
{
    Character* player = AddPlayer();
    player->SetMount(turret.get(), 0);
    Turn(*turret, 0.3f);
    world.UpdateMountedObjects();
    EXPECT_NEAR(player->m_rotation.Y, 0.3f, 1e-5f);
    ExpectNear(player->m_position, {1000 + 100 * std::cos(0.3f), 50, 100 * std::sin(0.3f)});
    EXPECT_EQ(arms->viewPitch, FPArms::kDefaultViewPitch);
    EXPECT_EQ(player->m_mountSeatPitch, 0.0f);

    player->SetMount(turret.get(), 25);
    Turn(*turret, 0.4f);
    player->UpdateMount();
    EXPECT_NEAR(player->m_rotation.Y, 0.6f, 1e-5f);

    // Inactive, attached or unmounted objects stay where they are.
    player->m_runtimeFlags |= GameObject::kRuntimeInactive;
    Turn(*turret, 0.4f);
    world.UpdateMountedObjects();
    EXPECT_NEAR(player->m_rotation.Y, 0.6f, 1e-5f);
    player->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    player->m_attachNode = node.get();
    player->UpdateMount();
    EXPECT_NEAR(player->m_rotation.Y, 0.6f, 1e-5f);
    player->m_attachNode = nullptr;
}

// Smooth following: gain += |x| (decaying by 0.95 below 0.05, within +-2),
// step = 0.05 lag + gain x, lag += x - step.
TEST_F(Mounting, SmoothFollowing)
{
    GameObject* gunner = Add(MakePooledObject("Gunner", 0, nullptr, &world));
    gunner->SetMount(turret.get(), 50);
    gunner->m_mountSmoothFollow = 1;
    const float start = gunner->m_rotation.Y;
    struct Frame
    {
        float turn, step, gain, lag;
    };
    const Frame frames[] = {
        {0.2f, 0.01f, 0.1f, 0.09f},
        {0.02f, 0.005545f, 0.1045f, 0.094455f},
        {3.0f, 2.411473f, 1.6045f, -0.817018f},
        {3.0f, 2.959149f, 2.0f, -2.276167f},
    };
    float yaw = start;
    for (const Frame& f : frames) {
        Turn(*turret, f.turn);
        gunner->UpdateMount();
        yaw += f.step;
        EXPECT_NEAR(gunner->m_mountYawInertia, f.gain, 1e-5f) << f.turn;
        EXPECT_NEAR(gunner->m_mountYawLag, f.lag, 1e-4f) << f.turn;
        EXPECT_NEAR(gunner->m_rotation.Y, yaw, 1e-4f) << f.turn;
    }
}

// Detaching a mounted object seats it afresh; a seat that cannot be
// inverted keeps the previous offset.
TEST_F(Mounting, SeatOffsetsAndTransforms)
{
    GameObject* gunner = Add(MakePooledObject("Gunner", 0, nullptr, &world));
    SceneObject model(3, 0);
    gunner->m_sceneObject = &model;
    gunner->m_position = {1100, 80, 0};
    gunner->SetMount(turret.get(), 50);
    ExpectNear(gunner->m_mountOffset, {100, 80, 0}); // on the turret's root
    ExpectNear(gunner->TransformFromSeat(turret.get(), {10, 0, 0}, gunner->m_mountSeat), {1010, 0, 0});
    zanith::scene::ISceneNode* seat = turret->m_sceneObject->FindNode("Seat_Gunner");
    ExpectNear(gunner->TransformFromSeat(turret.get(), {10, 0, 0}, seat), {1110, 50, 0});
    V local;
    EXPECT_TRUE(gunner->TransformToSeat(turret.get(), {1110, 50, 0}, seat, local));
    ExpectNear(local, {10, 0, 0});

    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    gunner->AttachToParentNode(node.get());
    gunner->m_position = {1100, 90, 0};
    gunner->Detach();
    EXPECT_EQ(gunner->m_mount, turret.get());
    EXPECT_FLOAT_EQ(gunner->m_mountYawFollow, 0.5f);
    ExpectNear(gunner->m_mountOffset, {100, 90, 0});

    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    turret->m_sceneObject->m_rootNode->setScale(V(1, 0, 1)); // a flat seat from content
    turret->m_sceneObject->m_rootNode->refreshAbsolutePosition(true);
    local = {7, 7, 7};
    {
        gametest::ConsoleCapture console;
        EXPECT_FALSE(gunner->TransformToSeat(turret.get(), {1, 2, 3}, nullptr, local));
        EXPECT_EQ(local, (V{7, 7, 7}));
        EXPECT_NE(console.Take().find("cannot be inverted: the seat offset stays\n"), std::string::npos);
    }
    gunner->m_mountOffset = {1, 2, 3};
    // Found from outside: the rider's every frame logged the warning again.
    // The mount says it once.
    {
        gametest::ConsoleCapture console;
        for (int frame = 0; frame < 10; ++frame)
            gunner->UpdateMount();
        EXPECT_EQ(console.Take().find("cannot be inverted"), std::string::npos);
    }
    EXPECT_EQ(gunner->m_mountOffset, (V{1, 2, 3}));
    EXPECT_TRUE(std::isfinite(gunner->m_position.X) && std::isfinite(gunner->m_position.Y));
    gunner->m_sceneObject = nullptr;
}

TEST_F(Mounting, MovingOntoAnotherObjectsNode)
{
    GameObject* gunner = Add(MakeCharacter("Gunner", 1, 0, GameObject::kTypeCharacter, nullptr, &world, "Seat_Gunner"));
    gunner->MoveToObjectNode(nullptr);
    gunner->MoveToObjectNode(turret.get());
    ExpectNear(gunner->m_position, {1100, 50, 0});
}

} // namespace
