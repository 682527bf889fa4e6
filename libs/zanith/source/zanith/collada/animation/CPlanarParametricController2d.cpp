/*
 * Reads two axes once at construction, then reduces a parameter to its dot products with them and
 * blends the clips of the triangle found in grid 0 by barycentric weights.
 */
#include "zanith/collada/animation/CPlanarParametricController2d.h"

namespace zanith {
namespace collada {

CPlanarParametricController2d::CPlanarParametricController2d(
    const CColladaDatabase& database, const res::SRecord& description,
    const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
    : CParametricController2DBase(database, description, dictionary)
{
    // Without axis data both axes stay zero: every parameter maps to (0, 0).
    const res::SRecord axes = getKindData().relative(0, 24);
    // Six packed floats fill the 24 bytes: U at offsets 0, 4 and 8, V at 12, 16 and 20.
    m_u = core::vector3d<float>(axes.f32(0), axes.f32(4), axes.f32(8));
    m_v = core::vector3d<float>(axes.f32(12), axes.f32(16), axes.f32(20));
}

core::vector2d<float> CPlanarParametricController2d::toControllerSpace(std::uint32_t,
                                                                       const core::vector3d<float>& parameter) const
{
    return core::vector2d<float>(parameter.dotProduct(m_u), parameter.dotProduct(m_v));
}

core::vector3d<float> CPlanarParametricController2d::fromControllerSpace(std::uint32_t,
                                                                         const core::vector2d<float>& point) const
{
    // Undoes toControllerSpace() only for perpendicular unit axes and a parameter in their plane.
    // With U = (2, 0, 0), the parameter (1, 0, 0) maps to X = 2 and comes back as (4, 0, 0).
    return m_u * point.X + m_v * point.Y;
}

std::uint32_t CPlanarParametricController2d::computeWeights(const core::vector3d<float>& parameter, SClipWeight* out,
                                                            core::vector3d<float>* resolved) const
{
    if (resolved)
        *resolved = parameter;
    float barycentric[3];
    const std::uint32_t triangle = findTriangle(0, parameter, barycentric);
    // Here out is left unwritten, though resolved already holds the parameter.
    if (triangle == NoTriangle)
        return 0;
    return evaluateTriangle(getTriangle(triangle), barycentric[0], barycentric[1], barycentric[2], out);
}

} // namespace collada
} // namespace zanith
