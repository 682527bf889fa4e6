#pragma once

#include "zanith/collada/animation/CParametricController1DBase.h"

namespace zanith {
namespace collada {

// A direction's position on a circle: B is the circle's axis, A its zero
// direction and C = B x A the direction a quarter turn on.
class CCircularParametricController1d : public CParametricController1DBase
{
public:
    CCircularParametricController1d(const CColladaDatabase& database, const res::SRecord& description,
                                    const boost::intrusive_ptr<IAnimationDictionary>& dictionary);

    float toControllerSpace(const core::vector3d<float>& parameter) const override;
    core::vector3d<float> fromControllerSpace(float coordinate) const override;
    const core::vector3d<float>& getC() const { return m_c; }

private:
    core::vector3d<float> axis(std::uint32_t index) const;

    core::vector3d<float> m_c;
};

} // namespace collada
} // namespace zanith
