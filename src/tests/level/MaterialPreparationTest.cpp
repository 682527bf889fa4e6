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
#include "graphics/PostEffectsFixture.h"
#include "level/LevelSceneDriver.h"
#include "level/RenderMaterials.h"
#include "level/SceneObject.h"
#include "records/RecordReader.h"
#include "render/CustomMaterialUserData.h"
#include "render/IrradianceSimulator.h"
#include "render/IrradianceTestConstants.h"
#include "shell/Application.h"
#include "services/ArmoryLight.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "graphics/PostEffects.h"
#include "support/IrradianceFileWriter.h"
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

// The parameters through which the probe lighting shows: the irradiance
// constants the sample leaves, and the strongest point light at the
// sampling position.
const std::vector<const char*> kLit = {"irradianceArray", "pointLightPosition", "pointLightIntensity"};
const vector3df kUntouched(-9, -9, -9);
// How far each test light stands from the place it stands for.
const vector3df kBeside(0.25f, 0, 0);

using gametest::IrradianceConstantsOf;

// The armoury view's light at a test's angle, installed for the object's
// life (the answer before it put back after); hidden, no view answers.
class TurnedArmoryLight : public ArmoryLight
{
public:
    explicit TurnedArmoryLight(float angle) : m_angle(angle), m_previous(ArmoryLight::Get()) { Install(this); }
    ~TurnedArmoryLight() override { Install(m_previous); }
    TurnedArmoryLight(const TurnedArmoryLight&) = delete;
    TurnedArmoryLight& operator=(const TurnedArmoryLight&) = delete;

    bool FindLightAngle(float& angle) const override
    {
        if (!shown)
            return false;
        angle = m_angle;
        return true;
    }
    bool shown = true;

private:
    float m_angle;
    ArmoryLight* m_previous;
};

class MaterialPreparationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        level.driver->programmable = true;
        scene.m_irradianceSimulator = new IrradianceSimulator(&scene);
        CallLog::Clear();
        // One volume over the whole test space at level 0.2; far from it,
        // the default sample at 0.6.
        const float box[6] = {-50, -50, -50, 50, 50, 50};
        const auto bytes = gametest::IrradianceFileBytes(5, gametest::FlatSample(0.6f),
                                                         {gametest::UniformVolume(1, box, 0.0f, {0.2f}, 1)});
        RecordReader in(bytes.data(), std::int32_t(bytes.size()));
        ASSERT_TRUE(Simulator().GetField().Read(in, "test"));
        IrradianceSample::MakeConstant(hot, vector3df(5.0f, 5.0f, 5.0f));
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
    // A material lit by the probes, its point light marked as never written.
    MaterialPtr Lit(const char* name)
    {
        MaterialPtr material = Material(name, kLit);
        material->setParameter(Id(*material, "pointLightPosition"), 0u, kUntouched);
        return material;
    }
    static std::uint16_t Id(const CMaterial& material, const char* name)
    {
        return material.getMaterialRenderer()->getParameterID(name);
    }
    // Where the material was last lit from: the light nearest its sampling
    // position (one light is placed beside each place a probe may be read).
    static vector3df LightPosition(const CMaterial& material)
    {
        vector3df v;
        material.getParameter(Id(material, "pointLightPosition"), 0u, v);
        return v;
    }
    IrradianceSimulator& Simulator() { return *scene.m_irradianceSimulator; }
    // Lights beside each of these places, so that the strongest light at a
    // sampling position names the place.
    void LightsBeside(const std::vector<vector3df>& places)
    {
        Simulator().ClearLights();
        for (const vector3df& place : places)
            Simulator().AddLight(place + kBeside, vector3df(1, 1, 1));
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
    // The constant sample of a hot owner; the field's own at 0.2 and its
    // default at 0.6.
    IrradianceSample hot;
    const std::vector<float> field = IrradianceConstantsOf(gametest::FlatSample(0.2f));
    const std::vector<float> fallback = IrradianceConstantsOf(gametest::FlatSample(0.6f));
};

TEST_F(MaterialPreparationTest, OnlyWithAProgrammablePipelineAndGameUserData)
{
    LightsBeside({{0, 0, 0}});
    const MaterialPtr prepared = Lit("prepared");
    MaterialPtr bare = materials.Make("bare", 1, false, 1, kLit);
    bare->setParameter(Id(*bare, "pointLightPosition"), 0u, kUntouched);
    level.driver->programmable = false;
    scene.PrepareMaterial(prepared, nullptr);
    level.driver->programmable = true;
    scene.PrepareMaterial(bare, nullptr);
    scene.PrepareMaterial(nullptr, nullptr);
    EXPECT_EQ(LightPosition(*prepared), kUntouched);
    EXPECT_EQ(LightPosition(*bare), kUntouched);
    // Without an owner: lit at the origin by the field's default sample.
    scene.PrepareMaterial(prepared, nullptr);
    EXPECT_EQ(LightPosition(*prepared), kBeside);
    EXPECT_EQ(IrradianceConstantsOf(*prepared), fallback);
}

