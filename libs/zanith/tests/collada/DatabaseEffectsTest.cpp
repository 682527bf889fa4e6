/*
 * Writes small effect databases to a temporary folder, loads them and checks what the factory
 * makes of them: renderers with passes and default values, materials with overrides, vertex
 * attribute maps and the shared shadow volume material. The fixture joins a fake driver, a
 * recording factory and a recording logger, so a test can look at the built objects, the textures
 * asked for and the messages with their levels. A test that needs a working pass registers a fake
 * program under the pass's key before it builds the renderer. The last test compiles real GLSL on
 * an OpenGL ES context instead.
 */
#include "EGLTestContext.h"
#include "EffectDatabaseBuilder.h"
#include "FileSystemDriver.h"
#include "MaterialBuilders.h"
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/SEffectSource.h"
#include "zanith/collada/databaseEffects.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/scene/IShadowVolumeSceneNode.h"
#include "zanith/video/shader/CGLSLShaderManager.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using materialtest::param;
using FX = EffectDatabaseBuilder;

namespace {

// Type code and stencil depth can be changed between calls, so one driver plays several kinds: 8
// builds effects, 0 gives the shared null renderer, 1 builds nothing.
class EffectDriver : public materialtest::MaterialDriver
{
public:
    std::uint32_t getDriverTypeCode() const override { return type; }
    void setStencilBits(std::uint8_t bits) { m_limits.StencilBits = bits; }
    std::uint32_t type = 8;
};

// Headers are the define texts alone; textures are counted ones named after
// their image; sampler overrides are recorded and may be changed.
class TestFactory : public CColladaFactory
{
public:
    void getShaderHeader(const CColladaDatabase&, const res::SRecord&, const res::SRecord&, const res::SRecord& pass,
                         std::string& vertexHeader, std::string& fragmentHeader) override
    {
        // An absent string is null, and assigning null to a std::string is undefined, hence the
        // empty text. With nothing added to the defines, a test can work out the same shader key
        // in program().
        vertexHeader = pass.string(0x0C) ? pass.string(0x0C) : "";
        fragmentHeader = pass.string(0x18) ? pass.string(0x18) : "";
    }
    boost::intrusive_ptr<video::ITexture> loadTexture(const CColladaDatabase&, video::IVideoDriver*,
                                                      const res::SRecord& image) override
    {
        // Each request is recorded, repeats too, so the list's length shows whether a second build
        // loaded anything again.
        loads.push_back(image.string(8) ? image.string(8) : "");
        return new materialtest::CountedTexture(loads.back().c_str());
    }
    void overrideSamplerState(const CColladaDatabase&, video::ITexture*, SSamplerOverride& sampler) override
    {
        seen.push_back(sampler);
        if (forceMagFilter != 255)
            sampler.Values[4] = forceMagFilter;
    }
    void getEffectLibraries(const CColladaDatabase&, const res::SRecord&, SEffectSourceList& sources) override
    {
        // Appended behind what the list holds, so the effect itself stays the first source and
        // wins where names clash. No library takes part unless a test adds one.
        for (const SEffectSource& extra : libraries)
            sources.push_back(extra);
    }

    std::vector<std::string> loads;
    std::vector<SSamplerOverride> seen;
    std::uint32_t forceMagFilter = 255;
    std::vector<SEffectSource> libraries;
};

class DatabaseEffectsTest : public ::testing::Test
{
protected:
    DatabaseEffectsTest()
    {
        // On before the driver is made and off only after the fixture has dropped driver and
        // manager, so both live wholly inside the hook.
        core::SSharedString::poolHook(true);
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        driver = new EffectDriver();
    }
    ~DatabaseEffectsTest() override
    {
        // A failed ASSERT returns from a test before its releaseMaterial() calls. Resetting the
        // statics here keeps a material from outliving its driver and reaching the next test.
        scene::IShadowVolumeSceneNode::Material.reset();
        scene::IShadowVolumeSceneNode::MaterialCount = 0;
        driver.reset();
        manager.reset();
        brum::CrcChecker::Clear();
        core::SSharedString::poolHook(false);
    }

    // The database gets the fixture's recording factory. It is returned by value, as the object is
    // a handle that holds a reference to the loaded file.
    CColladaDatabase open(const std::string& name, const FX& fx)
    {
        SceneDatabaseBuilder b;
        fx.write(b);
        folder.write(name, b.buildText());
        return CColladaDatabase(name.c_str(), &factory);
    }

    // A program registered under the key of the two sources and headers, whose
    // fragment stage has the given parameters.
    boost::intrusive_ptr<video::IShader> program(const std::string& vertex, const std::string& vertexDefines,
                                                 const std::string& fragment, const std::string& fragmentDefines,
                                                 std::vector<video::SShaderParameterDef> parameters)
    {
        video::IShaderManager* shaders = driver->getShaderManager();
        // The key must be built from the same four texts the pass will use: the source names in
        // the pass and the headers from TestFactory. If one differs, the renderer does not find
        // this program and has to create one from the source files.
        const std::string key = detail::makeShaderKey(vertex.c_str(), vertexDefines, fragment.c_str(), fragmentDefines);
        boost::intrusive_ptr<video::IShader> shader(
            new materialtest::FakeShader(shaders->getNextId(), driver.get(), {}, 0, std::move(parameters), 0));
        EXPECT_TRUE(shaders->addShader(key.c_str(), shader));
        return shader;
    }

