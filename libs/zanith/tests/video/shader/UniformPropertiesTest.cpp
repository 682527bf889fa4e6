/*
 * Checks how shader parameters get their meaning from their names and from a property suffix
 * behind a marker. A uniform name is cut at the marker, the suffix is parsed into a definition,
 * and whatever it leaves open is taken from the name or the value type. Later passes then work on
 * whole arrays of definitions: they hand out texture units, tie texture coordinate transforms to
 * vertex attributes and move automatic parameters to the front. These passes change the arrays in
 * place and some reorder them, so the tests check positions as well as values.
 */
#include "RecordingLogger.h"

#include "zanith/core/SSharedString.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/shader/uniformProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// The shared-name pool, alive before the fixture's definitions are built.
struct SharedNamePool
{
    SharedNamePool() { core::SSharedString::poolHook(true); }
    ~SharedNamePool() { core::SSharedString::poolHook(false); }
};

class UniformProperties : public ::testing::Test
{
protected:
    // Declared first because members are built in order and destroyed in reverse: the pool is on
    // before the attribute names below are made and still on when they are destroyed.
    SharedNamePool pool;

    // A uniform as the program reads it back: the name cut at the marker, then parsed.
    SShaderParameterDef parse(const char* uniform, std::uint8_t valueType, bool* ok = nullptr)
    {
        // A private copy, because splitting writes into the text.
        std::string name(uniform);
        // Points into name, or is null when there is no marker. A null suffix is valid input to
        // the parser, which then falls back on the defaults.
        char* properties = detail::splitUniformProperties(&name[0]);
        // The type 0xFF stands for not yet known, and parsing replaces it.
        SShaderParameterDef def(name.c_str(), 0xFF, valueType, 1);
        const bool result = detail::parseUniformProperties(def, properties, attributes.data(),
                                                           static_cast<std::uint32_t>(attributes.size()));
        if (ok)
            *ok = result;
        return def;
    }

    // The second field is the attribute's number: 16 for Normal, as the name lookup also returns.
    // For the first three entries this number equals the position in the list; for Normal the two
    // differ, 16 against 3.
    std::vector<SShaderVertexAttributeDef> attributes{{"Position", 0, 6, 3}, {"TexCoord0", 1, 6, 2},
                                                      {"TexCoord1", 2, 6, 2}, {"Normal", 16, 6, 3}};
};

std::vector<std::string> names(const std::vector<SShaderParameterDef>& defs)
{
    std::vector<std::string> out;
    // A definition may have no name, and building a std::string from null is undefined, so null
    // becomes an empty string.
    for (const SShaderParameterDef& d : defs)
        out.emplace_back(d.getName() ? d.getName() : "");
    return out;
}

} // namespace

TEST_F(UniformProperties, SemanticAndAttributeLookups)
{
    // The "zanith_" prefix is optional: both spellings give 81.
    EXPECT_EQ(getShaderParameterSemantic("zanith_WorldViewProjection", false), 81);
    EXPECT_EQ(getShaderParameterSemantic("WorldViewProjection", false), 81);
    // An array index in brackets does not take part in the match.
    EXPECT_EQ(getShaderParameterSemantic("LightPosition[3]", false), 28);
    EXPECT_EQ(getShaderParameterSemantic("TexCoord1Normalize", false), 123);
    EXPECT_EQ(getShaderParameterSemantic("diffuse_size", false), 60);
    // The flag rules out names with a free part, here the texture's name before "_size". The same
    // text gives 60 without it and 255, meaning no semantic, with it.
    EXPECT_EQ(getShaderParameterSemantic("diffuse_size", true), 255);
    EXPECT_EQ(getShaderParameterSemantic("Alpha Ref", false), 12);
    EXPECT_EQ(getShaderParameterSemantic("alpha-ref", false), 255);
    // Case is ignored and the digit counts on from the first texture coordinate, so 3 gives 4. A
    // space breaks the match here, though the semantic lookup accepts one in "Alpha Ref".
    EXPECT_EQ(getVertexAttributeByName("TEXCOORD3"), 4);
    EXPECT_EQ(getVertexAttributeByName("tex coord3"), 255);
    // Letters after a known name do no harm: this still finds Normal.
    EXPECT_EQ(getVertexAttributeByName("Normals"), 16);
}

