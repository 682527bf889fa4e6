/*
 * Pins the packed render state, the pass that carries it and the technique's interned name. States
 * are accessed by field and by raw word, then sent through an attribute list and back, so a change
 * in bit layout, attribute order or enum names shows up. For the pass, the shader's reference
 * count and the child groups written tell what it holds and what it stores.
 */
#include "zanith/io/CAttributes.h"
#include "zanith/io/SAttributeReadWriteOptions.h"
#include "zanith/video/shader/CNullShader.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SRenderPass.h"
#include "zanith/video/material/SRenderState.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/material/STechnique.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zanith;
using namespace zanith::video;
using RS = detail::renderpass::SRenderState;

namespace {

boost::intrusive_ptr<io::CAttributes> newAttributes() { return new io::CAttributes(nullptr); }

// Copies the i-th 4-byte word out with memcpy, which avoids reading the object through an
// unrelated pointer type. The index is not checked, so i must stay within the object.
std::uint32_t wordAt(const RS& s, int i)
{
    std::uint32_t w;
    std::memcpy(&w, reinterpret_cast<const std::uint8_t*>(&s) + 4 * i, 4);
    return w;
}

} // namespace

TEST(RenderState, DefaultsRoundTripThroughAttributesInOrder)
{
    const RS defaults;
    // Whole words are compared because a field that moved to other bits would still read back
    // correctly through get.
    EXPECT_EQ(wordAt(defaults, 0), 0x18FF0001u);
    EXPECT_EQ(wordAt(defaults, 1), 0x00180007u);
    EXPECT_EQ(defaults.get(RS::DepthFunc), 3u);
    EXPECT_EQ(defaults.get(RS::StencilFuncMask), 255u);
    EXPECT_EQ(defaults.get(RS::DepthMask), 1u);

    auto attributes = newAttributes();
    defaults.serializeAttributes(attributes.get());
    const char* order[] = {"BlendEnable", "BlendColor", "BlendEquation", "BlendFactorSrc", "BlendFactorDest",
                           "CullFaceEnable", "CullFace", "FrontFace", "DepthTestEnable", "DepthFunc", "DepthMask",
                           "LineWidth", "PointSize", "PolygonModeFront", "PolygonModeBack", "PolygonOffsetFillEnable",
                           "PolygonOffsetLineEnable", "PolygonOffsetPointEnable", "PolygonOffsetFactor",
                           "PolygonOffsetUnits", "SampleAlphaToCoverageEnable", "SampleCoverageEnable",
                           "SampleCoverageInvert", "SampleCoverageValue", "StencilTestEnable", "StencilFunc",
                           "StencilFuncRef", "StencilFuncMask", "StencilOpFail", "StencilOpZFail", "StencilOpZPass"};
    ASSERT_EQ(attributes->getAttributeCount(), 31);
    for (int i = 0; i < 31; ++i)
        EXPECT_STREQ(attributes->getAttributeName(i), order[i]);
    EXPECT_STREQ(attributes->getEnum("DepthFunc"), "Less or Equal");

    RS read;
    // Cleared first, so a nonzero default can come back only from the attributes and not from the
    // constructor.
    read.Word0 = read.Word1 = 0;
    read.deserializeAttributes(attributes.get());
    EXPECT_TRUE(read == defaults);
}

