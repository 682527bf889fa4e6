#include <gtest/gtest.h>

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "physics/PhysicsBody.h"
#include "level/CustomSceneManager.h"
#include "render/IrradianceSimulator.h"
#include "physics/PhysicsObject.h"
#include "records/GameObjectBasic.h"
#include "characters/AnimScript.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "weapons/Weapon.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitNavigation.h"
#include "support/LogFilterScope.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::BasicFields;
using gametest::LifecycleLevel;
using zanith::core::vector3df;

class ObjectUpdate : public ::testing::Test
{
protected:
    ObjectUpdate() { CallLog::Clear(); }

    gametest::LogFilterScope filters{false, 0};
    // A walker's animation folder beside the level's content.
    LifecycleLevel level{[](gametest::LevelResources& resources) {
        gametest::AddAnimationFolder(resources, 100, "walker", {"walkerfwd_bsdb", "walkerback_bsdb"});
    }};
};

// A frame of 0 ms recomputes no velocity and keeps the sprint blend; the
// velocity is the last move per second, a character's as any object's.
TEST_F(ObjectUpdate, ZeroFrameKeepsVelocityAndSprintBlend)
{
    GameObject* crate = level.Load(LifecycleLevel::Fields());
    crate->Update(20);
    crate->m_position += vector3df(10, 0, -4);
    crate->Update(20);
    EXPECT_EQ(crate->GetLastMove(), vector3df(10, 0, -4));
    const vector3df velocity = crate->GetVelocity();
    EXPECT_NEAR(velocity.X, 500.0f, 1e-3f);
    EXPECT_NEAR(velocity.Z, -200.0f, 1e-3f);
    crate->m_position += vector3df(1, 0, 0);
    crate->Update(0);
    EXPECT_EQ(crate->GetLastMove(), vector3df(1, 0, 0));
    EXPECT_EQ(crate->GetVelocity(), velocity);

    BasicFields fields = LifecycleLevel::Fields("Player");
    fields.flags |= GameObject::kFlagHumanControlled;
    auto* player = level.Load<Character>(fields, GameObject::kTypeCharacter);
    // The local player's own sprint, with stamina left.
    player->characterFlags |= Character::kCharacterPlayer;
    player->sprinting = true;
    player->Update(100);
    EXPECT_FLOAT_EQ(player->m_aimBlend, 0.5f);
    player->Update(0);
    EXPECT_FLOAT_EQ(player->m_aimBlend, 0.5f);
    player->Update(150);
    EXPECT_FLOAT_EQ(player->m_aimBlend, 1.0f);
    player->sprinting = false;
    player->Update(16);
    EXPECT_EQ(player->m_aimBlend, 0.0f);
    // A character's velocity is its own last move per second too: the
    // speed that the HUD, the sounds and the AI read.
    player->m_position += vector3df(30, 0, 40);
    player->Update(100);
    EXPECT_EQ(player->GetLastMove(), vector3df(30, 0, 40));
    EXPECT_NEAR(player->GetSpeed(), 500.0f, 1e-2f);
    EXPECT_NEAR(player->GetVelocity().Z, 400.0f, 1e-2f);
}

