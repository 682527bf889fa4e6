/*
 * Exercises the material renderer manager from outside: tests open a creation context, declare
 * parameters, build techniques out of passes, bind shader parameters and end the context, which
 * yields a renderer id. The fixture supplies a fake driver, six global parameters and a fake
 * shader program, and the tests compare the finished renderer's parameter map, names and log lines
 * with literal values. The order matters: passes belong between beginning and ending a technique,
 * bindings need the technique that ending returns, and the context ends last. Other tests follow
 * the fallback to a pink wireframe renderer, default materials, snapshots, removal and the loading
 * of built-in kinds.
 */
#include "MaterialBuilders.h"
#include "EGLTestContext.h"
#include "RecordingLogger.h"

#include "zanith/video/shader/CGLSLShaderManager.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/video/shader/IShaderManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

using namespace materialtest;

namespace {

using Holder = CMaterialRendererManager::SCreationContextHolder;
using RS = detail::renderpass::SRenderState;

// A driver whose global ids for program parameters come from a table, and
// whose type can play the OpenGL ES driver (its shader manager is a GLSL one).
class BindingDriver : public MaterialDriver
{
public:
    BindingDriver() : MaterialDriver(new CGLSLShaderManager()) {}
    // The index counts within the given category. A name without a table entry yields 0xFFFF,
    // which the manager takes as having no global, so with an empty table no shader parameter is
    // tied to one by name.
    std::uint16_t getShaderParameterGlobalID(const IShader* shader, std::uint16_t index, std::uint32_t category,
                                             std::uint16_t) const override
    {
        const auto found = globalsByName.find(shader->getParameters(category)[index].getName());
        return found != globalsByName.end() ? found->second : 0xFFFF;
    }
    std::uint32_t getDriverTypeCode() const override { return type; }

    // Fill this before the renderer is ended; a shader parameter listed here is then bound to that
    // global without an explicit bind call. The id must name a global of a fitting kind: u_scale
    // uses 2, a float, and u_tex uses 5, the sampler.
    std::map<std::string, std::uint16_t> globalsByName;
    // Selects the fallback program the manager can find for this driver. The tests rely on 0 and 8
    // having one and on 1 having none.
    std::uint32_t type = 0;
};

// Each test gets a fresh driver, and with it a fresh manager and global table. Renderers and
// holders local to a test body are destroyed before TearDown runs, so the block count there sees
// only what was truly left behind.
class MaterialRendererManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Technique names need the running pool, so it is started before anything that could
        // create one.
        core::SSharedString::poolHook(true);
        // Taken before the driver exists, so that whatever the driver and its managers allocate
        // must be gone again when TearDown compares.
        blocksBefore = memory::getMatrix4BlocksInUse();
        driver = new BindingDriver();
        // Makes g0 to g4 constant floats and g5 a 2D sampler. Tests address them by number, as in
        // 2 for a float or 5 for the texture, so changing the order or kinds here changes which
        // bindings fit.
        for (int i = 0; i < 6; ++i) {
            const std::string name = "g" + std::to_string(i);
            globals().addParameter(name.c_str(), i == 5 ? ESPT_TEXTURE : ESPT_CONSTANT,
                                   i == 5 ? ESPVT_SAMPLER2D : ESPVT_FLOAT, 1);
        }
        // Category 0: one automatic parameter, then a colour, a float, a
        // texture with its bias, a light, a float2 and an instanciable array.
        program = new FakeShader(3, driver.get(),
                                 {param("WorldMatrix", 80, ESPVT_FLOAT4X4), param("u_color", 0, ESPVT_FLOAT4),
                                  param("u_scale", 0, ESPVT_FLOAT), param("u_tex", 2, ESPVT_SAMPLER2D, 1, 0),
                                  param("u_tex_bias", 59, ESPVT_FLOAT, 1, 0), param("u_light3Color", 27, ESPVT_LIGHT),
                                  param("u_offset", 0, ESPVT_FLOAT2), param("u_bones", 0, ESPVT_FLOAT4, 4, 0xFF, 1)},
                                 1);
    }
    void TearDown() override
    {
        // The program goes first, then the driver with its managers; only after both can the
        // matrix block count be back at its starting value. The pool is stopped last, when the
        // objects that carry names have been released.
        program.reset();
        driver.reset();
        EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore);
        core::SSharedString::poolHook(false);
    }

    CMaterialRendererManager& manager() { return *driver->getMaterialRendererManager(); }
    CGlobalMaterialParameterManager& globals() { return *driver->getGlobalMaterialParameterManager(); }

    // Drops its own reference at once and hands back the id; the manager keeps the renderer
    // registered, which is what makes the name count as taken. A failed creation is reported as
    // 0xFFFF.
    std::uint16_t registerPink(const char* name)
    {
        const auto renderer = manager().createPinkWireframeRenderer(driver.get(), name);
        return renderer ? renderer->getID() : 0xFFFF;
    }

    // Text and level must both match exactly. Lines are not consumed, so an earlier identical line
    // also satisfies a later check; clear the logger first where that matters.
    bool logged(const std::string& text, int level) const
    {
        for (const auto& line : logger.lines)
            if (line.first == text && line.second == level)
                return true;
        return false;
    }

    boost::intrusive_ptr<BindingDriver> driver;
    // Bindings address its parameters by position: 0 WorldMatrix, 1 u_color, 2 u_scale, 3 u_tex, 4
    // u_tex_bias, 5 u_light3Color, 6 u_offset, 7 u_bones. Index 8 is therefore the first one past
    // the end.
    boost::intrusive_ptr<IShader> program;
    std::size_t blocksBefore = 0;
    // Built with the fixture, before SetUp, and keeps its lines for the whole test unless a test
    // clears them.
    zanith::test::RecordingLogger logger;
};

