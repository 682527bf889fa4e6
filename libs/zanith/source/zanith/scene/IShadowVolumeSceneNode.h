#pragma once

#include "zanith/scene/ISceneNode.h"
#include "zanith/video/material/CMaterial.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace scene {

// The base of the nodes that draw stencil shadow volumes. Every such node
// draws with one shared material, loaded from "ShadowVolume.bsdb", and its
// five techniques: the two passes of the depth-pass method, the two of the
// depth-fail method and the one that darkens the shadowed zone (255 when the
// renderer has no technique of that name). A derived node pairs its own
// acquireMaterial and releaseMaterial.
class IShadowVolumeSceneNode : public ISceneNode
{
public:
    static boost::intrusive_ptr<video::CMaterial> Material;
    static std::uint32_t MaterialCount;
    static std::uint8_t TechniqueZPass[2];
    static std::uint8_t TechniqueZFail[2];
    static std::uint8_t TechniqueDraw;

    explicit IShadowVolumeSceneNode(std::int32_t id);

    // Hands the node to the consumer with no part.
    void registerNode(ICullingDataConsumer& consumer) override;

    // One more user of the shared material; the first loads it. Without the
    // database or its renderer the material stays null (logged once).
    static void acquireMaterial(video::IVideoDriver* driver);
    // One user fewer; the last frees the material. The technique ids stay.
    static void releaseMaterial();
};

} // namespace scene
} // namespace zanith
