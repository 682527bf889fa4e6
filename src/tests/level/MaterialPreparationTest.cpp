#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MaterialBuilders.h"
#include "characters/Character.h"
#include "graphics/ResourceIndexScope.h"
#include "graphics/WaterManager.h"
#include "level/CustomSceneManager.h"
#include "level/LevelSceneDriver.h"
#include "level/RenderMaterials.h"
#include "level/SceneObject.h"
#include "render/CustomMaterialUserData.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "standin/Armory3D.h"
#include "standin/CallLog.h"
#include "standin/FPArms.h"
#include "standin/IrradianceSimulator.h"
#include "standin/PostEffects.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitMeshes.h"
#include "support/LevelSceneFixture.h"
#include "weapons/Weapon.h"
#include "world/World.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/core/vector4d.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

namespace materialpreparationtest {

using zanith::core::CMatrix4;
using zanith::core::vector3df;
using zanith::core::vector4df;
using zanith::scene::ISceneNode;
using zanith::video::CMaterial;
using MaterialPtr = boost::intrusive_ptr<CMaterial>;
using Names = std::vector<std::string>;

// What the light-probe simulator was asked, in order.
std::vector<std::string> Applied() { return gametest::LoggedCalls("IrradianceSimulator::"); }

class MaterialPreparationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        level.driver->programmable = true;
        scene.m_irradianceSimulator = new IrradianceSimulator(&scene);
        CallLog::Clear();
    }
    void TearDown() override
    {
        Application::s_shadowMaps = false;
        PostEffects::s_instance = nullptr;
        scene.m_world = nullptr;
        CallLog::Clear();
    }

    // A material with its game user data over parameters of these names.
    MaterialPtr Material(const char* name, const std::vector<const char*>& parameters = {})
    {
        MaterialPtr material = materials.Make(name, 1, false, 1, parameters);
        AttachCustomMaterialUserData(*material);
        return material;
    }
    static CustomMaterialUserData& Data(const MaterialPtr& material)
    {
        return *dynamic_cast<CustomMaterialUserData*>(material->getUserData());
    }
    boost::intrusive_ptr<gametest::KitMeshNode> Node(const char* name, std::uint32_t flags = 0,
                                                     std::uint32_t type = zanith::collada::ESNT_DAE_MESH)
    {
        boost::intrusive_ptr<gametest::KitMeshNode> node(new gametest::KitMeshNode(name, type));
        auto* data = new SceneObject::UserData(0);
        data->m_flags = flags;
        node->setUserData(data);
        scene.getRootSceneNode()->addChild(node);
        return node;
    }
    static void Place(ISceneNode* node, const vector3df& at)
    {
        node->setPosition(at);
        node->updateAbsolutePosition();
    }
    void Batching(bool on)
    {
        level.driver->setFeatureEnabled(zanith::video::IVideoDriver::EVDF_BATCHING, on);
    }

    gametest::LevelScene level;
    CustomSceneManager& scene = *level.scene;
    gametest::RenderMaterials materials{level.driver.get()};
};

TEST_F(MaterialPreparationTest, OnlyWithAProgrammablePipelineAndGameUserData)
{
    const MaterialPtr prepared = Material("prepared");
    const MaterialPtr bare = materials.Make("bare");
    level.driver->programmable = false;
    scene.PrepareMaterial(prepared, nullptr);
    level.driver->programmable = true;
    scene.PrepareMaterial(bare, nullptr);
    scene.PrepareMaterial(nullptr, nullptr);
    EXPECT_TRUE(Applied().empty());
    // Without an owner: the origin, no heat, mode 1.
    scene.PrepareMaterial(prepared, nullptr);
    EXPECT_EQ(Applied(), (Names{"IrradianceSimulator::ApplyToMaterial prepared 0 0 0 heat 0 mode 1"}));
}

