#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "graphics/ShadowManager.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObject.h"
#include "records/GameObjectBasic.h"
#include "characters/AnimScript.h"
#include "support/CallLog.h"
#include "level/SceneObject.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitNavigation.h"
#include "support/LogFilterScope.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/core/quaternion.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::BasicFields;
using gametest::LifecycleLevel;
using zanith::core::quaternion;
using zanith::core::vector3df;

// Hiding (which handing a pooled model back does) is recorded.
class HidingObject : public GameObject
{
public:
    using GameObject::GameObject;
    void Hide() override { CallLog::Record(std::string("Hide ") + GetName()); }
};

class ObjectModel : public ::testing::Test
{
protected:
    ObjectModel() { CallLog::Clear(); }

    // Gives the pool's copies back to nobody and deletes them.
    void EmptyPool(GameObject* user)
    {
        user->m_sceneObject = nullptr;
        for (auto& entry : level.world.m_graphicalPool)
            for (World::PoolSlot& slot : entry.second)
                delete slot.object;
        level.world.m_graphicalPool.clear();
    }

    gametest::LogFilterScope filters{false, 0};
    // Animation folders of one animation, of two, of none, and a second
    // animation beside the soldier's walk.
    LifecycleLevel level{[](gametest::LevelResources& resources) {
        std::int32_t id = gametest::AddAnimationFolder(resources, 100, "one_", {"one_a_bsdb"});
        id = gametest::AddAnimationFolder(resources, id, "two_", {"two_a_bsdb", "two_b_bsdb"});
        id = gametest::AddAnimationFolder(resources, id, "none_", {});
        resources.SetNamed(id, "run_bsdb", {1});
        resources.SetPath(id, "data/3d/characters/TP/Soldier/animations/run.bsdb");
    }};
};

// How many pooled copies the world keeps of a model by who shows it: a
// player's weapon 1, a lying one 5 (11 while connected), a third-person
// reference 6 while connected, else 1 for single-player ones and 5; any
// other model 8.
TEST_F(ObjectModel, PooledCopiesByWhoShowsTheModel)
{
    Character* player = level.combat.AddPlayer({0, 0, 0});
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t metatype;
        bool heldByPlayer;
        bool connected;
        std::int32_t model;
        std::size_t copies;
    };
    const Case cases[] = {
        {"a player's weapon", GameObject::kTypeWeapon, 0, true, false, LifecycleLevel::kModelLamp, 1},
        {"a lying weapon", GameObject::kTypeWeapon, 0, false, false, LifecycleLevel::kModelLamp, 5},
        {"a lying weapon, connected", GameObject::kTypeWeapon, 0, false, true, LifecycleLevel::kModelLamp, 11},
        {"metatype 1489", 0, 1489, false, false, LifecycleLevel::kModelLamp, 5},
        {"a reference", 0, 0, false, false, LifecycleLevel::kModelReference, 5},
        {"a reference, connected", 0, 0, false, true, LifecycleLevel::kModelReference, 6},
        {"a single-player reference", 0, 0, false, false, LifecycleLevel::kModelReferenceSinglePlayer, 1},
        {"anything else", 0, 0, false, true, LifecycleLevel::kModelCrate, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.combat.transport.m_connected = c.connected;
        level.combat.app.m_transport = &level.combat.transport;
        BasicFields fields = LifecycleLevel::Fields("Shown", -1, false);
        fields.metatype = c.metatype;
        GameObject* object = level.Make(fields, c.type, c.heldByPlayer ? player : nullptr);
        object->m_metatype = c.metatype;
        for (int i = 0; i < 12; ++i)
            ASSERT_NE(object->CreateModel(c.model, 0), nullptr);
        EXPECT_EQ(level.world.m_graphicalPool[c.model].size(), c.copies);
        EXPECT_FALSE(object->m_runtimeFlags & GameObject::kRuntimeOwnSceneObject);
        EmptyPool(object);
    }
}

