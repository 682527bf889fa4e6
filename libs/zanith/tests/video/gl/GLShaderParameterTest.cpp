// The GL driver's transform cache and its uploads of material, global and
// automatic parameters, read from the recorded uniform calls.

#include "EGLTestContext.h"
#include "GLCallLog.h"
#include "GLTestDriver.h"
#include "MaterialBuilders.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CVertexStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using RS = detail::renderpass::SRenderState;

namespace {

// A program whose parameter table the test writes; uniform locations are
// indices only (no program is bound, so GL ignores the uploads).
class TableShader : public IShader
{
public:
    // Takes the table by value and moves it in, then points stage 0 at it. Only stage 0 gets
    // parameters, so the tests address each one as stage 0 plus its index in the table.
    explicit TableShader(std::vector<SShaderParameterDef> parameters)
        : IShader(7, "table", nullptr), m_table(std::move(parameters))
    {
        // Points into the vector's own storage, so m_table must not grow or be replaced while the
        // shader lives.
        m_stages[0].parameters = m_table.data();
        m_stages[0].count = static_cast<std::uint16_t>(m_table.size());
    }
    // There is no GL program behind this shader, so nothing has to be released.
    void unload() override {}

private:
    std::vector<SShaderParameterDef> m_table;
};

// Builds one table entry. The tests choose the semantic, the value type and, for texture
// coordinates, the sub ID; the name and the other fields are the same for all entries.
SShaderParameterDef uniform(std::uint8_t semantic, std::uint8_t valueType, std::uint8_t subID = 0xFF,
                            std::uint16_t arraySize = 1)
{
    return SShaderParameterDef("u", semantic, valueType, arraySize, 0, subID, 0xFFFF, 0);
}

// Starts a driver on a 64 x 64 context and offers two ways to run an upload, automatic() and
// material(). Both build a shader from a table, clear the log, make a single commit and return the
// uniform calls as text, so a test compares whole lists of strings.
class GLShaderParameterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        const char* why = nullptr;
        // The context has to be there before the driver starts. Its 64 x 64 size comes back in the
        // viewport values expected below.
        ASSERT_TRUE(egl.make(why, 64, 64, true)) << why;
        registry.StartThread();
        driver = test::startGLDriver(egl);
        ASSERT_NE(driver, nullptr);
        // Made last, so the log begins after the driver's start-up.
        gl.reset(new test::GLCallLog());
    }
    void TearDown() override
    {
        gl.reset();
        // Uploading a uniform with no program in use is an error in GL, and more than one error
        // may be waiting, so they are read until none is left.
        while (glGetError() != GL_NO_ERROR) {
        }
        // The driver goes while the context still exists; egl is a member and outlives TearDown.
        driver.reset();
    }

    // Automatic parameters of a table, one call each.
    std::vector<std::string> automatic(std::vector<SShaderParameterDef> table, CVertexStreams* streams = nullptr,
                                       const SAttributeStreamMap* map = nullptr)
    {
        boost::intrusive_ptr<TableShader> shader(new TableShader(std::move(table)));
        // One ID for each table entry, in table order, so the calls come back in the order the
        // test wrote them.
        std::vector<SShaderParameterID> ids;
        for (std::uint16_t i = 0; i < shader->getParameterCount(0); ++i)
            ids.emplace_back(0, i);
        // Cleared after the set-up, so the list holds the calls of the commit alone.
        gl->clear();
        driver->commitCurrentMaterialAutomaticParameters(shader.get(), ids.data(), ids.data() + ids.size(), streams,
                                                         map);
        return gl->calls;
    }
    // Material parameters: program parameter i fed by material parameter i.
    std::vector<std::string> material(std::vector<SShaderParameterDef> table, std::vector<SShaderParameterDef> values,
                                      const std::function<void(CMaterial&)>& fill, CVertexStreams* streams = nullptr,
                                      const SAttributeStreamMap* map = nullptr)
    {
        boost::intrusive_ptr<TableShader> shader(new TableShader(std::move(table)));
        // The material's parameters come from "values" and the program's from "table". The two may
        // differ in type, which is how the tests reach the conversions.
        boost::intrusive_ptr<CMaterialRenderer> renderer =
            materialtest::buildRenderer(driver.get(), "values", std::move(values), {});
        boost::intrusive_ptr<CMaterial> m = CMaterial::allocate(renderer, "m", 0);
        fill(*m);
        std::vector<CMaterialRenderer::SBinding> bindings;
        // The number of bindings follows the program's table, so "values" needs at least as many
        // entries as "table".
        for (std::uint16_t i = 0; i < shader->getParameterCount(0); ++i)
            bindings.push_back({SShaderParameterID(0, i), i});
        gl->clear();
        // The returned texture unit is kept in lastUnit, because the function itself returns the
        // calls.
        lastUnit = driver->commitCurrentMaterialParameters(shader.get(), m.get(), bindings.data(),
                                                           bindings.data() + bindings.size(), streams, map);
        return gl->calls;
    }
    // Streams whose texture coordinate 0 (and position) carry a scale and offset.
    boost::intrusive_ptr<CVertexStreams> scaledStreams(std::uint32_t positionType = EVAVT_SHORT)
    {
        IBuffer::SCreationParameters p;
        p.Usage = EBU_NONE;
        // Held in a member as well as in the streams, so the buffer stays alive for the whole
        // test.
        buffer = driver->createBuffer(p);
        buffer->reset(64, new std::uint8_t[64](), true);
        boost::intrusive_ptr<CVertexStreams> s = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_TEXCOORD0));
        SVertexStreamDesc d[2];
        d[0].buffer = buffer;
        d[0].valueType = positionType;
        d[0].componentCount = 3;
        d[0].stride = 16;
        // Copies the buffer and the stride of 16 from the position stream; only the type and the
        // component count are then replaced.
        d[1] = d[0];
        d[1].valueType = EVAVT_USHORT;
        d[1].componentCount = 2;
        s->setStreams(d, s->attributeMask, false);
        // Three scales followed by three offsets: positions are doubled and moved by (10, 20, 30),
        // and texture coordinates are scaled by (0.5, 0.25) and moved by (0.1, 0.2).
        const float position[6] = {2, 2, 2, 10, 20, 30};
        const float coordinates[6] = {0.5f, 0.25f, 1, 0.1f, 0.2f, 0};
        // Slot 0 is the position and slot 1 the texture coordinate, in the order of the
        // descriptions passed to setStreams.
        std::copy(position, position + 6, s->getScaleOffset(0));
        std::copy(coordinates, coordinates + 6, s->getScaleOffset(1));
        // Added to the flags already there, so whatever setStreams has stored is kept.
        s->flags = static_cast<std::uint16_t>(s->flags | 4u | 8u);
        return s;
    }

    // Declared first and so destroyed last: everything below may still need the context while it
    // is being released.
    platform::test::EGLTestContext egl;
    brum::ThreadRegistry registry;
    boost::intrusive_ptr<COpenGLES2Driver> driver;
    std::unique_ptr<test::GLCallLog> gl;
    boost::intrusive_ptr<IBuffer> buffer;
    std::uint16_t lastUnit = 0;
};

