/*
 * Checks a manager that keeps the values of named shader parameters in one contiguous byte block,
 * reached by 16-bit id, with matrices, textures and lights held in that block as pointers. The
 * fixture gives each test a fresh manager, a log recorder and a baseline of matrix blocks in use,
 * and after the test it expects the pool back at that baseline and no test light alive. Tests add
 * parameters, write and read them through typed accessors or the raw block, then compare answers,
 * log lines, reference counts and block counts. Some tests copy values into a second manager, byte
 * by byte or through the attribute form; such a manager must release its own values before it goes
 * out of scope.
 */
#include "zanith/core/MemoryPools.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CAttributes.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/io/SAttributeReadWriteOptions.h"
#include "zanith/video/material/CGlobalMaterialParameterManager.h"

#include "RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// Raised and lowered by TestLight's constructor and destructor. TearDown expects zero, so a
// reference that a slot fails to give back shows up there even if the test itself passed.
int g_livingLights = 0;

class TestLight : public CLight
{
public:
    TestLight() { ++g_livingLights; }
    ~TestLight() override { --g_livingLights; }
};

class TestTexture : public ITexture
{
public:
    TestTexture(const char* name, E_TEXTURE_TYPE type) : ITexture(name, type) {}
};

// A manager whose value storage can be made to run out, counting its allocations.
class TestManager : public CGlobalMaterialParameterManager
{
public:
    bool outOfMemory = false;
    int allocations = 0;

protected:
    void* allocateValueStorage(std::size_t size) override
    {
        // Counted before the memory check, so a refused request counts as well.
        ++allocations;
        return outOfMemory ? nullptr : CGlobalMaterialParameterManager::allocateValueStorage(size);
    }
};

class GlobalMaterialParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        // The baseline is taken before the manager exists, so tests can state block counts as a
        // difference from it, whatever the pool held before.
        blocksBefore = memory::getMatrix4BlocksInUse();
        manager.reset(new TestManager);
    }
    void TearDown() override
    {
        // Values are released while the manager still exists, and the pool is compared after it is
        // gone, so blocks given back at either step are counted.
        manager->releaseValueResources();
        manager.reset();
        EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore);
        EXPECT_EQ(g_livingLights, 0);
        core::SSharedString::poolHook(false);
    }

    // Gives back the id alone, 0xFFFF when the manager refuses. Whether the parameter was created
    // or found is lost, so a test that repeats a name must call addParameter itself.
    std::uint16_t add(const char* name, std::uint8_t valueType, std::uint16_t arraySize = 1)
    {
        return manager->addParameter(name, ESPT_CONSTANT, valueType, arraySize).first;
    }

    std::unique_ptr<TestManager> manager;
    std::size_t blocksBefore = 0;
    test::RecordingLogger logger;
};

} // namespace

TEST_F(GlobalMaterialParameters, AddParameterFindsCreatesAndRefuses)
{
    using Answer = std::pair<std::uint16_t, bool>;
    // The answer pairs the id with whether a new parameter was made. The second call repeats the
    // name with another type, value type and array size; all three are ignored, and the block
    // stays at the 4 bytes of one float.
    EXPECT_EQ(manager->addParameter("gameTime", 0, ESPVT_FLOAT, 1, 0xFF), Answer(0, true));
    EXPECT_EQ(manager->addParameter("gameTime", 2, ESPVT_INT4, 9, 0xFF), Answer(0, false));
    EXPECT_EQ(manager->getValueBuffer().size(), 4u);
    const SShaderParameterDef* def = manager->getDefinition(0);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Index, 0u);
    EXPECT_EQ(def->Extra, 0xFFFF);
    EXPECT_EQ(def->Flags, 0);
    EXPECT_EQ(manager->getUseCount(0), 1u);

    struct Refusal
    {
        const char* name;
        std::uint8_t type;
        std::uint8_t valueType;
        std::uint16_t arraySize;
        const char* line;
    };
    // The message ends with the parameter's name, except when that name is null or empty; then it
    // ends with the name of the function.
    const Refusal refusals[] = {
        {nullptr, 0, ESPVT_FLOAT, 1, "invalid parameter name: addParameter"},
        {"", 0, ESPVT_FLOAT, 1, "invalid parameter name: addParameter"},
        {"p", 142, ESPVT_FLOAT, 1, "unknown parameter type: p"},
        {"p", 0xFF, ESPVT_FLOAT, 1, "unknown parameter type: p"},
        {"p", 0, 20, 1, "unknown parameter value type: p"},
        {"p", 0, ESPVT_FLOAT, 0, "null array size: p"},
    };
    for (const Refusal& r : refusals) {
        // Emptied for each row, so the single line expected below belongs to this row's call.
        logger.lines.clear();
        EXPECT_EQ(manager->addParameter(r.name, r.type, r.valueType, r.arraySize).first, 0xFFFF);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].first, r.line);
        EXPECT_EQ(logger.lines[0].second, 3);
    }
    // Just gameTime is left: no refused call leaves a definition behind.
    EXPECT_EQ(manager->getSize(), 1);
}

