#pragma once

#include "zanith/collada/animation/CValueTrackEx.h"
#include "zanith/res/SRecord.h"

namespace zanith {
namespace collada {
namespace animation_track {

// Material-parameter tracks: the target is a video::CMaterial*, the info a
// CMaterialApplicatorInfo whose id names the parameter (array index 0). The
// value goes through the material's converting setter, whose answer is the
// apply result; the parameter is never read back (getTargetValue leaves its
// output as it was).
template <class E, int N>
struct SMaterialSetParam
{
    static bool write(const E* value, void* target, const CApplicatorInfo* info);
    static bool read(const void*, E*) { return false; }
    static constexpr bool ScalarDeltaOrder = false;
    static constexpr bool LastAsCodeZero = false;
};

using CMaterialFloatEx = CValueTrackEx<float, 1, -1, SMaterialSetParam<float, 1>>;
template <int C> using CMaterialFloat2Ex = CValueTrackEx<float, 2, C, SMaterialSetParam<float, 2>>;
template <int C> using CMaterialFloat3Ex = CValueTrackEx<float, 3, C, SMaterialSetParam<float, 3>>;
template <int C> using CMaterialFloat4Ex = CValueTrackEx<float, 4, C, SMaterialSetParam<float, 4>>;
using CMaterialColor3Ex = CValueTrackEx<std::uint8_t, 3, -1, SMaterialSetParam<std::uint8_t, 3>>;
template <int C> using CMaterialColor4Ex = CValueTrackEx<std::uint8_t, 4, C, SMaterialSetParam<std::uint8_t, 4>>;

// The applier of a record of target kind 109 (by the stored value type, the
// components per key and the default-value record) or 83 (the whole
// four-channel colour); null, with a level-2 line where the record is
// refused, when none fits.
const IAnimationTrackEx* getMaterialParameterTrackEx(const res::SRecord& animation, std::uint32_t kind);

} // namespace animation_track
} // namespace collada
} // namespace zanith
