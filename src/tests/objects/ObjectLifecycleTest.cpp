#include <gtest/gtest.h>

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>
#include <string>
#include <vector>

#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "physics/GameTransform.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsManager.h"
#include "physics/PhysicsObject.h"
#include "records/GameObjectBasic.h"
#include "ai/AIManager.h"
#include "characters/AnimScript.h"
#include "support/CallLog.h"
#include "render/CustomMaterialUserData.h"
#include "level/SceneObject.h"
#include "shell/Gameplay.h"
#include "level/SceneRoom.h"
#include "support/ConsoleCapture.h"
#include "support/CountingAllocator.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitScene.h"
#include "support/LogFilterScope.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::BasicFields;
using gametest::LifecycleLevel;
using zanith::core::vector3df;

constexpr std::int32_t kFixedOne = 1 << 16;

// Resets itself from inside its automaton's update, as the script action
// of a state may.
class ResettingObject : public GameObject
{
public:
    using GameObject::GameObject;
    void ExecuteScriptAction(std::int32_t action, std::int32_t) override
    {
        if (action == LifecycleLevel::kActionReset)
            Reset();
    }
};

class ObjectLifecycle : public ::testing::Test
{
protected:
    ObjectLifecycle() { CallLog::Clear(); }

    gametest::LogFilterScope filters{false, 0};
    LifecycleLevel level;
};

// The record's place, turn and scale (x, z, y), its box when the object has
// no model box, the load index, and the log line.
TEST_F(ObjectLifecycle, LoadTakesPlaceTurnScaleAndBoxFromTheRecord)
{
    gametest::LogFilterScope general(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    GameObject::s_loadedObjectsCount = 5;
    BasicFields fields = LifecycleLevel::Fields();
    fields.position[0] = 10;
    fields.position[1] = -20;
    fields.position[2] = 30;
    fields.rotation[0] = 10;
    fields.rotation[1] = 90;
    fields.scale[0] = 200;
    fields.scale[1] = 100;
    fields.scale[2] = 100;
    fields.scriptValue = 9;
    fields.value31 = 31;
    GameObject* crate = level.Load(fields);
    EXPECT_EQ(console.Take(), "Loading game object: Crate\n");

    EXPECT_EQ(crate->m_position, vector3df(10, -20, 30));
    EXPECT_EQ(crate->m_activationPosition, crate->m_position);
    EXPECT_EQ(crate->m_previousPosition, crate->m_position);
    EXPECT_EQ(crate->m_rotation, vector3df(10 * 0.017453294f, 90 * 0.017453294f, 0));
    EXPECT_EQ(crate->m_previousRotation, crate->m_rotation);
    EXPECT_EQ(crate->m_activationRotation, crate->m_rotation);
    EXPECT_EQ(crate->m_scale, vector3df(2, 1, 1));
    // A quarter turn of a box twice as long in x: 100 wide in x, 200 in z.
    EXPECT_NEAR(crate->m_localBox.MinEdge.X, -50.0f, 1e-3f);
    EXPECT_NEAR(crate->m_localBox.MaxEdge.X, 50.0f, 1e-3f);
    EXPECT_NEAR(crate->m_localBox.MinEdge.Z, -100.0f, 1e-3f);
    EXPECT_NEAR(crate->m_localBox.MaxEdge.Z, 100.0f, 1e-3f);
    EXPECT_EQ(crate->m_localBox.MinEdge.Y, -50.0f);
    EXPECT_EQ(crate->m_scriptValue, 9);
    EXPECT_EQ(crate->m_recordValue31, 31);
    EXPECT_EQ(crate->m_loadIndex, 5);

    // The second and third record values are z and y.
    fields.rotation[1] = 0;
    fields.scale[0] = 100;
    fields.scale[1] = 300;
    fields.scale[2] = 200;
    GameObject* long_ = level.Load(fields);
    EXPECT_EQ(long_->m_scale, vector3df(1, 2, 3));
    EXPECT_EQ(long_->m_localBox, zanith::core::aabbox3df(-50, -100, -150, 50, 100, 150));
    EXPECT_EQ(long_->m_loadIndex, 6);

    // The counter keeps counting within a level; each level load of the
    // in-game state starts it again from 0.
    EXPECT_EQ(GameObject::s_loadedObjectsCount, 7);
    EXPECT_TRUE(level.combat.gameplay.LoadLevel());
    EXPECT_EQ(GameObject::s_loadedObjectsCount, 0);
    EXPECT_EQ(level.Load(fields)->m_loadIndex, 0);
    EXPECT_EQ(GameObject::s_loadedObjectsCount, 1);
}

// Creation flags of the model: 8 without levels of detail (or with flags bit
// 28), 0x10 when the second distance is 0, 4 for first-person models except
// on a dedicated server.
TEST_F(ObjectLifecycle, ModelCreationFlags)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> lods;
        std::uint32_t flags;
        std::int32_t type;
        bool dedicatedServer;
        std::int32_t creation;
    };
    const std::uint32_t own = GameObject::kFlagNotPooledModel;
    const Case cases[] = {
        {"no levels", {}, own, 0, false, 8},
        {"two levels", {10 * kFixedOne, 20 * kFixedOne}, own, 0, false, 0},
        {"second level 0", {10 * kFixedOne, 0}, own, 0, false, 0x10},
        {"bit 28", {10 * kFixedOne, 20 * kFixedOne}, own | GameObject::kFlagSceneObjectCreation, 0, false, 8},
        {"arms", {10 * kFixedOne, 0}, own, GameObject::kTypeFPArms, false, 0x14},
        {"attachment", {}, own, GameObject::kTypeWeaponAttachment, false, 0xC},
        {"attachment, dedicated server", {}, own, GameObject::kTypeWeaponAttachment, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dedicatedServer)
            level.combat.Network(true);
        else
            level.combat.Offline();
        BasicFields fields = LifecycleLevel::Fields();
        fields.lodDistances = c.lods;
        fields.flags = c.flags;
        fields.modelResourceId = LifecycleLevel::kModelLamp;
        GameObject* object =
            c.type == GameObject::kTypeFPArms ? level.Load<FPArms>(fields, c.type) : level.Load(fields, c.type);
        ASSERT_NE(object->m_sceneObject, nullptr);
        EXPECT_EQ(object->m_sceneObject->m_creationFlags, c.creation);
        EXPECT_TRUE(object->m_runtimeFlags & GameObject::kRuntimeOwnSceneObject);
    }
}