TEST(RenderState, ReadValuesStayInsideTheirFields)
{
    auto attributes = newAttributes();
    RS().serializeAttributes(attributes.get());
    attributes->setInt("StencilFuncRef", 300);
    attributes->setEnum("StencilFunc", "Separate", getCompareFunctionNames());      // 8: wider than 3 bits
    attributes->setEnum("StencilOpFail", "No Such Operation", getStencilOperationNames()); // missing
    attributes->setEnum("BlendFactorSrc", "Separate", getBlendFactorNames());        // 15 fits 4 bits
    attributes->setBool("StencilTestEnable", true);

    RS read;
    // Preset to nonzero values so that a kept field differs from a cut one: 8 cut to 3 bits would
    // give 0, not 5.
    read.set(RS::StencilFunc, 5);
    read.set(RS::StencilOpFail, 2);
    read.deserializeAttributes(attributes.get());
    // The integer is cut to 8 bits: 300 - 256 = 44. An enum value that does not fit is treated
    // differently and leaves its field as it was.
    EXPECT_EQ(read.get(RS::StencilFuncRef), 44u);
    EXPECT_EQ(read.get(RS::StencilFunc), 5u);   // kept
    EXPECT_EQ(read.get(RS::StencilOpFail), 2u); // kept
    EXPECT_EQ(read.get(RS::BlendFactorSrc), 15u);
    EXPECT_EQ(read.get(RS::StencilOpZFail), 0u); // neighbours untouched
    EXPECT_EQ(read.get(RS::StencilTestEnable), 1u);
    EXPECT_EQ(read.Word1 >> 28, 0u);

    // A direct store is cut to the field width too.
    RS s;
    // Unlike the attribute path, set masks: 8 is binary 1000, so its low 3 bits are 0, and the
    // fourth bit must not reach StencilOpFail.
    s.set(RS::StencilFunc, 8);
    EXPECT_EQ(s.get(RS::StencilFunc), 0u);
    EXPECT_EQ(s.get(RS::StencilOpFail), 0u);
}

TEST(RenderPass, HoldsItsShaderAndWritesTheShaderOnlyWhenAsked)
{
    boost::intrusive_ptr<IShader> shader(new CNullShader(3, "basic", nullptr));
    {
        RS states;
        states.set(RS::BlendEnable, 1);
        SRenderPass pass(shader, states);
        // One count is the local pointer, the other the pass. The inner scope destroys the pass
        // before the count is checked again, where it must be back to 1.
        EXPECT_EQ(shader->getReferenceCount(), 2);
        EXPECT_EQ(pass.FirstMark, 1);

        auto plain = newAttributes();
        pass.serializeAttributes(plain.get());
        EXPECT_EQ(plain->getChildGroupCount(), 1);
        plain->enterChildGroup(0);
        EXPECT_EQ(plain->getGroupName(), "Render States");
        plain->leaveGroup();

        io::SAttributeReadWriteOptions options;
        // Flag 1 leaves the shader out, as a call without options does; flag 2 adds a Shader group
        // beside the render states.
        options.Flags = 1;
        auto noShader = newAttributes();
        pass.serializeAttributes(noShader.get(), &options);
        EXPECT_EQ(noShader->getChildGroupCount(), 1);
        options.Flags = 2;
        auto withShader = newAttributes();
        pass.serializeAttributes(withShader.get(), &options);
        ASSERT_EQ(withShader->getChildGroupCount(), 2);
        withShader->enterGroup("Shader");
        EXPECT_EQ(withShader->getString("Name"), "basic");
        withShader->leaveGroup();

        SRenderPass other(nullptr);
        // Zeroed so that the marks of 1 checked below can come only from deserializeAttributes.
        other.FirstMark = other.RenderStateHashMark = 0;
        other.deserializeAttributes(plain.get());
        EXPECT_EQ(other.RenderStates.get(RS::BlendEnable), 1u);
        EXPECT_EQ(other.Shader, nullptr);
        EXPECT_EQ(other.FirstMark, 1);
        EXPECT_EQ(other.RenderStateHashMark, 1);
    }
    EXPECT_EQ(shader->getReferenceCount(), 1);
}

TEST(Technique, InternsItsName)
{
    core::SSharedString::poolHook(true);
    {
        // The technique lives in an inner scope so that its name is released while the pool is
        // still hooked.
        const STechnique technique("solid", 0, nullptr);
        EXPECT_EQ(technique.Name, core::SSharedString::acquire("solid", false));
        EXPECT_EQ(technique.Mark, 1);
    }
    core::SSharedString::poolHook(false);
}