TEST_F(UniformProperties, SuffixParsing)
{
    // Collects messages for the whole test. It has to be empty after the valid names, and is
    // cleared before each malformed one.
    test::RecordingLogger logger;
    std::string cut = "diffuseMap_zanithprops_semTexture_tcTexCoord0_id2_inst1";
    // The suffix keeps its leading underscore, since every property starts with one.
    EXPECT_STREQ(detail::splitUniformProperties(&cut[0]), "_semTexture_tcTexCoord0_id2_inst1");
    // Compared through c_str() because the string object keeps its old size; only the terminator
    // written at the marker shortens the text.
    EXPECT_EQ(cut.c_str(), std::string("diffuseMap"));
    std::string plain = "diffuseMap";
    EXPECT_EQ(detail::splitUniformProperties(&plain[0]), nullptr);

    bool ok = false;
    // All four properties at once: sem sets Type, tc puts 2 for TexCoord1 into Extra, id sets
    // SubID and inst sets Flags.
    SShaderParameterDef d = parse("diffuseMap_zanithprops_semTexture_tcTexCoord1_id2_inst1", ESPVT_SAMPLER2D, &ok);
    EXPECT_TRUE(ok);
    EXPECT_STREQ(d.getName(), "diffuseMap");
    EXPECT_EQ(d.Type, ESPT_TEXTURE);
    EXPECT_EQ(d.Extra, 2);
    EXPECT_EQ(d.SubID, 2);
    EXPECT_EQ(d.Flags, 1);

    // Defaults: implied by the name, else texture for samplers, else constant.
    EXPECT_EQ(parse("WorldViewProjection", ESPVT_FLOAT4X4).Type, 81);
    EXPECT_EQ(parse("anything", ESPVT_SAMPLER2D).Type, ESPT_TEXTURE);
    EXPECT_EQ(parse("anything", ESPVT_FLOAT4).Type, ESPT_CONSTANT);
    d = parse("lightDir_zanithprops_id7", ESPVT_FLOAT3);
    EXPECT_EQ(d.SubID, 7);
    // Without an id property, the number after "Light" in the name becomes the SubID.
    EXPECT_EQ(parse("Light3Position", ESPVT_FLOAT3).SubID, 3);
    EXPECT_TRUE(logger.lines.empty());

    struct Case
    {
        const char* uniform;
        std::uint8_t valueType;
        // Kept apart from the message because a bad integer is logged and parsing still succeeds.
        bool ok;
        const char* message;
    };
    // Properties have to come in the order sem, tc, id, inst. The index in a "corrupt" message is
    // one past the place where a separator was due: in "_id2_semTexture" that place is 4, so 5 is
    // reported. The value of inst is one digit, so in "_inst12" the 2 stands at that place, 6, and
    // 7 is reported.
    const Case cases[] = {
        {"t_zanithprops_id2_semTexture", ESPVT_SAMPLER2D, false, "corrupt properties at index 5 of _id2_semTexture for parameter t"},
        {"t_zanithprops_sem", ESPVT_SAMPLER2D, false, "missing value for sem property for parameter t"},
        {"t_zanithprops_semNoSuchThing", ESPVT_SAMPLER2D, false, "unknown semantic for sem property of param t: NoSuchThing"},
        {"v_zanithprops_tcTexCoord1", ESPVT_FLOAT4, false, "property tc is for texture parameters only (v)"},
        {"t_zanithprops_tc", ESPVT_SAMPLER2D, false, "missing value for tc property for parameter t"},
        {"t_zanithprops_tcTexCoord9", ESPVT_SAMPLER2D, false, "vertex attribute TexCoord9 not found for texcoord of parameter t"},
        {"t_zanithprops_id3xinst1", ESPVT_SAMPLER2D, true, "invalid value for property for parameter t, integer expected"},
        {"t_zanithprops_id_inst1", ESPVT_SAMPLER2D, true, "invalid value for property for parameter t, integer expected"},
        {"t_zanithprops_inst12", ESPVT_SAMPLER2D, false, "corrupt properties at index 7 of _inst12 for parameter t"},
    };
    for (const Case& c : cases) {
        // Without this, lines from the previous case would break the check for exactly one
        // message.
        logger.lines.clear();
        parse(c.uniform, c.valueType, &ok);
        EXPECT_EQ(ok, c.ok) << c.uniform;
        ASSERT_EQ(logger.lines.size(), 1u) << c.uniform;
        EXPECT_EQ(logger.lines[0].first, c.message);
        // The number logged with the message is 3 for the tolerated integers too, so only the
        // return value tells the two kinds apart.
        EXPECT_EQ(logger.lines[0].second, 3);
    }
    // An id without digits leaves the unit to the later passes.
    EXPECT_EQ(parse("t_zanithprops_id_inst1", ESPVT_SAMPLER2D).SubID, 0xFF);
    // The digits before the stray character still count.
    EXPECT_EQ(parse("t_zanithprops_id3xinst1", ESPVT_SAMPLER2D).SubID, 3);
}

