// A movie of 2,000 clips in three levels (20 clips of 9 clips of 10 clips),
// every clip moved each frame, advanced and drawn through its root on the
// silent renderer, beside a plain recursive walk over an equal tree of
// structs doing the same matrix and colour-transform products. The walk
// advances no timeline and draws nothing, so it is a self-check (both times,
// no ratio).
#include "SilentRenderer.h"
#include "support/MemoryFileHost.h"
#include "moviebuilder/MovieBuilder.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/script/ClassId.h"
#include "vantle/vantle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using vantle_test::BitWriter;

// A sprite definition of that id placing count instances of child (none
// when child is 0).
void writeLevel(BitWriter& out, std::uint16_t id, std::uint16_t child, int count)
{
    // The placements go into a writer of their own because writeDefineSprite takes the finished
    // bytes of the sprite's body. With a count of 0 the loop adds nothing, which leaves a sprite
    // of one empty frame and an End tag.
    BitWriter nested;
    for (int i = 0; i < count; ++i)
        vantle_test::writePlaceObject2(nested, {26, false, std::uint16_t(i + 1), child});
    vantle_test::writeShowFrame(nested);
    vantle_test::writeTag(nested, 0, {});
    vantle_test::writeDefineSprite(out, id, 1, nested.bytes());
}

// Builds the tree from three sprite definitions: 20 + 20 x 9 + 20 x 9 x 10 = 2,000 clips once the
// movie is instantiated.
vantle_test::Bytes threeLevelMovie()
{
    BitWriter out;
    vantle_test::writeMovieHeader(out, 800 * 20, 480 * 20, 0x1800, 1);
    // Definitions go from the innermost outwards, so a sprite is defined before another one places
    // it: 1 is the empty leaf, 2 holds ten of 1, and 3 holds nine of 2.
    writeLevel(out, 1, 0, 0);
    writeLevel(out, 2, 1, 10);
    writeLevel(out, 3, 2, 9);
    for (int i = 0; i < 20; ++i)
        vantle_test::writePlaceObject2(out, {26, false, std::uint16_t(i + 1), 3});
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false, 8);
}

// Every clip under clip, in walk order.
void collect(vantle::SpriteInstance* clip, std::vector<vantle::Character*>& out)
{
    // A child is added before its own descendants, and the starting clip is left out. The pointers
    // are borrowed, so the vector is usable only while the clips stay on their display lists.
    vantle::DisplayList& list = clip->getDisplayList();
    for (std::int32_t i = 0; i < list.size(); ++i) {
        vantle::Character* child = list.getCharacter(i);
        out.push_back(child);
        if (child->is(vantle::CLASS_SPRITE_INSTANCE))
            collect(static_cast<vantle::SpriteInstance*>(child), out);
    }
}

// Sets just the two translation entries, half as far in y as in x: a step of 4 gives (4, 2).
vantle::Matrix movedBy(float step)
{
    vantle::Matrix m;
    m.m[0][2] = step;
    m.m[1][2] = step * 0.5f;
    return m;
}

void BM_RootAdvanceAndDisplay(benchmark::State& state)
{
    static vantle_test::MemoryFileHost host;
    vantle::PlayerInitParams params;
    params.hostInterface = &host;
    vantle::init(&params);
    host.files["tree.swf"] = threeLevelMovie();
    {
        // The inner block makes the root, the player and the renderer go away before shutdown()
        // runs below.
        vantle_bench::SilentRenderer renderer;
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        vantle::SmartPtr<vantle::Root> root = player->loadFile("tree.swf");
        // The clips are collected once, after this first advance, and the timed loop reuses the
        // pointers. The movie and its sprites have a single frame, so no later frame brings other
        // placements.
        root->advance(0.0f, false);
        std::vector<vantle::Character*> clips;
        collect(static_cast<vantle::SpriteInstance*>(root->getRootMovie()), clips);
        float step = 0.0f;
        for (auto _ : state) {
            // A new step per iteration gives the clips a different matrix from the one they
            // already hold.
            step += 1.0f;
            const vantle::Matrix moved = movedBy(step);
            for (vantle::Character* clip : clips)
                clip->setMatrix(moved);
            root->advance(1.0f / 24.0f, false);
            root->display();
        }
        state.counters["clips"] = double(clips.size());
        state.SetLabel("check=BM_StructTreeWalk");
    }
    vantle::shutdown();
}
BENCHMARK(BM_RootAdvanceAndDisplay)->Unit(benchmark::kMicrosecond);

// A node owns its children through unique_ptr, so its address stays the same when the vector of
// children grows; the raw pointers gathered by build depend on that.
struct Node
{
    vantle::Matrix matrix;
    vantle::CxForm cxForm;
    vantle::Matrix worldMatrix;
    vantle::CxForm worldCxForm;
    std::vector<std::unique_ptr<Node>> children;
};

// Recurses one level per entry of fanOut and stops past the last: {20, 9, 10} adds 20 + 180 +
// 1,800 = 2,000 nodes to all. The node passed in first is not added, just as collect leaves out
// the root movie.
void build(Node& node, const std::vector<int>& fanOut, std::size_t level, std::vector<Node*>& all)
{
    if (level == fanOut.size())
        return;
    for (int i = 0; i < fanOut[level]; ++i) {
        node.children.emplace_back(new Node);
        all.push_back(node.children.back().get());
        build(*node.children.back(), fanOut, level + 1, all);
    }
}

void walk(Node& node, const vantle::Matrix& parentMatrix, const vantle::CxForm& parentCxForm)
{
    // The parent's transform is copied first and the node's own concatenated onto it. This must be
    // done before the recursion, because the children receive these world values by reference.
    node.worldMatrix = parentMatrix;
    node.worldMatrix.concatenate(node.matrix);
    node.worldCxForm = parentCxForm;
    node.worldCxForm.concatenate(node.cxForm);
    for (auto& child : node.children)
        walk(*child, node.worldMatrix, node.worldCxForm);
}

void BM_StructTreeWalk(benchmark::State& state)
{
    Node root;
    std::vector<Node*> all;
    build(root, {20, 9, 10}, 0, all);
    float step = 0.0f;
    for (auto _ : state) {
        step += 1.0f;
        const vantle::Matrix moved = movedBy(step);
        for (Node* node : all)
            node->matrix = moved;
        walk(root, vantle::Matrix::identity, vantle::CxForm::identity);
        benchmark::DoNotOptimize(root.children.back()->worldMatrix);
    }
    // Reported under the same counter name as in BM_RootAdvanceAndDisplay, so a difference between
    // the two trees would show in the results.
    state.counters["clips"] = double(all.size());
}
BENCHMARK(BM_StructTreeWalk)->Unit(benchmark::kMicrosecond);

} // namespace