// A keyframed body of an ordinary object follows the object; a dynamic body
// drives the object's position (metres x 100) and its model's root.
TEST_F(ObjectUpdate, KeyframedBodiesFollowDynamicBodiesDrive)
{
    BasicFields fields = LifecycleLevel::Fields("Crate", LifecycleLevel::kModelCrate);
    fields.position[0] = 100;
    GameObject* crate = level.Load(fields);
    ASSERT_TRUE(crate->m_physicsObject && crate->m_physicsObject->IsKeyframed());
    crate->m_position.X = 300;
    // The body follows the model's root, which the update's drawing step
    // moved there: it heads for the new place from the next update on.
    crate->Update(16);
    crate->Update(16);
    const btRigidBody* keyframed = crate->m_physicsObject->GetBody()->GetRigidBody();
    EXPECT_GT(keyframed->getLinearVelocity().x(), 1.0f);
    EXPECT_EQ(crate->m_position.X, 300.0f);

    fields = LifecycleLevel::Fields("Ball", LifecycleLevel::kModelLamp);
    fields.physicsResourceId = LifecycleLevel::kPhysicsBall;
    fields.position[0] = 100;
    GameObject* ball = level.Load(fields);
    ASSERT_TRUE(ball->m_physicsObject && ball->m_physicsObject->IsDynamic());
    btTransform pose = ball->m_physicsObject->GetBody()->GetRigidBody()->getWorldTransform();
    pose.setOrigin(btVector3(2.0f, 0.5f, -1.0f));
    ball->m_physicsObject->GetBody()->GetRigidBody()->setWorldTransform(pose);
    ball->Update(16);
    EXPECT_NEAR(ball->m_position.X, 200.0f, 1e-3f);
    EXPECT_NEAR(ball->m_position.Y, 50.0f, 1e-3f);
    EXPECT_NEAR(ball->m_position.Z, -100.0f, 1e-3f);
    const vector3df root = ball->m_sceneObject->GetRootNode()->getPosition();
    EXPECT_NEAR(root.X, 200.0f, 1e-3f);
    EXPECT_NEAR(root.Z, -100.0f, 1e-3f);
    // The last move is taken before the body moves the object: the body's
    // move shows in the velocity of the next update.
    EXPECT_EQ(ball->GetVelocity(), vector3df());
    ball->Update(16);
    EXPECT_NEAR(ball->GetLastMove().X, 100.0f, 1e-3f);
    EXPECT_NEAR(ball->GetVelocity().X, 100.0f / 0.016f, 1e-1f);
}

// An automaton that stops inside the update deactivates its object; one
// found stopped is restarted and its object stays active.
TEST_F(ObjectUpdate, StoppingAutomatonDeactivatesStoppedOneRestarts)
{
    BasicFields fields = LifecycleLevel::Fields();
    fields.automatonIds = {LifecycleLevel::kAutomatonStops};
    GameObject* object = level.Load(fields);
    object->Update(0);
    ASSERT_TRUE(object->m_automaton->IsRunning());
    object->Update(60);
    object->Update(10);
    EXPECT_FALSE(object->IsInactive());
    object->Update(10);
    EXPECT_FALSE(object->m_automaton->IsRunning());
    EXPECT_TRUE(object->IsInactive());
    EXPECT_EQ(object->m_inAutomatonUpdate, 0u);

    object->Reset();
    EXPECT_FALSE(object->m_automaton->IsRunning());
    object->Update(10);
    EXPECT_TRUE(object->m_automaton->IsRunning());
    EXPECT_FALSE(object->IsInactive());
}