// Initial flags bit 21 makes a model of the object's own; a pooled model is
// handed back once however often it is released, and borrowed again only
// after a release; with the pool off the object gets no model.
TEST_F(ObjectModel, OwnModelsAndPoolLending)
{
    GameObject* own = level.Load(LifecycleLevel::Fields("Own", LifecycleLevel::kModelLamp));
    EXPECT_TRUE(own->m_runtimeFlags & GameObject::kRuntimeOwnSceneObject);
    EXPECT_TRUE(level.world.m_graphicalPool.empty());

    auto* pooled = level.Load<HidingObject>(LifecycleLevel::Fields("Pooled", LifecycleLevel::kModelLamp, false));
    SceneObject* copy = pooled->m_sceneObject;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(level.world.m_graphicalPool[LifecycleLevel::kModelLamp].size(), 1u);
    CallLog::Clear();
    pooled->AcquirePooledModel();
    EXPECT_TRUE(CallLog::Calls().empty());
    pooled->ReleasePooledModel();
    pooled->ReleasePooledModel();
    EXPECT_EQ(CallLog::Calls(), std::vector<std::string>{"Hide Pooled"});
    EXPECT_TRUE(pooled->m_runtimeFlags & GameObject::kRuntimeSceneObjectReturned);
    // Drawing borrows it back and prepares it afresh.
    pooled->PrepareRender();
    EXPECT_FALSE(pooled->m_runtimeFlags & GameObject::kRuntimeSceneObjectReturned);
    EXPECT_EQ(pooled->m_sceneObject, copy);

    // With the pool switched off nothing can be borrowed: no model.
    level.combat.gameplay.m_poolOff = true;
    GameObject* none = level.Load(LifecycleLevel::Fields("None", LifecycleLevel::kModelCrate, false));
    EXPECT_EQ(none->m_sceneObject, nullptr);
    EXPECT_EQ(none->CreateModel(LifecycleLevel::kModelCrate, 0), nullptr);
}

// A borrowed model is swapped for one of the object's own: same resource and
// level-of-detail argument, game data and visibility kept, the borrowed copy
// back in its pool for another object. An owned model stays.
TEST_F(ObjectModel, MakingTheModelOwnHandsTheBorrowedCopyBack)
{
    auto* pooled = level.Load<HidingObject>(LifecycleLevel::Fields("Pooled", LifecycleLevel::kModelLamp, false));
    SceneObject* borrowed = pooled->m_sceneObject;
    ASSERT_NE(borrowed, nullptr);
    borrowed->SetGameData(borrowed->GetGameData() | 0x100);
    pooled->m_position = {4, 5, 6};
    pooled->m_flags &= ~GameObject::kFlagVisible;

    CallLog::Clear();
    ASSERT_TRUE(pooled->MakeSceneObjectOwn());
    SceneObject* own = pooled->m_sceneObject;
    ASSERT_NE(own, borrowed);
    // The borrowed copy handed back once.
    EXPECT_EQ(CallLog::Calls(), std::vector<std::string>{"Hide Pooled"});
    EXPECT_TRUE(pooled->m_runtimeFlags & GameObject::kRuntimeOwnSceneObject);
    EXPECT_FALSE(pooled->m_runtimeFlags & GameObject::kRuntimeSceneObjectReturned);
    EXPECT_EQ(own->m_modelId, LifecycleLevel::kModelLamp);
    EXPECT_EQ(own->m_creationFlags, borrowed->m_creationFlags);
    EXPECT_TRUE(own->GetGameData() & 0x100);
    EXPECT_EQ(own->GetRootNode()->getPosition(), vector3df(4, 5, 6));
    EXPECT_FALSE(own->GetRootNode()->getFlags() & zanith::scene::ESNF_VISIBLE);
    // Drawing no longer borrows anything, and the copy is free for others.
    pooled->PrepareRender();
    EXPECT_EQ(pooled->m_sceneObject, own);
    for (const World::PoolSlot& slot : level.world.m_graphicalPool[LifecycleLevel::kModelLamp])
        EXPECT_EQ(slot.user, nullptr);

    EXPECT_FALSE(pooled->MakeSceneObjectOwn());
    EXPECT_EQ(pooled->m_sceneObject, own);
}