// Covers how a taken name is made unique, how strict mode differs, and what happens when no name
// can be found.
TEST_F(MaterialRendererManagerTest, NamesGrowByLetterSuffix)
{
    Holder holder;
    ASSERT_NE(registerPink("Renderer"), 0xFFFF);
    // 0xFFFF here means that no existing renderer answered the request, not that it failed: the
    // filled holder shows success. The refused long name below returns the same value with an
    // empty holder, so callers must test the holder.
    EXPECT_EQ(manager().beginMaterialRenderer(holder, driver.get(), "Renderer", false), 0xFFFF);
    ASSERT_TRUE(holder);
    EXPECT_STREQ(holder->getName(), "RendererA");
    // Takes RendererA to RendererZ and RendererAA to RendererAZ, which uses up the one-letter
    // suffixes and the two-letter ones starting with A.
    for (char c = 'A'; c <= 'Z'; ++c) {
        registerPink((std::string("Renderer") + c).c_str());
        registerPink((std::string("RendererA") + c).c_str());
    }
    // The holder still carries the RendererA context, so beginning again replaces it and logs a
    // warning. The next name is RendererBAA: stepping past AZ turns the A into B and also
    // lengthens the suffix.
    manager().beginMaterialRenderer(holder, driver.get(), "Renderer", false);
    EXPECT_TRUE(logged("trying to create renderer Renderer: context in use, will be invalidated", 2));
    ASSERT_TRUE(holder);
    EXPECT_STREQ(holder->getName(), "RendererBAA");

    // Strict: an existing name is answered with its id and no context.
    const std::uint16_t existing = manager().getId("RendererQ");
    EXPECT_EQ(manager().beginMaterialRenderer(holder, driver.get(), "RendererQ", true), existing);
    // The strict refusal also drops the RendererBAA context the holder had before, so it cannot be
    // mistaken for a context of the requested name.
    EXPECT_FALSE(holder);
    EXPECT_TRUE(logged("create renderer: name \"RendererQ\" exists already", 1));

    // A null name falls back to the base name MaterialRenderer, which is still free here and so
    // gets no suffix.
    manager().beginMaterialRenderer(holder, driver.get(), nullptr, false);
    ASSERT_TRUE(holder);
    EXPECT_STREQ(holder->getName(), "MaterialRenderer");
    holder.reset();

    // A base that leaves no room for a suffix letter is refused cleanly.
    const std::string longName(1015, 'x');
    // The plain name has to be registered first; otherwise it would be free, and the call below
    // would use it without needing a suffix.
    ASSERT_NE(registerPink(longName.c_str()), 0xFFFF);
    EXPECT_EQ(manager().beginMaterialRenderer(holder, driver.get(), longName.c_str(), false), 0xFFFF);
    EXPECT_FALSE(holder);
    EXPECT_TRUE(logged("CMaterialRendererManager::beginMaterialRenderer: could not generate a unique material name", 3));

    const std::string batch = manager().generateUniqueName("Batch");
    // Five letters of the base, an underscore and ten generated characters make 16.
    ASSERT_EQ(batch.size(), 16u);
    EXPECT_EQ(batch.substr(0, 6), "Batch_");
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // hold.
    for (char c : batch.substr(6))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << batch;
}

