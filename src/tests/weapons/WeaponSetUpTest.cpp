/*
 * Runs weapons through making, loading, initialising and updating inside a test level, then reads
 * back their scene nodes, clip, detail level, sight fades and still time. The fixture puts the
 * player in the level first, and Gun makes a weapon held by the player or a given holder, writes
 * class and capacity into its descriptor and then loads it. Tests that look at node pointers call
 * Init after that, since the pointers are read from the weapon once it has searched its model.
 * Frame behaviour is driven by calling Update with chosen millisecond steps.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "records/AssignOwnedString.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "render/LODSelector.h"
#include "level/SceneObject.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelKitScene.h"
#include "support/SceneObjectModels.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::LifecycleLevel;

// The player's weapons in a level whose models come with named nodes.
class WeaponSetUp : public ::testing::Test
{
protected:
    WeaponSetUp()
    {
        player = level.combat.AddPlayer({0, 0, 0});
        // This is the middle part of the rebuilt automaton name: "Weapon_" from the record,
        // "FP_Arms_" from the arms and the suffix "rifle" come out in lower case as
        // "weapon_fp_arms_rifle".
        AssignOwnedString(player->fpArms->m_record->automatonName, "FP_Arms_");
    }

    // The weapons' model: a node of each name, which the factory makes a mesh
    // node with one lit, switchable material on a buffer with colours of its
    // own.
    gametest::Bytes WeaponModelFile()
    {
        std::vector<gametest::ModelNode> nodes;
        for (const char* name : nodeNames) {
            nodes.emplace_back(name);
            nodes.back().geometry = name;
            // The factory calls this after the loop has moved on, so the name is captured by
            // value. It points at a string literal and stays valid. Capturing this keeps the
            // material kit reachable, so the fixture has to outlive the factory's use.
            factory.meshes[name] = [this, name]() {
                gametest::MeshBufferSpec coloured;
                coloured.colour = gametest::Colour::OwnBuffer;
                auto* node = new gametest::KitMeshNode(name);
                node->Add(gametest::KitMeshBuffer(nullptr, coloured), materials.MakeSwitchable(name, 2));
                return zanith::scene::ISceneNode::Ptr(node);
            };
        }
        return gametest::ModelFile(nodes);
    }

    // The colour of a node's first vertex.
    static std::uint32_t Colour(zanith::scene::ISceneNode* node)
    {
        // The cast is unchecked, so this may be given only nodes that the factory's lambda made as
        // KitMeshNode.
        return gametest::VertexColour(*static_cast<gametest::KitMeshNode*>(node)->mesh->getMeshBuffer(0), 0);
    }

    // A weapon of the class held by the holder (the player by default),
    // made and, with load, loaded.
    Weapon* Gun(std::int32_t weaponClass, std::int32_t capacity, bool load = true, GameObject* holder = nullptr)
    {
        gametest::BasicFields fields = LifecycleLevel::Fields("Gun", LifecycleLevel::kModelLamp);
        fields.automatonName = "Weapon_";
        Weapon* weapon = level.Make<Weapon>(fields, GameObject::kTypeWeapon, holder ? holder : player);
        // Class and capacity are written between making and loading because Load fills the clip
        // from them. A test that needs further descriptor fields in place first passes load as
        // false and calls Load itself.
        weapon->m_descriptor.weaponClass = weaponClass;
        weapon->m_descriptor.clipCapacity = capacity;
        if (load)
            weapon->Load(nullptr);
        return weapon;
    }
    // Whether the node's lighting was switched off (technique bit 1 clear).
    static bool Unlit(Weapon* gun, const char* name)
    {
        // A missing node also gives false, so a true answer proves both that the node exists and
        // that the technique bit is clear.
        zanith::scene::ISceneNode* node = gun->m_sceneObject->FindNode(name);
        return node && !(node->getMaterial(0)->getTechnique() & 2);
    }
    static bool Logged(const std::string& call)
    {
        return std::count(CallLog::Calls().begin(), CallLog::Calls().end(), call) > 0;
    }

    // Members are built in the order of declaration, and the callback given to level reads this
    // list and fills the factory. List, materials and factory therefore stand ahead of level, and
    // they also outlive it when the fixture is destroyed.
    std::vector<const char*> nodeNames = {"muzzle_flash", "muzzle_light", "stock", "red_dot", "reddot",
                                          "infra_occlusion", "l0_RPG01_red_dot", "bullet"};
    gametest::MaterialKit materials;
    gametest::TreeFactory factory;
    LifecycleLevel level{[this](gametest::LevelResources& resources) {
        resources.SetNamed(LifecycleLevel::kModelLamp, "lampbsdb", WeaponModelFile());
    }};
    // Needs the level's resources and the factory, so it comes after both. Being destroyed before
    // them, it ends while they still exist.
    gametest::ModelFileScope models{level.resources, &factory};
    Character* player = nullptr;
};

TEST_F(WeaponSetUp, LoadFillsTheClipUnlightsTheMuzzlesAndRebuildsTheAutomatonName)
{
    struct Case
    {
        std::int32_t weaponClass, capacity, clip;
    };
    // Classes 1 and 2 leave Load with a clip equal to their capacity, 12 and 30 rounds. Classes 6
    // and 9 leave it with 0, although their capacities are 4 and 6.
    for (const Case& c : {Case{1, 12, 12}, Case{2, 30, 30}, Case{6, 4, 0}, Case{9, 6, 0}}) {
        CallLog::Clear();
        Weapon* gun = Gun(c.weaponClass, c.capacity);
        EXPECT_EQ(gun->GetClipAmmo(), c.clip) << "class " << c.weaponClass;
        EXPECT_TRUE(Unlit(gun, "muzzle_flash"));
        EXPECT_TRUE(Unlit(gun, "muzzle_light"));
        EXPECT_FALSE(Unlit(gun, "stock"));
    }
    Weapon* gun = Gun(2, 30);
    // The level kit's weapon record: spread table {2, 6, 20}, suffix "rifle".
    EXPECT_EQ(gun->GetSpread(), 2.0f);
    EXPECT_STREQ(gun->m_descriptor.automatonName, "weapon_fp_arms_rifle");
    EXPECT_STREQ(gun->GetBaseDescriptor()->automatonName, "Weapon_") << "the shared record keeps its name";
    EXPECT_EQ(gun->m_runtimeFlags & 0x100u, 0u);
}

TEST_F(WeaponSetUp, InitFindsTheNodesAndTheArmsCameraAndSpecialWeaponsKeepTheirScale)
{
    zanith::scene::ICameraSceneNode* camera = nullptr;
    zanith::scene::ISceneNode::Ptr up(new zanith::scene::CEmptySceneNode(-1));
    player->fpArms->upVectorNode = up.get();
    GameObject* mount = level.Load(LifecycleLevel::Fields("MountGun_01"));
    // Left unloaded so that the attach target's name is in the descriptor before Load and Init
    // run. The name "MountGun" is expected to find the object called "MountGun_01", so it need not
    // be the full name.
    Weapon* gun = Gun(8, 5, false);
    AssignOwnedString(gun->m_descriptor.attachTargetName, "MountGun");
    gun->Load(nullptr);
    // Set after Load, so the scale of 1 checked below can come only from Init putting it back for
    // this class 8 weapon.
    gun->SetScale({3, 3, 3});
    CallLog::Clear();
    gun->Init();
    EXPECT_EQ(gun->GetScale(), zanith::core::vector3df(1, 1, 1));
    EXPECT_EQ(gun->m_attachTarget, mount);
    EXPECT_EQ(gun->GetAimCamera(), camera) << "neither the model nor the arms have a camera";
    EXPECT_EQ(gun->m_aimUpVectorNode, up.get());
    // Stops the test here if the search failed, because the next lines call getName through the
    // node pointers.
    ASSERT_TRUE(gun->m_redDotNode);
    EXPECT_STREQ(gun->m_redDotNode->getName(), "red_dot");
    EXPECT_STREQ(gun->m_redDotNode2->getName(), "reddot");
    EXPECT_STREQ(gun->m_occlusionNode->getName(), "infra_occlusion");
    EXPECT_STREQ(gun->m_launcherRedDotNode->getName(), "l0_RPG01_red_dot");
    EXPECT_STREQ(gun->m_bulletNode->getName(), "bullet");
    EXPECT_FALSE(gun->m_bridgeNode);
    EXPECT_TRUE(Unlit(gun, "red_dot"));
    EXPECT_TRUE(Unlit(gun, "infra_occlusion"));
    EXPECT_EQ(gun->m_lodLevel, -1) << "detail levels 1, 0 and then -1";
}

TEST_F(WeaponSetUp, TheDetailLevelSwitchesTheModelsSelectorOnlyForThePlayer)
{
    Weapon* gun = Gun(2, 30);
    zanith::scene::ISceneNode::Ptr model(new zanith::scene::CEmptySceneNode(-1));
    for (const char* name : {"l0_gun", "l1_gun"}) {
        // Inside this loop the name level hides the fixture's level. After the loop, level.combat
        // is the fixture's member again.
        zanith::scene::ISceneNode::Ptr level(new zanith::scene::CEmptySceneNode(-1));
        level->setName(name);
        model->addChild(level);
    }
    LODSelector selector(model.get(), nullptr, 0);
    ASSERT_EQ(selector.GetLevelCount(), 2);
    // The selector the model made for its own "l0_" node makes way.
    delete gun->m_sceneObject->m_lodSelector;
    // The selector is a local of this test, so the model borrows it. It is taken out again on the
    // last lines, before the local goes away.
    gun->m_sceneObject->m_lodSelector = &selector;
    CallLog::Clear();
    // With the second argument true the level is both chosen in the selector and recorded in
    // m_lodLevel.
    gun->SetLod(1, true, false);
    EXPECT_EQ(gun->GetLodLevel(), 1);
    EXPECT_EQ(gun->m_lodLevel, 1);
    // With the flag checked a weapon without detail by zoom keeps its level.
    gun->SetLod(0, false, true);
    EXPECT_EQ(gun->GetLodLevel(), 1);
    gun->m_descriptor.lodByZoom = 1;
    // Now the descriptor allows detail by zoom, so the selector goes to 0. With the second
    // argument false m_lodLevel stays at 1, which shows that choosing a level and recording it as
    // applied are separate steps.
    gun->SetLod(0, false, true);
    EXPECT_EQ(gun->GetLodLevel(), 0);
    EXPECT_EQ(gun->m_lodLevel, 1) << "not applied";

    Character* soldier = level.combat.AddCharacter("Soldier", 2, {100, 0, 0});
    Weapon* theirs = Gun(2, 30, true, soldier);
    // A second selector over the same two levels starts at -1, so any switch made by the soldier's
    // weapon would show. The same SetLod call moved the player's selector to 1.
    LODSelector other(model.get(), nullptr, 0);
    delete theirs->m_sceneObject->m_lodSelector;
    theirs->m_sceneObject->m_lodSelector = &other;
    theirs->SetLod(1, true, false);
    EXPECT_EQ(other.GetLevel(), -1) << "untouched";
    EXPECT_EQ(theirs->GetLodLevel(), -1);
    gun->m_sceneObject->m_lodSelector = nullptr;
    theirs->m_sceneObject->m_lodSelector = nullptr;
}

// Without a camera transition the zoom blend is 1: away from the sight the
// detail follows once the hip threshold lies below it, and the red dots show.
TEST_F(WeaponSetUp, TheUpdateFollowsTheZoomAndShowsTheRedDots)
{
    Weapon* gun = Gun(2, 30);
    gun->Init();
    // The threshold acts as hundredths of the blend. With a blend of 1, a threshold of 50 lies
    // below it and gives level 1, while 100 does not and gives level 0.
    for (const auto& c : {std::pair<std::int32_t, std::int32_t>{50, 1}, {100, 0}}) {
        gun->m_descriptor.lodZoomHip = c.first;
        // Level and red dot are put back before each round, so that the second round cannot pass
        // or fail on what the first one left.
        gun->m_lodLevel = 0;
        gun->m_redDotNode->setVisible(false);
        gun->Update(16);
        EXPECT_EQ(gun->m_lodLevel, c.second) << "threshold " << c.first;
        EXPECT_TRUE(gun->m_redDotNode->isTrulyVisible());
        EXPECT_TRUE(gun->m_redDotNode2->isTrulyVisible());
    }
}

TEST_F(WeaponSetUp, AHolderOwnsTheWeaponAndMayForbidAttaching)
{
    Character* soldier = level.combat.AddCharacter("Soldier", 2, {100, 0, 0});
    // A null holder makes Gun fall back to the player, so the weapon already has a holder and
    // SetHolder below is a change of hands.
    Weapon* gun = Gun(2, 30, true, nullptr);
    // Any value but 0 will do: it makes the reset of the still time by SetHolder visible.
    gun->m_stillTime = 500;
    gun->SetHolder(soldier);
    EXPECT_EQ(gun->GetHolder(), soldier);
    EXPECT_NE(soldier->m_runtimeFlags & 0x800u, 0u);
    EXPECT_EQ(gun->GetStillTime(), 0);
    // Bit 0x8 in the holder's runtime flags is what forbids attaching, so the call after it must
    // leave the weapon unattached.
    soldier->m_runtimeFlags |= 0x8u;
    gun->AttachToHolderNode("hand");
    EXPECT_FALSE(gun->IsAttachedToNode());
}

// The player's sight fades over the frames of a transition into the sight
// and back out.
TEST_F(WeaponSetUp, TheSightFadesInAndOut)
{
    Weapon* gun = Gun(6, 4);
    gun->Init();
    gun->m_descriptor.stillTimeLimit = 0;
    zanith::scene::ISceneNode* occlusion = gun->m_occlusionNode;
    zanith::scene::ISceneNode* dot = gun->m_launcherRedDotNode;
    ASSERT_TRUE(occlusion && dot);
    gun->StartScopeTransition(true);
    struct Step
    {
        std::int32_t dt;
        std::uint32_t occlusionColour;
        bool shown;
        std::int32_t occlusionClock;
        std::uint32_t dotColour;
        std::int32_t dotClock;
    };
    // Full until 0.2 s, half at 0.25 s, gone at 0.3 s; the dot from 0.4.
    // The dot's clock stops at 300 ms, where it reaches full alpha and is
    // left as it was.
    const Step in[] = {{100, 0xFFFFFFFFu, true, 100, 0x66FFFFFFu, 100},
                       {150, 0x7FFFFFFFu, true, 250, 0x99FFFFFFu, 250},
                       {100, 0x00FFFFFFu, false, -1, 0xE5FFFFFFu, 300},
                       {100, 0x00FFFFFFu, false, -1, 0xE5FFFFFFu, -1}};
    // White stays white and only the top byte, the alpha, changes. After 100 + 150 ms the
    // occlusion is halfway between 200 and 300 ms, so its alpha is 127, or 0x7F. The dot's first
    // alpha, 0x66, is 102, which is 0.4 of 255. A clock of -1 means that no fade is running; the
    // dot's clock reaches that one frame after it stops at 300.
    for (const Step& step : in) {
        gun->Update(step.dt);
        EXPECT_EQ(Colour(occlusion), step.occlusionColour) << step.occlusionClock;
        EXPECT_EQ(occlusion->isTrulyVisible(), step.shown);
        EXPECT_EQ(gun->m_occlusionFadeTime, step.occlusionClock);
        EXPECT_EQ(Colour(dot), step.dotColour) << step.dotClock;
        EXPECT_EQ(gun->m_redDotFadeTime, step.dotClock);
    }
    // Back in 0.1 s.
    gun->StartScopeTransition(false);
    gun->Update(50);
    EXPECT_EQ(Colour(occlusion), 0x7FFFFFFFu);
    EXPECT_TRUE(occlusion->isTrulyVisible());
    // The fade back lasts 100 ms and 50 + 60 is 110, so this step runs past the end. The alpha
    // must stop at full and the clock must go to -1.
    gun->Update(60);
    EXPECT_EQ(Colour(occlusion), 0xFFFFFFFFu);
    EXPECT_EQ(gun->m_occlusionFadeTime, -1);
}

TEST_F(WeaponSetUp, StillTimeGrowsToItsLimitAndRestartsWhenTheHolderMoves)
{
    Weapon* gun = Gun(2, 30);
    gun->m_descriptor.stillTimeLimit = 100;
    // Equal positions make the holder count as standing still from the first update.
    player->m_previousPosition = player->GetPosition();
    gun->Update(60);
    gun->Update(60);
    gun->Update(60);
    // The limit of 100 is checked before adding and the sum is not cut to it: 60, then 120, and
    // the third update adds nothing.
    EXPECT_EQ(gun->GetStillTime(), 120);
    // The position now differs from the previous one, so the next update restarts the time at 0
    // and does not add its own 60 ms.
    player->SetPosition(player->GetPosition() + zanith::core::vector3df(5, 0, 0));
    gun->Update(60);
    EXPECT_EQ(gun->GetStillTime(), 0);
}

} // namespace
