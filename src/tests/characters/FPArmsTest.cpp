#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/GameObjectState.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "records/FPArms.h"
#include "records/StructsGameObjectState.h"
#include "render/CustomMaterialUserData.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitPhysics.h"
#include "level/LevelSceneDriver.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "support/SceneObjectModels.h"
#include "support/ScriptedDraws.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/collada/CCameraSceneNode.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::LifecycleLevel;
using zanith::core::quaternion;
using zanith::core::vector3df;

constexpr float kDegree = 0.017453292f;

// A camera of the arms' model, typed as the scene database types its cameras.
// A camera of a model: a plain database camera unless the type says
// otherwise (the scene database's factory builds free ones).
class ArmsCamera : public zanith::scene::CCameraSceneNode
{
public:
    explicit ArmsCamera(std::uint32_t type = zanith::collada::ESNT_DAE_CAMERA)
        : CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 1}, false), m_type(type)
    {
    }
    std::uint32_t getType() const override { return m_type; }

private:
    std::uint32_t m_type;
};

// The player, who aims when told to.
class AimingPlayer : public Character
{
public:
    using Character::Character;
    bool IsAimingDownSights() override { return aiming; }
    bool aiming = false;
};

// A database node that goes back to where it was made (its record places it
// at the origin); counts the resets that include its children.
class ResettableNode : public zanith::collada::CSceneNode
{
public:
    ResettableNode(const zanith::collada::CColladaDatabase& database, const zanith::res::SRecord& record)
        : CSceneNode(database, record)
    {
    }
    void resetTransformation(bool recursive) override
    {
        setPosition({0, 0, 0});
        recursiveResets += recursive ? 1 : 0;
    }
    std::int32_t recursiveResets = 0;
};

// The arms' model file: the two camera nodes with a camera each, the dummy,
// the up vector, the spine at (1, 2, 3) and the hand, grip and body nodes.
gametest::Bytes ArmsModelFile()
{
    using gametest::ModelNode;
    ModelNode cutscene("FPSCamCutscene");
    cutscene.camera = "Camera";
    ModelNode weapon("FPSCamWeapon");
    weapon.camera = "WeaponCamera";
    std::vector<ModelNode> nodes = {cutscene, weapon};
    for (const char* name : {"FPSCamCutscene_Dummy", "UpVector", "fp_hands", "fp_hands_02", "HandGunHold", "fp_body"})
        nodes.emplace_back(name);
    ModelNode spine("Bip01_Spine");
    spine.position[0] = 1;
    spine.position[1] = 2;
    spine.position[2] = 3;
    nodes.push_back(spine);
    return gametest::ModelFile(nodes);
}

class FPArmsTest : public ::testing::Test
{
protected:
    // Field of view 60 degrees, no shake damping, steps every 100 units or
    // 400 ms at 70 and 80 percent.
    FPArmsTest() : FPArmsTest({60, 0, 77, 100, 70, 100, 80, 400}) {}
    // Without a model the arms' resource holds no scene database: an empty tree.
    explicit FPArmsTest(std::vector<std::int32_t> words, bool withModel = true, bool ownModel = true)
        : level([withModel](gametest::LevelResources& resources) {
              if (withModel)
                  resources.SetNamed(LifecycleLevel::kModelLamp, "lampbsdb", ArmsModelFile());
          })
    {
        // The model's cameras, named after their records, of the camera type.
        for (const char* name : {"Camera", "WeaponCamera"})
            factory.cameras[name] = [this, name]() {
                zanith::scene::ISceneNode::Ptr camera(new ArmsCamera(cameraType));
                camera->setName(name);
                return camera;
            };
        factory.nodes["FPSCamCutscene"] = [](const zanith::collada::CColladaDatabase& database,
                                             const zanith::res::SRecord& record) {
            return boost::intrusive_ptr<zanith::collada::CSceneNode>(new ResettableNode(database, record));
        };
        player = level.Make<AimingPlayer>(LifecycleLevel::Fields("Player"), GameObject::kTypeCharacter);
        player->characterFlags |= Character::kCharacterPlayer;
        arms = level.Make<FPArms>(LifecycleLevel::Fields("Arms", LifecycleLevel::kModelLamp, ownModel),
                                  GameObject::kTypeFPArms, player);
        auto* record = dynamic_cast<Structs::FPArms*>(arms->m_record);
        for (std::size_t i = 0; i < words.size() && record; ++i)
            record->values[i] = words[i];
        player->fpArms = arms;
        level.world.m_mainCharacter = player;
        gametest::RecordingSoundManager::Get().plays.clear();
    }
    ~FPArmsTest() override { level.world.m_mainCharacter = nullptr; }

    CustomSceneManager& Scene() { return *level.world.m_sceneManager; }
    void MakeFirstPersonViewActive() { Scene().SetActiveCamera(arms->GetCamera()); }
    std::vector<std::int32_t> SoundsPlayed() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            ids.push_back(play.soundId);
        return ids;
    }
    Character* Victim(const vector3df& at)
    {
        auto* victim = level.Make<Character>(LifecycleLevel::Fields("Victim"), GameObject::kTypeCharacter);
        victim->headBone = gametest::KitHeadBone();
        victim->m_position = at;
        return victim;
    }

    // The type of the cameras the model's file gives.
    std::uint32_t cameraType = zanith::collada::ESNT_DAE_CAMERA;
    gametest::TreeFactory factory;
    LifecycleLevel level;
    gametest::ModelFileScope models{level.resources, &factory};
    AimingPlayer* player = nullptr;
    FPArms* arms = nullptr;
};

class LoadedArms : public FPArmsTest
{
protected:
    LoadedArms() { arms->Load(nullptr); }
};

// ---- Data model, loading and cameras.

TEST_F(FPArmsTest, StartFromTheirInitialValues)
{
    EXPECT_EQ(arms->viewPitch, -0.10471976f);
    EXPECT_EQ(arms->dipTimer, -1);
    EXPECT_EQ(arms->slowMotionTimer, -1);
    EXPECT_EQ(arms->sprintFovTimer, -1);
    EXPECT_EQ(arms->savedFov, -1.0f);
    EXPECT_EQ(arms->shakeKind, -1);
    EXPECT_EQ(arms->lastKillTime, -1);
    EXPECT_TRUE(arms->handsShown);
    EXPECT_TRUE(arms->killSlowMotionEnabled);
    EXPECT_EQ(arms->GetCamera(), nullptr);
    EXPECT_EQ(arms->GetCharacter(), player);
    // The record's eight words in file order.
    EXPECT_EQ(arms->Word(FPArms::kFieldOfView), 60);
    EXPECT_EQ(arms->Word(FPArms::kAlternativeModelId), 77);
    EXPECT_EQ(arms->Word(FPArms::kStepInterval), 400);
}

