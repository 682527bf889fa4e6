#include "zanith/scene/IShadowVolumeSceneNode.h"

namespace zanith::scene {

boost::intrusive_ptr<video::CMaterial> IShadowVolumeSceneNode::Material;
std::uint8_t IShadowVolumeSceneNode::TechniqueDraw = 0xFF;

} // namespace zanith::scene