// The transforms are numbered from 76 to 103 and map to bits 0 to 27, so 76 gives 1 and 80 gives
// 16. A semantic below 76 must not be passed, as the subtraction would wrap.
std::uint32_t bit(std::uint32_t semantic) { return 1u << (semantic - 76); }
std::uint32_t bits(std::initializer_list<std::uint32_t> semantics)
{
    std::uint32_t m = 0;
    for (std::uint32_t s : semantics)
        m |= bit(s);
    return m;
}

// Each stored matrix must mark all the derived ones that depend on it and no others. Too few bits
// would leave stale matrices, and too many would cost needless work.
TEST_F(GLShaderParameterTest, StoredMatricesMarkExactlyTheirDependants)
{
    struct Case
    {
        E_TRANSFORMATION_STATE state;
        std::uint32_t dirty;
    };
    // For example 83, the inverse of the model matrix, is in the ETS_WORLD set but not in the
    // other two.
    const Case cases[] = {
        {ETS_VIEW, bits({80, 81, 82, 84, 85, 86, 87, 89, 90, 91, 92, 93, 95, 96, 97})},
        {ETS_WORLD, bits({80, 81, 83, 86, 87, 88, 92, 93, 94, 96, 97})},
        {ETS_PROJECTION, bits({81, 82, 85, 87, 90, 91, 93, 97, 98, 99, 100, 101, 102, 103})},
    };
    for (const Case& c : cases) {
        // Reading a transform computes it and clears its bit, so after reading all 28 the mask is
        // 0 and the next mask shows the effect of a single setTransform.
        for (std::uint32_t s = 76; s <= 103; ++s)
            driver->getTransform(s);
        ASSERT_EQ(driver->getDirtyTransforms(), 0u);
        driver->setTransform(c.state, core::CMatrix4());
        EXPECT_EQ(driver->getDirtyTransforms(), c.dirty) << c.state;
    }
}

