/*
 * Switches a tree of model representations between levels of detail as the active camera's view of
 * them changes. A builder fills the tree through addLodNode, then rebuildChildren flattens its
 * nodes into the ordinary child list; after that the tree decides which of those children are
 * visible. The animation step picks the level before the base class takes its turn, and a change
 * of level hides every child, then walks the tree to show nodes and regrow the box. Tree records
 * come from one static pool that all instances share under its own mutex.
 */
#include "zanith/scene/CLODSceneNode.h"

#include "zanith/core/MemoryPools.h"
#include "zanith/os/Timer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"

#include <boost/pool/object_pool.hpp>

#include <algorithm>
#include <mutex>

namespace zanith {
namespace scene {

struct CLODSceneNode::SLodNodePool
{
    std::mutex lock;
    // Blocks of 32 records from the engine allocator, no maximum.
    boost::object_pool<SLodNode, core::SAlignedMalloc<alignof(std::max_align_t)>> pool{32, 0};
    // Changes only under the lock, together with the pool, so a reader holding the lock sees a
    // matching count.
    std::size_t inUse = 0;

    SLodNode* construct()
    {
        std::lock_guard<std::mutex> guard(lock);
        SLodNode* record = pool.construct();
        if (record)
            ++inUse;
        return record;
    }
    void destroy(SLodNode* record)
    {
        std::lock_guard<std::mutex> guard(lock);
        pool.destroy(record);
        --inUse;
    }
};

CLODSceneNode::SLodNodePool& CLODSceneNode::getLodNodePool()
{
    static SLodNodePool pool;
    return pool;
}

std::size_t CLODSceneNode::getLodNodesInUse()
{
    SLodNodePool& pool = getLodNodePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.inUse;
}

CLODSceneNode::CLODSceneNode(const boost::intrusive_ptr<ILODSelector>& selector, std::int32_t id)
    : ISceneNode(id, core::vector3df(0.0f, 0.0f, 0.0f), core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                 core::vector3df(1.0f, 1.0f, 1.0f)),
      m_selector(selector)
{
}

CLODSceneNode::~CLODSceneNode()
{
    // The root record is a member and not from the pool, so only its descendants go back.
    releaseRecords(m_root);
}

void CLODSceneNode::releaseRecords(SLodNode& record)
{
    for (SLodNode* child : record.children) {
        // Depth first: the child's own list dies with the child, so its descendants must be
        // returned before it.
        releaseRecords(*child);
        getLodNodePool().destroy(child);
    }
    record.children.clear();
}

SLodNode* CLODSceneNode::addLodNode(SLodNode& parent)
{
    SLodNode* record = getLodNodePool().construct();
    if (!record)
        return nullptr;
    record->parent = &parent;
    parent.children.push_back(record);
    return record;
}

namespace {

void addTreeChildren(ISceneNode& owner, const SLodNode& record)
{
    if (record.node)
        owner.addChild(record.node);
    for (const ISceneNode::Ptr& node : record.nodes)
        if (node)
            owner.addChild(node);
    for (const SLodNode* child : record.children)
        addTreeChildren(owner, *child);
}

} // namespace

void CLODSceneNode::rebuildChildren()
{
    // Old children go first, so that a second call after the tree has grown does not list a node
    // twice.
    removeAll();
    addTreeChildren(*this, m_root);
    // A tree without a root representation has nothing to measure.
    m_box.reset();
    if (m_root.node)
        m_box = m_root.node->getTransformedBoundingBox(0);
}

bool CLODSceneNode::callRenderableSlot4(std::uint32_t)
{
    for (ISceneNode& child : getChildren())
        child.setVisible(true);
    return true;
}

void CLODSceneNode::onAnimate(std::uint32_t timeMs)
{
    updateLevel();
    ISceneNode::onAnimate(timeMs);
}

void CLODSceneNode::updateLevel()
{
    // Animating the node several times within one tick selects a level once.
    const std::uint32_t tick = os::Timer::TickCount;
    if (m_lastTick == tick)
        return;

    // Without a camera or a selector, level 0 is shown.
    std::uint32_t level = 0;
    CSceneManager* sceneManager = getSceneManager();
    ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : nullptr;
    if (camera && m_selector)
        level = m_selector->selectLevel(boost::intrusive_ptr<ICameraSceneNode>(camera), m_box, m_currentLevel, -1.0f);

    if (level != m_currentLevel) {
        const std::uint32_t levelCount = m_selector ? m_selector->getLevelCount() : 1;
        m_box.reset();
        for (ISceneNode& child : getChildren())
            child.setVisible(false);
        showLevel(m_root, levelCount - 1, level);
        m_currentLevel = level;
    }
    m_lastTick = tick;
}

// Depth counts down from the root, so the root is the highest level. With three levels the walk
// starts at depth 2: level 2 shows the root's node alone, while level 0 shows the further nodes of
// the root and of its child records, then the node of each grandchild record.
void CLODSceneNode::showLevel(const SLodNode& record, std::uint32_t depth, std::uint32_t level)
{
    if (depth == level) {
        if (record.node) {
            record.node->setVisible(true);
            mergeBox(*record.node);
        }
        return;
    }
    for (const ISceneNode::Ptr& node : record.nodes) {
        if (!node)
            continue;
        node->setVisible(true);
        mergeBox(*node);
    }
    // Below depth 0 there is no level left to reach.
    if (depth == 0)
        return;
    for (const SLodNode* child : record.children)
        showLevel(*child, depth - 1, level);
}

void CLODSceneNode::mergeBox(ISceneNode& node)
{
    // Merging edge by edge lets an empty box, whose minimum lies above its maximum, change
    // nothing.
    const core::aabbox3df& box = node.getTransformedBoundingBox(0);
    m_box.MinEdge.X = std::min(m_box.MinEdge.X, box.MinEdge.X);
    m_box.MinEdge.Y = std::min(m_box.MinEdge.Y, box.MinEdge.Y);
    m_box.MinEdge.Z = std::min(m_box.MinEdge.Z, box.MinEdge.Z);
    m_box.MaxEdge.X = std::max(m_box.MaxEdge.X, box.MaxEdge.X);
    m_box.MaxEdge.Y = std::max(m_box.MaxEdge.Y, box.MaxEdge.Y);
    m_box.MaxEdge.Z = std::max(m_box.MaxEdge.Z, box.MaxEdge.Z);
}

} // namespace scene
} // namespace zanith
