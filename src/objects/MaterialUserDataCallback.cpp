#include "objects/MaterialUserDataCallback.h"

#include "render/CustomMaterialUserData.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"

namespace {

// Calls write with the game's user data of every material of a database or
// skinned mesh node; other nodes and materials are left alone.
template <typename Write>
void ForEachMaterialData(zanith::scene::ISceneNode* node, const Write& write)
{
    if (!node)
        return;
    const std::uint32_t type = node->getType();
    if (type != zanith::collada::ESNT_DAE_MESH && type != zanith::collada::ESNT_DAE_SKINNED_MESH)
        return;
    const std::uint32_t count = node->getMaterialCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const boost::intrusive_ptr<zanith::video::CMaterial> material = node->getMaterial(i);
        if (auto* data = material ? dynamic_cast<CustomMaterialUserData*>(material->getUserData()) : nullptr)
            write(*data);
    }
}

} // namespace

bool _CallSetMaterialUserDataNode(zanith::scene::ISceneNode* node, void* pair)
{
    if (!pair)
        return true;
    const auto& value = *static_cast<const MaterialNodePair*>(pair);
    ForEachMaterialData(node, [&value](CustomMaterialUserData& data) { data.SetNodeAt(value.offset, value.node); });
    return true;
}
