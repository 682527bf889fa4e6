#pragma once

#include "zanith/video/CMaterial.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

namespace zanith {
namespace collada {

// The root of a scene loaded from the scene database. So far only its list of
// the materials it created: the list holds each one without keeping it alive
// beyond its other holders (the material leaves the list when the last of them
// lets go); the scene itself comes with the scene database.
class CRootSceneNode
{
public:
    CRootSceneNode() = default;
    // Tells every listed material that it has no owner any more, then drops the list.
    ~CRootSceneNode();
    CRootSceneNode(const CRootSceneNode&) = delete;
    CRootSceneNode& operator=(const CRootSceneNode&) = delete;

    // Lists the material (one reference) and makes this node its owner.
    void addMaterial(const boost::intrusive_ptr<video::CMaterial>& material);
    // Takes the first entry of that material out of the list and drops its
    // reference; nothing when the material is not listed.
    void removeMaterial(video::CMaterial* material);
    std::size_t getMaterialCount() const;
    // The listed material named identifier (materials made from a database
    // carry their record's identifier as name); none when not listed.
    boost::intrusive_ptr<video::CMaterial> findMaterial(const char* identifier) const;

    // A light parameter to resolve once the scene is complete: kind 0 a
    // material's parameter, 1 a renderer's default; the target is not counted.
    struct SLightBinding
    {
        std::uint32_t Kind = 0;
        const char* LightUrl = nullptr;
        void* Target = nullptr;
        std::uint16_t Parameter = 0xFFFF;
        std::uint32_t ArrayIndex = 0;
    };
    void queueMaterialLightBinding(video::CMaterial* material, std::uint16_t parameter, std::uint32_t arrayIndex,
                                   const char* lightUrl);
    void queueRendererLightBinding(video::CMaterialRenderer* renderer, std::uint16_t parameter,
                                   std::uint32_t arrayIndex, const char* lightUrl);
    std::vector<SLightBinding> getPendingLightBindings() const;

private:
    mutable std::mutex m_lock;
    std::list<boost::intrusive_ptr<video::CMaterial>> m_materials;
    std::vector<SLightBinding> m_lightBindings;
};

} // namespace collada
} // namespace zanith