TEST_F(UniformProperties, NamesAfterKeywords)
{
    // Case is ignored, and an underscore between the keyword and its number is skipped.
    EXPECT_EQ(detail::getIndexAfterKeyword("Light_2_Position", "light"), 2);
    // The result is eight bits wide, so 300 wraps to 300 - 256 = 44.
    EXPECT_EQ(detail::getIndexAfterKeyword("light300", "light"), 44);
    // 255 means no index, whether the number or the keyword itself is absent.
    EXPECT_EQ(detail::getIndexAfterKeyword("lightPos", "light"), 255);
    EXPECT_EQ(detail::getIndexAfterKeyword("position", "light"), 255);
    // The fallback depends on the semantic: a name without a number gives 0 for 28, but 255 for 16
    // below.
    EXPECT_EQ(detail::getParameterSubIndex("lightPos", 28), 0);
    EXPECT_EQ(detail::getParameterSubIndex("clip_plane3", 58), 3);
    EXPECT_EQ(detail::getParameterSubIndex("bones", 16), 255);
    EXPECT_EQ(detail::getParameterSubIndex("fog2Color", 50), 2);
    EXPECT_EQ(detail::getParameterSubIndex("x7", 5), 255);
    // The result is the keyword in lower case with the digits after it, leading zero included.
    // Text before and after is dropped, so parameters of one light share a name.
    EXPECT_STREQ(detail::getLightParameterName("myLight01Dir").c_str(), "light01");
    EXPECT_STREQ(detail::getLightParameterName("LightDir").c_str(), "light");
    EXPECT_FALSE(detail::getLightParameterName("sun"));
}

