/*
 * A model's tree is searched depth first, once per level prefix, and the nodes found become the
 * levels in prefix order.
 */
#include "standin/LODSelector.h"

#include <cstring>

#include "zanith/scene/ISceneNode.h"

namespace {

const char* const kLevelPrefixes[] = {"l0_", "l1_", "l2_"};

zanith::scene::ISceneNode* FindPrefixed(zanith::scene::ISceneNode* node, const char* prefix)
{
    const char* name = node->getName();
    if (name && std::strncmp(name, prefix, std::strlen(prefix)) == 0)
        return node;
    for (zanith::scene::ISceneNode& child : node->getChildren())
        if (zanith::scene::ISceneNode* found = FindPrefixed(&child, prefix))
            return found;
    return nullptr;
}

} // namespace

// The level starts at -1, so a first SetLevel(0) counts as a change. A null root leaves no levels.
LODSelector::LODSelector(zanith::scene::ISceneNode* root, const float*, std::int32_t) : levelCount(0), level(-1)
{
    if (!root)
        return;
    // A missing level leaves no gap: with only "l0_" and "l2_" nodes, the "l2_" node gets index 1
    // and levelCount is 2.
    for (const char* prefix : kLevelPrefixes)
        if (zanith::scene::ISceneNode* node = FindPrefixed(root, prefix))
            levelNodes.push_back(node);
    levelCount = static_cast<std::int32_t>(levelNodes.size());
}

bool LODSelector::HasLevels(zanith::scene::ISceneNode* root)
{
    if (!root)
        return false;
    for (const char* prefix : kLevelPrefixes)
        if (FindPrefixed(root, prefix))
            return true;
    return false;
}
