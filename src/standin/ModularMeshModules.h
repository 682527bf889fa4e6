#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <boost/intrusive_ptr.hpp>

#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

namespace zanith::scene {
class ISceneNode;
}

// Stand-in for what scene objects need of a modular skinned mesh node until
// the engine's modular mesh has it: the bone ids (scope ids) its modules use,
// its module count, and per module the vertex attribute map registered for a
// material, with the refresh that gives every module the map of its current
// material. Tests fill the table per node; registrations land in it.
class ModularMeshModules
{
public:
    using MaterialPtr = boost::intrusive_ptr<zanith::video::CMaterial>;
    using MapPtr = boost::intrusive_ptr<zanith::video::CMaterialVertexAttributeMap>;

    struct Entry
    {
        std::set<std::string> boneIds;
        std::int32_t moduleCount = 0;
        std::map<std::pair<std::int32_t, const zanith::video::CMaterial*>, MapPtr> maps;
    };

    static std::set<std::string> BoneIds(const zanith::scene::ISceneNode* node)
    {
        auto found = table.find(node);
        return found == table.end() ? std::set<std::string>() : found->second.boneIds;
    }
    static std::int32_t ModuleCount(const zanith::scene::ISceneNode* node)
    {
        auto found = table.find(node);
        return found == table.end() ? 0 : found->second.moduleCount;
    }
    static MapPtr AttributeMap(const zanith::scene::ISceneNode* node, std::int32_t module,
                               const zanith::video::CMaterial* material)
    {
        auto found = table.find(node);
        if (found == table.end())
            return nullptr;
        auto map = found->second.maps.find({module, material});
        return map == found->second.maps.end() ? nullptr : map->second;
    }
    static void RegisterMaterial(const zanith::scene::ISceneNode* node, std::int32_t module,
                                 const MaterialPtr& material, const MapPtr& map)
    {
        table[node].maps[{module, material.get()}] = map;
    }
    static void RefreshAttributeMaps(const zanith::scene::ISceneNode*) {}

    static inline std::map<const zanith::scene::ISceneNode*, Entry> table;
};
