/*
 * Tests the generic baker, which lays out baked vertices for a shader, makes a baked copy of a
 * material and decides which materials and mesh segments may share a batch. The fixture builds
 * small programs and renderers on a test driver and registers them with its managers; the tests
 * then hand the shader to a baker. Baking comes first in the baker's life: until a material has
 * been baked there is no default attribute map and nothing is compatible with the baked material.
 * Later bakes refresh the same object from its source.
 */
#include "MaterialBuilders.h"
#include "RecordingVideoDriver.h"

#include "zanith/scene/CAppendMeshBuffer.h"
#include "zanith/video/CGenericBaker.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zanith;
using namespace zanith::video;
using materialtest::FakeShader;
using materialtest::param;

namespace {

using RS = detail::renderpass::SRenderState;

// A program with vertex attributes (in the given order) and parameters.
class AttributeShader : public FakeShader
{
public:
    AttributeShader(std::uint16_t id, IVideoDriver* driver, std::vector<SShaderParameterDef> params,
                    const std::vector<std::uint8_t>& attributes)
        : FakeShader(id, driver, std::move(params), 0)
    {
        // The list must be complete before its address is taken below, as growing a vector can
        // move its elements.
        for (std::uint8_t a : attributes)
            m_attributes.emplace_back("a", a, EVAVT_FLOAT, 1);
        // The base class gets a plain pointer into this object's own vector, which must not change
        // size from here on.
        m_vertexAttributes = m_attributes.data();
        m_vertexAttributeCount = static_cast<std::uint8_t>(m_attributes.size());
        // One bit per attribute type, so types must be below 32. For position and normal the mask
        // is (1 << P) | (1 << N), whatever their order in the list.
        for (const SShaderVertexAttributeDef& a : m_attributes)
            m_vertexAttributeMask |= 1u << a.Type;
    }

private:
    std::vector<SShaderVertexAttributeDef> m_attributes;
};

constexpr std::uint8_t P = EVA_POSITION, N = EVA_NORMAL, T0 = EVA_TEXCOORD0, C0 = EVA_COLOR0, I = EVA_INSTANCE_ID;

// Owns the driver shared by the helpers and the tests. The helpers register what they make with
// the driver's managers, so ids and names must differ within one test.
class GenericBakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        driver = new materialtest::MaterialDriver();
    }
    void TearDown() override
    {
        // The driver is a member and would outlive this method, so it is released by hand while
        // the pool hook is still on. Swapping the two lines would let it go after the hook is off.
        driver.reset();
        core::SSharedString::poolHook(false);
    }

    CMaterialRendererManager& manager() { return *driver->getMaterialRendererManager(); }

    // A program with a plain colour, a per-batch value (when asked) and a
    // texture matrix, and a registered renderer of one technique over it.
    boost::intrusive_ptr<IShader> program(std::uint16_t id, bool perBatch)
    {
        // u_texmat is of kind 3, one the baker leaves out when it compares materials; u_color is
        // an ordinary constant and counts.
        std::vector<SShaderParameterDef> defs{param("u_color", ESPT_CONSTANT, ESPVT_FLOAT4),
                                              param("u_texmat", 3, ESPVT_FLOAT4X4)};
        // Without the flag the program has no u_batch at all, and a renderer over it answers
        // 0xFFFF when asked for that parameter's id.
        if (perBatch)
            defs.push_back(param("u_batch", ESPT_CONSTANT, ESPVT_FLOAT4, 1, 0xFF, 1));
        boost::intrusive_ptr<IShader> shader(new AttributeShader(id, driver.get(), defs, {P, N}));
        // Registered, so that materials hash their values with its baker's
        // ignored kinds.
        EXPECT_TRUE(driver->getShaderManager()->addShader(("program" + std::to_string(id)).c_str(), shader));
        return shader;
    }
    // Builds and registers a renderer whose single technique has the given number of passes, all
    // with the same shader and states. The order is fixed: open the renderer, open the technique,
    // add the passes, close the technique, close the renderer. Only the last step yields the id by
    // which the finished renderer is fetched.
    boost::intrusive_ptr<CMaterialRenderer> renderer(const char* name, const boost::intrusive_ptr<IShader>& shader,
                                                     const RS& states = RS(), int passes = 1)
    {
        CMaterialRendererManager::SCreationContextHolder holder;
        manager().beginMaterialRenderer(holder, driver.get(), name, true);
        EXPECT_TRUE(holder);
        holder->beginTechnique("main", true);
        for (int p = 0; p < passes; ++p)
            holder->addRenderPass(shader, states);
        EXPECT_TRUE(holder->endTechnique(true, 0));
        const std::uint16_t id = manager().endMaterialRenderer(holder);
        return manager().get(id);
    }

    boost::intrusive_ptr<materialtest::MaterialDriver> driver;
};

} // namespace