TEST_F(GlobalMaterialParameters, BlockGrowsByDoublingAndShrinksWhenAsked)
{
    // Switched off so that the slack left by doubling can be seen; switching it on further down
    // shrinks the block at once.
    manager->setAutoShrink(false);
    add("a", ESPVT_FLOAT);  // 4 bytes: 1 -> 4
    EXPECT_EQ(manager->getValueBuffer().capacity(), 4u);
    EXPECT_TRUE(manager->isTight());
    add("b", ESPVT_COLOR);  // 8
    add("c", ESPVT_UBYTE);  // 9 -> 16
    EXPECT_EQ(manager->getValueBuffer().capacity(), 16u);
    EXPECT_EQ(manager->getValueBuffer().size(), 9u);
    EXPECT_FALSE(manager->isTight());
    // Offsets are running totals of the earlier sizes: 4 for a plus 4 for b puts c at 8.
    EXPECT_EQ(manager->getDefinition(2)->Index, 8u);

    const float value = 2.5f;
    // Written before the shrink, so the read afterwards proves that the bytes were carried over
    // from the 16-byte block to the 9-byte one.
    ASSERT_TRUE(manager->setParameter(0, 0, value));
    manager->setAutoShrink(true);
    EXPECT_EQ(manager->getValueBuffer().capacity(), 9u);
    EXPECT_TRUE(manager->isTight());
    float read = 0;
    EXPECT_TRUE(manager->getParameter(0, 0, read));
    EXPECT_EQ(read, 2.5f);

    // Without memory a shrink keeps the old block; a growth is refused.
    add("d", ESPVT_FLOAT);
    // Adding d brings the use to 13 bytes and leaves slack, even with automatic shrinking on. The
    // four INT4 elements of e do not fit in that slack, so the add needs a new block and is
    // refused with 0xFFFF.
    manager->outOfMemory = true;
    EXPECT_EQ(add("e", ESPVT_INT4, 4), 0xFFFF);
    manager->shrinkToFit();
    EXPECT_FALSE(manager->isTight());
    manager->outOfMemory = false;
    // The same call works once memory is back, so the failed shrink left the manager in a usable
    // state.
    manager->shrinkToFit();
    EXPECT_TRUE(manager->isTight());

    // After a removal the block is never compacted or shrunk again.
    EXPECT_TRUE(manager->removeParameter(3));
    EXPECT_FALSE(manager->isCompactable());
    add("f", ESPVT_FLOAT);
    // Read after f is added, so an allocation made by that addition is not blamed on the shrink.
    // The shrink must not even ask for storage.
    const int allocations = manager->allocations;
    manager->shrinkToFit();
    EXPECT_EQ(manager->allocations, allocations);
}

#ifndef NDEBUG
// A pointer from getValueBlock must not be kept across an addition, because the block may move;
// fetch it again, or keep the definition's Index instead.
TEST_F(GlobalMaterialParameters, DebugBuildsMoveTheBlockOnEveryAddition)
{
    add("a", ESPVT_INT4);
    const std::uint8_t* before = manager->getValueBlock();
    add("b", ESPVT_INT);
    EXPECT_NE(manager->getValueBlock(), before);
}
#endif

