/*
 * Finds clip weights for a parameter by searching tetrahedra in radius, angle and height.
 * computeWeights converts the whole parameter, while computeWeightsAtAngle keeps just its angle
 * and builds the other two coordinates from q. Both end in search, which hands the tetrahedron and
 * its corner values to fillWeights.
 */
#include "zanith/collada/animation/CCylindricalParametricController3D.h"

#include <cmath>

namespace zanith {
namespace collada {

namespace {

float cylindricalDot(const core::vector3d<float>& a, const core::vector3d<float>& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

} // namespace

CCylindricalParametricController3D::CCylindricalParametricController3D(
    const CColladaDatabase& database, const res::SRecord& description,
    const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
    : CParametricController3d(database, description, dictionary)
{
    const core::vector3d<float> a = axis(0), b = axis(1);
    m_c = core::vector3d<float>(b.Y * a.Z - b.Z * a.Y, b.Z * a.X - b.X * a.Z, b.X * a.Y - b.Y * a.X);
}

core::vector3d<float> CCylindricalParametricController3D::axis(std::uint32_t index) const
{
    const res::SRecord axes = getKindData().relative(0, 24);
    return core::vector3d<float>(axes.f32(12 * index), axes.f32(12 * index + 4), axes.f32(12 * index + 8));
}

const char* CCylindricalParametricController3D::getRingId(std::uint32_t ring) const
{
    // The four ids follow the 24 bytes of axes, 4 bytes apart, so ring 2 is read at byte 32 of the
    // 40.
    return ring < 4 ? getKindData().relative(0, 40).string(24 + 4 * ring) : nullptr;
}

core::vector3d<float> CCylindricalParametricController3D::toControllerSpace(const core::vector3d<float>& p) const
{
    const float x = cylindricalDot(p, axis(0)), y = cylindricalDot(p, m_c);
    return core::vector3d<float>(std::sqrt(x * x + y * y), std::atan2(y, x), cylindricalDot(p, axis(1)));
}

core::vector3d<float> CCylindricalParametricController3D::fromControllerSpace(const core::vector3d<float>& q) const
{
    const core::vector3d<float> a = axis(0), b = axis(1);
    const float c = std::cos(q.Y), s = std::sin(q.Y);
    return core::vector3d<float>(q.X * (c * a.X + s * m_c.X) + q.Z * b.X, q.X * (c * a.Y + s * m_c.Y) + q.Z * b.Y,
                                 q.X * (c * a.Z + s * m_c.Z) + q.Z * b.Z);
}

std::uint32_t CCylindricalParametricController3D::search(core::vector3d<float> point, SClipWeight* out) const
{
    float corners[4] = {0, 0, 0, 0};
    res::SRecord tetrahedron = findTetrahedron(point, corners);
    if (!tetrahedron) {
        // atan2 puts the angle in -pi to pi, but a tetrahedron across that seam may hold the same
        // direction a turn away: -3.0 is retried as about 3.283. If this misses too, the result is
        // 0 and out is not filled.
        point.Y = point.Y > 0 ? point.Y - 6.2831855f : point.Y + 6.2831855f;
        tetrahedron = findTetrahedron(point, corners);
    }
    return tetrahedron ? fillWeights(tetrahedron, corners, out) : 0;
}

std::uint32_t CCylindricalParametricController3D::computeWeights(const core::vector3d<float>& parameter,
                                                                SClipWeight* out, core::vector3d<float>* resolved) const
{
    // The parameter is reported back unchanged, even when the search then finds nothing.
    if (resolved)
        *resolved = parameter;
    return search(toControllerSpace(parameter), out);
}

std::uint32_t CCylindricalParametricController3D::computeWeightsAtAngle(const core::vector3d<float>& parameter,
                                                                       const float q[4], SClipWeight* out) const
{
    const core::vector3d<float> c = toControllerSpace(parameter);
    // With q = (0.1, 0.2, 0.3, 0.4) the radius is 1.6 and the height 0.7; the parameter's own
    // radius and height are dropped.
    return search(core::vector3d<float>(q[0] + 2 * q[1] + q[2] + 2 * q[3], c.Y, q[2] + q[3]), out);
}

} // namespace collada
} // namespace zanith
