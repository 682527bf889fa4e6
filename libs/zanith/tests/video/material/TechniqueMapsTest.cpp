/*
 * Covers pattern matching and technique maps: XML rules that replace the technique a material asks
 * for, depending on the driver's current map and the material's group. Renderers are made through
 * the manager, a document is loaded, and drawn reports the technique index that results. Names and
 * wildcards end up as index tables per renderer, for renderers known at load time and for those
 * added later. A load that fails has to leave the earlier tables in force, while one that succeeds
 * replaces them.
 */
#include "MaterialBuilders.h"
#include "RecordingLogger.h"

#include "zanith/core/patternMatching.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace materialtest;

namespace {

TEST(PatternMatchingTest, ClassifyUnescapeAndMatch)
{
    struct SClassify
    {
        const char* text;
        std::uint32_t flags;
    };
    // The cases spell out the flags: 1 for a well-formed pattern, 2 for a star, 4 for a valid
    // escape, so an escape followed by a star gives 7. A trailing backslash gives 0, and a star
    // followed by an unknown escape gives 2. A question mark sets no flag, though matchPattern
    // treats it as a wildcard.
    const SClassify classified[] = {{"abc", 1}, {"a*c", 3}, {"\\n", 5},    {"\\t*", 7}, {"\\*", 5},
                                    {"", 1},    {"a?c", 1}, {"abc\\", 0}, {"a*\\x", 2}};
    for (const SClassify& c : classified)
        EXPECT_EQ(core::classifyPattern(c.text), c.flags) << c.text;

    char buffer[16];
    ASSERT_NE(core::unescapePattern("a\\tb\\*\\\\\\n\\r", buffer), nullptr);
    EXPECT_STREQ(buffer, "a\tb*\\\n\r");
    // An unknown escape yields null, so the result must be checked before the buffer is used.
    EXPECT_EQ(core::unescapePattern("a\\qb", buffer), nullptr);

    struct SMatch
    {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // The pattern has to cover the whole text; a star takes zero or more characters, a question
    // mark exactly one. A backslash is an ordinary character here, so a\* matches a\* but not a*.
    // In *a*b against xaxab the second star has to stretch over xa.
    const SMatch matches[] = {
        {"*", "", true},         {"a*", "a", true},           {"a?c", "abc", true},     {"*b*", "xxbyy", true},
        {"a?c", "ac", false},    {"abc", "abcd", false},      {"Sha*", "ShadowMap", true}, {"*Map", "ShadowSoft", false},
        {"*a*b", "xaxab", true}, {"a\\*", "a\\*", true},      {"a\\*", "a*", false},    {"**", "x", true},
        {"", "", true},          {"", "a", false},            {"?", "", false},         {"*?x", "ax", true},
    };
    for (const SMatch& m : matches)
        EXPECT_EQ(core::matchPattern(m.pattern, m.text), m.matches) << m.pattern << " / " << m.text;
}

// Provides a driver, whose manager holds the renderers and maps, and one shader shared by the
// passes. TearDown drops the shader, then the driver, and unhooks the string pool last.
class TechniqueMapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        driver = new MaterialDriver();
        shader = new FakeShader(1, driver.get(), {}, 0);
    }
    void TearDown() override
    {
        shader.reset();
        driver.reset();
        core::SSharedString::poolHook(false);
    }

    CMaterialRendererManager& manager() { return *driver->getMaterialRendererManager(); }

    bool load(const std::string& xml)
    {
        // Cleared so that logged and lines see the messages of this load and not of an earlier
        // one.
        logger.lines.clear();
        const boost::intrusive_ptr<io::IReadFile> file(
            new io::CMemoryReadFile(xml.data(), static_cast<std::int32_t>(xml.size()), "TechniqueMaps.xml", false));
        return manager().loadTechniqueMaps(file);
    }

    // A renderer made through the creation protocol, one pass per technique.
    boost::intrusive_ptr<CMaterialRenderer> makeRenderer(const char* name, std::vector<const char*> techniques)
    {
        // Calls must nest: techniques go between beginMaterialRenderer and endMaterialRenderer, a
        // pass between beginTechnique and endTechnique. A name's position in the list becomes the
        // technique index that drawn takes and returns.
        CMaterialRendererManager::SCreationContextHolder holder;
        manager().beginMaterialRenderer(holder, driver.get(), name, true);
        for (const char* technique : techniques) {
            EXPECT_TRUE(holder->beginTechnique(technique, true));
            EXPECT_TRUE(holder->addRenderPass(shader, detail::renderpass::SRenderState()));
            EXPECT_NE(holder->endTechnique(false, 0), nullptr);
        }
        return manager().get(manager().endMaterialRenderer(holder));
    }