// Where the light probes are sampled: the material's anchor node; the
// centre of the owner's box; for first-person nodes and the arms' root the
// weapon's root, else the arms' root, else the camera. Only a marked owner
// in the infra view is hot, lit at the constant level.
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
    const vector3df boxCentre(11, 1, 1), anchorAt(-1, -2, -3), weaponAt(1, 2, 3), armsAt(4, 5, 6), cameraAt(7, 8, 9);
    Place(weaponModel->GetRootNode(), weaponAt);
    Place(armsModel->GetRootNode(), armsAt);
    weapon.m_sceneObject = weaponModel.get();
    arms.m_sceneObject = armsModel.get();
    player.fpArms = &arms;
    gametest::PlaceCamera(scene, cameraAt);
    LightsBeside({boxCentre, anchorAt, weaponAt, armsAt, cameraAt});

    const MaterialPtr material = Lit("m");
    const auto plain = Node("plain", 0x2000);
    plain->box = zanith::core::aabbox3df(0, 0, 0, 2, 2, 2);
    Place(plain.get(), {10, 0, 0});
    const auto firstPerson = Node("fp", 0x10);

    struct Case
    {
        const char* what;
        ISceneNode* owner;
        bool weaponInHand, anchored, infra;
        vector3df sampledAt;
        bool hot;
    };
    const auto anchor = Node("anchor");
    Place(anchor.get(), anchorAt);
    const Case cases[] = {
        {"box centre", plain.get(), true, false, false, boxCentre, false},
        {"marked in infra view", plain.get(), true, false, true, boxCentre, true},
        {"anchor", plain.get(), true, true, false, anchorAt, false},
        {"first person with weapon", firstPerson.get(), true, false, true, weaponAt, false},
        {"arms root with weapon", armsModel->GetRootNode(), true, false, false, weaponAt, false},
        {"first person, arms only", firstPerson.get(), false, false, false, armsAt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.turretWeapon = c.weaponInHand ? &weapon : nullptr;
        player.mountedOnTurret = c.weaponInHand;
        Data(material).SetIrradianceCentre(c.anchored ? anchor.get() : nullptr);
        scene.m_infraMode = c.infra;
        scene.PrepareMaterial(material, c.owner);
        EXPECT_EQ(LightPosition(*material), c.sampledAt + kBeside);
        EXPECT_EQ(IrradianceConstantsOf(*material), c.hot ? IrradianceConstantsOf(hot) : field);
    }
    scene.m_infraMode = false;
    // Neither weapon nor arms: the camera.
    player.fpArms = nullptr;
    player.mountedOnTurret = false;
    scene.PrepareMaterial(material, firstPerson.get());
    EXPECT_EQ(LightPosition(*material), cameraAt + kBeside);

    world.m_mainCharacter = nullptr;
    weapon.m_sceneObject = nullptr;
    arms.m_sceneObject = nullptr;
}

// A batched static mesh with a probe writes its lighting (the field's
// default sample: the mark is the material's, not the node's) only when the
// material's remembered probe changes, and marks the node committed; a draw
// outside batching writes every time and forgets both.
TEST_F(MaterialPreparationTest, FixedProbesAreWrittenOnce)
{
    const MaterialPtr material = Lit("m");
    CustomMaterialUserData& data = Data(material);
    data.SetProbeBytes(5, 9);
    const auto mesh = Node("mesh");
    const auto skinned = Node("skinned", 0, zanith::collada::ESNT_DAE_SKINNED_MESH);
    const vector3df first(0, 0, 0), second(0, 0, 20);
    const auto committed = [&mesh] { return SceneObject::UserData::Of(mesh.get())->m_probeCommitted; };
    Batching(true);
    ASSERT_TRUE(level.driver->isFeatureEnabled(zanith::video::IVideoDriver::EVDF_BATCHING));

    LightsBeside({first});
    scene.PrepareMaterial(material, mesh.get());
    EXPECT_EQ(LightPosition(*material), first + kBeside);
    EXPECT_EQ(IrradianceConstantsOf(*material), fallback);
    EXPECT_EQ(data.GetWrittenProbeIndex(), 5);
    EXPECT_TRUE(committed());
    // The next frame's lights do not reach it.
    LightsBeside({second});
    scene.PrepareMaterial(material, mesh.get());
    EXPECT_EQ(LightPosition(*material), first + kBeside);
    EXPECT_TRUE(committed());

    // Not a plain mesh: the general path resets the remembered index (to 0:
    // the second probe byte is not the probe) and lights from the field.
    scene.PrepareMaterial(material, skinned.get());
    EXPECT_EQ(data.GetWrittenProbeIndex(), 0);
    EXPECT_EQ(LightPosition(*material), second + kBeside);
    EXPECT_EQ(IrradianceConstantsOf(*material), field);
    // Outside batching the owner's commit mark goes and every draw writes.
    Batching(false);
    LightsBeside({first});
    scene.PrepareMaterial(material, mesh.get());
    EXPECT_FALSE(committed());
    EXPECT_EQ(LightPosition(*material), first + kBeside);

    // The remembered index set back to 1 when the second byte is the probe.
    data.SetProbeBytes(5, 5);
    data.SetWrittenProbeIndex(5);
    scene.PrepareMaterial(material, mesh.get());
    EXPECT_EQ(data.GetWrittenProbeIndex(), 1);
    // Without a probe the fixed path is never taken.
    data.SetProbeBytes(CustomMaterialUserData::kNoProbe, 0);
    Batching(true);
    scene.PrepareMaterial(material, mesh.get());
    LightsBeside({second});
    scene.PrepareMaterial(material, mesh.get());
    EXPECT_EQ(LightPosition(*material), second + kBeside);
    EXPECT_EQ(IrradianceConstantsOf(*material), field);
}

