/*
 * Checks how a CMaterialRenderer sorts shader parameters into bindings, looks up techniques and
 * parameters, builds technique keys and owns its default values. A fixture makes a driver with six
 * global parameters; buildRenderer then joins fake shaders, parameter definitions and parameter
 * maps into a renderer that the test reads back. A map entry ties a shader parameter to its
 * source: a plain number is a renderer parameter, a number with bit 0x8000 set is a global one,
 * and 0xFFFF makes the parameter automatic. The driver has to be released before the closing
 * counts of matrix blocks, textures and lights, because it owns a matrix itself.
 */
#include "MaterialBuilders.h"
#include "RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace materialtest;

namespace {

// GoogleTest makes a new object of this class for each test, so global parameters and their use
// counts do not carry over. The matrix block count lives outside the fixture, so it is compared
// with a value taken at the start instead of with zero.
class MaterialRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        // Taken before the driver exists, so that TearDown can tell whether the driver's own
        // matrix came back too. blocksBefore, taken after it, is the base for counts inside a
        // test.
        blocksAtStart = memory::getMatrix4BlocksInUse();
        driver = new MaterialDriver();
        // The driver's default light owns a matrix.
        blocksBefore = memory::getMatrix4BlocksInUse();
        // The order of these calls fixes the global ids: g0 gets 0 and the texture g5 gets 5,
        // which a parameter map writes as 0x8005. Tests use these numbers directly, so a new
        // global belongs at the end.
        globals().addParameter("g0", ESPT_CONSTANT, ESPVT_FLOAT4, 1);
        for (int i = 1; i < 6; ++i) {
            char name[8] = "g?";
            // The placeholder is replaced by one digit, which works for ids up to 9.
            name[1] = static_cast<char>('0' + i);
            globals().addParameter(name, i == 5 ? ESPT_TEXTURE : ESPT_CONSTANT, i == 5 ? ESPVT_SAMPLER2D : ESPVT_FLOAT,
                                   1);
        }
    }
    void TearDown() override
    {
        // Locals of the test body are already gone here, but the driver is a member and would
        // outlive TearDown. It is dropped by hand so that the counts below see its matrix
        // released.
        driver.reset();
        EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksAtStart);
        EXPECT_EQ(g_livingTextures, 0);
        EXPECT_EQ(g_livingLights, 0);
        core::SSharedString::poolHook(false);
    }

    CGlobalMaterialParameterManager& globals() { return *driver->getGlobalMaterialParameterManager(); }

    // The automatic counts say how many parameters at the front of each stage are automatic. Those
    // take no entry in the parameter map; the map begins with the first parameter after them.
    boost::intrusive_ptr<IShader> shader(std::uint16_t id, std::vector<SShaderParameterDef> stage0,
                                         std::uint16_t automatic0, std::vector<SShaderParameterDef> stage1 = {},
                                         std::uint16_t automatic1 = 0)
    {
        return new FakeShader(id, driver.get(), std::move(stage0), automatic0, std::move(stage1), automatic1);
    }

    // Four renderer parameters: a float4, a colour, a matrix and a texture.
    static std::vector<SShaderParameterDef> mixedParams()
    {
        // The positions are the ids used in maps: a is 0, b is 1, m is 2 and t is 3.
        return {param("a", ESPT_CONSTANT, ESPVT_FLOAT4), param("b", ESPT_COLOR, ESPVT_COLOR),
                param("m", 3, ESPVT_FLOAT4X4), param("t", ESPT_TEXTURE, ESPVT_SAMPLER2D)};
    }

    boost::intrusive_ptr<MaterialDriver> driver;
    std::size_t blocksAtStart = 0;
    std::size_t blocksBefore = 0;
    zanith::test::RecordingLogger logger;
};