    // The technique a material of renderer asking for technique draws under
    // map (0xFFFFFFFF: none) with group.
    std::uint8_t drawn(const boost::intrusive_ptr<CMaterialRenderer>& renderer, std::uint8_t technique,
                       std::uint32_t map, std::uint8_t group)
    {
        const boost::intrusive_ptr<CMaterial> material =
            CMaterial::allocate(renderer, "m", CMaterial::SHeader{technique, ~0u, ~0u, group}, nullptr, nullptr);
        // The material exists before the map changes, so its answer has to follow the driver's
        // current map. The map stays set after the call.
        driver->setCurrentTechniqueMap(map);
        return material->getTechnique();
    }

    bool logged(const std::string& text) const
    {
        for (const auto& line : logger.lines)
            if (line.first == text && line.second == 3)
                return true;
        return false;
    }
    std::string lines() const
    {
        std::string all;
        for (const auto& line : logger.lines)
            all += line.first + "\n";
        return all;
    }

    boost::intrusive_ptr<MaterialDriver> driver;
    boost::intrusive_ptr<IShader> shader;
    zanith::test::RecordingLogger logger;
};

// Four maps are defined, and Sha* covers two of them. Default is kept because a renderer element
// refers to it, though without rules; Unused has no reference. Groups are Lit, declared here, and
// the built-in default. Rules apply in document order, so a later one can replace the result of an
// earlier one.
const char* const ShadowMaps = R"(<?xml version="1.0"?>
<ZANITHTECHNIQUEMAPS version="0.0.2">
  <map id="Default"/>
  <map id="ShadowMap"/>
  <map id="ShadowSoft"/>
  <map id="Unused"/>
  <group id="Lit"/>
  <renderer ref="Default"><map ref="Default"><group ref="default"/></map></renderer>
  <renderer ref="Scene*">
    <map ref="Sha*">
      <group ref="default">
        <rule from="*" to="Shadow"/>
      </group>
      <group ref="Lit">
        <rule from="High*" to="LowEnd"/>
        <rule from="LowEnd"/>
        <rule from="HighEnd" to="Shadow"/>
      </group>
    </map>
  </renderer>
</ZANITHTECHNIQUEMAPS>
)";

