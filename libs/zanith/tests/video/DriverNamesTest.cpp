/*
 * Pins the null-ended name tables of the video driver and the button states, and the lookups that
 * turn a text back into a number. The first two tests walk tables to their null and compare length
 * and texts, since a name's place in its table is its number. The later ones check that the
 * dictionaries are in strcmp order, which a binary search needs, and then run names through the
 * lookups. In those lookups 255 is the answer for a name or combination that is not found.
 */
#include "zanith/gui/buttonStateNames.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/IMultipleRenderTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith::video;

namespace {

// Counts the names before the closing null. The table itself must not be null, and one without the
// closing null would be read past its end.
int count(const char* const* names)
{
    int n = 0;
    while (names[n])
        ++n;
    return n;
}

} // namespace

TEST(DriverNames, TablesHaveTheirLengthsAndEnds)
{
    struct Table
    {
        const char* const* names;
        int length;
        const char* last;
    };
    // A name added or dropped anywhere in a table changes its length, and a change at the end also
    // shows in the last name.
    const Table tables[] = {
        {getIndexTypeNames(), 3, "u32"},
        {getPrimitiveTypeNames(), 9, "Quads"},
        {getDefaultMaterialNames(), 18, "Force Commit Texture"},
        {getShaderParameterTypeNames(), 20, "light"},
        {getTextureTypeNames(), 8, "Projection"},
        {getTextureLayoutNames(), 5, "PSP2 Raw"},
        {getTextureFilterNames(), 6, "Linear Mipmap Linear"},
        {getTextureWrapNames(), 5, "Mirror"},
        {getVertexAttributeNames(), 30, "InstanceId"},
        {getVertexAttributeValueTypeNames(), 7, "Float"},
        {getAntialiasingSettingNames(), 7, "Inherited"},
        {getCullingModeNames(), 5, "frustum_box_3"},
        {getGUIAlignmentNames(), 4, "scale"},
        {getGUIElementTypeNames(), 22, "window"},
        {getLightTypeNames(), 4, "Ambient"},
        {getQueryTypeNames(), 3, "Any Samples Passed Conservative"},
        {getBlendFactorNames(), 16, "Separate"},
        {getBlendEquationNames(), 6, "Separate"},
        {getCullFaceNames(), 3, "Front and Back"},
        {getFrontFaceNames(), 2, "Clockwise"},
        {getCompareFunctionNames(), 9, "Separate"},
        {getPolygonModeNames(), 3, "Point"},
        {getStencilOperationNames(), 9, "Separate"},
        {getShaderProfileNames(), 21, "CG Fragment"},
        {getShaderParameterSemanticNames(), 142, "Irradiance Specular Intensity"},
        {getGLExtensionNames(), 543, "GL_IMG_texture_npot"},
        {getAttachmentTypeNames(), 4, "Depth+Stencil"},
        {getCubeFaceNames(), 6, "Negative Z"},
    };
    for (const Table& t : tables) {
        // The length must hold before the last name is read: in a shorter table, length - 1 could
        // lie past the closing null. A failed ASSERT leaves the whole test, so the tables after it
        // go unchecked.
        ASSERT_EQ(count(t.names), t.length) << t.last;
        EXPECT_STREQ(t.names[t.length - 1], t.last);
    }
    // Spot checks inside the long tables, where the length and the last name would not show two
    // swapped entries. The texts are compared byte for byte, trailing space included.
    EXPECT_STREQ(getGLExtensionNames()[92], "GL_ARB_shader_stencil_export ");
    EXPECT_STREQ(getGLExtensionNames()[420], "GL_AMD_blend_minmax_factor ");
    EXPECT_STREQ(getShaderParameterSemanticNames()[19], "Material Specualr D0 LookupTable");
}

// The buffer and button-state tables, whole: their texts appear in attribute files.
TEST(DriverNames, BufferAndButtonStateTables)
{
    const std::vector<std::string> kinds = {"Vertex", "Index", "Pixel Pack", "Pixel Unpack", "Texture Reference",
                                            "Vertex State Collection"};
    const std::vector<std::string> usages = {"Static", "Dynamic", "Stream", "System", "None"};
    const std::vector<std::string> states = {"buttonUp", "buttonDown", "buttonMouseOver", "buttonMouseOff",
                                             "buttonFocused", "buttonNotFocused"};
    // Holds pointers to the lists above, so these must live as long as the array.
    const std::pair<const char* const*, const std::vector<std::string>*> tables[] = {
        {getBufferKindNames(), &kinds}, {getBufferUsageNames(), &usages}, {zanith::gui::getButtonStateNames(), &states}};
    for (const auto& table : tables) {
        ASSERT_EQ(count(table.first), int(table.second->size()));
        // The expected side is a std::string, so the texts are compared and not the pointers.
        for (std::size_t i = 0; i < table.second->size(); ++i)
            EXPECT_EQ(table.first[i], (*table.second)[i]);
    }
    // The five usages have the numbers 0 to 4, so 4 is the last valid one and 5 the first past the
    // end.
    EXPECT_STREQ(getBufferUsageNameOrUnknown(4), "None");
    EXPECT_STREQ(getBufferUsageNameOrUnknown(5), "unknown");
    EXPECT_STREQ(getBufferUsageNameOrUnknown(255), "unknown");
}