    bool logged(const std::string& text, std::int32_t level) const
    {
        for (const auto& line : log.lines)
            if (line.first == text && line.second == level)
                return true;
        return false;
    }
    std::size_t count(const std::string& text) const
    {
        std::size_t n = 0;
        for (const auto& line : log.lines)
            n += line.first == text;
        return n;
    }

    boost::intrusive_ptr<video::CMaterialRenderer> build(const CColladaDatabase& db, std::uint32_t effect,
                                                  CRootSceneNode* root = nullptr)
    {
        // String 0 is the effect's id, which may differ from its name. It names the renderer, and
        // a second build with the same id returns the renderer made before.
        const res::SRecord record = db.getEffect(effect);
        return factory.createMaterialRenderer(db, driver.get(), record, record.string(0), "file", root);
    }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
    TestFactory factory;
    boost::intrusive_ptr<EffectDriver> driver;
};

using video::CMaterial;
using video::CMaterialRenderer;
using video::ESPT_CONSTANT;
using video::ESPT_LIGHT;
using video::ESPT_TEXTURE;

std::vector<std::uint32_t> floats(std::initializer_list<float> values)
{
    std::vector<std::uint32_t> words;
    for (float v : values)
        words.push_back(FX::f(v));
    return words;
}

} // namespace

TEST_F(DatabaseEffectsTest, NullDriverSharesOneNullRendererAndMissingEffectsArePink)
{
    FX fx;
    // The effect has no technique, so the single one found below cannot come from the file.
    fx.effects.push_back({"fx", "fx", {}, {}, {}});
    const CColladaDatabase db = open("a.bsdb", fx);
    driver->type = 0;
    const auto null = build(db, 0);
    ASSERT_TRUE(null);
    EXPECT_STREQ(null->getName(), "NULL");
    ASSERT_EQ(null->getTechniqueCount(), 1);
    EXPECT_STREQ(null->getTechnique(0)->Name.c_str(), "NULL");
    ASSERT_EQ(null->getTechnique(0)->PassCount, 1);
    const video::SRenderPass& pass = null->getTechnique(0)->Passes[0];
    ASSERT_TRUE(pass.Shader);
    EXPECT_STREQ(pass.Shader->getName(), "NULL");
    EXPECT_EQ(pass.RenderStates.Word0, 0x18FF0001u);
    EXPECT_EQ(pass.RenderStates.Word1, 0x180007u);
    EXPECT_EQ(pass.RenderStates.BlendColor, 0u);
    EXPECT_EQ(pass.RenderStates.PolygonOffsetFactor, 0.0f);
    EXPECT_EQ(pass.RenderStates.SampleCoverageValue, 1.0f);
    // No record and another name, yet the same object: the null renderer depends on neither.
    EXPECT_EQ(factory.createMaterialRenderer(db, driver.get(), res::SRecord(), "other", "", nullptr), null);

    driver->type = 8;
    const auto pink = factory.createMaterialRenderer(db, driver.get(), res::SRecord(), "gone", "", nullptr);
    ASSERT_TRUE(pink);
    EXPECT_STREQ(pink->getName(), "Material PinkWireFrame");
    // Drivers of the fixed-function kinds build nothing from effects.
    driver->type = 1;
    EXPECT_FALSE(build(db, 0));
}

TEST_F(DatabaseEffectsTest, RenderStatesMoveBitExactly)
{
    // One technique per case: the bytes of the file's render states and the
    // words the pass must get.
    struct Case
    {
        // Where in the pass's state bytes the value is written, low byte first; a, b and c are
        // then expected in Word0, Word1 and BlendColor.
        std::uint32_t offset;
        std::uint32_t value;
        std::uint32_t a;
        std::uint32_t b;
        std::uint32_t c;
    };
    // Each case leaves the other state bits 0, so a bit that strays into another word shows. 7u <<
    // 12 at 0x08, for example, is bits 12-14 and must arrive as bits 24-26 of Word0. The last
    // three masks are the exact complement of the bits moved from 0x08, 0x0C and 0x10: at 0x0C
    // bits 12-23 and 25-30 are used, which leaves 0-11, 24 and 31, or 0x81000FFF.
    const Case cases[] = {
        {0x00, 0xA5, 0xA5, 0, 0},
        {0x00, 0x5A00, 0, 0, 0}, // byte 1 is not read
        {0x00, 0x5A0000, 0x5A00, 0, 0},
        {0x00, 0x3C000000, 0x3C0000, 0, 0},
        {0x08, 7u << 12, 7u << 24, 0, 0},
        {0x08, 3u << 30, 3u << 30, 0, 0},
        {0x0C, 7u << 12, 7u << 27, 0, 0},
        {0x08, 0xFFFu << 18, 0, 0xFFF, 0},
        {0x0C, 0x1FFu << 15, 0, 0x1FFu << 12, 0},
        {0x0C, 0x3Fu << 25, 0, 0x3Fu << 21, 0},
        {0x10, 1, 0, 1u << 27, 0},
        {0x14, 0x12345678, 0, 0, 0x12345678},
        // Bits that go nowhere.
        {0x08, 0x38FFFu, 0, 0, 0},
        {0x0C, 0x81000FFFu, 0, 0, 0},
        {0x10, 0xFFFFFFFEu, 0, 0, 0},
    };
    FX fx;
    FX::Effect effect{"fx", "fx", {}, {}, {}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        FX::Pass pass;
        for (std::uint32_t k = 0; k < 4; ++k)
            pass.states[cases[i].offset + k] = static_cast<std::uint8_t>(cases[i].value >> (8 * k));
        const float values[5] = {2.0f, 3.0f, 4.0f, 5.0f, 0.5f};
        // Five floats follow one another from 0x28 to 0x3B. No two are equal, so swapped fields
        // would fail.
        for (std::uint32_t f = 0; f < 5; ++f)
            for (std::uint32_t k = 0; k < 4; ++k)
                pass.states[0x28 + 4 * f + k] = static_cast<std::uint8_t>(FX::f(values[f]) >> (8 * k));
        effect.techniques.push_back({"c" + std::to_string(i), {pass}});
    }
    fx.effects.push_back(effect);
    const CColladaDatabase db = open("a.bsdb", fx);
    // The passes keep the builder's default sources and defines, so this one program serves every
    // technique.
    program("v.glsl", "", "f.glsl", "", {});
    const auto renderer = build(db, 0);
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->getTechniqueCount(), std::size(cases));
    for (std::uint8_t i = 0; i < std::size(cases); ++i) {
        const auto& s = renderer->getTechnique(i)->Passes[0].RenderStates;
        EXPECT_EQ(s.Word0, cases[i].a) << int(i);
        EXPECT_EQ(s.Word1, cases[i].b) << int(i);
        EXPECT_EQ(s.BlendColor, cases[i].c) << int(i);
        EXPECT_EQ(s.LineWidth, 2.0f);
        EXPECT_EQ(s.PointSize, 3.0f);
        EXPECT_EQ(s.PolygonOffsetFactor, 4.0f);
        EXPECT_EQ(s.PolygonOffsetUnits, 5.0f);
        EXPECT_EQ(s.SampleCoverageValue, 0.5f);
    }
}