// Covers three rules of the cache: a read computes only what it needs, a failed inverse keeps the
// old value, and the flip changes the projection that is read back.
TEST_F(GLShaderParameterTest, DerivedMatricesAreComputedOnDemandAndSingularInversesKeepTheirValue)
{
    core::CMatrix4 projection, view, model;
    projection[0] = 2;
    projection[5] = 3;
    view.setTranslation(core::vector3df(0, 0, -5));
    model.setTranslation(core::vector3df(1, 2, 3));
    driver->setTransform(ETS_PROJECTION, projection);
    driver->setTransform(ETS_VIEW, view);
    // Brings the cache to a clean state, so that storing the model matrix next is the sole source
    // of dirty bits.
    for (std::uint32_t s = 76; s <= 103; ++s)
        driver->getTransform(s);
    driver->setTransform(ETS_WORLD, model);
    // Only what the inverse transpose of the product needs is computed.
    const core::CMatrix4 wanted = driver->getTransform(93);
    // Storing the model marks eleven transforms and seven are still dirty after the read. The four
    // computed on the way are 80, 81, 87 and 93.
    EXPECT_EQ(driver->getDirtyTransforms(), bits({83, 86, 88, 92, 94, 96, 97}));
    core::CMatrix4 inverse;
    // The expected matrix is worked out apart from the driver's cache and compared with a
    // tolerance, as the two may round differently.
    ASSERT_TRUE((projection * (view * model)).getInverse(inverse));
    EXPECT_TRUE(wanted.equals(inverse.getTransposed(), 1e-5f));

    // A singular model leaves its inverse at the last good value.
    const core::CMatrix4 before = driver->getTransform(83);
    core::CMatrix4 flat;
    // A zero in the first diagonal element makes the determinant 0, so there is no inverse.
    flat[0] = 0;
    driver->setTransform(ETS_WORLD, flat);
    EXPECT_EQ(driver->getTransform(83), before);
    // The bit is cleared even though the inverse failed, so it is not tried again on each read.
    EXPECT_EQ(driver->getDirtyTransforms() & bit(83), 0u);

    // Off-screen projections are flipped vertically.
    driver->setFlipY(true);
    core::CMatrix4 p;
    // The values 1 to 16 are all different, so an element taken from the wrong place would show.
    for (int i = 0; i < 16; ++i)
        p[i] = static_cast<float>(i + 1);
    driver->setTransform(ETS_PROJECTION, p);
    const core::CMatrix4& flipped = driver->getTransform(77);
    // Elements 1, 5, 9 and 13 form the second row of a column-major matrix, the one that produces
    // y. So p[5], which is 6, comes back as -6, while p[4] stays 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(flipped[i], (i == 1 || i == 5 || i == 9 || i == 13) ? -p[i] : p[i]) << i;
    driver->setFlipY(false);
}

