/*
 * Pins down the order in which the scene's render lists must come out, by sorting small hand-made
 * lists and comparing the results. Each entry carries its own render data number and renderDataOf
 * reads those numbers back, so a whole order shows as one short list of integers. Lights, solid
 * entries, transparent entries and plain nodes each follow their own rule, and ties are built in
 * so that the later sort keys get to decide too.
 */
#include "SceneManagerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zanith;
using scene::SLightEntry;
using scene::SMaterialEntry;
using scene::SNodeEntry;

namespace {

template <class Entry>
std::vector<std::uint32_t> renderDataOf(const std::vector<Entry>& list)
{
    std::vector<std::uint32_t> out;
    for (const Entry& entry : list)
        out.push_back(entry.renderData);
    return out;
}

} // namespace

TEST(RenderLists, LightsSortByLayerThenDistanceAndAreCut)
{
    boost::intrusive_ptr<test::TestNode> low(new test::TestNode("low"));
    boost::intrusive_ptr<test::TestNode> high(new test::TestNode("high"));
    high->setRenderingLayer(1);
    std::vector<SLightEntry> lights{
        {high.get(), 0, -50.0}, {low.get(), 1, 30.0}, {nullptr, 2, 10.0}, {low.get(), 3, -5.0}, {high.get(), 4, -80.0},
    };
    // The lights of low come first by rising distance, -5, 10, 30, with the null node sharing
    // their layer. Both lights of high have smaller distances, -50 and -80, yet the limit of 3
    // cuts them off.
    scene::sortLightList(lights, 3);
    EXPECT_EQ(renderDataOf(lights), (std::vector<std::uint32_t>{3, 2, 1}));
    EXPECT_FALSE(scene::lightEntryBefore(lights[0], lights[0]));
}

TEST(RenderLists, SolidAndTransparentOrders)
{
    test::SceneMaterials materials;
    boost::intrusive_ptr<video::CMaterial> first = materials.make(false, false);
    boost::intrusive_ptr<video::CMaterial> second = materials.make(false, false);
    // Materials of different renderers order by renderer.
    if (scene::compareMaterialsForSort(first.get(), second.get()) > 0)
        std::swap(first, second);
    ASSERT_LT(scene::compareMaterialsForSort(first.get(), second.get()), 0);
    ASSERT_GT(scene::compareMaterialsForSort(second.get(), first.get(), true), 0);
    EXPECT_EQ(scene::compareMaterialsForSort(first.get(), first.get(), true), 0);
    boost::intrusive_ptr<test::ListedNode> a(new test::ListedNode("a"));
    boost::intrusive_ptr<test::ListedNode> b(new test::ListedNode("b"));
    a->partValue = 4;
    b->partValue = 2;

    // Solid: higher layer first; then material order; then nearer; then part value.
    std::vector<SMaterialEntry> solid{
        {a.get(), 0, second.get(), 0, 1.0f}, {a.get(), 1, first.get(), 0, 9.0f}, {a.get(), 2, first.get(), 0, 3.0f},
        {a.get(), 3, second.get(), 2, 50.0f}, {b.get(), 4, first.get(), 0, 3.0f},
    };
    // Entry 3 leads by its layer 2. Among those with the first material, 4 and 2 tie at distance 3
    // and are split by part values 2 and 4, then comes 1 at distance 9. Entry 0 has the smallest
    // distance but its material sorts last.
    scene::sortSolidList(solid);
    EXPECT_EQ(renderDataOf(solid), (std::vector<std::uint32_t>{3, 4, 2, 1, 0}));

    // Transparent: higher layer first; then farther; then material order; then
    // part value; then render data.
    std::vector<SMaterialEntry> transparent{
        {a.get(), 0, first.get(), 0, 1.0f}, {a.get(), 1, second.get(), 0, 5.0f}, {a.get(), 2, first.get(), 0, 5.0f},
        {a.get(), 3, first.get(), 1, 0.0f}, {b.get(), 5, second.get(), 0, 5.0f}, {b.get(), 4, second.get(), 0, 5.0f},
    };
    // Behind entry 3, four entries share distance 5: 2 leads by material, then 4 and 5 with part
    // value 2, split by render data, then 1 with part value 4.
    scene::sortTransparentList(transparent);
    EXPECT_EQ(renderDataOf(transparent), (std::vector<std::uint32_t>{3, 2, 4, 5, 1, 0}));

    // A null material orders by addresses: the nodes' when both are null.
    boost::intrusive_ptr<test::ListedNode> nodes[2] = {new test::ListedNode("x"), new test::ListedNode("y")};
    std::sort(std::begin(nodes), std::end(nodes),
              [](const auto& l, const auto& r) { return std::less<scene::ISceneNode*>()(l.get(), r.get()); });
    const SMaterialEntry lower{nodes[0].get(), 0, nullptr, 0, 7.0f};
    const SMaterialEntry upper{nodes[1].get(), 1, nullptr, 0, 1.0f};
    // The distances, 7 against 1, would give the opposite answer, so it is the address that
    // decides.
    EXPECT_TRUE(scene::solidEntryBefore(lower, upper));
    EXPECT_FALSE(scene::solidEntryBefore(upper, lower));
}

TEST(RenderLists, NodeListsSortByRenderData)
{
    std::vector<SNodeEntry> list{{nullptr, 5}, {nullptr, 1}, {nullptr, 3}, {nullptr, 1}};
    scene::sortByRenderData(list);
    EXPECT_EQ(renderDataOf(list), (std::vector<std::uint32_t>{1, 1, 3, 5}));
}
