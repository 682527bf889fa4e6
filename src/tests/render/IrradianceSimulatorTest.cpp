// The level's irradiance simulator: what it is made with, the parameters
// ApplyLighting writes for each kind of material, the lights of a frame, the
// irradiance queries, the debug spheres and the capture target, and what a
// level unload keeps.

#include "render/IrradianceSimulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MaterialBuilders.h"
#include "level/LevelSceneDriver.h"
#include "records/RecordReader.h"
#include "render/CustomMaterialUserData.h"
#include "render/IrradianceTestConstants.h"
#include "support/CallLog.h"
#include "support/IrradianceFileWriter.h"
#include "support/LogFilterScope.h"
#include "support/SceneObjectModels.h"
#include "world/World.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/texture/CTextureManager.h"

namespace irradiancesimulator_test {

using gametest::FlatSample;
using gametest::IrradianceConstantsOf;
using zanith::core::vector3df;
using zanith::core::vector4df;
using zanith::video::CMaterial;
using zanith::video::ITexture;
using Data = CustomMaterialUserData;
using MaterialPtr = boost::intrusive_ptr<CMaterial>;

// Every renderer gets the Scene map with two groups. The names PointLight and Default are the ones
// whose ids the simulator is expected to hold as its technique keys.
constexpr const char* kTechniqueMaps = R"(<?xml version="1.0"?>
<ZANITHTECHNIQUEMAPS version="0.0.2">
  <map id="Scene"/>
  <group id="PointLight"/>
  <group id="Default"/>
  <renderer ref="*"><map ref="Scene"><group ref="PointLight"/><group ref="Default"/></map></renderer>
</ZANITHTECHNIQUEMAPS>
)";

// What a kind of material declares.
struct MaterialSpec
{
    // Adds irradianceArray, specDirection and specIntensity.
    bool irradiance = false;
    bool pointLight = false;
    // Adds the important light's position and intensity, and also a technique named
    // ImportantPointLight.
    bool important = false;
    // Adds LightMapSampler and lightMapSetFactor, and puts the first light map into the sampler.
    bool lightMaps = false;
    bool secondLightMap = false;
    bool flatFactor = false;
    // Only changes the renderer's name, which then ends in _ProfileCOMMON_Opaque instead of
    // _ProfileHIGH. The tests below expect different lighting for such a material.
    bool common = false;
};

class IrradianceSimulatorTest : public ::testing::Test
{
protected:
    // The technique maps have to be loaded before the simulator is constructed, because its keys
    // are compared with the ids of these groups. The light map textures are registered here too,
    // ahead of any material: Make sets only the first of them, and the user data is expected to
    // find the second.
    void SetUp() override
    {
        CallLog::Clear();
        auto* renderers = level.driver->getMaterialRendererManager();
        const boost::intrusive_ptr<zanith::io::IReadFile> file(new zanith::io::CMemoryReadFile(
            kTechniqueMaps, std::int32_t(std::strlen(kTechniqueMaps)), "TechniqueMaps.xml", false));
        ASSERT_TRUE(renderers->loadTechniqueMaps(file));
        shader = new materialtest::FakeShader(1, level.driver.get(), {}, 0);
        for (const char* name : {"lm_set1", "lm_set2"}) {
            zanith::video::STextureDesc desc;
            desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
            desc.Width = desc.Height = 4;
            lightMaps.push_back(level.driver->getTextureManager()->addTexture(name, desc, false).first);
        }
        simulator = std::make_unique<IrradianceSimulator>(level.scene.get());
    }
    // The simulator holds the raw scene pointer and goes first. The materials are released before
    // the fixture lets go of the light maps they may refer to.
    void TearDown() override
    {
        simulator.reset();
        materials.clear();
        lightMaps.clear();
    }

