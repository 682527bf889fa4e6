#include <algorithm>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "records/AssignOwnedString.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "render/LODSelector.h"
#include "level/SceneObject.h"
#include "support/LevelKitLifecycle.h"
#include "support/SceneObjectModels.h"
#include "support/ScriptedDraws.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/sceneNodeWalks.h"

namespace {

using gametest::LifecycleLevel;
using zanith::core::vector3df;

// A holder that aims down the sights when told to and hands out rounds from
// a reserve of its own.
class AimingHolder : public Character
{
public:
    using Character::Character;
    bool IsAimingDownSights() override { return aiming; }
    std::int32_t TakeReserveAmmo(std::int32_t ammoType, std::int32_t n) override
    {
        const std::int32_t given = std::clamp(n, 0, reserve);
        reserve -= given;
        return given;
    }
    bool aiming = false;
    std::int32_t reserve = 0;
};

// A camera of a view, typed as the scene database types the cameras it loads.
class ModelCamera : public zanith::scene::CCameraSceneNode
{
public:
    ModelCamera() : CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 1}, false) {}
    std::uint32_t getType() const override { return Weapon::kCameraNodeType; }
};

// The weapons' model file: a camera 5 up, its up-vector node and a red dot.
gametest::Bytes WeaponModelFile()
{
    gametest::ModelNode sight("sight");
    sight.position[1] = 5;
    sight.camera = "sight_camera";
    gametest::ModelNode up("UpVector");
    up.position[1] = 6;
    up.position[2] = 1;
    return gametest::ModelFile({sight, up, gametest::ModelNode("red_dot")});
}

// The player (an aiming holder with first-person arms) and its weapons in a
// level whose weapon models carry a camera, its up-vector node and a red dot.
class WeaponAim : public ::testing::Test
{
protected:
    WeaponAim()
    {
        player = level.Make<AimingHolder>(LifecycleLevel::Fields("Player"), GameObject::kTypeCharacter);
        player->characterFlags |= Character::kCharacterPlayer;
        level.combat.arms.push_back(gametest::MakeArms(player, &level.world));
        arms = level.combat.arms.back().get();
        player->fpArms = arms;
        level.world.m_mainCharacter = player;
    }
    ~WeaponAim() override { level.world.m_mainCharacter = nullptr; }

    Weapon* Gun()
    {
        gametest::BasicFields fields = LifecycleLevel::Fields("Gun", LifecycleLevel::kModelLamp);
        Weapon* weapon = level.Make<Weapon>(fields, GameObject::kTypeWeapon, player);
        weapon->m_descriptor.clipCapacity = 30;
        weapon->Load(nullptr);
        return weapon;
    }
    // A model of its own with one node of that name below its root.
    static zanith::scene::ISceneNode* GiveModel(GameObject* object, const char* nodeName)
    {
        if (!object->m_sceneObject) {
            object->m_sceneObject = new SceneObject;
            object->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
        }
        if (!object->m_sceneObject->m_rootNode)
            object->m_sceneObject->m_rootNode = new zanith::scene::CEmptySceneNode(-1);
        return LifecycleLevel::AddNode(object, nodeName);
    }

    LifecycleLevel level{[](gametest::LevelResources& resources) {
        resources.SetNamed(LifecycleLevel::kModelLamp, "lampbsdb", WeaponModelFile());
    }};
    gametest::ModelFileScope models{level.resources};
    AimingHolder* player = nullptr;
    FPArms* arms = nullptr;
};