// The root takes the place, the turn Qy(-yaw) x Qz(-roll) x Qx(-pitch), the
// scale only with model bounds, and the visibility of flags bit 1; an
// attached object marks itself seen with its parent; without a model the
// drawing mark just goes.
TEST_F(ObjectModel, PrepareRenderWritesTheRootNode)
{
    GameObject* lamp = level.Load(LifecycleLevel::Fields("Lamp", LifecycleLevel::kModelLamp));
    zanith::scene::ISceneNode* root = lamp->m_sceneObject->GetRootNode();
    lamp->m_position = {1, 2, 3};
    lamp->m_rotation = {0.1f, 0.5f, 0.2f};
    lamp->m_scale = {2, 3, 4};
    lamp->m_flags &= ~GameObject::kFlagVisible;
    lamp->m_runtimeFlags |= GameObject::kRuntimeToBeDrawn;
    lamp->PrepareRender();
    EXPECT_EQ(root->getPosition(), vector3df(1, 2, 3));
    quaternion yaw;
    quaternion roll;
    quaternion pitch;
    yaw.fromAngleAxis(-0.5f, vector3df(0, 1, 0));
    roll.fromAngleAxis(-0.2f, vector3df(0, 0, 1));
    pitch.fromAngleAxis(-0.1f, vector3df(1, 0, 0));
    const quaternion expected = yaw * roll * pitch;
    const quaternion turn = root->getRotation();
    const float dot = turn.X * expected.X + turn.Y * expected.Y + turn.Z * expected.Z + turn.W * expected.W;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
    EXPECT_EQ(root->getScale(), vector3df(2, 3, 4));
    EXPECT_FALSE(root->getFlags() & zanith::scene::ESNF_VISIBLE);
    EXPECT_FALSE(lamp->m_runtimeFlags & GameObject::kRuntimeToBeDrawn);

    lamp->m_useModelBounds = 0;
    lamp->m_scale = {5, 5, 5};
    // Showing the object marks it to be drawn; drawing shows the root.
    lamp->SetVisible(true);
    EXPECT_TRUE(lamp->m_flags & GameObject::kFlagVisible);
    EXPECT_TRUE(lamp->m_runtimeFlags & GameObject::kRuntimeToBeDrawn);
    EXPECT_FALSE(root->getFlags() & zanith::scene::ESNF_VISIBLE);
    lamp->PrepareRender();
    EXPECT_EQ(root->getScale(), vector3df(2, 3, 4));
    EXPECT_TRUE(root->getFlags() & zanith::scene::ESNF_VISIBLE);

    GameObject* holder = level.Load(LifecycleLevel::Fields("Holder", LifecycleLevel::kModelLamp));
    LifecycleLevel::AddNode(holder, "hand");
    GameObject* gun = level.Load(LifecycleLevel::Fields("Gun", LifecycleLevel::kModelLamp));
    ASSERT_TRUE(gun->AttachToObject(holder, "hand"));
    holder->OnSeen();
    gun->m_position = {7, 8, 9};
    gun->PrepareRender();
    EXPECT_EQ(gun->m_sceneObject->GetRootNode()->getPosition(), vector3df(0, 0, 0));
    EXPECT_TRUE(gun->m_runtimeFlags & GameObject::kRuntimeSeen);

    GameObject* bare = level.Load(LifecycleLevel::Fields("Bare"));
    bare->m_runtimeFlags |= GameObject::kRuntimeToBeDrawn;
    bare->PrepareRender();
    EXPECT_FALSE(bare->m_runtimeFlags & GameObject::kRuntimeToBeDrawn);
}