TEST_F(MaterialRendererTest, PassSplitsAutomaticLocalAndGlobalParameters)
{
    // a(0) = 2, b(0) = 5, map 3, 0x8005, 0xFFFF.
    const std::uint32_t useBefore = globals().getUseCount(5);
    {
        // Shader parameters 0 and 1 are automatic by count, and the map feeds the other three in
        // order: 2 reads renderer parameter 3, 3 reads global 5, and 4 is automatic through
        // 0xFFFF. The inner block ends the renderer's life before the last use count is read.
        auto renderer = buildRenderer(driver.get(), "r", mixedParams(),
                                      {{"main", {{shader(7, floatParams(5), 2), {3, 0x8005, 0xFFFF}}}}});
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->getReferenceCount(), 1u);
        // A pass that binds a global parameter counts as one use of it, given back when the
        // renderer is destroyed at the end of this block.
        EXPECT_EQ(globals().getUseCount(5), useBefore + 1);

        const SRenderPass& pass = renderer->getTechnique(0)->Passes[0];
        ASSERT_EQ(CMaterialRenderer::getAutomaticParameterCount(pass), 3);
        const SShaderParameterID* automatic = CMaterialRenderer::getAutomaticParameters(pass);
        EXPECT_EQ(automatic[0], SShaderParameterID(0, 0));
        EXPECT_EQ(automatic[1], SShaderParameterID(0, 1));
        EXPECT_EQ(automatic[2], SShaderParameterID(0, 4));
        // Parameter 3 is a texture: a local special binding.
        EXPECT_EQ(CMaterialRenderer::getLocalOrdinaryBindingCount(pass), 0);
        ASSERT_EQ(CMaterialRenderer::getLocalSpecialBindingCount(pass), 1);
        ASSERT_EQ(CMaterialRenderer::getGlobalBindingCount(pass), 1u);
        const CMaterialRenderer::SBinding* bindings = CMaterialRenderer::getBindings(pass);
        // Local bindings come before global ones in the one array. The parameter of a global
        // binding is stored without the 0x8000 bit, so 0x8005 reads as 5 here.
        EXPECT_EQ(bindings[0].ShaderParameter, SShaderParameterID(0, 2));
        EXPECT_EQ(bindings[0].Parameter, 3);
        EXPECT_EQ(bindings[1].ShaderParameter, SShaderParameterID(0, 3));
        EXPECT_EQ(bindings[1].Parameter, 5);
        // Both marks start set in a new pass, so the first request for a key has to hash the
        // render states.
        EXPECT_EQ(pass.FirstMark, 1);
        EXPECT_EQ(pass.RenderStateHashMark, 1);
    }
    EXPECT_EQ(globals().getUseCount(5), useBefore);
}

TEST_F(MaterialRendererTest, BindingsRunOrdinaryThenSpecialThenGlobal)
{
    // Stage 1 is fed in map order: a texture matrix without and with a texture,
    // a texture, a global, a constant, a light and a texcoord offset of a texture.
    std::vector<SShaderParameterDef> params = {
        param("tm", 3, ESPVT_FLOAT4X4), param("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D),
        param("c", ESPT_CONSTANT, ESPVT_FLOAT4), param("l", ESPT_LIGHT, ESPVT_LIGHT),
        param("off", 57, ESPVT_FLOAT2), param("bias", 59, ESPVT_FLOAT)};
    // The map entries below pair with these in order. Both tm and tm2 read renderer parameter 0,
    // yet tm is bound as ordinary and tm2, which names texture 0, as special. The kind of binding
    // therefore depends on the shader's parameter and cannot be told from the renderer's alone.
    std::vector<SShaderParameterDef> stage1 = {
        param("tm", 3, ESPVT_FLOAT4X4),         param("tm2", 3, ESPVT_FLOAT4X4, 1, 0), param("tex", 2, ESPVT_SAMPLER2D),
        param("g", ESPT_CONSTANT, ESPVT_FLOAT), param("c", 0, ESPVT_FLOAT4),           param("l", 27, ESPVT_LIGHT),
        param("off", 57, ESPVT_FLOAT2),         param("bias", 59, ESPVT_FLOAT)};
    auto renderer = buildRenderer(driver.get(), "r", params,
                                  {{"main", {{shader(1, {}, 0, stage1, 0), {0, 0, 1, 0x8002, 2, 3, 4, 5}}}}});
    ASSERT_TRUE(renderer);
    const SRenderPass& pass = renderer->getTechnique(0)->Passes[0];
    ASSERT_EQ(CMaterialRenderer::getLocalOrdinaryBindingCount(pass), 3);
    ASSERT_EQ(CMaterialRenderer::getLocalSpecialBindingCount(pass), 4);
    ASSERT_EQ(CMaterialRenderer::getGlobalBindingCount(pass), 1u);
    const CMaterialRenderer::SBinding* b = CMaterialRenderer::getBindings(pass);
    // Three ordinary bindings (0, 4, 6), four special ones (1, 2, 5, 7) and one global (3). Within
    // a group the shader's order is kept. Type 57 counts as ordinary and type 59 as special.
    const std::uint32_t expectedIndex[] = {0, 4, 6, 1, 2, 5, 7, 3};
    const std::uint16_t expectedParameter[] = {0, 2, 4, 0, 1, 3, 5, 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b[i].ShaderParameter, SShaderParameterID(1, expectedIndex[i])) << i;
        EXPECT_EQ(b[i].Parameter, expectedParameter[i]) << i;
    }
    EXPECT_EQ(CMaterialRenderer::getAutomaticParameterCount(pass), 0);
}

