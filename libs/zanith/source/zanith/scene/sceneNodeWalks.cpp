/*
 * Runs operations over a scene node subtree: finding and collecting nodes, animating, refreshing
 * positions, setting flags, growing a bounding box and printing. Each public function returns
 * early on a null root, otherwise fills a small visitor with its inputs and hands it to traverse,
 * where the answer from visit decides whether the walk descends, skips the subtree or stops. Walks
 * also affect one another through node flags: the mesh flag selects what addSubtreeMeshBoxes
 * measures, and the animation flags steer the animate and refresh walks.
 */
#include "zanith/scene/sceneNodeWalks.h"

#include "zanith/os/Printer.h"
#include "zanith/scene/traverse.h"

#include <strings.h>

#include <string>

namespace zanith {
namespace scene {

namespace {

// strcasecmp needs two real strings, so a null is replaced before the call. Two nulls therefore
// compare equal, and "Door" matches "DOOR".
bool equalsNoCase(const char* a, const char* b)
{
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

// Matches a node against a key; the find and collect walks share them.
struct SMatchId
{
    std::int32_t key;
    bool operator()(ISceneNode* node) const { return node->getID() == key; }
};
struct SMatchType
{
    std::uint32_t key;
    // With ESNT_ANY as key the node's own type is not consulted, so a find ends at the first node
    // visited and a collect takes every node visited.
    bool operator()(ISceneNode* node) const { return key == ESNT_ANY || node->getType() == key; }
};
struct SMatchName
{
    const char* key;
    bool operator()(ISceneNode* node) const { return equalsNoCase(node->getName(), key); }
};
struct SMatchScopeID
{
    const char* key;
    bool operator()(ISceneNode* node) const { return equalsNoCase(node->getScopeID(), key); }
};
struct SMatchUID
{
    const char* key;
    bool operator()(ISceneNode* node) const { return equalsNoCase(node->getUID(), key); }
};

template <class Match>
struct SFindVisitor
{
    Match match;
    ISceneNode* found = nullptr;
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        if (!match(node))
            return ETA_DESCEND;
        found = node;
        return ETA_STOP;
    }
    void leave(ISceneNode*) {}
};

template <class Match>
struct SCollectVisitor
{
    Match match;
    std::vector<ISceneNode::Ptr>* out;
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        // Matches are appended and earlier contents of the vector stay, so several collects can
        // share one vector. The walk descends below a match too, so nested matches are also
        // gathered.
        if (match(node))
            out->emplace_back(node);
        return ETA_DESCEND;
    }
    void leave(ISceneNode*) {}
};

template <class Match>
ISceneNode* findFirst(ISceneNode* root, Match match)
{
    if (!root)
        return nullptr;
    SFindVisitor<Match> visitor{match};
    traverse(visitor, root);
    return visitor.found;
}

template <class Match>
void collectAll(ISceneNode* root, Match match, std::vector<ISceneNode::Ptr>& out)
{
    if (!root)
        return;
    SCollectVisitor<Match> visitor{match, &out};
    traverse(visitor, root);
}

bool isProcessed(const ISceneNode* node)
{
    // Visibility matters only to nodes carrying ESNF_SKIP_WHILE_HIDDEN; a node without that flag
    // is processed even while hidden.
    return (node->getFlags() & ESNF_SKIP_WHILE_HIDDEN) == 0 || node->isTrulyVisible();
}

// The absolute mark of a processed node stays set while its subtree is walked,
// so that its descendants recompute, and is cleared when the walk leaves it.
struct SAnimateVisitor
{
    std::uint32_t timeMs;
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        if (!isProcessed(node))
            return ETA_SKIP;
        // onAnimate runs before the position update, so a transform it changes is taken up in this
        // same walk rather than the next one.
        node->onAnimate(timeMs);
        if (node->updateAbsolutePosition())
            node->setFlagBits(ESNF_ABSOLUTE_DIRTY);
        return ETA_DESCEND;
    }
    void leave(ISceneNode* node) { node->clearFlagBits(ESNF_ABSOLUTE_DIRTY); }
};

struct SRefreshVisitor
{
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        // Stricter than the animate walk: the node must also have ESNF_ANIMATION_ENABLED. Skipping
        // prunes the whole subtree, so an enabled child below a disabled node is not refreshed.
        if ((node->getFlags() & ESNF_ANIMATION_ENABLED) == 0 || !isProcessed(node))
            return ETA_SKIP;
        if (node->updateAbsolutePosition())
            node->setFlagBits(ESNF_ABSOLUTE_DIRTY);
        return ETA_DESCEND;
    }
    void leave(ISceneNode* node) { node->clearFlagBits(ESNF_ABSOLUTE_DIRTY); }
};

struct SAdvanceVisitor
{
    std::uint32_t timeMs;
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        // Visibility is tested directly here, regardless of ESNF_SKIP_WHILE_HIDDEN, so a hidden
        // node holds back the animators of its whole subtree.
        if (!node->isTrulyVisible())
            return ETA_SKIP;
        node->callAnimatorsSlot6(timeMs);
        return ETA_DESCEND;
    }
    void leave(ISceneNode*) {}
};

struct SMeshFlagVisitor
{
    bool value;
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        node->setMeshNodeFlag(value);
        return ETA_DESCEND;
    }
    void leave(ISceneNode*) {}
};

struct SAnimationFlagsVisitor
{
    bool value;
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        // The two flags are set to opposite states. True lets both the animate and refresh walks
        // process the node even while hidden; false makes the refresh walk skip it, while
        // animateSubtree still processes it as long as it is truly visible.
        if (value) {
            node->setFlagBits(ESNF_ANIMATION_ENABLED);
            node->clearFlagBits(ESNF_SKIP_WHILE_HIDDEN);
        } else {
            node->clearFlagBits(ESNF_ANIMATION_ENABLED);
            node->setFlagBits(ESNF_SKIP_WHILE_HIDDEN);
        }
        return ETA_DESCEND;
    }
    void leave(ISceneNode*) {}
};