TEST_F(DatabaseEffectsTest, BuildsPassesBindsAndDefaultsOnce)
{
    FX fx;
    FX::Effect effect{"fx", "Effect", {}, {}, {}};
    effect.parameters.push_back({"color", 7, 8, 1, 1, floats({1.0f, 0.5f, 0.25f, 1.0f}), {}, {}});
    // Of the four words, 2 becomes the wrap mode of the first axis, 1 the minification and 3 the
    // magnification filter, as checked on the texture below.
    effect.parameters.push_back({"tex", 13, 13, 1, 1, {2, 255, 1, 3}, {}, {"wall.png"}});
    // The 2 in place of 1 makes this parameter multidimensional: it is logged at level 2 and the
    // rest of the effect is still built.
    effect.parameters.push_back({"grid", 7, 8, 2, 1, floats({0, 0, 0, 0}), {}, {}});
    FX::Pass bound;
    bound.fragmentDefines = "#define A";
    // The first number tells a parameter of the effect, found by the index at the end, from a
    // global, found by the string. The symbol "missing" is not in the program, and index 99 is
    // past the three parameters of the effect. Neither bind may stop the build.
    bound.binds = {{"u_color", 0, 1, "", 0},   {"u_tex", 0, 1, "", 1},     {"u_grid", 0, 1, "", 2},
                   {"missing", 0, 1, "", 0},   {"u_time", 1, 1, "Time", 0}, {"u_sun", 1, 1, "Sun", 0},
                   {"u_color2", 0, 1, "", 99}};
    FX::Pass broken;
    // Neither a program nor a file exists under this name. The pass fails with a message but is
    // still counted, so PassCount is 2.
    broken.vertex = "nowhere.glsl";
    effect.techniques.push_back({"main", {bound, broken}});
    fx.effects.push_back(effect);
    const CColladaDatabase db = open("a.bsdb", fx);
    program("v.glsl", "", "f.glsl", "#define A",
            {param("u_color", ESPT_CONSTANT, video::ESPVT_FLOAT4), param("u_tex", ESPT_TEXTURE, video::ESPVT_SAMPLER2D),
             param("u_grid", ESPT_CONSTANT, video::ESPVT_FLOAT4), param("u_time", ESPT_CONSTANT, video::ESPVT_FLOAT),
             param("u_sun", 30, video::ESPVT_FLOAT4), param("u_color2", ESPT_CONSTANT, video::ESPVT_FLOAT4)});

    const auto renderer = build(db, 0);
    ASSERT_TRUE(renderer);
    EXPECT_STREQ(renderer->getName(), "fx");
    ASSERT_EQ(renderer->getTechniqueCount(), 1);
    EXPECT_EQ(renderer->getTechnique(0)->PassCount, 2);
    bool failed = false;
    for (const auto& line : log.lines)
        failed |= line.first.find("/Effect/main/pass_1: shader creation failed") != std::string::npos &&
                  line.second == 3;
    EXPECT_TRUE(failed);
    EXPECT_TRUE(logged("fx/main: invalid bind symbol: missing", 3));
    EXPECT_TRUE(logged("fx/grid: multidimensional parameters not supported yet", 2));

    // Globals named by binds are registered: light kinds as plain lights.
    video::CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager();
    const std::uint16_t time = globals->getId("Time");
    ASSERT_NE(time, 0xFFFF);
    EXPECT_EQ(globals->getDefinition(time)->ValueType, video::ESPVT_FLOAT);
    const std::uint16_t sun = globals->getId("Sun");
    ASSERT_NE(sun, 0xFFFF);
    // The program declares u_sun with type 30 and a float4 value; the global still becomes a light
    // in both type and value type.
    EXPECT_EQ(globals->getDefinition(sun)->Type, ESPT_LIGHT);
    EXPECT_EQ(globals->getDefinition(sun)->ValueType, video::ESPVT_LIGHT);

    // Defaults: the colour, and the texture with its sampler values.
    const std::uint16_t color = renderer->getParameterID("color");
    ASSERT_NE(color, 0xFFFF);
    core::vector4df value;
    ASSERT_TRUE(renderer->getParameterCvt(color, 0, value));
    EXPECT_EQ(value.Y, 0.5f);
    EXPECT_EQ(value.Z, 0.25f);
    ASSERT_EQ(factory.loads, std::vector<std::string>{"wall.png"});
    video::ITexture* texture = nullptr;
    ASSERT_TRUE(renderer->getParameter(renderer->getParameterID("tex"), 0, texture));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getWrap(0), 2u);
    EXPECT_EQ(texture->getMinFilter(), 1u);
    EXPECT_EQ(texture->getMagFilter(), 3u);
    ASSERT_EQ(factory.seen.size(), 1u);
    EXPECT_EQ(factory.seen[0].Values[2], 255u); // a 2D sampler has no third axis

    // The same name again: the renderer made before, its defaults as they are now.
    const core::vector4df changed(9, 9, 9, 9);
    // Differs from the file's default: if the second build made or filled the renderer anew, the 9
    // would turn back into 1 and wall.png would be loaded twice.
    ASSERT_TRUE(renderer->setParameterCvt(color, 0, changed));
    EXPECT_EQ(build(db, 0), renderer);
    ASSERT_TRUE(renderer->getParameterCvt(color, 0, value));
    EXPECT_EQ(value.X, 9.0f);
    EXPECT_EQ(factory.loads.size(), 1u);
}