TEST_F(GlobalMaterialParameters, ElementsAreBoundedByTheArraySize)
{
    const std::uint16_t id = add("v", ESPVT_FLOAT4, 2);
    EXPECT_EQ(manager->getValueBuffer().size(), 32u);
    const core::vector4df value(1, 2, 3, 4);
    EXPECT_TRUE(manager->setParameter(id, 1, value));
    float raw[4];
    // One FLOAT4 takes 16 bytes, so element 1 starts at 0 + 1 * 16 and its last float lies at byte
    // 28.
    std::memcpy(raw, manager->getValueBlock() + 16, sizeof raw);
    EXPECT_EQ(raw[3], 4.0f);
    EXPECT_FALSE(manager->setParameter(id, 2, value));

    const core::vector4df three[3] = {value, value, value};
    // Start plus count may not pass the array size of 2: 0 + 3 and 1 + 2 both give 3 and are
    // refused whole, while 1 + 1 just fits. A start of 3 is refused even with a count of zero.
    EXPECT_FALSE(manager->setParameterArray(id, three, 0, 3));
    EXPECT_FALSE(manager->setParameterArray(id, three, 1, 2));
    EXPECT_FALSE(manager->setParameterArray(id, three, 3, 0));
    EXPECT_TRUE(manager->setParameterArray(id, three, 1, 1));
    // Both the id that stands for a refusal and one that was not handed out answer false, so the
    // result of a failed add can be passed on without a check.
    EXPECT_FALSE(manager->setParameter(0xFFFF, 0, value));
    EXPECT_FALSE(manager->setParameter(7, 0, value));
}

// Each row: the parameter's value type, the accessor's, and what the exact and
// the converting setters answer.
TEST_F(GlobalMaterialParameters, AccessorMatrix)
{
    struct Row
    {
        std::uint8_t parameter;
        std::uint8_t accessor;
        bool exact;
        bool converting;
    };
    // Colour types and FLOAT4 pass into each other only with conversion on; int and float do not
    // mix either way. Equal types pass, except UBYTE, FLOAT2X2 and FLOAT3X3, which no accessor
    // serves. The cube sampler takes a 2D accessor here because the texture passed is null.
    const Row rows[] = {
        {ESPVT_FLOAT, ESPVT_FLOAT, true, true},       {ESPVT_FLOAT, ESPVT_INT, false, false},
        {ESPVT_INT, ESPVT_FLOAT, false, false},       {ESPVT_INT3, ESPVT_INT3, true, true},
        {ESPVT_FLOAT4, ESPVT_COLOR, false, true},     {ESPVT_FLOAT4, ESPVT_COLORF, false, true},
        {ESPVT_COLOR, ESPVT_FLOAT4, false, true},     {ESPVT_COLORF, ESPVT_COLOR, false, true},
        {ESPVT_COLOR, ESPVT_INT, false, false},       {ESPVT_FLOAT4X4, ESPVT_FLOAT4X4, true, true},
        {ESPVT_FLOAT3, ESPVT_FLOAT4, false, false},   {ESPVT_SAMPLER_CUBE, ESPVT_SAMPLER2D, true, true},
        {ESPVT_FLOAT, ESPVT_SAMPLER2D, false, false}, {ESPVT_LIGHT, ESPVT_LIGHT, true, true},
        {ESPVT_UBYTE, ESPVT_UBYTE, false, false},     {ESPVT_FLOAT2X2, ESPVT_FLOAT2X2, false, false},
        {ESPVT_FLOAT3X3, ESPVT_FLOAT3X3, false, false}, {ESPVT_FLOAT, 0xFF, false, false},
    };
    int n = 0;
    for (const Row& row : rows) {
        // Each row needs a name of its own: a repeated one would return the earlier parameter with
        // its old value type, and the row would test the wrong pair.
        const std::string name = "p" + std::to_string(n++);
        const std::uint16_t id = add(name.c_str(), row.parameter);
        // Big enough for the largest value in the table, a 4x4 float matrix of 16 * 4 = 64 bytes.
        // As zero bytes it also serves as a null texture or light pointer.
        alignas(16) std::uint8_t value[64] = {};
        EXPECT_EQ(manager->setParameter(id, 0, row.accessor, value, false), row.exact) << name;
        EXPECT_EQ(manager->setParameter(id, 0, row.accessor, value, true), row.converting) << name;
        EXPECT_EQ(manager->getParameter(id, 0, row.accessor, value, true), row.converting) << name;
    }
}

