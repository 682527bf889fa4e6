/*
 * Converts between a direction and its position on a circle, counted in turns. The constructor
 * derives the third axis from the two stored ones, and both conversions then work in the plane of
 * A and that axis.
 */
#include "zanith/collada/animation/CCircularParametricController1d.h"

#include <cmath>

namespace zanith {
namespace collada {

namespace {

float dot(const core::vector3d<float>& a, const core::vector3d<float>& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

} // namespace

CCircularParametricController1d::CCircularParametricController1d(
    const CColladaDatabase& database, const res::SRecord& description,
    const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
    : CParametricController1DBase(database, description, dictionary)
{
    // B x A: with A = (1,0,0) and B = (0,0,1) this gives (0,1,0).
    const core::vector3d<float> a = axis(0), b = axis(1);
    m_c = core::vector3d<float>(b.Y * a.Z - b.Z * a.Y, b.Z * a.X - b.X * a.Z, b.X * a.Y - b.Y * a.X);
}

core::vector3d<float> CCircularParametricController1d::axis(std::uint32_t index) const
{
    const res::SRecord axes = getKindData().relative(0, 24);
    return core::vector3d<float>(axes.f32(12 * index), axes.f32(12 * index + 4), axes.f32(12 * index + 8));
}

float CCircularParametricController1d::toControllerSpace(const core::vector3d<float>& parameter) const
{
    float angle = std::atan2(dot(parameter, m_c), dot(parameter, axis(0)));
    // atan2 answers -pi to pi, so negative angles gain a turn before scaling by 1/(2 pi): -pi/2
    // becomes 3pi/2, hence 0.75.
    if (angle < 0)
        angle = angle + 6.2831855f;
    return angle * 0.15915494f;
}

core::vector3d<float> CCircularParametricController1d::fromControllerSpace(float coordinate) const
{
    const float theta = coordinate * 6.2831855f;
    const core::vector3d<float> a = axis(0);
    const float c = std::cos(theta), s = std::sin(theta);
    return core::vector3d<float>(c * a.X + s * m_c.X, c * a.Y + s * m_c.Y, c * a.Z + s * m_c.Z);
}

} // namespace collada
} // namespace zanith