TEST_F(DatabaseEffectsTest, TechniqueIndicesAndPassCountsFromTheFileAreChecked)
{
    FX fx;
    FX::Effect effect{"fx", "fx", {}, {}, {}};
    effect.techniques.push_back({"hq", {FX::Pass()}});
    effect.techniques.push_back({"lq", {FX::Pass()}});
    // A pass count whose record size wraps to 0 in 32 bits.
    effect.techniques.push_back({"huge", {FX::Pass()}, 0x40000000});
    // The bytes hold the table row by row, one technique index for each column. The LowEnd row is
    // the one used: Base takes technique 1, Glow 0, Broken 7 of only three, and Huge 2. The
    // HighEnd row holds just 0 and would give four valid techniques, so the count of 2 also shows
    // which row was read.
    effect.selection.rows = {"HighEnd", "LowEnd"};
    effect.selection.columns = {"Base", "Glow", "Broken", "Huge"};
    effect.selection.bytes = {0, 0, 0, 0, /* LowEnd: */ 1, 0, 7, 2};
    fx.effects.push_back(effect);
    const CColladaDatabase db = open("a.bsdb", fx);
    program("v.glsl", "", "f.glsl", "", {});
    const auto renderer = build(db, 0);
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->getTechniqueCount(), 2);
    // A selected technique goes by its column's name: Base is the file's "lq", Glow its "hq". The
    // two refused columns are left out and do not make the build fail.
    EXPECT_STREQ(renderer->getTechnique(0)->Name.c_str(), "Base");
    EXPECT_STREQ(renderer->getTechnique(1)->Name.c_str(), "Glow");
    EXPECT_TRUE(logged("fx/Broken: selected technique 7 does not exist", 3));
    EXPECT_TRUE(logged("fx/Huge: too many passes (1073741824)", 3));
}

TEST_F(DatabaseEffectsTest, LibraryEffectsJoinTechniquesByName)
{
    FX fx;
    FX::Effect main{"main", "main", {}, {}, {}};
    main.parameters.push_back({"color", 7, 8, 1, 1, floats({1, 1, 1, 1}), {}, {}});
    FX::Pass pass;
    pass.binds = {{"u_color", 0, 1, "", 0}};
    main.techniques.push_back({"shared", {pass}});
    FX::Effect library{"lib", "lib", {}, {}, {}};
    library.parameters.push_back({"extra", 4, 5, 1, 1, floats({0.75f}), {}, {}});
    // The same name as in the main effect with another default: 1 in the result means that the
    // main effect won, 2 would mean the library did.
    library.parameters.push_back({"color", 7, 8, 1, 1, floats({2, 2, 2, 2}), {}, {}});
    FX::Pass libraryPass;
    // Index 0 counts in the library's own parameter list, where it is "extra"; in the main effect
    // the same 0 means "color".
    libraryPass.binds = {{"u_extra", 0, 1, "", 0}};
    library.techniques.push_back({"shared", {libraryPass}});
    library.techniques.push_back({"own", {libraryPass}});
    fx.effects = {main, library};
    const CColladaDatabase db = open("a.bsdb", fx);
    program("v.glsl", "", "f.glsl", "",
            {param("u_color", ESPT_CONSTANT, video::ESPVT_FLOAT4), param("u_extra", ESPT_CONSTANT, video::ESPVT_FLOAT)});
    // Effect 1 of the same file serves as the library; it reaches the build through
    // getEffectLibraries().
    factory.libraries.push_back({db, db.getEffect(1)});

    const auto renderer = build(db, 0);
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->getTechniqueCount(), 2);
    EXPECT_STREQ(renderer->getTechnique(0)->Name.c_str(), "shared");
    EXPECT_STREQ(renderer->getTechnique(1)->Name.c_str(), "own");
    // The library's bind reached the existing technique, so "extra" is a
    // parameter with the library's default; "color" keeps the first source's.
    const std::uint16_t extra = renderer->getParameterID("extra");
    ASSERT_NE(extra, 0xFFFF);
    float value = 0;
    ASSERT_TRUE(renderer->getParameterCvt(extra, 0, value));
    EXPECT_EQ(value, 0.75f);
    core::vector4df color;
    ASSERT_TRUE(renderer->getParameterCvt(renderer->getParameterID("color"), 0, color));
    EXPECT_EQ(color.X, 1.0f);
}