// Walks through the calls in the wrong order first, then through valid ones up to the technique
// limit. A refused call leaves the context usable, as the same holder is ended successfully at the
// bottom.
TEST_F(MaterialRendererManagerTest, TechniquesAndPassesFollowTheProtocol)
{
    Holder holder;
    manager().beginMaterialRenderer(holder, driver.get(), "r", true);
    ASSERT_TRUE(holder);
    const RS states;
    EXPECT_FALSE(holder->addRenderPass(program, states));
    EXPECT_TRUE(logged("creating renderer r: adding a renderpass outside of technique definition", 3));
    EXPECT_EQ(holder->endTechnique(false, 0), nullptr);
    EXPECT_TRUE(logged("creating renderer r: ending a renderpass when none is begun", 3));
    // An empty name is an error, unlike a null one, which further down asks for a generated name.
    EXPECT_FALSE(holder->beginTechnique("", false));
    EXPECT_TRUE(logged("creating renderer r: empty technique name", 3));

    // A technique without passes disappears, and its name is free again.
    ASSERT_TRUE(holder->beginTechnique("t", true));
    EXPECT_FALSE(holder->beginTechnique("u", true));
    EXPECT_TRUE(logged("creating renderer r: trying to create a technique while already creating one", 3));
    EXPECT_EQ(holder->endTechnique(false, 0), nullptr);
    EXPECT_EQ(holder->findTechnique("t"), nullptr);

    // With strict naming off, the first two become t and tA. The other 30 pass null and start from
    // the base Technique, then TechniqueA and so on. Together they fill the limit of 32 exactly.
    for (int i = 0; i < 32; ++i) {
        ASSERT_TRUE(holder->beginTechnique(i < 2 ? "t" : nullptr, false)) << i;
        ASSERT_TRUE(holder->addRenderPass(program, states));
        ASSERT_NE(holder->endTechnique(false, 0), nullptr);
    }
    EXPECT_NE(holder->findTechnique("tA"), nullptr);
    EXPECT_NE(holder->findTechnique("TechniqueA"), nullptr);
    // The name t is taken as well, but the limit is what gets reported.
    EXPECT_FALSE(holder->beginTechnique("t", true));
    EXPECT_TRUE(logged("creating renderer r: can not add technique t, maximum number of techniques reached (32)", 5));

    // Ending with a technique open keeps the context.
    Holder other;
    manager().beginMaterialRenderer(other, driver.get(), "open", true);
    ASSERT_TRUE(other->beginTechnique("t", true));
    // The refusal leaves the holder filled, so a caller can still close the technique and end
    // again.
    EXPECT_EQ(manager().endMaterialRenderer(other), 0xFFFF);
    EXPECT_TRUE(other);
    EXPECT_TRUE(logged("finalizing renderer open: pending technique", 3));
    Holder none;
    EXPECT_EQ(manager().endMaterialRenderer(none), 0xFFFF);
    EXPECT_TRUE(logged("CMaterialRendererManager::endMaterialRenderer: invalid context", 1));

    const std::uint16_t id = manager().endMaterialRenderer(holder);
    ASSERT_NE(id, 0xFFFF);
    // A successful end empties the holder; from here on the renderer is reached through the
    // manager by its id.
    EXPECT_FALSE(holder);
    EXPECT_EQ(manager().get(id)->getTechniqueCount(), 32);
}

// Checks the three ways a pass can end up on the fallback: an unknown shader name, a renderer
// without techniques, and a direct request for a pink renderer.
TEST_F(MaterialRendererManagerTest, MissingShadersAndEmptyRenderersFallBackToPink)
{
    Holder holder;
    manager().beginMaterialRenderer(holder, driver.get(), "broken", true);
    ASSERT_TRUE(holder->beginTechnique("main", true));
    // Returns false and yet adds a pass, the pink one. That is why ending the technique below
    // succeeds, whereas a technique without passes would be dropped and give null.
    EXPECT_FALSE(holder->addRenderPass("no such shader", RS()));
    EXPECT_TRUE(logged("creating renderer broken: Could not find shader, using pink wireframe...", 3));
    ASSERT_NE(holder->endTechnique(false, 0), nullptr);
    const auto broken = manager().get(manager().endMaterialRenderer(holder));
    ASSERT_TRUE(broken);
    const SRenderPass& pass = broken->getTechnique(0)->Passes[0];
    const RS fallback = CMaterialRendererManager::getFallbackRenderState();
    // The default states passed with the missing shader are replaced too, so a broken pass is
    // drawn as the fallback in full and not just with its program.
    EXPECT_EQ(pass.RenderStates, fallback);
    EXPECT_EQ(fallback.get(RS::PolygonModeFront), 1u);
    EXPECT_EQ(fallback.get(RS::DepthFunc), 3u);
    ASSERT_TRUE(pass.Shader);
    EXPECT_STREQ(pass.Shader->getName(), "Pink Bad Shader");

    // No technique at all: one "**invalid**" technique with the fallback pass.
    manager().beginMaterialRenderer(holder, driver.get(), "empty", true);
    const auto empty = manager().get(manager().endMaterialRenderer(holder));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(logged("finalizing renderer empty: empty technique list", 3));
    ASSERT_EQ(empty->getTechniqueCount(), 1);
    EXPECT_STREQ(empty->getTechnique(0)->Name.c_str(), "**invalid**");
    EXPECT_EQ(empty->getTechnique(0)->Passes[0].RenderStates, fallback);

    // A driver type without a fallback program still ends (a pass without program).
    driver->type = 1;
    const auto bare = manager().createPinkWireframeRenderer(driver.get(), "bare");
    ASSERT_TRUE(bare);
    EXPECT_STREQ(bare->getTechnique(0)->Name.c_str(), "invalid");
    EXPECT_FALSE(bare->getTechnique(0)->Passes[0].Shader);
    // Asking again under a registered name returns that same renderer instead of making a second
    // one with a suffix.
    EXPECT_EQ(manager().createPinkWireframeRenderer(driver.get(), "bare"), bare);
}