// Where the light probes are sampled: the material's anchor node; the
// centre of the owner's box; for first-person nodes and the arms' root the
// weapon's root, else the arms' root, else the camera. Heat only in the
// infra view, from the marked bit.
TEST_F(MaterialPreparationTest, ProbePositionAndHeat)
{
    World world;
    scene.m_world = &world;
    Character player(GameObject::kTypeCharacter, nullptr, nullptr, &world);
    world.m_mainCharacter = &player;
    Weapon weapon(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    FPArms arms(nullptr, nullptr, nullptr);
    auto weaponModel = std::make_unique<SceneObject>();
    auto armsModel = std::make_unique<SceneObject>();
    Place(weaponModel->GetRootNode(), {1, 2, 3});
    Place(armsModel->GetRootNode(), {4, 5, 6});
    weapon.m_sceneObject = weaponModel.get();
    arms.m_sceneObject = armsModel.get();
    player.fpArms = &arms;
    gametest::PlaceCamera(scene, {7, 8, 9});

    const MaterialPtr material = Material("m");
    const auto plain = Node("plain", 0x2000);
    plain->box = zanith::core::aabbox3df(0, 0, 0, 2, 2, 2);
    Place(plain.get(), {10, 0, 0});
    const auto firstPerson = Node("fp", 0x10);

    struct Case
    {
        const char* what;
        ISceneNode* owner;
        bool weaponInHand, anchored, infra;
        const char* expected;
    };
    const auto anchor = Node("anchor");
    Place(anchor.get(), {-1, -2, -3});
    const Case cases[] = {
        {"box centre", plain.get(), true, false, false, "11 1 1 heat 0"},
        {"marked in infra view", plain.get(), true, false, true, "11 1 1 heat 1"},
        {"anchor", plain.get(), true, true, false, "-1 -2 -3 heat 0"},
        {"first person with weapon", firstPerson.get(), true, false, true, "1 2 3 heat 0"},
        {"arms root with weapon", armsModel->GetRootNode(), true, false, false, "1 2 3 heat 0"},
        {"first person, arms only", firstPerson.get(), false, false, false, "4 5 6 heat 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CallLog::Clear();
        player.turretWeapon = c.weaponInHand ? &weapon : nullptr;
        player.mountedOnTurret = c.weaponInHand;
        Data(material).SetIrradianceCentre(c.anchored ? anchor.get() : nullptr);
        scene.m_infraMode = c.infra;
        scene.PrepareMaterial(material, c.owner);
        EXPECT_EQ(Applied(), (Names{std::string("IrradianceSimulator::ApplyToMaterial m ") + c.expected + " mode 0"}));
    }
    scene.m_infraMode = false;
    // Neither weapon nor arms: the camera.
    player.fpArms = nullptr;
    player.mountedOnTurret = false;
    CallLog::Clear();
    scene.PrepareMaterial(material, firstPerson.get());
    EXPECT_EQ(Applied(), (Names{"IrradianceSimulator::ApplyToMaterial m 7 8 9 heat 0 mode 0"}));

    world.m_mainCharacter = nullptr;
    weapon.m_sceneObject = nullptr;
    arms.m_sceneObject = nullptr;
}

// A batched static mesh with a probe writes its lighting only when the
// material's remembered probe changes, and commits once per node; a draw
// outside batching writes every time and forgets both.
TEST_F(MaterialPreparationTest, FixedProbesAreWrittenOnce)
{
    const MaterialPtr material = Material("m");
    CustomMaterialUserData& data = Data(material);
    data.SetProbeBytes(5, 9);
    const auto mesh = Node("mesh");
    const auto skinned = Node("skinned", 0, zanith::collada::ESNT_DAE_SKINNED_MESH);
    Batching(true);
    ASSERT_TRUE(level.driver->isFeatureEnabled(zanith::video::IVideoDriver::EVDF_BATCHING));

    scene.PrepareMaterial(material, mesh.get());
    scene.PrepareMaterial(material, mesh.get());
    EXPECT_EQ(Applied(), (Names{"IrradianceSimulator::ApplyToMaterial m 0 0 0 heat 0 mode 1",
                                "IrradianceSimulator::Commit mesh"}));
    EXPECT_EQ(data.GetWrittenProbeIndex(), 5);
    EXPECT_TRUE(SceneObject::UserData::Of(mesh.get())->m_probeCommitted);

    // Not a plain mesh: the general path resets the remembered index (to 0:
    // the second probe byte is not the probe) and the owner's commit mark.
    CallLog::Clear();
    scene.PrepareMaterial(material, skinned.get());
    EXPECT_EQ(data.GetWrittenProbeIndex(), 0);
    SceneObject::UserData::Of(mesh.get())->m_probeCommitted = true;
    Batching(false);
    scene.PrepareMaterial(material, mesh.get());
    EXPECT_FALSE(SceneObject::UserData::Of(mesh.get())->m_probeCommitted);
    EXPECT_EQ(Applied(), (Names{"IrradianceSimulator::ApplyToMaterial m 0 0 0 heat 0 mode 0",
                                "IrradianceSimulator::ApplyToMaterial m 0 0 0 heat 0 mode 0"}));

    // The remembered index set back to 1 when the second byte is the probe.
    data.SetProbeBytes(5, 5);
    data.SetWrittenProbeIndex(5);
    scene.PrepareMaterial(material, mesh.get());
    EXPECT_EQ(data.GetWrittenProbeIndex(), 1);
    // Without a probe the fixed path is never taken.
    data.SetProbeBytes(CustomMaterialUserData::kNoProbe, 0);
    Batching(true);
    CallLog::Clear();
    scene.PrepareMaterial(material, mesh.get());
    scene.PrepareMaterial(material, mesh.get());
    EXPECT_EQ(Applied().size(), 2u);
}

// The outline colour from the parent's bytes over 255, the armory light's
// rotation, the water maps on their own samplers; parameters a material
// does not have are skipped.
TEST_F(MaterialPreparationTest, OutlineArmoryAndWaterParameters)
{
    const MaterialPtr material = Material(
        "m", {"outlineColor", "ArmoryLightMatrix", "GeneratedWaterNormals", "GeneratedWaterNormalsLow"});
    const CustomMaterialUserData& data = Data(material);
    const auto parent = Node("parent");
    SceneObject::UserData::Of(parent.get())->m_outlineColour = 0x80FF3300u;
    const auto child = Node("child");
    parent->addChild(child);
    FlashMenu menu(nullptr, nullptr);
    menu.m_armory->weaponRotation = -1.0f;
    scene.EnsureWaterManager();
    ASSERT_NE(scene.GetWaterManager(), nullptr);

    scene.PrepareMaterial(material, child.get());

    vector4df outline;
    ASSERT_TRUE(material->getParameter(data.GetParameterId(CustomMaterialUserData::kOutlineColor), 0, outline));
    EXPECT_EQ(outline, vector4df(0.0f, 0x33 / 255.0f, 1.0f, 0x80 / 255.0f));
    CMatrix4 armory;
    ASSERT_TRUE(material->getParameter(data.GetParameterId(CustomMaterialUserData::kArmoryLightMatrix), armory));
    CMatrix4 expected;
    expected.setRotationRadians(vector3df(0, -(6.2831855f - 1.0f), 0));
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(armory[i], expected[i]) << i;
    zanith::video::ITexture* high = nullptr;
    zanith::video::ITexture* low = nullptr;
    ASSERT_TRUE(material->getParameter(data.GetParameterId(CustomMaterialUserData::kGeneratedWaterNormals), 0, high));
    ASSERT_TRUE(
        material->getParameter(data.GetParameterId(CustomMaterialUserData::kGeneratedWaterNormalsLow), 0, low));
    EXPECT_EQ(high, scene.GetWaterManager()->GetHighNormalMap().get());
    EXPECT_EQ(low, scene.GetWaterManager()->GetNormalMap().get());
    scene.DestroyWaterManager();

    // A material without those parameters, and no owner: nothing written.
    const MaterialPtr plain = Material("plain", {"unrelated"});
    scene.PrepareMaterial(plain, nullptr);
    vector4df untouched(7, 7, 7, 7);
    ASSERT_TRUE(plain->getParameter(0, 0, untouched));
    EXPECT_EQ(untouched, vector4df(0, 0, 0, 0));
}

// Reserved samplers get the water's high normal map and the level's
// environment texture; texture sequences play at the world's game time.
TEST_F(MaterialPreparationTest, ReservedSamplersAndTextureSequences)
{
    MaterialPtr material = materials.Make("m", 1, false, 1, {"waterSampler", "cubeSampler", "rainSampler"});
    const char* textures[] = {"reserved_generatedWaterNormals_tga", "reserved_level_cube_tga"};
    for (std::uint16_t id = 0; id < 2; ++id)
        material->setParameter(id, 0, boost::intrusive_ptr<zanith::video::ITexture>(
                                          new materialtest::CountedTexture(textures[id])));
    // A two-frame sequence of 100 and 500 ms whose frames the driver holds.
    gametest::ResourceIndexScope index({{"data/fx/rain_sequence_01.tga", "rain_sequence_01"},
                                        {"data/fx/rain_sequence_02_time500.tga", "rain_sequence_02_time500"}});
    std::vector<boost::intrusive_ptr<zanith::video::ITexture>> rain;
    for (const char* name : {"rain_sequence_01", "rain_sequence_02_time500"}) {
        zanith::video::STextureDesc desc;
        desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
        desc.Width = desc.Height = 2;
        rain.push_back(level.driver->getTextureManager()->addTexture(name, desc, false).first);
    }
    material->setParameter(2, 0, rain[0].get());
    AttachCustomMaterialUserData(*material);
    ASSERT_TRUE(Data(material).HasReservedTextures());
    World world;
    world.m_time = 1234;
    scene.m_world = &world;
    scene.m_environmentTexture = new materialtest::CountedTexture("level cube");
    scene.EnsureWaterManager();
    ASSERT_NE(scene.GetWaterManager(), nullptr);
    CallLog::Clear();

    scene.PrepareMaterial(material, nullptr);
    zanith::video::ITexture* water = nullptr;
    zanith::video::ITexture* cube = nullptr;
    ASSERT_TRUE(material->getParameter(0, 0, water));
    ASSERT_TRUE(material->getParameter(1, 0, cube));
    EXPECT_EQ(water, scene.GetWaterManager()->GetHighNormalMap().get());
    EXPECT_EQ(cube, scene.m_environmentTexture.get());
    // 1234 ms is 34 ms into the second loop of 600 ms: the first frame.
    zanith::video::ITexture* frame = nullptr;
    ASSERT_TRUE(material->getParameter(2, 0, frame));
    EXPECT_EQ(frame, rain[0].get());
    world.m_time = 1350;
    scene.PrepareMaterial(material, nullptr);
    ASSERT_TRUE(material->getParameter(2, 0, frame));
    EXPECT_EQ(frame, rain[1].get());
    scene.DestroyWaterManager();
    scene.m_environmentTexture = nullptr;
}

// The shadow parameters outside the shadow pass: the texture matrix, the
// normalised negated shadow direction, shade, depth range and eye; during
// the shadow pass they stay as they are.
TEST_F(MaterialPreparationTest, ShadowParametersOutsideTheShadowPass)
{
    const MaterialPtr material = Material(
        "m", {"ShadowMapViewProj", "ShadowMapDir", "ShadowColor", "ShadowDepthFactor", "ShadowPosition"});
    const CustomMaterialUserData& data = Data(material);
    const auto id = [&data](CustomMaterialUserData::ParameterId which) { return data.GetParameterId(which); };
    World world;
    scene.m_world = &world;
    Application::s_shadowMaps = true;
    PostEffects effects;
    effects.m_shadowTexture = new materialtest::CountedTexture("shadow");
    PostEffects::s_instance = &effects;
    scene.m_shadowCamera = new zanith::scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 1}, false);
    gametest::PlaceCamera(scene, {0, 0, 0});
    scene.m_shadowTextureMatrix.setTranslation(vector3df(1, 2, 3));
    scene.m_shadowShade[0] = 0.25f;
    scene.m_shadowDepthRange = 42.0f;
    scene.m_shadowEyePosition = vector3df(4, 5, 6);

    scene.PrepareMaterial(material, nullptr);
    CMatrix4 viewProj;
    ASSERT_TRUE(material->getParameter(id(CustomMaterialUserData::kShadowMapViewProj), viewProj));
    EXPECT_EQ(viewProj.getTranslation(), vector3df(1, 2, 3));
    vector3df direction, shade, eye;
    float depth = 0.0f;
    ASSERT_TRUE(material->getParameter(id(CustomMaterialUserData::kShadowMapDir), 0, direction));
    ASSERT_TRUE(material->getParameter(id(CustomMaterialUserData::kShadowColor), 0, shade));
    ASSERT_TRUE(material->getParameter(id(CustomMaterialUserData::kShadowDepthFactor), 0, depth));
    ASSERT_TRUE(material->getParameter(id(CustomMaterialUserData::kShadowPosition), 0, eye));
    vector3df expected = -world.GetSunLightDirection();
    expected.normalize();
    EXPECT_EQ(direction, expected);
    EXPECT_NEAR(direction.getLength(), 1.0f, 1e-6f);
    EXPECT_EQ(shade, vector3df(0.25f, 0, 0));
    EXPECT_EQ(depth, 42.0f);
    EXPECT_EQ(eye, vector3df(4, 5, 6));

    // In the shadow pass itself the parameters stay.
    scene.m_shadowEyePosition = vector3df(9, 9, 9);
    scene.SetActiveCamera(scene.m_shadowCamera);
    scene.PrepareMaterial(material, nullptr);
    ASSERT_TRUE(material->getParameter(id(CustomMaterialUserData::kShadowPosition), 0, eye));
    EXPECT_EQ(eye, vector3df(4, 5, 6));
    scene.m_shadowCamera = nullptr;
}