TEST_F(DatabaseEffectsTest, MaterialsApplyOverridesByTheValueRules)
{
    FX fx;
    FX::Effect effect{"fx", "fx", {}, {}, {}};
    effect.parameters.push_back({"arr", 7, 8, 1, 3, floats({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}), {}, {}});
    effect.parameters.push_back({"tint", 7, 8, 1, 1, floats({0.5f, 0.5f, 0.5f, 0.5f}), {}, {}});
    core::CMatrix4 moved;
    // Element 12 is 5 where an identity has 0, which is how the check on "world" below tells
    // whether the override was applied.
    moved[12] = 5.0f;
    std::vector<std::uint32_t> movedWords;
    for (unsigned k = 0; k < 16; ++k)
        movedWords.push_back(FX::f(moved[k]));
    effect.parameters.push_back({"world", 10, 11, 1, 1, movedWords, {}, {}});
    effect.parameters.push_back({"uv", 10, 11, 1, 1, movedWords, {}, {}});
    effect.parameters.push_back({"lights", 19, 19, 1, 3, {}, {"#sun", "#", "#moon"}, {}});
    FX::Pass pass;
    pass.binds = {{"u_arr", 0, 1, "", 0},   {"u_tint", 0, 1, "", 1},   {"u_world", 0, 1, "", 2},
                  {"u_uv", 0, 1, "", 3},    {"u_lights", 0, 1, "", 4}};
    effect.techniques.push_back({"base", {pass}});
    effect.techniques.push_back({"glow", {pass}});
    fx.effects.push_back(effect);

    FX::Material material{"mat", "#fx", 0, {}};
    // One element for an array of three: element 0 becomes 7 and element 1 keeps its default of 2.
    material.overrides.push_back({"arr", 7, 1, floats({7, 7, 7, 7}), ""});
    // The word 3 comes with type 0, an int, for a float4 parameter, so the default of 0.5 has to
    // stay.
    material.overrides.push_back({"tint", 0, 1, {3}, ""});
    std::vector<std::uint32_t> identity;
    for (unsigned k = 0; k < 16; ++k)
        identity.push_back(FX::f(k % 5 == 0 ? 1.0000005f : 0.0000005f));
    material.overrides.push_back({"world", 10, 1, identity, ""});
    material.overrides.push_back({"uv", 11, 1, floats({0.25f, 0.5f, 90.0f, 2.0f, 1.0f}), ""});
    material.overrides.push_back({"lights", 19, 3, {}, ""});
    material.overrides.push_back({"nothing", 4, 1, floats({1}), ""});
    // Type 22 picks the base technique by name. The unknown name follows the good one, so it would
    // show if it reset the choice of "glow", index 1.
    material.overrides.push_back({"pick", 22, 1, {}, "glow"});
    material.overrides.push_back({"pick2", 22, 1, {}, "absent"});
    fx.materials.push_back(material);
    const CColladaDatabase db = open("a.bsdb", fx);
    program("v.glsl", "", "f.glsl", "",
            {param("u_arr", ESPT_CONSTANT, video::ESPVT_FLOAT4, 3), param("u_tint", ESPT_CONSTANT, video::ESPVT_FLOAT4),
             param("u_world", ESPT_CONSTANT, video::ESPVT_FLOAT4X4), param("u_uv", ESPT_CONSTANT, video::ESPVT_FLOAT4X4),
             param("u_lights", ESPT_LIGHT, video::ESPVT_LIGHT, 3)});

    const boost::intrusive_ptr<CRootSceneNode> root(new CRootSceneNode(db));
    const auto made = root->getOrCreateMaterial(db.getMaterial(0), driver.get());
    ASSERT_TRUE(made);
    EXPECT_STREQ(made->getName().c_str(), "mat");
    EXPECT_EQ(made->getOwner(), root.get());
    EXPECT_EQ(root->getMaterialCount(), 1u);
    EXPECT_EQ(made->getBaseTechnique(), 1); // "glow"; the unknown technique changed nothing

    // Too few elements: logged, the elements there are applied.
    EXPECT_TRUE(logged("Not enough elements in parameter array \"mat/arr\"", 3));
    const std::uint16_t arr = made->getMaterialRenderer()->getParameterID("arr");
    core::vector4df v;
    ASSERT_TRUE(made->getParameterCvt(arr, 0, v));
    EXPECT_EQ(v.X, 7.0f);
    ASSERT_TRUE(made->getParameterCvt(arr, 1, v));
    EXPECT_EQ(v.X, 2.0f);
    // A type the parameter does not take: logged, nothing set.
    EXPECT_TRUE(logged("parameter type mismatch when setting \"mat/tint\": want float4, got int", 3));
    ASSERT_TRUE(made->getParameterCvt(made->getMaterialRenderer()->getParameterID("tint"), 0, v));
    EXPECT_EQ(v.X, 0.5f);
    // An identity within the tolerance leaves the renderer's matrix.
    core::CMatrix4 m;
    ASSERT_TRUE(made->getParameter(made->getMaterialRenderer()->getParameterID("world"), m));
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m[0], 1.0f);
    // The texture matrix turns a quarter about (0.5, 0.5).
    ASSERT_TRUE(made->getParameter(made->getMaterialRenderer()->getParameterID("uv"), m));
    const core::CMatrix4 expected = detail::makeTextureMatrix(0.25f, 0.5f, 90.0f, 2.0f, 1.0f);
    for (unsigned k = 0; k < 16; ++k)
        EXPECT_NEAR(m[k], expected[k], 1e-6f) << k;
    // Literal values as well, since the loop above compares with makeTextureMatrix() and could
    // pass if that function were wrong. The quarter turn puts the factor 1 in m[1] and -2 in m[4];
    // m[9] comes to 0.5 - 0.25 = 0.25.
    EXPECT_NEAR(m[1], 1.0f, 1e-6f);
    EXPECT_NEAR(m[4], -2.0f, 1e-6f);
    EXPECT_NEAR(m[8], 0.5f + (0.0f - 0.0f) * 2.0f, 1e-5f);
    EXPECT_NEAR(m[9], 0.5f + (-0.25f) * 1.0f, 1e-5f);
    // Unknown names of other types are ignored without a message.
    for (const auto& line : log.lines)
        EXPECT_EQ(line.first.find("nothing"), std::string::npos) << line.first;

    // Light URLs stop at "#": the renderer queued its first light, the
    // material's override has no strings and queued none.
    EXPECT_EQ(root->getPendingLightBindingCount(), 1u);

    // The root made it once: both paths answer its cached material.
    EXPECT_EQ(root->getOrCreateMaterial(db.getMaterial(0), driver.get()), made);
    EXPECT_EQ(factory.createMaterial(db, driver.get(), db.getMaterial(0), root.get()), made);
    EXPECT_EQ(root->getMaterialCount(), 1u);
}