TEST_F(GlobalMaterialParameters, ColourConversionsThroughTheAccessors)
{
    const std::uint16_t vector = add("vector", ESPVT_FLOAT4);
    // Components keep their order and are scaled by 0.003921569, about 1/255, so 51 becomes about
    // 0.2.
    EXPECT_TRUE(manager->setParameterCvt(vector, 0, SColor(255, 51, 0, 255)));
    core::vector4df v;
    EXPECT_TRUE(manager->getParameter(vector, 0, v));
    EXPECT_EQ(v, core::vector4df(255 * 0.003921569f, 51 * 0.003921569f, 0, 255 * 0.003921569f));
    EXPECT_FALSE(manager->setParameter(vector, 0, SColor(1, 2, 3, 4)));

    const std::uint16_t colorf = add("colorf", ESPVT_COLORF);
    EXPECT_TRUE(manager->setParameter(colorf, 0, SColorf(0.5f, 0.5f, 0.5f, 1.0f)));
    SColor packed;
    EXPECT_TRUE(manager->getParameterCvt(colorf, 0, packed));
    // The fraction is cut off, not rounded: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(packed, SColor(127, 127, 127, 255));

    const std::uint16_t color = add("color", ESPVT_COLOR);
    EXPECT_TRUE(manager->setParameterCvt(color, 0, SColorf(1.5f, -1.0f, 0.5f, 1.0f)));
    EXPECT_TRUE(manager->getParameter(color, 0, packed));
    EXPECT_EQ(packed, SColor(255, 0, 127, 255)); // held to 0..255, not wrapped
}

TEST_F(GlobalMaterialParameters, ArraysWithStrideAndComponents)
{
    const std::uint16_t ints = add("ints", ESPVT_INT, 3);
    struct Padded
    {
        std::int32_t value;
        std::int32_t padding;
    };
    const Padded in[3] = {{1, -1}, {2, -1}, {3, -1}};
    // The stride is the distance in bytes between source values, 8 here. Read as tightly packed
    // ints, the source would give 1, -1, 2, and the check on out[2] would fail.
    EXPECT_TRUE(manager->setParameterArray(ints, &in[0].value, 0, 3, sizeof(Padded)));
    std::int32_t out[3] = {};
    EXPECT_TRUE(manager->getParameterArray(ints, out));
    EXPECT_EQ(out[2], 3);

    // The arguments after the id are the element, then the component within it; each is checked
    // against its own bound.
    EXPECT_TRUE(manager->setParameterComponent(ints, 1, 0, std::int32_t(20)));
    EXPECT_FALSE(manager->setParameterComponent(ints, 1, 1, std::int32_t(20))); // one component
    EXPECT_FALSE(manager->setParameterComponent(ints, 3, 0, std::int32_t(20))); // no element 3
    EXPECT_FALSE(manager->setParameterComponent(ints, 1, 0, 2.0f));             // float into int
    EXPECT_TRUE(manager->getParameter(ints, 1, out[0]));
    EXPECT_EQ(out[0], 20);

    const std::uint16_t color = add("color", ESPVT_COLOR);
    // Components of a packed colour are single bytes, so the value must be a uint8_t; component 2
    // is blue.
    EXPECT_TRUE(manager->setParameterComponent(color, 0, 2, std::uint8_t(200)));
    SColor c;
    manager->getParameter(color, 0, c);
    EXPECT_EQ(c.getBlue(), 200u);

    const std::uint16_t matrix = add("matrix", ESPVT_FLOAT4X4, 3);
    // A matrix takes one pointer in the block, not 64 bytes, so three of them need 24 bytes where
    // pointers are 8 bytes wide.
    EXPECT_EQ(manager->getValueBuffer().size() - manager->getDefinition(matrix)->Index, 3 * sizeof(void*));
    // Writing one component to an empty slot first gives it a matrix block set to the identity,
    // which is why m[1][0] reads 1. The untouched slots stay empty and read as the identity
    // without taking a block, so the pool grows by one.
    EXPECT_TRUE(manager->setParameterComponent(matrix, 1, 12, 5.0f));
    core::CMatrix4 m[3];
    EXPECT_TRUE(manager->getParameterArray(matrix, m));
    EXPECT_EQ(m[0], core::IdentityMatrix);
    EXPECT_EQ(m[1][12], 5.0f);
    EXPECT_EQ(m[1][0], 1.0f);
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore + 1);
}