TEST_F(GenericBakerTest, BakedLayoutPerAttributeFormatAlignedToFour)
{
    struct Case
    {
        std::vector<std::uint8_t> attributes;
        std::vector<std::uint32_t> offsets; // of the baked attributes, in the shader's order
        std::uint32_t stride;
    };
    // Positions, normals and tangents take 12 bytes, texture coordinates 8 and colours 4. The
    // first row thus runs 0, 12, 24, 32 and ends at 36. The single byte of an instance id is
    // padded to 4, so colour, id and position start at 0, 4 and 8 with a stride of 20. Offsets
    // follow the shader's order, not the numbers of the attributes.
    const Case cases[] = {
        {{P, N, T0, C0}, {0, 12, 24, 32}, 36},
        {{I}, {0}, 4},
        {{}, {}, 0},
        {{C0, I, P}, {0, 4, 8}, 20},
        {{EVA_SKIN_WEIGHTS, P, EVA_SKIN_INDICES, EVA_TANGENT0, 18}, {0, 12, 24}, 28}, // skinning never baked
        {{N, T0 + 3}, {0, 12}, 20},
    };
    boost::intrusive_ptr<videotest::RecordingDriver> bufferDriver(new videotest::RecordingDriver());
    for (const Case& c : cases) {
        boost::intrusive_ptr<IShader> shader(new AttributeShader(1, driver.get(), {}, c.attributes));
        boost::intrusive_ptr<CGenericBaker> baker(new CGenericBaker(shader.get()));
        boost::intrusive_ptr<scene::CAppendMeshBuffer> buffer(
            new scene::CAppendMeshBuffer(1024, 64, bufferDriver.get(), EBU_NONE, 0x3FFFFFFFu, EIT_16BIT));
        // COLOR1 is in none of the shaders above, so if it were left over it would show as an
        // extra offset below.
        buffer->addAttribute(EVA_COLOR1, 100, EVAVT_UBYTE, 4); // an earlier layout is cleared first
        baker->setupAppendBuffer(*buffer);
        // The baker describes the layout twice, in the append buffer and in streams of its own.
        // The loop below checks that the two agree. Even a shader without attributes must give
        // both streams and table.
        const auto [streams, table] = baker->createVertexStreams();
        ASSERT_TRUE(streams);
        ASSERT_TRUE(table);
        EXPECT_EQ(buffer->stride, c.stride);
        std::vector<std::uint32_t> offsets, streamOffsets;
        // Walks the attributes in the order they were declared and finds each record by attribute,
        // since the records need not be stored in that order.
        for (std::uint8_t a : buffer->declaredAttributes) {
            const SVertexStream& r = buffer->VertexStreams->streams[buffer->VertexStreams->findStream(a)];
            offsets.push_back(r.offset);
            EXPECT_EQ(r.stride, c.stride);
            EXPECT_EQ(r.buffer, buffer->vertexBuffer);
            const SVertexStream& s = streams->streams[streams->findStream(a)];
            streamOffsets.push_back(s.offset);
            // The baker's own streams carry the layout only; the buffer's records point at its
            // real vertex buffer.
            EXPECT_FALSE(s.buffer);
            EXPECT_EQ(s.stride, c.stride);
            EXPECT_EQ(s.valueType, r.valueType);
            EXPECT_EQ(s.componentCount, r.componentCount);
            EXPECT_EQ(table->Map[a], streams->findStream(a)); // every attribute finds its own record
        }
        // Comparing whole lists also catches a missing, extra or misplaced attribute.
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_EQ(streamOffsets, c.offsets);
        for (std::uint8_t a : buffer->declaredAttributes)
            EXPECT_TRUE(a != EVA_SKIN_WEIGHTS && a != EVA_SKIN_INDICES);
    }

    // The formats of the table.
    boost::intrusive_ptr<IShader> shader(new AttributeShader(1, driver.get(), {}, {T0, C0, I, N}));
    boost::intrusive_ptr<CGenericBaker> baker(new CGenericBaker(shader.get()));
    const auto streams = baker->createVertexStreams().first;
    using Format = std::pair<std::uint16_t, std::uint16_t>;
    // Reads back value type and component count, which the offsets alone cannot tell: four bytes
    // and one padded byte both take up 4.
    const auto format = [&](std::uint8_t a) {
        const SVertexStream& s = streams->streams[streams->findStream(a)];
        return Format(s.valueType, s.componentCount);
    };
    EXPECT_EQ(format(T0), Format(EVAVT_FLOAT, 2));
    EXPECT_EQ(format(C0), Format(EVAVT_UBYTE, 4));
    EXPECT_EQ(format(I), Format(EVAVT_UBYTE, 1));
    EXPECT_EQ(format(N), Format(EVAVT_FLOAT, 3));
}

