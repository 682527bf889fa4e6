#pragma once

#include "zanith/collada/animation/CParametricControllerBase.h"

namespace zanith {
namespace collada {

// The search of the one-dimensional controllers: samples sit at coordinates of the
// unit interval closed into a circle; a coordinate between two samples of a
// segment blends them, any other takes the nearest sample. The kind data (axes,
// samples, segments, cells, segment indices) is checked when the controller is
// built; a controller whose data breaks a limit is refused and answers no pair.
class CParametricController1DBase : public CParametricControllerBase
{
public:
    CParametricController1DBase(const CColladaDatabase& database, const res::SRecord& description,
                                const boost::intrusive_ptr<IAnimationDictionary>& dictionary);

    bool isValid() const { return m_valid; }
    const res::SRecord& getKindData() const { return m_kindData; }

    // The coordinate in [0, 1) of a parameter vector, and back.
    virtual float toControllerSpace(const core::vector3d<float>& parameter) const = 0;
    virtual core::vector3d<float> fromControllerSpace(float coordinate) const = 0;

    std::uint32_t computeWeights(const core::vector3d<float>& parameter, SClipWeight* out,
                                 core::vector3d<float>* resolved) const override;

private:
    bool validate() const;

    res::SRecord m_kindData;
    bool m_valid = false;
};

} // namespace collada
} // namespace zanith
