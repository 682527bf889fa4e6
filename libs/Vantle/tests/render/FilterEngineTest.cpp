// The filter bitmap cache over a display tree made through the runtime, with
// a recording render handler whose read-back hook hands out chosen pixels.
#include "support/DisplayFixtures.h"
#include "support/RecordingRenderHandler.h"
#include "support/ScriptFixtures.h"

#include "vantle/display/Effect.h"
#include "vantle/player/Root.h"
#include "vantle/render/FilterEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vantle_test {
namespace {

using vantle::FilterEngine;
using vantle::SmartPtr;

// A handler whose read-back gives every pixel the same four bytes.
class ReadBackHandler : public RecordingRenderHandler
{
public:
    using RecordingRenderHandler::RecordingRenderHandler;
    void reservedHook1() override { ++hook1; }
    void reservedHook2(std::int32_t, std::int32_t, std::int32_t w, std::int32_t h, std::uint8_t* buffer) override
    {
        readBacks.push_back({w, h});
        for (std::int32_t i = 0; i < w * h; ++i)
            std::copy(pixel, pixel + 4, buffer + 4 * i);
    }
    std::uint8_t pixel[4] = {10, 20, 30, 64};
    int hook1 = 0;
    std::vector<std::pair<int, int>> readBacks;
};

// A leaf with a box of its own that, when drawn, asks the cache first and
// logs whether it was drawn from it.
class Leaf : public vantle::Character
{
public:
    Leaf(vantle::Player* player, const char* name, float w, float h)
        : vantle::Character(player, nullptr, 0)
        , width(w)
        , height(h)
    {
        setName(vantle::String(name));
        setNeedsAdvance(false);
    }
    void getLocalBounds(vantle::Rect* out) override
    {
        *out = vantle::Rect{0.0f, width, 0.0f, height};
        getMatrix().transform(out);
    }
    void display() override
    {
        const bool cached = FilterEngine::s_instance && FilterEngine::s_instance->drawCached(this);
        drawn.push_back(cached ? "cached" : "drawn");
    }
    float width, height;
    std::vector<std::string> drawn;
};

struct FilterEngineTest : ::testing::Test
{
    FilterEngineTest()
    {
        FilterEngine::createInstance();
        engine = FilterEngine::s_instance;
        root->setRootMovie(movie.get());
        movie->isSprite = true;
    }
    ~FilterEngineTest() override { FilterEngine::destroyInstance(); }

    SmartPtr<Leaf> leaf(const char* name, float w, float h, vantle::ASDisplayObjectContainer* parent, bool filtered = true)
    {
        SmartPtr<Leaf> made(new Leaf(session.player, name, w, h));
        if (filtered) {
            vantle::Effect effect;
            effect.filters.push_back(vantle::FilterRecord::blur(2.0f, 2.0f));
            made->setEffect(effect);
        }
        parent->addChildObject(made.get());
        return made;
    }
    int begins() const
    {
        return int(std::count_if(handler.log().begin(), handler.log().end(),
            [](const std::string& line) { return line.rfind("begin ", 0) == 0; }));
    }
    CountingBitmapInfo* cacheBitmap() const { return static_cast<CountingBitmapInfo*>(engine->getBitmap()); }

