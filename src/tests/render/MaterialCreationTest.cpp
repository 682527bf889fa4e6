// The game's material creation: the one-bit alpha test on the loaded records,
// the technique, fade-distance and depth-offset rules of the art's naming,
// and what every created material gets (user data, water maps, preparation).

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MaterialBuilders.h"
#include "level/CustomSceneManager.h"
#include "render/CustomMaterialUserData.h"
#include "render/RenderFactoryFixture.h"
#include "support/CallLog.h"
#include "zanith/collada/CRootSceneNode.h"

namespace {

using zanith::res::SRecord;
using zanith::video::CMaterial;
using zanith::video::CMaterialRenderer;
using RenderState = zanith::video::detail::renderpass::SRenderState;
using rendertest::MaterialParameterSpec;
using rendertest::MaterialSpec;

// The renderer every material of the test is made with, and whether the
// alpha-test request was up while the engine built it.
class RuleFactory : public CustomColladaFactory
{
public:
    // Hands the engine the renderer the test has already put in place instead of building one from
    // the effect record, so a test must fill renderer before it calls createMaterial. The state of
    // the alpha-test request is sampled here because it is dropped again by the time creation
    // returns.
    boost::intrusive_ptr<CMaterialRenderer> createMaterialRenderer(const zanith::collada::CColladaDatabase& database,
                                                                   zanith::video::IVideoDriver*, const SRecord& effect,
                                                                   const char*, const char*,
                                                                   zanith::collada::CRootSceneNode*) override
    {
        alphaTestWhileBuilt = IsAlphaTestRequested();
        std::string fragment;
        // Runs the header code while the request is still in its building state, so that
        // vertexHeader shows whether ALPHATEST was defined. The pass records are empty, and the
        // fragment header is discarded.
        getShaderHeader(database, effect, SRecord(), SRecord(), vertexHeader, fragment);
        return renderer;
    }
    boost::intrusive_ptr<CMaterialRenderer> renderer;
    // Overwritten on each build, so it describes the latest material whose renderer was asked for.
    bool alphaTestWhileBuilt = false;
    // The vertex header of a pass of the renderer being built.
    std::string vertexHeader;
};

// Holds the factory under test together with the driver, shader and database it works on. Tests
// take one of two routes: Create runs the whole creation from a mounted scene file, while Plain
// makes a bare material to which the test applies the rules itself.
class MaterialCreationTest : public rendertest::RenderFactoryTest
{
protected:
    MaterialCreationTest()
    {
        driver = new materialtest::MaterialDriver();
        shader = new materialtest::FakeShader(1, driver.get(), {}, 0);
        // A scale of 1 is neutral whether a distance is multiplied or divided by it, so tests that
        // are not about fading see unchanged distances.
        app.m_activeProfile.SetValue(CustomColladaFactory::kFadeScaleValue, 1.0f);
        CallLog::Clear();
    }
    ~MaterialCreationTest() override
    {
        // The renderer and the shader were built from the driver's raw pointer, so they are let go
        // before it. Left to member destruction, rules is declared first and would go last,
        // releasing its renderer after the driver reference.
        rules.renderer.reset();
        shader.reset();
        driver.reset();
    }