TEST_F(LoadedArms, LoadFindsTheModelsNodesAndSetsUpTheCameras)
{
    zanith::scene::ISceneNode* root = arms->m_sceneObject->GetRootNode();
    ASSERT_NE(arms->GetCamera(), nullptr);
    EXPECT_STREQ(arms->GetCamera()->getName(), "Camera");
    EXPECT_EQ(arms->cutsceneCameraNode, arms->GetCamera()->getParent());
    EXPECT_STREQ(arms->cutsceneDummyNode->getName(), "FPSCamCutscene_Dummy");
    ASSERT_NE(arms->GetWeaponCamera(), nullptr);
    EXPECT_STREQ(arms->GetWeaponCamera()->getName(), "WeaponCamera");
    EXPECT_STREQ(arms->GetUpVectorNode()->getName(), "UpVector");
    EXPECT_EQ(arms->GetUpVectorNode()->getParent(), root);
    for (zanith::scene::ICameraSceneNode* camera : {arms->GetCamera(), arms->GetWeaponCamera()}) {
        EXPECT_EQ(camera->getNearValue(), Scene().GetNearDistance());
        EXPECT_EQ(camera->getFarValue(), Scene().GetFarDistance());
    }
    EXPECT_FLOAT_EQ(arms->GetCamera()->getFOV(), 60.0f * kDegree);
    EXPECT_EQ(arms->spineBasePosition, vector3df(1, 2, 3));
    EXPECT_STREQ(arms->handsNode->getName(), "fp_hands");
    EXPECT_STREQ(arms->hands2Node->getName(), "fp_hands_02");
    EXPECT_STREQ(arms->gunHoldNode->getName(), "HandGunHold");
    EXPECT_STREQ(arms->bodyNode->getName(), "fp_body");
    // The shake animations 431 to 436, as the model's animation set knows
    // them (the kit's folder holds none of them).
    for (std::int32_t i = 0; i < FPArms::kShakeAnimationCount; ++i)
        EXPECT_EQ(arms->shakeAnimations[i], arms->m_sceneObject->GetAnimationIndex(431 + i, 0));
}

// A model loaded from a scene database holds free cameras, which are the
// arms' cameras as well.
TEST_F(FPArmsTest, LoadFindsTheFreeCamerasOfALoadedModel)
{
    cameraType = zanith::collada::ESNT_DAE_CAMERA_FREE;
    arms->Load(nullptr);
    ASSERT_NE(arms->GetCamera(), nullptr);
    EXPECT_STREQ(arms->GetCamera()->getName(), "Camera");
    ASSERT_NE(arms->GetWeaponCamera(), nullptr);
    EXPECT_STREQ(arms->GetWeaponCamera()->getName(), "WeaponCamera");
}

TEST_F(LoadedArms, TheFieldOfViewIsTheDescriptorsInRadians)
{
    EXPECT_FLOAT_EQ(arms->GetFieldOfView(), 60.0f * kDegree);
    EXPECT_EQ(arms->GetBaseFieldOfView(), 0.9250245f);
}

// With the scope requested, the model's blend-in scales the spine's crouch
// offset: the part still to run while not aiming; none running (or the
// scope of the last frame as well) puts the spine back.
TEST_F(LoadedArms, WithTheScopeRequestedTheBlendInScalesTheCrouchOffset)
{
    level.combat.hud.m_scopeActionPending = true;
    struct Case
    {
        std::int32_t remaining;
        std::int32_t total;
        vector3df spine;
    };
    // Still 100 up from a crouch: the offset is (2, 6, 0).
    for (const Case& c : {Case{50, 100, {2, 5, 3}}, Case{25, 100, {2.5f, 6.5f, 3}}, Case{-1, -1, {1, 2, 3}}}) {
        SCOPED_TRACE(c.remaining);
        arms->crouchOffset = -100;
        arms->m_sceneObject->m_transitionTime = c.remaining;
        arms->m_sceneObject->m_transitionDuration = c.total;
        arms->Update(0);
        const vector3df spine = arms->spineNode->getPosition();
        EXPECT_NEAR(spine.X, c.spine.X, 1e-4f);
        EXPECT_NEAR(spine.Y, c.spine.Y, 1e-4f);
        EXPECT_NEAR(spine.Z, c.spine.Z, 1e-4f);
    }
    level.combat.hud.m_scopeActionPending = false;
}

class BareArms : public FPArmsTest
{
protected:
    BareArms() : FPArmsTest({60, 0, 77, 100, 70, 100, 80, 400}, false) {}
};