// Uploads the automatic values that come from the camera, the viewport, the render states and the
// matrix cache, each in one or more types.
TEST_F(GLShaderParameterTest, AutomaticCameraViewportMatrixAndPointSizeValues)
{
    // A perspective projection with near 1 and far 100.
    core::CMatrix4 projection;
    const float n = 1, f = 100;
    // The usual GL perspective terms: element 10 is -101/99 and element 14 is -200/99. The driver
    // is given only the matrix and has to recover near 1 and far 100 from these two.
    projection[10] = -(f + n) / (f - n);
    projection[14] = -2 * f * n / (f - n);
    projection[11] = -1;
    projection[15] = 0;
    driver->setTransform(ETS_PROJECTION, projection);
    core::CMatrix4 view;
    // The view moves the world by -5 along z, which puts the camera at (0, 0, 5); that is the
    // position expected below.
    view.setTranslation(core::vector3df(0, 0, -5));
    driver->setTransform(ETS_VIEW, view);
    RS states;
    states.PointSize = 7;
    driver->applyRenderStates(states);

    const std::vector<std::string> calls = automatic({
        uniform(104, ESPVT_FLOAT2),
        uniform(104, ESPVT_INT2),
        uniform(105, ESPVT_FLOAT3),
        uniform(108, ESPVT_FLOAT2),
        uniform(109, ESPVT_FLOAT2),
        uniform(75, ESPVT_FLOAT),
        uniform(78, ESPVT_FLOAT3X3),
        uniform(78, ESPVT_FLOAT2X2),
        uniform(104, ESPVT_FLOAT3), // no upload for this type
    });
    // Nine parameters give eight calls: the last asks for a type that has no upload, and it is
    // skipped without disturbing the others.
    ASSERT_EQ(calls.size(), 8u);
    float nearPlane = 0, farPlane = 0;
    // Near and far are recovered by division and may be slightly off, so they are parsed and
    // compared with a tolerance; the remaining strings are compared exactly.
    ASSERT_EQ(std::sscanf(calls[0].c_str(), "uniform2fv 1 %f %f", &nearPlane, &farPlane), 2);
    EXPECT_NEAR(nearPlane, 1.0f, 1e-4f);
    EXPECT_NEAR(farPlane, 100.0f, 1e-3f);
    // The number after the name is the array count, except for uniform1f, which has none. The
    // value 0.015625 is 1/64, the reciprocal of the viewport size.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.end()),
              (std::vector<std::string>{"uniform2iv 1 1 100", "uniform3fv 1 0 0 5",
                                               "uniform2fv 1 64 64", "uniform2fv 1 0.015625 0.015625",
                                               "uniform1f 7", "uniformMatrix3fv 1 1 1 0 1",
                                               "uniformMatrix2fv 1 1 0 0 1"}));
}

TEST_F(GLShaderParameterTest, NormalisersFollowTheStreamValueType)
{
    struct Case
    {
        std::uint32_t valueType;
        const char* call;
    };
    // The factor is 1 divided by the largest value of the integer type: 1/127 for BYTE, 1/255 for
    // UBYTE, 1/32767 for SHORT and 1/65535 for USHORT. Floats need no scaling and get 1.
    for (const Case& c : {Case{EVAVT_BYTE, "uniform1f 0.00787402"}, Case{EVAVT_UBYTE, "uniform1f 0.00392157"},
                          Case{EVAVT_SHORT, "uniform1f 3.05185e-05"}, Case{EVAVT_USHORT, "uniform1f 1.5259e-05"},
                          Case{EVAVT_INT, "uniform1f 4.65661e-10"}, Case{EVAVT_UINT, "uniform1f 2.32831e-10"},
                          Case{EVAVT_FLOAT, "uniform1f 1"}}) {
        SCOPED_TRACE(c.valueType);
        boost::intrusive_ptr<CVertexStreams> s = scaledStreams(c.valueType);
        // Position normaliser, then the normal normaliser: no normal stream gives 1.
        EXPECT_EQ(automatic({uniform(111, ESPVT_FLOAT), uniform(112, ESPVT_FLOAT)}, s.get()),
                  (std::vector<std::string>{c.call, "uniform1f 1"}));
    }
}