    // A renderer of the techniques named (one pass each, all with the same
    // render states) and the parameters given.
    void Renderer(const std::vector<const char*>& techniques,
                  std::vector<zanith::video::SShaderParameterDef> parameters = {}, const char* name = "fx")
    {
        std::vector<materialtest::STechniqueSpec> specs;
        for (const char* technique : techniques)
            specs.push_back({technique, {materialtest::SPassSpec(shader, {}, false)}});
        rules.renderer = materialtest::buildRenderer(driver.get(), name, std::move(parameters), specs);
        // A failed assertion leaves just this helper, not the calling test, which would then carry
        // on with a null renderer.
        ASSERT_TRUE(rules.renderer);
    }
    // The material of the record of that name in a database of the materials.
    boost::intrusive_ptr<CMaterial> Create(const std::vector<MaterialSpec>& materials, const std::string& id,
                                           std::uint32_t techniques = 2, std::uint32_t stateWord = 0,
                                           std::uint32_t fieldWord = 0)
    {
        // The order matters: the file is added under id 1, then mounted, and only then can
        // LoadModel(1) find it for the database.
        Add(1, "materials_bsdb", rendertest::MaterialSceneFile(materials, techniques, stateWord, fieldWord));
        Mount();
        // Kept in the fixture rather than in a local, because tests read the patched records and
        // create further materials from the same database after this returns. The rules object is
        // passed as its factory, so renderer requests reach RuleFactory.
        database = std::make_unique<zanith::collada::CColladaDatabase>(SceneObject::LoadModel(1), &rules);
        CallLog::Clear();
        // The last argument is the root scene node. With null there is no scene that could already
        // hold the material, so a new one is made.
        return rules.createMaterial(*database, nullptr, database->findMaterial(id.c_str()), nullptr);
    }
    // A material of the renderer named name, made by the engine with technique 0.
    boost::intrusive_ptr<CMaterial> Plain(const char* name)
    {
        // Neither a database nor the naming rules take part here, so the material still has
        // technique 0 when a test calls ApplyMaterialRules on it.
        return CMaterial::allocate(rules.renderer, name, 0);
    }
    std::string TechniqueOf(const CMaterial& material) const
    {
        // The material stores an index into its renderer's techniques. It is looked up in the
        // current rules.renderer, so the material must have been made with that renderer and not
        // with an earlier one.
        return rules.renderer->getTechnique(material.getBaseTechnique())->Name.c_str();
    }

