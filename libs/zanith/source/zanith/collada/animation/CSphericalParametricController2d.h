#pragma once

#include "zanith/collada/animation/CParametricController2DBase.h"

namespace zanith {
namespace collada {

// The parameter is a direction. The sphere of directions is covered by the
// eight faces of an octahedron, each with a triangulation in its own plane
// (central projection); the weights come from the plane of the triangle found.
// Only the first eight face grids are searched (one line is logged when more
// are stored); a direction that never meets the found triangle's plane (or a
// flat triangle) answers no pair.
class CSphericalParametricController2d : public CParametricController2DBase
{
public:
    static constexpr std::uint32_t FaceCount = 8;
    // Face f has the signs (x, y, z) of the bits 4, 2, 1 of f (set = positive).
    static const core::vector3d<float> GridPlaneNormals[FaceCount];
    static const core::vector3d<float> GridPlaneTangents[FaceCount];
    static const core::vector3d<float> GridPlaneBitangents[FaceCount];

    CSphericalParametricController2d(const CColladaDatabase& database, const res::SRecord& description,
                                     const boost::intrusive_ptr<IAnimationDictionary>& dictionary);

    // A grid index beyond the faces maps every parameter to the centre.
    core::vector2d<float> toControllerSpace(std::uint32_t grid, const core::vector3d<float>& parameter) const override;
    core::vector3d<float> fromControllerSpace(std::uint32_t grid, const core::vector2d<float>& point) const;
    std::uint32_t computeWeights(const core::vector3d<float>& parameter, SClipWeight* out,
                                 core::vector3d<float>* resolved) const override;
};

} // namespace collada
} // namespace zanith