// With the string pool stopped no technique can be named, so even the pink
// fallback ends with none: the renderer fails once with a log line instead of
// falling back to itself until the stack runs out.
TEST_F(MaterialRendererManagerTest, AFallbackThatCannotBeMadeFailsInsteadOfRecursing)
{
    // Stops the pool that SetUp started, which makes beginning a technique fail from here on.
    core::SSharedString::poolHook(false);
    EXPECT_FALSE(manager().createPinkWireframeRenderer(driver.get(), "unnamed"));
    EXPECT_TRUE(logged("finalizing renderer unnamed: the pink wireframe fallback has no technique", 3));

    Holder holder;
    manager().beginMaterialRenderer(holder, driver.get(), "plain", true);
    // The context itself can be begun without the pool. Ending it finds no technique and turns to
    // the pink fallback, which has none either, and the id comes back as 0xFFFF.
    EXPECT_EQ(manager().endMaterialRenderer(holder), 0xFFFF);
    EXPECT_TRUE(logged("MaterialRenderer \"plain\" is not valid, using pink wireframe.", 3));
    EXPECT_TRUE(logged("finalizing renderer plain: the pink wireframe fallback has no technique", 3));
    core::SSharedString::poolHook(true);

    // Once names can be made again the same names make renderers.
    const auto renderer = manager().createPinkWireframeRenderer(driver.get(), "unnamed");
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->getTechniqueCount(), 1);
}

// Registers a program under the fallback's name beforehand, so the manager finds that one and no
// GL context is needed. Its u_diffuse parameter is what the fallback has to fill with a colour.
TEST_F(MaterialRendererManagerTest, FallbackProgramWithDiffuseColourGetsThePinkParameter)
{
    driver->type = 8;
    boost::intrusive_ptr<IShader> pink(new FakeShader(driver->getShaderManager()->getNextId(), driver.get(),
                                                      {param("u_diffuse", 6, ESPVT_COLOR)}, 0));
    ASSERT_TRUE(driver->getShaderManager()->addShader("Pink Bad Shader", pink));
    const auto renderer = manager().createPinkWireframeRenderer(driver.get(), "pink");
    ASSERT_TRUE(renderer);
    const std::uint16_t id = renderer->getParameterID("invalid pink stuff");
    ASSERT_NE(id, 0xFFFF);
    SColor color;
    ASSERT_TRUE(renderer->getParameter(id, 0u, color));
    EXPECT_EQ(color, SColor(204, 76, 127, 255));
    // The program has no automatic parameter, so entry 0 of the map belongs to u_diffuse. Holding
    // the new parameter's id there is what carries the colour to the shader.
    EXPECT_EQ(CMaterialRenderer::getParameterMap(renderer->getTechnique(0)->Passes[0])[0], id);
}

// Each refusal returns the same null pointer, so the log text is what tells the checks apart.
TEST_F(MaterialRendererManagerTest, ParameterDeclarationsAreChecked)
{
    Holder holder;
    manager().beginMaterialRenderer(holder, driver.get(), "r", true);
    struct Case
    {
        const char* name;
        std::uint8_t type;
        std::uint8_t valueType;
        const char* message;
    };
    // One row for each rule: a sampler value needs a texture type, light subtypes such as 28
    // belong to shaders, and types 75 and 59 are filled in automatically, so a material may not
    // declare them.
    const Case cases[] = {
        {"tex", ESPT_COLOR, ESPVT_SAMPLER2D,
         "creating renderer r: texture parameter \"tex\"'s type (Color) and value type (sampler2D) mismatch"},
        {"pos", 28, ESPVT_FLOAT4,
         "creating renderer r: adding parameter \"pos\": light parameter subtypes not allowed in materials, only in "
         "shaders."},
        {"size", 75, ESPVT_FLOAT, "creating renderer r: can not add automatic parameters to materials."},
        {"bias", 59, ESPVT_FLOAT, "creating renderer r: can not add automatically bound parameters to materials."},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier row could satisfy a later one.
        logger.lines.clear();
        EXPECT_EQ(holder->addParameter(c.name, c.type, c.valueType, 1), nullptr) << c.name;
        EXPECT_TRUE(logged(c.message, 3)) << c.name;
    }
    // The general light type is allowed where its subtype 28 was refused above.
    EXPECT_NE(holder->addParameter("light", ESPT_LIGHT, ESPVT_LIGHT, 1), nullptr);
    EXPECT_EQ(holder->addParameter("light", ESPT_LIGHT, ESPVT_LIGHT, 1), nullptr);
    EXPECT_TRUE(logged("creating renderer r: duplicate parameter name: \"light\"", 3));
    // The duplicate was turned away without harming the first declaration, which can still be
    // looked up.
    EXPECT_NE(holder->getParameter("light"), nullptr);
    EXPECT_EQ(holder->getParameter("nothing"), nullptr);
}

