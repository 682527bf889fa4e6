#pragma once

#include <cstdint>

namespace zanith::scene {
class ISceneNode;
}

// What a scene walk writes into the user data of the materials it visits:
// the byte offset in each material's block and the word stored there.
struct MaterialValuePair
{
    std::uint32_t offset;
    std::uint32_t value;
};

// Scene-walk callback; pair is a MaterialValuePair. On a database mesh node
// ("daem") or skinned mesh node ("daes") it writes the pair's value into every
// material of the node that carries the game's material user data; other
// nodes and materials are left alone. Always true, so that the walk goes on.
bool _CallSetMaterialUserData(zanith::scene::ISceneNode* node, void* pair);

// The same for a node reference (pair is a MaterialNodePair): the node is
// stored at the offset, beside the words.
struct MaterialNodePair
{
    std::uint32_t offset;
    zanith::scene::ISceneNode* node;
};
bool _CallSetMaterialUserDataNode(zanith::scene::ISceneNode* node, void* pair);