    RuleFactory rules;
    boost::intrusive_ptr<materialtest::MaterialDriver> driver;
    boost::intrusive_ptr<zanith::video::IShader> shader;
    std::unique_ptr<zanith::collada::CColladaDatabase> database;
};

// The blend and depth word of a pass, the field before its render states,
// from the loaded effect record.
struct PassWords
{
    // Each vector gets one entry per row of its table, so a test that asks for three techniques
    // expects three equal words.
    std::vector<std::uint32_t> firstProfileStates;
    std::vector<std::uint32_t> firstProfileFields;
    std::vector<std::uint32_t> programmableStates;
};

// Reads the words back from the loaded records, not from a material, to show what creation wrote
// into them. It follows the effect of the material at index 0, so the material under test has to
// be listed first.
PassWords ReadPassWords(const zanith::collada::CColladaDatabase& database)
{
    PassWords words;
    const SRecord effect = database.getMaterialEffect(database.getMaterial(0));
    const zanith::res::SRecordTable first = effect.table(8, 12);
    for (std::uint32_t i = 0; i < first.size(); ++i) {
        // In this table the pass lies a further kEmbeddedPass into the record reached, whereas in
        // the programmable table below the states word is read straight from the record reached.
        const SRecord pass = first[i].relative(8, 224).advance(rendertest::kEmbeddedPass);
        words.firstProfileFields.push_back(pass.u32(24));
        words.firstProfileStates.push_back(pass.u32(rendertest::kStatesWord));
    }
    const zanith::res::SRecordTable programmable = effect.table(56, 12);
    for (std::uint32_t i = 0; i < programmable.size(); ++i)
        words.programmableStates.push_back(programmable[i].relative(8, 116).u32(rendertest::kStatesWord));
    return words;
}

// Blending (bit 19) on, depth function 6, depth writes (bit 23) off, and
// other bits that must stay.
constexpr std::uint32_t kTransparentWord = (1u << 19) | (6u << 12) | 0x40000003u;
// Seen against kTransparentWord, bit 19 is cleared, the depth function goes from 6 to 3 and bit 23
// is set, while the shared bits 0x40000003 stay. In full, 0x40086003 becomes 0x40803003.
constexpr std::uint32_t kAlphaTestedWord = (3u << 12) | (1u << 23) | 0x40000003u;

// Creates a material with a "1bit" sampler and checks the request, the shader header, the records
// and the reference value. Then it creates one without such a sampler from the same database and
// checks that nothing of this happens.
TEST_F(MaterialCreationTest, OneBitSamplersMakeTheEffectAlphaTestedOpaque)
{
    Renderer({"main"}, {materialtest::param("alphaRef", 12, zanith::video::ESPVT_FLOAT)});
    // The second sampler decides; the first has no "1bit" image, the
    // parameter before it is no sampler, and a second "1bit" sampler follows.
    const std::vector<MaterialSpec> materials = {
        {"leaves", {{4, "tree_1bit_tga"}, {13, "bark_tga"}, {13, "leaves_1bit_tga"}, {13, "more_1bit_tga"}}},
        {"bark", {{13, "bark_tga"}, {4, "x_1bit_tga"}, {13, ""}}},
    };
    // Three techniques, each starting with the transparent word, show that the change reaches all
    // of them and not just the first.
    const boost::intrusive_ptr<CMaterial> leaves = Create(materials, "leaves", 3, kTransparentWord, 0xABCDEF05u);
    ASSERT_TRUE(leaves);
    EXPECT_TRUE(rules.alphaTestWhileBuilt);
    EXPECT_NE(rules.vertexHeader.find("\n#define ALPHATEST"), std::string::npos) << rules.vertexHeader;
    // The request is up only during creation. If it stayed up, the next material would be built
    // with the alpha test too.
    EXPECT_FALSE(rules.IsAlphaTestRequested());
    const PassWords words = ReadPassWords(*database);
    // The low byte goes from 0x05 to 0x09, and the upper three bytes 0xABCDEF must survive the
    // write.
    EXPECT_EQ(words.firstProfileFields, std::vector<std::uint32_t>(3, 0xABCDEF09u));
    EXPECT_EQ(words.firstProfileStates, std::vector<std::uint32_t>(3, kAlphaTestedWord));
    EXPECT_EQ(words.programmableStates, std::vector<std::uint32_t>(3, kAlphaTestedWord));
    float reference = 0.0f;
    ASSERT_TRUE(leaves->getParameter(rules.renderer->getParameterID("alphaRef"), 0u, reference));
    EXPECT_EQ(reference, 0.5f);

    // A material without a "1bit" sampler changes no record and asks for no
    // alpha test.
    const std::vector<std::uint8_t> before(database->getResFile()->getContainer().getImage(),
                                           database->getResFile()->getContainer().getImage() +
                                               database->getResFile()->getContainer().getImageSize());
    // Called directly first, to check the return value apart from creation. The material does name
    // a "1bit" image, but on a parameter of type 4 rather than the sampler type 13, and its last
    // sampler has an empty image name.
    EXPECT_FALSE(CustomColladaFactory::ApplyOneBitAlphaTest(*database, database->findMaterial("bark")));
    const boost::intrusive_ptr<CMaterial> bark =
        rules.createMaterial(*database, nullptr, database->findMaterial("bark"), nullptr);
    ASSERT_TRUE(bark);
    EXPECT_FALSE(rules.alphaTestWhileBuilt);
    EXPECT_EQ(rules.vertexHeader.find("ALPHATEST"), std::string::npos) << rules.vertexHeader;
    ASSERT_TRUE(bark->getParameter(rules.renderer->getParameterID("alphaRef"), 0u, reference));
    // The variable still held 0.5 from the first material, so reading 0 proves that this
    // material's own value was fetched and left alone.
    EXPECT_EQ(reference, 0.0f);
    // The copy was taken after the first material had patched its records, so a difference here
    // could come only from the second one.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), database->getResFile()->getContainer().getImage()));
    // An empty record, such as a failed lookup might give, is answered with false.
    EXPECT_FALSE(CustomColladaFactory::ApplyOneBitAlphaTest(*database, SRecord()));
}

// Each row starts from technique 0 and checks which one the rules move to, given the material's
// name, the two requests and the techniques that exist.
TEST_F(MaterialCreationTest, TechniqueChoiceByNameAndRequests)
{
    struct Case
    {
        std::vector<const char*> techniques; // technique 0 is the engine's choice
        const char* material;
        bool soft;
        bool facing;
        const char* expected;
    };
    // The rows show the precedence. "Default" beats both requests, and "HardwareSkin" is kept
    // although "lighting" exists. A soft request counts only for a name with "_Soft": it takes
    // "SoftFacing" when facing is asked too and the technique exists, else "Soft". Facing alone
    // takes "main_Facing" before "_main_Facing". Failing these, "lighting" is used, and without it
    // technique 0 stays.
    const Case cases[] = {
        {{"PointLight_Static", "lighting", "Default"}, "m", true, true, "Default"},
        {{"HardwareSkin", "lighting"}, "m", false, false, "HardwareSkin"},
        {{"main", "Soft", "SoftFacing", "lighting"}, "smoke_Soft", true, true, "SoftFacing"},
        {{"main", "Soft", "lighting"}, "smoke_Soft", true, true, "Soft"},
        {{"main", "main_Facing", "Soft", "lighting"}, "smoke", true, true, "main_Facing"},
        {{"main", "Soft", "lighting"}, "smoke_Soft", true, false, "Soft"},
        {{"main", "Soft", "lighting"}, "smoke", true, false, "lighting"},
        {{"main", "_main_Facing", "lighting"}, "m", false, true, "_main_Facing"},
        {{"main", "main_Facing", "_main_Facing"}, "m", false, true, "main_Facing"},
        {{"main", "lighting"}, "m", false, true, "lighting"},
        {{"main", "lighting"}, "m", false, false, "lighting"},
        {{"main", "Soft"}, "m", false, false, "main"},
    };
    for (const Case& c : cases) {
        Renderer(c.techniques);
        const boost::intrusive_ptr<CMaterial> material = Plain(c.material);
        // Both requests are set on each round, true or false, so no row depends on what the
        // previous one left.
        rules.SetSoftMaterialRequest(c.soft);
        rules.SetFacingMaterialRequest(c.facing);
        rules.ApplyMaterialRules(*material, false);
        EXPECT_EQ(TechniqueOf(*material), c.expected) << c.techniques[0] << " " << c.material << " " << c.soft << c.facing;
    }
}

// Without the profile's soft particles a soft emitter's material follows
// the facing rule only; with them it gets its soft technique.
TEST_F(MaterialCreationTest, SoftRequestsNeedTheProfilesSoftParticles)
{
    Renderer({"main", "main_Facing", "Soft", "SoftFacing", "lighting"});
    const std::vector<MaterialSpec> materials = {{"smoke_Soft", {}}};
    Add(1, "materials_bsdb", rendertest::MaterialSceneFile(materials, 1, 0, 0));
    Mount();
    const zanith::collada::CColladaDatabase particles(SceneObject::LoadModel(1), &rules);
    for (const bool softParticles : {false, true}) {
        // The profile flag is the one thing that differs between the two rounds; the material name
        // and the requests are the same.
        SetFlag(CustomColladaFactory::kSoftParticlesFlag, softParticles);
        rules.SetSoftMaterialRequest(true);
        rules.SetFacingMaterialRequest(true);
        // Has no part in the technique expected here. It is raised so that the last check can see
        // creation lower it.
        rules.SetAdjustRequest(true);
        const boost::intrusive_ptr<CMaterial> material =
            rules.createMaterial(particles, nullptr, particles.findMaterial("smoke_Soft"), nullptr);
        ASSERT_TRUE(material);
        EXPECT_EQ(TechniqueOf(*material), softParticles ? "SoftFacing" : "main_Facing");
        // Creation uses the requests up, which is why the loop has to raise them again for its
        // second round.
        EXPECT_FALSE(rules.IsSoftMaterialRequested() || rules.IsFacingMaterialRequested() ||
                     rules.IsAlphaTestRequested() || rules.IsAdjustRequested());
    }
}

TEST_F(MaterialCreationTest, FadeDistancesFollowTheProfilesScale)
{
    using zanith::video::ESPVT_FLOAT;
    struct Case
    {
        const char* technique;
        const char* minName;
        const char* maxName;
        float scale;
        float min;
        float max;
    };
    // The plain technique multiplies: 10 and 100 at scale 0.5 give 5 and 50. The "_InvertFade"
    // technique divides: the same values give 20 and 200. A scale of 0 counts as unset, which also
    // keeps the inverted case from dividing by zero. The numbers are exact in binary, so they can
    // be compared without a tolerance.
    const Case cases[] = {
        {"lighting", "minDetailDistance", "maxDetailDistance", 0.5f, 5.0f, 50.0f},
        {"lighting_InvertFade", "minDetailDistance", "maxDetailDistance", 0.5f, 20.0f, 200.0f},
        {"lighting", "minFadeDistance", "maxFadeDistance", 2.0f, 20.0f, 200.0f},
        // A profile without a scale leaves the distances.
        {"lighting", "minDetailDistance", "maxFadeDistance", 0.0f, 10.0f, 100.0f},
        {"lighting_InvertFade", "minDetailDistance", "maxFadeDistance", 0.0f, 10.0f, 100.0f},
    };
    for (const Case& c : cases) {
        // The detail distance wins over the fade distance when both exist.
        const bool fadeBeside = std::string(c.minName) != "minFadeDistance";
        std::vector<zanith::video::SShaderParameterDef> parameters = {
            materialtest::param(c.minName, 0, ESPVT_FLOAT), materialtest::param(c.maxName, 0, ESPVT_FLOAT)};
        // Added only when the row does not already use this name, since the renderer would
        // otherwise be given the same parameter twice.
        if (fadeBeside)
            parameters.push_back(materialtest::param("minFadeDistance", 0, ESPVT_FLOAT));
        Renderer({c.technique}, parameters);
        const boost::intrusive_ptr<CMaterial> material = Plain("m");
        const std::uint16_t minId = rules.renderer->getParameterID(c.minName);
        const std::uint16_t maxId = rules.renderer->getParameterID(c.maxName);
        const std::uint16_t fadeId = rules.renderer->getParameterID("minFadeDistance");
        ASSERT_TRUE(material->setParameter(minId, 0u, 10.0f) && material->setParameter(maxId, 0u, 100.0f));
        if (fadeBeside) {
            // The value 7 differs from the other distances and must come back unscaled, which
            // shows that the competing parameter was passed over.
            ASSERT_TRUE(material->setParameter(fadeId, 0u, 7.0f));
        }
        // The scale must be in the profile before the rules run, as they write the scaled
        // distances into the material at that point.
        app.m_activeProfile.SetValue(CustomColladaFactory::kFadeScaleValue, c.scale);
        rules.ApplyMaterialRules(*material, false);
        float min = 0.0f;
        float max = 0.0f;
        ASSERT_TRUE(material->getParameter(minId, 0u, min) && material->getParameter(maxId, 0u, max));
        EXPECT_EQ(min, c.min) << c.technique << " " << c.scale;
        EXPECT_EQ(max, c.max) << c.technique << " " << c.scale;
        float fade = 0.0f;
        if (fadeBeside) {
            EXPECT_TRUE(material->getParameter(fadeId, 0u, fade) && fade == 7.0f) << c.technique;
        }
    }
}

TEST_F(MaterialCreationTest, DepthOffsetsGoOnEveryTechniquesFirstPass)
{
    using Field = RenderState::E_FIELD;
    struct Case
    {
        const char* material;
        bool offset;
        float factor;
        float units;
    };
    // In the offset rows the units are twice the factor. When a name holds two suffixes the low
    // one wins, even though the high one comes first. The last row lists the values a first pass
    // has when no offset applies.
    const Case cases[] = {
        {"wall_LowOffset", true, -0.5f, -1.0f},
        {"wall_MediumOffset", true, -1.0f, -2.0f},
        {"wall_HighOffset", true, -2.0f, -4.0f},
        {"wall_HighOffset_LowOffset", true, -0.5f, -1.0f},
        {"wall", false, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Built by hand because the Renderer helper gives each technique a single pass, and a
        // second pass is needed to see that it stays untouched.
        std::vector<materialtest::STechniqueSpec> specs = {
            {"main", {materialtest::SPassSpec(shader, {}, false), materialtest::SPassSpec(shader, {}, false)}},
            {"lighting", {materialtest::SPassSpec(shader, {}, false)}}};
        // The offset is written into the renderer's own passes, not into the material, so each row
        // needs a new renderer or it would inherit the previous row's offset.
        rules.renderer = materialtest::buildRenderer(driver.get(), "fx", {}, specs);
        ASSERT_TRUE(rules.renderer);
        // The key is taken before the rules run. Changed render states must give a changed key,
        // even for a technique reached only through the loop over all techniques.
        const std::uint32_t keyBefore = rules.renderer->getTechniqueKey(1);
        const boost::intrusive_ptr<CMaterial> material = Plain(c.material);
        rules.ApplyMaterialRules(*material, false);
        for (std::uint8_t t = 0; t < 2; ++t) {
            const RenderState& states = rules.renderer->getTechnique(t)->Passes[0].RenderStates;
            EXPECT_EQ(states.get(Field::PolygonOffsetFillEnable), c.offset ? 1u : 0u) << c.material;
            EXPECT_EQ(states.PolygonOffsetFactor, c.factor) << c.material;
            EXPECT_EQ(states.PolygonOffsetUnits, c.units) << c.material;
        }
        // Only first passes change.
        EXPECT_EQ(rules.renderer->getTechnique(0)->Passes[1].RenderStates, RenderState()) << c.material;
        if (c.offset) {
            EXPECT_NE(rules.renderer->getTechniqueKey(1), keyBefore) << c.material;
        }
    }
}

// Every created material gets fresh user data; one that reads generated
// water normals has the level scene make its water maps (the preparation
// without a node that follows is the level scene's, tested with it).
TEST_F(MaterialCreationTest, CreatedMaterialsGetUserDataAndArePrepared)
{
    auto* scene = dynamic_cast<CustomSceneManager*>(app.device->getSceneManager());
    ASSERT_NE(scene, nullptr);
    // A manager left from earlier would make the later checks meaningless, so the test starts
    // without one.
    scene->DestroyWaterManager();
    Renderer({"main"});
    const std::vector<MaterialSpec> materials = {{"stone", {}}, {"lake", {}}};
    const boost::intrusive_ptr<CMaterial> stone = Create(materials, "stone");
    ASSERT_TRUE(stone);
    auto* data = dynamic_cast<CustomMaterialUserData*>(stone->getUserData());
    ASSERT_NE(data, nullptr);
    // The material holds the sole reference. The raw pointer here adds none and is valid only
    // while the material keeps its user data.
    EXPECT_EQ(data->GetReferenceCount(), 1);
    EXPECT_EQ(scene->GetWaterManager(), nullptr);

    // The sampler's name is what triggers the water maps, so the same database serves again with a
    // renderer that has this parameter.
    Renderer({"main"}, {materialtest::param("GeneratedWaterNormalsLow", 2, zanith::video::ESPVT_SAMPLER2D)});
    const boost::intrusive_ptr<CMaterial> lake =
        rules.createMaterial(*database, nullptr, database->findMaterial("lake"), nullptr);
    ASSERT_TRUE(lake && lake->getUserData());
    EXPECT_NE(scene->GetWaterManager(), nullptr);
    // The manager belongs to the scene and outlives the material, so it is taken down explicitly.
    scene->DestroyWaterManager();
}

// A material its scene already holds comes back as it is: its technique is
// not chosen again from the one the rules chose, and its user data stays.
TEST_F(MaterialCreationTest, AMaterialTheSceneHoldsIsNotMadeAgain)
{
    // The first creation moves from "PointLight" to "Default". A second run of the rules would
    // start from "Default" and could end elsewhere, for instance at "lighting".
    Renderer({"PointLight", "Default", "lighting"});
    const std::vector<MaterialSpec> materials = {{"lamp", {}}};
    Add(1, "materials_bsdb", rendertest::MaterialSceneFile(materials, 1, 0, 0));
    Mount();
    const zanith::collada::CColladaDatabase lamps(SceneObject::LoadModel(1), &rules);
    boost::intrusive_ptr<zanith::collada::CRootSceneNode> root(new zanith::collada::CRootSceneNode(lamps));
    const SRecord record = lamps.findMaterial("lamp");
    const boost::intrusive_ptr<CMaterial> lamp = rules.createMaterial(lamps, nullptr, record, root.get());
    ASSERT_TRUE(lamp);
    EXPECT_EQ(TechniqueOf(*lamp), "Default");
    // Files the material under its record, so that the second createMaterial call with the same
    // record and root finds it.
    root->addMaterial(record, lamp);
    auto* data = dynamic_cast<CustomMaterialUserData*>(lamp->getUserData());
    ASSERT_NE(data, nullptr);
    // Marks the user data with a value that fresh data would not carry over, in addition to the
    // pointer comparison below.
    data->SetCollisionMaterialId(4);
    CallLog::Clear();
    // Raised to show two things: it does not alter the held material's technique, and it is still
    // lowered when creation returns early.
    rules.SetFacingMaterialRequest(true);
    EXPECT_EQ(rules.createMaterial(lamps, nullptr, record, root.get()), lamp);
    EXPECT_EQ(TechniqueOf(*lamp), "Default");
    EXPECT_EQ(lamp->getUserData(), data);
    EXPECT_EQ(data->GetCollisionMaterialId(), 4);
    EXPECT_FALSE(rules.IsFacingMaterialRequested());
    // The log was cleared just before the second call, so an empty one means that returning the
    // held material did none of the logged work.
    EXPECT_TRUE(CallLog::Calls().empty());
    root->removeMaterial(lamp.get());
}

} // namespace