// The outline fade halves the distance to the target every fade time, lands
// on it when one step would overshoot, and a blinking outline flips its
// target between 0 and 255 once within 15 of it.
TEST_F(ObjectUpdate, OutlineFadesLandsAndBlinks)
{
    GameObject* lamp = level.Load(LifecycleLevel::Fields("Lamp", LifecycleLevel::kModelLamp));
    SceneObject* model = lamp->m_sceneObject;
    const std::uint8_t colour[4] = {10, 20, 30, 200};
    struct Case
    {
        const char* name;
        std::int32_t fadeMs;
        std::int32_t dt;
        float alpha;
        bool blink;
        float expectedAlpha;
        float expectedTarget;
    };
    const Case cases[] = {
        {"F = 0.001 s, dt 16: on target", 1, 16, 0, false, 200, 200},
        {"F = 1 s, dt 16: a step", 1000, 16, 0, false, 200 * 0.016f * 0.6931472f, 200},
        {"no fade time: on target", 0, 16, 0, false, 200, 200},
        {"dt 0: no fade", 1000, 0, 50, false, 50, 200},
        {"within 15 of 200", 1000, 16, 190, false, 200, 200},
        {"blinking within 15 of 200", 1000, 16, 190, true, 190 + 10 * 0.016f * 0.6931472f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lamp->SetOutline(true, colour, c.fadeMs);
        lamp->m_outlineAlpha = c.alpha;
        lamp->m_outlineBlink = c.blink ? 1 : 0;
        lamp->Update(c.dt);
        EXPECT_NEAR(lamp->m_outlineAlpha, c.expectedAlpha, 1e-3f);
        EXPECT_EQ(lamp->m_outlineTargetAlpha, c.expectedTarget);
        const std::uint32_t outline = SceneObject::UserData::Of(model->GetRootNode())->m_outlineColour;
        EXPECT_EQ(outline >> 24, static_cast<std::uint8_t>(c.expectedAlpha));
        EXPECT_EQ(outline & 0xFFu, 10u);
        EXPECT_TRUE(model->GetGameData() & 0x20000);
    }

    // A blink target of 0 flips back to 255.
    lamp->m_outlineAlpha = 5;
    lamp->m_outlineTargetAlpha = 0;
    lamp->Update(16);
    EXPECT_EQ(lamp->m_outlineTargetAlpha, 255.0f);

    // Stopping the blink shows the outline at full alpha at once.
    lamp->SetOutlineBlink(0);
    EXPECT_EQ(SceneObject::UserData::Of(model->GetRootNode())->m_outlineColour >> 24, 255u);
    EXPECT_EQ(lamp->m_outlineAlpha, 255.0f);
    EXPECT_EQ(lamp->m_outlineBlink, 0u);
    lamp->SetOutlineBlink(400);
    EXPECT_EQ(lamp->m_outlineBlink, 1u);
    EXPECT_FLOAT_EQ(lamp->m_outlineFadeTime, 0.4f);

    // Off and on target: the outline bit goes.
    lamp->SetOutlineBlink(0);
    lamp->SetOutline(false, colour, 0);
    lamp->m_outlineAlpha = 200;
    lamp->Update(16);
    EXPECT_FALSE(model->GetGameData() & 0x20000);
    // A flash fades over 1.5 s in the present colour.
    lamp->FlashOutline(true);
    EXPECT_EQ(lamp->m_outlineOn, 1);
    EXPECT_EQ(lamp->m_outlineFlash, 1);
    EXPECT_FLOAT_EQ(lamp->m_outlineFadeTime, 1.5f);
}

// A muzzle flash shows while its time lasts; its light takes the record's
// colour from value 23 to 21 and reaches the light simulation for the frame,
// whoever holds the weapon.
TEST_F(ObjectUpdate, MuzzleLightKindsAndColour)
{
    Character* player = level.combat.AddPlayer({0, 0, 0});
    Character* ally = level.combat.AddCharacter("Ally", 1, {0, 0, 0});
    Character* enemy = level.combat.AddCharacter("Enemy", 2, {0, 0, 0});
    struct Case
    {
        GameObject* owner;
    };
    const Case cases[] = {{player}, {ally}, {enemy}, {nullptr}};
    CustomSceneManager& scene = level.combat.rooms.scene;
    scene.m_irradianceSimulator = new IrradianceSimulator(&scene);
    IrradianceSimulator& lights = *scene.m_irradianceSimulator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner ? c.owner->GetName() : "no owner");
        BasicFields fields = LifecycleLevel::Fields("Gun", LifecycleLevel::kModelLamp);
        fields.values21To24[0] = 51;
        fields.values21To24[1] = 102;
        fields.values21To24[2] = 255;
        auto* gun = level.Load<Weapon>(fields, GameObject::kTypeWeapon, c.owner);
        zanith::scene::ISceneNode* flash = LifecycleLevel::AddNode(gun, "muzzle_flash");
        zanith::scene::ISceneNode* lamp = LifecycleLevel::AddNode(gun, "muzzleLight_1");
        gun->FindBones();
        gun->m_muzzleFlashTime = 20;
        lights.ClearLights();
        gun->Update(16);
        EXPECT_TRUE(flash->getFlags() & zanith::scene::ESNF_VISIBLE);
        EXPECT_EQ(gun->m_muzzleFlashTime, 4);
        ASSERT_EQ(lights.GetLightCount(), 1u);
        const PointLight light = lights.GetStrongestLight(lamp->getAbsolutePosition() + vector3df(1, 0, 0));
        EXPECT_EQ(light.GetNode(), lamp);
        EXPECT_EQ(light.GetColour(), zanith::core::vector3df(1.0f, 0.4f, 0.2f));
        gun->Update(16);
        EXPECT_EQ(gun->m_muzzleFlashTime, 0);
        gun->Update(16);
        EXPECT_FALSE(flash->getFlags() & zanith::scene::ESNF_VISIBLE);
    }

    // A weapon that hides its flash shows none in an AI's hands.
    auto* gun =
        level.Load<Weapon>(LifecycleLevel::Fields("Quiet", LifecycleLevel::kModelLamp), GameObject::kTypeWeapon, enemy);
    zanith::scene::ISceneNode* flash = LifecycleLevel::AddNode(gun, "muzzle_flash");
    gun->FindBones();
    gun->GetWeaponDescriptor().flashHidden = 1;
    gun->m_muzzleFlashTime = 20;
    flash->setVisible(true);
    gun->Update(16);
    EXPECT_FALSE(flash->getFlags() & zanith::scene::ESNF_VISIBLE);
}