// Variant admission: a mask without bits 0 to 23 admits anything; otherwise
// nibble 0 of the variant needs bit n, nibble 1 bit 8 + n and nibble 2 bit
// 16 + n. A drawn code gets nibble 1 copied into bits 12-15 and 16-19, then
// nibble 2 into bits 20-23 and 24-27.
TEST_F(ObjectModel, MeshVariantsAdmittedAndComposed)
{
    struct Admission
    {
        std::int32_t variant;
        std::int32_t mask;
        bool admitted;
    };
    const Admission admissions[] = {
        {0x000, 0, true},         {-1, 0, true},            {0x000, 0x010101, true},
        {0x123, 0x020408, true},  {0x123, 0x020400, false}, {0x123, 0x000408, false},
        {0x123, 0x02000F, false}, {-1, 0x010101, false},    {0x000, 0x01000000, true},
    };
    for (const Admission& a : admissions)
        EXPECT_EQ(GameObject::IsVariantAdmitted(a.variant, a.mask), a.admitted)
            << std::hex << a.variant << " " << a.mask;
    EXPECT_EQ(GameObject::ComposeVariant(0x321), 0x3322321);
    EXPECT_EQ(GameObject::ComposeVariant(0x0ABCD321), 0x3322321);
    EXPECT_EQ(GameObject::ComposeVariant(0x70000005), 0x70000005);

    // Keeping an admitted present variant, or drawing one for the mask.
    BasicFields fields = LifecycleLevel::Fields("Guard", LifecycleLevel::kModelLamp);
    fields.value19 = 0x010202;
    GameObject* guard = level.Load(fields);
    SceneObject* model = guard->m_sceneObject;
    model->SetModules(0x011);
    CallLog::Clear();
    guard->SelectMeshVariant(true);
    EXPECT_EQ(model->GetModuleCode(), 0x011);
    EXPECT_TRUE(CallLog::Calls().empty());
    // A model without a modular mesh draws -1 and keeps its modules.
    model->SetModules(0x100);
    guard->SelectMeshVariant(true);
    EXPECT_EQ(model->GetModuleCode(), 0x100);
    guard->SelectMeshVariant(false);
    EXPECT_EQ(model->GetModuleCode(), 0x100);
}

// A new model is detached, reset, given its variant (kept unless the
// in-game state's detail mark is set), its muzzle nodes and, for a shadow
// caster with record value 13 of 0, game-data bit 0x10000.
TEST_F(ObjectModel, FindBonesPreparesANewModel)
{
    BasicFields fields = LifecycleLevel::Fields("Gun", LifecycleLevel::kModelLamp);
    fields.flags |= GameObject::kFlagCastsShadow;
    fields.value19 = 0x010101;
    GameObject* gun = level.Load(fields);
    SceneObject* model = gun->m_sceneObject;
    zanith::scene::ISceneNode* flash = LifecycleLevel::AddNode(gun, "muzzle_flash_a");
    zanith::scene::ISceneNode* light = LifecycleLevel::AddNode(gun, "muzzleLight_a");
    GameObject* holder = level.Load(LifecycleLevel::Fields("Holder", LifecycleLevel::kModelLamp));
    LifecycleLevel::AddNode(holder, "hand");
    ASSERT_TRUE(gun->AttachToObject(holder, "hand"));
    gun->m_runtimeFlags |= GameObject::kRuntimeSeen;
    model->SetGameData(0);
    model->SetModules(0x000);
    CallLog::Clear();
    gun->FindBones();
    EXPECT_FALSE(gun->IsAttachedToNode());
    EXPECT_EQ(gun->m_muzzleFlashNode, flash);
    EXPECT_EQ(gun->m_muzzleLightNode, light);
    EXPECT_EQ(model->GetGameData() & ~SceneObject::kContentTypeMask, 0x10000u);
    EXPECT_FALSE(gun->m_runtimeFlags & GameObject::kRuntimeSeen);
    EXPECT_EQ(model->GetModuleCode(), 0x000);

    level.combat.gameplay.m_detail = true;
    gun->m_record->value13 = 1;
    model->SetGameData(0);
    gun->FindBones();
    // Without a modular mesh no modules are drawn.
    EXPECT_EQ(model->GetModuleCode(), 0x000);
    EXPECT_EQ(model->GetGameData() & ~SceneObject::kContentTypeMask, 0u);
}