TEST_F(MaterialRendererTest, PassWithoutMapHasOnlyAutomaticParameters)
{
    // The false leaves the pass without a map. The automatic counts 2 and 1 still give three
    // automatic parameters: 0 and 1 of stage 0, then 0 of stage 1.
    auto renderer = buildRenderer(driver.get(), "r", mixedParams(),
                                  {{"main", {{shader(1, floatParams(3), 2, floatParams(2), 1), {}, false}}}});
    ASSERT_TRUE(renderer);
    const SRenderPass& pass = renderer->getTechnique(0)->Passes[0];
    EXPECT_EQ(CMaterialRenderer::getParameterMap(pass), nullptr);
    ASSERT_EQ(CMaterialRenderer::getAutomaticParameterCount(pass), 3);
    EXPECT_EQ(CMaterialRenderer::getAutomaticParameters(pass)[2], SShaderParameterID(1, 0));
    EXPECT_EQ(CMaterialRenderer::getGlobalBindingCount(pass), 0u);
    // The renderer does have a texture and a parameter named a, but pass searches go through the
    // map, so without one they find nothing.
    EXPECT_EQ(renderer->getPassParameterIDByType(0, 0, 0, 2, ESPT_TEXTURE, true), 0xFFFF);
    EXPECT_EQ(renderer->getPassParameterIDByName(0, 0, 0, 2, "a"), 0xFFFF);
    EXPECT_EQ(renderer->getPassLightCount(0, 0), 0u);
}

