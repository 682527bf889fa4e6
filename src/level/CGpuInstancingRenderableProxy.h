#pragma once

#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "zanith/scene/IRenderable.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"

namespace zanith {
namespace video {
class CMaterialVertexAttributeMap;
class IVideoDriver;
} // namespace video
namespace scene {

// The renderable that a source node of instanced batch geometry draws
// through. Registering the node registers its segments in the batch node
// instead; when the batch node draws an instanced segment it calls render
// with the segment's render id, and the proxy fills the batch node's current
// instance slot: the source node's world transformation, the instance's own
// material parameters and the "InstanceTable" element that maps the
// segment's position in its batch to the slot. Made by the batch-mesh pass,
// owned by the batch mesh; it gives the source node its own renderable back
// when it goes. Main thread only.
template <class TOwner>
class CGpuInstancingRenderableProxy : public IRenderable
{
public:
    // One instanced draw of the source node, at its render id - 1.
    struct SEntry
    {
        std::uint32_t SegmentNumber = 0;
        boost::intrusive_ptr<video::CMaterial> Material;
        const video::CMaterialVertexAttributeMap* AttributeMap = nullptr;
        std::uint8_t Technique = 0;
        std::uint8_t Pass = 0;
        std::uint8_t Constant = 255;
        std::uint8_t PositionInBatch = 0;
    };

    CGpuInstancingRenderableProxy(video::IVideoDriver* driver, TOwner* owner, ISceneNode* source);
    ~CGpuInstancingRenderableProxy() override;
    CGpuInstancingRenderableProxy(const CGpuInstancingRenderableProxy&) = delete;
    CGpuInstancingRenderableProxy& operator=(const CGpuInstancingRenderableProxy&) = delete;

    // Fills the owner's current instance slot for entry renderId - 1; a
    // render id of 0 or beyond the entries is ignored (logged once).
    void render(std::uint32_t renderId) override;
    void callRenderableSlot2(std::uint32_t) override {}
    // Registers every entry that has a material with the owner; true only
    // when every registration answered true.
    bool onRegisterSceneNode(std::uint32_t part) override;
    bool callRenderableSlot4(std::uint32_t) override { return true; }

    // The entry of a render id (1-based), the array grown to reach it; null
    // for render id 0.
    SEntry* getEntry(std::uint32_t renderId);
    const std::vector<SEntry>& getEntries() const { return m_entries; }
    ISceneNode* getSourceNode() const { return m_source.get(); }
    TOwner* getOwner() const { return m_owner; }

private:
    video::IVideoDriver* m_driver;
    // The batch node that owns the mesh that owns this proxy.
    TOwner* m_owner;
    ISceneNode::Ptr m_source;
    std::vector<SEntry> m_entries;
    bool m_badRenderIdLogged = false;
};

} // namespace scene
} // namespace zanith