TEST_F(GenericBakerTest, BakedMaterialIsMadeOnceAndFollowsItsSource)
{
    boost::intrusive_ptr<IShader> shader = program(1, true);
    boost::intrusive_ptr<CMaterialRenderer> source = renderer("stone", shader);
    ASSERT_TRUE(source);
    boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(source, "rock", 0);
    // Ids belong to the renderer they were asked from. The baked material has another renderer, so
    // its ids are looked up again below by name.
    const std::uint16_t color = source->getParameterID("u_color");
    const std::uint16_t batch = source->getParameterID("u_batch");
    ASSERT_NE(color, 0xFFFF);
    ASSERT_NE(batch, 0xFFFF);
    ASSERT_TRUE(material->setParameter(color, 0u, core::vector4df(1, 2, 3, 4)));
    ASSERT_TRUE(material->setParameter(batch, 0u, core::vector4df(9, 9, 9, 9)));
    core::CMatrix4 shift;
    shift.setTranslation(core::vector3df(3, 0, 0));
    ASSERT_TRUE(material->setParameter(source->getParameterID("u_texmat"), shift));

    boost::intrusive_ptr<CGenericBaker> baker(new CGenericBaker(shader.get()));
    EXPECT_TRUE(baker->hasPerBatchParameters());
    // No streams were given and nothing is baked yet, so there is no map to return. The same call
    // succeeds once the material has been baked.
    EXPECT_FALSE(baker->getAttributeMap(nullptr));
    const boost::intrusive_ptr<CMaterial> baked = baker->getBakedMaterial(material.get(), 0);
    ASSERT_TRUE(baked);
    const std::string name = baked->getName().c_str();
    // Four letters of "rock", the underscore and ten drawn characters make 15.
    ASSERT_EQ(name.size(), 15u);
    EXPECT_EQ(name.substr(0, 5), "rock_");
    for (char c : name.substr(5))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
    // A renderer of its own, registered with the manager.
    ASSERT_NE(baker->getBakedRendererID(), 0xFFFF);
    // The id must lead back to the very renderer the baked material uses, not merely to one with
    // the same content.
    EXPECT_EQ(manager().get(baker->getBakedRendererID()), baked->getMaterialRenderer());
    EXPECT_NE(baked->getMaterialRenderer(), source);
    EXPECT_TRUE(baker->getAttributeMap(nullptr));

    // Values that do not vary per batch come from the source.
    const CMaterialRenderer& bakedRenderer = *baked->getMaterialRenderer();
    core::vector4df value;
    ASSERT_TRUE(baked->getParameter(bakedRenderer.getParameterID("u_color"), 0u, value));
    EXPECT_EQ(value, core::vector4df(1, 2, 3, 4));
    ASSERT_TRUE(baked->getParameter(bakedRenderer.getParameterID("u_batch"), 0u, value));
    // The source holds 9s here, so equality would mean the per-batch value had been copied along
    // with the others.
    EXPECT_NE(value, core::vector4df(9, 9, 9, 9));
    // Matrices are copied into blocks of the baked material's own.
    core::CMatrix4 matrix;
    ASSERT_TRUE(baked->getParameter(bakedRenderer.getParameterID("u_texmat"), matrix));
    EXPECT_EQ(matrix.getTranslation(), core::vector3df(3, 0, 0));
    // Moves only the source's matrix. No bake happens before the next read, so the baked one must
    // still say 3; if the two shared a block it would say 6.
    shift.setTranslation(core::vector3df(6, 0, 0));
    ASSERT_TRUE(material->setParameter(source->getParameterID("u_texmat"), shift));
    ASSERT_TRUE(baked->getParameter(bakedRenderer.getParameterID("u_texmat"), matrix));
    EXPECT_EQ(matrix.getTranslation(), core::vector3df(3, 0, 0));

    // Later calls: the same object, the new values, the source's pass state.
    ASSERT_TRUE(material->setParameter(color, 0u, core::vector4df(5, 6, 7, 8)));
    RS blended;
    blended.set(RS::BlendEnable, 1u);
    // Changed on the source's renderer after the first bake, so the baked renderer can only have
    // it if a later bake copies pass states again.
    source->setRenderState(0, 0, blended);
    // This call does the refresh, so it must come before the reads below. Getting the same pointer
    // back means that holders of the baked material see the new values too.
    EXPECT_EQ(baker->getBakedMaterial(material.get(), 0), baked);
    ASSERT_TRUE(baked->getParameter(bakedRenderer.getParameterID("u_color"), 0u, value));
    EXPECT_EQ(value, core::vector4df(5, 6, 7, 8));
    // Compares the entire state block, so a refresh that brought over only the blend flag would
    // not be enough.
    EXPECT_EQ(std::memcmp(&bakedRenderer.getTechnique(0)->Passes[0].RenderStates, &blended, sizeof blended), 0);

    // The baked material is compatible with its source; a map for other
    // streams is made for the baked renderer.
    EXPECT_TRUE(baker->isCompatible(material.get(), 0));
    // Streams with a position only, unlike the program's position and normal, so the map made at
    // the first bake does not serve for them.
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(1u << EVA_POSITION);
    const auto map = baker->getAttributeMap(streams.get());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMaterialRenderer(), baked->getMaterialRenderer());
}