TEST_F(MaterialRendererTest, TechniqueAndParameterLookups)
{
    std::vector<SShaderParameterDef> params = {param("c", 0, ESPVT_FLOAT4), param("depth", 54, ESPVT_SAMPLER2D),
                                               param("tex", 2, ESPVT_SAMPLER2D), param("c2", 0, ESPVT_FLOAT)};
    auto program = shader(1, floatParams(2), 0);
    auto renderer = buildRenderer(driver.get(), "r", params,
                                  {{"same", {{program, {0, 1}}}}, {"same", {{program, {0, 1}}}},
                                   {"other", {{program, {0, 1}}}}});
    ASSERT_TRUE(renderer);
    // 255 is the answer for an unknown technique, and an empty name counts as unknown. Of two
    // techniques with the same name the first wins, so same gives 0 and other gives 2.
    EXPECT_EQ(renderer->getTechniqueID(core::SSharedString()), 255);
    EXPECT_EQ(renderer->getTechniqueID(core::SSharedString::acquire("same", true)), 0);
    EXPECT_EQ(renderer->getTechniqueID(core::SSharedString::acquire("other", true)), 2);
    EXPECT_EQ(renderer->getTechniqueID(core::SSharedString::acquire("absent", true)), 255);

    EXPECT_EQ(renderer->getParameterID("tex"), 2);
    // The second argument is the id at which the search starts. The only c is at 0, so starting at
    // 1 finds nothing, and c2 does not match on its first letter. A start of 4, just past the last
    // parameter, is allowed and finds nothing either.
    EXPECT_EQ(renderer->getParameterID("c", 1), 0xFFFF);
    EXPECT_EQ(renderer->getParameterID("tex", 4), 0xFFFF);
    EXPECT_EQ(renderer->getParameterID("neverInterned"), 0xFFFF);
    // Looking up an unknown name must not add it to the string pool; otherwise this request, which
    // does not create the string, would find it.
    EXPECT_FALSE(core::SSharedString::acquire("neverInterned", false));
    EXPECT_EQ(renderer->getParameterDef(4), nullptr);
    // Index is a byte offset into the defaults: 16 bytes of float4 and two texture pointers of 8
    // bytes each come first. The number holds for 64-bit pointers.
    EXPECT_EQ(renderer->getParameterDef(3)->Index, 16u + 8u + 8u);

    // With true, the parameter of type 54 also counts as a texture and comes first at 1; with
    // false, the plain texture at 2 is found. The number in the middle picks the occurrence,
    // counted from 0.
    EXPECT_EQ(renderer->getParameterIDBySemantic(ESPT_TEXTURE, 0, true), 1);
    EXPECT_EQ(renderer->getParameterIDBySemantic(ESPT_TEXTURE, 0, false), 2);
    EXPECT_EQ(renderer->getParameterIDBySemantic(ESPT_CONSTANT, 1), 3);
    EXPECT_EQ(renderer->getParameterIDBySemantic(ESPT_CONSTANT, 4), 0xFFFF);
}

TEST_F(MaterialRendererTest, PassSearchesResolveLocalAndGlobalEntries)
{
    // Stage 0: the renderer's float4 and a global texture; stage 1: two
    // lights, the same renderer light twice, and the renderer's texture.
    std::vector<SShaderParameterDef> params = {param("c", 0, ESPVT_FLOAT4), param("light", 27, ESPVT_LIGHT),
                                               param("tex", 2, ESPVT_SAMPLER2D), param("light2", 27, ESPVT_LIGHT)};
    // One map serves both stages in turn: 0 and 0x8005 go to stage 0, and 1, 1, 3, 2 to stage 1.
    auto program = shader(1, floatParams(2), 0, floatParams(4), 0);
    auto renderer =
        buildRenderer(driver.get(), "r", params, {{"main", {{program, {0, 0x8005, 1, 1, 3, 2}}}}});
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->getPassParameterIDByType(0, 0, 0, 2, ESPT_TEXTURE, true), 0x8005);
    EXPECT_EQ(renderer->getPassParameterIDByType(0, 0, 1, 2, ESPT_TEXTURE, true), 2);
    // The stage range excludes its end. Stages 0 to 1 cover stage 0 alone, while the lights are in
    // stage 1.
    EXPECT_EQ(renderer->getPassParameterIDByType(0, 0, 0, 1, ESPT_LIGHT, false), 0xFFFF);
    EXPECT_EQ(renderer->getPassParameterIDByName(0, 0, 0, 2, "g5"), 0x8005);
    EXPECT_EQ(renderer->getPassParameterIDByName(0, 0, 0, 2, "light2"), 3);
    EXPECT_EQ(renderer->getPassParameterIDByName(0, 0, 0, 2, "addedBySearch"), 0xFFFF);
    // Light 1 is bound twice but counted once, so with light 3 the pass has two lights.
    EXPECT_EQ(renderer->getPassLightCount(0, 0), 2u);
}

