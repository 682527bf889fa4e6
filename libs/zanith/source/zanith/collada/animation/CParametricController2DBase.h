#pragma once

#include "zanith/collada/animation/CParametricControllerBase.h"
#include "zanith/core/vector2d.h"

namespace zanith {
namespace collada {

// Base of the two-dimensional controllers: the kind data (clip sets, corner
// weights, corner sets, triangles and grids of triangle lists) and the lookup of
// the triangle that holds a point, with its barycentric values. The kind data is
// checked when the controller is built; a controller whose data breaks a limit
// is refused (isValid false, one level-3 line) and finds nothing.
class CParametricController2DBase : public CParametricControllerBase
{
public:
    static constexpr std::uint32_t NoTriangle = 0xFFFFFFFFu;

    CParametricController2DBase(const CColladaDatabase& database, const res::SRecord& description,
                                const boost::intrusive_ptr<IAnimationDictionary>& dictionary);

    bool isValid() const { return m_valid; }
    const res::SRecord& getKindData() const { return m_kindData; }

    // The controller-space point of a parameter vector for grid g.
    virtual core::vector2d<float> toControllerSpace(std::uint32_t grid, const core::vector3d<float>& parameter) const = 0;

    // The index of the triangle of grid g that holds the parameter's point, or
    // NoTriangle; barycentric, when not null, receives its three values unclamped.
    std::uint32_t findTriangle(std::uint32_t grid, const core::vector3d<float>& parameter, float* barycentric) const;
    // The triangle's clips with the weights of the barycentric values, equal clips
    // merged; answers 1 to 3 (0 for a triangle record that is none).
    std::uint32_t evaluateTriangle(const res::SRecord& triangle, float b0, float b1, float b2, SClipWeight* out) const;
    res::SRecord getTriangle(std::uint32_t index) const { return m_kindData.table(28, 44)[index]; }

private:
    bool validate() const;

    res::SRecord m_kindData;
    bool m_valid = false;
};

} // namespace collada
} // namespace zanith