TEST_F(GenericBakerTest, BakedRendererNeverTakesATakenName)
{
    boost::intrusive_ptr<IShader> shader = program(1, false);
    boost::intrusive_ptr<CMaterialRenderer> source = renderer("stone", shader);
    boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(source, "rock", 0);
    // The name the first draw would give is taken by someone else.
    std::srand(77);
    const std::string first = manager().generateUniqueName("stone");
    boost::intrusive_ptr<CMaterialRenderer> squatter = renderer(first.c_str(), program(2, false));
    ASSERT_TRUE(squatter);
    // Seeded again only after the other renderer is made, so that nothing drawn in between shifts
    // the sequence. The baker's first draw then gives the taken name, and it has to draw another.
    std::srand(77);
    boost::intrusive_ptr<CGenericBaker> baker(new CGenericBaker(shader.get()));
    const boost::intrusive_ptr<CMaterial> baked = baker->getBakedMaterial(material.get(), 0);
    ASSERT_TRUE(baked);
    EXPECT_NE(baked->getMaterialRenderer(), squatter);
    EXPECT_STRNE(baked->getMaterialRenderer()->getName(), first.c_str());
}

TEST_F(GenericBakerTest, CompatibilityFollowsPassesProgramsStatesAndValues)
{
    boost::intrusive_ptr<IShader> perBatchShader = program(1, true);
    boost::intrusive_ptr<IShader> plainShader = program(2, false);
    boost::intrusive_ptr<IShader> otherShader = program(3, false);
    RS blended;
    blended.set(RS::BlendEnable, 1u);
    const auto perBatchRenderer = renderer("pb", perBatchShader);
    const auto plainRenderer = renderer("plain", plainShader);
    // Shares the program of plainRenderer, so in a comparison of the two only the render states
    // differ.
    const auto blendedRenderer = renderer("blended", plainShader, blended);
    const auto otherRenderer = renderer("other", otherShader);
    const auto twoPassRenderer = renderer("two", plainShader, RS(), 2);

    // Makes a material whose colour, per-batch value and texture matrix can each be varied alone.
    // The last argument goes in as a translation along x.
    const auto make = [](const boost::intrusive_ptr<CMaterialRenderer>& r, float colour, float batchValue,
                         float matrixScale) {
        boost::intrusive_ptr<CMaterial> m = CMaterial::allocate(r, "m", 0);
        m->setParameter(r->getParameterID("u_color"), 0u, core::vector4df(colour, 0, 0, 1));
        // Renderers over a program without u_batch have no such id, and the value is then ignored.
        if (r->getParameterID("u_batch") != 0xFFFF)
            m->setParameter(r->getParameterID("u_batch"), 0u, core::vector4df(batchValue, 0, 0, 0));
        core::CMatrix4 matrix;
        matrix.setTranslation(core::vector3df(matrixScale, 0, 0));
        m->setParameter(r->getParameterID("u_texmat"), matrix);
        return m;
    };
    // Each pair differs in one respect, so a wrong answer points to one rule. Texture matrices and
    // per-batch values may differ within a batch; colours, states, programs and pass counts may
    // not.
    const struct
    {
        const char* what;
        boost::intrusive_ptr<CMaterial> a, b;
        bool perBatchBaker;
        bool compatible;
    } cases[] = {
        {"missing material", make(plainRenderer, 1, 0, 0), nullptr, false, false},
        {"equal", make(plainRenderer, 1, 0, 0), make(plainRenderer, 1, 0, 0), false, true},
        {"different colour", make(plainRenderer, 1, 0, 0), make(plainRenderer, 2, 0, 0), false, false},
        {"different texture matrix", make(plainRenderer, 1, 0, 0), make(plainRenderer, 1, 0, 5), false, true},
        {"different per-batch value", make(perBatchRenderer, 1, 1, 0), make(perBatchRenderer, 1, 2, 0), true, true},
        {"per-batch baker, different colour", make(perBatchRenderer, 1, 1, 0), make(perBatchRenderer, 2, 1, 0),
         true, false},
        {"different render states", make(plainRenderer, 1, 0, 0), make(blendedRenderer, 1, 0, 0), false, false},
        {"different program", make(plainRenderer, 1, 0, 0), make(otherRenderer, 1, 0, 0), false, false},
        {"different pass count", make(plainRenderer, 1, 0, 0), make(twoPassRenderer, 1, 0, 0), false, false},
    };
    for (const auto& c : cases) {
        // A fresh baker that has baked nothing, as areCompatible compares two source materials and
        // needs no baked one. It is built over the program the first material uses.
        boost::intrusive_ptr<CGenericBaker> baker(
            new CGenericBaker(c.perBatchBaker ? perBatchShader.get() : plainShader.get()));
        EXPECT_EQ(baker->areCompatible(c.a.get(), 0, c.b.get(), 0), c.compatible) << c.what;
        // Asked both ways round, since the answer must not depend on the order. For the first row
        // this also puts the missing material on the other side.
        EXPECT_EQ(baker->areCompatible(c.b.get(), 0, c.a.get(), 0), c.compatible) << c.what;
    }
    // Nothing baked yet: nothing is compatible with the baked material.
    boost::intrusive_ptr<CGenericBaker> baker(new CGenericBaker(plainShader.get()));
    EXPECT_FALSE(baker->isCompatible(make(plainRenderer, 1, 0, 0).get(), 0));
    // 0x22008 has bits 3, 13 and 17 set. Bit 3 matches the kind given to u_texmat, in line with
    // the pair above whose texture matrices differ and still agree.
    EXPECT_EQ(baker->getIgnoredParameterKinds(), 0x22008u);
}