// Mesh kinds prepare their buffer materials with the node as owner,
// emitters their materials without owner, other kinds nothing.
TEST_F(MaterialPreparationTest, NodeMaterialsByKind)
{
    for (const std::uint32_t type : {zanith::collada::ESNT_DAE_MESH, zanith::collada::ESNT_DAE_SKINNED_MESH,
                                     zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH,
                                     zanith::collada::ESNT_DAE_PARTICLE_EMITTER, zanith::collada::ESNT_DAE_NODE}) {
        CallLog::Clear();
        const auto node = Node("n", 0, type);
        node->box = zanith::core::aabbox3df(0, 0, 0, 2, 2, 2);
        node->Add(gametest::KitMeshBuffer(level.driver.get(), {}), Material("first"));
        node->Add(gametest::KitMeshBuffer(level.driver.get(), {}), Material("second"));
        scene.PrepareNodeMaterials(node.get());
        const Names expected =
            type == zanith::collada::ESNT_DAE_NODE ? Names{}
            : type == zanith::collada::ESNT_DAE_PARTICLE_EMITTER
                ? Names{"IrradianceSimulator::ApplyToMaterial first 0 0 0 heat 0 mode 1",
                        "IrradianceSimulator::ApplyToMaterial second 0 0 0 heat 0 mode 1"}
                : Names{"IrradianceSimulator::ApplyToMaterial first 1 1 1 heat 0 mode 0",
                        "IrradianceSimulator::ApplyToMaterial second 1 1 1 heat 0 mode 0"};
        EXPECT_EQ(Applied(), expected) << std::hex << type;
    }
}

} // namespace materialpreparationtest
