// Pointer moves through the GUI environment over a tree of 1,000 elements (ten
// window-like groups of 100 children each), beside a plain loop that tests the
// same 1,000 clipping rectangles for each point, topmost first, as hit testing
// must at least do.

#include "GuiRig.h"
#include "InputScript.h"

#include "zanith/gui/IGUIElement.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace zanith;

namespace {

constexpr int Groups = 10;
constexpr int ChildrenPerGroup = 100;
constexpr int Moves = 10000;

struct STree
{
    STree()
    {
        // Groups side by side, 100 wide; their children a 10 by 10 grid of cells.
        for (int g = 0; g < Groups; ++g) {
            auto* group = new gui::IGUIElement(gui::EGUIET_ELEMENT, rig.environment.get(), rig.root(), g,
                                               core::recti(g * 100, 0, g * 100 + 100, 1000));
            for (int c = 0; c < ChildrenPerGroup; ++c) {
                const int x = (c % 10) * 10, y = (c / 10) * 100;
                new gui::IGUIElement(gui::EGUIET_ELEMENT, rig.environment.get(), group, c,
                                     core::recti(x, y, x + 10, y + 100));
            }
        }
        for (const gui::IGUIElementPtr& group : rig.root()->getChildren())
            for (const gui::IGUIElementPtr& child : group->getChildren())
                rectangles.push_back(child->getAbsoluteClippingRect());
        std::uint32_t seed = 12345;
        for (int i = 0; i < Moves; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int x = static_cast<int>((seed >> 8) % 1000);
            seed = seed * 1103515245u + 12345u;
            const int y = static_cast<int>((seed >> 8) % 1000);
            moves.push_back(test::mouseRecord(brum::IET_MOUSE_MOVED, x, y));
        }
    }

    test::GuiRig rig{1000, 1000};
    std::vector<core::recti> rectangles;
    std::vector<brum::MouseEvent> moves;
};

void BM_GuiPointerMoves(benchmark::State& state)
{
    // The rectangle tests are the least hit testing must do, without the routing: less work, a self-check.
    state.SetLabel("check=BM_FlatRectangleHits");
    STree t;
    brum::EventReceiver& receiver = static_cast<gui::IGUIEnvironment&>(*t.rig.environment);
    for (auto _ : state) {
        for (const brum::MouseEvent& move : t.moves)
            benchmark::DoNotOptimize(receiver.OnEvent(move));
    }
    state.SetItemsProcessed(state.iterations() * Moves);
}
BENCHMARK(BM_GuiPointerMoves);

void BM_FlatRectangleHits(benchmark::State& state)
{
    STree t;
    for (auto _ : state) {
        for (const brum::MouseEvent& move : t.moves) {
            const core::vector2di point(move.position.x, move.position.y);
            int hit = -1;
            for (std::size_t i = t.rectangles.size(); i-- > 0;) {
                if (t.rectangles[i].isPointInside(point)) {
                    hit = static_cast<int>(i);
                    break;
                }
            }
            benchmark::DoNotOptimize(hit);
        }
    }
    state.SetItemsProcessed(state.iterations() * Moves);
}
BENCHMARK(BM_FlatRectangleHits);

} // namespace
