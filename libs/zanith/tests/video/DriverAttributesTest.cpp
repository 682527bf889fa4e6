// The driver's description of itself as an attribute set.

#include "RecordingVideoDriver.h"

#include "zanith/io/CAttributes.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/material/CMaterialRendererManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// Writes a driver's own description into an attribute set and reads it back group by group.
// Reading depends on position: enterGroup and leaveGroup move through the set, and lookups, this
// helper's included, see the group entered last. The order of those calls in the tests is
// therefore part of what they check. One test covers the layout and values for a driver without
// technique maps, the other the choice of map once two are loaded. The helper returns names in
// stored order, so comparisons catch reordering as well as missing entries.
std::vector<std::string> namesIn(io::IAttributes& attributes)
{
    std::vector<std::string> names;
    for (int i = 0; i < attributes.getAttributeCount(); ++i)
        names.push_back(attributes.getAttributeName(i));
    return names;
}

} // namespace

TEST(DriverAttributes, DescribesTechniqueMapStatesAndMatricesInTheCallersGroup)
{
    auto driver = videotest::makeInitialisedDriver();
    // Recognisable values set before serializing, so that the checks below can tell the driver's
    // state from a fixed default.
    driver->setClearColor(0x11223344u);
    driver->setClearStencil(7);
    io::CAttributes attributes(driver);
    // The caller opens the group and serializeAttributes must come back to it, having left each
    // group it entered.
    attributes.enterGroup("Driver");
    driver->serializeAttributes(&attributes);
    EXPECT_EQ(attributes.getGroupName(), "Driver");
    // Lands beside the driver's own attribute only if the group is still the caller's. The list of
    // names below shows it there, and shows that nested groups are not counted as attributes.
    attributes.addInt("after", 1, false);

    // No technique map loaded: "(none)" alone, selected.
    std::vector<std::string> literals;
    attributes.getEnumLiterals("Material Technique Map", literals);
    EXPECT_EQ(literals, std::vector<std::string>{"(none)"});
    EXPECT_STREQ(attributes.getEnum("Material Technique Map"), "(none)");
    EXPECT_EQ(namesIn(attributes), (std::vector<std::string>{"Material Technique Map", "after"}));

    attributes.enterGroup("Render states");
    EXPECT_EQ(namesIn(attributes),
              (std::vector<std::string>{"RedMask", "GreenMask", "BlueMask", "AlphaMask", "ClearColor",
                                        "DepthRangeNear", "DepthRangeFar", "ClearDepth", "DitherEnable",
                                        "ScissorEnable", "Scissor", "StencilMask", "ClearStencil"}));
    EXPECT_TRUE(attributes.getBool("RedMask"));
    EXPECT_TRUE(attributes.getBool("DitherEnable"));
    EXPECT_FALSE(attributes.getBool("ScissorEnable"));
    // The remaining checks mix untouched defaults, such as this mask, with the two values set at
    // the top.
    EXPECT_EQ(attributes.getInt("StencilMask"), 255);
    EXPECT_EQ(attributes.getInt("ClearStencil"), 7);
    EXPECT_EQ(attributes.getColor("ClearColor").color, 0x11223344u);
    EXPECT_EQ(attributes.getFloat("DepthRangeFar"), 1.0f);
    attributes.leaveGroup();

    attributes.enterGroup("Matrices");
    EXPECT_EQ(namesIn(attributes), (std::vector<std::string>{"Projection", "View", "World 0"}));
    attributes.leaveGroup();

    // Nothing is expected inside; entering and leaving must simply bring the reader back to the
    // caller's group.
    attributes.enterGroup("Global parameters");
    attributes.leaveGroup();
    EXPECT_EQ(attributes.getGroupName(), "Driver");
}

TEST(DriverAttributes, TechniqueMapLiteralsAreTheManagersMapsThenNone)
{
    auto driver = videotest::makeInitialisedDriver();
    // Declares two maps, both sending the renderer wildcard to the one group, which is enough for
    // the manager to have two names to list.
    const std::string xml = "<ZANITHTECHNIQUEMAPS version=\"0.0.2\"><map id=\"ShadowMap\"/>"
                            "<map id=\"Default\"/><group id=\"Lit\"/><renderer ref=\"*\">"
                            "<map ref=\"ShadowMap\"><group ref=\"Lit\"/></map>"
                            "<map ref=\"Default\"><group ref=\"Lit\"/></map></renderer></ZANITHTECHNIQUEMAPS>";
    const boost::intrusive_ptr<io::IReadFile> file(
        new io::CMemoryReadFile(xml.data(), static_cast<std::int32_t>(xml.size()), "TechniqueMaps.xml", false));
    ASSERT_TRUE(driver->getMaterialRendererManager()->loadTechniqueMaps(file));
    // Looked up instead of assumed, so the test does not depend on which of the two maps gets ID
    // 0.
    const std::uint32_t shadow =
        static_cast<std::uint32_t>(driver->getMaterialRendererManager()->getTechniqueMapID("ShadowMap", 0));

    // The value is the driver's current map, or "(none)" while there is none.
    const std::pair<std::uint32_t, const char*> cases[] = {{shadow, "ShadowMap"}, {0xFFFFFFFFu, "(none)"}};
    for (const auto& [current, selected] : cases) {
        driver->setCurrentTechniqueMap(current);
        // A new set on each pass, so nothing from the previous selection is left in it.
        io::CAttributes attributes(driver);
        driver->serializeAttributes(&attributes);
        std::vector<std::string> literals;
        attributes.getEnumLiterals("Material Technique Map", literals);
        // Fatal, because the lines below index the list directly.
        ASSERT_EQ(literals.size(), 3u);
        EXPECT_EQ(literals[2], "(none)");
        // A map's ID is also its position in the list, with "(none)" after the last map.
        EXPECT_EQ(literals[shadow], "ShadowMap");
        // The two IDs are 0 and 1, so the other map is at 1 - shadow: if ShadowMap is 0, Default
        // is 1.
        EXPECT_EQ(literals[1 - shadow], "Default");
        EXPECT_STREQ(attributes.getEnum("Material Technique Map"), selected);
    }
}