// Follows bindings from declaration to the finished parameter map, with accepted, refused,
// automatic and unused cases in one renderer.
TEST_F(MaterialRendererManagerTest, BindingsBecomeTheRenderersTable)
{
    // Leaves u_scale to be bound by name to global 2, since the explicit attempts on it below are
    // all refused.
    driver->globalsByName["u_scale"] = 2;
    Holder holder;
    manager().beginMaterialRenderer(holder, driver.get(), "r", true);
    auto* unused = holder->addParameter("unused", ESPT_CONSTANT, ESPVT_FLOAT4, 1);
    auto* color = holder->addParameter("color", ESPT_CONSTANT, ESPVT_FLOAT4, 1);
    auto* texture = holder->addParameter("diffuse", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1);
    auto* offset = holder->addParameter("offset", ESPT_CONSTANT, ESPVT_FLOAT3, 1);
    auto* count = holder->addParameter("count", ESPT_CONSTANT, ESPVT_INT, 1);
    // Declared with 2 elements although u_bones has 4. Binding accepts this because the array is
    // instanciable, and the finished definition has 4.
    auto* bones = holder->addParameter("bones", ESPT_CONSTANT, ESPVT_FLOAT4, 2);
    ASSERT_TRUE(unused && color && texture && offset && count && bones);
    ASSERT_TRUE(holder->beginTechnique("main", true));
    ASSERT_TRUE(holder->addRenderPass(program, RS()));
    // Ended with true and 2, the light that nobody binds later shows up as a renderer parameter
    // called light3. FinalizationBindsWhatIsLeftAndDeducesTypes ends the same program with false
    // and 0 and finds the light unbound instead.
    const STechnique* technique = holder->endTechnique(true, 2);
    ASSERT_NE(technique, nullptr);

    EXPECT_TRUE(holder->bindParameter(color, ESPT_CONSTANT, technique, 0, 1, 0));
    EXPECT_TRUE(holder->bindParameter(texture, ESPT_TEXTURE, technique, 0, 3, 0));
    EXPECT_TRUE(holder->bindParameter(offset, ESPT_CONSTANT, technique, 0, 6, 0)); // float3 on float2
    // An instanciable array takes another size by deducing it again.
    EXPECT_TRUE(holder->bindParameter(bones, ESPT_CONSTANT, technique, 0, 7, 0));

    struct Refusal
    {
        const char* what;
        bool result;
        const char* message;
    };
    // The bind calls run here, in order, while the array is being filled; the loop only inspects
    // results and log lines. Map entries mark a global by setting 0x8000, so global 0x7FFF would
    // become 0xFFFF, the value of an unbound entry, and cannot be accepted.
    const Refusal refusals[] = {
        {"int on float", holder->bindParameter(count, ESPT_CONSTANT, technique, 0, 2, 0),
         "r/main: binding parameter \"count\": value type 'int' mismatches shader parameter \"u_scale\"'s value type "
         "('float')"},
        {"automatic parameter", holder->bindParameter(color, ESPT_CONSTANT, technique, 0, 0, 0),
         "r/main: binding parameter \"color\": invalid shader parameter id (0)"},
        {"past the parameters", holder->bindParameter(color, ESPT_CONSTANT, technique, 0, 8, 0),
         "r/main: binding parameter \"color\": invalid shader parameter id (8)"},
        {"texture-derived", holder->bindParameter(color, 59, technique, 0, 4, 0),
         "r/main: binding parameter \"color\": type 'Texture Bias' is not a subtype of 'Constant'"},
        {"invalid pass", holder->bindParameter(color, ESPT_CONSTANT, technique, 1, 1, 0),
         "creating renderer r: invalid pass (1) in technique \"main\""},
        {"global 0x7FFF", holder->bindGlobalParameter(0x7FFF, technique, 0, 2, 0),
         "creating renderer r: invalid global parameter: 32767"},
        {"unknown global", holder->bindGlobalParameter(40, technique, 0, 2, 0),
         "creating renderer r: invalid global parameter: 40"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_FALSE(r.result) << r.what;
        EXPECT_TRUE(logged(r.message, 3)) << r.what;
    }

    const auto renderer = manager().get(manager().endMaterialRenderer(holder));
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(logged("finalizing renderer r: unused parameter: unused", 2));
    // count was declared and tried, but its one binding was refused, so it is dropped just like
    // the parameter that was never bound.
    EXPECT_TRUE(logged("finalizing renderer r: unused parameter: count", 2));
    // Dense ids in declaration order, data one after the other.
    const char* expected[] = {"color", "diffuse", "offset", "bones", "light3"};
    // Four declared parameters survive, and the light of the program adds the fifth.
    ASSERT_EQ(renderer->getParameterCount(), 5);
    // Index is a byte offset into the parameter data. Each definition must begin where the one
    // before ended: color at 0, diffuse after one float4, and so on, with array size times value
    // size added each time.
    std::uint32_t offsetBytes = 0;
    for (std::uint16_t id = 0; id < 5; ++id) {
        const SShaderParameterDef* def = renderer->getParameterDef(id);
        EXPECT_STREQ(def->getName(), expected[id]);
        EXPECT_EQ(def->Index, offsetBytes);
        offsetBytes += def->ArraySize * detail::SShaderParameterTypeInspection::ValueTypeSize[def->ValueType];
    }
    EXPECT_EQ(renderer->getParameterDef(3)->ArraySize, 4); // bones, deduced from the program
    EXPECT_EQ(renderer->getParameterDef(4)->Type, ESPT_LIGHT);
    EXPECT_EQ(renderer->getParameterDef(4)->ValueType, ESPVT_LIGHT);
    EXPECT_EQ(renderer->getParameterDef(1)->SubID, 0); // taken from the program

    // color, global 2, diffuse, its bias following it, light3, offset, bones.
    const std::uint16_t table[] = {0, 0x8002, 1, 1, 4, 2, 3};
    // The automatic WorldMatrix has no entry, so entry i stands for shader parameter i + 1. A
    // plain number is a renderer parameter id; 0x8002 is 0x8000 plus global 2. Entries 2 and 3 are
    // both 1 because u_tex_bias shares the id of its texture, diffuse.
    const std::uint16_t* map = CMaterialRenderer::getParameterMap(renderer->getTechnique(0)->Passes[0]);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(map[i], table[i]) << i;
    EXPECT_EQ(globals().getUseCount(2), 2u);
}

// Uses a shader of its own because a successful binding here rewrites the shader's parameter type,
// not just the renderer under construction.
TEST_F(MaterialRendererManagerTest, BindingNarrowsAShaderParameterToASubtype)
{
    boost::intrusive_ptr<IShader> lit(new FakeShader(
        4, driver.get(), {param("light", ESPT_LIGHT, ESPVT_FLOAT4), param("diffusecolor", 0, ESPVT_FLOAT4)}, 0));
    Holder holder;
    manager().beginMaterialRenderer(holder, driver.get(), "lit", true);
    auto* light = holder->addParameter("sun", ESPT_LIGHT, ESPVT_LIGHT, 1);
    auto* tint = holder->addParameter("tint", ESPT_COLOR, ESPVT_FLOAT4, 1);
    ASSERT_TRUE(holder->beginTechnique("main", true));
    ASSERT_TRUE(holder->addRenderPass(lit, RS()));
    const STechnique* technique = holder->endTechnique(false, 0);
    // "light" names the Light type it has: the light may bind it as "Light Position".
    EXPECT_TRUE(holder->bindParameter(light, 28, technique, 0, 0, 0));
    // The shader parameter went from the general light type to 28, so whoever else uses this
    // shader object sees the narrower type.
    EXPECT_EQ(lit->getParameters(0)[0].Type, 28);
    // "diffusecolor" names "Diffuse Color" but is declared "Constant": no subtype binding.
    EXPECT_FALSE(holder->bindParameter(tint, ESPT_COLOR, technique, 0, 1, 0));
    EXPECT_TRUE(logged("lit/main: binding parameter \"tint\": subtype 'Color' mismatches shader parameter "
                       "\"diffusecolor\"'s type ('Constant')",
                       3));
    // A refused binding must leave the declared type as it was.
    EXPECT_EQ(lit->getParameters(0)[1].Type, 0);
    holder.reset();
}

// Binds just one parameter by hand and lets ending the context decide about the rest: by global
// name, by the matching texture, by a new parameter or not at all.
TEST_F(MaterialRendererManagerTest, FinalizationBindsWhatIsLeftAndDeducesTypes)
{
    driver->globalsByName["u_tex"] = 5;
    Holder holder;
    manager().beginMaterialRenderer(holder, driver.get(), "auto", true);
    ASSERT_TRUE(holder->beginTechnique("main", true));
    ASSERT_TRUE(holder->addRenderPass(program, RS()));
    const STechnique* technique = holder->endTechnique(false, 0);
    ASSERT_NE(technique, nullptr);
    // 255 for both types and 0xFFFF for the size leave the declaration open. Binding it to u_color
    // settles them as constant, float4 and one element.
    auto* loose = holder->addParameter("loose", 255, 255, 0xFFFF);
    ASSERT_TRUE(holder->bindParameter(loose, 255, technique, 0, 1, 0));
    const auto renderer = manager().get(manager().endMaterialRenderer(holder));
    ASSERT_TRUE(renderer);
    // u_scale has no global in this test, so it is warned about, yet it still gets a renderer
    // parameter under its own name, as checked further down.
    EXPECT_TRUE(logged("finalizing renderer auto: unbound parameter \"u_scale\" for shader \"fake\" in technique \"main\"",
                       2));
    // The light is left to the driver without a warning.
    EXPECT_FALSE(logged("finalizing renderer auto: unbound parameter \"u_light3Color\" for shader \"fake\" in technique "
                        "\"main\"",
                        2));
    const SShaderParameterDef* def = renderer->getParameterDef(renderer->getParameterID("loose"));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Type, ESPT_CONSTANT);
    EXPECT_EQ(def->ValueType, ESPVT_FLOAT4);
    EXPECT_EQ(def->ArraySize, 1);
    const std::uint16_t* map = CMaterialRenderer::getParameterMap(renderer->getTechnique(0)->Passes[0]);
    // 0x8000 plus 5, the global listed for u_tex. The entry number is 2 because the map skips the
    // automatic parameter.
    EXPECT_EQ(map[2], 0x8005);             // the global texture
    EXPECT_EQ(map[3], 0x8005);             // its bias follows it
    EXPECT_EQ(map[4], 0xFFFF);             // left to the driver
    EXPECT_NE(renderer->getParameterID("u_scale"), 0xFFFF);

    // A texture-derived parameter whose pass has no texture of its sub-id stays unbound.
    boost::intrusive_ptr<IShader> orphan(new FakeShader(
        4, driver.get(), {param("u_tex", 2, ESPVT_SAMPLER2D, 1, 0), param("u_other_bias", 59, ESPVT_FLOAT, 1, 1)}, 0));
    manager().beginMaterialRenderer(holder, driver.get(), "orphan", true);
    ASSERT_TRUE(holder->beginTechnique("main", true));
    ASSERT_TRUE(holder->addRenderPass(orphan, RS()));
    ASSERT_NE(holder->endTechnique(true, 0), nullptr);
    const auto lone = manager().get(manager().endMaterialRenderer(holder));
    ASSERT_TRUE(lone);
    const std::uint16_t* loneMap = CMaterialRenderer::getParameterMap(lone->getTechnique(0)->Passes[0]);
    EXPECT_EQ(loneMap[0], 0x8005);
    // u_other_bias has sub-id 1 while the only texture of the pass has sub-id 0, so there is
    // nothing to follow. This program has no automatic parameter, so the map starts with u_tex
    // itself.
    EXPECT_EQ(loneMap[1], 0xFFFF);
}

