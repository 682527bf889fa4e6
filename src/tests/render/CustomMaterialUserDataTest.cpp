// The game's material user data: what it resolves by name when a material
// is made (parameter and technique ids, light-map sets, reserved textures,
// sequences), its collision material and its replacement on a material.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CountedUserData.h"
#include "MaterialBuilders.h"
#include "render/CollisionMaterialTexture.h"
#include "render/CustomMaterialUserData.h"
#include "support/CallLog.h"
#include "support/LevelKit.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using zanith::video::CMaterial;
using zanith::video::CMaterialRenderer;
using zanith::video::ESPVT_FLOAT;
using zanith::video::ESPVT_FLOAT4;
using zanith::video::ESPVT_SAMPLER2D;
using zanith::video::ESPT_TEXTURE;
using Data = CustomMaterialUserData;

// Checks what a material's user data resolves by name from its renderer and bound textures. A test
// builds a small renderer and material with Make, adds textures with Bind or Register, then calls
// Attach and reads the result. Textures go in before Attach, because the light-map sets, sequences
// and reserved textures are read from what is there by then. The fixture owns the driver,
// renderer, material and textures through counted pointers, while the user data belongs to the
// material. The collision material test at the end needs no material and stands outside the
// fixture.
class MaterialUserDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Switched on before the first engine object is made and off in TearDown after the last
        // one is released, so the hook covers the whole life of the driver and all that hangs on
        // it.
        zanith::core::SSharedString::poolHook(true);
        driver = new materialtest::MaterialDriver();
        shader = new materialtest::FakeShader(1, driver.get(), {}, 0);
        CallLog::Clear();
    }
    void TearDown() override
    {
        // Users go before what they use: the material before its renderer, the renderer before the
        // shader of its passes, and the driver last.
        material.reset();
        renderer.reset();
        textures.clear();
        shader.reset();
        driver.reset();
        zanith::core::SSharedString::poolHook(false);
    }

    // A material of a renderer with the parameters and techniques given.
    void Make(const std::vector<const char*>& samplers, const std::vector<const char*>& constants = {},
              const std::vector<const char*>& techniques = {"main"}, const char* rendererName = "fx",
              std::uint8_t technique = 0)
    {
        std::vector<zanith::video::SShaderParameterDef> parameters;
        for (const char* name : constants)
            parameters.push_back(materialtest::param(name, 0, ESPVT_FLOAT4));
        // Samplers follow the constants, each group in the order given. The water normal check
        // further down relies on that order for its expected list.
        for (const char* name : samplers)
            parameters.push_back(materialtest::param(name, ESPT_TEXTURE, ESPVT_SAMPLER2D));
        std::vector<materialtest::STechniqueSpec> specs;
        for (const char* name : techniques)
            specs.push_back({name, {materialtest::SPassSpec(shader, {}, false)}});
        renderer = materialtest::buildRenderer(driver.get(), rendererName, std::move(parameters), specs);
        // A fatal assertion in a helper leaves only the helper, not the test that called it, and
        // it compiles only because Make returns void.
        ASSERT_TRUE(renderer);
        // Replaces the material of an earlier Make in the same test. User data held by the old
        // material alone goes with it, so a pointer from an earlier Attach must be fetched again.
        material = CMaterial::allocate(renderer, "m", technique);
        ASSERT_TRUE(material);
    }
    // Binds a texture of that name to the sampler parameter.
    zanith::video::ITexture* Bind(const char* parameter, const char* texture)
    {
        // Made directly and bound, without asking the texture manager to add it. The vector keeps
        // a reference, so the returned raw pointer stays good until TearDown or Restart.
        textures.push_back(new materialtest::CountedTexture(texture));
        EXPECT_TRUE(material->setParameter(renderer->getParameterID(parameter), 0u, textures.back().get()));
        return textures.back().get();
    }
    // A texture the engine's texture manager holds under that name.
    zanith::video::ITexture* Register(const char* name)
    {
        zanith::video::STextureDesc desc;
        desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
        desc.Width = desc.Height = 4;
        textures.push_back(driver->getTextureManager()->addTexture(name, desc, false).first);
        EXPECT_TRUE(textures.back());
        return textures.back().get();
    }
    // The pointer is borrowed: the material holds the reference, and the next Attach or Make may
    // end the object's life.
    Data* Attach() { return AttachCustomMaterialUserData(*material); }
    // A driver of its own, whose texture manager holds none of the textures
    // registered before.
    void Restart()
    {
        // Without this a texture registered for one case would still be found by name in the next.
        // The second light-map case, for example, expects no "room_set2_tga", which the first one
        // registered.
        TearDown();
        SetUp();
    }

    boost::intrusive_ptr<materialtest::MaterialDriver> driver;
    boost::intrusive_ptr<zanith::video::IShader> shader;
    boost::intrusive_ptr<CMaterialRenderer> renderer;
    boost::intrusive_ptr<CMaterial> material;
    std::vector<boost::intrusive_ptr<zanith::video::ITexture>> textures;
};

