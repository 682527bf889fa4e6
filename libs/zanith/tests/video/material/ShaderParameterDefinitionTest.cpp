/*
 * Checks the descriptions of shader parameters and vertex attributes: their type tables, colour
 * conversion and two stored forms. A definition goes out as a named attribute group or as a
 * little-endian byte record, and is read into another object to show which fields travel. For a
 * parameter, reading the attribute group restores fewer fields than reading the byte record. Tests
 * that build definitions need the shared string pool and so run under the fixture.
 */
#include "zanith/core/SSharedString.h"
#include "zanith/io/CAttributes.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/video/SColor.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"
#include "zanith/video/driverNames.h"

#include "ImageTestFiles.h"
#include "RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using Inspect = detail::SShaderParameterTypeInspection;

namespace {

// Keeps the string pool hooked around each test, because definitions hold their names as pooled
// strings. The plain TEST cases work on static tables and arithmetic and do without it.
class ShaderParameterDefinitionTest : public ::testing::Test
{
protected:
    void SetUp() override { core::SSharedString::poolHook(true); }
    void TearDown() override { core::SSharedString::poolHook(false); }
};

using imagetest::VectorWriteFile;

// Counts entries up to the null pointer that ends the list. The terminator is not counted, and a
// list without one would be read past its end.
int count(const char* const* names)
{
    int n = 0;
    while (names[n])
        ++n;
    return n;
}

} // namespace

TEST(ShaderParameterTypes, NameListsAndTables)
{
    EXPECT_EQ(count(getShaderParameterTypeNames()), 20);
    EXPECT_EQ(count(getShaderParameterSemanticNames()), 142);
    EXPECT_STREQ(getShaderParameterSemanticNames()[9], "Emsission Color");
    EXPECT_STREQ(getShaderParameterSemanticNames()[141], "Irradiance Specular Intensity");
    EXPECT_STREQ(getShaderParameterTypeNames()[15], "samplerCUBE");
    EXPECT_STREQ(getShaderParameterValueTypeName(0xFF), "unknown");
    EXPECT_EQ(count(getVertexAttributeNames()), 30);
    EXPECT_EQ(count(getVertexAttributeValueTypeNames()), 7);

    for (std::uint8_t v = 0; v < ESPVT_COUNT; ++v) {
        // Entry v is a bit mask of the types v converts to. Other types have their own bit alone;
        // 0x60100 has bits 8, 17 and 18, one mask shared by the three four-channel types.
        const bool colorLike = v == ESPVT_FLOAT4 || v == ESPVT_COLOR || v == ESPVT_COLORF;
        EXPECT_EQ(Inspect::Convertions[v], colorLike ? 0x60100u : 1u << v) << int(v);
    }
    EXPECT_EQ(Inspect::ValueTypeSize[ESPVT_FLOAT3X3], 36u);
    EXPECT_EQ(Inspect::ValueTypeSize[ESPVT_FLOAT4X4], sizeof(void*)); // a pointer to a pooled matrix
    EXPECT_EQ(Inspect::ValueTypeArraySize[ESPVT_FLOAT4X4], 16u);
    EXPECT_EQ(Inspect::ValueTypeBaseType[ESPVT_COLOR], ESPVT_UBYTE);
    EXPECT_EQ(Inspect::ValueTypeBaseType[ESPVT_COLORF], ESPVT_FLOAT);
    EXPECT_STREQ(Inspect::AutomaticTextureParameterSuffix[15], "texscaleoffset");
}

