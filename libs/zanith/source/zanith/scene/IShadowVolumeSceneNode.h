#pragma once

#include "zanith/video/CMaterial.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith::scene {

// The base of the nodes that draw stencil shadow volumes. So far it holds
// only what the scene manager uses to darken the marked stencil: the material
// that all shadow volumes share and its technique that draws the shadow zone
// (0xFF until the material is loaded).
class IShadowVolumeSceneNode
{
public:
    static boost::intrusive_ptr<video::CMaterial> Material;
    static std::uint8_t TechniqueDraw;
};

} // namespace zanith::scene