TEST_F(MaterialUserDataTest, IdsAreResolvedByNameOnceWhenMade)
{
    const std::vector<const char*> constants = {
        "lightmapFactor", "lightMapSetFactor", "ShadowMapViewProj", "ShadowMapDir", "ShadowColor",
        "ShadowDepthFactor", "ShadowPosition", "irradianceArray", "outlineColor", "ArmoryLightMatrix",
        "specDirection", "specIntensity", "pointLightPosition", "pointLightIntensity",
        "pointLightPositionImportant", "pointLightIntensityImportant"};
    const std::vector<const char*> samplers = {"LightMapSampler", "LightMapSampler2", "GeneratedWaterNormals",
                                               "GeneratedWaterNormalsLow"};
    // "lighting" takes index 0 and is not looked up, so the four known techniques sit at 1 to 4
    // and none can pass by being zero. The material starts on technique 2, "PointLight".
    Make(samplers, constants, {"lighting", "_BakedIrradiance", "PointLight", "ImportantPointLight", "Default"},
         "fx_ProfileCOMMON_Opaque_", 2);
    Data* data = Attach();
    const std::vector<std::pair<Data::ParameterId, const char*>> names = {
        {Data::kLightmapFactor, "lightmapFactor"},
        {Data::kLightMapSampler, "LightMapSampler"},
        {Data::kLightMapSampler2, "LightMapSampler2"},
        {Data::kLightMapSetFactor, "lightMapSetFactor"},
        {Data::kShadowMapViewProj, "ShadowMapViewProj"},
        {Data::kShadowMapDir, "ShadowMapDir"},
        {Data::kShadowColor, "ShadowColor"},
        {Data::kShadowDepthFactor, "ShadowDepthFactor"},
        {Data::kShadowPosition, "ShadowPosition"},
        {Data::kIrradianceArray, "irradianceArray"},
        {Data::kOutlineColor, "outlineColor"},
        {Data::kArmoryLightMatrix, "ArmoryLightMatrix"},
        {Data::kSpecDirection, "specDirection"},
        {Data::kSpecIntensity, "specIntensity"},
        {Data::kPointLightPosition, "pointLightPosition"},
        {Data::kPointLightIntensity, "pointLightIntensity"},
        {Data::kPointLightPositionImportant, "pointLightPositionImportant"},
        {Data::kPointLightIntensityImportant, "pointLightIntensityImportant"},
        {Data::kGeneratedWaterNormals, "GeneratedWaterNormals"},
        {Data::kGeneratedWaterNormalsLow, "GeneratedWaterNormalsLow"},
    };
    // The table must name every id once: a parameter id added to the enum without a row here fails
    // at this line.
    ASSERT_EQ(names.size(), std::size_t(Data::kParameterIdCount));
    for (const auto& [which, name] : names) {
        // Checked apart from the equality below, which could also hold if both lookups had found
        // nothing.
        EXPECT_NE(data->GetParameterId(which), Data::kNoParameter) << name;
        EXPECT_EQ(data->GetParameterId(which), renderer->getParameterID(name)) << name;
    }
    EXPECT_EQ(data->GetTechniqueIndex(Data::kBakedIrradianceTechnique), 1);
    EXPECT_EQ(data->GetTechniqueIndex(Data::kPointLightTechnique), 2);
    EXPECT_EQ(data->GetTechniqueIndex(Data::kImportantPointLightTechnique), 3);
    EXPECT_EQ(data->GetTechniqueIndex(Data::kDefaultTechnique), 4);
    EXPECT_EQ(data->GetInitialTechnique(), 2);
    // The renderer's name decides this: "fx_ProfileCOMMON_Opaque_" counts as the common profile,
    // while "fx_Opaque_" further down does not.
    EXPECT_TRUE(data->IsCommonProfile());
    // A sampler without a texture: two empty light-map references.
    EXPECT_EQ(data->GetLightMapTextures().size(), 2u);
    EXPECT_FALSE(data->GetLightMapTextures()[0] || data->GetLightMapTextures()[1]);

    // Later changes of the material do not reach the ids: they were resolved once.
    material->setTechnique(0);
    EXPECT_EQ(data->GetInitialTechnique(), 2);

    // The opposite case, where none of the known names exists. Each id must then hold its "none"
    // value, and without a light-map sampler the texture list is empty rather than two null
    // entries.
    Make({}, {"unrelated"}, {"main"}, "fx_Opaque_");
    data = Attach();
    for (int i = 0; i < Data::kParameterIdCount; ++i)
        EXPECT_EQ(data->GetParameterId(static_cast<Data::ParameterId>(i)), Data::kNoParameter) << i;
    for (int i = 0; i < Data::kTechniqueIdCount; ++i)
        EXPECT_EQ(data->GetTechniqueIndex(static_cast<Data::TechniqueId>(i)), Data::kNoTechnique) << i;
    EXPECT_FALSE(data->IsCommonProfile());
    EXPECT_TRUE(data->GetLightMapTextures().empty());
    EXPECT_FALSE(data->UsesGeneratedWaterNormals());
}