// Network correction of human players: a local player is only blended; a
// remote humanoid whose correction crosses a special edge lands where its
// player is, standing on the floor there as the ground snap stands it, and
// goes on from there (no automaton carries the traversal), unless the
// character refuses the move and the correction is at most 150 units.
TEST_F(ObjectUpdate, NetworkCorrectionBlendsOrLandsOverSpecialEdges)
{
    gametest::NavMeshKit mesh;
    // Floor at 0 up to z 500, then a drop edge into a floor at -300.
    mesh.AddStrip({{0, 250, 0}, {250, 500, 0}, {500, 1000, -300, 0x04}});
    level.world.m_pathFinding = &mesh.search;
    // A transport on a client without a match: drops stay single player's.
    level.combat.transport.m_isServer = false;
    level.combat.app.m_transport = &level.combat.transport;

    auto network = [](GameObject* object, std::int16_t x, std::int16_t z) {
        // A new record starts the blend afresh: the blend the test set stays.
        const float blend = object->m_networkBlend;
        object->CreateNetworkState();
        object->m_networkBlend = blend;
        std::uint8_t* state = object->m_networkState;
        state[0] = static_cast<std::uint8_t>(x & 0xFF);
        state[1] = static_cast<std::uint8_t>((x >> 8) & 0xFF);
        state[2] = static_cast<std::uint8_t>(z & 0xFF);
        state[3] = static_cast<std::uint8_t>((z >> 8) & 0xFF);
    };

    BasicFields fields = LifecycleLevel::Fields("Player");
    fields.flags |= GameObject::kFlagHumanControlled;
    auto* player = level.Load<Character>(fields, GameObject::kTypeCharacter);
    player->characterFlags |= Character::kCharacterPlayer;
    player->m_position = {200, 0, 450};
    player->m_networkBlend = 0.25f;
    network(player, -200, 850);
    player->Update(16);
    EXPECT_EQ(player->m_position, vector3df(100, 0, 550));
    EXPECT_EQ(player->m_stance, 0u);

    // Landed or blended, the copy stands on the floor under its new place
    // (the blend of 110 takes it 5 past the edge, over the lower floor).
    struct Case
    {
        const char* name;
        std::int16_t networkZ;
        bool accepts;
        bool lands;
        float z;
        float floor;
    };
    const Case cases[] = {
        {"300 off, refused: lands", 750, false, true, 750, -300.0f},
        {"300 off, accepted: lands", 750, true, true, 750, -300.0f},
        {"110 off, refused: blended", 560, false, false, 505, -300.0f},
        {"no edge crossed: blended", 470, false, false, 460, 0.0f},
    };
    // A remote human on the mesh at (200, 450), 30 above its floor.
    auto remoteAt = [&](const std::string& name) {
        BasicFields remoteFields = LifecycleLevel::Fields(name);
        remoteFields.flags |= GameObject::kFlagHumanControlled | GameObject::kFlagRemotePlayer;
        auto* remote = level.Load<Character>(remoteFields, GameObject::kTypeCharacter);
        remote->m_position = {200, 30, 450};
        remote->m_navNode = mesh.At(200, 450);
        remote->m_networkBlend = 0.5f;
        return remote;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* remote = remoteAt("Remote");
        remote->m_acceptsNetworkMove = c.accepts;
        network(remote, 200, c.networkZ);
        remote->fallStartHeight = 1000.0f;
        remote->Update(16);
        EXPECT_EQ(remote->m_position.X, 200.0f);
        EXPECT_EQ(remote->m_position.Z, c.z);
        // The floor beyond the edge is 300 down.
        const float standing = remote->m_sceneObject ? remote->m_sceneObject->GetVerticalOffset() : 0.0f;
        EXPECT_NEAR(remote->m_position.Y, c.floor + standing, 1e-3f);
        // Landed, a fall counts from the floor.
        EXPECT_NEAR(remote->fallStartHeight, c.lands ? -300.0f + standing : 1000.0f, 1e-3f);
        EXPECT_EQ(remote->m_stance, 0u);
        EXPECT_EQ(remote->m_navNode, mesh.At(200, c.z));
    }

    // A character that keeps its height over the network keeps its y.
    Character* keeper = remoteAt("Keeper");
    keeper->m_heightKeeping = true;
    network(keeper, 200, 750);
    keeper->Update(16);
    EXPECT_EQ(keeper->m_position.Y, 30.0f);
    level.world.m_pathFinding = nullptr;
}