TEST_F(TechniqueMapsTest, RulesRemapTechniquesPerMapAndGroup)
{
    const auto scene = makeRenderer("SceneOpaque", {"HighEnd", "LowEnd", "Shadow"});
    ASSERT_TRUE(load(ShadowMaps)) << lines();
    // The rule without "to" is skipped; the load goes on.
    EXPECT_TRUE(logged("rule: missing attribute \"to\", ignoring rule")) << lines();

    // Unused is dropped; the rest keep name order.
    EXPECT_EQ(manager().getTechniqueMapCount(), 3u);
    // The second argument picks maps (0) or groups (1). IDs follow sorted names, and capitals sort
    // first, which puts Lit at 0 and default at 1.
    EXPECT_EQ(manager().getTechniqueMapID("Default", 0), 0);
    EXPECT_EQ(manager().getTechniqueMapID("ShadowMap", 0), 1);
    EXPECT_EQ(manager().getTechniqueMapID("ShadowSoft", 0), 2);
    EXPECT_EQ(manager().getTechniqueMapID("Unused", 0), -1);
    EXPECT_EQ(manager().getTechniqueMapID("Lit", 1), 0);
    EXPECT_EQ(manager().getTechniqueMapID("default", 1), 1);
    EXPECT_EQ(manager().getTechniqueMapID("Nowhere", 1), -1);

    // A renderer registered after the load gets its table from the manager too.
    const auto late = makeRenderer("SceneLate", {"HighEnd", "LowEnd", "Shadow"});
    const auto fewer = makeRenderer("SceneNoShadow", {"HighEnd", "LowEnd"});
    const auto single = makeRenderer("SceneSingle", {"Shadow"});
    for (const auto& renderer : {scene, late}) {
        for (std::uint8_t t = 0; t < 3; ++t) {
            EXPECT_EQ(drawn(renderer, t, 1, 1), 2) << "map ShadowMap, group default";
            EXPECT_EQ(drawn(renderer, t, 2, 1), 2) << "map ShadowSoft, group default";
            EXPECT_EQ(drawn(renderer, t, 0, 1), t) << "map Default: no rules";
            EXPECT_EQ(drawn(renderer, t, 0xFFFFFFFF, 1), t) << "no map";
        }
        // Group Lit: High* goes to LowEnd, then HighEnd to Shadow overrides it.
        EXPECT_EQ(drawn(renderer, 0, 1, 0), 2);
        // LowEnd stays, because its rule had no target and was skipped.
        EXPECT_EQ(drawn(renderer, 1, 1, 0), 1);
        EXPECT_EQ(drawn(renderer, 2, 1, 0), 2);
    }
    // A renderer without "Shadow" only gets the Lit rule that names LowEnd.
    EXPECT_EQ(drawn(fewer, 0, 1, 1), 0);
    // HighEnd goes to LowEnd by the High* rule; the later rule to Shadow finds no such technique
    // and so does not undo it.
    EXPECT_EQ(drawn(fewer, 0, 1, 0), 1);
    std::uint8_t byte = 0;
    // A renderer with one technique has nothing to remap, so no table is found for it even though
    // Scene* matches its name.
    EXPECT_FALSE(manager().lookupTechniqueMap(single->getID(), 0, byte));

    // Entries by hand; out-of-range places are refused.
    EXPECT_TRUE(manager().setTechniqueMapEntry(*late, 0, 0, 2, 1));
    // Arguments are map, group, technique and new target. With 3 maps, 2 groups and 3 techniques,
    // the indexes 3, 2 and 3 refused below are the first past each end.
    EXPECT_EQ(drawn(late, 2, 0, 0), 1);
    EXPECT_FALSE(manager().setTechniqueMapEntry(*late, 3, 0, 0, 1));
    EXPECT_FALSE(manager().setTechniqueMapEntry(*late, 0, 2, 0, 1));
    EXPECT_FALSE(manager().setTechniqueMapEntry(*late, 0, 0, 3, 1));
    // With a single technique the call reports success even for indexes far out of range.
    EXPECT_TRUE(manager().setTechniqueMapEntry(*single, 9, 9, 9, 9));

    manager().unloadTechniqueMaps();
    EXPECT_EQ(manager().getTechniqueMapCount(), 0u);
    EXPECT_EQ(manager().getTechniqueMapID("Default", 0), -1);
    // drawn still selects map 1, but with the tables gone the technique asked for comes back.
    EXPECT_EQ(drawn(scene, 0, 1, 1), 0);
    EXPECT_FALSE(manager().lookupTechniqueMap(scene->getID(), 0, byte));
}