// A model without the camera and spine must not bring the game down: the
// load says so and the update leaves the arms where they are.
TEST_F(BareArms, AModelWithoutCameraOrSpineIsLoggedAndStaysInert)
{
    gametest::LogFilterScope filters(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    arms->Load(nullptr);
    // The last line is the arms' own (the kit's model file itself is absent).
    const std::string text = console.Take();
    const std::string line = "FPArms Arms: model lacks FPSCamCutscene camera, arms stay inert\n";
    ASSERT_GE(text.size(), line.size());
    EXPECT_EQ(text.substr(text.size() - line.size()), line);
    EXPECT_EQ(arms->GetCamera(), nullptr);
    player->m_position = {500, 0, 500};
    arms->m_position = {1, 2, 3};
    arms->Update(16);
    EXPECT_EQ(arms->m_position, vector3df(1, 2, 3));
    EXPECT_FALSE(arms->viewRotationSet);
}

TEST_F(LoadedArms, FirstPersonViewIsActiveThroughTheArmsCameraOrTheWeaponsSight)
{
    EXPECT_FALSE(arms->IsFirstPersonViewActive());
    MakeFirstPersonViewActive();
    EXPECT_TRUE(arms->IsFirstPersonViewActive());

    // The weapon's scope camera is the destination: still the first-person view.
    boost::intrusive_ptr<ArmsCamera> scope(new ArmsCamera);
    Scene().SetActiveCamera(scope);
    EXPECT_FALSE(arms->IsFirstPersonViewActive());
    Weapon* gun = level.Make<Weapon>(LifecycleLevel::Fields("Gun"), GameObject::kTypeWeapon, player);
    gametest::HandWeapon(player, gun);
    gun->m_aimCamera = scope.get();
    EXPECT_TRUE(arms->IsFirstPersonViewActive());
    gun->m_aimCamera = nullptr;
    gametest::HandWeapon(player, nullptr);
}

TEST_F(LoadedArms, ResetRestoresTheTimersTheCooldownAndTheLevelView)
{
    arms->viewPitch = 0.7f;
    arms->m_rotation = {0.3f, 1.0f, 0.4f};
    arms->killCount = 3;
    arms->lastKillTime = 900;
    arms->ownerFrameFlag = true;
    arms->sprintFovActive = true;
    arms->GetCamera()->setFOV(2.0f);
    arms->Reset();
    EXPECT_EQ(arms->slowMotionCooldown, 80000);
    EXPECT_EQ(arms->lastKillTime, -1);
    EXPECT_EQ(arms->killCount, 0);
    EXPECT_FALSE(arms->ownerFrameFlag);
    EXPECT_EQ(arms->slowMotionTimer, 0);
    EXPECT_EQ(arms->sprintFovTimer, 0);
    EXPECT_FALSE(arms->sprintFovActive);
    EXPECT_EQ(arms->viewPitch, FPArms::kDefaultViewPitch);
    EXPECT_EQ(arms->m_rotation.X, FPArms::kDefaultViewPitch);
    EXPECT_EQ(arms->m_rotation.Z, 0.0f);
    EXPECT_FLOAT_EQ(arms->GetCamera()->getFOV(), 60.0f * kDegree);
}

// ---- Conditions and actions.

TEST_F(LoadedArms, ConditionsAnswerTheArmsOwnStateOrAskTheOwner)
{
    // 170: only between the owner's update that sets it and the next arms update.
    arms->ownerFrameFlag = true;
    EXPECT_EQ(arms->GetConditionValue(nullptr, 170), 1);
    arms->Update(16);
    EXPECT_EQ(arms->GetConditionValue(nullptr, 170), 0);
    // 367: the kill slow motion runs.
    arms->slowMotionTimer = 10;
    EXPECT_EQ(arms->GetConditionValue(nullptr, 367), 1);
    arms->slowMotionTimer = 0;
    EXPECT_EQ(arms->GetConditionValue(nullptr, 367), 0);
    // Others go to the owner with the arms' parameter, which stays there;
    // 195 puts the owner's back.
    arms->m_scriptValue = 42;
    player->m_scriptValue = 7;
    arms->GetConditionValue(nullptr, 195);
    EXPECT_EQ(player->m_scriptValue, 7);
    EXPECT_EQ(arms->GetConditionValue(nullptr, 11), 42);
    EXPECT_EQ(player->m_scriptValue, 42);
}

TEST_F(LoadedArms, TheCutscenePoseComesAndGoesByScript)
{
    player->currentWeaponIndex = 2;
    arms->viewPitch = 0.5f;
    arms->m_rotation = {0.5f, 1.0f, 0.2f};
    arms->StartRecoilSway(1, 1, 1, 1, 100, 200);
    player->heldObject = level.Make<GameObject>(LifecycleLevel::Fields("Crate"));
    arms->ExecuteScriptAction(133, 0);
    EXPECT_TRUE(player->inCutscene);
    EXPECT_EQ(player->heldObject, nullptr) << "what the hands held is dropped";
    EXPECT_EQ(arms->savedWeaponIndex, 2);
    EXPECT_EQ(arms->viewPitch, FPArms::kDefaultViewPitch);
    EXPECT_EQ(arms->m_rotation.X, 0.0f);
    EXPECT_EQ(arms->m_rotation.Z, 0.0f);
    EXPECT_FALSE(arms->swayFiring);
    EXPECT_TRUE(arms->IsCutsceneControlled());
    // 137 with 1 only switches the overlay off; with another argument it
    // leaves the pose, as 135 does.
    level.combat.hud.cutsceneOverlay = true;
    arms->ExecuteScriptAction(137, 1);
    EXPECT_TRUE(player->inCutscene);
    EXPECT_FALSE(level.combat.hud.cutsceneOverlay);
    arms->ExecuteScriptAction(137, 0);
    EXPECT_FALSE(player->inCutscene);
    arms->ExecuteScriptAction(134, 1);
    EXPECT_TRUE(player->inCutscene);
    arms->ExecuteScriptAction(135, 0);
    EXPECT_FALSE(player->inCutscene);
}

// The pose marks the arms' model (only with the roll reset), empties the
// owner's thrown-object slot and, on the way out, gives back the sound
// level, the owner's ride and the cut-scene camera's own place.
TEST_F(LoadedArms, TheCutscenePoseHoldsTheModelAndGivesTheSceneBack)
{
    GameObject* grenade = level.Make<GameObject>(LifecycleLevel::Fields("Grenade"));
    struct Case
    {
        std::int32_t action;
        bool flagged;
    };
    for (const Case& c : {Case{133, true}, Case{134, false}, Case{136, true}}) {
        SCOPED_TRACE(c.action);
        level.world.m_cutsceneCameraIndex = 4;
        player->m_thrownObject = grenade;
        arms->ExecuteScriptAction(c.action, 0);
        EXPECT_EQ(arms->m_sceneObject->HasCutsceneFlag(), c.flagged);
        EXPECT_EQ(player->m_thrownObject, nullptr);
        EXPECT_EQ(level.world.m_cutsceneCameraIndex, c.action == 136 ? -1 : 4);
        arms->ExecuteScriptAction(135, 0);
        EXPECT_FALSE(arms->m_sceneObject->HasCutsceneFlag());
    }

    auto& sounds = gametest::RecordingSoundManager::Get();
    GameObject* lift = level.Make<GameObject>(LifecycleLevel::Fields("Lift"));
    player->SetMount(lift, 50);
    ASSERT_EQ(player->m_mountYawFollow, 0.5f);
    auto* camera = static_cast<ResettableNode*>(arms->cutsceneCameraNode);
    const std::int32_t resets = camera->recursiveResets;
    arms->ExecuteScriptAction(133, 0);
    camera->setPosition({5, 6, 7});
    player->m_thrownObject = grenade;
    sounds.rawVolumes.clear();
    arms->ExecuteScriptAction(135, 0);
    EXPECT_EQ(sounds.rawVolumes, (std::map<std::uint32_t, float>{{32u, 0.5f}}));
    EXPECT_EQ(player->m_mount, lift) << "the ride is taken again";
    EXPECT_EQ(player->m_mountYawFollow, 1.0f);
    EXPECT_EQ(camera->recursiveResets, resets + 1);
    EXPECT_EQ(camera->getPosition(), vector3df(0, 0, 0));
    EXPECT_EQ(player->m_thrownObject, nullptr);
    // Out of a cut-scene the level and the ride stay as they are.
    sounds.rawVolumes.clear();
    player->SetMount(lift, 50);
    arms->ExecuteScriptAction(135, 0);
    EXPECT_TRUE(sounds.rawVolumes.empty());
    EXPECT_EQ(player->m_mountYawFollow, 0.5f);
    player->SetMount(nullptr, 0);
}

TEST_F(LoadedArms, ActionsOfTheOwnersHandsAndWeaponsGoToTheOwner)
{
    auto left = gametest::MakePooledObject("Left", 1490, nullptr, &level.world);
    auto right = gametest::MakePooledObject("Right", 1491, nullptr, &level.world);
    player->leftHandProp = left.get();
    player->rightHandProp = right.get();
    right->SetVisible(true);
    arms->ExecuteScriptAction(301, 1);
    arms->ExecuteScriptAction(302, 0);
    EXPECT_TRUE(left->m_flags & GameObject::kFlagVisible);
    EXPECT_FALSE(right->m_flags & GameObject::kFlagVisible);
    player->leftHandProp = player->rightHandProp = nullptr;
    // The kill camera ends a sprint, held or not.
    player->sprinting = player->sprintRequested = 1;
    arms->ExecuteScriptAction(455, 0);
    EXPECT_EQ(player->sprinting, 0);
    EXPECT_EQ(player->sprintRequested, 0);
    // 274 takes up the weapon saved when the cut-scene pose began.
    Weapon* first = level.Make<Weapon>(LifecycleLevel::Fields("Gun"), GameObject::kTypeWeapon, player);
    Weapon* second = level.Make<Weapon>(LifecycleLevel::Fields("Gun"), GameObject::kTypeWeapon, player);
    gametest::GiveWeapons(player, {first, second});
    player->currentWeaponIndex = 0;
    arms->savedWeaponIndex = 1;
    arms->ExecuteScriptAction(274, 0);
    EXPECT_EQ(player->currentWeaponIndex, 1);
}

TEST_F(LoadedArms, ScriptedSlowMotionRunsForAQuarterSecond)
{
    Character* attacker = Victim({0, 0, 1000});
    player->lastAttacker = attacker;
    arms->killSlowMotionEnabled = false;
    arms->ExecuteScriptAction(454, 0);
    EXPECT_EQ(arms->slowMotionTimer, -1);
    arms->killSlowMotionEnabled = true;
    arms->ExecuteScriptAction(454, 0);
    EXPECT_EQ(arms->slowMotionTimer, 250);
    EXPECT_EQ(level.world.m_targetTimeScale, 0.2f);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::int32_t>{14});
    EXPECT_EQ(arms->GetConditionValue(nullptr, 367), 1);
    arms->Update(200);
    EXPECT_EQ(arms->slowMotionTimer, 50);
    arms->Update(50);
    EXPECT_EQ(arms->slowMotionTimer, 0);
    EXPECT_EQ(level.world.m_targetTimeScale, 1.0f);
    // The owner is never its own victim.
    player->lastAttacker = player;
    arms->ExecuteScriptAction(454, 0);
    EXPECT_EQ(arms->slowMotionTimer, 0);
}

