#pragma once

#include <cstdint>

namespace zanith::scene {
class ISceneNode;
}

// Scene-walk callback; pair is a MaterialNodePair. On a database mesh node
// ("daem") or skinned mesh node ("daes") it stores the pair's node at the
// pair's byte offset of the game's user data of every material of the node
// (the irradiance centre's offset is the one that holds a node); other nodes
// and materials are left alone. Always true, so that the walk goes on.
struct MaterialNodePair
{
    std::uint32_t offset;
    zanith::scene::ISceneNode* node;
};
bool _CallSetMaterialUserDataNode(zanith::scene::ISceneNode* node, void* pair);
