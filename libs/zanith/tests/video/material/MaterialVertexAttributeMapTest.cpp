/*
 * Checks how a map object ties attribute tables to the passes of a material renderer. The fixture
 * builds techniques of 2 and 3 passes; one test lets allocate fill the five places from vertex
 * streams, the other sets, copies and drops tables by hand. Reference counts show who holds a
 * table or the renderer, so an extra pointer to either would upset the expected numbers.
 */
#include "MaterialBuilders.h"

#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CVertexStreams.h"

#include <gtest/gtest.h>

using namespace materialtest;

namespace {

class MaterialVertexAttributeMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        driver = new MaterialDriver();
        boost::intrusive_ptr<IShader> program(new FakeShader(1, driver.get(), {}, 0));
        const SPassSpec pass{program, {}, false, {}};
        // Techniques of 2 and 3 passes: five places.
        renderer = buildRenderer(driver.get(), "r", {}, {{"two", {pass, pass}}, {"three", {pass, pass, pass}}});
        ASSERT_TRUE(renderer);
    }
    void TearDown() override
    {
        // The renderer goes before the driver it was built with, and the string pool is unhooked
        // last.
        renderer.reset();
        driver.reset();
        core::SSharedString::poolHook(false);
    }

    boost::intrusive_ptr<MaterialDriver> driver;
    boost::intrusive_ptr<CMaterialRenderer> renderer;
};

TEST_F(MaterialVertexAttributeMapTest, EveryPassMapsTheStreamsAttributes)
{
    // Positions and one texture coordinate.
    auto streams = CVertexStreams::allocate(0x3u);
    auto map = CMaterialVertexAttributeMap::allocate(renderer, streams.get());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getReferenceCount(), 1u);
    ASSERT_EQ(map->getPassCount(), 5u);
    for (std::uint8_t t = 0; t < 2; ++t) {
        for (std::uint8_t p = 0; p < 2 + t; ++p) {
            const SAttributeStreamMap* table = map->get(t, p);
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->Map[EVA_POSITION], streams->findStream(EVA_POSITION));
            EXPECT_EQ(table->Map[EVA_TEXCOORD0], streams->findStream(EVA_TEXCOORD0));
            int unset = 0;
            for (std::uint8_t entry : table->Map)
                unset += entry == 0xFF;
            // Two of the table's 30 entries are mapped, so 28 keep 0xFF, the mark for an attribute
            // without a stream.
            EXPECT_EQ(unset, 28);
        }
    }
}

TEST_F(MaterialVertexAttributeMapTest, PlacesFollowThePassStorageAndHoldTheirTables)
{
    auto map = CMaterialVertexAttributeMap::allocate(renderer);
    ASSERT_TRUE(map);
    boost::intrusive_ptr<SAttributeStreamMap> table(new SAttributeStreamMap());
    EXPECT_TRUE(map->set(1, 0, table));
    // Places lie in pass order: technique 0 takes 0 and 1, so (0, 1) is place 1 and (1, 0) is
    // place 2. Without a check per technique, (0, 2) would land on (1, 0).
    EXPECT_TRUE(map->set(0, 1, table));
    EXPECT_EQ(map->get(1, 0), table.get());
    EXPECT_EQ(map->get(0, 0), nullptr);
    EXPECT_EQ(table->getReferenceCount(), 3);

    // Places the renderer does not have are refused.
    EXPECT_FALSE(map->set(0, 2, table));
    EXPECT_FALSE(map->set(2, 0, table));
    EXPECT_EQ(map->get(1, 3), nullptr);

    auto shared = CMaterialVertexAttributeMap::copy(*map, false);
    auto owned = CMaterialVertexAttributeMap::copy(*map, true);
    EXPECT_EQ(shared->get(1, 0), table.get());
    ASSERT_NE(owned->get(1, 0), nullptr);
    EXPECT_NE(owned->get(1, 0), table.get());
    // Three before, plus the two places of the shared copy; the deep copy made its own table and
    // adds nothing.
    EXPECT_EQ(table->getReferenceCount(), 5);

    map.reset();
    shared.reset();
    EXPECT_EQ(table->getReferenceCount(), 1);
    // The fixture's pointer and the remaining deep copy hold the renderer.
    EXPECT_EQ(renderer->getReferenceCount(), 2u);
}

} // namespace
