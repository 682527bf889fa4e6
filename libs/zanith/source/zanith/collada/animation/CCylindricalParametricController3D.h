#pragma once

#include "zanith/collada/animation/CParametricController3d.h"

namespace zanith {
namespace collada {

// The three-dimensional search on cylindrical coordinates (radius, angle, height)
// around the axis B, with the angle measured from A towards C = B x A; a point
// the search misses is tried once more one turn away.
class CCylindricalParametricController3D : public CParametricController3d
{
public:
    CCylindricalParametricController3D(const CColladaDatabase& database, const res::SRecord& description,
                                       const boost::intrusive_ptr<IAnimationDictionary>& dictionary);

    core::vector3d<float> toControllerSpace(const core::vector3d<float>& parameter) const override;
    core::vector3d<float> fromControllerSpace(const core::vector3d<float>& point) const override;
    std::uint32_t computeWeights(const core::vector3d<float>& parameter, SClipWeight* out,
                                 core::vector3d<float>* resolved) const override;
    // The search at (q0 + 2 q1 + q2 + 2 q3, angle of the parameter, q2 + q3).
    std::uint32_t computeWeightsAtAngle(const core::vector3d<float>& parameter, const float q[4],
                                        SClipWeight* out) const;
    const core::vector3d<float>& getC() const { return m_c; }
    // The id of the circular controller of the package that stands for ring 0
    // to 3 of this one (after the two axes); null when none is stored.
    const char* getRingId(std::uint32_t ring) const;

private:
    core::vector3d<float> axis(std::uint32_t index) const;
    std::uint32_t search(core::vector3d<float> point, SClipWeight* out) const;

    core::vector3d<float> m_c;
};

} // namespace collada
} // namespace zanith