    ScriptSession session;
    ReadBackHandler handler;
    FilterEngine* engine = nullptr;
    SmartPtr<vantle::Root> root{new vantle::Root(session.player, nullptr)};
    SmartPtr<TestClip> movie{new TestClip(session.player)};
};

TEST_F(FilterEngineTest, RegionsAreWholeCellsAroundTheBounds)
{
    const struct
    {
        float extent;
        int side;
    } cases[] = {{10.5f, 16}, {40.0f, 48}, {0.0f, 16}, {16.0f, 16}, {-3.0f, 16}, {std::nanf(""), 16}, {17.0f, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(FilterEngine::regionSide(c.extent), c.side) << c.extent;

    SmartPtr<Leaf> a = leaf("a", 10.5f, 40.0f, movie.get());
    SmartPtr<Leaf> none = leaf("none", 0.0f, 0.0f, movie.get());
    engine->update(root.get());
    ASSERT_EQ(engine->getEntries().size(), 2u);
    const FilterEngine::Entry& entry = engine->getEntries().at(a.get());
    ASSERT_NE(entry.region, nullptr);
    EXPECT_EQ(entry.region->width * 16, 16);
    EXPECT_EQ(entry.region->height * 16, 48);
    const FilterEngine::Entry& empty = engine->getEntries().at(none.get());
    ASSERT_NE(empty.region, nullptr);
    EXPECT_EQ(empty.region->width, 1);
    EXPECT_EQ(empty.region->height, 1);
}

TEST_F(FilterEngineTest, OnlyVisibleFilteredCharactersAreCachedOnceAndThenDrawnFromTheCache)
{
    SmartPtr<TestClip> hidden(new TestClip(session.player));
    hidden->isSprite = true;
    movie->addChildObject(hidden.get());
    SmartPtr<Leaf> under = leaf("under", 8, 8, hidden.get());
    hidden->setVisible(false);
    SmartPtr<TestClip> faded(new TestClip(session.player));
    faded->isSprite = true;
    movie->addChildObject(faded.get());
    SmartPtr<Leaf> fadedLeaf = leaf("faded", 8, 8, faded.get());
    vantle::CxForm transparent;
    transparent.m[3][0] = 0.0f;
    faded->setCxForm(transparent);
    SmartPtr<Leaf> plain = leaf("plain", 8, 8, movie.get(), false);
    SmartPtr<Leaf> shown = leaf("shown", 8, 8, movie.get());

    engine->update(root.get());
    ASSERT_EQ(engine->getCharacters().size(), 1);
    EXPECT_EQ(engine->getCharacters()[0], shown.get());
    EXPECT_EQ(engine->getEntries().count(under.get()), 0u);
    // Rendered once, into its region, and asked the cache meanwhile: it is
    // the one being cached, so it drew itself.
    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(handler.hook1, 1);
    EXPECT_EQ(shown->drawn, std::vector<std::string>{"drawn"});
    EXPECT_EQ(engine->getDrawing(), nullptr);
    // Its parent and transforms came back.
    EXPECT_EQ(shown->getParent(), movie.get());

    // A later frame renders nothing; drawing asks the cache and is served.
    engine->update(root.get());
    EXPECT_EQ(begins(), 1);
    shown->display();
    EXPECT_EQ(shown->drawn.back(), "cached");
    EXPECT_EQ(handler.log().back().rfind("bitmap ", 0), 0u);
    plain->display();
    EXPECT_EQ(plain->drawn.back(), "drawn");
}

TEST_F(FilterEngineTest, ReadBackPixelsAreConvertedIntoTheRegion)
{
    const struct
    {
        std::uint8_t in[4];
        std::uint8_t out[4];
    } cases[] = {
        {{10, 20, 30, 64}, {60, 40, 20, 128}}, // sqrt_table[64] = 127
        {{10, 20, 30, 0}, {30, 20, 10, 0}},
        {{10, 20, 30, 255}, {30, 20, 10, 255}},
        {{200, 200, 200, 16}, {255, 255, 255, 64}}, // sqrt_table[16] = 63; colours clamp at 255
    };
    for (const auto& c : cases) {
        std::uint8_t pixel[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        FilterEngine::convertReadBack(pixel, 1);
        EXPECT_EQ(std::vector<int>(pixel, pixel + 4), std::vector<int>(c.out, c.out + 4)) << int(c.in[3]);
    }

    // Through an update: the 20 x 12 pixels read back land in the region,
    // rows 4 x the cache width apart, under one lock.
    SmartPtr<Leaf> a = leaf("a", 20, 12, movie.get());
    engine->update(root.get());
    ASSERT_EQ(handler.readBacks.size(), 1u);
    EXPECT_EQ(handler.readBacks[0], std::make_pair(20, 12));
    CountingBitmapInfo* bitmap = cacheBitmap();
    EXPECT_EQ(bitmap->locks, 1);
    EXPECT_EQ(bitmap->unlocks, 1);
    std::int32_t x = 0, y = 0;
    engine->getRegionOrigin(engine->getEntries().at(a.get()).region, &x, &y);
    auto at = [&](int px, int py) { return bitmap->pixels.data() + (std::size_t(y + py) * 256 + std::size_t(x + px)) * 4; };
    EXPECT_EQ(std::vector<int>(at(19, 11), at(19, 11) + 4), (std::vector<int>{60, 40, 20, 128}));
    EXPECT_EQ(at(20, 0)[3], 0); // beyond the bounds, the region is left alone
}

TEST_F(FilterEngineTest, AFullCacheResetsAndRendersEveryLiveEntryAgain)
{
    // Four 128 x 128 characters fill the 256 x 256 cache.
    std::vector<SmartPtr<Leaf>> leaves;
    for (const char* name : {"a", "b", "c", "d"})
        leaves.push_back(leaf(name, 128, 128, movie.get()));
    engine->update(root.get());
    EXPECT_EQ(begins(), 4);

    // One goes away and another comes: its entry is dropped, the new one
    // finds no room, and after the reset all four live ones fit and are
    // rendered again in the same update.
    vantle::weak_ptr<Leaf> gone(leaves[3].get());
    movie->removeChildObject(leaves[3].get());
    leaves[3] = nullptr;
    // The player's collector frees it (the player lists every object).
    session.player->startCollect();
    session.player->collectAll();
    ASSERT_EQ(gone.get(), nullptr);
    leaves.push_back(leaf("e", 128, 128, movie.get()));
    engine->update(root.get());
    EXPECT_EQ(engine->getEntries().size(), 4u);
    EXPECT_EQ(begins(), 8);
    for (const auto& [character, entry] : engine->getEntries()) {
        EXPECT_NE(entry.region, nullptr);
        EXPECT_EQ(entry.dirty, 0);
    }
    EXPECT_TRUE(session.errors().empty());

    // A fifth live one cannot fit even after the reset: said once, the
    // other four are rendered again.
    leaves.push_back(leaf("f", 128, 128, movie.get()));
    engine->update(root.get());
    EXPECT_EQ(begins(), 12);
    EXPECT_EQ(session.errors(), std::vector<std::string>{"filter texture cache allocation failed\n"});
    int withoutRegion = 0;
    for (const auto& [character, entry] : engine->getEntries())
        withoutRegion += entry.region ? 0 : 1;
    EXPECT_EQ(withoutRegion, 1);
}

} // namespace
} // namespace vantle_test