// The default animation: the lower-case automaton name, default animation
// name and "_bsdb" looked up, its model index both base animations.
TEST_F(ObjectModel, ResolveModelNameFindsTheDefaultAnimation)
{
    struct Case
    {
        const char* automaton;
        const char* profile;
        std::int32_t index;
    };
    const Case cases[] = {
        {"Guard", "IDLE", LifecycleLevel::kAnimationGuardIdle + 3},
        {"", "Idle", LifecycleLevel::kAnimationIdle + 3},
        {"Guard", "Missing", -1},
        {"Guard", "", -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.automaton) + c.profile);
        BasicFields fields = LifecycleLevel::Fields("Guard", LifecycleLevel::kModelLamp);
        fields.automatonName = c.automaton;
        fields.automatonProfileName = c.profile;
        GameObject* guard = level.Make(fields);
        guard->m_sceneObject = nullptr;
        guard->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
        guard->m_sceneObject = new SceneObject(LifecycleLevel::kModelLamp, 0);
        guard->m_baseAnimation = guard->m_defaultBaseAnimation = -7;
        guard->ResolveModelName();
        // A resource (index + 3 above) is the index the model's set gives it.
        const std::int32_t expected =
            c.index >= 3 ? guard->m_sceneObject->GetAnimationIndex(c.index - 3, -1) : c.index;
        EXPECT_EQ(guard->m_defaultBaseAnimation, expected);
        EXPECT_EQ(guard->m_baseAnimation, expected);
    }
}