    // A material with the parameters of spec and its user data.
    CMaterial& Make(const MaterialSpec& spec)
    {
        using namespace zanith::video;
        // Make collects the parameter definitions, builds a renderer and a material from them, and
        // attaches the user data last. The returned reference stays valid when more materials are
        // made, because the vector moves its pointers and not the materials.
        std::vector<SShaderParameterDef> defs;
        const auto constant = [&](const char* name, std::uint8_t type, std::uint16_t count = 1) {
            defs.push_back(materialtest::param(name, ESPT_CONSTANT, type, count));
        };
        if (spec.irradiance) {
            // 33 floats hold everything ToConstants produces, including the direction and the
            // colour at the end.
            constant("irradianceArray", ESPVT_FLOAT, 33);
            constant("specDirection", ESPVT_FLOAT3);
            constant("specIntensity", ESPVT_FLOAT3);
        }
        if (spec.pointLight) {
            constant("pointLightPosition", ESPVT_FLOAT3);
            constant("pointLightIntensity", ESPVT_FLOAT3);
        }
        if (spec.important) {
            constant("pointLightPositionImportant", ESPVT_FLOAT3);
            constant("pointLightIntensityImportant", ESPVT_FLOAT3);
        }
        if (spec.lightMaps) {
            defs.push_back(materialtest::param("LightMapSampler", ESPT_TEXTURE, ESPVT_SAMPLER2D));
            constant("lightMapSetFactor", ESPVT_FLOAT);
        }
        if (spec.secondLightMap)
            defs.push_back(materialtest::param("LightMapSampler2", ESPT_TEXTURE, ESPVT_SAMPLER2D));
        if (spec.flatFactor)
            constant("lightmapFactor", ESPVT_FLOAT4);
        std::vector<materialtest::STechniqueSpec> techniques = {{"default", {{shader, {}, false}}}};
        if (spec.important)
            techniques.push_back({"ImportantPointLight", {{shader, {}, false}}});
        // The running number gives each renderer a name of its own, such as fx0_ProfileHIGH and
        // then fx1_ProfileCOMMON_Opaque.
        const std::string name = std::string("fx") + std::to_string(materials.size()) +
                                 (spec.common ? "_ProfileCOMMON_Opaque" : "_ProfileHIGH");
        auto renderer = materialtest::buildRenderer(level.driver.get(), name.c_str(), std::move(defs), techniques);
        materials.push_back(CMaterial::allocate(renderer, "m", 0));
        CMaterial& material = *materials.back();
        if (spec.lightMaps)
            material.setParameter(renderer->getParameterID("LightMapSampler"), 0u, lightMaps[0].get());
        // Attaching comes after the sampler is set, so that the user data can start from the
        // texture the material already has.
        AttachCustomMaterialUserData(material);
        return material;
    }
    static std::uint16_t Id(const CMaterial& material, const char* name)
    {
        return material.getMaterialRenderer()->getParameterID(name);
    }
    static vector3df Vector(const CMaterial& material, const char* name)
    {
        // The start value is one that no test expects, so a parameter that could not be read shows
        // up as a wrong result instead of a plausible zero.
        vector3df v(-9, -9, -9);
        material.getParameter(Id(material, name), 0u, v);
        return v;
    }
    static float Float(const CMaterial& material, const char* name)
    {
        float v = -9.0f;
        material.getParameter(Id(material, name), 0u, v);
        return v;
    }
    static ITexture* Texture(const CMaterial& material, const char* name)
    {
        ITexture* texture = nullptr;
        material.getParameter(Id(material, name), 0u, texture);
        return texture;
    }
    // The field: one single-point volume around the origin at level 0.2 with
    // a dominant direction (3, 8, 0); the default sample level 0.6.
    void LoadField()
    {
        // The box spans -10 to 10 on each axis, so positions such as (1, 2, 3) fall inside and
        // take the volume's sample instead of the default one.
        const float box[6] = {-10, -10, -10, 10, 10, 10};
        auto volume = gametest::UniformVolume(1, box, 0.0f, {0.2f}, 1);
        // The uniform sample is replaced by one with a direction that is neither normalised nor
        // symmetric, so halving and normalising it both leave a trace.
        volume.sets[0][0] = FlatSample(0.2f, 3.0f, 8.0f, 0.0f);
        const auto bytes = gametest::IrradianceFileBytes(5, FlatSample(0.6f, 0.0f, 0.0f, 1.0f), {volume});
        RecordReader in(bytes.data(), std::int32_t(bytes.size()));
        ASSERT_TRUE(simulator->GetField().Read(in, "test"));
    }
    std::int32_t Group(const char* name) const
    {
        // An id of -1 stands for a name that was not found; the construction test checks for it.
        return level.driver->getMaterialRendererManager()->getTechniqueMapID(name, 1);
    }