// The scale and offset of the position stream are multiplied into the uploaded model matrix, and
// the cached matrix must stay as the caller set it.
TEST_F(GLShaderParameterTest, DequantisationJoinsTheModelMatrixForTheUploadOnly)
{
    boost::intrusive_ptr<CVertexStreams> s = scaledStreams();
    core::CMatrix4 model;
    model.setTranslation(core::vector3df(1, 0, 0));
    driver->setTransform(ETS_WORLD, model);
    // Sub ID 1 finds the texture coordinate stream with its scale and offset. Sub ID 2 has no
    // stream here, so its scale is uploaded as 1, 1, 1.
    const std::vector<std::string> calls =
        automatic({uniform(79, ESPVT_FLOAT4X4), uniform(55, ESPVT_FLOAT4, 1), uniform(56, ESPVT_FLOAT2, 1),
                   uniform(57, ESPVT_FLOAT3, 1), uniform(56, ESPVT_FLOAT3, 2)},
                  s.get());
    // Scale 2 on the diagonal; translation (1, 0, 0) + offset (10, 20, 30).
    EXPECT_EQ(calls, (std::vector<std::string>{"uniformMatrix4fv 1 2 2 0 0", "uniform4fv 1 0.5 0.25 0.1 0.2",
                                               "uniform2fv 1 0.5 0.25", "uniform3fv 1 0.1 0.2 0",
                                               "uniform3fv 1 1 1 1"}));
    // Had the product been written back, the next upload would apply the stream's scale and offset
    // a second time.
    const core::CMatrix4& after = driver->getTransform(79);
    EXPECT_EQ(after, model);
}

// Pairs eight program parameters with eight material parameters of equal index and checks what
// each pair of types turns into.
TEST_F(GLShaderParameterTest, MaterialValuesByType)
{
    // The sizes 8 and 4 differ, so width and height cannot be mixed up unnoticed. Semantic 60
    // uploads the size itself, and 62 adds the reciprocals 0.125 and 0.25.
    boost::intrusive_ptr<ITexture> flat(new ITexture("flat", ETT_2D, 52, 8, 4));
    boost::intrusive_ptr<ITexture> volume(new ITexture("volume", ETT_3D, 52, 8, 4));
    const std::vector<std::string> calls = material(
        {uniform(1, ESPVT_FLOAT4), uniform(6, ESPVT_FLOAT2), uniform(60, ESPVT_SAMPLER2D),
         uniform(60, ESPVT_SAMPLER3D), uniform(62, ESPVT_SAMPLER2D), uniform(2, ESPVT_SAMPLER2D),
         uniform(2, ESPVT_SAMPLER2D), uniform(1, ESPVT_INT)},
        {materialtest::param("colour", 1, ESPVT_COLOR), materialtest::param("v3", 6, ESPVT_FLOAT3),
         materialtest::param("t2", 60, ESPVT_SAMPLER2D), materialtest::param("t3", 60, ESPVT_SAMPLER3D),
         materialtest::param("t2b", 62, ESPVT_SAMPLER2D), materialtest::param("a", 2, ESPVT_SAMPLER2D),
         materialtest::param("b", 2, ESPVT_SAMPLER2D), materialtest::param("i", 1, ESPVT_INT)},
        [&](CMaterial& m) {
            // The lowest byte is red: 0xFF0000FF becomes 1, 0, 0, 1 as floats.
            m.setParameter(0, 0, SColor(0xFF0000FFu));
            // The program's parameter is a FLOAT2, so x and y go up and z is dropped.
            m.setParameter(1, 0, core::vector3df(1, 2, 3));
            m.setParameter(2, 0, flat.get());
            m.setParameter(3, 0, volume.get());
            m.setParameter(4, 0, flat.get());
            m.setParameter(5, 0, flat.get());
            // Parameter 6, the second sampler, is left unset on purpose of nothing but the table
            // order; its uniform is still given unit 1.
            m.setParameter(7, 0, std::int32_t(9));
        });
    EXPECT_EQ(calls, (std::vector<std::string>{"uniform4fv 1 1 0 0 1", "uniform2fv 1 1 2", "uniform2fv 1 8 4",
                                               "uniform3fv 1 8 4 1", "uniform4fv 1 8 4 0.125 0.25", "uniform1i 0",
                                               "uniform1i 1", "uniform1iv 1 9"}));
    EXPECT_EQ(lastUnit, 2u); // two samplers took units; derived values take none
}