TEST_F(GlobalMaterialParameters, TexturesMustFitTheirSampler)
{
    const std::uint16_t sampler = add("shadow", ESPVT_SAMPLER2D, 3);
    boost::intrusive_ptr<ITexture> flat(new TestTexture("flat", ETT_2D));
    boost::intrusive_ptr<ITexture> cube(new TestTexture("cube", ETT_CUBE_MAP));

    // The single setter reports a misfit by its answer alone and logs nothing. The array setter
    // does the reverse: it skips the bad element, logs it, stores the others and still answers
    // true.
    EXPECT_FALSE(manager->setParameter(sampler, 0, cube));
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_TRUE(manager->setParameter(sampler, 0, flat));
    // One reference is ours and one belongs to slot 0.
    EXPECT_EQ(flat->getReferenceCount(), 2);

    const boost::intrusive_ptr<ITexture> array[3] = {nullptr, cube, flat};
    EXPECT_TRUE(manager->setParameterArray(sampler, array));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first,
              "Material Parameter Error: trying to set parameter shadow of type sampler2D from type samplerCUBE");
    EXPECT_EQ(logger.lines[0].second, 3);
    // Raw pointers come back without a reference of their own, so the counts checked below do not
    // include them.
    ITexture* slots[3] = {};
    EXPECT_TRUE(manager->getParameterArray(sampler, slots));
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr); // left as it was
    EXPECT_EQ(slots[2], flat.get());
    // flat: ours, the array's and one slot's (slot 0 let its reference go).
    EXPECT_EQ(flat->getReferenceCount(), 3);
    EXPECT_EQ(cube->getReferenceCount(), 2);

    // Resetting empties slot 2 and gives back its reference; ours and the array's remain.
    manager->resetValues();
    EXPECT_EQ(flat->getReferenceCount(), 2);
}

TEST_F(GlobalMaterialParameters, UseCountsGuardRemoval)
{
    const std::uint16_t id = add("held", ESPVT_LIGHT);
    add("free", ESPVT_FLOAT);
    boost::intrusive_ptr<CLight> light(new TestLight);
    EXPECT_TRUE(manager->setParameter(id, 0, light));
    // A grabbed parameter can be removed neither by id nor by the sweep for unused ones. The sweep
    // answers how many it removed, here just "free".
    EXPECT_TRUE(manager->grabParameter(id));
    EXPECT_FALSE(manager->removeParameter(id));
    EXPECT_EQ(manager->removeUnusedParameters(), 1);
    EXPECT_TRUE(manager->dropParameter(id));
    // Dropping the use count does not touch the value: the slot still holds the light until the
    // parameter is removed.
    EXPECT_EQ(light->getReferenceCount(), 2);
    EXPECT_TRUE(manager->removeParameter(id));
    EXPECT_EQ(light->getReferenceCount(), 1); // the removal released the slot
    // Ids are handed out again, so an id kept after its parameter was removed may come to name a
    // different one.
    EXPECT_EQ(add("next", ESPVT_FLOAT), 0);
    EXPECT_FALSE(manager->grabParameter(9));
}