    gametest::LogFilterScope filters{false};
    // Members are destroyed in reverse order, so the level outlives the shader, textures,
    // materials and simulator declared after it.
    gametest::LevelScene level;
    boost::intrusive_ptr<zanith::video::IShader> shader;
    std::vector<boost::intrusive_ptr<ITexture>> lightMaps;
    std::vector<MaterialPtr> materials;
    std::unique_ptr<IrradianceSimulator> simulator;
};

TEST_F(IrradianceSimulatorTest, ConstructionSetsTheFirstSetsTheFlatLightmapAndTheTechniqueKeys)
{
    EXPECT_EQ(simulator->GetLightSetA(), 0);
    EXPECT_EQ(simulator->GetLightSetB(), 1);
    EXPECT_EQ(simulator->GetLightSetBlend(), 0.0f);
    EXPECT_EQ(simulator->GetFlatLevel(), 0.3f);
    EXPECT_EQ(simulator->GetConstantLevel(), 5.0f);
    EXPECT_FALSE(simulator->IsFlatLighting());
    EXPECT_TRUE(simulator->IsEnabled());

    const auto& flat = simulator->GetFlatLightmap();
    ASSERT_TRUE(flat);
    EXPECT_STREQ(flat->getName(), "flatlightmap");
    EXPECT_EQ(flat->getWidth(), 1u);
    EXPECT_EQ(flat->getHeight(), 1u);
    // The texel is the flat level in 8 bits: 0.3 * 255 is 76.5, stored as 76, with full alpha. One
    // texel is enough because the light is the same everywhere.
    const auto* texel = static_cast<const std::uint8_t*>(flat->map(0, 0, 0));
    ASSERT_NE(texel, nullptr);
    EXPECT_EQ((std::vector<int>{texel[0], texel[1], texel[2], texel[3]}), (std::vector<int>{76, 76, 76, 255}));
    flat->unmap();

    // Both groups must exist and differ, otherwise the two comparisons below could pass with -1 on
    // both sides or with the keys swapped.
    EXPECT_NE(Group("Default"), -1);
    EXPECT_NE(Group("PointLight"), -1);
    EXPECT_NE(Group("Default"), Group("PointLight"));
    EXPECT_EQ(simulator->GetDefaultTechniqueKey(), Group("Default"));
    EXPECT_EQ(simulator->GetPointLightTechniqueKey(), Group("PointLight"));
}

// The flags have an order of precedence. The constant flag beats flat lighting, flat lighting
// beats the default sample, and only when all three are off is the field sampled at the position.
// Each row of the table switches off one more flag.
TEST_F(IrradianceSimulatorTest, TheIrradianceSampleFollowsTheConstantFlatAndDefaultFlags)
{
    LoadField();
    CMaterial& material = Make({.irradiance = true});
    IrradianceSample constant, flat;
    // 5.0 and 0.3 are the constant and the flat level that a new simulator starts with.
    IrradianceSample::MakeConstant(constant, vector3df(5.0f, 5.0f, 5.0f));
    IrradianceSample::MakeConstant(flat, vector3df(0.3f, 0.3f, 0.3f));
    struct Case
    {
        bool constant, flatLighting, useDefault;
        IrradianceSample expected;
        // specDirection as written: y halved, normalised, z negated.
        vector3df direction;
    };
    // In the last row the volume's direction (3, 8, 0) has its y halved to give (3, 4, 0), of
    // length 5, and so becomes (0.6, 0.8, 0). The default sample's (0, 0, 1) only changes sign in
    // z. The constant and the flat sample have no direction, and theirs stays zero.
    const Case cases[] = {
        {true, true, true, constant, {0, 0, 0}},
        {false, true, true, flat, {0, 0, 0}},
        {false, false, true, FlatSample(0.6f, 0.0f, 0.0f, 1.0f), {0, 0, -1}},
        {false, false, false, FlatSample(0.2f, 0.6f, 0.8f, 0.0f), {0.6f, 0.8f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.constant) + std::to_string(c.flatLighting) + std::to_string(c.useDefault));
        simulator->SetFlatLighting(c.flatLighting);
        simulator->ApplyLighting(&material, vector3df(1, 2, 3), c.constant, c.useDefault);
        // The material's array is compared with the constants computed from the expected sample,
        // so the direction and colour at its end are covered as well.
        const std::vector<float> got = IrradianceConstantsOf(material), want = IrradianceConstantsOf(c.expected);
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
        const vector3df d = Vector(material, "specDirection");
        EXPECT_NEAR(d.X, c.direction.X, 1e-6f);
        EXPECT_NEAR(d.Y, c.direction.Y, 1e-6f);
        EXPECT_NEAR(d.Z, c.direction.Z, 1e-6f);
    }
    // The flat sample evaluates to its level in every direction.
    vector3df rgb;
    IrradianceSample::Evaluate(flat, vector3df(0, 1, 0), rgb, nullptr);
    EXPECT_NEAR(rgb.X, 0.3f, 1e-5f);
}