// Runs one renderer through its later life: copying a technique into a new renderer, default
// materials, snapshots and finally removal, which depends on who still holds references.
TEST_F(MaterialRendererManagerTest, DerivedRenderersDefaultMaterialsAndSnapshots)
{
    Holder holder;
    manager().beginMaterialRenderer(holder, driver.get(), "source", true);
    auto* color = holder->addParameter("color", ESPT_CONSTANT, ESPVT_FLOAT4, 1);
    ASSERT_TRUE(holder->beginTechnique("main", true));
    ASSERT_TRUE(holder->addRenderPass(program, RS()));
    const STechnique* technique = holder->endTechnique(false, 0);
    ASSERT_TRUE(holder->bindParameter(color, ESPT_CONSTANT, technique, 0, 1, 0));
    // Binds u_scale to global 3 by hand, with no name table involved, to show below that such a
    // binding is carried into the derived renderer.
    ASSERT_TRUE(holder->bindGlobalParameter(3, technique, 0, 2, 0));
    const std::uint16_t sourceId = manager().endMaterialRenderer(holder);
    auto source = manager().get(sourceId);
    ASSERT_TRUE(source);

    const std::uint16_t derivedId = manager().createRendererFromTechnique(*source, 0, "derived");
    const auto derived = manager().get(derivedId);
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->getTechniqueCount(), 1);
    EXPECT_NE(derived->getParameterID("color"), 0xFFFF);
    const std::uint16_t* map = CMaterialRenderer::getParameterMap(derived->getTechnique(0)->Passes[0]);
    EXPECT_EQ(map[1], 0x8003);
    // The name is already registered, so the existing id comes back and no second copy is made.
    EXPECT_EQ(manager().createRendererFromTechnique(*source, 0, "derived"), derivedId);

    // Default material: made once, reset on request.
    auto material = manager().getDefaultMaterial(sourceId, false);
    ASSERT_TRUE(material);
    ASSERT_TRUE(material->setParameter(derived->getParameterID("color"), 0u, core::vector4df(2, 2, 2, 2)));
    // Passing true clears the values but returns the same object, so pointers taken earlier stay
    // valid and see the zeros.
    EXPECT_EQ(manager().getDefaultMaterial(sourceId, true), material);
    core::vector4df value;
    ASSERT_TRUE(material->getParameter(0, 0u, value));
    EXPECT_EQ(value, core::vector4df(0, 0, 0, 0));
    EXPECT_FALSE(manager().getDefaultMaterial(0xFFFF, false));

    // The snapshot copies each material made current.
    auto other = CMaterial::allocate(source, "other", 0);
    ASSERT_TRUE(other->setParameter(0, 0u, core::vector4df(7, 7, 7, 7)));
    boost::intrusive_ptr<CMaterial> snapshot = manager().getMaterialSnapshot(*other);
    ASSERT_TRUE(snapshot);
    ASSERT_TRUE(snapshot->getParameter(0, 0u, value));
    EXPECT_EQ(value, core::vector4df(7, 7, 7, 7));
    ASSERT_TRUE(other->setParameter(0, 0u, core::vector4df(8, 8, 8, 8)));
    // The manager refreshes the snapshot it already has instead of making another, so the earlier
    // pointer now reads 8 where it read 7.
    EXPECT_EQ(manager().getMaterialSnapshot(*other), snapshot);
    ASSERT_TRUE(snapshot->getParameter(0, 0u, value));
    EXPECT_EQ(value, core::vector4df(8, 8, 8, 8));

    // Clean-up: defaults and snapshots nobody else holds, then renderers.
    source.reset();
    material.reset();
    snapshot.reset();
    other.reset();
    // Materials hold on to their renderer, so snapshots and default materials have to go before
    // removeAll can drop source.
    manager().releaseUnusedMaterialSnapshots();
    manager().releaseUnusedDefaultMaterials();
    const std::uint16_t before = manager().getSize();
    EXPECT_EQ(manager().removeAll(false), 1); // derived is still held here
    // Only source has lost its last outside reference; derived stays registered and, as the next
    // check shows, attached to the driver.
    EXPECT_EQ(manager().getSize(), before - 1);
    EXPECT_EQ(derived->getVideoDriver(), driver.get());
}