// ---- Camera shake.

TEST_F(LoadedArms, ShakeKindsChooseTheirChannelDurationAndStrength)
{
    struct Case
    {
        std::int32_t kind;
        bool wobble;
        std::int32_t duration;
        std::int32_t animation; // shake animation slot, 431 + n
        float strength;
    };
    const Case cases[] = {
        {0, true, 150, -1, 50.0f},   {1, false, 300, 1, 1.0f},   {2, false, 600, 2, 1.5f},
        {4, false, 600, 1, 0.85f},   {5, false, 600, 1, 0.7f},   {6, false, 500, 4, 0.8f},
        {8, false, 1000, 4, 0.5f},   {9, false, 400, 4, 0.5f},   {10, true, 300, -1, 2.0f},
        {11, false, 3000, 3, 1.0f},  {13, false, 300, 1, 0.8f},  {42, false, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        arms->StopCameraShake();
        arms->shakeKind = -1;
        EXPECT_TRUE(arms->StartCameraShake(c.kind, 1.0f));
        if (c.wobble) {
            EXPECT_EQ(arms->shakeTimerB, c.duration);
            EXPECT_EQ(arms->shakeIntensity, c.strength);
        } else {
            EXPECT_EQ(arms->shakeTimerA, c.duration);
            EXPECT_EQ(arms->shakeChannelAnimation, arms->shakeAnimations[c.animation]);
            EXPECT_FLOAT_EQ(arms->shakeChannelWeights[1], c.strength);
        }
        // A kind outside the table is accepted but shows nothing and
        // leaves the kind as it was.
        EXPECT_EQ(arms->shakeKind, c.kind == 42 ? -1 : c.kind);
        arms->shakeTimerB = 0;
    }
}

TEST_F(LoadedArms, WobbleShakesRefuseEachOtherAndAimingChangesShakes)
{
    // Kind 10 waits for any wobble; kind 0 only for another kind 0.
    EXPECT_TRUE(arms->StartCameraShake(0, 1.0f));
    EXPECT_FALSE(arms->StartCameraShake(10, 1.0f));
    EXPECT_FALSE(arms->StartCameraShake(0, 1.0f));
    quaternion q;
    arms->UpdateCameraShake(16, q);
    EXPECT_EQ(arms->shakeKind, -1) << "no animation shake runs";
    EXPECT_TRUE(arms->StartCameraShake(0, 1.0f));
    arms->StopCameraShake();

    // Aiming with an aim request (plain or scope) refuses; aiming alone
    // lasts half as long again.
    player->aiming = true;
    for (bool* request : {&level.combat.hud.m_weaponActionPending, &level.combat.hud.m_scopeActionPending}) {
        *request = true;
        EXPECT_FALSE(arms->StartCameraShake(1, 1.0f));
        *request = false;
    }
    EXPECT_TRUE(arms->StartCameraShake(1, 1.0f));
    EXPECT_EQ(arms->shakeTimerA, 450);
    // Switching weapons: x1.5 aiming, x2 otherwise; never for wobbles.
    player->pendingAction = Character::kActionWeaponSwitch;
    arms->StartCameraShake(1, 1.0f);
    EXPECT_FLOAT_EQ(arms->shakeChannelWeights[1], 1.5f);
    player->aiming = false;
    arms->StartCameraShake(1, 1.0f);
    EXPECT_FLOAT_EQ(arms->shakeChannelWeights[1], 2.0f);
    arms->StartCameraShake(10, 1.0f);
    EXPECT_EQ(arms->shakeIntensity, 2.0f);
    player->pendingAction = 0;
}

class DampedArms : public FPArmsTest
{
protected:
    DampedArms() : FPArmsTest({60, 100, 77, 100, 70, 100, 80, 400}) { arms->Load(nullptr); }
};

TEST_F(DampedArms, AFullyDampedKindZeroShakeStillHoldsTheWobbleChannel)
{
    EXPECT_TRUE(arms->StartCameraShake(0, 1.0f));
    EXPECT_EQ(arms->shakeIntensity, 0.0f);
    EXPECT_EQ(arms->shakeTimerB, 150);
    EXPECT_FALSE(arms->StartCameraShake(10, 1.0f));
}

TEST_F(LoadedArms, TheWobbleFadesAndTheDirectionalShakeRollsOnlySideways)
{
    arms->StartCameraShake(10, 1.0f);
    quaternion q;
    arms->UpdateCameraShake(100, q);
    const float r = 200.0f / 300.0f;
    const float amp = 2.0f * 0.0017453292f * r;
    const float e = -100.0f * 0.1f;
    EXPECT_EQ(arms->shakeRotation, quaternion(0.0f, std::sin(e) * amp, std::sin(e) * amp));
    EXPECT_EQ(q, arms->shakeRotation);
    arms->UpdateCameraShake(200, q);
    EXPECT_EQ(arms->shakeTimerB, 0);

    // Straight ahead (0 degrees) the directional shake has no roll; at 90
    // degrees it does.
    auto directional = [this](float direction) {
        arms->shakeTimerB = 0;
        arms->StartDirectionalCameraShake(10, 1.0f, direction);
        quaternion turned;
        arms->UpdateCameraShake(100, turned);
        return turned;
    };
    const float u = r * 0.6666667f;
    const float w = std::sin(u * 3.14159265f);
    const float d = 90.0f * kDegree;
    EXPECT_EQ(directional(0.0f), quaternion(-std::sin(d) * w * amp, std::cos(d) * w * amp, 0.0f));
    EXPECT_TRUE(arms->shakeDirectional);
    const quaternion side = directional(90.0f);
    EXPECT_NE(side.Z, 0.0f);
}

// ---- Recoil sway.

TEST_F(LoadedArms, RecoilSwaySwingsByTheDrawAndFadesAfterTheTrigger)
{
    arms->StartRecoilSway(-100, 200, 300, 400, 100, 200);
    EXPECT_FLOAT_EQ(arms->swayMin1, 0.01f);
    EXPECT_FLOAT_EQ(arms->swayMax2, 0.04f);
    EXPECT_EQ(arms->swayHalfPeriod, 50.0f);
    gametest::ScriptedDraws draws({75, 90});
    quaternion q;
    arms->UpdateRecoilSway(10, q);
    // h = (75 % 100 - 50) x 0.02 = 0.5: v = 0.01 + 0.5 x 0.01.
    const float v = 0.01f + 0.5f * (0.02f - 0.01f);
    EXPECT_FLOAT_EQ(arms->swayAccel1, -v / 50.0f);
    EXPECT_FLOAT_EQ(arms->swayAngle1, 10.0f * v);
    EXPECT_FLOAT_EQ(arms->swaySpeed1, v - 10.0f * v / 50.0f);
    EXPECT_FLOAT_EQ(arms->swayDirection, 90.0f * kDegree);

    // Released: the bounds fade over the fade time, then the sway stops.
    arms->StopRecoilSway();
    EXPECT_EQ(arms->swayFadeTimer, 200);
    arms->UpdateRecoilSway(100, q);
    EXPECT_FLOAT_EQ(arms->swayMin1, 0.005f);
    EXPECT_EQ(arms->swayHalfPeriod, 25.0f);
    arms->UpdateRecoilSway(100, q);
    EXPECT_EQ(arms->swayFadeTimer, 0);
    EXPECT_EQ(arms->swayMin1, 0.0f);
}

// A period of 0 would divide by zero: no swing, and the view stays finite.
TEST_F(LoadedArms, RecoilSwayWithoutAPeriodDoesNotSwing)
{
    arms->StartRecoilSway(100, 200, 300, 400, 0, 200);
    gametest::ScriptedDraws draws({75, 90, 75, 90});
    quaternion q;
    arms->UpdateRecoilSway(10, q);
    arms->UpdateRecoilSway(10, q);
    EXPECT_EQ(arms->swayAccel1, 0.0f);
    EXPECT_EQ(arms->swayAngle1, 0.0f);
    EXPECT_TRUE(std::isfinite(q.X) && std::isfinite(q.Y) && std::isfinite(q.Z) && std::isfinite(q.W));
}

// ---- Landing dip.

TEST_F(LoadedArms, TheDipGrowsInTheAirAndSpringsBackOverASecond)
{
    player->airborne = 1;
    quaternion q;
    for (std::int32_t i = 0; i < 40; ++i)
        arms->UpdateLandingDip(16, q);
    // 0.0035 per update until it passes 0.1.
    EXPECT_NEAR(arms->dipAngle, 0.0035f * 29, 1e-5f);
    player->airborne = 0;
    arms->StartLandingRecovery(true);
    EXPECT_EQ(arms->dipAmplitude, arms->dipAngle);
    EXPECT_EQ(arms->dipTimer, 1000);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::int32_t>{822});
    q = quaternion();
    arms->UpdateLandingDip(100, q);
    // The first quarter: -cos(0) x amplitude about x.
    quaternion expected;
    expected.fromAngleAxis(-arms->dipAmplitude, vector3df(1, 0, 0));
    EXPECT_EQ(q, expected);
    for (std::int32_t i = 0; i < 9; ++i)
        arms->UpdateLandingDip(100, q);
    EXPECT_EQ(arms->dipTimer, 0);
    arms->UpdateLandingDip(100, q);
    EXPECT_EQ(arms->dipAngle, 0.0f);
}

