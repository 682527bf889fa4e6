#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {
namespace video {

// Stand-in for the material vertex-attribute map (which vertex stream feeds
// each attribute in every pass of a material's renderer): meshes only hold one
// per buffer and hand it on. Replaced by the real map when it is built.
class CMaterialVertexAttributeMap : public IReferenceCounted
{
};

} // namespace video
} // namespace zanith