// A renderer may outlive the driver and its manager. Its driver pointer must then be cleared,
// since it would otherwise point to a destroyed object.
TEST_F(MaterialRendererManagerTest, DestroyingTheManagerDetachesRenderers)
{
    const auto kept = manager().createPinkWireframeRenderer(driver.get(), "kept");
    ASSERT_TRUE(kept);
    driver.reset();
    EXPECT_EQ(kept->getVideoDriver(), nullptr);
}

// A factory that builds every built-in effect but one as a pink renderer of
// the effect's name (no database file exists: each effect reaches the
// factory by its name alone).
class EffectFactory : public collada::CColladaFactory
{
public:
    // Keeps a reference only, so the manager has to outlive the factory.
    explicit EffectFactory(CMaterialRendererManager& manager) : manager(manager) {}
    boost::intrusive_ptr<CMaterialRenderer> createMaterialRenderer(const collada::CColladaDatabase&,
                                                                   IVideoDriver* driver, const res::SRecord&,
                                                                   const char* effect, const char*,
                                                                   collada::CRootSceneNode*) override
    {
        // Counted before the name check, so a request for the missing effect counts as well.
        ++calls;
        if (std::string(effect) == missing)
            return nullptr;
        return manager.createPinkWireframeRenderer(driver, effect);
    }