// Sets the 32 bytes of a block.
detail::renderpass::SRenderState blockOf(const std::uint8_t (&bytes)[32])
{
    detail::renderpass::SRenderState states;
    // The parameter is a reference to an array, so sizeof gives its 32 bytes and not the size of a
    // pointer.
    std::memcpy(&states, bytes, sizeof bytes);
    return states;
}

TEST_F(MaterialRendererTest, TechniqueKeyHashesPassZeroStates)
{
    struct Case
    {
        const char* what;
        std::uint8_t bytes[32];
        std::uint32_t hash;
    };
    // Cases 2 to 4 start out as zeros and get their bytes just below. A 1 in the first byte and a
    // 1 in the last give different hashes, so the position of a byte counts.
    Case cases[5] = {{"all zero", {}, 0x0000}, {"first byte 1", {1}, 0x6945}, {"last byte 1", {}, 0x0001},
                     {"bytes 1..32", {}, 0x3D50}, {"all 0xFF", {}, 0xD8A0}};
    cases[2].bytes[31] = 1;
    for (int i = 0; i < 32; ++i) {
        cases[3].bytes[i] = static_cast<std::uint8_t>(i + 1);
        cases[4].bytes[i] = 0xFF;
    }
    auto renderer = buildRenderer(driver.get(), "r", {}, {{"main", {{shader(0x1234, {}, 0), {}}}}});
    ASSERT_TRUE(renderer);
    for (const Case& c : cases) {
        renderer->setRenderState(0, 0, blockOf(c.bytes));
        // The shader id fills the upper 16 bits of the key and the hash of the state block the
        // lower 16, so 0x1234 with hash 0x6945 gives 0x12346945.
        EXPECT_EQ(renderer->getTechniqueKey(0), 0x12340000u | c.hash) << c.what;
    }
}

TEST_F(MaterialRendererTest, KeysAreCachedUntilPassZeroChanges)
{
    auto renderer = buildRenderer(driver.get(), "r", {},
                                  {{"one", {{shader(1, {}, 0), {}}}}, {"two", {{shader(2, {}, 0), {}}, {shader(3, {}, 0), {}}}}});
    ASSERT_TRUE(renderer);
    const std::uint32_t one = renderer->getTechniqueKey(0);
    const std::uint32_t two = renderer->getTechniqueKey(1);
    EXPECT_EQ(one >> 16, 1u);
    EXPECT_EQ(two >> 16, 2u);

    // Blocks changed behind the renderer's back: neither key is rebuilt, one
    // technique of one pass or of two alike (a key is hashed once per change,
    // not at every ask).
    SRenderPass* first[2] = {renderer->getTechnique(0)->Passes, renderer->getTechnique(1)->Passes};
    // Writing through the pass goes around setRenderState, so no mark is set and the keys stay as
    // they were.
    for (SRenderPass* pass : first)
        pass->RenderStates.LineWidth = 3.0f;
    EXPECT_EQ(renderer->getTechniqueKey(0), one);
    EXPECT_EQ(renderer->getTechniqueKey(1), two);

    // An equal block leaves both flags alone; another one sets them and the
    // key follows it, for either technique.
    first[0]->FirstMark = 0;
    // FirstMark was cleared by hand and the hash mark by the earlier key request, so a write that
    // wrongly set either one would show.
    renderer->setRenderState(0, 0, first[0]->RenderStates);
    EXPECT_EQ(first[0]->FirstMark, 0);
    EXPECT_EQ(first[0]->RenderStateHashMark, 0);
    detail::renderpass::SRenderState other = first[0]->RenderStates;
    other.PointSize = 2.0f;
    renderer->setRenderState(0, 0, other);
    EXPECT_EQ(first[0]->FirstMark, 1);
    EXPECT_EQ(first[0]->RenderStateHashMark, 1);
    EXPECT_NE(renderer->getTechniqueKey(0), one);
    // This block differs from the one in technique 1 by its point size, as both already have line
    // width 3.
    renderer->setRenderState(1, 0, other);
    EXPECT_NE(renderer->getTechniqueKey(1), two);
    // The second pass's block is not part of the key.
    const std::uint32_t changed = renderer->getTechniqueKey(1);
    other.PointSize = 4.0f;
    renderer->setRenderState(1, 1, other);
    EXPECT_EQ(renderer->getTechniqueKey(1), changed);
}