// Aiming adds the damage bonus and narrows the spread bound, the settling
// target and the shot cone; crouching narrows them again.
TEST_F(WeaponAim, AimingRaisesTheDamageAndNarrowsSpreadAndCone)
{
    Weapon* gun = Gun();
    Structs::Weapon& d = gun->m_descriptor;
    d.damage = 40;
    d.farDamage = 10;
    d.aimDamageBonus = 5;
    d.falloffStart = 100;
    d.falloffEnd = 300;
    d.crouchSpreadPercent = 50;
    d.aimSpreadPercent = 25;
    d.aimConePercent = 50;
    d.crouchConePercent = 50;
    d.coneYaw = 0;
    d.coneKickMax = d.coneKickMin = 80;
    d.spreadSettleRate = 100;
    GameObject* target = level.Load(LifecycleLevel::Fields("Target"));
    player->SetPosition({0, 0, 0});
    target->SetPosition({300, 0, 0});
    struct Case
    {
        bool aiming, crouched;
        float damage, farDamage, distanceFactor, bound, rest, pitchCenti;
    };
    // The level kit's spread table is {2, 6, 20}.
    const Case cases[] = {
        {false, false, 40.0f, 10.0f, 0.25f, 20.0f, 2.0f, -80.0f},
        {true, false, 45.0f, 15.0f, 15.0f / 45.0f, 5.0f, 0.5f, -40.0f},
        {true, true, 45.0f, 15.0f, 15.0f / 45.0f, 2.5f, 0.25f, -20.0f},
        {false, true, 40.0f, 10.0f, 0.25f, 10.0f, 1.0f, -40.0f},
    };
    for (const Case& c : cases) {
        player->aiming = c.aiming;
        player->crouched = c.crouched ? 1 : 0;
        EXPECT_EQ(gun->GetDamage(), c.damage) << c.aiming;
        EXPECT_EQ(gun->GetFarDamage(), c.farDamage) << c.aiming;
        EXPECT_FLOAT_EQ(gun->GetDistanceFactor(target), c.distanceFactor) << c.aiming;
        gun->SetClipAmmo(30);
        gun->SetSpread(100.0f);
        gun->OnShot();
        EXPECT_EQ(gun->GetSpread(), c.bound) << c.aiming << c.crouched;
        player->m_inputVector = {};
        gun->UpdateSpread(100000);
        EXPECT_EQ(gun->GetSpread(), c.rest) << c.aiming << c.crouched;
        float yaw = 1.0f;
        float pitch = 1.0f;
        gun->ComputeShotCone(yaw, pitch);
        EXPECT_EQ(yaw, 0.0f);
        EXPECT_FLOAT_EQ(pitch, c.pitchCenti * 0.00017453292f) << c.aiming << c.crouched;
    }
}

// While a camera switch blends the view, the detail level follows the
// blend: up close past the aiming threshold, back out past the hip one; the
// red dots show only while aiming.
TEST_F(WeaponAim, TheDetailLevelAndTheRedDotsFollowTheCameraBlend)
{
    Weapon* gun = Gun();
    gun->Init();
    gun->m_descriptor.lodZoomAim = 50;
    gun->m_descriptor.lodZoomHip = 70;
    CustomSceneManager& scene = *level.world.m_sceneManager;
    struct Case
    {
        bool aiming;
        std::int32_t levelBefore;
        float blend;
        std::int32_t levelAfter;
        bool dotShown;
    };
    const Case cases[] = {
        {true, 1, 0.4f, 1, true},   {true, 1, 0.6f, 0, true},   {true, 0, 0.9f, 0, true},
        {false, 0, 0.6f, 0, false}, {false, 0, 0.8f, 1, false}, {false, 1, 0.9f, 1, false},
    };
    for (const Case& c : cases) {
        player->aiming = c.aiming;
        gun->m_lodLevel = c.levelBefore;
        scene.m_fovBlendProgress = c.blend;
        gun->m_redDotNode->setVisible(!c.dotShown);
        gun->Update(16);
        EXPECT_EQ(gun->m_lodLevel, c.levelAfter) << c.aiming << " " << c.blend;
        EXPECT_EQ(gun->m_redDotNode->isTrulyVisible(), c.dotShown) << c.aiming << " " << c.blend;
    }
    // Either aim request of the HUD shows the dots during the blend.
    for (bool* request : {&level.combat.hud.m_weaponActionPending, &level.combat.hud.m_scopeActionPending}) {
        gun->m_redDotNode->setVisible(false);
        *request = true;
        gun->Update(16);
        EXPECT_TRUE(gun->m_redDotNode->isTrulyVisible());
        *request = false;
    }
    scene.m_fovBlendProgress = 1.0f;
    gun->Update(16);
    EXPECT_TRUE(gun->m_redDotNode->isTrulyVisible()) << "no transition runs";
}

// The player's weapon takes the model's camera with the scene's culling
// distances; aimed through the arms, the laser looks 100 units ahead of the
// first-person view with the up vector towards the up-vector node.
TEST_F(WeaponAim, TheModelsCameraIsTheSightAndTheLaserAimsAheadOfTheView)
{
    Weapon* gun = Gun();
    gun->Init();
    zanith::scene::ICameraSceneNode* camera = gun->GetAimCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->getType(), Weapon::kCameraNodeType);
    EXPECT_EQ(camera->getNearValue(), level.world.m_sceneManager->GetNearDistance());
    EXPECT_EQ(camera->getFarValue(), level.world.m_sceneManager->GetFarDistance());
    ASSERT_TRUE(gun->m_aimUpVectorNode);
    EXPECT_STREQ(gun->m_aimUpVectorNode->getName(), "UpVector");

    boost::intrusive_ptr<ModelCamera> view(new ModelCamera);
    view->setPosition({10, 20, 30});
    view->updateAbsolutePosition();
    arms->camera = view.get();
    gun->m_sceneObject->GetRootNode()->setPosition({0, 0, 100});
    zanith::scene::refreshSubtreeAbsolutePositions(gun->m_sceneObject->GetRootNode());
    const vector3df up = camera->getUpVector();
    const vector3df target = camera->getTarget();

    // Not the arms' weapon camera: the laser leaves it alone.
    gun->AimLaser();
    EXPECT_EQ(camera->getUpVector(), up);
    EXPECT_EQ(camera->getTarget(), target);

    arms->weaponCamera = camera;
    gun->AimLaser();
    EXPECT_EQ(camera->getUpVector(), vector3df(0, 1, 1));
    EXPECT_EQ(camera->getTarget(), vector3df(10, -80, 30));
    arms->camera = nullptr;
}