TEST_F(IrradianceSimulatorTest, TheStrongestPointLightLightsAMaterialAndPicksItsTechniqueKey)
{
    CMaterial& material = Make({.pointLight = true});
    CMaterial& common = Make({.pointLight = true, .common = true});
    const vector3df p(0, 0, 0);
    // The parameter is given a value of its own first, so that the check without lights can tell a
    // kept value from one that was written.
    material.setParameter(Id(material, "pointLightPosition"), 0u, vector3df(7, 7, 7));

    // No light: the default key, the old values stay.
    simulator->ApplyLighting(&material, p, false, false);
    EXPECT_EQ(material.getTechniqueMapGroup(), Group("Default"));
    EXPECT_EQ(Vector(material, "pointLightPosition"), vector3df(7, 7, 7));

    // Luminance 1 each: weight 1 / q, q = d² × 0.0001, while q < 100.
    const vector3df white(1, 1, 1);
    simulator->AddLight(vector3df(0, 0, 100), white);  // q = 1
    simulator->AddLight(vector3df(100, 0, 0), white);  // q = 1: a tie, the first stays
    // At the origin this light has q = 1001² * 0.0001, about 100.2, which is beyond even the limit
    // of 100 that a white light has.
    simulator->AddLight(vector3df(0, 0, 1001), vector3df(0.01f, 0.01f, 0.01f)); // q ≥ its range key 1
    ASSERT_EQ(simulator->GetStrongestLight(p).GetPosition(), vector3df(0, 0, 100));
    // Seen from z = 2000, the first light has q = 1900² * 0.0001 = 361 and the second 401, both
    // over 100. The dim third one has about 99.8 against its limit of 1. With no light in range
    // the result is a null light, not the nearest one.
    EXPECT_TRUE(simulator->GetStrongestLight(vector3df(0, 0, 2000)).IsNull())
        << "every light is out of range there";
    simulator->ApplyLighting(&material, p, false, false);
    EXPECT_EQ(Vector(material, "pointLightPosition"), vector3df(0, 0, 100));
    EXPECT_EQ(Vector(material, "pointLightIntensity"), white);
    EXPECT_EQ(material.getTechniqueMapGroup(), Group("PointLight"));

    // A nearer, dimmer light outweighs them.
    simulator->AddLight(vector3df(0, 50, 0), vector3df(0.5f, 0.5f, 0.5f)); // 0.5 / 0.25
    // Its weight is 0.5 / 0.25 = 2, which beats the weight of 1 that the two white lights have.
    EXPECT_EQ(simulator->GetStrongestLight(p).GetPosition(), vector3df(0, 50, 0));

    // Common-profile materials take only the important light.
    simulator->ApplyLighting(&common, p, false, false);
    // The group is still 0 and the intensity still zero, so ApplyLighting did not touch this
    // material even though it declares the point light parameters and lights are in range.
    EXPECT_EQ(common.getTechniqueMapGroup(), 0);
    EXPECT_EQ(Vector(common, "pointLightIntensity"), vector3df(0, 0, 0));
}