// The dope file: "bsdb" -> "dope" for a model of a single animation; else
// from the set's animations folder (the path of its first animation, or the
// automaton name of a model whose set is an animation package) the folder
// and its parent joined by "_", lower case, then "_animations_dope"; -1 for
// names that do not fit and for a set without animations.
TEST_F(ObjectModel, DopeFileByNameSurgery)
{
    struct Case
    {
        const char* name;
        std::int32_t model;
        // An animation of the set's folder; none for no set.
        const char* animation;
        std::int32_t dope;
    };
    const Case cases[] = {
        {"one animation", LifecycleLevel::kModelSoldier, "one_a_bsdb", LifecycleLevel::kDopeSoldier},
        {"one animation, no dope", LifecycleLevel::kModelCrate, "one_a_bsdb", -1},
        {"one animation, name not ending in bsdb", LifecycleLevel::kPhysicsCrate, "one_a_bsdb", -1},
        {"the set's folder", LifecycleLevel::kModelLamp, "walk_bsdb", LifecycleLevel::kDopeSoldierSet},
        {"a set without animations", LifecycleLevel::kModelSoldier, "none_folder_txt", -1},
        {"no animation set", LifecycleLevel::kModelLamp, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* soldier = level.Load(LifecycleLevel::Fields("Soldier", c.model));
        SceneObject* model = soldier->m_sceneObject;
        model->m_animationSet = c.animation ? SceneAnimationSet::GetOrCreate(c.animation) : nullptr;
        ASSERT_EQ(model->m_animationSet != nullptr, c.animation != nullptr);
        EXPECT_EQ(soldier->FindDopeFile(), c.dope);
        soldier->CreateAnimScript();
        EXPECT_EQ(soldier->m_animScript != nullptr, c.dope != -1);
    }
}

// A model whose set is an animation package (a folder with an animation
// graph) finds its dope file through its automaton name, not the set's.
TEST(ObjectModelPackage, APackedSetFindsItsDopeFileThroughTheAutomatonName)
{
    LifecycleLevel level([](gametest::LevelResources& resources) {
        gametest::AddPackedAnimationFolder(resources, 200, "data/animations/tp", "TP_AnimationGraph.bsdb",
                                           {{"tp_run-auto_current_range", 0, 100},
                                            {"tp_idle-auto_sceneanims_range", 0, 100}});
    });
    // The package's databases open through the collada resource files.
    boost::intrusive_ptr<zanith::collada::CResFileManager> files(
        new zanith::collada::CResFileManager(&level.resources.FileSystem()));
    zanith::collada::CResFileManager::Inst = files.get();
    struct Case
    {
        const char* automaton;
        std::int32_t dope;
    };
    for (const Case& c : {Case{"data/3d/characters/TP/SOLDIER/Animations/x", LifecycleLevel::kDopeSoldierSet},
                          Case{"data/3d/soldier/x", -1}, Case{"Soldier/animations/x", -1},
                          Case{"/animations/", -1}}) {
        SCOPED_TRACE(c.automaton);
        BasicFields fields = LifecycleLevel::Fields("Soldier", LifecycleLevel::kModelLamp);
        fields.automatonName = c.automaton;
        GameObject* soldier = level.Load(fields);
        SceneObject* model = soldier->m_sceneObject;
        model->m_animationSet = SceneAnimationSet::GetOrCreate("tp_animationgraph_bsdb");
        ASSERT_NE(model->m_animationSet, nullptr);
        ASSERT_TRUE(model->IsAnimationSetPacked());
        EXPECT_EQ(soldier->FindDopeFile(), c.dope);
    }
    zanith::collada::CResFileManager::Inst = nullptr;
}

// The script's frame: the time the mixed channel has played of its clip
// over the export step, -1 while that channel has no length; for the
// model's own animation, its timeline's time.
TEST_F(ObjectModel, AnimationScriptFrames)
{
    GameObject* soldier = level.Load(LifecycleLevel::Fields("Soldier", LifecycleLevel::kModelLamp));
    SceneObject* model = soldier->m_sceneObject;
    // The script follows as many animations as the model has: ten.
    gametest::AnimationTable animations(10, {{4, 1000.0f}});
    animations.Attach(*model);
    soldier->m_animScript = new AnimScript(1, soldier);
    model->m_currentAnimation = 4;
    struct Case
    {
        float length;
        float played;
        std::int32_t frame;
    };
    for (const Case& c : {Case{1000.0f, 100.0f, 3}, Case{1000.0f, 33.0f, 0}, Case{1000.0f, 999.0f, 29},
                          Case{0.0f, 100.0f, -1}}) {
        gametest::SetMainSlotPlayed(*model, c.length, c.played);
        soldier->UpdateAnimScript(false);
        EXPECT_EQ(soldier->m_animScript->m_currentAnimation, 4);
        EXPECT_EQ(soldier->m_animScript->m_lastFrame, c.frame) << c.length << " " << c.played;
    }
    // The own animation, 999 ms into its second.
    gametest::PlayOwnClipAtEnd(*model, false);
    model->m_currentAnimation = 0;
    gametest::SetMainSlotPlayed(*model, 0.0f, 0.0f);
    soldier->UpdateAnimScript(false);
    EXPECT_EQ(soldier->m_animScript->m_currentAnimation, 0);
    EXPECT_EQ(soldier->m_animScript->m_lastFrame, 29);
}

// The screen rectangle holds the projected corners of the world box; fewer
// than two projected corners give an invalid rectangle of zeros.
TEST_F(ObjectModel, ScreenRectOfTheProjectedBox)
{
    GameObject* crate = level.Load(LifecycleLevel::Fields());
    crate->m_position = {100, 0, 0};
    gametest::ProjectingSceneManager& scene = level.combat.rooms.scene;
    std::int32_t projectable = 8;
    scene.m_projection = [&projectable](const vector3df& point, std::int32_t& x, std::int32_t& y) {
        x = static_cast<std::int32_t>(point.X) + 600;
        y = 400 - static_cast<std::int32_t>(point.Y);
        return projectable-- > 0;
    };
    zanith::core::rect<std::int32_t> rect(1, 1, 1, 1);
    EXPECT_TRUE(crate->GetScreenRect(rect));
    EXPECT_EQ(rect, zanith::core::rect<std::int32_t>(650, 350, 750, 450));
    projectable = 1;
    rect = zanith::core::rect<std::int32_t>(1, 1, 1, 1);
    EXPECT_FALSE(crate->GetScreenRect(rect));
    EXPECT_EQ(rect, zanith::core::rect<std::int32_t>(0, 0, 0, 0));
    projectable = 2;
    EXPECT_TRUE(crate->GetScreenRect(rect));

    // A point of the model's frame goes through the model's root to the
    // screen: 10 ahead of a lamp at x 100 turned a quarter left is x 90.
    GameObject* lamp = level.Load(LifecycleLevel::Fields("Lamp", LifecycleLevel::kModelLamp));
    lamp->m_position = {100, 20, 0};
    lamp->m_rotation = {0, 1.5707964f, 0};
    lamp->PrepareRender();
    projectable = 1;
    zanith::core::vector2di screen;
    EXPECT_TRUE(lamp->ProjectModelPoint({0, 0, 10}, screen));
    EXPECT_EQ(screen, zanith::core::vector2di(690, 380));
    EXPECT_FALSE(lamp->ProjectModelPoint({0, 0, 10}, screen));
    scene.m_projection = nullptr;
}

// A seen object is marked, and queues its blob shadow (alpha 1.0) when it
// casts a shadow and its record does not forbid it.
TEST_F(ObjectModel, SeenShadowCastersGoToTheShadowManager)
{
    gametest::LogFilterScope quiet(false);
    gametest::NavMeshKit floor;
    floor.AddSquare(-1000.0f, -1000.0f, 1000.0f, 1000.0f, 0.0f);
    floor.Finish();
    struct Case
    {
        std::uint32_t flags;
        std::int32_t noShadow;
        bool handed;
    };
    for (const Case& c : {Case{GameObject::kFlagCastsShadow, 0, true}, Case{GameObject::kFlagCastsShadow, 1, false},
                          Case{0, 0, false}}) {
        boost::intrusive_ptr<ShadowManager> shadows(new ShadowManager(nullptr));
        level.world.m_shadowManager = shadows;
        BasicFields fields = LifecycleLevel::Fields();
        fields.flags |= c.flags;
        fields.noShadow = c.noShadow;
        GameObject* crate = level.Load(fields);
        crate->m_navNode = floor.At(crate->GetPosition().X, crate->GetPosition().Z);
        ASSERT_NE(crate->m_navNode, nullptr);
        crate->OnSeen();
        EXPECT_TRUE(crate->m_runtimeFlags & GameObject::kRuntimeSeen);
        ASSERT_EQ(shadows->GetBlobCount(), c.handed ? 1 : 0);
        if (c.handed) {
            EXPECT_EQ(shadows->GetBlob(0).alpha, 1.0f);
        }
        crate->m_navNode = nullptr;
    }
    level.world.m_shadowManager = nullptr;
}

// Render options from initial flags bits 14 (option 2) and 15 (option 1);
// an object without automaton is animated when its model runs a controller,
// a script animation or its own timeline.
TEST_F(ObjectModel, RenderOptionsAndAnimatedModels)
{
    BasicFields fields = LifecycleLevel::Fields("Lamp", LifecycleLevel::kModelLamp);
    fields.flags |= GameObject::kFlagAnimationEvents | GameObject::kFlagAnimatorOption1;
    GameObject* lamp = level.Load(fields);
    SceneObject* model = lamp->m_sceneObject;
    lamp->ApplyRenderOptions();
    EXPECT_EQ(model->renderOptions, 0u);
    model->hasRenderOptions = true;
    lamp->ApplyRenderOptions();
    EXPECT_EQ(model->renderOptions, 3u);

    EXPECT_FALSE(lamp->IsAnimated());
    lamp->m_scriptAnimation = 4;
    EXPECT_TRUE(lamp->IsAnimated());
    lamp->m_scriptAnimation = -1;
    gametest::PlayOwnProbe(*model);
    EXPECT_TRUE(lamp->IsAnimated());
    model->PlayAnimation(-1, 0, 0, false);
    EXPECT_FALSE(lamp->IsAnimated());
    // An animation of its set plays through the model's selector.
    gametest::AnimationTable animations(5, {{4, 1000.0f}});
    animations.AttachWithBlender(*model);
    model->PlayAnimation(4, 0, 0, false);
    EXPECT_TRUE(lamp->IsAnimated());
    model->PlayAnimation(-1, 0, 0, false);
    EXPECT_FALSE(lamp->IsAnimated());
    EXPECT_FALSE(level.Load(LifecycleLevel::Fields("Bare"))->IsAnimated());
}

} // namespace