// A timed refill fills the clip from the holder's reserve once its
// countdown runs out; without a holder the main character gives the rounds.
TEST_F(WeaponAim, ATimedRefillTakesTheHoldersReserve)
{
    Weapon* gun = Gun();
    gun->m_descriptor.reloadMode = 2;
    gun->m_descriptor.reloadStepTime = 200;
    gun->SetClipAmmo(10);
    player->reserve = 50;
    EXPECT_TRUE(gun->CannotReload()) << "no refill started";
    gun->SetReloadTimer(200);
    EXPECT_FALSE(gun->CannotReload());
    gun->ReloadStep(150);
    EXPECT_EQ(gun->GetClipAmmo(), 10);
    gun->ReloadStep(50);
    EXPECT_EQ(gun->GetClipAmmo(), 30);
    EXPECT_EQ(player->reserve, 30);
    EXPECT_TRUE(gun->CannotReload());

    // A short reserve gives what it has.
    player->reserve = 4;
    gun->SetClipAmmo(20);
    gun->SetReloadTimer(1);
    gun->ReloadStep(16);
    EXPECT_EQ(gun->GetClipAmmo(), 24);
    EXPECT_EQ(player->reserve, 0);

    Weapon* loose = Gun();
    loose->m_owner = nullptr;
    loose->m_descriptor.reloadMode = 2;
    loose->SetClipAmmo(25);
    player->reserve = 10;
    loose->SetReloadTimer(5);
    loose->ReloadStep(5);
    EXPECT_EQ(loose->GetClipAmmo(), 30);
    EXPECT_EQ(player->reserve, 5);
}

// The weapon hangs on its attach target when it has one, else on the arms
// while the first-person view is active, else on the holder; the update
// hangs it on the record's parent node and marks the holder.
TEST_F(WeaponAim, TheWeaponHangsOnItsTargetTheArmsOrTheHolder)
{
    zanith::scene::ISceneNode* holderHand = GiveModel(player, "hand");
    zanith::scene::ISceneNode* armsHand = GiveModel(arms, "hand");
    Weapon* gun = Gun();
    gun->AttachToHolderNode("hand");
    EXPECT_EQ(gun->m_attachParent, player);
    EXPECT_EQ(gun->m_attachNode, holderHand);
    boost::intrusive_ptr<ModelCamera> view(new ModelCamera);
    CustomSceneManager& scene = *level.world.m_sceneManager;
    const CustomSceneManager::CameraPtr previous(scene.getActiveCamera());
    arms->camera = view.get();
    scene.SetActiveCamera(view);
    gun->AttachToHolderNode("hand");
    EXPECT_EQ(gun->m_attachParent, arms);
    EXPECT_EQ(gun->m_attachNode, armsHand);

    GameObject* mount = level.Load(LifecycleLevel::Fields("Mount", LifecycleLevel::kModelLamp));
    zanith::scene::ISceneNode* mountHand = GiveModel(mount, "hand");
    gun->m_attachTarget = mount;
    // The target is used even where the holder forbids attaching.
    player->m_runtimeFlags |= 0x8u;
    gun->AttachToHolderNode("hand");
    EXPECT_EQ(gun->m_attachParent, mount);
    EXPECT_EQ(gun->m_attachNode, mountHand);
    player->m_runtimeFlags &= ~0x8u;

    Weapon* other = Gun();
    AssignOwnedString(other->m_descriptor.nodeName, "hand");
    EXPECT_EQ(player->weaponAttached, 0);
    other->Update(16);
    EXPECT_TRUE(other->IsAttachedToNode());
    EXPECT_EQ(other->m_attachParent, arms);
    EXPECT_EQ(player->weaponAttached, 1);
    scene.SetActiveCamera(previous);
    arms->camera = nullptr;
}

} // namespace
