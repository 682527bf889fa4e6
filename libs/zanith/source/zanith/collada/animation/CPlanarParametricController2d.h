#pragma once

#include "zanith/collada/animation/CParametricController2DBase.h"

namespace zanith {
namespace collada {

// The parameter projected onto the plane of two axes U and V (stored at the
// start of the kind data) and looked up in the one triangulation of grid 0.
class CPlanarParametricController2d : public CParametricController2DBase
{
public:
    CPlanarParametricController2d(const CColladaDatabase& database, const res::SRecord& description,
                                  const boost::intrusive_ptr<IAnimationDictionary>& dictionary);

    core::vector2d<float> toControllerSpace(std::uint32_t grid, const core::vector3d<float>& parameter) const override;
    core::vector3d<float> fromControllerSpace(std::uint32_t grid, const core::vector2d<float>& point) const;
    std::uint32_t computeWeights(const core::vector3d<float>& parameter, SClipWeight* out,
                                 core::vector3d<float>* resolved) const override;

private:
    core::vector3d<float> m_u;
    core::vector3d<float> m_v;
};

} // namespace collada
} // namespace zanith
