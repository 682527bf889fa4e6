// RenderFX::find with a two-component path on a movie of 500 clips, the hit
// four levels down where no target path reaches it (the breadth-first search
// runs), beside resolving a live handle on the same clip: a self-check, the
// handle answers without searching.
#include "support/MemoryFileHost.h"
#include "moviebuilder/MovieBuilder.h"

#include "vantle/render/CharacterHandle.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/RenderFX.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

using vantle_test::BitWriter;

// A one-frame sprite placing each (id, name) pair at depths 1, 2, ...
void writeSprite(BitWriter& out, std::uint16_t id, std::initializer_list<std::pair<std::uint16_t, const char*>> children,
    int repeat = 1)
{
    BitWriter nested;
    std::uint16_t depth = 1;
    for (int r = 0; r < repeat; ++r) {
        for (const auto& child : children) {
            vantle_test::PlaceRecord place;
            place.depth = depth++;
            place.characterId = child.first;
            place.name = child.second;
            vantle_test::writePlaceObject2(nested, place);
        }
    }
    vantle_test::writeShowFrame(nested);
    vantle_test::writeTag(nested, 0, {});
    vantle_test::writeDefineSprite(out, id, 1, nested.bytes());
}

// 10 groups of 7 rows of 6 cells (500 clips); the last row of the last
// group holds "target", whose child "hit" sits at depth 4.
vantle_test::Bytes treeMovie()
{
    enum : std::uint16_t { CELL = 1, TARGET = 2, ROW = 3, TARGET_ROW = 4, GROUP = 5, LAST_GROUP = 6 };
    BitWriter out;
    vantle_test::writeMovieHeader(out, 800 * 20, 480 * 20, 30 << 8, 1);
    writeSprite(out, CELL, {});
    writeSprite(out, TARGET, {{CELL, "hit"}});
    writeSprite(out, ROW, {{CELL, "cell"}}, 6);
    writeSprite(out, TARGET_ROW, {{CELL, "cell"}, {CELL, "cell"}, {CELL, "cell"}, {CELL, "cell"}, {CELL, "cell"},
                                    {TARGET, "target"}});
    writeSprite(out, GROUP, {{ROW, "row"}}, 7);
    writeSprite(out, LAST_GROUP, {{ROW, "row"}, {ROW, "row"}, {ROW, "row"}, {ROW, "row"}, {ROW, "row"},
                                    {ROW, "row"}, {TARGET_ROW, "row"}});
    for (std::uint16_t i = 0; i < 10; ++i) {
        vantle_test::PlaceRecord place;
        place.depth = std::uint16_t(i + 1);
        place.characterId = i < 9 ? GROUP : LAST_GROUP;
        place.name = "group";
        vantle_test::writePlaceObject2(out, place);
    }
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, 8);
}

vantle::RenderFX& loadedTree()
{
    static vantle_test::MemoryFileHost host;
    static vantle::RenderFX* fx = [] {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
        host.files["tree.swf"] = treeMovie();
        auto* made = new vantle::RenderFX();
        made->load("tree.swf", nullptr);
        if (!made->find("target.hit").isValid()) {
            std::fprintf(stderr, "the benchmark tree has no target.hit\n");
            std::abort();
        }
        return made;
    }();
    return *fx;
}

void BM_FindTwoComponentPath(benchmark::State& state)
{
    vantle::RenderFX& fx = loadedTree();
    for (auto _ : state) {
        vantle::CharacterHandle found = fx.find("target.hit");
        benchmark::DoNotOptimize(found.getCharacter());
    }
    state.SetLabel("check=BM_ResolveLiveHandle");
}
BENCHMARK(BM_FindTwoComponentPath);

void BM_ResolveLiveHandle(benchmark::State& state)
{
    vantle::RenderFX& fx = loadedTree();
    const vantle::CharacterHandle handle = fx.find("target.hit");
    for (auto _ : state)
        benchmark::DoNotOptimize(handle.getCharacter());
}
BENCHMARK(BM_ResolveLiveHandle);

} // namespace