TEST_F(MaterialRendererTest, RefusesWhatItCannotHold)
{
    auto program = shader(1, floatParams(2), 0);
    // 256 techniques do not fit the technique index.
    std::vector<STechniqueSpec> many(256, STechniqueSpec{"t", {{program, {}, false}}});
    EXPECT_FALSE(buildRenderer(driver.get(), "many", {}, many));

    struct Case
    {
        const char* what;
        std::vector<std::uint16_t> map;
    };
    // The program has two parameters and no automatic ones, so a map needs exactly two entries.
    // The renderer has one parameter, which makes 0 the only valid local id and 1 unknown.
    const Case cases[] = {{"too few entries", {0}}, {"too many entries", {0, 0, 0}}, {"unknown parameter", {0, 1}}};
    for (const Case& c : cases) {
        // Cleared for each case, because each refusal has to log exactly one line.
        logger.lines.clear();
        EXPECT_FALSE(buildRenderer(driver.get(), "r", {param("c", 0, ESPVT_FLOAT4)}, {{"t", {{program, c.map}}}}))
            << c.what;
        EXPECT_EQ(logger.lines.size(), 1u) << c.what;
    }
}

TEST_F(MaterialRendererTest, DefaultsStartAtZeroAndResetToNeutralValues)
{
    std::vector<SShaderParameterDef> params = {param("m", 0, ESPVT_FLOAT4X4, 3), param("col", 1, ESPVT_COLOR),
                                               param("v", 0, ESPVT_FLOAT4), param("m3", 0, ESPVT_FLOAT3X3),
                                               param("cf", 1, ESPVT_COLORF)};
    auto renderer = buildRenderer(driver.get(), "r", params, {});
    ASSERT_TRUE(renderer);
    core::CMatrix4 matrix;
    // Element 2 of the array was not set, and an unset matrix reads as identity. The block counts
    // further down show that such a matrix takes no pool block.
    ASSERT_TRUE(renderer->getParameter(0, 2u, matrix));
    EXPECT_EQ(std::memcmp(matrix.pointer(), core::IdentityMatrix.pointer(), sizeof matrix), 0);
    // The outputs are filled with other values first, so a read that left them untouched would
    // fail.
    SColor color(1, 2, 3, 4);
    ASSERT_TRUE(renderer->getParameter(1, 0u, color));
    EXPECT_EQ(color.color, 0u);
    core::vector4df v(5, 5, 5, 5);
    ASSERT_TRUE(renderer->getParameter(2, 0u, v));
    EXPECT_EQ(v, core::vector4df(0, 0, 0, 0));

    core::CMatrix4 scaled;
    scaled[0] = 2.0f;
    const core::CMatrix4 three[3] = {scaled, scaled, scaled};
    ASSERT_TRUE(renderer->setParameterArray(0, three));
    // Each element of a matrix array takes a pool block of its own, even when the values are
    // equal.
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore + 3);
    // A float3x3 has no accessor that takes it, so its 36 bytes are written at their offset. The
    // reset below has to leave them as they are.
    std::uint8_t* m3 = renderer->getParameterDefaults() + renderer->getParameterDef(3)->Index;
    std::memset(m3, 0x5A, 36);

    // Resetting differs from the initial state: colours go from zero to white and the float4 to
    // ones. Matrices give their blocks back and read as identity again.
    renderer->resetParameterValues();
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore);
    for (std::uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(renderer->getParameter(0, i, matrix));
        EXPECT_EQ(matrix[0], 1.0f);
    }
    ASSERT_TRUE(renderer->getParameter(1, 0u, color));
    EXPECT_EQ(color.color, 0xFFFFFFFFu);
    ASSERT_TRUE(renderer->getParameter(2, 0u, v));
    EXPECT_EQ(v, core::vector4df(1, 1, 1, 1));
    EXPECT_EQ(m3[0], 0x5A);
    EXPECT_EQ(m3[35], 0x5A);

    // Colours convert into colorf; colour into colour stays the same word.
    ASSERT_TRUE(renderer->setParameterCvt(4, 0u, SColor(255, 127, 0, 255)));
    SColorf cf;
    ASSERT_TRUE(renderer->getParameter(4, 0u, cf));
    EXPECT_EQ(cf.r, 1.0f);
    // Compared exactly, so the conversion has to multiply by this same constant; a division by 255
    // could differ in the last bit.
    EXPECT_EQ(cf.g, 127 * 0.003921569f);
    EXPECT_EQ(cf.b, 0.0f);
    ASSERT_TRUE(renderer->setParameterCvt(1, 0u, SColor(255, 127, 0, 255)));
    ASSERT_TRUE(renderer->getParameter(1, 0u, color));
    EXPECT_EQ(color, SColor(255, 127, 0, 255));
}

