#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class CMaterial;
}
namespace scene {

// An ordered list of mesh buffers with a bounding box.
class IMesh : public IReferenceCounted
{
public:
    // A new mesh sharing the buffers and the box.
    virtual boost::intrusive_ptr<IMesh> clone() = 0;
    virtual std::uint32_t getMeshBufferCount() const = 0;
    // Null for an index out of range.
    virtual boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(std::uint32_t index) const = 0;
    // The material of buffer index and the map of its vertex streams to the
    // material's attributes; null for an index out of range.
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const = 0;
    virtual boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
    getMaterialVertexAttributeMap(std::uint32_t index) const = 0;
    virtual void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                             const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) = 0;
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    // The axis-aligned box enclosing the box under the matrix.
    virtual core::aabbox3df getTransformedBoundingBox(const core::CMatrix4& matrix) const;
    virtual void setBoundingBox(const core::aabbox3df& box) = 0;
    virtual void* getAuxiliaryData() const { return nullptr; }
    virtual void update() {}
    // Told when a node showing the mesh registers it for drawing (with the
    // node's registration context).
    virtual void onRegisterSceneNode(std::uint32_t context) {}
};

} // namespace scene
} // namespace zanith
