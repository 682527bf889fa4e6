#pragma once

#include "zanith/scene/ILODSelector.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/SLodNode.h"

#include <cstddef>

namespace zanith {
namespace scene {

constexpr std::uint32_t ESNT_LOD = makeTypeCode('l', 'o', 'd', '_');

// Shows one level of detail of a model at a time. The representations of all
// levels hang below it as ordinary children; once per engine tick, during its
// time step, the node asks its selector which level the active camera should
// see and, when the answer changes, hides every child and shows the nodes of
// that level. Its box is the union of the world boxes of the nodes it shows,
// taken when the level changes. The node itself registers and draws nothing.
class CLODSceneNode : public ISceneNode
{
public:
    CLODSceneNode(const boost::intrusive_ptr<ILODSelector>& selector, std::int32_t id);
    ~CLODSceneNode() override;

    void render(std::uint32_t) override {}
    // Shows every level at once; the next level change hides them again.
    bool callRenderableSlot4(std::uint32_t part) override;
    void onAnimate(std::uint32_t timeMs) override;
    const core::aabbox3df& getBoundingBox(std::uint32_t) const override { return m_box; }
    std::uint32_t getType() const override { return ESNT_LOD; }
    // Level trees are not copied.
    Ptr clone() override { return nullptr; }

    // The level tree, filled by the builder before rebuildChildren.
    SLodNode& getRoot() { return m_root; }
    // A new empty record under parent (a record of this node's tree).
    SLodNode* addLodNode(SLodNode& parent);
    // Makes the tree's nodes this node's children, in pre-order (a record's
    // node, its further nodes, then its child records), and takes the box of
    // the root record's node (empty without one).
    void rebuildChildren();

    const boost::intrusive_ptr<ILODSelector>& getSelector() const { return m_selector; }
    std::uint32_t getCurrentLevel() const { return m_currentLevel; }

    // Records taken from the shared record pool and not yet returned.
    static std::size_t getLodNodesInUse();

private:
    // The pool every tree's records come from; safe to use from any thread,
    // since models are built and dropped on loading threads.
    struct SLodNodePool;
    static SLodNodePool& getLodNodePool();

    void updateLevel();
    void showLevel(const SLodNode& record, std::uint32_t depth, std::uint32_t level);
    void mergeBox(ISceneNode& node);
    static void releaseRecords(SLodNode& record);

    boost::intrusive_ptr<ILODSelector> m_selector;
    SLodNode m_root;
    core::aabbox3df m_box;
    std::uint32_t m_currentLevel = ILODSelector::NoLevel;
    std::uint32_t m_lastTick = 0xFFFFFFFF;
};

} // namespace scene
} // namespace zanith