TEST_F(IrradianceSimulatorTest, TheImportantLightGoesToCommonMaterialsScaledBySeven)
{
    CMaterial& common = Make({.important = true, .common = true});
    const vector3df p(0, 0, 0);
    simulator->ApplyLighting(&common, p, false, false);
    EXPECT_EQ(common.getTechniqueMapGroup(), 0) << "the setting is off";

    // With the setting on but no important light given, the material moves from group 0 to the
    // default key.
    simulator->SetImportantLightsEnabled(true);
    simulator->ApplyLighting(&common, p, false, false);
    EXPECT_EQ(common.getTechniqueMapGroup(), Group("Default"));
    EXPECT_EQ(Vector(common, "pointLightIntensityImportant"), vector3df(0, 0, 0));

    // Strictly greater priorities only; 0 after a clear is not greater.
    simulator->ClearLights();
    // The stored priority starts at 0, so a light offered with 0 is turned down and the important
    // light stays null.
    simulator->SetImportantLight(vector3df(1, 2, 3), vector3df(1, 1, 1), 0);
    EXPECT_TRUE(simulator->GetImportantLight().IsNull());
    simulator->SetImportantLight(vector3df(1, 2, 3), vector3df(0.5f, 0.25f, 1), 1);
    // An equal priority does not replace the light either, so among equals the first one set is
    // kept until ClearLights.
    simulator->SetImportantLight(vector3df(9, 9, 9), vector3df(1, 1, 1), 1);
    EXPECT_EQ(simulator->GetImportantLight().GetPosition(), vector3df(1, 2, 3));
    EXPECT_EQ(simulator->GetImportantLight().GetPriority(), 1);
    simulator->ApplyLighting(&common, p, false, false);
    EXPECT_EQ(Vector(common, "pointLightPositionImportant"), vector3df(1, 2, 3));
    // The intensity is multiplied by 7: 0.5 gives 3.5, 0.25 gives 1.75 and 1 gives 7. The position
    // is passed on as it is.
    EXPECT_EQ(Vector(common, "pointLightIntensityImportant"), vector3df(3.5f, 1.75f, 7.0f));
    EXPECT_EQ(common.getTechniqueMapGroup(), Group("PointLight"));
    simulator->SetImportantLight(vector3df(9, 9, 9), vector3df(1, 1, 1), 2);
    EXPECT_EQ(simulator->GetImportantLight().GetPriority(), 2);

    // A common material without the technique is left alone.
    CMaterial& plain = Make({.pointLight = true, .common = true});
    simulator->ApplyLighting(&plain, p, false, false);
    EXPECT_EQ(plain.getTechniqueMapGroup(), 0);
}