TEST_F(UniformProperties, TextureUnitsAndAutomaticParameters)
{
    std::vector<SShaderParameterDef> defs;
    // The last argument is the SubID, the texture unit here; 0xFF asks for one to be assigned.
    defs.emplace_back("a", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1, 0, 0xFF);
    defs.emplace_back("fixed0", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1, 0, 0);
    defs.emplace_back("b", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1, 0, 0xFF);
    defs.emplace_back("fixed1", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1, 0, 1);
    defs.emplace_back("fixed3", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1, 0, 3);
    defs.emplace_back("fixed3again", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1, 0, 3);
    defs.emplace_back("c", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1, 0, 0xFF);
    defs.emplace_back("b_size", 60, ESPVT_FLOAT2, 1);
    defs.emplace_back("_size", 60, ESPVT_FLOAT2, 1);            // no base name
    defs.emplace_back("other_size", 60, ESPVT_SAMPLER2D, 1);    // no texture of that name
    // Units 0, 1 and 3 are spoken for, so a, b and c get the free ones in list order: 2, 4 and 5.
    // Asking twice for unit 3 uses up no further unit.
    detail::assignTextureUnits(defs.data(), static_cast<std::uint32_t>(defs.size()));
    EXPECT_EQ(defs[0].SubID, 2);
    EXPECT_EQ(defs[2].SubID, 4);
    EXPECT_EQ(defs[6].SubID, 5);
    // A size parameter takes the unit of the texture it is named after, so it depends on b having
    // received its unit 4.
    EXPECT_EQ(defs[7].SubID, 4);
    EXPECT_EQ(defs[8].Type, ESPT_CONSTANT);
    // With no matching texture the value type decides: a sampler becomes a texture of its own and
    // gets the next free unit, 6, while the float pair above becomes a constant.
    EXPECT_EQ(defs[9].Type, ESPT_TEXTURE);
    EXPECT_EQ(defs[9].SubID, 6);

    std::vector<SShaderParameterDef> mixed;
    mixed.emplace_back("k", ESPT_CONSTANT, ESPVT_FLOAT, 1);
    mixed.emplace_back("time", 110, ESPVT_FLOAT, 1);
    mixed.emplace_back("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1);
    mixed.emplace_back("mvp", 81, ESPVT_FLOAT4X4, 1);
    // Returns how many automatic parameters now stand at the front. Here mvp comes before time
    // although it was listed later, so an index taken before the call may name another parameter
    // after it.
    EXPECT_EQ(detail::groupAutomaticParameters(mixed.data(), 4), 2);
    EXPECT_EQ(names(mixed), (std::vector<std::string>{"mvp", "time", "k", "tex"}));
    // An empty list may be passed as null.
    EXPECT_EQ(detail::groupAutomaticParameters(nullptr, 0), 0);
}

TEST_F(UniformProperties, TexCoordTransformsPairScaleBeforeOffset)
{
    test::RecordingLogger logger;
    std::vector<SShaderParameterDef> defs;
    // The offset is listed before its scale on purpose, with another parameter between them, so
    // the pass has to reorder.
    defs.emplace_back("TexCoord0_offset", 57, ESPVT_FLOAT2, 1);
    defs.emplace_back("k", ESPT_CONSTANT, ESPVT_FLOAT, 1);
    defs.emplace_back("TexCoord0_scale", 56, ESPVT_FLOAT2, 1);
    // A full transform needs no partner, so the attribute links straight to it at index 3.
    defs.emplace_back("TexCoord1_transform", 3, ESPVT_FLOAT4X4, 1);
    defs.emplace_back("Nothing_scale", 56, ESPVT_FLOAT2, 1);
    ASSERT_TRUE(detail::linkTexCoordTransforms(defs.data(), 5, attributes.data(), 4));
    // The scale took the offset's place, and the offset follows it at once.
    EXPECT_EQ(names(defs), (std::vector<std::string>{"TexCoord0_scale", "TexCoord0_offset", "k", "TexCoord1_transform",
                                                     "Nothing_scale"}));
    // The attribute holds a single index, that of the scale; the offset stands directly behind it
    // at 1.
    EXPECT_EQ(attributes[1].ParameterLink, 0); // TexCoord0 links to its scale
    EXPECT_EQ(attributes[2].ParameterLink, 3);
    // Both halves of the pair record the attribute they belong to, TexCoord0 with number 1.
    EXPECT_EQ(defs[0].SubID, 1);
    EXPECT_EQ(defs[1].SubID, 1);
    // An unmatched name turns into an ordinary constant and neither fails the call nor logs
    // anything.
    EXPECT_EQ(defs[4].Type, ESPT_CONSTANT); // no attribute of that name
    EXPECT_TRUE(logger.lines.empty());

    std::vector<SShaderParameterDef> bad;
    bad.emplace_back("TexCoord0_scale", 56, ESPVT_FLOAT2, 1);
    // The scale has two components and the offset three. The pair has to agree in value type,
    // otherwise the whole call fails.
    bad.emplace_back("TexCoord0_offset", 57, ESPVT_FLOAT3, 1);
    EXPECT_FALSE(detail::linkTexCoordTransforms(bad.data(), 2, attributes.data(), 4));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first,
              "incoherent texcoord scale/offset value type between TexCoord0_scale and TexCoord0_offset");
}