TEST_F(GlobalMaterialParameters, ResetAndAdoptCopiedValues)
{
    const std::uint16_t f4 = add("f4", ESPVT_FLOAT4);
    const std::uint16_t color = add("color", ESPVT_COLOR);
    const std::uint16_t i = add("i", ESPVT_INT);
    const std::uint16_t f22 = add("f22", ESPVT_FLOAT2X2);
    const std::uint16_t matrix = add("matrix", ESPVT_FLOAT4X4);
    const std::uint16_t light = add("light", ESPVT_LIGHT);

    manager->setParameter(i, 0, std::int32_t(7));
    const float f22Value[4] = {9, 9, 9, 9};
    // FLOAT2X2 has no typed accessor, so its bytes are written straight into the block at the
    // definition's offset.
    std::memcpy(manager->getValueBlock() + manager->getDefinition(f22)->Index, f22Value, sizeof f22Value);
    core::CMatrix4 m;
    m[5] = 3.0f;
    manager->setParameter(matrix, 0, m);
    boost::intrusive_ptr<CLight> held(new TestLight);
    manager->setParameter(light, 0, held);

    // A byte copy of the block, adopted by a second manager with the same layout.
    {
        TestManager copy;
        for (auto it = manager->begin(); it != manager->end(); ++it)
            (void)it;
        // Names, value types, sizes and order repeat those above, so every value lands at the same
        // offset; a byte copy makes sense only then.
        copy.addParameter("f4", 0, ESPVT_FLOAT4, 1);
        copy.addParameter("color", 0, ESPVT_COLOR, 1);
        copy.addParameter("i", 0, ESPVT_INT, 1);
        copy.addParameter("f22", 0, ESPVT_FLOAT2X2, 1);
        copy.addParameter("matrix", 0, ESPVT_FLOAT4X4, 1);
        copy.addParameter("light", 0, ESPVT_LIGHT, 1);
        // Must hold before the copy, which would otherwise write or read past the end of a block.
        ASSERT_EQ(copy.getValueBuffer().size(), manager->getValueBuffer().size());
        std::memcpy(copy.getValueBlock(), manager->getValueBlock(), copy.getValueBuffer().size());
        // After the byte copy both blocks hold the same light pointer, but only one reference was
        // taken. Adopting takes the second, from 2 to 3, and so must come before the copy releases
        // its values, or it would give back the first manager's reference.
        copy.adoptCopiedValues();
        EXPECT_EQ(held->getReferenceCount(), 3);
        core::CMatrix4 read;
        EXPECT_TRUE(copy.getParameter(matrix, 0, read));
        EXPECT_EQ(read[5], 3.0f);
        copy.releaseValueResources();
    }
    EXPECT_EQ(held->getReferenceCount(), 2);

    // Defaults depend on the value type: ones for FLOAT4, opaque white for a colour, zero for an
    // int, the identity for a matrix and null for a light. FLOAT2X2 is left alone, so its 9
    // survives.
    manager->resetValues();
    core::vector4df v;
    manager->getParameter(f4, 0, v);
    EXPECT_EQ(v, core::vector4df(1, 1, 1, 1));
    SColor c;
    manager->getParameter(color, 0, c);
    EXPECT_EQ(c.color, 0xFFFFFFFFu);
    // Starts at a value other than the expected one, so a getter that writes nothing is noticed.
    std::int32_t iv = -1;
    manager->getParameter(i, 0, iv);
    EXPECT_EQ(iv, 0);
    float f22Read[4];
    std::memcpy(f22Read, manager->getValueBlock() + manager->getDefinition(f22)->Index, sizeof f22Read);
    EXPECT_EQ(f22Read[0], 9.0f);
    core::CMatrix4 read;
    manager->getParameter(matrix, 0, read);
    EXPECT_EQ(read, core::IdentityMatrix);
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore + 1); // the held light's own matrix
    EXPECT_EQ(held->getReferenceCount(), 1);
}