TEST_F(IrradianceSimulatorTest, LightMapsFollowTheBlendBetweenTheLightSets)
{
    CMaterial& two = Make({.lightMaps = true, .secondLightMap = true, .flatFactor = true});
    CMaterial& one = Make({.lightMaps = true});
    ITexture* set1 = lightMaps[0].get();
    ITexture* set2 = lightMaps[1].get();
    // Make only put the first map into the material, so the second one has to come from the user
    // data's own lookup.
    ASSERT_EQ(CustomMaterialUserData::Of(two)->GetLightMapTextures()[1].get(), set2);
    struct Case
    {
        float blend;
        bool flat;
        ITexture* first;
        ITexture* second; // null: not written
        float factor;
    };
    // At a blend of exactly 0 or 1 one set is enough: it goes into the first sampler, the factor
    // is 0 and the second sampler is not written. In between, both are written and the factor is
    // the blend. Flat lighting always uses the nearer set alone, and 0.5 already counts as the
    // second set.
    const Case cases[] = {
        {0.0f, false, set1, nullptr, 0.0f},  {0.3f, false, set1, set2, 0.3f},   {0.7f, false, set1, set2, 0.7f},
        {1.0f, false, set2, nullptr, 0.0f},  {0.3f, true, set1, nullptr, 0.0f}, {0.5f, true, set2, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.blend) + (c.flat ? " flat" : ""));
        // The second sampler is emptied before each case. Without that, a texture left by the case
        // before would hide that nothing was written.
        two.setParameter(Id(two, "LightMapSampler2"), 0u, static_cast<ITexture*>(nullptr));
        simulator->SetLightSetBlend(c.blend);
        simulator->SetFlatLighting(c.flat);
        simulator->ApplyLighting(&two, vector3df(0, 0, 0), false, false);
        EXPECT_EQ(Texture(two, "LightMapSampler"), c.first);
        EXPECT_EQ(Texture(two, "LightMapSampler2"), c.second);
        EXPECT_EQ(Float(two, "lightMapSetFactor"), c.factor);
        // Under flat lighting the factor carries the flat level of 0.3 with a fourth component of
        // 1; otherwise all four components are zero.
        const vector4df expected = c.flat ? vector4df(0.3f, 0.3f, 0.3f, 1.0f) : vector4df(0, 0, 0, 0);
        vector4df factor(-9, -9, -9, -9);
        two.getParameter(Id(two, "lightmapFactor"), 0u, factor);
        EXPECT_EQ(factor, expected);
        // One light map only: the nearer set.
        simulator->ApplyLighting(&one, vector3df(0, 0, 0), false, false);
        EXPECT_EQ(Texture(one, "LightMapSampler"), c.blend < 0.5f ? set1 : set2);
    }
    // Sets beyond the material's maps fall back to the first set's.
    simulator->SetFlatLighting(false);
    simulator->SetLightSets(1, 6);
    // The light sets are passed on to the field as given, even when no light map exists for them.
    EXPECT_EQ(simulator->GetField().GetLightSetB(), 6);
    // A blend strictly between 0 and 1 makes both samplers take part, so the map of set 1 and the
    // fallback for set 6 are seen in one call.
    simulator->SetLightSetBlend(0.5f);
    simulator->ApplyLighting(&two, vector3df(0, 0, 0), false, false);
    EXPECT_EQ(Texture(two, "LightMapSampler"), set2);
    EXPECT_EQ(Texture(two, "LightMapSampler2"), set1);
    simulator->SetLightSets(-3, 2);
    // A negative set falls back to the first map just as one past the end does, so the index must
    // be checked at both ends.
    EXPECT_EQ(IrradianceSimulator::GetLightmapOfSet(*CustomMaterialUserData::Of(two), -3), set1);
}

TEST_F(IrradianceSimulatorTest, IrradianceQueriesEvaluateTheFieldsSample)
{
    LoadField();
    const IrradianceSample s = FlatSample(0.2f, 3.0f, 8.0f, 0.0f);
    const vector3df p(1, 1, 1);
    vector3df expected;
    IrradianceSample::Evaluate(s, vector3df(0, 0, 1), expected, nullptr);
    // Exact equality is intended: the query must give what Evaluate gives for the same sample and
    // normal.
    EXPECT_EQ(simulator->GetIrradiance(p, vector3df(0, 0, 1)), expected);
    // The dominant query uses the sample's own direction as the normal, as it is stored: (3, 8,
    // 0), neither halved in y nor normalised.
    IrradianceSample::Evaluate(s, vector3df(3, 8, 0), expected, nullptr);
    EXPECT_EQ(simulator->GetDominantIrradiance(p), expected);

    // The ambient term is what a sample of only the constant and the z²
    // coefficient gives sideways (where z² and the other terms vanish); a
    // uniform environment's ambient is its colour.
    IrradianceSample zz;
    // The coefficients lie channel by channel, nine to each, so c * 9 is the constant term and c *
    // 9 + 6 the z² term of channel c.
    for (int c = 0; c < 3; ++c) {
        zz.values[c * 9] = 0.5f + 0.1f * float(c);
        zz.values[c * 9 + 6] = 0.3f;
    }
    // Reset drops the volume loaded above, and the file read next has none, so its default sample
    // answers at p.
    simulator->Reset();
    const auto bytes = gametest::IrradianceFileBytes(5, zz, {});
    RecordReader in(bytes.data(), std::int32_t(bytes.size()));
    ASSERT_TRUE(simulator->GetField().Read(in, "test"));
    IrradianceSample::Evaluate(zz, vector3df(1, 0, 0), expected, nullptr);
    // For red the ambient is 0.5 * 0.2820948 - 0.3 * 0.0788479, about 0.1174. The z² coefficient
    // thus still counts through its constant part, and taking the first coefficient alone would
    // give 0.1410.
    const vector3df ambient = simulator->GetAmbient(p);
    EXPECT_FLOAT_EQ(ambient.X, expected.X);
    EXPECT_FLOAT_EQ(ambient.Y, expected.Y);
    EXPECT_FLOAT_EQ(ambient.Z, expected.Z);
    // Along z the z² term adds 3 * 0.0788479 * 0.3, about 0.071, so the ambient cannot simply be
    // an evaluation in that direction.
    EXPECT_NE(simulator->GetIrradiance(p, vector3df(0, 0, 1)).X, ambient.X);
    IrradianceSample uniform;
    IrradianceSample::MakeConstant(uniform, vector3df(0.4f, 0.5f, 0.6f));
    simulator->Reset();
    const auto flat = gametest::IrradianceFileBytes(5, uniform, {});
    RecordReader flatIn(flat.data(), std::int32_t(flat.size()));
    ASSERT_TRUE(simulator->GetField().Read(flatIn, "test"));
    EXPECT_NEAR(simulator->GetAmbient(p).Y, 0.5f, 1e-6f);
}