// The physics file named after the model ("crate_bsdb" -> "crate_hkt"),
// none for a name without "_", a box body with flags bit 26, and the body
// moved to a position other than the origin. Kind -1 puts massless bodies
// on layer 3 and the others on 2.
TEST_F(ObjectLifecycle, PhysicsBodyFromTheFileBesideTheModel)
{
    struct Case
    {
        const char* name;
        std::int32_t model;
        std::int32_t physics;
        std::uint32_t flags;
        std::int32_t x;
        bool body;
        bool dynamic;
        bool inWorld;
        std::int32_t filter;
    };
    const std::uint32_t box = GameObject::kFlagPhysicsWithoutResource;
    const Case cases[] = {
        {"crate_hkt beside crate_bsdb", LifecycleLevel::kModelCrate, -1, 0, 100, true, false, true, 3},
        {"at the origin it stays out of the world", LifecycleLevel::kModelCrate, -1, 0, 0, true, false, false, 3},
        {"the record's own file", LifecycleLevel::kModelLamp, LifecycleLevel::kPhysicsBall, 0, 100, true, true, true,
         2},
        {"a model name without _", LifecycleLevel::kModelLamp, -1, 0, 100, false, false, false, 0},
        {"no model, no file", -1, -1, 0, 100, false, false, false, 0},
        {"bit 26 without file: a box of kind 7", -1, -1, box, 100, true, false, true, 7},
        {"bit 26 with the file: kind 7", LifecycleLevel::kModelCrate, -1, box, 100, true, false, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BasicFields fields = LifecycleLevel::Fields();
        fields.modelResourceId = c.model;
        fields.physicsResourceId = c.physics;
        fields.flags |= c.flags;
        fields.position[0] = c.x;
        GameObject* object = level.Load(fields);
        ASSERT_EQ(object->m_physicsObject != nullptr, c.body);
        if (!c.body)
            continue;
        EXPECT_EQ(object->m_physicsObject->IsDynamic(), c.dynamic);
        EXPECT_EQ(object->m_physicsObject->IsInWorld(), c.inWorld);
        EXPECT_EQ(object->m_physicsObject->GetBody()->GetFilterInfo(), static_cast<std::uint32_t>(c.filter));
    }
}

// The automaton from the record's ids, or on a client from the slave ids,
// with the two warnings (category 9, level 1); at most 8 ids are bound.
TEST_F(ObjectLifecycle, AutomatonAndSlaveAutomatonWarnings)
{
    gametest::LogFilterScope multiplayer(false, 1);
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    AKLogger::SetCategoryEnabled(AKLP_AUTOMAT, true);
    struct Case
    {
        const char* name;
        bool client;
        bool remotePlayer;
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> slaveIds;
        std::int32_t states;
        std::string log;
    };
    const std::int32_t ring = LifecycleLevel::kAutomatonRing;
    const std::int32_t stops = LifecycleLevel::kAutomatonStops;
    const Case cases[] = {
        {"offline", false, false, {ring}, {stops}, 3, ""},
        {"no ids", false, false, {}, {}, 0, ""},
        {"a slave on a client", true, true, {ring}, {stops}, 1, ""},
        {"a slave without slave automaton", true, true, {ring}, {}, 0,
         "You are using a network object slave (metatype 77) without slave automat. Check if it is intended.\n"},
        {"a slave automaton on an object of the client", true, false, {ring}, {stops}, 1,
         "You are using a slave automat on a game object (metatype 77) which is not network slave. Check if it is "
         "intended.\n"},
        {"nine ids", false, false, {ring, ring, ring, ring, ring, ring, ring, ring, ring}, {}, 3,
         "WARNING: Crate names 9 automaton resources, the first 8 are used\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.client)
            level.combat.Network(false);
        else
            level.combat.Offline();
        BasicFields fields = LifecycleLevel::Fields();
        fields.metatype = 77;
        fields.automatonName = "Crates";
        fields.automatonIds = c.ids;
        fields.slaveAutomatonIds = c.slaveIds;
        if (c.remotePlayer)
            fields.flags |= GameObject::kFlagRemotePlayer;
        gametest::ConsoleCapture console;
        GameObject* object = level.Load(fields);
        EXPECT_EQ(console.Take(), c.log);
        ASSERT_EQ(object->m_automaton != nullptr, c.states > 0);
        if (object->m_automaton) {
            EXPECT_EQ(object->m_automaton->GetStateCount(), c.states);
        }
    }
    // The warnings are level 1: a minimum level of 2 hides them.
    AKLogger::s_akLogLevel = 2;
    level.combat.Network(false);
    BasicFields fields = LifecycleLevel::Fields();
    fields.flags |= GameObject::kFlagRemotePlayer;
    gametest::ConsoleCapture console;
    level.Load(fields);
    EXPECT_EQ(console.Take(), "");
}

// Initialisation sets the model up in order, hides the muzzle flash, takes
// the activation time and blocks the navigation once.
TEST_F(ObjectLifecycle, InitSetsTheModelUpAndTakesTheClock)
{
    gametest::LogFilterScope general(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    BasicFields fields = LifecycleLevel::Fields("Lamp");
    fields.modelResourceId = LifecycleLevel::kModelLamp;
    fields.nodeName = "Bip01";
    fields.flags |= GameObject::kFlagNotPooledModel | GameObject::kFlagAnimationEvents |
                    GameObject::kFlagAnimatorOption2 | GameObject::kFlagAnimatorSwitch;
    fields.metatype = 934;
    GameObject* lamp = level.Load(fields);
    zanith::scene::ISceneNode::Ptr flash(new zanith::scene::CEmptySceneNode(-1));
    flash->setName("muzzle_flash_01");
    zanith::scene::ISceneNode::Ptr lod(new zanith::scene::CEmptySceneNode(-1));
    lod->setName("lod_center");
    lamp->m_sceneObject->GetRootNode()->addChild(flash);
    lamp->m_sceneObject->GetRootNode()->addChild(lod);
    lamp->m_flags = 0;
    level.world.m_time = 500;
    CallLog::Clear();
    gametest::ConsoleCapture console;
    lamp->Init();

    EXPECT_EQ(console.Take(), "Initializing game object: Lamp\n"
                              "ERROR: Lamp cannot find a room\n");
    EXPECT_EQ(lamp->m_sceneObject->eventDistance, 10000.0f);
    EXPECT_TRUE(lamp->m_sceneObject->animatorOption);
    // The pivot node is asked for by name; its option and value are kept.
    EXPECT_EQ(lamp->m_sceneObject->m_pivotFlag, 1);
    EXPECT_EQ(lamp->m_sceneObject->m_pivotValue, 0.0f);
    EXPECT_EQ(lamp->m_flags, lamp->m_initialFlags);
    EXPECT_TRUE(lamp->m_runtimeFlags & GameObject::kRuntimeInitialised);
    EXPECT_TRUE(lamp->m_runtimeFlags & GameObject::kRuntimeToBeDrawn);
    EXPECT_EQ(lamp->m_muzzleFlashNode, flash.get());
    EXPECT_FALSE(flash->getFlags() & zanith::scene::ESNF_VISIBLE);
    EXPECT_EQ(lamp->m_sceneObject->m_lodCenterNode.get(), lod.get());
    EXPECT_EQ(lamp->m_activationTime, 500);
    EXPECT_EQ(lamp->m_stateTime, 500);

    // An inactive object takes time 1; arms and characters turn their
    // reference node a quarter unless flags bit 29 is set.
    GameObject* arms = level.Load<FPArms>(fields, GameObject::kTypeFPArms);
    arms->m_runtimeFlags |= GameObject::kRuntimeInactive;
    CallLog::Clear();
    arms->Init();
    EXPECT_EQ(arms->m_activationTime, 1);
    // The arms take no event distance.
    EXPECT_EQ(arms->m_sceneObject->eventDistance, -1.0f);
    EXPECT_TRUE(arms->m_sceneObject->animatorOption);
    EXPECT_EQ(arms->m_sceneObject->m_pivotFlag, 0);
    EXPECT_FLOAT_EQ(arms->m_sceneObject->m_pivotValue, 1.5707964f);
    // Preparing the arms' shake animations gave their model the animation
    // set of those animations' folder, so the tree is built and the
    // first-person bone filter is installed in slot 0.
    ASSERT_NE(arms->m_sceneObject->GetAnimationSet(), nullptr);
    EXPECT_NE(arms->m_sceneObject->m_animatorTreeSelector.GetFilterSlot(0), nullptr);
    EXPECT_EQ(arms->m_sceneObject->m_animatorTreeSelector.GetCurrentFilterSlot(), 0);
}

// With an animation set, the arms' initialisation builds their tree (no
// layers) and then installs the first-person filter in slot 0; other
// objects get none.
TEST(ObjectLifecycleArms, InitInstallsTheFirstPersonFilter)
{
    gametest::LogFilterScope filters{false, 0};
    LifecycleLevel level([](gametest::LevelResources& resources) {
        resources.SetNamed(LifecycleLevel::kAnimationSoldierWalk, "walk_bsdb",
                           gametest::KeyedAnimationFile({{"Bip01-node", 1}, {"Bip01_Spine", 1}}));
    });
    boost::intrusive_ptr<zanith::collada::CResFileManager> databases(
        new zanith::collada::CResFileManager(&level.resources.FileSystem()));
    zanith::collada::CResFileManager::Inst = databases.get();
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("walk_bsdb");
    ASSERT_NE(set, nullptr);
    set->LoadAnimation(3);
    set->Finalize();
    for (const std::int32_t type : {static_cast<std::int32_t>(GameObject::kTypeFPArms), 0}) {
        SCOPED_TRACE(type);
        BasicFields fields = LifecycleLevel::Fields(type ? "Arms" : "Lamp");
        fields.modelResourceId = LifecycleLevel::kModelLamp;
        fields.flags |= GameObject::kFlagNotPooledModel;
        GameObject* object = type ? level.Load<FPArms>(fields, GameObject::kTypeFPArms) : level.Load(fields);
        object->m_sceneObject->m_animationSet = set;
        object->Init();
        const AnimatorTreeSelector& tree = object->m_sceneObject->m_animatorTreeSelector;
        ASSERT_NE(tree.GetRootAnimator(), nullptr);
        EXPECT_EQ(tree.GetCurrentFilterSlot(), type ? 0 : -1);
        EXPECT_EQ(tree.GetFilterSlot(0) != nullptr, type != 0);
    }
    zanith::collada::CResFileManager::Inst = nullptr;
}

// With a navigation node, flags bit 25 lets the mesh correct the place
// within 75 units; a place 100 units clear of every wall stays.
TEST_F(ObjectLifecycle, InitCorrectsThePlaceOnTheMeshUnderBit25)
{
    gametest::NavMeshKit mesh;
    mesh.AddGrid(2, 2, 100.0f);
    level.world.m_pathFinding = &mesh.search;
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected);
        BasicFields fields = LifecycleLevel::Fields(corrected ? "Corrected" : "Plain");
        if (corrected)
            fields.flags |= GameObject::kFlagNavMeshCorrected;
        fields.position[0] = 100;
        fields.position[2] = 100;
        GameObject* crate = level.Load(fields);
        crate->Init();
        ASSERT_NE(crate->m_navNode, nullptr);
        EXPECT_EQ(crate->m_position, vector3df(100, 0, 100));
    }
    level.world.m_pathFinding = nullptr;
}

// An "irradiance_center" node becomes the irradiance centre (user data 100)
// of every material of the model's meshes.
TEST_F(ObjectLifecycle, IrradianceCentreReachesEveryMeshMaterial)
{
    gametest::MaterialKit kit;
    GameObject* statue = level.Load(LifecycleLevel::Fields("Statue", LifecycleLevel::kModelLamp));
    zanith::scene::ISceneNode* centre = LifecycleLevel::AddNode(statue, "irradiance_center_01");
    std::vector<CustomMaterialUserData*> data;
    std::vector<boost::intrusive_ptr<gametest::MaterialNode>> meshes;
    for (std::uint32_t type : {zanith::collada::ESNT_DAE_MESH, zanith::collada::ESNT_DAE_SKINNED_MESH}) {
        boost::intrusive_ptr<gametest::MaterialNode> mesh(new gametest::MaterialNode("mesh", type));
        mesh->materials = {kit.Make("stone")};
        data.push_back(new CustomMaterialUserData(nullptr));
        mesh->materials[0]->setUserData(data.back());
        // One mesh deeper down the tree.
        (data.size() == 1 ? statue->m_sceneObject->GetRootNode() : centre)->addChild(mesh);
        meshes.push_back(mesh);
    }
    statue->Init();
    for (const CustomMaterialUserData* material : data) {
        EXPECT_EQ(material->GetIrradianceCentre(), centre);
    }
    // The materials go with their kit, before the model does.
    for (const auto& mesh : meshes)
        mesh->remove();
}

// A humanoid human player gets the upper-body layer of 14 bones and a head
// script over the model's dope file, and every object its animation script.
TEST_F(ObjectLifecycle, HumanPlayerGetsTheUpperBodyLayer)
{
    BasicFields fields = LifecycleLevel::Fields("Player");
    fields.modelResourceId = LifecycleLevel::kModelSoldier;
    fields.flags |= GameObject::kFlagNotPooledModel | GameObject::kFlagHumanControlled;
    auto* player = level.Load<Character>(fields, GameObject::kTypeCharacter);
    // A humanoid's model has its head bone.
    LifecycleLevel::AddNode(player, "Bip01_Head");
    player->FindCharacterBones();
    // A set of one animation: the dope file is named after the model.
    auto* set = new SceneAnimationSet("soldier");
    SceneAnimationSet::s_animationSets["soldier"] = set;
    SceneAnimationSet::Animation entry;
    entry.resourceId = LifecycleLevel::kModelSoldier;
    set->AddAnimation(entry, "soldier_bsdb", -1);
    player->m_sceneObject->m_animationSet = set;
    CallLog::Clear();
    player->Init();
    const std::vector<std::string> bones(GameObject::s_upperBodyBones, GameObject::s_upperBodyBones + 14);
    EXPECT_EQ(player->m_sceneObject->upperBodyBones, bones);
    EXPECT_EQ(bones.front(), "Bip01_Spine1");
    EXPECT_EQ(bones.back(), "HandGunHold");
    // The upper-body layer is the model's second tree, with its three layers.
    ASSERT_NE(player->m_sceneObject->m_animationTree, nullptr);
    EXPECT_TRUE(player->m_sceneObject->HasTreeBlender());
    EXPECT_NE(player->m_sceneObject->m_animationTree->m_transitionBlender, nullptr);
    ASSERT_NE(player->m_headAnimScript, nullptr);
    ASSERT_NE(player->m_animScript, nullptr);
    EXPECT_EQ(player->m_headAnimScript->GetDopeResourceId(), LifecycleLevel::kDopeSoldier);

    // An AI soldier has neither the layer nor the head script.
    fields.flags &= ~GameObject::kFlagHumanControlled;
    auto* soldier = level.Load<Character>(fields, GameObject::kTypeCharacter);
    soldier->Init();
    EXPECT_TRUE(soldier->m_sceneObject->upperBodyBones.empty());
    EXPECT_EQ(soldier->m_sceneObject->m_animationTree, nullptr);
    EXPECT_EQ(soldier->m_headAnimScript, nullptr);
}

// An object without automaton plays the animation its record names from
// loading on; a model with an animation set but nothing named plays its
// own animation (0) from initialisation on.
TEST_F(ObjectLifecycle, ObjectsWithoutAutomatonPlayTheirAnimation)
{
    BasicFields fields = LifecycleLevel::Fields("Fan");
    fields.modelResourceId = LifecycleLevel::kModelLamp;
    fields.flags |= GameObject::kFlagNotPooledModel;
    fields.automatonProfileName = "Idle";
    GameObject* fan = level.Load(fields);
    const std::int32_t idle = fan->m_sceneObject->GetAnimationIndex(LifecycleLevel::kAnimationIdle, -1);
    EXPECT_GE(idle, 3);
    EXPECT_EQ(fan->m_scriptAnimation, idle);
    EXPECT_EQ(fan->m_sceneObject->GetCurrentAnimation(), idle);

    fields.automatonIds = {LifecycleLevel::kAutomatonRing};
    GameObject* driven = level.Load(fields);
    EXPECT_EQ(driven->m_scriptAnimation, -1);
    EXPECT_EQ(driven->m_sceneObject->GetCurrentAnimation(), -1);

    fields = LifecycleLevel::Fields("Flag");
    fields.modelResourceId = LifecycleLevel::kModelLamp;
    fields.flags |= GameObject::kFlagNotPooledModel;
    GameObject* flag = level.Load(fields);
    // A set without animations of its own.
    auto* set = new SceneAnimationSet("flag");
    SceneAnimationSet::s_animationSets["flag"] = set;
    flag->m_sceneObject->m_animationSet = set;
    flag->Init();
    EXPECT_EQ(flag->m_sceneObject->GetCurrentAnimation(), 0);
}

// Reset from a script action inside the automaton's own update restarts the
// automaton; a reset from outside leaves it stopped until the next update.
TEST_F(ObjectLifecycle, OnlyTheAutomatonsOwnUpdateRestartsItOnReset)
{
    BasicFields fields = LifecycleLevel::Fields();
    fields.automatonIds = {LifecycleLevel::kAutomatonResets};
    auto* object = level.Load<ResettingObject>(fields);
    object->Init();
    object->Update(0);
    ASSERT_TRUE(object->m_automaton->IsRunning());
    // A transition is found at the update after its time has passed and
    // taken at the next: the second state's action resets the object,
    // which restarts its automaton at the first state.
    object->Update(60);
    object->Update(10);
    ASSERT_EQ(object->m_automaton->GetCurrentState(), object->m_automaton->GetState(0));
    object->m_lifeTime = 100;
    object->Update(10);
    EXPECT_TRUE(object->m_automaton->IsRunning());
    EXPECT_EQ(object->m_automaton->GetCurrentState(), object->m_automaton->GetState(0));
    EXPECT_EQ(object->m_lifeTime, 0);
    EXPECT_FALSE(object->IsInactive());

    object->Reset();
    EXPECT_FALSE(object->m_automaton->IsRunning());
    // The next update finds it stopped and starts it again.
    object->Update(10);
    EXPECT_TRUE(object->m_automaton->IsRunning());
    EXPECT_FALSE(object->IsInactive());
}

// Reset brings back the record's state, moves and resets owned objects (a
// remote player owned by a character in a match is deactivated instead).
TEST_F(ObjectLifecycle, ResetRestoresTheObjectAndItsOwnedObjects)
{
    level.world.m_time = 700;
    Character* owner = level.Load<Character>(LifecycleLevel::Fields("Owner"), GameObject::kTypeCharacter);
    GameObject* gun = level.Load(LifecycleLevel::Fields("Gun"), GameObject::kTypeWeapon, owner);
    Character* remote = level.Load<Character>(LifecycleLevel::Fields("Remote"), GameObject::kTypeCharacter, owner);
    remote->m_initialFlags |= GameObject::kFlagRemotePlayer;
    remote->m_flags |= GameObject::kFlagRemotePlayer;
    gun->m_runtimeFlags |= GameObject::kRuntimeInactive;
    owner->m_position = {300, 0, 400};
    owner->m_flags = 0;
    owner->m_runtimeFlags |= GameObject::kRuntimeInactive | GameObject::kRuntimeResetRequested;
    owner->m_pendingAnimation = 4;
    owner->m_stance = 2;
    owner->m_speedScale = 3.0f;
    owner->m_immortal = 1;
    owner->m_scriptFlag = 5;
    owner->m_lifeTime = 9;
    owner->m_rotation = {0, 1, 0};

    owner->Reset();
    EXPECT_FALSE(owner->IsInactive());
    EXPECT_FALSE(owner->m_runtimeFlags & GameObject::kRuntimeResetRequested);
    EXPECT_EQ(owner->m_flags, owner->m_initialFlags);
    EXPECT_EQ(owner->m_activationTime, 700);
    EXPECT_EQ(owner->m_activationPosition, vector3df(300, 0, 400));
    EXPECT_EQ(owner->m_previousPosition, vector3df(300, 0, 400));
    EXPECT_EQ(owner->m_activationRotation, vector3df(0, 1, 0));
    EXPECT_EQ(owner->m_pendingAnimation, -1);
    EXPECT_EQ(owner->m_stance, 0u);
    EXPECT_EQ(owner->m_speedScale, 1.0f);
    EXPECT_EQ(owner->m_immortal, 0);
    EXPECT_EQ(owner->m_scriptFlag, 0u);
    EXPECT_EQ(owner->m_lifeTime, 0);
    for (GameObject* owned : {gun, static_cast<GameObject*>(remote)}) {
        EXPECT_EQ(owned->m_position, vector3df(300, 0, 400)) << owned->GetName();
        EXPECT_FALSE(owned->IsInactive()) << owned->GetName();
    }

    // In a match a character's owned remote player is deactivated (which
    // also ends its ownership).
    level.combat.Network(false);
    owner->m_position = {0, 0, 900};
    owner->Reset();
    EXPECT_EQ(remote->m_position, vector3df(0, 0, 900));
    EXPECT_TRUE(remote->IsInactive());
    EXPECT_EQ(remote->m_owner, nullptr);
    EXPECT_FALSE(gun->IsInactive());
}

// Reset hands the body the object's place and the orientation its model is
// drawn with, and a room activator has the world rebuild its table.
TEST_F(ObjectLifecycle, ResetPlacesTheBodyAndRebuildsRoomActivators)
{
    BasicFields fields = LifecycleLevel::Fields("Crate", LifecycleLevel::kModelCrate);
    fields.flags |= GameObject::kFlagRoomActivator;
    GameObject* crate = level.Load(fields);
    ASSERT_NE(crate->m_physicsObject, nullptr);
    crate->m_position = {200, 50, -100};
    crate->m_rotation = {0.3f, 1.1f, -0.2f};
    level.world.m_roomActivatorCount = 0;
    crate->Reset();

    const btTransform& body = crate->m_physicsObject->GetBody()->GetRigidBody()->getCenterOfMassTransform();
    EXPECT_NEAR(body.getOrigin().x(), 2.0f, 1e-5f);
    EXPECT_NEAR(body.getOrigin().y(), 0.5f, 1e-5f);
    EXPECT_NEAR(body.getOrigin().z(), -1.0f, 1e-5f);
    float pose[16];
    GameTransform::ToGameMatrix(body, pose);
    crate->PrepareRender();
    const zanith::core::CMatrix4& drawn = crate->m_sceneObject->GetRootNode()->getAbsoluteTransformation();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(pose[row * 4 + column], drawn[row * 4 + column], 1e-4f) << row << " " << column;

    ASSERT_EQ(level.world.m_roomActivatorCount, 1);
    EXPECT_EQ(level.world.m_roomActivators[0], crate);
}

// Reset looks the navigation node up again only for objects kept on the
// ground, shadow casters the record lets cast, trigger zones, pickable
// objects and weapon racks; any object takes its room again.
TEST_F(ObjectLifecycle, ResetFindsTheNavigationNodeOnlyForSomeKinds)
{
    gametest::NavMeshKit mesh;
    mesh.AddGrid(2, 2, 100.0f);
    level.world.m_pathFinding = &mesh.search;
    SceneRoom* room = level.combat.rooms.AddRoom({-1000, -1000, -1000}, {1000, 1000, 1000});
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::uint32_t flags;
        std::int32_t noShadow;
        bool looksUp;
    };
    const Case cases[] = {
        {"plain", GameObject::kTypePlain, 0, 0, false},
        {"kept on the ground", GameObject::kTypePlain, GameObject::kFlagKeepOnGround, 0, true},
        {"shadow caster", GameObject::kTypePlain, GameObject::kFlagCastsShadow, 0, true},
        {"shadow caster without shadow", GameObject::kTypePlain, GameObject::kFlagCastsShadow, 1, false},
        {"trigger zone", GameObject::kTypeTriggerZone, 0, 0, true},
        {"pickable object", GameObject::kTypePickableObject, 0, 0, true},
        {"weapon rack", GameObject::kTypeWeaponRack, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BasicFields fields = LifecycleLevel::Fields(c.name);
        fields.flags |= c.flags;
        fields.noShadow = c.noShadow;
        fields.position[0] = 50;
        fields.position[2] = 50;
        GameObject* object = level.Load(fields, c.type);
        ASSERT_NE(object, nullptr);
        object->m_navNode = nullptr;
        object->Reset();
        EXPECT_EQ(object->m_navNode != nullptr, c.looksUp);
        EXPECT_EQ(object->m_room, room);
    }
    level.world.m_pathFinding = nullptr;
}

// Reset dismounts an object, but not the player while the main character's
// extra item hangs in use.
TEST_F(ObjectLifecycle, ResetDismountsExceptThePlayersItemInUse)
{
    GameObject* cart = level.Load(LifecycleLevel::Fields("Cart", LifecycleLevel::kModelLamp));
    GameObject* crate = level.Load(LifecycleLevel::Fields());
    crate->SetMount(cart, 100);
    ASSERT_EQ(crate->m_mount, cart);
    crate->Reset();
    EXPECT_EQ(crate->m_mount, nullptr);

    Character* player = level.combat.AddPlayer({0, 0, 0});
    GameObject* holder = level.Load(LifecycleLevel::Fields("Holder", LifecycleLevel::kModelLamp));
    LifecycleLevel::AddNode(holder, "hand");
    GameObject* item = level.Load(LifecycleLevel::Fields("Item", LifecycleLevel::kModelLamp));
    ASSERT_TRUE(item->AttachToObject(holder, "hand"));
    player->m_extraItem = item;
    player->m_itemInUse = true;
    player->SetMount(cart, 100);
    player->Reset();
    EXPECT_EQ(player->m_mount, cart);
    player->m_itemInUse = false;
    player->Reset();
    EXPECT_EQ(player->m_mount, nullptr);
}

// Deactivation switches the object off and everything it owns; a player
// only marks itself for a reset.
TEST_F(ObjectLifecycle, DeactivateSwitchesOffAndReleases)
{
    BasicFields fields = LifecycleLevel::Fields();
    fields.modelResourceId = LifecycleLevel::kModelCrate;
    fields.position[0] = 100;
    fields.flags |= GameObject::kFlagNotPooledModel | GameObject::kFlagFinishRootAnimations;
    GameObject* crate = level.Load(fields);
    crate->Init();
    GameObject* owned = level.Load(LifecycleLevel::Fields("Owned"), 0, crate);
    GameObject* target = level.Load(LifecycleLevel::Fields("Target"));
    crate->SetTargetList(&target, 1);
    crate->m_ownerMP = target;
    crate->m_runtimeFlags |= GameObject::kRuntimeSeen | GameObject::kRuntimeDeactivationRequested;
    crate->CreateNetworkState();
    crate->m_animScript = new AnimScript(1, crate);
    ASSERT_TRUE(crate->m_physicsObject->IsInWorld());
    CallLog::Clear();

    crate->Deactivate(3);
    EXPECT_TRUE(crate->IsInactive());
    EXPECT_EQ(crate->m_flags, 0u);
    EXPECT_FALSE(crate->m_runtimeFlags &
                 (GameObject::kRuntimeSeen | GameObject::kRuntimeDeactivationRequested));
    EXPECT_EQ(crate->m_ownerMP, nullptr);
    EXPECT_FALSE(crate->m_physicsObject->IsInWorld());
    EXPECT_EQ(crate->m_networkState, nullptr);
    EXPECT_EQ(crate->m_targetCount, 0);
    EXPECT_TRUE(owned->IsInactive());
    EXPECT_EQ(crate->m_sceneObject->GetCurrentAnimation(), -1);
    // The script drops its pending events.
    EXPECT_EQ(crate->m_animScript->m_lastFrame, -2);
    EXPECT_EQ(crate->m_animScript->m_nextEvent, 0);

    Character* player = level.Load<Character>(LifecycleLevel::Fields("Player"), GameObject::kTypeCharacter);
    player->characterFlags |= Character::kCharacterPlayer;
    const std::uint32_t flags = player->m_flags;
    player->Deactivate(0);
    EXPECT_FALSE(player->IsInactive());
    EXPECT_EQ(player->m_flags, flags);
    EXPECT_TRUE(player->m_runtimeFlags & GameObject::kRuntimeResetRequested);
}

// A humanoid character gives its ragdoll back to the pool when it is
// switched off; another kind keeps what it holds.
TEST_F(ObjectLifecycle, DeactivatedHumanoidsGiveTheirRagdollBack)
{
    PhysicsManager& physics = *level.world.m_physicsManager;
    physics.CreateRagdollPool(1);
    ASSERT_EQ(physics.GetRagdollPoolSize(), 1);
    for (const bool humanoid : {false, true}) {
        SCOPED_TRACE(humanoid);
        Character* soldier = level.Load<Character>(LifecycleLevel::Fields("Soldier"), GameObject::kTypeCharacter);
        soldier->headBone = humanoid ? gametest::KitHeadBone() : nullptr;
        GameObject* other = level.Load(LifecycleLevel::Fields("Other"));
        ASSERT_NE(physics.AcquireRagdoll(soldier), nullptr);
        soldier->Deactivate(0);
        EXPECT_EQ(physics.AcquireRagdoll(other) != nullptr, humanoid);
        physics.StopRagdoll(soldier);
        physics.StopRagdoll(other);
    }
}

// A navigation blocker marks the node under the object and those across
// the footprint's edges once, and taking it back undoes exactly those
// blockers even after the object moved.
TEST_F(ObjectLifecycle, NavigationBlockerIsUndoneExactly)
{
    gametest::NavMeshKit mesh;
    mesh.AddGrid(4, 4, 100.0f);
    AIManager ai(&level.world);
    level.world.m_aiManager = &ai;
    // A walker whose halt position the changed mesh makes stale.
    std::unique_ptr<Character> walker =
        gametest::MakeCharacter("Walker", 2, 0, GameObject::kTypeCharacter, nullptr, &level.world);
    ai.AssignController(walker.get(), false);
    const zanith::core::vector3df stale(1, 2, 3);
    const zanith::core::vector3df farAway(-1e7f, -1e7f, -1e7f);
    GameObject* wall = level.Load(LifecycleLevel::Fields("Wall"));
    wall->m_position = {200, 0, 200};
    wall->m_localBox = zanith::core::aabbox3df(-60, 0, -60, 60, 100, 60);
    wall->m_navNode = mesh.At(190, 190);
    wall->m_flags |= GameObject::kFlagBlocksNavigation;
    walker->haltPosition = stale;
    wall->UpdateNavigationBlocker();
    EXPECT_EQ(walker->haltPosition, farAway);
    std::int32_t blocked = 0;
    for (const auto& square : mesh.squares)
        blocked += square.first->IsOccupied() + square.second->IsOccupied();
    EXPECT_GT(blocked, 2);
    EXPECT_TRUE(wall->m_navNode->IsOccupied());
    // Nothing changed: nothing marked again.
    walker->haltPosition = stale;
    wall->UpdateNavigationBlocker();
    EXPECT_EQ(walker->haltPosition, stale);

    wall->m_position = {50, 0, 50};
    wall->m_navNode = mesh.At(50, 50);
    wall->m_flags &= ~GameObject::kFlagBlocksNavigation;
    wall->UpdateNavigationBlocker();
    for (const auto& square : mesh.squares) {
        EXPECT_FALSE(square.first->IsOccupied());
        EXPECT_FALSE(square.second->IsOccupied());
    }
    EXPECT_EQ(walker->haltPosition, farAway);
    walker.reset();
    level.world.m_aiManager = nullptr;
}

// Network states: 4 bytes for characters and vehicles, 7 with initial
// flags bit 27, 6 otherwise, all zero.
TEST_F(ObjectLifecycle, NetworkStateSizes)
{
    Character* soldier = level.Load<Character>(LifecycleLevel::Fields("Soldier"), GameObject::kTypeCharacter);
    BasicFields placed = LifecycleLevel::Fields("Placed");
    placed.flags |= GameObject::kFlagNetworkedPlaced;
    const struct
    {
        GameObject* object;
        std::size_t size;
    } cases[] = {{soldier, 4}, {level.Load(placed), 7}, {level.Load(LifecycleLevel::Fields()), 6}};
    for (const auto& c : cases) {
        gametest::CountingAllocator counter;
        // The object's own rule (a character class keeps a block of its own).
        c.object->GameObject::CreateNetworkState();
        EXPECT_EQ(counter.Last(), c.size) << c.object->GetName();
        ASSERT_NE(c.object->m_networkState, nullptr);
        for (std::size_t i = 0; i < c.size; ++i)
            EXPECT_EQ(c.object->m_networkState[i], 0);
        c.object->DestroyNetworkState();
        EXPECT_EQ(c.object->m_networkState, nullptr);
    }
}

// ClearLinks takes the object out of its room and hands a pooled model back
// without deactivating it; the destructor deletes only a model of its own.
TEST_F(ObjectLifecycle, ClearLinksAndDestruction)
{
    SceneRoom* room = level.combat.rooms.AddRoom({-1000, -1000, -1000}, {1000, 1000, 1000});
    BasicFields fields = LifecycleLevel::Fields();
    fields.modelResourceId = LifecycleLevel::kModelCrate;
    GameObject* crate = level.Load(fields);
    GameObject* holder = level.Load(LifecycleLevel::Fields("Holder"));
    crate->m_owner = holder;
    crate->SetRoom(room);
    ASSERT_EQ(crate->m_room, room);
    ASSERT_FALSE(crate->m_runtimeFlags & GameObject::kRuntimeOwnSceneObject);
    crate->ClearLinks();
    EXPECT_EQ(crate->m_room, nullptr);
    EXPECT_EQ(crate->m_flags, 0u);
    EXPECT_EQ(crate->m_owner, nullptr);
    EXPECT_TRUE(crate->m_runtimeFlags & GameObject::kRuntimeSceneObjectReturned);
    EXPECT_FALSE(crate->IsInactive());

    // Deleting it leaves the pooled copy to the pool; an own model goes with it.
    // (The sanitiser reports a pooled copy used after it went, and an own
    // model that outlives its object.)
    SceneObject* pooled = crate->m_sceneObject;
    level.combat.world.m_objectManager->RemoveObject(crate);
    delete crate;
    EXPECT_NE(pooled->GetRootNode(), nullptr);
    fields.flags |= GameObject::kFlagNotPooledModel;
    GameObject* own = level.Load(fields);
    gametest::LogFilterScope general(false, 0);
    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    gametest::ConsoleCapture console;
    level.combat.world.m_objectManager->RemoveObject(own);
    delete own;
    EXPECT_EQ(console.Take(), "Unloading game object: Crate\n");
}

} // namespace