// The material transforms coordinates after the stream's own scale and offset, so the driver has
// to fold both into one scale and one offset before the upload.
TEST_F(GLShaderParameterTest, TexCoordCompositionWithTheStreamScaleAndOffset)
{
    boost::intrusive_ptr<CVertexStreams> s = scaledStreams();
    const auto fill = [](CMaterial& m) {
        m.setParameter(0, 0, core::vector2df(2, 4));
        m.setParameter(1, 0, core::vector2df(1, 1));
        m.setParameter(2, 0, core::vector4df(2, 4, 1, 1));
        core::CMatrix4 t;
        // Element 8 moves the x coordinate. The matrix strings below show it as their third
        // number: 0.5 as stored, and 0.6 once the stream's offset of 0.1 is added.
        t[8] = 0.5f;
        m.setParameter(3, core::CMatrix4(t));
    };
    const std::vector<SShaderParameterDef> table = {uniform(56, ESPVT_FLOAT2, 1), uniform(57, ESPVT_FLOAT2, 1),
                                                    uniform(55, ESPVT_FLOAT4, 1), uniform(3, ESPVT_FLOAT4X4, 1)};
    const std::vector<SShaderParameterDef> values = {
        materialtest::param("s", 56, ESPVT_FLOAT2), materialtest::param("o", 57, ESPVT_FLOAT2),
        materialtest::param("so", 55, ESPVT_FLOAT4), materialtest::param("m", 3, ESPVT_FLOAT4X4)};
    // Stream scale (0.5, 0.25), offset (0.1, 0.2).
    EXPECT_EQ(material(table, values, fill, s.get()),
              (std::vector<std::string>{"uniform2fv 1 1 1", "uniform2fv 1 1.2 1.8", "uniform4fv 1 1 1 1.2 1.8",
                                        "uniformMatrix4fv 1 0.5 0.25 0.6 0.2"}));
    // Without streams the values go up unchanged.
    EXPECT_EQ(material(table, values, fill),
              (std::vector<std::string>{"uniform2fv 1 2 4", "uniform2fv 1 1 1", "uniform4fv 1 2 4 1 1",
                                        "uniformMatrix4fv 1 1 1 0.5 0"}));
}

// Turning packed colours into floats needs scratch memory. When there is none, the upload has to
// be left out instead of sending half-made values.
TEST_F(GLShaderParameterTest, ColourUploadIsSkippedWithoutScratchMemory)
{
    const bool fallback = core::getProcessBufferFallback();
    // With the fallback off, a full process buffer really makes an allocation fail.
    core::setProcessBufferFallback(false);
    std::vector<void*> held;
    // Asks for all the free space reported, and for at least 16 so that a small remainder is tried
    // too, until an allocation returns null.
    while (void* block = core::allocProcessBuffer(std::max<std::uint32_t>(core::getProcessBufferFreeSize(), 16)))
        held.push_back(block);
    const std::vector<std::string> calls =
        material({uniform(1, ESPVT_FLOAT4, 0xFF, 2)}, {materialtest::param("c", 1, ESPVT_COLOR, 2)},
                 [](CMaterial& m) { m.setParameter(0, 1, SColor(0xFFFFFFFFu)); });
    // Blocks are released in the reverse order of their allocation.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        core::releaseProcessBuffer(*it);
    // The old setting is restored before the check, so a failure here does not affect later tests.
    core::setProcessBufferFallback(fallback);
    EXPECT_TRUE(calls.empty());
}