TEST_F(DatabaseEffectsTest, ShaderKeysDoNotCollide)
{
    // Plain joining would give "abcde" on both sides here, and "abde" on both sides in the next
    // line. The keys differ only if the borders between the four parts are kept.
    EXPECT_NE(detail::makeShaderKey("ab", "c", "d", "e"), detail::makeShaderKey("a", "bc", "d", "e"));
    EXPECT_NE(detail::makeShaderKey("a", "", "bd", "e"), detail::makeShaderKey("a", "b", "d", "e"));
    // Equal parts must give equal keys: program() and the factory each build the key for
    // themselves and have to meet.
    EXPECT_EQ(detail::makeShaderKey("a", "b", "c", "d"), detail::makeShaderKey("a", "b", "c", "d"));

    // A source name that leaves the data folders is refused, and the pass
    // goes on without a program.
    FX fx;
    FX::Effect effect{"fx", "fx", {}, {}, {}};
    FX::Pass pass;
    pass.vertex = "../../etc/v.glsl";
    effect.techniques.push_back({"t", {pass}});
    fx.effects.push_back(effect);
    const CColladaDatabase db = open("a.bsdb", fx);
    // A program waits under exactly this name, so a lookup by key alone would find it and log
    // nothing. The message shows that the name itself is checked.
    program("../../etc/v.glsl", "", "f.glsl", "", {});
    const auto renderer = build(db, 0);
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(logged("Scene database name refused: ../../etc/v.glsl", 3));
}

