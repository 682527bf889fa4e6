#pragma once

#include "zanith/core/vector3d.h"

#include <cstdint>

namespace zanith {
namespace video {
class CMaterial;
}
namespace scene {

class ISceneNode;

// Takes the registrations of visible nodes for the frame's render lists.
// Nodes reach it through their scene manager's node registerer, so a derived
// scene manager (or a batch compiler) can take the registrations instead.
class INodeRegisterer
{
public:
    // The layer value that stands for the node's own rendering layer.
    static constexpr std::int32_t NodeRenderingLayer = 0x7FFFFFFF;

    virtual ~INodeRegisterer() = default;
    // context is passed through unchanged; material and position may be null.
    // False for a pass above 9 and for a camera that is already listed.
    virtual bool registerNodeForRendering(ISceneNode* node, std::uint32_t context, video::CMaterial* material,
                                          std::uint32_t renderData, std::uint32_t pass,
                                          const core::vector3df* position, std::int32_t layer) = 0;
};

} // namespace scene
} // namespace zanith