// ---- Sprint field of view.

TEST_F(LoadedArms, SprintingHoldsThenWidensTheViewAndReturnsInATenth)
{
    const float saved = arms->GetCamera()->getFOV();
    const float wide = arms->GetBaseFieldOfView();
    arms->BeginSprintFov();
    EXPECT_EQ(arms->savedFov, saved);
    EXPECT_EQ(arms->sprintFovTimer, 1500);
    arms->UpdateSprintFov(500);
    EXPECT_EQ(arms->GetCamera()->getFOV(), saved) << "held for 500 ms";
    arms->UpdateSprintFov(500);
    EXPECT_FLOAT_EQ(arms->GetCamera()->getFOV(), saved + (wide - saved) - 500 * 0.001f * (wide - saved));
    arms->UpdateSprintFov(500);
    EXPECT_FLOAT_EQ(arms->GetCamera()->getFOV(), wide);
    // Ended at the base: the return takes 100 ms.
    arms->EndSprintFov();
    EXPECT_FALSE(arms->sprintFovActive);
    EXPECT_EQ(arms->sprintFovTimer, 100);
    arms->UpdateSprintFov(50);
    EXPECT_FLOAT_EQ(arms->GetCamera()->getFOV(), saved + 50 * 0.01f * (wide - saved));
    arms->UpdateSprintFov(50);
    EXPECT_EQ(arms->GetCamera()->getFOV(), saved);
}

TEST_F(LoadedArms, ASprintEndedWithinItsHoldLeavesTheSavedViewForTheNext)
{
    const float saved = arms->GetCamera()->getFOV();
    arms->BeginSprintFov();
    arms->UpdateSprintFov(300);
    arms->EndSprintFov();
    EXPECT_EQ(arms->sprintFovTimer, 0);
    EXPECT_FALSE(arms->sprintFovActive);
    EXPECT_EQ(arms->GetCamera()->getFOV(), saved);
    arms->BeginSprintFov();
    EXPECT_TRUE(arms->sprintFovActive);
    EXPECT_EQ(arms->sprintFovTimer, 1500);
    EXPECT_EQ(arms->savedFov, saved);
    arms->EndSprintFov();
    // Not in a match, nor with the scope requested.
    level.combat.Network(true);
    arms->BeginSprintFov();
    EXPECT_FALSE(arms->sprintFovActive);
    level.combat.Offline();
    level.combat.hud.m_scopeActionPending = true;
    arms->BeginSprintFov();
    EXPECT_FALSE(arms->sprintFovActive);
}

// ---- Kill slow motion.

TEST_F(LoadedArms, KillsInAChainAtADistanceMayStartTheSlowMotion)
{
    Character* far = Victim({0, 0, 400});
    Character* near = Victim({0, 0, 100});
    gametest::ScriptedDraws draws({99, 1, 0});
    level.world.m_time = 1000;
    arms->OnKill(far, false);
    EXPECT_EQ(arms->killCount, 1);
    EXPECT_EQ(arms->lastKillTime, 1000);
    EXPECT_EQ(arms->slowMotionTimer, -1);
    // Too near for the chance.
    level.world.m_time = 2000;
    arms->OnKill(near, false);
    EXPECT_EQ(arms->killCount, 2);
    EXPECT_EQ(arms->slowMotionTimer, -1);
    // After more than 5000 ms the chain starts again at 1.
    level.world.m_time = 8000;
    arms->OnKill(far, false);
    EXPECT_EQ(arms->killCount, 1);
    EXPECT_EQ(arms->lastKillTime, 8000);
    // The chance follows the cooldown: none right after a reset (a draw of 1
    // fails), all once it has run out (a draw of 99 passes).
    arms->slowMotionCooldown = 80000;
    level.world.m_time = 9000;
    draws.Set({1});
    arms->OnKill(far, false);
    EXPECT_EQ(arms->slowMotionTimer, -1);
    arms->slowMotionCooldown = 0;
    player->sprinting = 1;
    draws.Set({99});
    arms->OnKill(far, false);
    EXPECT_EQ(arms->slowMotionTimer, 250);
    EXPECT_EQ(player->sprinting, 0);
    // A forced kill or one of a victim that always slows starts it at once.
    arms->StopKillSlowMotion();
    arms->OnKill(near, true);
    EXPECT_EQ(arms->slowMotionTimer, 250);
    // A victim without a head never does.
    arms->StopKillSlowMotion();
    near->headBone = nullptr;
    arms->OnKill(near, true);
    EXPECT_EQ(arms->slowMotionTimer, 0);
}

// The chance of the second kill of a chain follows the cooldown: none at
// all right after a reset, even for a draw of 0; every draw once it has run
// out; half of them halfway.
TEST_F(LoadedArms, TheKillSlowMotionChanceFollowsTheCooldown)
{
    struct Case
    {
        std::int32_t cooldown, draw;
        bool starts;
    };
    const Case cases[] = {
        {80000, 0, false}, {80000, 99, false}, {40000, 49, true}, {40000, 50, false}, {0, 99, true}, {0, 0, true},
    };
    Character* far = Victim({0, 0, 400});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cooldown << " " << c.draw);
        arms->StopKillSlowMotion();
        arms->killCount = 1;
        arms->lastKillTime = level.world.m_time;
        arms->slowMotionCooldown = c.cooldown;
        gametest::ScriptedDraws draws({c.draw});
        arms->OnKill(far, false);
        EXPECT_EQ(arms->slowMotionTimer, c.starts ? 250 : 0);
    }
}