TEST_F(DatabaseEffectsTest, VertexAttributeMapsAreKeptWithTheFile)
{
    FX fx;
    FX::Effect effect{"fx", "fx", {}, {}, {}};
    effect.techniques.push_back({"a", {FX::Pass(), FX::Pass()}});
    effect.techniques.push_back({"b", {FX::Pass()}});
    fx.effects.push_back(effect);
    SceneDatabaseBuilder b;
    fx.write(b);
    // An instance-material record whose GLES bindings (at 0x24) name technique
    // "a" pass 0 and a technique the renderer lacks.
    const SceneDatabaseBuilder::Record instance = b.add(68);
    // Two rows of 12 bytes: the technique name at 0, the number of pass bindings at 4 and a
    // relative link to them at 8.
    const SceneDatabaseBuilder::Record techniques = b.table(instance, 0x24, 2, 12);
    b.string(techniques, 0, "a");
    b.u32(techniques, 4, 1);
    // The pass binding has its count at 4 and its link at 8 as well. Each pair it links to is a
    // slot byte followed by the attribute that feeds the slot.
    const SceneDatabaseBuilder::Record passBinding = b.add(12);
    b.relative(techniques, 8, passBinding);
    b.u32(passBinding, 4, 1);
    const SceneDatabaseBuilder::Record pairs = b.add(4);
    b.u8(pairs, 0, 3);                      // slot 3
    b.u8(pairs, 1, video::EVA_POSITION);    // fed by the position stream
    b.relative(passBinding, 8, pairs);
    // The second row, 12 bytes on. The renderer has no technique of this name, so the row must be
    // passed over without spoiling the map.
    b.string(techniques + 12, 0, "missing");
    folder.write("a.bsdb", b.buildText());
    // Loaded here and not by open(), which writes nothing but the effects and so leaves no place
    // for the instance record.
    const CColladaDatabase db("a.bsdb", &factory);
    program("v.glsl", "", "f.glsl", "", {});
    const auto renderer = build(db, 0);
    ASSERT_TRUE(renderer);
    const auto material = CMaterial::allocate(renderer, "m", 0);
    const res::SRecord record = db.getRoot().advance(instance, 68);

    boost::intrusive_ptr<scene::CMeshBuffer> buffer(new scene::CMeshBuffer());
    buffer->VertexStreams = new video::CVertexStreams();
    video::SVertexStream position;
    position.attributeId = video::EVA_POSITION;
    buffer->VertexStreams->streams.push_back(position);

    const auto map = factory.createVertexAttributeMap(material.get(), 0, record, buffer.get(), false);
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->get(0, 0));
    // The buffer's one stream has index 0, and the entries hold 0; 0xFF, as in the empty table
    // below, marks an attribute without a stream.
    EXPECT_EQ(map->get(0, 0)->Map[3], 0);
    EXPECT_EQ(map->get(0, 0)->Map[video::EVA_POSITION], 0);
    // The places the record does not fill share one empty table.
    ASSERT_TRUE(map->get(0, 1));
    EXPECT_EQ(map->get(0, 1), map->get(1, 0));
    EXPECT_EQ(map->get(0, 1)->Map[video::EVA_POSITION], 0xFF);

    EXPECT_EQ(factory.createVertexAttributeMap(material.get(), 0, record, buffer.get(), false), map);
    const auto forced = factory.createVertexAttributeMap(material.get(), 0, record, buffer.get(), true);
    ASSERT_TRUE(forced);
    EXPECT_NE(forced, map);
    // The file keeps the first map.
    EXPECT_EQ(factory.createVertexAttributeMap(material.get(), 0, record, buffer.get(), false), map);

    // A driver type of none of the groups gets nothing.
    driver->type = 0x400;
    // Forced, so that the map already kept with the file cannot answer for this driver type.
    EXPECT_FALSE(factory.createVertexAttributeMap(material.get(), 0, record, buffer.get(), true));
}

TEST_F(DatabaseEffectsTest, ShadowVolumeMaterialIsSharedAndMasksFollowTheStencilDepth)
{
    FX fx;
    FX::Effect effect{"ShadowVolume", "ShadowVolume", {}, {}, {}};
    FX::Pass pass;
    pass.states[1] = 0xAB; // not read
    // Byte 2 of the states lands in bits 8-15 of Word0, which the checks below cut out with >> 8
    // and 0xFF.
    pass.states[2] = 0xFF; // A bits 8-15
    for (const char* name : {"DepthPassFirstPass", "DepthPassSecondPass", "DepthFailFirstPass", "DepthFailSecondPass"})
        effect.techniques.push_back({name, {pass, pass}});
    fx.effects.push_back(effect);
    // Only the file is needed: acquireMaterial() takes no database and finds this one by itself,
    // so the returned handle is dropped.
    open("ShadowVolume.bsdb", fx);
    program("v.glsl", "", "f.glsl", "", {});
    CColladaFactory* const previous = CColladaDatabase::DefaultFactory;
    // acquireMaterial() has no factory argument, so the static default is replaced for the test
    // and put back at its end.
    CColladaDatabase::DefaultFactory = &factory;
    using Node = scene::IShadowVolumeSceneNode;

    driver->setStencilBits(4);
    Node::acquireMaterial(driver.get());
    ASSERT_TRUE(Node::Material);
    EXPECT_EQ(Node::MaterialCount, 1u);
    const auto& renderer = Node::Material->getMaterialRenderer();
    for (std::uint8_t t = 0; t < renderer->getTechniqueCount(); ++t) {
        // With 4 stencil bits the first pass gets 7 = 2^3 - 1 in place of the file's 0xFF; the
        // second pass keeps 0xFF.
        EXPECT_EQ((renderer->getTechnique(t)->Passes[0].RenderStates.Word0 >> 8) & 0xFF, 7u);
        EXPECT_EQ((renderer->getTechnique(t)->Passes[1].RenderStates.Word0 >> 8) & 0xFF, 0xFFu);
    }
    // The ids are the places of the four technique names in the effect. It has no further
    // technique for TechniqueDraw, which is therefore 0xFF.
    EXPECT_EQ(Node::TechniqueZPass[0], 0);
    EXPECT_EQ(Node::TechniqueZPass[1], 1);
    EXPECT_EQ(Node::TechniqueZFail[0], 2);
    EXPECT_EQ(Node::TechniqueZFail[1], 3);
    EXPECT_EQ(Node::TechniqueDraw, 0xFF);

    // A raw pointer, so that the comparison adds no reference and the last release can really drop
    // the material.
    const video::CMaterial* first = Node::Material.get();
    Node::acquireMaterial(driver.get());
    EXPECT_EQ(Node::Material.get(), first);
    EXPECT_EQ(Node::MaterialCount, 2u);
    // The first release lowers the count from 2 to 1 and keeps the material; the second takes it
    // to 0 and drops it.
    Node::releaseMaterial();
    EXPECT_TRUE(Node::Material);
    Node::releaseMaterial();
    EXPECT_FALSE(Node::Material);
    EXPECT_EQ(Node::TechniqueZFail[1], 3); // ids keep their values

    // Again with 8 bits (the renderer is shared): the masks are left alone.
    driver->setStencilBits(8);
    Node::acquireMaterial(driver.get());
    ASSERT_TRUE(Node::Material);
    // Still 7 from the first round. Had the passes been filled again from the file, this would be
    // 0xFF.
    EXPECT_EQ((Node::Material->getMaterialRenderer()->getTechnique(0)->Passes[0].RenderStates.Word0 >> 8) & 0xFF, 7u);
    Node::releaseMaterial();
    CColladaDatabase::DefaultFactory = previous;
}