// A player deactivated earlier is reset by its next update unless a spawn
// point owns it; an attached object takes its node's place and yaw (less
// the model's yaw offset); the motion-rotation mark is cleared once its
// updates are counted down without a new request.
TEST_F(ObjectUpdate, ResetRequestAttachmentAndMotionRotation)
{
    level.world.m_time = 250;
    GameObject* spawner = level.Load(LifecycleLevel::Fields("Spawner"), GameObject::kTypeSpawnPoint);
    for (GameObject* owner : {static_cast<GameObject*>(nullptr), spawner}) {
        GameObject* object = level.Load(LifecycleLevel::Fields("Pending"), 0, owner);
        object->m_runtimeFlags |= GameObject::kRuntimeResetRequested;
        object->Update(16);
        EXPECT_EQ((object->m_runtimeFlags & GameObject::kRuntimeResetRequested) == 0, owner == nullptr);
        EXPECT_EQ(object->m_activationTime, owner ? 0 : 250);
    }

    GameObject* holder = level.Load(LifecycleLevel::Fields("Holder", LifecycleLevel::kModelLamp));
    zanith::scene::ISceneNode* hand = LifecycleLevel::AddNode(holder, "hand");
    hand->setPosition(vector3df(10, 20, 30));
    hand->setRotation(zanith::core::quaternion(0.0f, 0.7f, 0.0f));
    holder->m_sceneObject->GetRootNode()->refreshAbsolutePosition(true);
    GameObject* gun = level.Load(LifecycleLevel::Fields("Gun", LifecycleLevel::kModelLamp));
    ASSERT_TRUE(gun->AttachToObject(holder, "hand"));
    gun->Update(16);
    const vector3df at = hand->getAbsolutePosition();
    EXPECT_NEAR(gun->m_position.X, at.X, 1e-3f);
    EXPECT_NEAR(gun->m_position.Z, at.Z, 1e-3f);
    EXPECT_NEAR(gun->m_rotation.Y, gun->GetNodeDirection().Y, 1e-5f);
    EXPECT_NEAR(gun->m_rotation.X, 0.0f, 1e-5f);
    // Its model root stays at the node: the object's own place is ignored.
    EXPECT_EQ(gun->m_sceneObject->GetRootNode()->getPosition(), vector3df(0, 0, 0));

    GameObject* lamp = level.Load(LifecycleLevel::Fields("Lamp", LifecycleLevel::kModelLamp));
    lamp->RequestMotionRotation();
    EXPECT_TRUE(lamp->m_sceneObject->IncludesMotionRotation());
    lamp->m_motionRotationFrames = 1.0f;
    lamp->Update(16);
    EXPECT_TRUE(lamp->m_sceneObject->IncludesMotionRotation());
    lamp->m_motionRotationRequest = 0;
    lamp->m_motionRotationFrames = 1.0f;
    lamp->Update(16);
    EXPECT_FALSE(lamp->m_sceneObject->IncludesMotionRotation());
    EXPECT_EQ(lamp->m_motionRotationFrames, 0.0f);
}

// Every update starts from the object's rotation, with or without a model:
// an object mounted on a mount without a model turns by the mount's turn
// of one update, once.
TEST_F(ObjectUpdate, AMountWithoutAModelTurnsItsRiderOncePerTurn)
{
    GameObject* cart = level.Load(LifecycleLevel::Fields("Cart"));
    GameObject* crate = level.Load(LifecycleLevel::Fields());
    ASSERT_EQ(cart->m_sceneObject, nullptr);
    crate->SetMount(cart, 0);
    ASSERT_EQ(crate->m_mount, cart);
    const float start = crate->m_rotation.Y;
    cart->Update(16);
    cart->m_rotation.Y += 0.5f;
    crate->UpdateMount();
    EXPECT_NEAR(crate->m_rotation.Y, start + 0.5f, 1e-5f);
    cart->Update(16);
    EXPECT_EQ(cart->m_previousRotation, cart->m_rotation);
    crate->UpdateMount();
    EXPECT_NEAR(crate->m_rotation.Y, start + 0.5f, 1e-5f);
}

