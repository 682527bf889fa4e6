#pragma once

#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/IObject.h"
#include "zanith/scene/IMesh.h"

#include <cstdint>
#include <vector>

namespace zanith {
namespace scene {
struct SGeometryBlock;
}
namespace video {
class IBuffer;
class IVideoDriver;
}
namespace collada {

// Base of the meshes a scene database builds (plain, morphing, skinned and
// modular skinned): a mesh that is also a database object, that the database
// mesh node drives through the hooks below, and that keeps one flag per buffer
// (set: the buffer's data is produced outside drawing, so the node does not
// prepare it when it draws).
class IMesh : public scene::IMesh, public IObject
{
public:
    // Kinds answered by getMeshType.
    enum E_MESH_TYPE : std::uint32_t
    {
        EMT_DATABASE = 0,
        EMT_MORPHING = 1,
        EMT_SKINNED = 2,
        EMT_MODULAR_SKINNED = 3
    };

    // Answers of onPrepareBuffer.
    enum E_PREPARE_ANSWER : std::uint32_t
    {
        // Written: onBufferDrawn follows the draw (any answer with this bit set).
        EPA_WRITTEN = 4,
        // Not drawable this frame: the mesh's box has to be refreshed.
        EPA_REFRESH_BOX = 5,
        // Nothing could be bound.
        EPA_NOTHING = 8,
        // Ready, nothing written.
        EPA_READY = 16
    };

    explicit IMesh(const CColladaDatabase& database) : IObject(database) {}

    virtual std::uint32_t getMeshType() const = 0;
    virtual void onAnimate(std::uint32_t timeMs) {}
    // Makes buffer i ready for drawing: pass 0 while registering, 1 while drawing.
    virtual std::uint32_t onPrepareBuffer(std::uint32_t pass, video::IVideoDriver* driver, std::uint32_t buffer)
    {
        return EPA_READY;
    }
    virtual void onBufferDrawn(video::IVideoDriver* driver, std::uint32_t buffer) {}
    // How a deforming mesh keeps the vertex data it writes; the plain mesh has none.
    virtual std::uint32_t setBufferUsage(video::IVideoDriver* driver, bool deferDynamic,
                                         const CColladaFactory::SSkinnedBufferConfig& usage,
                                         const std::uint32_t* hints)
    {
        return 0;
    }
    // The usage of the vertex data a deforming mesh writes.
    virtual CColladaFactory::SSkinnedBufferConfig getBufferUsage() const { return {}; }
    // The world transformation the node's buffers draw with, given the
    // node's absolute one. It may change the mesh's own state, so it runs on
    // the thread that draws the node, never inside a graphics task.
    virtual core::CMatrix4 getRenderTransformation(const core::CMatrix4& absolute) { return absolute; }
    // Sets the driver's world transformation for the node's buffers (the
    // render transformation); driver state, so main thread only.
    void setTransform(video::IVideoDriver* driver, const core::CMatrix4& absolute, const core::aabbox3df& worldBox);
    // The geometry's data block; null when the mesh has none.
    virtual const scene::SGeometryBlock* getGeometryData() const = 0;
    // Driver buffers handed to the mesh to use, shared with other meshes (a
    // skinned mesh's per-buffer targets); plain meshes ignore them.
    virtual void setupHardwareBuffers(video::IVideoDriver* /*driver*/, bool /*flag*/,
                                      const CColladaFactory::SSkinnedBufferConfig& /*options*/,
                                      const std::vector<boost::intrusive_ptr<video::IBuffer>>& /*buffers*/)
    {
    }

    // The per-buffer flags; any number of buffers, all clear at first.
    bool getBufferFlag(std::uint32_t buffer) const
    {
        const std::size_t word = buffer / 32;
        return word < m_bufferFlags.size() && (m_bufferFlags[word] >> (buffer % 32) & 1u) != 0;
    }
    void setBufferFlag(std::uint32_t buffer, bool value);
    void clearBufferFlags() { m_bufferFlags.clear(); }

private:
    std::vector<std::uint32_t> m_bufferFlags;
};

} // namespace collada
} // namespace zanith