TEST_F(DatabaseEffectsTest, ShadowVolumeWithoutDatabaseLeavesTheMaterialNull)
{
    scene::IShadowVolumeSceneNode::acquireMaterial(driver.get());
    EXPECT_FALSE(scene::IShadowVolumeSceneNode::Material);
    EXPECT_EQ(scene::IShadowVolumeSceneNode::MaterialCount, 0u);
    // A release without a successful acquire has to leave the count at 0; lowering an unsigned 0
    // would wrap to the largest value.
    scene::IShadowVolumeSceneNode::releaseMaterial();
    EXPECT_EQ(scene::IShadowVolumeSceneNode::MaterialCount, 0u);
}

namespace {

// Unlike EffectDriver, this one has a real GLSL shader manager, so sources are read through the
// file system and compiled. Its code 8 is the one with which the tests above build renderers.
class GLSLEffectDriver : public videotest::FileSystemDriver
{
public:
    explicit GLSLEffectDriver(io::IFileSystem* fileSystem)
        : FileSystemDriver(fileSystem, new video::CGLSLShaderManager())
    {
    }
    std::uint32_t getDriverTypeCode() const override { return 8; }
};

} // namespace

TEST_F(DatabaseEffectsTest, CompilesARealPassOnAnOpenGLESContext)
{
    // Declared first and outside the block below, so the context exists before the driver is made
    // and lasts until the driver and its programs are gone.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    ASSERT_TRUE(egl.make(why)) << why;
    std::string root = folder.path("");
    // path("") ends in a separator, which is dropped before the folder name goes to the file
    // system.
    root.pop_back();
    const std::string previous = fileSystem->getWorkingDirectory();
    fileSystem->changeWorkingDirectoryTo(root.c_str());
    // The pass names its sources without a folder, so the temporary folder has to be among the
    // places the file system searches.
    fileSystem->addFolderFileArchive(root.c_str(), false, false);
    folder.write("real.vert", "attribute highp vec4 Vertex;\nuniform mediump mat4 WorldViewProjectionMatrix;\n"
                              "void main(void) { gl_Position = WorldViewProjectionMatrix * Vertex; }\n");
    folder.write("real.frag", "uniform mediump vec4 tint;\nvoid main(void) { gl_FragColor = tint; }\n");

    FX fx;
    FX::Effect effect{"real", "real", {}, {}, {}};
    effect.parameters.push_back({"tint", 7, 8, 1, 1, floats({0.25f, 0.5f, 0.75f, 1.0f}), {}, {}});
    FX::Pass pass;
    pass.vertex = "real.vert";
    pass.fragment = "real.frag";
    // The shader text does not use this define; it matters as a part of the key looked up at the
    // end.
    pass.fragmentDefines = "#define REAL_PASS";
    pass.binds = {{"tint", 0, 0, "", 0}};
    effect.techniques.push_back({"main", {pass}});
    fx.effects.push_back(effect);
    {
        // The block ends the life of renderer, driver and database, in that order, while the EGL
        // context still exists and before the working directory is put back.
        const CColladaDatabase db = open("real.bsdb", fx);
        boost::intrusive_ptr<GLSLEffectDriver> gles(new GLSLEffectDriver(fileSystem.get()));
        const res::SRecord record = db.getEffect(0u);
        const auto renderer = factory.createMaterialRenderer(db, gles.get(), record, "real", "real.bsdb", nullptr);
        ASSERT_TRUE(renderer);
        const video::SRenderPass& compiled = renderer->getTechnique(0)->Passes[0];
        ASSERT_TRUE(compiled.Shader);
        EXPECT_TRUE(compiled.Shader->isReady());
        const std::uint16_t tint = renderer->getParameterID("tint");
        ASSERT_NE(tint, 0xFFFF);
        core::vector4df value;
        ASSERT_TRUE(renderer->getParameterCvt(tint, 0, value));
        EXPECT_EQ(value.Z, 0.75f);
        // The program is registered under its unambiguous key.
        const std::string key = detail::makeShaderKey("real.vert", "", "real.frag", "#define REAL_PASS");
        EXPECT_NE(gles->getShaderManager()->getId(key.c_str()), video::IShaderManager::InvalidId);
    }
    fileSystem->changeWorkingDirectoryTo(previous.c_str());
}