TEST_F(MaterialRendererTest, DefaultsOwnTheirTexturesLightsAndMatrices)
{
    std::vector<SShaderParameterDef> params = {param("t1", 2, ESPVT_SAMPLER1D), param("t2", 2, ESPVT_SAMPLER2D),
                                               param("l", 27, ESPVT_LIGHT), param("m", 0, ESPVT_FLOAT4X4)};
    auto renderer = buildRenderer(driver.get(), "r", params, {});
    ASSERT_TRUE(renderer);
    boost::intrusive_ptr<ITexture> line(new CountedTexture("line", ETT_1D));
    boost::intrusive_ptr<ITexture> cube(new CountedTexture("cube", ETT_CUBE_MAP));
    boost::intrusive_ptr<CLight> light(new CountedLight);
    core::CMatrix4 scaled;
    scaled[5] = 4.0f;
    ASSERT_TRUE(renderer->setParameter(0, 0u, line));
    ASSERT_TRUE(renderer->setParameter(2, 0u, light));
    ASSERT_TRUE(renderer->setParameter(3, scaled));
    // A texture of another type leaves the slot alone without a message.
    logger.lines.clear();
    EXPECT_FALSE(renderer->setParameter(1, 0u, cube));
    EXPECT_TRUE(logger.lines.empty());
    // A value that is not null and is never dereferenced, so the null read below must have come
    // from the accessor.
    ITexture* held = reinterpret_cast<ITexture*>(1);
    ASSERT_TRUE(renderer->getParameter(1, 0u, held));
    EXPECT_EQ(held, nullptr);

    // A byte copy made the copy's own, then the source let go.
    const std::uint32_t size = renderer->getDefaultsSize();
    std::vector<std::uint8_t> copy(renderer->getParameterDefaults(), renderer->getParameterDefaults() + size);
    // The bytes alone own nothing. Grabbing adds a second set of owners, so the block and the copy
    // have one each, and the release gives up one set. For the texture the count goes from 2 to 3
    // and back to 2: the test's pointer and the copy's.
    renderer->grabParameterValues();
    std::swap_ranges(copy.begin(), copy.end(), renderer->getParameterDefaults());
    renderer->releaseParameterValues();
    EXPECT_EQ(line->getReferenceCount(), 2);
    EXPECT_EQ(light->getReferenceCount(), 2);
    // Puts the copy's values, with the ownership they carry, back into the renderer. No count
    // changes, so the copy must not be released as well.
    std::memcpy(renderer->getParameterDefaults(), copy.data(), size);
    core::CMatrix4 read;
    ASSERT_TRUE(renderer->getParameter(3, read));
    EXPECT_EQ(read[5], 4.0f);

    // The slot must also be emptied. Otherwise destroying the renderer would release the texture
    // again and take the test's own reference.
    renderer->releaseParameterValue(0);
    EXPECT_EQ(line->getReferenceCount(), 1);
    renderer.reset();
    EXPECT_EQ(light->getReferenceCount(), 1);
}

} // namespace