TEST_F(IrradianceSimulatorTest, TheLevelsIrradianceResourceReplacesTheFieldThroughTheSceneManager)
{
    LoadField();
    // The field starts with the volume of id 1, so that its absence afterwards proves a
    // replacement and not an addition.
    ASSERT_EQ(simulator->GetField().GetVolumeCount(), 1);
    const float a[6] = {0, 0, 0, 10, 10, 10}, b[6] = {50, 0, 0, 60, 10, 10};
    const auto bytes = gametest::IrradianceFileBytes(
        5, FlatSample(0.1f),
        {gametest::UniformVolume(7, a, 0.0f, {0.3f}, 1), gametest::UniformVolume(8, b, 0.0f, {0.4f}, 1)});
    gametest::LevelResources resources;
    resources.SetNamed(12, "level_sh", bytes);
    resources.Mount();
    // The scene manager the world loads through hands the resource on.
    level.scene->m_irradianceSimulator = simulator.release();
    // After release the fixture's pointer is null and its TearDown has nothing to delete, so the
    // simulator must be reached through the scene manager from here on.
    level.scene->SetIrradianceData(12);
    IrradianceSimulator& loaded = *level.scene->m_irradianceSimulator;
    EXPECT_EQ(loaded.GetField().GetVolumeCount(), 2);
    EXPECT_NE(loaded.GetField().FindVolume(7), nullptr);
    EXPECT_EQ(loaded.GetField().FindVolume(1), nullptr) << "the old level's volumes are gone";
    // No resource was registered under 13. The load reports failure and leaves the field empty, so
    // volumes of the level before do not linger.
    EXPECT_FALSE(loaded.LoadIrradiance(13));
    EXPECT_EQ(loaded.GetField().GetVolumeCount(), 0);
}

TEST_F(IrradianceSimulatorTest, ResetClearsTheLevelButKeepsTheLightSets)
{
    LoadField();
    simulator->SetLightSets(2, 3);
    simulator->SetLightSetBlend(0.25f);
    simulator->SetFlatLighting(true);
    simulator->AddLight(vector3df(1, 0, 0), vector3df(1, 1, 1));
    simulator->SetImportantLight(vector3df(1, 0, 0), vector3df(1, 1, 1), 4);
    simulator->Reset();
    EXPECT_EQ(simulator->GetLightCount(), 0u);
    EXPECT_TRUE(simulator->GetImportantLight().IsNull());
    // The priority has to return to 0 along with the light, otherwise a light of priority 4 or
    // lower in the next level would be refused.
    EXPECT_EQ(simulator->GetImportantLight().GetPriority(), 0);
    EXPECT_FALSE(simulator->IsFlatLighting());
    EXPECT_EQ(simulator->GetField().GetVolumeCount(), 0);
    // The light sets and their blend are kept on purpose, unlike the flat lighting flag, the
    // lights and the volumes.
    EXPECT_EQ(simulator->GetLightSetA(), 2);
    EXPECT_EQ(simulator->GetLightSetB(), 3);
    EXPECT_EQ(simulator->GetLightSetBlend(), 0.25f);
}