TEST_F(MaterialUserDataTest, TheLightMapSamplerFallsBackByName)
{
    struct Case
    {
        std::vector<const char*> samplers;
        const char* expected; // null: none
    };
    // The samplers are listed in reverse order of preference, so taking the first match by
    // position would give "ambient-sampler" in the first case. "lightmap" in the last case shows
    // that upper and lower case matter.
    const Case cases[] = {
        {{"ambient-sampler", "LightMap", "LightMapSampler"}, "LightMapSampler"},
        {{"ambient-sampler", "LightMap"}, "LightMap"},
        {{"ambient-sampler"}, "ambient-sampler"},
        {{"lightmap", "Diffuse"}, nullptr},
    };
    for (const Case& c : cases) {
        Make(c.samplers);
        const Data* data = Attach();
        EXPECT_EQ(data->GetParameterId(Data::kLightMapSampler),
                  c.expected ? renderer->getParameterID(c.expected) : Data::kNoParameter)
            << (c.expected ? c.expected : "none");
    }
}

TEST_F(MaterialUserDataTest, LightMapSetsFromTheLightMapsName)
{
    struct Case
    {
        const char* lightMap;
        std::vector<const char*> registered;
        const char* first;  // the light map itself when null
        const char* second;
    };
    // The character after the first "_set" is replaced by 1 and by 2, and each resulting name is
    // looked up in the texture manager. A name that isn't found falls back to the bound light map.
    // So "room_set2_tga" with only "room_set1_tga" registered gives that texture first and the
    // light map itself second, and "a_setX_b_set1" gives "a_set1_b_set1" and "a_set2_b_set1".
    const Case cases[] = {
        {"room_set1_tga", {"room_set2_tga"}, nullptr, "room_set2_tga"},
        {"room_set1_tga", {}, nullptr, nullptr},
        {"room_set2_tga", {"room_set1_tga"}, "room_set1_tga", nullptr},
        {"room_tga", {"room_set1_tga", "room_set2_tga"}, nullptr, nullptr},
        // "_set" with nothing after it names no set.
        {"room_set", {"room_set1", "room_set2"}, nullptr, nullptr},
        // The first "_set" decides.
        {"a_setX_b_set1", {"a_set1_b_set1", "a_set2_b_set1"}, "a_set1_b_set1", "a_set2_b_set1"},
    };
    for (const Case& c : cases) {
        Restart();
        Make({"LightMapSampler"});
        // The set textures must be registered before Attach, which is when their names are looked
        // up.
        for (const char* name : c.registered)
            Register(name);
        zanith::video::ITexture* lightMap = Bind("LightMapSampler", c.lightMap);
        const Data* data = Attach();
        ASSERT_EQ(data->GetLightMapTextures().size(), 2u) << c.lightMap;
        const auto* first = data->GetLightMapTextures()[0].get();
        const auto* second = data->GetLightMapTextures()[1].get();
        EXPECT_EQ(first, c.first ? driver->getTextureManager()
                                       ->getTexture(driver->getTextureManager()->getTextureId(c.first))
                                       .get()
                                 : lightMap)
            << c.lightMap;
        EXPECT_EQ(second, c.second ? driver->getTextureManager()
                                         ->getTexture(driver->getTextureManager()->getTextureId(c.second))
                                         .get()
                                   : lightMap)
            << c.lightMap;
    }
}

TEST_F(MaterialUserDataTest, TextureParametersGiveSequencesAndReservedTextures)
{
    // None of these samplers has a name the ids know, so all results below come from the texture
    // names. "empty" gets no texture and "notATexture" is a float4 constant, and both must be
    // passed over.
    Make({"screen", "water", "waterToo", "cube", "plain", "empty"}, {"notATexture"});
    Bind("screen", "tv_sequence_01_tga");
    Bind("water", "RESERVED_generatedWaterNormals_TGA");
    Bind("waterToo", "reserved_generatedwaternormals_tga");
    Bind("cube", "Reserved_Level_Cube_Tga");
    Bind("plain", "rock_tga");
    const Data* data = Attach();
    ASSERT_EQ(data->GetSequences().size(), 1u);
    EXPECT_EQ(data->GetSequences()[0].GetParameterId(), renderer->getParameterID("screen"));
    // Both spellings count, so reserved names are compared without regard to case. The ids come in
    // the order of the parameters.
    EXPECT_EQ(data->GetWaterNormalParameters(),
              (std::vector<std::uint16_t>{renderer->getParameterID("water"), renderer->getParameterID("waterToo")}));
    EXPECT_EQ(data->GetLevelCubeParameters(), std::vector<std::uint16_t>{renderer->getParameterID("cube")});
    EXPECT_TRUE(data->HasReservedTextures());
    EXPECT_TRUE(data->UsesGeneratedWaterNormals());

    Make({"plain"});
    // A reserved name must match as a whole: the trailing "_x" makes this an ordinary texture.
    Bind("plain", "reserved_level_cube_tga_x");
    data = Attach();
    EXPECT_FALSE(data->HasReservedTextures());
    EXPECT_TRUE(data->GetSequences().empty());
}