struct SBoundsVisitor
{
    core::aabbox3df* box;
    void grow(const core::vector3df& p)
    {
        // Walks the three components by index from X, which relies on them being adjacent floats.
        // The two tests are independent, so one point can move both edges of an inverted starting
        // box. The box only ever grows: an X range of 0 to 1 given a point at -2 becomes -2 to 1.
        for (int i = 0; i < 3; ++i) {
            const float v = (&p.X)[i];
            if (v > (&box->MaxEdge.X)[i])
                (&box->MaxEdge.X)[i] = v;
            if (v < (&box->MinEdge.X)[i])
                (&box->MinEdge.X)[i] = v;
        }
    }
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        // A node without the mesh flag adds nothing itself, but its children are still visited.
        if (node->getMeshNodeFlag()) {
            const core::aabbox3df world = node->getTransformedBoundingBox(0);
            grow(world.MaxEdge);
            grow(world.MinEdge);
        }
        return ETA_DESCEND;
    }
    void leave(ISceneNode*) {}
};

struct SPrintVisitor
{
    std::int32_t depth;
    std::int32_t maxDepth;
    E_TRAVERSE_ACTION visit(ISceneNode* node)
    {
        // maxDepth is exclusive and counts from the same base as the starting depth: starting at 0
        // with maxDepth 2 prints two levels.
        if (depth >= maxDepth)
            return ETA_SKIP;
        const std::uint32_t type = node->getType();
        // A negative starting depth prints without indent, yet still counts towards maxDepth.
        std::string format(static_cast<std::size_t>(depth < 0 ? 0 : depth), ' ');
        format += "uid=%s name=%s scope=%s type=%c%c%c%c";
        // The type is printed as four characters, lowest byte first, so 0x64636261 appears as
        // abcd.
        os::Printer::logf(1, format.c_str(), node->getUID(), node->getName(), node->getScopeID(),
                          static_cast<char>(type & 0xFF), static_cast<char>((type >> 8) & 0xFF),
                          static_cast<char>((type >> 16) & 0xFF), static_cast<char>(type >> 24));
        // Raised only for a printed node and lowered again in leave, so siblings share one indent.
        // This balance needs leave to be called for descended nodes only, not for skipped ones.
        ++depth;
        return ETA_DESCEND;
    }
    void leave(ISceneNode*) { --depth; }
};

} // namespace

ISceneNode* findSceneNodeFromId(ISceneNode* root, std::int32_t id) { return findFirst(root, SMatchId{id}); }
ISceneNode* findSceneNodeFromType(ISceneNode* root, std::uint32_t type) { return findFirst(root, SMatchType{type}); }
ISceneNode* findSceneNodeFromName(ISceneNode* root, const char* name) { return findFirst(root, SMatchName{name}); }
ISceneNode* findSceneNodeFromScopeID(ISceneNode* root, const char* scopeId)
{
    return findFirst(root, SMatchScopeID{scopeId});
}
ISceneNode* findSceneNodeFromUID(ISceneNode* root, const char* uid) { return findFirst(root, SMatchUID{uid}); }

void collectSceneNodesFromId(ISceneNode* root, std::int32_t id, std::vector<ISceneNode::Ptr>& out)
{
    collectAll(root, SMatchId{id}, out);
}
void collectSceneNodesFromType(ISceneNode* root, std::uint32_t type, std::vector<ISceneNode::Ptr>& out)
{
    collectAll(root, SMatchType{type}, out);
}
void collectSceneNodesFromName(ISceneNode* root, const char* name, std::vector<ISceneNode::Ptr>& out)
{
    collectAll(root, SMatchName{name}, out);
}
void collectSceneNodesFromScopeID(ISceneNode* root, const char* scopeId, std::vector<ISceneNode::Ptr>& out)
{
    collectAll(root, SMatchScopeID{scopeId}, out);
}
void collectSceneNodesFromUID(ISceneNode* root, const char* uid, std::vector<ISceneNode::Ptr>& out)
{
    collectAll(root, SMatchUID{uid}, out);
}

std::uint32_t animateSubtree(std::uint32_t timeMs, ISceneNode* root)
{
    if (!root)
        return 0;
    SAnimateVisitor visitor{timeMs};
    return traverse(visitor, root);
}

std::uint32_t advanceSubtreeAnimators(std::uint32_t timeMs, ISceneNode* root)
{
    if (!root)
        return 0;
    SAdvanceVisitor visitor{timeMs};
    return traverse(visitor, root);
}

std::uint32_t refreshSubtreeAbsolutePositions(ISceneNode* root)
{
    if (!root)
        return 0;
    SRefreshVisitor visitor;
    return traverse(visitor, root);
}

void setSubtreeMeshNodeFlag(ISceneNode* root, bool value)
{
    if (!root)
        return;
    SMeshFlagVisitor visitor{value};
    traverse(visitor, root);
}

void setSubtreeAnimationFlags(ISceneNode* root, bool value)
{
    if (!root)
        return;
    SAnimationFlagsVisitor visitor{value};
    traverse(visitor, root);
}

void addSubtreeMeshBoxes(ISceneNode* root, core::aabbox3df& box)
{
    if (!root)
        return;
    SBoundsVisitor visitor{&box};
    traverse(visitor, root);
}

void printSubtree(ISceneNode* root, std::int32_t depth, std::int32_t maxDepth)
{
    if (!root)
        return;
    SPrintVisitor visitor{depth, maxDepth};
    traverse(visitor, root);
}

} // namespace scene
} // namespace zanith
