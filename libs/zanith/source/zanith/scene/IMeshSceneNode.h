#pragma once

#include "zanith/scene/ICullingDataConsumer.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/ISceneNode.h"

namespace zanith {
namespace scene {

// A scene node that draws a mesh: it registers itself as part 0 and keeps the
// mesh-node flag.
class IMeshSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    void registerNode(ICullingDataConsumer& consumer) override { consumer.process(this, 0); }
    void setMeshNodeFlag(bool value) override
    {
        if (value)
            setFlagBits(ESNF_MESH_NODE);
        else
            clearFlagBits(ESNF_MESH_NODE);
    }
    bool getMeshNodeFlag() const override { return (getFlags() & ESNF_MESH_NODE) != 0; }

    virtual boost::intrusive_ptr<IMesh> getMesh() const = 0;
    virtual void setMesh(const boost::intrusive_ptr<IMesh>& mesh) = 0;
};

} // namespace scene
} // namespace zanith