// Without an automaton, the model's own animation or the script animation
// runs: a pending animation starts once the mixed channel's ends, and the
// animation script gets the frame of the update.
TEST_F(ObjectUpdate, StandAloneAnimationAndItsScript)
{
    GameObject* lamp = level.Load(LifecycleLevel::Fields("Lamp", LifecycleLevel::kModelLamp));
    SceneObject* model = lamp->m_sceneObject;
    lamp->m_scriptAnimation = 5;
    lamp->m_pendingAnimation = 7;
    lamp->m_pendingAnimationBlend = 120;
    lamp->m_animSpeed = 0.5f;
    // The script follows as many animations as the model has; a transition
    // blender shows the start's blend.
    gametest::AnimationTable animations(10);
    animations.AttachWithBlender(*model, true);
    gametest::SetMainSlotAtEnd(*model, true);
    lamp->m_animScript = new AnimScript(3, lamp);
    CallLog::Clear();
    lamp->Update(40);
    EXPECT_EQ(lamp->m_pendingAnimation, -1);
    // The pending animation took over, looping, and the model advanced by
    // the frame at the object's speed: 20 ms of its blend have run.
    EXPECT_EQ(model->GetCurrentAnimation(), 7);
    EXPECT_TRUE(model->m_loop);
    EXPECT_EQ(model->m_transitionDuration - model->m_transitionTime, 20);
    // The script follows the new animation; the table's clips have no
    // length, so the mixed channel gives it no frame.
    EXPECT_EQ(lamp->m_animScript->m_currentAnimation, 7);
    EXPECT_EQ(lamp->m_animScript->m_lastFrame, -1);
}

// In a directional state the object turns the way to its linked object into
// its own frame and plays the direction's animation (looping, with the
// state's blend), whichever way it faces.
TEST_F(ObjectUpdate, DirectionalStateFollowsTheTarget)
{
    const std::int32_t ahead = 3;
    const std::int32_t behind = 4;
    BasicFields fields = LifecycleLevel::Fields("Walker", LifecycleLevel::kModelLamp);
    fields.automatonName = "Walker";
    fields.automatonIds = {LifecycleLevel::kAutomatonDirectional};
    GameObject* walker = level.Load(fields);
    GameObject* target = level.Load(LifecycleLevel::Fields("Target"));
    walker->SetLinkedObject(target);
    target->m_position = {0, 0, 500};
    walker->Update(0);
    ASSERT_EQ(walker->m_automaton->GetCurrentStateType(), 17);
    EXPECT_EQ(walker->m_sceneObject->GetCurrentAnimation(), ahead);

    struct Case
    {
        vector3df at;
        float yaw;
        std::int32_t animation;
    };
    for (const Case& c : {Case{{0, 0, -500}, 0.0f, behind}, Case{{0, 0, -500}, 3.1415927f, ahead},
                          Case{{30, 0, 500}, 0.0f, ahead}}) {
        target->m_position = c.at;
        walker->m_rotation.Y = c.yaw;
        walker->Update(16);
        EXPECT_EQ(walker->m_sceneObject->GetCurrentAnimation(), c.animation) << c.yaw;
    }
    // A switch plays with the state's blend (speed 100 x 200 ms x 0.01),
    // loops, and notes the state type.
    walker->m_rotation.Y = 0.0f;
    walker->m_updateLink = -1;
    target->m_position = {0, 0, -500};
    SceneObject* model = walker->m_sceneObject;
    // A transition layer, so that the start shows its blend.
    model->BuildAnimatorTree(false, true, false, false);
    model->m_loop = false;
    walker->Update(16);
    EXPECT_EQ(model->GetCurrentAnimation(), behind);
    EXPECT_EQ(model->m_transitionDuration, 200);
    EXPECT_TRUE(model->m_loop);
    EXPECT_EQ(walker->m_updateLink, 17);
}

