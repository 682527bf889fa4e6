#include "objects/MaterialUserDataCallback.h"

#include "standin/CustomMaterialUserData.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"

bool _CallSetMaterialUserData(zanith::scene::ISceneNode* node, void* pair)
{
    if (!node || !pair)
        return true;
    const std::uint32_t type = node->getType();
    if (type != zanith::collada::ESNT_DAE_MESH && type != zanith::collada::ESNT_DAE_SKINNED_MESH)
        return true;
    const auto& write = *static_cast<const MaterialValuePair*>(pair);
    const std::uint32_t count = node->getMaterialCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const boost::intrusive_ptr<zanith::video::CMaterial> material = node->getMaterial(i);
        // Only the game's own user data is a block of words.
        auto* data = material ? dynamic_cast<CustomMaterialUserData*>(material->getUserData()) : nullptr;
        if (data)
            data->SetWordAt(write.offset, write.value);
    }
    return true;
}
