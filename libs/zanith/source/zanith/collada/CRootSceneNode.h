#pragma once

#include "zanith/video/CMaterial.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <list>
#include <mutex>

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

private:
    mutable std::mutex m_lock;
    std::list<boost::intrusive_ptr<video::CMaterial>> m_materials;
};

} // namespace collada
} // namespace zanith