TEST_F(IrradianceSimulatorTest, DebugSpheresAreDroppedUnderTheAlwaysRenderedNodeAndRemovedOldestFirst)
{
    gametest::ModelScope models;
    models.Add(1, "debug_irradiance_sphere_bsdb", gametest::ModelFile({{"ball"}}));
    // The sphere's model has to be mounted before CreateDebugSphere can load it.
    models.Mount();
    World world;
    // The always rendered node is fetched after SetupScene, and the test stops if it is null.
    level.scene->SetupScene(&world);
    zanith::scene::ISceneNode* always = level.scene->GetAlwaysRenderNode();
    ASSERT_NE(always, nullptr);
    zanith::scene::ISceneNode::Ptr parent(new zanith::scene::CEmptySceneNode(-1));
    // The parent is moved 100 along x so that the sphere's own position and its absolute one
    // differ.
    parent->setPosition(vector3df(100, 0, 0));

    simulator->DropDebugSphere();
    EXPECT_TRUE(simulator->GetDroppedDebugSpheres().empty()) << "nothing to drop without the sphere";
    // The position given is relative to the parent, as the check on the sphere's node shows.
    simulator->CreateDebugSphere(parent.get(), vector3df(1, 2, 3));
    ASSERT_TRUE(simulator->HasDebugSphere());
    zanith::scene::ISceneNode* sphere = simulator->GetDebugSphere()->GetRootNode();
    EXPECT_EQ(sphere->getParent(), parent.get());
    EXPECT_EQ(sphere->getPosition(), vector3df(1, 2, 3));
    EXPECT_TRUE(sphere->isTrulyVisible());

    std::vector<zanith::scene::ISceneNode*> dropped;
    for (float x : {0.0f, 10.0f, 20.0f}) {
        // Only the live sphere moves. Each drop leaves another sphere behind at the absolute
        // place: with x = 10 it stands at (110, 2, 3) under the always rendered node, whatever the
        // live one does next.
        sphere->setPosition(vector3df(x, 2, 3));
        simulator->DropDebugSphere();
        dropped.push_back(simulator->GetDroppedDebugSpheres().back()->GetRootNode());
        EXPECT_EQ(dropped.back()->getParent(), always);
        EXPECT_EQ(dropped.back()->getPosition(), vector3df(100 + x, 2, 3)) << "its absolute position";
    }
    // The first removal leaves two spheres with the second dropped one in front, and so on. After
    // the last there is no front to look at, hence the condition.
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        simulator->RemoveDebugSphere();
        ASSERT_EQ(simulator->GetDroppedDebugSpheres().size(), dropped.size() - 1 - i);
        if (i + 1 < dropped.size()) {
            EXPECT_EQ(simulator->GetDroppedDebugSpheres().front()->GetRootNode(), dropped[i + 1]);
        }
        // The live sphere stays while dropped ones are being removed. Only the fourth call, with
        // that list empty, takes it away.
        EXPECT_TRUE(simulator->HasDebugSphere());
    }
    EXPECT_EQ(always->getChildren().size(), 0u);
    simulator->RemoveDebugSphere();
    EXPECT_FALSE(simulator->HasDebugSphere());
    EXPECT_TRUE(parent->getChildren().empty());

    // A level unload takes the spheres with it.
    simulator->CreateDebugSphere(nullptr, vector3df(0, 0, 0));
    simulator->DropDebugSphere();
    simulator->Reset();
    EXPECT_FALSE(simulator->HasDebugSphere());
    EXPECT_TRUE(simulator->GetDroppedDebugSpheres().empty());
    // The scene was set up with a pointer to the local world, which ends with this test while the
    // fixture's level lives on, so the scene is cleared while the world still exists.
    level.scene->clear();
}

} // namespace