// The outline colour from the parent's bytes over 255, the armory light's
// rotation (the viewer's yaw), the water maps on their own samplers; parameters a material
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
    // The armoury view's light turned by 1.25 radians.
    TurnedArmoryLight light(1.25f);
    scene.EnsureWaterManager();
    ASSERT_NE(scene.GetWaterManager(), nullptr);

    scene.PrepareMaterial(material, child.get());

    vector4df outline;
    ASSERT_TRUE(material->getParameter(data.GetParameterId(CustomMaterialUserData::kOutlineColor), 0, outline));
    EXPECT_EQ(outline, vector4df(0.0f, 0x33 / 255.0f, 1.0f, 0x80 / 255.0f));
    CMatrix4 armory;
    ASSERT_TRUE(material->getParameter(data.GetParameterId(CustomMaterialUserData::kArmoryLightMatrix), armory));
    CMatrix4 expected;
    expected.setRotationRadians(vector3df(0, -1.25f, 0));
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

    // Without an armoury view the light's matrix is left as it was.
    CMatrix4 marked;
    marked.setTranslation(vector3df(7, 8, 9));
    material->setParameter(data.GetParameterId(CustomMaterialUserData::kArmoryLightMatrix), marked);
    light.shown = false;
    scene.PrepareMaterial(material, child.get());
    ASSERT_TRUE(material->getParameter(data.GetParameterId(CustomMaterialUserData::kArmoryLightMatrix), armory));
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(armory[i], marked[i]) << i;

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
    const boost::intrusive_ptr<gametest::DriverDevice> device(new gametest::DriverDevice(level.driver.get()));
    PostEffects effects(device.get());
    ASSERT_NE(effects.GetShadowTexture(), nullptr);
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

// Mesh kinds prepare their buffer materials with the node as owner (lit at
// its box centre), emitters their materials without owner (at the origin),
// other kinds nothing.
TEST_F(MaterialPreparationTest, NodeMaterialsByKind)
{
    const vector3df origin(0, 0, 0), boxCentre(1, 1, 1);
    LightsBeside({origin, boxCentre});
    for (const std::uint32_t type : {zanith::collada::ESNT_DAE_MESH, zanith::collada::ESNT_DAE_SKINNED_MESH,
                                     zanith::collada::ESNT_DAE_MODULAR_SKINNED_MESH,
                                     zanith::collada::ESNT_DAE_PARTICLE_EMITTER, zanith::collada::ESNT_DAE_NODE}) {
        SCOPED_TRACE(type);
        const auto node = Node("n", 0, type);
        node->box = zanith::core::aabbox3df(0, 0, 0, 2, 2, 2);
        const MaterialPtr lit[] = {Lit("first"), Lit("second")};
        for (const MaterialPtr& material : lit)
            node->Add(gametest::KitMeshBuffer(level.driver.get(), {}), material);
        scene.PrepareNodeMaterials(node.get());
        const vector3df expected = type == zanith::collada::ESNT_DAE_NODE ? kUntouched
                                   : type == zanith::collada::ESNT_DAE_PARTICLE_EMITTER ? origin + kBeside
                                                                                        : boxCentre + kBeside;
        for (const MaterialPtr& material : lit)
            EXPECT_EQ(LightPosition(*material), expected);
    }
}

} // namespace materialpreparationtest