TEST(ShaderParameterTypes, ColourConversionsTruncateAndSaturate)
{
    struct Case
    {
        float in;
        std::uint8_t out;
    };
    // Scaling by 255 truncates, so 0.5 gives 127.5 and then 127. Values outside 0 to 1 and NaN
    // need handling before the cast, since converting a float that does not fit the integer type
    // is undefined in C++.
    const Case cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {1.5f, 255}, {-0.25f, 0}, {1e30f, 255}, {-1e30f, 0},
                          {std::nanf(""), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(detail::colorChannelFromFloat(c.in), c.out) << c.in;

    const float rgba[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    EXPECT_EQ(detail::colorFromFloats(rgba), SColor(255, 127, 0, 255));
    float back[4];
    detail::floatsFromColor(SColor(255, 51, 0, 1), back);
    // The comparison is exact, so the conversion has to multiply by this constant; dividing by 255
    // may differ in the last bit. For 51 the result is about 0.2.
    EXPECT_EQ(back[0], 255 * 0.003921569f);
    EXPECT_EQ(back[1], 51 * 0.003921569f);
    EXPECT_EQ(back[3], 0.003921569f);
}

TEST_F(ShaderParameterDefinitionTest, DefaultIsInvalidAndCopiesShareTheName)
{
    const SShaderParameterDef none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.Index, 0xFFFFFFFFu);
    EXPECT_EQ(none.Type, 0xFF);
    EXPECT_EQ(none.ValueType, 0xFF);
    EXPECT_EQ(none.SubID, 0xFF);
    EXPECT_EQ(none.Flags, 0);
    EXPECT_EQ(none.ArraySize, 0xFFFF);
    EXPECT_EQ(none.Extra, 0xFFFF);

    SShaderParameterDef def("diffuse", 6, ESPVT_COLORF, 1);
    {
        // The copy dies at the end of the scope while def's name must stay readable, so a copy
        // needs its own hold on the pooled string.
        const SShaderParameterDef copy = def;
        EXPECT_EQ(copy.Name, def.Name);
    }
    EXPECT_STREQ(def.getName(), "diffuse");
}

TEST_F(ShaderParameterDefinitionTest, AttributeFormReadsBackTypeSubIDAndExtraOnly)
{
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
    SShaderParameterDef().serializeAttributes(attributes.get()); // no name: no group
    EXPECT_EQ(attributes->getChildGroupCount(), 0);

    const SShaderParameterDef written("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1, 12, 3, 17, 1);
    written.serializeAttributes(attributes.get());
    ASSERT_EQ(attributes->getChildGroupCount(), 1);

    // Starts with values unlike those written, so ValueType and ArraySize can show that they were
    // left alone.
    SShaderParameterDef read("tex", 0, ESPVT_FLOAT, 4);
    read.deserializeAttributes(attributes.get());
    EXPECT_EQ(read.Type, ESPT_TEXTURE);
    EXPECT_EQ(read.SubID, 3);
    EXPECT_EQ(read.Extra, 17);
    EXPECT_EQ(read.ValueType, ESPVT_FLOAT); // not read back
    EXPECT_EQ(read.ArraySize, 4);

    attributes->enterGroup("tex");
    // An unknown name does not keep the earlier type but sets 0xFF, the value a default definition
    // has.
    attributes->setEnum("Type", "No Such Type", getShaderParameterSemanticNames());
    attributes->leaveGroup();
    read.deserializeAttributes(attributes.get());
    EXPECT_EQ(read.Type, 0xFF);
}

TEST_F(ShaderParameterDefinitionTest, StreamRecordsRoundTripAndRefuseDamage)
{
    zanith::test::RecordingLogger logger;
    boost::intrusive_ptr<VectorWriteFile> out(new VectorWriteFile);
    const SShaderParameterDef def("uv", 3, ESPVT_FLOAT4X4, 2, 0x01020304, 5, 0xBEEF, 1);
    ASSERT_TRUE(def.write(out.get()));
    EXPECT_EQ(out->bytes.size(), 18u);
    // In order: name length in 4 bytes, the name, Index in 4, then Type, ValueType, SubID and
    // Flags in one byte each, ArraySize and Extra in two each. Low bytes come first, and 4 + 2 + 4
    // + 4 + 2 + 2 = 18.
    const std::vector<std::uint8_t> expected = {2, 0, 0, 0, 'u', 'v', 4, 3, 2, 1, 3, 11, 5, 1, 2, 0, 0xEF, 0xBE};
    EXPECT_EQ(out->bytes, expected);

    const SShaderVertexAttributeDef attribute("uv", 1, 6, 2, 3, 0xFFFF);
    boost::intrusive_ptr<VectorWriteFile> attributeOut(new VectorWriteFile);
    ASSERT_TRUE(attribute.write(attributeOut.get()));
    EXPECT_EQ(attributeOut->bytes.size(), 14u);

    boost::intrusive_ptr<io::CMemoryReadFile> in(
        new io::CMemoryReadFile(out->bytes.data(), static_cast<std::int32_t>(out->bytes.size()), "defs", false));
    SShaderParameterDef read;
    ASSERT_TRUE(read.read(in.get()));
    EXPECT_EQ(read.Name, def.Name);
    EXPECT_EQ(read.Index, def.Index);
    EXPECT_EQ(read.ValueType, def.ValueType);
    EXPECT_EQ(read.ArraySize, 2);
    EXPECT_EQ(read.Extra, 0xBEEF);

    // Every truncation fails and leaves the definition as it was; so does a
    // name length larger than the file.
    for (std::size_t cut = 0; cut < out->bytes.size(); ++cut) {
        in->reset(out->bytes.data(), static_cast<std::int32_t>(cut), "cut");
        // From a cut of 6 bytes on, the whole name is present, so read may assign it only once the
        // later fields have arrived too.
        SShaderParameterDef target("keep", 1, 1, 1);
        EXPECT_FALSE(target.read(in.get())) << cut;
        EXPECT_STREQ(target.getName(), "keep");
    }
    std::vector<std::uint8_t> hostile = out->bytes;
    // Byte 3 is the top byte of the length, so an 18-byte record now claims about 2 GB of name.
    hostile[3] = 0x7F; // name length 0x7F000002
    in->reset(hostile.data(), static_cast<std::int32_t>(hostile.size()), "hostile");
    EXPECT_FALSE(read.read(in.get()));

    in->reset(attributeOut->bytes.data(), static_cast<std::int32_t>(attributeOut->bytes.size()), "attribute");
    SShaderVertexAttributeDef attributeRead;
    ASSERT_TRUE(attributeRead.read(in.get()));
    EXPECT_EQ(attributeRead.Name, attribute.Name);
    EXPECT_EQ(attributeRead.Index, 3);
    EXPECT_EQ(attributeRead.ValueType, 6);
}

TEST_F(ShaderParameterDefinitionTest, VertexAttributeAttributesUseTheNameTables)
{
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
    const SShaderVertexAttributeDef written("inTex", 1, 6, 2, 4, 9);
    written.serializeAttributes(attributes.get());
    attributes->enterGroup("inTex");
    EXPECT_STREQ(attributes->getEnum("Type"), "TexCoord0");
    EXPECT_STREQ(attributes->getEnum("ValueType"), "Float");
    attributes->leaveGroup();

    SShaderVertexAttributeDef read("inTex", 0, 0, 0);
    read.deserializeAttributes(attributes.get());
    // Type, value type, array size, index and link come back here, unlike a parameter definition,
    // whose attribute form restores Type, SubID and Extra.
    EXPECT_EQ(read.Type, 1);
    EXPECT_EQ(read.ValueType, 6);
    EXPECT_EQ(read.ArraySize, 2);
    EXPECT_EQ(read.Index, 4);
    EXPECT_EQ(read.ParameterLink, 9);
}
