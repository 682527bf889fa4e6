// The scene object's walk setting a game-data bit on every node of a
// 10,000-node tree (SceneObject::ForEachNode with _SetGameData) beside a
// hand-written recursion doing the same over the same engine nodes: the
// same user-data lookup and the same write per node, so the ratio is the
// cost of the visitor form.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>

#include "RegisterCase.h"
#include "level/SceneObject.h"
#include "render/SetupSceneNode.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kChildren = 4;
constexpr std::uint32_t kBit = 0x10;

// Four children a node, breadth first, every node set up as the game's.
zanith::scene::ISceneNode::Ptr& Tree()
{
    static zanith::scene::ISceneNode::Ptr root = [] {
        zanith::scene::ISceneNode::Ptr made(new zanith::scene::CEmptySceneNode(-1));
        SetupSceneNode(made.get());
        std::deque<zanith::scene::ISceneNode*> open{made.get()};
        int count = 1;
        while (count < kNodes) {
            zanith::scene::ISceneNode* parent = open.front();
            open.pop_front();
            for (int i = 0; i < kChildren && count < kNodes; ++i, ++count) {
                zanith::scene::ISceneNode::Ptr child(new zanith::scene::CEmptySceneNode(-1));
                SetupSceneNode(child.get());
                parent->addChild(child);
                open.push_back(child.get());
            }
        }
        return made;
    }();
    return root;
}

void SetBitsByHand(zanith::scene::ISceneNode* node, std::uint32_t bits)
{
    if (SceneObject::UserData* data = SceneObject::UserData::Of(node))
        data->m_flags |= bits;
    for (zanith::scene::ISceneNode& child : node->getChildren())
        SetBitsByHand(&child, bits);
}

bool AllSet(zanith::scene::ISceneNode* node)
{
    bool all = true;
    SceneObject::ForEachNode(
        [](zanith::scene::ISceneNode* n, void* out) {
            if (!(SceneObject::UserData::Of(n)->m_flags & kBit))
                *static_cast<bool*>(out) = false;
            return true;
        },
        &all, node);
    return all;
}

void ClearBits() { SceneObject::SetGameData(Tree().get(), kBit, false); }

void VisitorWalk(benchmark::State& state)
{
    ClearBits();
    std::uint32_t bits = kBit;
    for (auto _ : state) {
        SceneObject::ForEachNode(&SceneObject::_SetGameData, &bits, Tree().get());
        benchmark::ClobberMemory();
    }
    if (!AllSet(Tree().get()))
        state.SkipWithError("the walk missed nodes");
}

void HandWrittenWalk(benchmark::State& state)
{
    ClearBits();
    for (auto _ : state) {
        SetBitsByHand(Tree().get(), kBit);
        benchmark::ClobberMemory();
    }
    if (!AllSet(Tree().get()))
        state.SkipWithError("the walk missed nodes");
}

const bool kRegistered = [] {
    benchsupport::Register("SceneObject/for_each_node_set_game_data_10000", VisitorWalk,
                           "SceneObject/hand_written_recursion_10000", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("SceneObject/hand_written_recursion_10000", HandWrittenWalk, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