TEST_F(GlobalMaterialParameters, AttributeFormRoundTrips)
{
    const std::uint16_t f = add("time", ESPVT_FLOAT);
    const std::uint16_t ints = add("counts", ESPVT_INT, 3);
    const std::uint16_t matrix = add("matrix", ESPVT_FLOAT4X4, 2);
    const std::uint16_t color = add("fog", ESPVT_COLORF);
    manager->setParameter(f, 0, 1.25f);
    const std::int32_t counts[3] = {4, 5, 6};
    manager->setParameterArray(ints, counts);
    core::CMatrix4 m;
    m[12] = 7.0f;
    manager->setParameter(matrix, 1, m);
    manager->setParameter(matrix, 0, core::IdentityMatrix); // a block holding the identity
    manager->setParameter(color, 0, SColorf(0.25f, 0.5f, 0.75f, 1.0f));

    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
    manager->serializeAttributes(attributes.get());
    attributes->enterGroup("Definitions");
    EXPECT_EQ(attributes->getInt("ParameterCount"), 4);
    attributes->enterGroup("Param_0");
    EXPECT_EQ(attributes->getAttributeCount(), 4);
    // Each enterGroup needs its leaveGroup: "Content" is looked up from the root, and the reader
    // further down also has to start there.
    attributes->leaveGroup();
    attributes->leaveGroup();
    attributes->enterGroup("Content");
    attributes->enterGroup("time");
    // A single value follows three describing attributes at index 3 and is called "value". Array
    // elements start at the same index under names in brackets, so "[2]" is at 3 + 2 = 5.
    EXPECT_STREQ(attributes->getAttributeName(3), "value");
    attributes->leaveGroup();
    attributes->enterGroup("counts");
    EXPECT_STREQ(attributes->getAttributeName(0), "Type");
    EXPECT_STREQ(attributes->getAttributeName(1), "Value Type");
    EXPECT_STREQ(attributes->getAttributeName(2), "Array Size");
    EXPECT_STREQ(attributes->getAttributeName(5), "[2]");
    attributes->leaveGroup();
    attributes->leaveGroup();

    TestManager read;
    // The reader starts empty, so its definitions as well as its values come from the attributes;
    // ids are then looked up by name.
    read.deserializeAttributes(attributes.get());
    ASSERT_EQ(read.getSize(), 4);
    const std::uint16_t readInts = read.getId("counts");
    EXPECT_EQ(read.getDefinition(readInts)->SubID, 0xFF);
    std::int32_t readCounts[3] = {};
    EXPECT_TRUE(read.getParameterArray(readInts, readCounts));
    EXPECT_EQ(readCounts[2], 6);
    float time = 0;
    EXPECT_TRUE(read.getParameter(read.getId("time"), 0, time));
    EXPECT_EQ(time, 1.25f);
    core::CMatrix4 readMatrix[2];
    // Two blocks belong to the first manager, whose two matrix elements were both set, and one to
    // the reader.
    const std::size_t blocks = memory::getMatrix4BlocksInUse();
    EXPECT_TRUE(read.getParameterArray(read.getId("matrix"), readMatrix));
    EXPECT_EQ(readMatrix[1][12], 7.0f);
    EXPECT_EQ(readMatrix[0], core::IdentityMatrix);
    // The identity came back as an empty slot: the reader took one block only.
    EXPECT_EQ(blocks, blocksBefore + 2 + 1);
    SColorf fog;
    EXPECT_TRUE(read.getParameter(read.getId("fog"), 0, fog));
    EXPECT_EQ(fog, SColorf(0.25f, 0.5f, 0.75f, 1.0f));
    // TearDown looks after the fixture's manager only, so this one has to give back its matrix
    // block itself.
    read.releaseValueResources();

    // Values only: no definition groups, values at the current level.
    io::SAttributeReadWriteOptions valuesOnly;
    valuesOnly.Flags = io::SAttributeReadWriteOptions::EARWF_VALUES_ONLY;
    boost::intrusive_ptr<io::CAttributes> values(new io::CAttributes(nullptr));
    manager->serializeAttributes(values.get(), &valuesOnly);
    // Counted before "Definitions" is entered, since entering a group that does not exist creates
    // it, as the next test relies on.
    EXPECT_EQ(values->getChildGroupCount(), 4);
    values->enterGroup("Definitions");
    EXPECT_EQ(values->getAttributeCount(), 0);
    values->leaveGroup();
    // Changed after saving, so getting 1.25 back shows that the stored value replaced the current
    // one.
    manager->setParameter(f, 0, 9.0f);
    manager->deserializeAttributes(values.get(), &valuesOnly);
    manager->getParameter(f, 0, time);
    EXPECT_EQ(time, 1.25f);
}

TEST_F(GlobalMaterialParameters, HostileDefinitionCountsStayBounded)
{
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
    attributes->enterGroup("Definitions");
    // The count claims over two billion definitions while one group exists, so reading must not
    // trust it as a loop bound or a size to reserve.
    attributes->addInt("ParameterCount", 0x7FFFFFFF, false);
    attributes->enterGroup("Param_0");
    attributes->addString("Name", "huge", false);
    attributes->addEnumByIndex("Type", 0, getShaderParameterSemanticNames(), false);
    attributes->addEnumByIndex("ValueType", ESPVT_FLOAT3X3, getShaderParameterTypeNames(), false);
    // Too large for the 16-bit array size: cut to 16 bits it would become 100000 - 65536 = 34464
    // and pass as valid. The empty manager expected below shows that the definition is refused
    // instead.
    attributes->addInt("ArraySize", 100000, false);
    attributes->leaveGroup();
    attributes->leaveGroup();
    manager->deserializeAttributes(attributes.get());
    EXPECT_EQ(manager->getSize(), 0);
    EXPECT_EQ(manager->getValueBuffer().size(), 0u);
}