// ---- The per-frame view.

TEST_F(LoadedArms, CrouchAndSlideOffsetsMoveTheViewAndASlideHandsOverToTheCrouch)
{
    MakeFirstPersonViewActive();
    struct Step
    {
        const char* what;
        std::uint8_t crouched;
        std::uint8_t sliding;
        std::int32_t dt;
        std::int32_t crouchOffset;
        std::int32_t slideOffset;
    };
    const Step steps[] = {
        {"crouching", 1, 0, 100, -25, 0},      {"crouched to the floor", 1, 0, 300, -50, 0},
        {"standing up", 0, 0, 100, -25, 0},    {"stood", 0, 0, 200, 0, 0},
        {"sliding", 0, 1, 250, 0, -25},        {"slid to the floor", 0, 1, 500, 0, -50},
        {"slide into a crouch", 1, 0, 16, -50, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        player->crouched = s.crouched;
        player->sliding = s.sliding;
        arms->Update(s.dt);
        EXPECT_EQ(arms->crouchOffset, s.crouchOffset);
        EXPECT_EQ(arms->slideOffset, s.slideOffset);
    }
    // The arms hang at the owner's eye, lowered by the offsets.
    const vector3df eye = gametest::ArmsAtEye(*player, arms->viewPitch);
    EXPECT_NEAR(arms->m_position.X, eye.X, 1e-3f);
    EXPECT_NEAR(arms->m_position.Y, player->m_position.Y - 50.0f, 1e-3f);
    EXPECT_TRUE(arms->viewRotationSet);
}

// Once the update has placed the view, the model turns by the view angles:
// the roll first, then the pitch, then the yaw, each undone.
TEST_F(LoadedArms, TheModelTurnsByTheViewAnglesOnceTheyAreSet)
{
    auto about = [](float angle, const vector3df& axis) {
        quaternion q;
        q.fromAngleAxis(angle, axis);
        return q;
    };
    const vector3df v(0.2f, 0.4f, 1.0f);
    const vector3df expected =
        about(-1.2f, {0, 1, 0}) * (about(-0.3f, {1, 0, 0}) * (about(-0.5f, {0, 0, 1}) * v));
    arms->m_rotation = {0.3f, 1.2f, 0.5f};
    arms->PrepareRender();
    zanith::scene::ISceneNode* root = arms->m_sceneObject->GetRootNode();
    EXPECT_GT((root->getRotation() * v - expected).getLength(), 1e-3f) << "not before the update";
    arms->viewRotationSet = true;
    arms->PrepareRender();
    const vector3df turned = root->getRotation() * v;
    EXPECT_NEAR(turned.X, expected.X, 1e-5f);
    EXPECT_NEAR(turned.Y, expected.Y, 1e-5f);
    EXPECT_NEAR(turned.Z, expected.Z, 1e-5f);
}

// The hands show while the owner has a weapon to hold, the second hand only
// with the aim flags (the grip is off screen without a render target), the
// body while sliding; off the first-person view the arms hide.
TEST_F(LoadedArms, TheHandsAndBodyShowByWhatTheOwnerDoes)
{
    auto Shown = [](const zanith::scene::ISceneNode* node) {
        return (node->getFlags() & zanith::scene::ESNF_VISIBLE) != 0;
    };
    arms->SetVisible(true);
    arms->Update(16);
    EXPECT_FALSE(arms->m_flags & GameObject::kFlagVisible) << "not the view on screen";
    MakeFirstPersonViewActive();
    player->availableWeaponCount = 0;
    arms->Update(16);
    EXPECT_FALSE(arms->handsShown);
    EXPECT_FALSE(Shown(arms->handsNode));
    EXPECT_FALSE(Shown(arms->hands2Node));
    player->availableWeaponCount = 1;
    arms->Update(16);
    EXPECT_TRUE(arms->handsShown);
    EXPECT_TRUE(Shown(arms->handsNode));
    EXPECT_FALSE(Shown(arms->hands2Node));
    EXPECT_TRUE(arms->m_flags & GameObject::kFlagVisible);
    level.combat.hud.m_weaponActionPending = true;
    arms->Update(16);
    EXPECT_TRUE(Shown(arms->hands2Node));
    EXPECT_FALSE(Shown(arms->bodyNode));
    player->sliding = 1;
    arms->Update(16);
    EXPECT_TRUE(Shown(arms->bodyNode));
    // On a turret the arms go.
    player->mountedOnTurret = 1;
    arms->Update(16);
    EXPECT_FALSE(arms->m_flags & GameObject::kFlagVisible);
}

TEST_F(LoadedArms, TheLagCatchesUpAtOnceAfterALongFrame)
{
    MakeFirstPersonViewActive();
    arms->Update(16);
    arms->swayLagYaw = arms->swayLagPitch = 0.0f;
    player->m_rotation.Y += 0.2f;
    arms->viewPitch += 0.1f;
    arms->Update(100);
    EXPECT_FLOAT_EQ(arms->swayLagYaw, -0.3f * 0.2f);
    EXPECT_FLOAT_EQ(arms->swayLagPitch, -0.3f * 0.1f);
}

TEST_F(LoadedArms, TheBobStopsAtOnceWhenSmallAndDecaysWhenLarge)
{
    MakeFirstPersonViewActive();
    player->movementTime = 0;
    arms->bobOffset = {0.0f, 0.05f, 0.05f};
    arms->Update(100);
    EXPECT_EQ(arms->bobOffset, vector3df());
    arms->bobOffset = {0.0f, 1.0f, 0.0f};
    arms->Update(100);
    EXPECT_FLOAT_EQ(arms->bobOffset.Y, 0.7f);
    // Moving, each step stays within 3 units.
    player->movementTime = 500;
    for (std::int32_t i = 0; i < 20; ++i) {
        player->m_position.Z += 50.0f;
        arms->Update(100);
        EXPECT_LE(std::fabs(arms->bobOffset.Z), 3.0f);
        EXPECT_LE(std::fabs(arms->bobOffset.Y), 3.0f);
    }
    EXPECT_NE(arms->bobOffset, vector3df());
}

TEST_F(LoadedArms, LookTrackingCountsAFullTurnAs360Degrees)
{
    MakeFirstPersonViewActive();
    arms->Update(16);
    arms->StartLookTracking(true);
    for (std::int32_t i = 1; i <= 8; ++i) {
        player->m_rotation.Y = static_cast<float>(i) * 3.14159265f / 4.0f;
        arms->Update(16);
    }
    EXPECT_EQ(arms->GetLookYawTotal(), -360);
    EXPECT_EQ(arms->GetLookPitchTotal(), 0);
}

TEST_F(LoadedArms, SprintingFootstepsSoundByDistanceOrTimeUnlessSilent)
{
    MakeFirstPersonViewActive();
    level.world.m_defaultFootstepSound = 8600;
    player->sprinting = 1;
    arms->lastStepPosition = player->m_position;
    // Moving a little: the time since the last step grows.
    player->m_previousPosition = player->m_position;
    player->m_position.X += 1.0f;
    arms->Update(100);
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_EQ(arms->timeSinceStep, 100);
    // Past the sprint step distance: a step at 80 percent.
    player->m_previousPosition = player->m_position;
    player->m_position.X += 150.0f;
    arms->Update(16);
    ASSERT_EQ(SoundsPlayed(), std::vector<std::int32_t>{8600});
    EXPECT_FLOAT_EQ(gametest::RecordingSoundManager::Get().plays[0].volume, 0.8f);
    EXPECT_EQ(arms->timeSinceStep, 0);
    // The silent-footsteps perk plays none.
    player->perks = PerkSet(40);
    player->perks.AddPerk(36);
    player->m_previousPosition = player->m_position;
    player->m_position.X += 150.0f;
    arms->Update(16);
    EXPECT_EQ(SoundsPlayed().size(), 1u);
}

TEST_F(LoadedArms, AFarMoveJumpsAndTheOwnerFollowsBehind)
{
    GameObject* spot = level.Make<GameObject>(LifecycleLevel::Fields("Spot"));
    spot->m_position = {5000, 0, 0};
    spot->m_rotation = {0.2f, 0.0f, 0.1f};
    Scene().SetCurrentRoom(nullptr);
    arms->StartMoveTo(spot, 0, true);
    EXPECT_EQ(arms->m_position, spot->m_position);
    EXPECT_EQ(arms->m_moveElapsed, -1) << "no glide";
    EXPECT_FLOAT_EQ(arms->viewPitch, 0.2f);
    EXPECT_NEAR(player->m_position.X, 5000.0f - (4.7f - 0.0f), 20.0f);
    // Near: a glide of 500 ms.
    spot->m_position = {5100, 0, 0};
    arms->StartMoveTo(spot, 0, true);
    EXPECT_EQ(arms->m_moveDuration, 500);
    EXPECT_EQ(arms->m_moveElapsed, 0);
}

// ---- Turning, the kill camera, the grip on screen, surfaces and the walk.

TEST_F(LoadedArms, TheViewPitchFollowsATurnByTheSameShareOfTheWay)
{
    // The point a quarter turn to the side and 45 degrees up.
    GameObject* spot = level.Make<GameObject>(LifecycleLevel::Fields("Spot"));
    spot->m_position = {100, 100, 0};
    player->m_position = {0, 0, 0};
    player->m_rotation = {0, 0, 0};
    player->m_turnTarget = spot;
    const float up = std::atan2(100.0f, 100.0f);
    // A tenth of the way this update: the pitch moves a tenth too.
    player->m_turnSpeed = 0.0015707963f;
    player->UpdateTurning(100);
    EXPECT_NEAR(arms->viewPitch, FPArms::kDefaultViewPitch + (up - FPArms::kDefaultViewPitch) * 0.1f, 1e-5f);
    EXPECT_NEAR(std::fabs(player->m_rotation.Y), 0.15707963f, 1e-5f);
    // A step that reaches the point sets the pitch, and the turn ends.
    player->m_turnSpeed = 1.0f;
    player->UpdateTurning(100);
    EXPECT_FLOAT_EQ(arms->viewPitch, up);
    EXPECT_EQ(player->m_turnSpeed, 0.0f);
}

TEST_F(LoadedArms, TurningWithTheFlagDecaysToAFloorAndStopsWithNothingToFace)
{
    player->m_position = {0, 0, 0};
    player->m_rotation = {0, 0, 0};
    player->heardNoise = 1;
    player->noisePosition = {100, 0, 0};
    player->m_turnState = 1;
    player->m_turnSpeed = 0.001f;
    player->UpdateTurning(100);
    EXPECT_NEAR(player->m_turnSpeed, 0.001f, 1e-9f) << "never below the floor";
    player->m_turnSpeed = 0.01f;
    player->UpdateTurning(100);
    EXPECT_NEAR(player->m_turnSpeed, 0.01f * 0.01f * (100.0f - 35.0f), 1e-7f);
    // Nothing heard and no target: with the flag the turn waits for a path,
    // without it the turn ends.
    player->heardNoise = 0;
    player->UpdateTurning(100);
    EXPECT_GT(player->m_turnSpeed, 0.0f);
    player->m_turnState = 0;
    player->UpdateTurning(100);
    EXPECT_EQ(player->m_turnSpeed, 0.0f);
}

TEST_F(LoadedArms, TheKillCameraTurnsTheViewToAHumanoidKillerWhoSeesThePlayer)
{
    zanith::scene::ISceneNode::Ptr head(new zanith::scene::CEmptySceneNode(-1));
    head->setPosition({0, 300, 500});
    head->updateAbsolutePosition();
    struct Case
    {
        const char* name;
        std::int32_t damageType;
        bool self;
        bool slowMotion;
        bool wall;
        bool turns;
    };
    const Case cases[] = {
        {"a headshot", 3, false, true, false, true},
        {"a plain hit", 0, false, true, false, true},
        {"a melee blow", 4, false, true, false, false},
        {"the player's own doing", 3, true, true, false, false},
        {"slow motion off", 3, false, false, false, false},
        {"behind a wall", 3, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* killer = Victim({0, 0, 500});
        killer->headBone = head.get();
        if (c.wall)
            level.combat.AddWall({-100, -100, 240}, {100, 400, 260});
        player->lastAttacker = c.self ? static_cast<GameObject*>(player) : killer;
        player->lastDamageType = c.damageType;
        player->m_position = {0, 0, 0};
        player->m_rotation = {0, 1.0f, 0};
        player->sprinting = 1;
        arms->killSlowMotionEnabled = c.slowMotion;
        arms->m_position = {0, 0, 0};
        arms->m_flags |= GameObject::kFlagKeepOnGround;
        arms->viewPitch = FPArms::kDefaultViewPitch;
        level.combat.hud.m_frameCounter = 6;
        arms->ExecuteScriptAction(455, 0);
        EXPECT_EQ(player->sprinting, 0) << "the sprint ends in every case";
        EXPECT_EQ((arms->m_flags & GameObject::kFlagKeepOnGround) == 0, c.turns);
        EXPECT_EQ(level.combat.hud.GetFadeInCounter() == 0, c.turns);
        if (c.turns) {
            // Facing the killer's eye: 10 units ahead of the head, up and away.
            const vector3df eye = killer->GetEyePosition();
            EXPECT_NEAR(arms->viewPitch, std::atan2(eye.Y, std::hypot(eye.X, eye.Z)), 1e-5f);
            vector3df forward = player->GetForwardVector();
            forward.Y = 0;
            const vector3df across = vector3df(eye.X, 0, eye.Z).normalize();
            EXPECT_NEAR(forward.normalize().dotProduct(across), 1.0f, 1e-4f);
        } else {
            EXPECT_EQ(arms->viewPitch, FPArms::kDefaultViewPitch);
            EXPECT_EQ(player->m_rotation.Y, 1.0f);
        }
        player->lastAttacker = nullptr;
    }
}

TEST_F(LoadedArms, TheGripIsOnScreenWithinAMarginThatSomeWeaponsWiden)
{
    // A 640 x 480 screen seen by a camera at the origin looking along z; the
    // grip 50 ahead.
    gametest::LevelScene screen;
    CustomSceneManager* levelScene = level.world.m_sceneManager;
    level.world.m_sceneManager = screen.scene.get();
    gametest::PlaceCamera(*screen.scene, {0, 0, 0});
    Weapon* weapon = level.Make<Weapon>(LifecycleLevel::Fields("Gun"), GameObject::kTypeWeapon, player);
    gametest::HandWeapon(player, weapon);
    const auto screenX = [&screen](float x) {
        float out[2] = {};
        EXPECT_TRUE(screen.scene->ProjectToScreen({x, 0, 50}, out, false));
        return out[0];
    };
    const auto placeAtScreenX = [&](float wanted) {
        // The x whose projection lands at the wanted screen column, right
        // of the centre (the screen's x grows toward -x).
        float far = -1000.0f;
        float near = 0.0f;
        for (int i = 0; i < 40; ++i) {
            const float mid = (far + near) * 0.5f;
            (screenX(mid) > wanted ? far : near) = mid;
        }
        arms->gunHoldNode->setPosition({far, 0, 50});
        arms->gunHoldNode->updateAbsolutePosition();
    };
    struct Case
    {
        float column;
        std::int32_t metatype;
        bool onScreen;
    };
    const Case cases[] = {
        {0.6f, 0, true},     {1.05f, 0, true},     {1.15f, 0, false},    {1.15f, 2605, true},
        {1.15f, 2608, true}, {1.25f, 2605, false}, {1.25f, 2608, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " of the width, metatype " << c.metatype);
        weapon->m_metatype = c.metatype;
        placeAtScreenX(c.column * 640.0f);
        EXPECT_EQ(arms->IsGunHoldOnScreen(), c.onScreen);
    }
    // Behind the camera the projection fails.
    arms->gunHoldNode->setPosition({0, 0, -50});
    arms->gunHoldNode->updateAbsolutePosition();
    EXPECT_FALSE(arms->IsGunHoldOnScreen());
    gametest::HandWeapon(player, nullptr);
    gametest::RemoveCamera(*screen.scene);
    level.world.m_sceneManager = levelScene;
}

TEST_F(LoadedArms, TheSecondTeamsOutfitsWearTheAlternativeArms)
{
    SceneObject* model = arms->m_sceneObject;
    ASSERT_NE(model, nullptr);
    model->m_variantState = 1;
    level.combat.Network(true);
    gametest::PutInSlot(level.combat.synchronizer, 2, player, 1);
    // Outfits 6 to 11 are the second team's: the record's alternative model.
    for (const auto& [outfit, variant] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {6, 77}, {5, -1}, {11, 77}, {0, -1}}) {
        SCOPED_TRACE(outfit);
        level.combat.synchronizer.m_matchState.players[2].SetOutfit(outfit);
        arms->ApplyTeamModel();
        EXPECT_EQ(model->m_variantModelId, variant);
    }
    // Outside a match the default model, whatever the slot says.
    level.combat.synchronizer.m_matchState.players[2].SetOutfit(7);
    arms->ApplyTeamModel();
    ASSERT_EQ(model->m_variantModelId, 77);
    gametest::PutInSlot(level.combat.synchronizer, 2, nullptr, 0);
    level.combat.Offline();
    arms->ApplyTeamModel();
    EXPECT_EQ(model->m_variantModelId, -1);
    // Arms that own their model keep it throughout.
    EXPECT_EQ(arms->m_sceneObject, model);
}

// Arms on a copy of the world's pool, on models whose variants can change.
class PooledArms : public FPArmsTest
{
protected:
    PooledArms() : FPArmsTest({60, 0, 77, 100, 70, 100, 80, 400}, true, false)
    {
        arms->Load(nullptr);
        arms->m_sceneObject->m_variantState = 1;
    }
};

// The second team's arms change their model, which the pool's other users
// must not see: the arms take a copy of their own, hand the pooled one back
// and find their nodes on the copy, where the alternative model applies.
TEST_F(PooledArms, ChangingTheTeamModelTakesACopyOfTheirOwn)
{
    SceneObject* pooled = arms->m_sceneObject;
    ASSERT_NE(pooled, nullptr);
    ASSERT_FALSE(arms->m_runtimeFlags & GameObject::kRuntimeOwnSceneObject);
    level.combat.Network(true);
    gametest::PutInSlot(level.combat.synchronizer, 2, player, 1);
    level.combat.synchronizer.m_matchState.players[2].SetOutfit(8);
    arms->ApplyTeamModel();

    SceneObject* own = arms->m_sceneObject;
    ASSERT_NE(own, pooled);
    EXPECT_TRUE(arms->m_runtimeFlags & GameObject::kRuntimeOwnSceneObject);
    for (const World::PoolSlot& slot : level.world.m_graphicalPool[LifecycleLevel::kModelLamp]) {
        EXPECT_NE(slot.object, own);
        if (slot.object == pooled) {
            EXPECT_EQ(slot.user, nullptr);
        }
    }
    EXPECT_EQ(own->m_variantModelId, 77);
    EXPECT_EQ(pooled->m_variantModelId, -1);

    // Every node the arms use is the copy's.
    auto inOwnModel = [own](const zanith::scene::ISceneNode* node) {
        while (node && node != own->GetRootNode())
            node = node->getParent();
        return node != nullptr;
    };
    const std::vector<const zanith::scene::ISceneNode*> nodes = {
        arms->GetCamera(),        arms->GetWeaponCamera(), arms->cutsceneCameraNode, arms->cutsceneDummyNode,
        arms->GetUpVectorNode(), arms->spineNode,         arms->handsNode,          arms->hands2Node,
        arms->gunHoldNode,       arms->bodyNode};
    for (const zanith::scene::ISceneNode* node : nodes) {
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(inOwnModel(node)) << node->getName();
    }
    EXPECT_EQ(arms->spineBasePosition, vector3df(1, 2, 3));

    // Later changes stay on the copy.
    level.combat.synchronizer.m_matchState.players[2].SetOutfit(1);
    arms->ApplyTeamModel();
    EXPECT_EQ(arms->m_sceneObject, own);
    EXPECT_EQ(own->m_variantModelId, -1);
}

TEST_F(LoadedArms, FootstepsSoundTheWorldsStepUnlessItsSwitchSilencesThem)
{
    // A floor of its own surface under one place and nothing under another:
    // the step sounds the world's footstep at both.
    PhysicsEnvironmentMesh* mesh = level.combat.physics->GetEnvironmentMesh();
    CustomMaterialUserData surface(nullptr);
    surface.SetCollisionMaterialId(1);
    ASSERT_TRUE(gametest::AddMeshPart(mesh, gametest::FloorPart(2.0f, 3.0f, -1.0f, 1.0f, 0.0f), &surface));
    mesh->Compile(-1, false);
    level.world.m_defaultFootstepSound = 8600;
    for (float x : {250.0f, -500.0f}) {
        SCOPED_TRACE(x);
        gametest::RecordingSoundManager::Get().plays.clear();
        arms->m_position = {x, 50, 0};
        arms->PlayFootstep(50);
        EXPECT_EQ(SoundsPlayed(), std::vector<std::int32_t>{8600});
    }
    // The world's switch silences every step.
    gametest::RecordingSoundManager::Get().plays.clear();
    level.world.m_footstepSoundsOff = true;
    arms->PlayFootstep(50);
    EXPECT_TRUE(SoundsPlayed().empty());
    level.world.m_footstepSoundsOff = false;
}

TEST_F(LoadedArms, TheWalkBlendLeansAgainstTheLookTurn)
{
    Structs::GameObjectState record;
    record.type = 14;
    GameObjectState state(nullptr, &record, arms);
    Hud& hud = level.combat.hud;
    // Each update closes 0.4 of the gap at 100 ms; the look input counts
    // negated and at most 1.
    for (const auto& [look, blend] : std::vector<std::pair<float, float>>{{0.5f, -0.2f}, {-3.0f, 0.4f}}) {
        SCOPED_TRACE(look);
        arms->walkBlend = 0.0f;
        hud.previousLookX = look;
        arms->UpdateState(&state, 100);
        EXPECT_NEAR(arms->walkBlend, blend, 1e-6f);
    }
    hud.previousLookX = 0.0f;
}


} // namespace