TEST_F(GenericBakerTest, SegmentsAppendWhenStreamsAndPrimitivesAgree)
{
    // The pointer from program() is gone after this statement; the shader stays registered with
    // the driver's shader manager.
    boost::intrusive_ptr<CGenericBaker> baker(new CGenericBaker(program(1, false).get()));
    // Builds streams for the attributes in the mask and sets a format on record 0 only, which is
    // the position. The other records stay as constructed, so two results with the same mask can
    // differ in the position's type alone.
    const auto streams = [](std::uint32_t mask, std::uint16_t positionType) {
        boost::intrusive_ptr<CVertexStreams> s(new CVertexStreams(0, mask, 0));
        s->streams[0].valueType = positionType;
        s->streams[0].componentCount = 3;
        return s;
    };
    const auto pn = streams((1u << P) | (1u << N), EVAVT_FLOAT);
    // Equal to pn but a separate object, so the matching pairs below pass only if contents are
    // compared and not addresses.
    const auto pn2 = streams((1u << P) | (1u << N), EVAVT_FLOAT);
    const auto pShort = streams((1u << P) | (1u << N), EVAVT_SHORT);
    const auto p = streams(1u << P, EVAVT_FLOAT);
    CPrimitiveStream list, list2, strip, list32, unindexed;
    list.PrimitiveType = list2.PrimitiveType = list32.PrimitiveType = unindexed.PrimitiveType = EPT_TRIANGLES;
    strip.PrimitiveType = EPT_TRIANGLE_STRIP;
    list.IndexType = list2.IndexType = strip.IndexType = unindexed.IndexType = EIT_16BIT;
    list32.IndexType = EIT_32BIT;
    // The assignment runs from right to left: list32 takes the new buffer and the others copy it,
    // so all four share one. unindexed gets none, and that alone sets it apart from list.
    list.IndexBuffer = list2.IndexBuffer = strip.IndexBuffer = list32.IndexBuffer =
        new CNullDriver::CBuffer(nullptr, IBuffer::SCreationParameters());
    // Segments hold plain pointers, so the streams and lists above must outlive this table. A side
    // that is missing is not compared: null primitives go with a strip, and null streams with any
    // layout shown here.
    const struct
    {
        const char* what;
        SBatchSegment a, b;
        bool expected;
    } cases[] = {
        {"same layout and primitives", {pn.get(), &list}, {pn2.get(), &list2}, true},
        {"other attributes", {pn.get(), &list}, {p.get(), &list2}, false},
        {"other value type", {pn.get(), &list}, {pShort.get(), &list2}, false},
        {"other primitive type", {pn.get(), &list}, {pn2.get(), &strip}, false},
        {"other index type", {pn.get(), &list}, {pn2.get(), &list32}, false},
        {"indexed and not", {pn.get(), &list}, {pn2.get(), &unindexed}, false},
        {"no streams", {nullptr, &list}, {pn.get(), &list2}, true},
        {"no primitives", {pn.get(), nullptr}, {pn2.get(), &strip}, true},
        {"nothing", {}, {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(baker->canAppend(c.a, c.b, nullptr), c.expected) << c.what;
}