TEST(DriverNames, DictionariesAreSortedForBinarySearch)
{
    // Equal neighbours are allowed here, so a name may stand in more than one row; the two
    // dictionaries below must rise strictly.
    for (std::size_t i = 1; i < detail::SemanticDictionarySize; ++i)
        EXPECT_LE(std::strcmp(detail::SemanticDictionary[i - 1].Name, detail::SemanticDictionary[i].Name), 0) << i;
    for (std::size_t i = 1; i < detail::SemanticSuffixesSize; ++i)
        EXPECT_LT(std::strcmp(detail::SemanticSuffixes[i - 1].Name, detail::SemanticSuffixes[i].Name), 0);
    EXPECT_EQ(detail::SemanticSuffixesSize, 20u);
    EXPECT_EQ(VertexAttributeDictionnaryEnd - VertexAttributeDictionnary, 62);
    // Starts at the second row so that row[-1] stays inside the table.
    for (const detail::SNameAndValue* row = VertexAttributeDictionnary + 1; row < VertexAttributeDictionnaryEnd; ++row)
        EXPECT_LT(std::strcmp(row[-1].Name, row->Name), 0);
}

TEST(DriverNames, SemanticLookup)
{
    struct Case
    {
        const char* name;
        bool exact;
        int semantic;
    };
    // With exact false, a lookup ignores case and spaces but not hyphens, drops bracketed parts,
    // nested ones included, and can do without a known prefix or suffix. So "Light[a[b]c]Position"
    // is read as "LightPosition" and gives 28, while "diffuse_size" gives 60 only when the match
    // need not be exact.
    const Case cases[] = {
        {"zanith_WorldViewProjection", false, 81},
        {"WorldViewProjection", false, 81},
        {"LightPosition[3]", false, 28},
        {"Light[a[b]c]Position", false, 28},
        {"TexCoord1Normalize", false, 123},
        {"diffuse_size", false, 60},
        {"diffuse_size", true, 255},
        {"Alpha Ref", false, 12},
        {"alpharef", false, 12},
        {"alpha-ref", false, 255},
        {"_size", false, 255}, // a leading underscore is no suffix
        {"", false, 255},
        {nullptr, false, 255},
        {"Texture", false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getShaderParameterSemantic(c.name, c.exact), c.semantic) << (c.name ? c.name : "null");
}

TEST(DriverNames, TypesAttributesAndProfiles)
{
    // 5 with 3 gives 5 + 3 - 1 = 7, and 1 with 4 gives 4 in the same way. First argument 0 does
    // not follow this sum: with 4 it gives 17 and with 3 nothing. A second argument of 5 is
    // refused, though the sum would give 9.
    EXPECT_EQ(getShaderParameterType(5, 3), 7);
    EXPECT_EQ(getShaderParameterType(1, 4), 4);
    EXPECT_EQ(getShaderParameterType(0, 4), 17);
    EXPECT_EQ(getShaderParameterType(0, 3), 255);
    EXPECT_EQ(getShaderParameterType(13, 1), 13);
    EXPECT_EQ(getShaderParameterType(5, 5), 255);
    EXPECT_EQ(getVertexAttributeByName("TEXCOORD3"), 4);
    // Less forgiving than the semantic lookup: lower case with a space is not matched to
    // TEXCOORD3.
    EXPECT_EQ(getVertexAttributeByName("tex coord3"), 255);
    EXPECT_EQ(getVertexAttributeByName("Vertices"), 0);
    EXPECT_EQ(getVertexAttributeByName(nullptr), 255);
    // 7 lies between the two accepted numbers, so the profiles cannot be tested as one range.
    EXPECT_TRUE(isGLSLESShaderProfile(6));
    EXPECT_TRUE(isGLSLESShaderProfile(19));
    EXPECT_FALSE(isGLSLESShaderProfile(7));
}