// A room-activating object wakes its own room and those of its mount and
// of the object it hangs on; a turn without a target ends, one with a
// target turns towards it; a character with arms drifts towards the camera
// by its script value per second; while the world fast-forwards, the parent
// is brought up to date for drawing and a mounted object follows its mount.
TEST_F(ObjectUpdate, RoomsTurningDriftAndFastForward)
{
    SceneRoom* own = level.combat.rooms.AddRoom({-100, -100, -100}, {100, 100, 100});
    SceneRoom* mountRoom = level.combat.rooms.AddRoom({1000, -100, -100}, {1200, 100, 100});
    SceneRoom* parentRoom = level.combat.rooms.AddRoom({2000, -100, -100}, {2200, 100, 100});
    GameObject* mount = level.Load(LifecycleLevel::Fields("Mount", LifecycleLevel::kModelLamp));
    mount->m_room = mountRoom;
    GameObject* parent = level.Load(LifecycleLevel::Fields("Parent", LifecycleLevel::kModelLamp));
    parent->m_room = parentRoom;
    BasicFields fields = LifecycleLevel::Fields("Beacon");
    fields.flags |= GameObject::kFlagRoomActivator;
    GameObject* beacon = level.Load(fields);
    beacon->m_mount = mount;
    beacon->m_attachParent = parent;
    beacon->FindRoom();
    beacon->Update(16);
    EXPECT_EQ(beacon->m_room, own);
    EXPECT_TRUE(own->IsActive());
    EXPECT_TRUE(mountRoom->IsActive());
    EXPECT_TRUE(parentRoom->IsActive());
    // Without the flag no room wakes.
    for (SceneRoom* room : {own, mountRoom, parentRoom})
        room->SetInactive();
    beacon->m_flags &= ~GameObject::kFlagRoomActivator;
    beacon->Update(16);
    EXPECT_FALSE(own->IsActive() || mountRoom->IsActive() || parentRoom->IsActive());

    // Fast-forward: the parent's root takes its place, the mounted object
    // its mount's.
    parent->m_position = {2100, 0, 0};
    mount->m_position = {1100, 0, 50};
    beacon->m_mountOffset = {0, 0, 0};
    level.world.m_fastForward = true;
    beacon->Update(16);
    level.world.m_fastForward = false;
    EXPECT_EQ(parent->m_sceneObject->GetRootNode()->getAbsolutePosition(), vector3df(2100, 0, 0));
    EXPECT_NEAR(beacon->m_position.X, 1100.0f, 1e-3f);
    EXPECT_NEAR(beacon->m_position.Z, 50.0f, 1e-3f);
    beacon->m_mount = nullptr;
    beacon->m_attachParent = nullptr;

    GameObject* turret = level.Load(LifecycleLevel::Fields("Turret"));
    turret->m_turnSpeed = 0.01f;
    turret->m_turnState = 3;
    turret->Update(16);
    EXPECT_EQ(turret->m_turnSpeed, 0.0f);
    EXPECT_EQ(turret->m_turnState, 0u);
    GameObject* target = level.Load(LifecycleLevel::Fields("Target"));
    // Straight to the left (+x lies at yaw -pi/2): a 16 ms step of 0.01 rad
    // per ms turns 0.16 rad towards it.
    target->m_position = {50, 0, 0};
    turret->m_turnTarget = target;
    turret->m_turnSpeed = 0.01f;
    turret->Update(16);
    EXPECT_NEAR(std::fabs(turret->m_rotation.Y), 0.16f, 1e-4f);
    EXPECT_GT(turret->m_turnSpeed, 0.0f);

    BasicFields drifter = LifecycleLevel::Fields("Drifter");
    auto* character = level.Load<Character>(drifter, GameObject::kTypeCharacter);
    character->m_scriptFlag = 500;
    gametest::PlaceCamera(*level.world.m_sceneManager, {0, 0, 1000});
    // Without arms nothing moves.
    character->Update(100);
    EXPECT_EQ(character->m_position, vector3df(0, 0, 0));
    character->fpArms = level.Load<FPArms>(LifecycleLevel::Fields("Arms"), GameObject::kTypeFPArms, character);
    character->Update(100);
    EXPECT_NEAR(character->m_position.Z, 50.0f, 1e-3f);
    EXPECT_NEAR(character->m_position.X, 0.0f, 1e-3f);
    gametest::RemoveCamera(*level.world.m_sceneManager);
}

} // namespace