// Four program parameters read the same light, and the semantic of each decides which value goes
// up.
TEST_F(GLShaderParameterTest, LightPositionsAndColours)
{
    boost::intrusive_ptr<CLight> light = CLight::allocate();
    core::CMatrix4 place;
    place.setTranslation(core::vector3df(4, 5, 6));
    light->setAbsoluteTransformation(place);
    // The colour is multiplied by the intensity of 2, alpha included, which gives 2, 1, 0.5, 2.
    light->DiffuseColor = SColorf(1, 0.5f, 0.25f, 1);
    light->Intensity = 2;
    // Builds a new material on each call, so the second use sees the changed type of the light.
    const auto calls = [&]() {
        return material({uniform(28, ESPVT_FLOAT4), uniform(29, ESPVT_FLOAT3), uniform(39, ESPVT_FLOAT4),
                         uniform(33, ESPVT_FLOAT)},
                        {materialtest::param("l0", 27, ESPVT_LIGHT), materialtest::param("l1", 27, ESPVT_LIGHT),
                         materialtest::param("l2", 27, ESPVT_LIGHT), materialtest::param("l3", 27, ESPVT_LIGHT)},
                        [&](CMaterial& m) {
                            for (std::uint16_t i = 0; i < 4; ++i)
                                m.setParameter(i, 0, light);
                        });
    };
    core::CMatrix4 model;
    // Moves the model by (1, 1, 1), so semantic 29, the position as seen from the model, becomes
    // (4, 5, 6) - (1, 1, 1) = (3, 4, 5), while semantic 28 keeps the world position.
    model.setTranslation(core::vector3df(1, 1, 1));
    driver->setTransform(ETS_WORLD, model);
    EXPECT_EQ(calls(), (std::vector<std::string>{"uniform4fv 1 4 5 6 1", "uniform3fv 1 3 4 5", "uniform4fv 1 2 1 0.5 2",
                                                 "uniform1f 2"}));
    light->Type = ELT_DIRECTIONAL;
    // For a directional light the fourth component is 0 and the first three give a direction, so
    // the position (4, 5, 6) no longer shows.
    EXPECT_EQ(calls()[0], "uniform4fv 1 0 0 1 0");
}

} // namespace

namespace {

// Global parameters are read from the driver's own manager, not from a material. A binding to an
// ID the manager does not know is passed over.
TEST_F(GLShaderParameterTest, GlobalValuesComeFromTheManagerAndUnknownIdsAreSkipped)
{
    const std::uint16_t fog = driver->getFirstFogParameterId();
    // 0xFFFF would mean that no fog parameter is registered, and the binding below would have
    // nothing to read.
    ASSERT_NE(fog, 0xFFFF);
    boost::intrusive_ptr<TableShader> shader(new TableShader({uniform(50, ESPVT_FLOAT4), uniform(50, ESPVT_FLOAT4)}));
    // Both program parameters are alike; only the second one's ID is unknown, so exactly one
    // upload may follow.
    const CMaterialRenderer::SBinding bindings[2] = {{SShaderParameterID(0, 0), fog}, {SShaderParameterID(0, 1), 0x7FFF}};
    gl->clear();
    // The 3 passed in is the first free texture unit. No sampler is among the parameters, so it
    // comes back unchanged.
    EXPECT_EQ(driver->commitGlobalParameters(shader.get(), driver->getGlobalMaterialParameterManager(), bindings,
                                             bindings + 2, nullptr, nullptr, 3),
              3u);
    // The default fog colour, bytes 255, 0, 128, 255.
    EXPECT_EQ(gl->calls, (std::vector<std::string>{"uniform4fv 1 1 0 0.501961 1"}));
}

} // namespace
