// The post effects on the OpenGL ES driver over Mesa, with a test
// "PostEffect.bsdb" holding the seventeen effects (Null a copy of
// "texture0", Desaturate a grey by "scale", the others copies that keep
// their parameters): the parameter objects' techniques, ids, defaults and
// writes, the parameters the manager sets itself, and a chain of two effects
// read back as pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/PostEffectsFixture.h"
#include "render/EffectPixelFixture.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/texture/CTextureManager.h"

namespace {

using zanith::core::vector2df;
using zanith::core::vector3df;
using zanith::core::vector4df;
using zanith::video::CMaterial;
using zanith::video::ITexture;

// One uniform of a test effect. The type is spelled as in the effect description; GlslType and
// Description take the vector size from the character after "float", so a vector type has to be
// "float" and one digit.
struct Parameter
{
    const char* name;
    const char* type; // float, float2, float3, float4, sampler2D
};

struct EffectSpec
{
    const char* name;
    std::vector<Parameter> parameters;
    // Adds the techniques "Low" and "VeryLow" beside "default", for an effect whose technique can
    // follow the quality level.
    bool lowTechniques = false;
};

// Bloom leaves out "bloomFactor", so that its id is the missing one.
const std::vector<EffectSpec>& Effects()
{
    // The order is the order of the effect ids: the tests look up Effects()[id] and compare its
    // name with the material the manager made for that id. A new or moved row must keep this
    // match.
    static const std::vector<EffectSpec> effects = {
        {"Null", {}},
        {"Freeze", {}},
        {"Photo", {{"offsetX", "float"}, {"offsetY", "float"}}, true},
        {"Bloom", {{"blurOffsetX", "float"}, {"blurOffsetY", "float"}, {"threshold", "float4"}}},
        {"Blur", {{"blurOffsetX", "float"}, {"blurOffsetY", "float"}, {"scale", "float"}}},
        {"DOFBlur", {{"blurOffsetX", "float"}, {"blurOffsetY", "float"}}},
        {"Filter",
         {{"offsetX", "float"},
          {"offsetY", "float"},
          {"offset", "float"},
          {"weight0", "float3"},
          {"weight1", "float3"},
          {"weight2", "float3"}}},
        {"Flash", {{"threshold", "float"}}},
        {"Lens",
         {{"scale", "float"}, {"uvScale", "float"}, {"offsetX", "float"}, {"offsetY", "float"},
          {"texture1", "sampler2D"}}},
        {"Distortion", {{"scale", "float"}, {"texture1", "sampler2D"}}},
        {"DepthOfField",
         {{"scale", "float"},
          {"focus", "float"},
          {"range", "float"},
          {"rangeClear", "float"},
          {"blurOffsetX", "float"},
          {"blurOffsetY", "float"},
          {"depthTexture", "sampler2D"},
          {"depthInfo", "float4"}}},
        {"RadialBlur", {{"center", "float2"}, {"scale", "float"}}},
        {"RadialCircleBlur",
         {{"center", "float2"}, {"scale", "float"}, {"circleRayIn", "float"}, {"circleRayOut", "float"}}},
        {"MenuBackground",
         {{"center", "float2"},
          {"scale", "float"},
          {"desaturation", "float"},
          {"additiveColor", "float3"},
          {"multiplyColor", "float3"}}},
        {"MotionBlur", {{"blurOffsetX", "float"}, {"blurOffsetY", "float"}}},
        {"Desaturate", {{"scale", "float"}}},
        {"IGM", {{"blurOffsetX", "float"}, {"blurOffsetY", "float"}, {"scale", "float"}}},
    };
    return effects;
}

constexpr const char* kQuadVertexShader = R"(attribute highp vec4 Vertex;
attribute mediump vec2 TexCoord0;
uniform mediump mat4 WorldViewProjectionMatrix;
varying mediump vec2 vTexCoord0;

void main(void)
{
    vTexCoord0 = TexCoord0;
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
)";

// Turns "float3" into "vec3" by keeping what follows the first five characters. The two types
// without a vector size have to return earlier, since "float" would end up as a bare "vec".
std::string GlslType(const std::string& type)
{
    if (type == "float")
        return "float";
    if (type == "sampler2D")
        return "sampler2D";
    return "vec" + type.substr(5);
}

// Copies "texture0" (Desaturate: mixed toward its grey by "scale"); every
// other parameter only guards a branch real values never take, which keeps
// it in the program.
std::string FragmentShader(const EffectSpec& effect)
{
    std::string s = "precision mediump float;\nuniform sampler2D texture0;\nvarying mediump vec2 vTexCoord0;\n";
    // Starting from a literal keeps the expression valid for effects without parameters, such as
    // Null. Flash gives "0.0 + threshold".
    std::string guard = "0.0";
    for (const Parameter& p : effect.parameters) {
        const std::string type = p.type;
        s += "uniform " + GlslType(type) + " " + p.name + ";\n";
        // The sum has to be a single float, so a sampler contributes one texel's red and a vector
        // its x. One use of each uniform is enough: a GLSL compiler may drop an unused one, and
        // its parameter would then have no id.
        if (type == "sampler2D")
            guard += std::string(" + texture2D(") + p.name + ", vTexCoord0).r";
        else
            guard += std::string(" + ") + p.name + (type == "float" ? "" : ".x");
    }
    s += "void main(void)\n{\n    vec4 c = texture2D(texture0, vTexCoord0);\n";
    if (std::string(effect.name) == "Desaturate")
        s += "    c.rgb = mix(c.rgb, vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))), scale);\n";
    // The result has to depend on the guard, or the compiler could remove the sum and its uniforms
    // with it. Even a guard of +inf fails the comparison and leaves the copied colour.
    s += "    float guard = " + guard + ";\n    gl_FragColor = guard < -1.0e30 ? vec4(guard) : c;\n}\n";
    return s;
}

// Writes the JSON source of the effects: for each entry of the table its passes, the binds from
// shader names to parameters of the same name, and the parameters. The entries are spliced into
// the decimated effects' description, so that one database serves both.
std::string Description(const std::string& decimated)
{
    std::string effects;
    for (const EffectSpec& effect : Effects()) {
        std::string binds = R"("texture0": "texture0")";
        std::string parameters = R"({"name": "texture0", "type": "sampler2D"})";
        for (const Parameter& p : effect.parameters) {
            binds += std::string(", \"") + p.name + "\": \"" + p.name + "\"";
            const std::string type = p.type;
            std::string value;
            if (type != "sampler2D") {
                // The digit after "float" is the number of components: "float3" gives n = 3 and
                // the value "[0, 0, 0]". Samplers take no value. The zeros differ from many
                // defaults of the parameter objects, so a value that was not written shows up in
                // the tests.
                const int n = type == "float" ? 1 : type[5] - '0';
                value = ", \"value\": [0";
                for (int i = 1; i < n; ++i)
                    value += ", 0";
                value += "]";
            }
            parameters += std::string(", {\"name\": \"") + p.name + "\", \"type\": \"" + type + "\"" + value + "}";
        }
        // Culling, depth test and blending are off so that the quad replaces each pixel it covers
        // whatever the target held before; otherwise the exact colours read back later would
        // depend on earlier drawing.
        const std::string pass = std::string(R"({"vertexShader": "post/Quad.vsh", "fragmentShader": "post/)") +
                                 effect.name + R"(.fsh", "renderStates": {"CullFaceEnable": false,
            "DepthTestEnable": false, "DepthMask": false, "BlendEnable": false}, "binds": {)" + binds + "}}";
        std::string techniques = R"({"name": "default", "passes": [)" + pass + "]}";
        // The lower techniques reuse the same pass. They differ by name and index alone, which is
        // all the technique test looks at.
        if (effect.lowTechniques)
            for (const char* name : {"Low", "VeryLow"})
                techniques += std::string(R"(, {"name": ")") + name + R"(", "passes": [)" + pass + "]}";
        // Each entry starts with a comma because it follows the decimated effects, so their list
        // must hold at least one entry.
        effects += std::string(R"(, {"id": ")") + effect.name + R"(", "techniques": [)" + techniques +
                   "], \"parameters\": [" + parameters + "]}";
    }
    // The decimated effects' stages stay in the same file.
    const std::size_t end = decimated.rfind("]}");
    // Cuts the text at its last "]}", which closes the effect list and the whole object, appends
    // the new entries and closes both again. The given description must therefore end in exactly
    // that pair, without a space between.
    return decimated.substr(0, end) + effects + "]}";
}

// Builds the test database from generated sources and runs the manager on the real driver. The
// folder "own" holds the sources and "data" receives the generator's output. A test calls Make
// first, then changes parameters or draws a frame, and reads the result back through Written or
// ExpectScreen.
class PostEffectsGL : public rendertest::EffectPixelTest
{
protected:
    void SetUp() override
    {
        EffectPixelTest::SetUp();
        // A fatal failure in the base's SetUp leaves only that function, so the driver is checked
        // again before it is used.
        ASSERT_NE(driver, nullptr);
        own.write("PostEffect.json", Description(rendertest::PostEffectDescription()));
        std::error_code made;
        ASSERT_TRUE(std::filesystem::create_directories(own.path("post"), made)) << made.message();
        own.write("post/Quad.vsh", kQuadVertexShader);
        // The decimated effects keep their place in the description, so their stage shaders must
        // lie beside the others when the generator runs.
        own.write("post/Stage.vsh", rendertest::kStageVertexShader);
        own.write("post/Stage.fsh", rendertest::kStageFragmentShader);
        for (const EffectSpec& effect : Effects())
            own.write(std::string("post/") + effect.name + ".fsh", FragmentShader(effect));
        zanith::makedata::DataGenerator generator;
        ASSERT_TRUE(generator.run(own.path(""), data.path(""), {"PostEffect.json"})) << generator.error();

        zanith::video::STextureDesc desc;
        desc.PixelFormat = zanith::video::EPF_R8G8B8A8;
        desc.Width = desc.Height = 2;
        desc.HasMipmaps = false;
        // Added under this name before any manager exists, because the manager binds it to Lens as
        // "texture1" when it is built.
        sphere = driver->getTextureManager()->addTexture("sphere_normal_tga", desc, false).first;
        ASSERT_NE(sphere, nullptr);
        sphere->getState().Flags |= ITexture::ETF_RESIDENT;
        device = new gametest::DriverDevice(driver.get());
        // The instance pointer is global. The old value is kept so that TearDown can put it back
        // and later tests do not reach this fixture's resources.
        previousResources = zanith::collada::CResFileManager::Inst;
        zanith::collada::CResFileManager::Inst = resources.get();
        PostEffects::ResetScreenSize();
        // Level 2 gives the manager two targets, which the chain test needs, and a render scale of
        // 1 keeps them at the screen's size.
        app.m_postEffectsLevel = 2;
        app.m_activeProfile.SetValue(Structs::PerformanceProfile::kRenderScaleValue, 1.0f);
    }
    void TearDown() override
    {
        // The manager goes first, while the global instance still points to this fixture's
        // resources. The device and the texture follow before the base takes down what it set up.
        effects.reset();
        zanith::collada::CResFileManager::Inst = previousResources;
        device.reset();
        sphere.reset();
        EffectPixelTest::TearDown();
    }
    // Builds a new manager at the given technique level. The level has to be set first, because
    // the techniques are chosen during construction.
    void Make(std::int32_t techniqueLevel = 0)
    {
        SetQuality(techniqueLevel);
        // The old manager is destroyed before the new one is constructed. With a single reset the
        // argument would be built first, and the old destructor would then run last and clear
        // static state, such as the screen size, that the new manager had just filled.
        effects.reset();
        effects.reset(new PostEffects(device.get()));
    }
    // The screen's pixels along one row, each channel within tolerance of
    // expected (0xAABBGGRR).
    void ExpectScreen(std::uint32_t expected, int tolerance, const std::string& what)
    {
        for (const int x : {1, 32, 62}) {
            const std::uint32_t pixel = Probe(x, 40);
            // Compares one byte at a time, red first. Both sides become signed ints so that the
            // difference can go below zero: got 0x4A against 0x4C is -2, which passes with a
            // tolerance of 2.
            for (int shift = 0; shift < 32; shift += 8) {
                const int got = static_cast<int>((pixel >> shift) & 0xFF);
                const int want = static_cast<int>((expected >> shift) & 0xFF);
                EXPECT_LE(std::abs(got - want), tolerance)
                    << std::hex << pixel << " at " << std::dec << x << " " << what;
            }
        }
    }
    // Reads a parameter back from the material by its shader name, so a test sees what Apply or
    // the manager wrote and not the object's own fields. V must fit the parameter's type. The
    // checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a value;
    // after a failure the zero value is returned.
    template <class V>
    V Written(PostEffects::EffectParam& p, const char* name)
    {
        CMaterial& m = *p.GetMaterial();
        V value{};
        const std::uint16_t id = m.getMaterialRenderer()->getParameterID(name);
        EXPECT_NE(zanith::video::CMaterialRenderer::InvalidParameter, id) << name;
        EXPECT_TRUE(m.getParameter(id, 0, value)) << name;
        return value;
    }