TEST_F(TechniqueMapsTest, WaitingElementsEscapesAndDefaultGroup)
{
    // The renderer name holds a real tab and one technique a real star, while the document spells
    // them \t and \*. The rule takes effect only if the loader unescapes both.
    const auto renderer = makeRenderer("Tab\tbed", {"HighEnd", "Low*End", "Shadow"});
    // The map and group wait for the renderer opened inside them; the default
    // group is renamed first; escapes are stored unescaped.
    ASSERT_TRUE(load(R"(<ZANITHTECHNIQUEMAPS version="0.0.2">
  <default_group id="Base"/>
  <map id="Out\tline">
    <group ref="Base">
      <renderer ref="Tab\tbed"><rule from="HighEnd" to="Low\*End"/></renderer>
      <renderer ref="Tab\tbed"><rule from="Shadow" to="High*"/></renderer>
    </group>
  </map>
</ZANITHTECHNIQUEMAPS>)")) << lines();
    EXPECT_TRUE(logged("rule: \"to\" attribute with wildcard character(s): \"High*\"")) << lines();
    EXPECT_EQ(manager().getTechniqueMapID("Out\tline", 0), 0);
    EXPECT_EQ(manager().getTechniqueMapID("Base", 1), 0);
    EXPECT_EQ(manager().getTechniqueMapID("default", 1), -1);
    EXPECT_EQ(drawn(renderer, 0, 0, 0), 1);
    EXPECT_EQ(drawn(renderer, 2, 0, 0), 2); // no technique is named "High*"
}

TEST_F(TechniqueMapsTest, FailedLoadsKeepThePreviousMaps)
{
    const auto renderer = makeRenderer("SceneOpaque", {"HighEnd", "LowEnd", "Shadow"});
    ASSERT_TRUE(load(ShadowMaps));
    driver->setCurrentTechniqueMap(1);

    std::string manyGroups = "<ZANITHTECHNIQUEMAPS version=\"0.0.2\"><map id=\"A\"/>";
    // These 300 groups and the built-in one make 301, more than a byte index can number. The group
    // reference * below uses them all, so none drops out as unreferenced.
    for (int i = 0; i < 300; ++i)
        manyGroups += "<group id=\"g" + std::to_string(i) + "\"/>";
    manyGroups += "<renderer ref=\"*\"><map ref=\"*\"><group ref=\"*\"><rule from=\"*\" to=\"x\"/></group></map>"
                  "</renderer></ZANITHTECHNIQUEMAPS>";

    // Cases built on this mostly leave the root element open, because the load fails before it
    // would reach the closing tag.
    const std::string head = "<ZANITHTECHNIQUEMAPS version=\"0.0.2\">";
    struct SCase
    {
        std::string xml;
        const char* message;
    };
    // Nesting is checked before attributes: a map tag without attributes is reported as a map
    // within a map when inside one, but as missing its ref when inside a renderer.
    const SCase cases[] = {
        {"", "top: empty document"},
        {"<other/>", "top: not a Zanith Technique Maps file"},
        {head + "<map id=\"A\"/><renderer ref=\"*\"><rule from=\"*\" to=\"B\"/></renderer>", "rule: misplaced rule tag"},
        {head + "<renderer ref=\"*\"><map ref=\"A\"><group ref=\"default\"/></map></renderer></ZANITHTECHNIQUEMAPS>",
         "top: no defined maps, maybe only references"},
        {head + "<map id=\"A\"/><default_group id=\"B\"/>",
         "default_group: misplaced default group specification (should be first)"},
        {head + "<map id=\"A\"><map ref=\"A\"/></map>", "map: map within map"},
        {head + "<renderer ref=\"a\"><renderer ref=\"b\"/></renderer>", "renderer: renderer within renderer"},
        {head + "<maps/>", "top: unknown tag - maps - bailing out"},
        {head + "<map id=\"A\"><group ref=\"default\"></map>", "group: expected closing group, but got map"},
        {head + "<map id=\"A\"></other></map>", "map: closing unknown tag - other - bailing out"},
        {head + "<renderer/>", "renderer: missing ref attribute"},
        {head + "<renderer ref=\"\"/>", "renderer: empty ref attribute"},
        {head + "<renderer ref=\"a\\x\"/>", "renderer: invalid pattern: \"a\\x\""},
        {head + "<map id=\"A*\"/>", "map: id with wildcard character(s): \"A*\""},
        {head + "<group id=\"\"/>", "group: empty id attribute"},
        {head + "<map id=\"A\"><map/></map>", "map: map within map"},
        {head + "<renderer ref=\"*\"><map/></renderer>", "map: missing ref attribute"},
        {manyGroups, "top: too many maps or groups (1 maps, 301 groups)"},
    };
    for (const SCase& c : cases) {
        EXPECT_FALSE(load(c.xml)) << c.xml;
        EXPECT_TRUE(logged(c.message)) << c.xml << "\n" << lines();
        // ID 2 and the remap to Shadow come from the first load, so new tables may be installed
        // only after the whole document has passed.
        EXPECT_EQ(manager().getTechniqueMapID("ShadowSoft", 0), 2);
        EXPECT_EQ(drawn(renderer, 0, 1, 1), 2);
    }

    // Version trouble only warns; references to nothing are dropped; a file
    // that leaves no rule set installs empty maps.
    ASSERT_TRUE(load("<ZANITHTECHNIQUEMAPS><map id=\"A\"/><renderer ref=\"*\"><map ref=\"Nope\"/>"
                     "<map ref=\"A\"><group ref=\"Gone\"/></map></renderer></ZANITHTECHNIQUEMAPS>"));
    EXPECT_TRUE(logged("top: missing ZANITHTECHNIQUEMAPS \"version\" attribute; loading might fail")) << lines();
    EXPECT_TRUE(logged("map: reference to undefined id \"Nope\", entry ignored")) << lines();
    EXPECT_TRUE(logged("renderer: reference to undefined id \"Gone\", entry ignored")) << lines();
    // Map A is defined, but its one group reference was dropped, so nothing uses it and no map
    // remains. The load still succeeds and replaces the earlier maps.
    EXPECT_EQ(manager().getTechniqueMapCount(), 0u);
    EXPECT_EQ(drawn(renderer, 0, 1, 1), 0);

    ASSERT_TRUE(load("<ZANITHTECHNIQUEMAPS version=\"0.0.1\"><map id=\"A\"/><renderer ref=\"*\"><map ref=\"A\">"
                     "<group ref=\"default\"/></map></renderer></ZANITHTECHNIQUEMAPS>"));
    EXPECT_TRUE(logged("top: loading version 0.0.1, but runtime is version 0.0.2; loading might fail")) << lines();
    // A reference to the default group, even without rules, is enough to keep map A.
    EXPECT_EQ(manager().getTechniqueMapID("A", 0), 0);
}

} // namespace