TEST_F(MaterialUserDataTest, GeneratedWaterNormalsFromEitherIdOrTexture)
{
    struct Case
    {
        std::vector<const char*> samplers;
        bool uses;
    };
    const Case cases[] = {
        {{"GeneratedWaterNormalsLow"}, true},
        {{"GeneratedWaterNormals"}, true},
        {{"waterNormals"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        Make(c.samplers);
        // No texture is bound here, so the sampler's name alone decides, and either of the two
        // names is enough.
        EXPECT_EQ(Attach()->UsesGeneratedWaterNormals(), c.uses) << (c.samplers.empty() ? "none" : c.samplers[0]);
    }
}

using rendertest::CountedData;

TEST_F(MaterialUserDataTest, AttachingReplacesAndReleasesThePreviousUserData)
{
    Make({});
    int deleted = 0;
    // The material takes over the new object and the test keeps no reference, so replacing it must
    // delete it and raise the count to 1.
    material->setUserData(new CountedData(deleted));
    Data* first = Attach();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(material->getUserData(), first);
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(CustomMaterialUserData::Of(*material), first);
    // Held by another owner too, the old data outlives its replacement.
    first->grab();
    Data* second = Attach();
    // The extra reference keeps the first object alive, so its address cannot be reused and the
    // comparison is sound.
    EXPECT_NE(second, first);
    // The one reference left is the test's own, since the material let go of its reference. The
    // drop below ends the object, and the pointer must not be used after it.
    EXPECT_EQ(first->GetReferenceCount(), 1);
    first->drop();

    // A material without user data gets it on first asking; one with user
    // data of another kind answers none.
    Make({});
    Data* made = CustomMaterialUserData::Of(*material);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(material->getUserData(), made);
    // Replaces the data that Of made, so the earlier pointer is not used from here on.
    material->setUserData(new CountedData(deleted));
    EXPECT_EQ(CustomMaterialUserData::Of(*material), nullptr);
    // Releasing the material releases its user data too, which takes the count of deletions from 1
    // to 2.
    material.reset();
    EXPECT_EQ(deleted, 2);
}

TEST(CustomMaterialUserData, CollisionMaterialIsAnIdOrATexture)
{
    gametest::LevelResources resources;
    // Resource 3 is a map of one cell with the value 4, read back below at (0, 0).
    resources.Set(3, gametest::BuildCollisionMaterialTexture(1, 1, {4}));
    resources.Mount();
    CustomMaterialUserData data(nullptr);
    EXPECT_FALSE(data.HasCollisionMaterial());
    EXPECT_EQ(data.GetCollisionMaterialId(), -1);
    data.SetCollisionMaterialId(2);
    EXPECT_TRUE(data.HasCollisionMaterial());
    // -1 means no id. Clearing it first leaves the texture as the only thing that can make the
    // next check true.
    data.SetCollisionMaterialId(-1);
    data.LoadCollisionMaterialTexture(3);
    EXPECT_TRUE(data.HasCollisionMaterial());
    EXPECT_EQ(data.GetCollisionMaterialTexture(), CollisionMaterialTexture::Get(3).get());
    // A material that outlives the level's registry still reads its map.
    CollisionMaterialTexture::ClearAll();
    ASSERT_NE(data.GetCollisionMaterialTexture(), nullptr);
    EXPECT_EQ(data.GetCollisionMaterialTexture()->GetValue(0, 0), 4);
    {
        // Number 9 was never set in the resources, so this load fails, and the scope keeps the
        // expected log output quiet. A failed load also drops the map held before, leaving neither
        // id nor texture.
        gametest::LogFilterScope quiet(false, 4);
        data.LoadCollisionMaterialTexture(9);
    }
    EXPECT_FALSE(data.HasCollisionMaterial());
    // The registry is static and outlives the test, so it is emptied again for whichever test runs
    // next.
    CollisionMaterialTexture::ClearAll();
}

} // namespace
