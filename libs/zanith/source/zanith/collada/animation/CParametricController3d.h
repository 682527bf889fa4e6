#pragma once

#include "zanith/collada/animation/CParametricControllerBase.h"

namespace zanith {
namespace collada {

// Samples at the corners of tetrahedra that fill a box of controller space; a
// point blends the four samples of the tetrahedron holding it, by its barycentric
// weights remapped through per-corner weight rows. A grid of cells lists the
// tetrahedra overlapping each cell. The kind data is checked when the controller
// is built; a controller whose data breaks a limit is refused and answers no pair.
class CParametricController3d : public CParametricControllerBase
{
public:
    CParametricController3d(const CColladaDatabase& database, const res::SRecord& description,
                            const boost::intrusive_ptr<IAnimationDictionary>& dictionary);

    bool isValid() const { return m_valid; }
    const res::SRecord& getKindData() const { return m_kindData; }

    // Here the identity: the parameters are the coordinates.
    virtual core::vector3d<float> toControllerSpace(const core::vector3d<float>& parameter) const { return parameter; }
    virtual core::vector3d<float> fromControllerSpace(const core::vector3d<float>& point) const { return point; }

    std::uint32_t computeWeights(const core::vector3d<float>& parameter, SClipWeight* out,
                                 core::vector3d<float>* resolved) const override;

    // The tetrahedron holding a controller-space point, with its four corner
    // weights; a null record when none does.
    res::SRecord findTetrahedron(const core::vector3d<float>& point, float corners[4]) const;
    // The tetrahedron's samples with the remapped weights: samples already listed
    // add up, new ones only above EPSILON_NEAR_ZERO. Answers 0 to 4.
    std::uint32_t fillWeights(const res::SRecord& tetrahedron, const float corners[4], SClipWeight* out) const;

private:
    bool validate() const;

    res::SRecord m_kindData;
    bool m_valid = false;
};

} // namespace collada
} // namespace zanith
