#pragma once

#include <cstdint>

namespace zanith::scene {
class ISceneNode;
}

// Stand-in for the delayed nodes of model variants: linking every delayed
// node of a tree to a model, applying a variant model's database to a root,
// unlinking and removing a variant's link are recorded.
class DelayedSceneNode
{
public:
    static void LinkAll(zanith::scene::ISceneNode* root, std::int32_t modelId);
    // Loads the variant model (SceneObject::LoadModel) and applies it.
    static void ApplyVariantDatabase(zanith::scene::ISceneNode* root, std::int32_t modelId);
    // The collada root's refresh of its node tables after re-linking.
    static void RefreshRoot(zanith::scene::ISceneNode* root);
    static void UnlinkAll(zanith::scene::ISceneNode* root);
    static void RemoveVariantLink(zanith::scene::ISceneNode* root, std::int32_t modelId);
};