    CMaterialRendererManager& manager;
    // The one effect this factory answers with null, which makes the manager put a pink renderer
    // in its place.
    std::string missing = "Force Commit Texture";
    int calls = 0;
};

// Tracks the cache of 18 default renderer kinds through the number of factory calls: 18 on first
// use, none while cached, one for a removed kind.
TEST_F(MaterialRendererManagerTest, BuiltInKindsLoadTogetherAndReloadWhenRemoved)
{
    EffectFactory factory(manager());
    // Asks for kind 5 only, but the first request loads the whole set, as the call count and the
    // loop below confirm.
    auto material = manager().createMaterial(driver.get(), 5, &factory, "tracer");
    ASSERT_TRUE(material);
    EXPECT_STREQ(material->getMaterialRenderer()->getName(), "Unlit Textured");
    EXPECT_EQ(factory.calls, 18);
    for (std::uint32_t kind = 0; kind < 18; ++kind)
        EXPECT_NE(manager().getCachedDefaultRendererID(kind), 0xFFFF) << kind;
    // The database is not there: its path is empty.
    EXPECT_TRUE(logged("Effect \"Force Commit Texture\" not found in databease \"\", using pink wireframe.", 3));
    EXPECT_STREQ(manager().get(manager().getCachedDefaultRendererID(17))->getName(), "Material PinkWireFrame");
    EXPECT_EQ(manager().getDefaultRendererID(driver.get(), 0, &factory), manager().getId("Unlit Non Textured"));
    EXPECT_EQ(factory.calls, 18);

    // A removed kind is loaded again, alone, on its next request.
    const std::uint16_t kind3 = manager().getCachedDefaultRendererID(3);
    material.reset();
    ASSERT_TRUE(manager().remove(kind3, false));
    // Removing the renderer also clears its cache slot; a stale id there would keep the kind from
    // being loaded again.
    EXPECT_EQ(manager().getCachedDefaultRendererID(3), 0xFFFF);
    // From now on the factory would build every effect, so kind 17 still being pink at the end
    // proves that the reload touched kind 3 alone.
    factory.missing.clear();
    EXPECT_NE(manager().getDefaultRendererID(driver.get(), 3, &factory), 0xFFFF);
    EXPECT_EQ(factory.calls, 19);
    EXPECT_STREQ(manager().get(manager().getCachedDefaultRendererID(17))->getName(), "Material PinkWireFrame");

    // Kinds beyond the cache have nothing.
    EXPECT_EQ(manager().getDefaultRendererID(driver.get(), 18, &factory), 0xFFFF);
    // Valid kinds run from 0 to 17, so 18 gives no material even with a working factory.
    EXPECT_FALSE(manager().createMaterial(driver.get(), 18, &factory, "none"));
}

// Here the manager builds the pink program itself, unlike the diffuse colour test, which registers
// one beforehand; hence the real GL context.
TEST_F(MaterialRendererManagerTest, OpenGLESFallbackPaintsWithThePinkProgram)
{
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    // The context has to exist before the renderer is requested, because compiling the program
    // needs it. On failure why carries the reason into the test output.
    ASSERT_TRUE(egl.make(why)) << why;
    driver->type = 8;
    const auto renderer = manager().createPinkWireframeRenderer(driver.get(), "pink");
    ASSERT_TRUE(renderer);
    const SRenderPass& pass = renderer->getTechnique(0)->Passes[0];
    ASSERT_TRUE(pass.Shader);
    EXPECT_STREQ(pass.Shader->getName(), "Pink Bad Shader");
    // Both parameter categories together hold a single parameter, and the renderer declares none
    // of its own for it.
    EXPECT_EQ(pass.Shader->getParameterCount(0) + pass.Shader->getParameterCount(1), 1);
    // Its colour is constant: no "invalid pink stuff".
    EXPECT_EQ(renderer->getParameterCount(), 0);
    // Built once, then found in the shader manager.
    const auto second = manager().createPinkWireframeRenderer(driver.get(), "pink2");
    EXPECT_EQ(second->getTechnique(0)->Passes[0].Shader, pass.Shader);
}

} // namespace