    zanith::test::TempFolder own;
    boost::intrusive_ptr<ITexture> sphere;
    boost::intrusive_ptr<zanith::IDevice> device;
    zanith::collada::CResFileManager* previousResources = nullptr;
    std::unique_ptr<PostEffects> effects;
};

// Every kind gets its material by name and "texture0" = target 0; the
// technique follows the level where the renderer has it; ids come from the
// renderer (the missing one stays 0xFFFF) and the defaults are the table's.
TEST_F(PostEffectsGL, TheKindsTakeTheirMaterialsTechniquesIdsAndDefaults)
{
    for (const std::int32_t level : {0, 1, 2}) {
        Make(level);
        for (std::uint32_t id = 0; id < PostEffects::k_effectCount; ++id) {
            PostEffects::EffectParam& p = *effects->GetParam(id);
            ASSERT_NE(p.GetMaterial(), nullptr) << id;
            EXPECT_STREQ(Effects()[id].name, p.GetMaterial()->getName().c_str());
            EXPECT_EQ(effects->GetTargetTexture(0), Written<ITexture*>(p, "texture0")) << id;
            EXPECT_TRUE(p.NeedsSceneCapture()) << "fresh";
        }
        CMaterial& photo = *effects->GetParam(PostEffects::k_photo)->GetMaterial();
        // Indexed by the level, so level 1 expects "Low" and level 2 "VeryLow".
        const char* names[] = {"default", "Low", "VeryLow"};
        EXPECT_EQ(photo.getMaterialRenderer()->getTechniqueID(zanith::core::SSharedString::acquire(names[level], false)),
                  photo.getTechnique())
            << level;
        EXPECT_EQ(0, effects->GetParam(PostEffects::k_blur)->GetMaterial()->getTechnique()) << "no Low: kept";
    }
    // The checks from here on use the manager of the last round, built at level 2; the defaults
    // are not expected to depend on the level.
    auto& bloom = *effects->GetParam<PostEffects::EffectParamBloom>(PostEffects::k_bloom);
    EXPECT_EQ(PostEffects::EffectParam::k_noParameter, bloom.m_bloomFactorId);
    EXPECT_NE(PostEffects::EffectParam::k_noParameter, bloom.m_thresholdId);
    EXPECT_EQ(vector4df(1, 1, 1, 1), bloom.bloomFactor) << "the default even without the parameter";
    EXPECT_EQ(vector4df(0.5f, 0.5f, 0.5f, 0.0f), bloom.threshold);
    EXPECT_EQ(0.0025f, bloom.blurOffsetY);
    const auto& menu = *effects->GetParam<PostEffects::EffectParamMenuBackground>(PostEffects::k_menuBackground);
    EXPECT_EQ(vector3df(1.473f, 1.195f, 0.933f), menu.multiplyColor);
    EXPECT_EQ(0.51f, menu.desaturation);
    const auto& lens = *effects->GetParam<PostEffects::EffectParamLens>(PostEffects::k_lens);
    EXPECT_EQ(0.1875f, lens.offsetY);
    EXPECT_EQ(0.3f, effects->GetParam<PostEffects::EffectParamIGM>(PostEffects::k_igm)->scale);
}

// The writes of Apply: as stored, Blur's and IGM's scale × 0.2, DepthOfField's
// scale × 0.2 and range as its reciprocal (a stored 0 passes +inf), Filter's
// rows × strength; the capture-once kinds answer false once applied.
TEST_F(PostEffectsGL, ApplyWritesTheValues)
{
    Make();
    auto& blur = *effects->GetParam<PostEffects::EffectParamBlur>(PostEffects::k_blur);
    blur.Apply();
    // The stored default is 1, so 1 × 0.2 is written; IGM's 0.3 becomes 0.06 below. Products are
    // compared with FLOAT_EQ to allow for rounding, while values passed on unchanged are compared
    // exactly.
    EXPECT_FLOAT_EQ(0.2f, Written<float>(blur, "scale"));
    EXPECT_EQ(0.002f, Written<float>(blur, "blurOffsetX"));
    auto& igm = *effects->GetParam<PostEffects::EffectParamIGM>(PostEffects::k_igm);
    igm.Apply();
    EXPECT_FLOAT_EQ(0.06f, Written<float>(igm, "scale"));

    auto& dof = *effects->GetParam<PostEffects::EffectParamDepthOfField>(PostEffects::k_depthOfField);
    dof.Apply();
    // The stored default is 1000, and 1 / 1000 = 0.001 is what arrives.
    EXPECT_FLOAT_EQ(0.001f, Written<float>(dof, "range"));
    EXPECT_FLOAT_EQ(0.2f, Written<float>(dof, "scale"));
    EXPECT_EQ(7.0f, Written<float>(dof, "focus"));
    dof.range = 0.0f;
    dof.Apply();
    EXPECT_EQ(std::numeric_limits<float>::infinity(), Written<float>(dof, "range"));

    auto& filter = *effects->GetParam<PostEffects::EffectParamFilter>(PostEffects::k_filter);
    filter.Apply();
    EXPECT_EQ(vector3df(0, 1, 0), Written<vector3df>(filter, "weight1"));
    EXPECT_EQ(vector3df(0, 0, 0), Written<vector3df>(filter, "weight0"));
    // The strength has no uniform of its own and shows only as a factor on the rows: 0.5 × (2, 4,
    // 6) = (1, 2, 3). The stored weights stay unscaled, so applying again does not shrink them
    // further.
    filter.strength = 0.5f;
    filter.weight2 = vector3df(2, 4, 6);
    filter.Apply();
    EXPECT_EQ(vector3df(0, 0.5f, 0), Written<vector3df>(filter, "weight1"));
    EXPECT_EQ(vector3df(1, 2, 3), Written<vector3df>(filter, "weight2"));
    EXPECT_EQ(0.008f, Written<float>(filter, "offsetX"));

    auto& circle = *effects->GetParam<PostEffects::EffectParamRadialCircleBlur>(PostEffects::k_radialCircleBlur);
    // A negative scale has to pass through as it is, without being clamped to 0.
    circle.scale = -0.02f;
    circle.Apply();
    EXPECT_EQ(-0.02f, Written<float>(circle, "scale"));
    EXPECT_EQ(0.3f, Written<float>(circle, "circleRayOut"));

    for (std::uint32_t id = 0; id < PostEffects::k_effectCount; ++id) {
        PostEffects::EffectParam& p = *effects->GetParam(id);
        p.Apply();
        // Freeze, Flash and IGM keep the picture they captured, so after Apply they ask for no
        // further capture until Reset. The other kinds need the scene anew in each frame.
        const bool once = id == PostEffects::k_freeze || id == PostEffects::k_flash || id == PostEffects::k_igm;
        EXPECT_EQ(!once, p.NeedsSceneCapture()) << id;
        p.Reset();
        EXPECT_TRUE(p.NeedsSceneCapture()) << id;
    }
}

// The parameters the manager sets itself after the build.
TEST_F(PostEffectsGL, TheManagerBindsItsTexturesAndCentres)
{
    Make();
    auto& distortion = *effects->GetParam(PostEffects::k_distortion);
    EXPECT_EQ(effects->GetDistortionTexture(), Written<ITexture*>(distortion, "texture1"));
    auto& dof = *effects->GetParam(PostEffects::k_depthOfField);
    EXPECT_EQ(effects->GetDepthTexture(), Written<ITexture*>(dof, "depthTexture"));
    EXPECT_EQ(vector4df(-10.001f, 1.0001f, RANGE_NORMAL_NEAR, 1.0f / (RANGE_NORMAL_FAR - RANGE_NORMAL_NEAR)),
              Written<vector4df>(dof, "depthInfo"));
    auto& lens = *effects->GetParam(PostEffects::k_lens);
    EXPECT_EQ(sphere.get(), Written<ITexture*>(lens, "texture1"));
    // The filter and the wrap are read from the fixture's own texture object: the manager changes
    // the shared texture itself and not a copy.
    EXPECT_EQ(zanith::video::ETF_LINEAR, sphere->getMinFilter());
    EXPECT_EQ(zanith::video::ETC_CLAMP_TO_EDGE, sphere->getWrap(2));
    // The quad's coordinates are shifted by half a texel, which moves their middle as well. For a
    // width of 100 they run from 0.005 to 1.005, so the centre is 0.505 and not 0.5.
    const vector2df centre(0.5f + 0.5f / kSize, 0.5f + 0.5f / kSize);
    EXPECT_EQ(centre, effects->GetParam<PostEffects::EffectParamRadialBlur>(PostEffects::k_radialBlur)->center);
    EXPECT_EQ(centre,
              effects->GetParam<PostEffects::EffectParamRadialCircleBlur>(PostEffects::k_radialCircleBlur)->center);
}

// A chain of two: the scene (red) lands in Null's target, Null copies it
// into Desaturate's target, Desaturate brings it to the screen grey by its
// scale.
TEST_F(PostEffectsGL, AChainOfTwoEffectsReachesTheScreen)
{
    Make();
    struct Case
    {
        float scale;
        std::uint32_t expected; // 0xAABBGGRR
        int tolerance;
    };
    // Red weighs 0.299 in the grey: 0.299 × 255 is about 76, or 0x4C in each colour channel, with
    // 2 allowed for shader precision. At scale 0 the mix returns its first colour, so red has to
    // come back exactly.
    for (const Case c : {Case{1.0f, 0xFF4C4C4Cu, 2}, Case{0.0f, 0xFF0000FFu, 0}}) {
        // Priority 1 sorts Desaturate before the current effect, which counts as 0. It is pushed
        // first and takes target 0, Null takes target 1, and the passes then run in reverse, Null
        // before Desaturate. In the second round the call replaces the entry instead of adding
        // another.
        effects->AddEffect(PostEffects::k_desaturate, 1);
        effects->GetParam<PostEffects::EffectParamDesaturate>(PostEffects::k_desaturate)->scale = c.scale;
        effects->SetCurrentEffect(PostEffects::k_null);
        ASSERT_TRUE(driver->beginScene(0));
        // The count runs on from frame to frame, so it is set back before each one.
        effects->m_passCount = 0;
        effects->PreRender(false);
        ASSERT_EQ(effects->GetRenderTarget(1), driver->getCurrentRenderTarget());
        // A clear to opaque red stands for the scene. It has to come between PreRender and
        // PostRender, while the innermost target is bound; elsewhere it would colour the wrong
        // surface.
        driver->setClearColor(zanith::video::SColor(255, 0, 0, 255).color);
        driver->clearBuffers(1);
        effects->PostRender(false);
        EXPECT_EQ(2, effects->m_passCount);
        // The pixels are read from the current target, so the screen must be bound again before
        // the probe.
        ASSERT_EQ(driver->getBaseRenderTarget(), driver->getCurrentRenderTarget());
        ExpectScreen(c.expected, c.tolerance, "scale " + std::to_string(c.scale));
        driver->endScene();
    }
}

// The game's own "PostEffect.bsdb", made from its sources by the same
// writer, in place of the test's: every effect's shaders compile on Mesa
// and its material has each parameter its kind writes or the manager sets.
class PostEffectsGLGameData : public PostEffectsGL
{
protected:
    void SetUp() override
    {
        PostEffectsGL::SetUp();
        // The base's ASSERTs end only its own SetUp, so without this check the code below would go
        // on with a half-built fixture.
        if (HasFatalFailure())
            return;
        zanith::makedata::DataGenerator generator;
        ASSERT_TRUE(generator.make(ARKWARDEN_ASSETS_DIR "/game", {"effects/PostEffect.json"})) << generator.error();
        std::error_code made;
        std::filesystem::create_directories(data.path("effects"), made);
        // The error code is tested and not the return value, because create_directories returns
        // false without an error when the folder already exists.
        ASSERT_FALSE(made) << made.message();
        for (const auto& [name, bytes] : generator.files()) {
            // These two are skipped, so whatever the data folder already holds under their names
            // stays in place.
            if (name == "glsl.config" || name == "GLSL/file.map")
                continue;
            // The game finds the database and the picture beside it by their
            // base names; the database names its shaders with their folder.
            const bool shader = name.size() > 4 && name[name.size() - 4] == '.' && name.back() == 'h';
            // A shader, known by a dot four characters from the end and a final h as in ".vsh",
            // keeps its folder. Other files lose theirs: "effects/PostEffect.bsdb" becomes
            // "PostEffect.bsdb" and overwrites the test's database. A name without a slash stays
            // whole, since npos + 1 wraps to 0.
            data.write(shader ? name : name.substr(name.rfind('/') + 1), bytes);
        }
    }
};

TEST_F(PostEffectsGLGameData, EveryEffectCompilesWithTheParametersOfItsKind)
{
    Make();
    for (std::uint32_t id = 0; id < PostEffects::k_effectCount; ++id) {
        const char* const name = PostEffects::k_effectNames[id];
        CMaterial* material = effects->GetParam(id)->GetMaterial();
        ASSERT_NE(nullptr, material) << name;
        const zanith::video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
        // Having a material is not enough, as the engine can supply a fallback renderer; the name
        // shows that the effect itself was loaded.
        EXPECT_STREQ(name, renderer.getName()) << "not the fallback";
        // The test's table, where Bloom alone leaves out "bloomFactor".
        std::vector<const char*> parameters = {"texture0"};
        for (const Parameter& p : Effects()[id].parameters)
            parameters.push_back(p.name);
        if (id == PostEffects::k_bloom)
            parameters.push_back("bloomFactor");
        for (const char* parameter : parameters)
            EXPECT_NE(zanith::video::CMaterialRenderer::InvalidParameter, renderer.getParameterID(parameter))
                << name << " " << parameter;
    }
    // One pass of each over a red scene, in the phase it runs in, reaches
    // the screen: its program linked and drew.
    for (std::uint32_t id = 0; id < PostEffects::k_effectCount; ++id) {
        effects->ClearEffects();
        effects->SetCurrentEffect(id);
        // An effect is drawn only in the phase it belongs to, so both calls of the frame get the
        // same flag. With the other one the pass count would stay 0.
        const bool scenePhase = effects->GetParam(id)->RunsInScenePhase();
        ASSERT_TRUE(driver->beginScene(0));
        effects->m_passCount = 0;
        effects->PreRender(scenePhase);
        driver->setClearColor(zanith::video::SColor(255, 0, 0, 255).color);
        driver->clearBuffers(1);
        effects->PostRender(scenePhase);
        EXPECT_EQ(1, effects->m_passCount) << PostEffects::k_effectNames[id];
        driver->endScene();
    }
    // Read after both loops, so messages from building the materials and from drawing count alike.
    for (const auto& line : log.lines)
        EXPECT_LT(line.second, 3) << line.first;
}

// The game's Desaturate turns the red scene grey; its Null copies it.
TEST_F(PostEffectsGLGameData, TheGamesNullAndDesaturateDrawTheScene)
{
    Make();
    struct Case
    {
        std::uint32_t id;
        std::uint32_t expected; // 0xAABBGGRR
    };
    // No scale is set for Desaturate here, so the full grey also depends on the parameter object's
    // default. Both effects run in the screen phase, hence the false passed to PreRender and
    // PostRender.
    for (const Case c : {Case{PostEffects::k_null, 0xFF0000FFu}, Case{PostEffects::k_desaturate, 0xFF4C4C4Cu}}) {
        effects->ClearEffects();
        effects->SetCurrentEffect(c.id);
        ASSERT_TRUE(driver->beginScene(0));
        effects->PreRender(false);
        driver->setClearColor(zanith::video::SColor(255, 0, 0, 255).color);
        driver->clearBuffers(1);
        effects->PostRender(false);
        ExpectScreen(c.expected, 2, PostEffects::k_effectNames[c.id]);
        driver->endScene();
    }
}

} // namespace
